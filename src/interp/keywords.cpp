/*
 * Matches the start of a text against one keyword, and measures or skips the part that matched.
 */
#include "interp/keywords.h"

namespace qorbel {

std::size_t lexMatchAbbreviation(std::string_view text, std::string_view keyword, unsigned minAbbrev) {
    std::string_view rest = text;
    std::size_t matched = 0;
    for (; matched < keyword.size() && !rest.empty(); ++matched) {
        if (keyword[matched] == ' ' && isSpace(rest.front()))
            rest = strSkipSpaces(rest);
        else if (keyword[matched] == asciiLower(rest.front()))
            rest.remove_prefix(1);
        else
            break;
    }
    // With a minimum of 2, "ap" passes for "append", but "apx" and "appendix" fail on the letter
    // that follows.
    const bool longEnough = matched == keyword.size() || (minAbbrev != kWholeWord && matched >= minAbbrev);
    if (!longEnough || (!rest.empty() && kvxNlsIsLetter(kvxNlsFirstChar(rest))))
        return 0;
    // Counted in the text, not the keyword, since several spaces may match one blank.
    return text.size() - rest.size();
}

bool lexSkipKeyword(std::string_view& text, std::string_view keyword, unsigned minAbbrev) {
    text = strSkipSpaces(text);
    const std::size_t length = lexMatchAbbreviation(text, keyword, minAbbrev);
    text.remove_prefix(length);
    return length != 0;
}

} // namespace qorbel
