// The columns of a query: where each stands in the report, how it looks, and its value in the current row.
#pragma once

#include "interp/variables.h"
#include "kvx/number_format.h"
#include "kvx/types.h"
#include "report/break_settings.h"
#include "report/column_settings.h"

#include <cstddef>
#include <optional>

namespace qorbel {

struct ColumnTypeDescription;

/// A substitution variable that NEW_VALUE or OLD_VALUE ties to a column.
struct ColumnVariable {
    Text name;                         ///< empty when the column has no such variable
    SubstVariable* variable = nullptr; ///< null until the query has taken it over
    SubstVariableType previousType = SubstVariableType::Char;
};

struct ColumnLayout {
    Memory memory;
    std::size_t index = 0; ///< in the select list, from 0
    Text name{memory};
    KvxType serverType = KvxType::Varchar2;
    Owned<ColumnTypeDescription> typeDescription{}; ///< of a named type

    // Its place, in display columns.
    std::size_t valueSize = 0; ///< of a value as described; of a number as it is written
    std::size_t width = 0;
    std::size_t cellColumn = 0;
    bool printable = true;
    bool endsLine = false; ///< the next column starts a new line

    // Its looks.
    Text heading{memory};
    Text nullText{memory};
    std::optional<NumberFormat> numberFormat{};  ///< without one, a number is written in the general form
    ColumnJustify justify = ColumnJustify::Left; ///< of the heading
    WrapStyle wrap = WrapStyle::Wrapped;
    char headsep = '\0';
    bool entmap = true;

    // Its ties.
    const BreakEntry* breakEntry = nullptr;
    ColumnVariable newValue{Text(memory)};
    ColumnVariable oldValue{Text(memory)};

    // The current row.
    KvxValue value{};             ///< as it is shown: a BLOB in hexadecimal, a cursor by its caption
    Text textBuffer{memory};      ///< holds the text of a value that is not shown as it was fetched
    SubstValue heldValue{memory}; ///< for the variables; it outlasts the row
};

struct SelectList {
    Memory memory;
    Vector<ColumnLayout> columns{memory};
    bool hasVariables = false; ///< some column has a NEW_VALUE or an OLD_VALUE
};

/// Whether a column holds ordinary text, as opposed to long text or the text form of another type.
constexpr bool isCharacterType(KvxType type) {
    return type == KvxType::Char || type == KvxType::Varchar2;
}

/// Whether SET LONG limits what is shown of a value.
constexpr bool isLongType(KvxType type) {
    return type == KvxType::Long || type == KvxType::Clob || type == KvxType::Blob;
}

/// Whether a value is an object or points to one. Such a column takes no part in breaks and variables.
constexpr bool isObjectType(KvxType type) {
    return type == KvxType::NamedType || type == KvxType::Ref || type == KvxType::Bfile;
}

} // namespace qorbel
