#include "admin/tokens.h"

#include "interp/scanner.h"

#include <algorithm>

namespace qorbel {
namespace {

void takeWord(Text& word, std::string_view& text, Quotes quotes) {
    bool inQuotes = isQuote(text.front());
    if (inQuotes) {
        word.append(text.substr(0, quotes == Quotes::Keep ? 1 : 0));
        text.remove_prefix(1);
    }
    while (!text.empty() && (inQuotes || (!isSpace(text.front()) && text.front() != '='))) {
        const std::string_view character = text.substr(0, kvxNlsFirstChar(text).bytes);
        if (word.size() + character.size() > kMaxAdminTokenBytes)
            return;
        const bool closes = inQuotes && !word.empty() && isQuote(text.front());
        if (!closes || quotes == Quotes::Keep)
            word.append(character);
        inQuotes = inQuotes && !closes;
        text.remove_prefix(character.size());
    }
}

} // namespace

AdminToken admScanToken(Memory memory, std::string_view& text, Quotes quotes) {
    AdminToken token{AdminTokenKind::End, Text(memory)};
    text = strSkipSpaces(text);
    if (text.starts_with('=')) {
        text.remove_prefix(1);
        token.kind = AdminTokenKind::Equals;
    } else if (!text.empty()) {
        const bool quoted = isQuote(text.front());
        takeWord(token.text, text, quotes);
        const bool isNumber = !quoted && std::all_of(token.text.begin(), token.text.end(), isDigit);
        token.kind = isNumber ? AdminTokenKind::Number : AdminTokenKind::Word;
    }
    return token;
}

} // namespace qorbel
