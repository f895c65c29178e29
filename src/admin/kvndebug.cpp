/*
 * Sends the words of KVNDEBUG to the server and writes the answer as its chunks arrive. In HTML
 * output the answer sits in a pre element, whose tags are written with ENTMAP off and whose text
 * is written with it on. An answer of nothing but empty chunks is reported as done.
 */
#include "admin/admin.h"
#include "admin/services.h"
#include "admin/tokens.h"
#include "kvx/instance.h"
#include "kvx/scope.h"
#include "output/html.h"
#include "output/writer.h"

namespace qorbel {
namespace {

constexpr std::size_t kMaxPieceBytes = 32766;

/// What has come from the server so far.
enum class Answer { None, Empty, Text };

/// The words as they stand in `text`, quotes and all. An "=" is an empty word at its place.
Vector<std::string_view> splitWords(SessionContext& session, std::string_view text) {
    Vector<std::string_view> words(session.memory);
    for (text = strSkipSpaces(text); !text.empty(); text = strSkipSpaces(text)) {
        const std::string_view start = text;
        // Quotes::Keep leaves the token as long as its source, so its size cuts the word out of
        // the text itself. The words are views and last only as long as that text.
        words.push_back(start.substr(0, admScanToken(session.memory, text, Quotes::Keep).text.size()));
    }
    return words;
}

void admKvndebugOutput(SessionContext& session, Answer& answer, std::string_view chunk) {
    // Once there has been text, a later empty chunk does not turn the answer back into Empty.
    if (answer != Answer::Text)
        answer = chunk.empty() ? Answer::Empty : Answer::Text;
    const ScopedValue mapped(session.markup->entmap, session.markup->entmap || htmlIsOn(session));
    while (!chunk.empty()) {
        const std::string_view piece = kvxNlsCutBytes(chunk, kMaxPieceBytes);
        outWrite(session, OutputStream::Normal, piece);
        chunk.remove_prefix(piece.size());
    }
}

void writeTagLine(SessionContext& session, std::string_view line) {
    if (!htmlIsOn(session))
        return;
    const ScopedValue unmapped(session.markup->entmap, false);
    outWrite(session, OutputStream::Prompt, line);
    htmlOpenTag(session, HtmlTag::Br);
}

} // namespace

bool cmdKvndebug(SessionContext& session, std::string_view args) {
    const Vector<std::string_view> words = splitWords(session, args);
    if (words.empty())
        return false;

    Answer answer = Answer::None;
    const auto print = [&](std::string_view chunk) { admKvndebugOutput(session, answer, chunk); };
    writeTagLine(session, "<pre>\n");
    const KvxStatus status = dbCall(session, kvxPrivDebug, dbConnection(session), args, words, print);
    // Written before the status is looked at, so that a failed call still closes the element.
    writeTagLine(session, "</pre>\n");
    if (!admPrintClientError(session, status))
        return false;
    if (answer == Answer::Empty)
        msgInfo(session, msg::done);
    return true;
}

} // namespace qorbel
