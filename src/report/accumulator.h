// The running totals of one COMPUTE definition. Rows are not kept: every function follows from these few values.
#pragma once

#include "db/column_layout.h"
#include "report/compute_settings.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace qorbel {

template <class Value>
struct NumberTotals {
    Value sum{};
    Value sumOfSquares{};
    Value minimum{};
    Value maximum{};
};

struct TextTotals {
    Text minimum;
    Text maximum;
};

/// A column that is neither a number nor a text can only be counted.
struct NoTotals {};

struct ComputeAccumulator {
    const ComputeSpec* spec;
    const ColumnLayout* column;
    Text field; ///< the last result that was asked for

    // Only what the definition's functions need is kept up.
    bool keepsSum = false;
    bool keepsSquares = false;
    bool keepsExtremes = false;

    std::uint64_t rowCount = 0;
    std::uint64_t nonNullCount = 0;
    std::variant<NoTotals, TextTotals, NumberTotals<Number>, NumberTotals<float>, NumberTotals<double>> totals{};
};

ComputeAccumulator brkNewAccumulator(const ComputeSpec& spec, const ColumnLayout& column, Memory memory);

/// Adds the column's current value.
void brkAccumulate(ComputeAccumulator& accumulator);

/// Begins the next group.
void brkRestartAccumulator(ComputeAccumulator& accumulator);

/// The function's label, when the definition asks for the function and that suits the column's type.
std::optional<std::string_view> brkComputeLabel(const ComputeAccumulator& accumulator, ComputeFunction function);

struct ComputeResult {
    std::string_view text; ///< valid until the accumulator is next used
    bool isNumber = false;
};

/// Whether brkComputeResult gives a number, and not a text or nothing.
bool brkComputeGivesNumber(const ComputeAccumulator& accumulator, ComputeFunction function);

/// The value so far of a function that has a label. Where all rows were null, that is the column's NULL text.
ComputeResult brkComputeResult(ComputeAccumulator& accumulator, ComputeFunction function);

} // namespace qorbel
