// The one rule by which every command name and option word is recognised.
//
// A keyword is in lower case, with single blanks between its words. A text matches it in any case and with any white
// space between the words, in full or cut to no less than its shortest abbreviation, provided that no letter follows.
#pragma once

#include "session/text.h"

#include <cstddef>
#include <iterator>
#include <string_view>

namespace qorbel {

/// The `minAbbrev` of a keyword that must be given in full.
inline constexpr unsigned kWholeWord = 0;

struct KeywordEntry {
    std::string_view keyword;
    unsigned minAbbrev = kWholeWord;
};

template <class Value>
struct KeywordValueEntry {
    std::string_view keyword;
    unsigned minAbbrev;
    Value value;
};

/// The number of bytes at the very start of `text` that stand for the keyword; 0 when it does not match.
std::size_t lexMatchAbbreviation(std::string_view text, std::string_view keyword, unsigned minAbbrev);

/// Skips white space, and then the keyword if it stands there.
bool lexSkipKeyword(std::string_view& text, std::string_view keyword, unsigned minAbbrev = kWholeWord);

/// Skips white space and returns the first row of `table` that matches, with `text` advanced to just behind the match.
/// Null when no row does; `text` is then at the unknown word, or empty when there was no word at all.
/// A row is any record with a `minAbbrev` and a `keyword` or `name`.
template <class Table>
auto lexMatchKeyword(std::string_view& text, const Table& table) -> decltype(&*std::begin(table)) {
    text = strSkipSpaces(text);
    if (text.empty())
        return nullptr;
    const char initial = asciiLower(text.front());
    for (const auto& row : table) {
        std::string_view keyword;
        if constexpr (requires { row.keyword; })
            keyword = row.keyword;
        else
            keyword = row.name;
        if (keyword.starts_with(initial) && lexSkipKeyword(text, keyword, row.minAbbrev))
            return &row;
    }
    return nullptr;
}

inline bool lexHasPrefixNoCase(std::string_view text, std::string_view prefix) {
    return kvxNlsStartsWithNoCase(text, prefix);
}

inline bool lexEqualNoCase(std::string_view a, std::string_view b) {
    return kvxNlsEqualsNoCase(a, b);
}

} // namespace qorbel
