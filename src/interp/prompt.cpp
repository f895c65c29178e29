/*
 * Expands the variables in a prompt and writes the text of the PROMPT command. Expansion goes
 * through the prompt word by word: white space is kept as it is, a variable's name gives way to
 * its value, and other words are read as text arguments.
 */
#include "interp/prompt.h"

#include "interp/scanner.h"
#include "interp/variables.h"
#include "output/writer.h"
#include "session/messages.h"

namespace qorbel {
namespace {

constexpr std::string_view kDefaultPrompt = "SQL> ";

/// Replaces the word at the start of `text` if it names a variable that can be shown, sql.user and the other settings
/// included.
bool expandVariable(SessionContext& session, std::string_view& text, Text& out) {
    // Scanning works on a copy, so `text` stays at the word unless a value has been appended, and
    // the caller can then read the same word as plain text.
    std::string_view rest = text;
    const Text name = substScanName(session, rest);
    const SubstVariable* variable = substFindVariable(session, name);
    if (!variable)
        return false;
    const std::optional<Text> value = substValueText(session, *variable);
    if (!value)
        return msgError(session, msg::variableNotPrintable, name);
    out += strCopyByDisplayWidth(*value, kMaxSubstValueLength);
    text = rest;
    return true;
}

} // namespace

Text rdrExpandPrompt(SessionContext& session, std::string_view prompt) {
    if (prompt == kDefaultPrompt)
        return Text(prompt, session.memory);
    Text expanded(session.memory);
    for (std::string_view rest = prompt; !rest.empty();) {
        if (isSpace(rest.front())) {
            expanded += rest.front();
            rest.remove_prefix(1);
        } else if (!expandVariable(session, rest, expanded)) {
            const std::optional<Text> word = lexReadTextArgument(session, rest, kMaxSubstValueLength);
            // A word that cannot be read discards the partial result, and the prompt is shown
            // unexpanded.
            if (!word)
                return Text(prompt, session.memory);
            expanded += *word;
        }
    }
    return expanded;
}

bool cmdPrompt(SessionContext& session, std::string_view args) {
    outPrintf(session, session.host.webMode ? OutputStream::Normal : OutputStream::Prompt, "%s\n", args);
    return true;
}

} // namespace qorbel
