// The scanner of the administration commands, whose keywords have no abbreviations and may stand in quotes.
#pragma once

#include "interp/keywords.h"
#include "kvx/storage.h"

#include <optional>
#include <string_view>

namespace qorbel {

inline constexpr std::size_t kMaxAdminTokenBytes = 2047;

enum class AdminTokenKind { End, Word, Number, Equals, Keyword };

struct AdminToken {
    AdminTokenKind kind;
    Text text; ///< empty for End and Equals
};

template <class Code>
struct AdminKeyword {
    std::string_view keyword;
    Code code;
};

template <class Code>
struct AdminKeywordToken : AdminToken {
    std::optional<Code> code{}; ///< only of a Keyword
};

enum class Quotes { Keep, Remove };

/// Takes "=", or a word up to white space or "=". A quote at its start protects both until the next quote of either
/// kind. What goes beyond kMaxAdminTokenBytes is left for the next call.
AdminToken admScanToken(Memory memory, std::string_view& text, Quotes quotes);

/// Takes a token without its quotes, and looks it up.
template <class Code, std::size_t Size>
AdminKeywordToken<Code> admScanToken(Memory memory, std::string_view& text, const AdminKeyword<Code> (&table)[Size]) {
    AdminKeywordToken<Code> token{admScanToken(memory, text, Quotes::Remove)};
    for (const AdminKeyword<Code>& row : table) {
        if (lexEqualNoCase(token.text, row.keyword)) {
            token.kind = AdminTokenKind::Keyword;
            token.code = row.code;
            break;
        }
    }
    return token;
}

} // namespace qorbel
