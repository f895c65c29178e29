#include "report/accumulator.h"

#include "db/number_field.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>

namespace qorbel {
namespace {

/// What differs between exact and binary numbers. A value that is no number reads as NaN, so that it spoils the total
/// visibly instead of dropping out of it.
template <class Value>
struct Arithmetic {
    static Value read(std::string_view text) {
        constexpr Value kNotANumber = std::numeric_limits<Value>::quiet_NaN();
        if constexpr (std::same_as<Value, float>)
            return kvxFloatFromText(text).value_or(kNotANumber);
        else
            return kvxDoubleFromText(text).value_or(kNotANumber);
    }
    static Value fromCount(std::uint64_t count) { return static_cast<Value>(count); }
    static Value root(Value value) { return std::sqrt(value); }
    static bool less(Value left, Value right) { return kvxDoubleCompare(left, right) < 0; }
};

template <>
struct Arithmetic<Number> {
    using Value = Number;

    static Value read(std::string_view text) { return kvxNumFromValue(text).value_or(Value{.kind = NumberKind::NaN}); }
    static Value fromCount(std::uint64_t count) { return kvxNumFromInt(static_cast<std::int64_t>(count)); }
    static Value root(const Value& value) { return kvxNumSqrt(value); }
    static bool less(const Value& left, const Value& right) { return left < right; }
};

// Adding a value that is not null

void add(NoTotals&, const ComputeAccumulator&) {}

void add(TextTotals& totals, const ComputeAccumulator& accumulator) {
    const std::string_view value = accumulator.column->value.bytes;
    const bool first = accumulator.nonNullCount == 1;
    if (first || value < totals.minimum)
        totals.minimum = value;
    if (first || value > totals.maximum)
        totals.maximum = value;
}

template <class Value>
void add(NumberTotals<Value>& totals, const ComputeAccumulator& accumulator) {
    const Value value = Arithmetic<Value>::read(accumulator.column->value.bytes);
    const bool first = accumulator.nonNullCount == 1;
    if (first) {
        totals = {.sum = value, .sumOfSquares = value * value, .minimum = value, .maximum = value};
        return;
    }
    if (accumulator.keepsSum)
        totals.sum = totals.sum + value;
    if (accumulator.keepsSquares)
        totals.sumOfSquares = totals.sumOfSquares + value * value;
    if (accumulator.keepsExtremes) {
        totals.minimum = std::min(totals.minimum, value, Arithmetic<Value>::less);
        totals.maximum = std::max(totals.maximum, value, Arithmetic<Value>::less);
    }
}

// Results

template <class Value>
Value variance(const NumberTotals<Value>& totals, std::uint64_t count) {
    if (count == 1)
        return Value{};
    const Value spread = totals.sumOfSquares - totals.sum * totals.sum / Arithmetic<Value>::fromCount(count);
    // Rounding can take the spread of nearly equal values below zero.
    return std::max(spread, Value{}, Arithmetic<Value>::less) / Arithmetic<Value>::fromCount(count - 1);
}

template <class Value>
Value evaluate(const NumberTotals<Value>& totals, std::uint64_t count, ComputeFunction function) {
    switch (function) {
    case ComputeFunction::Avg:
        return totals.sum / Arithmetic<Value>::fromCount(count);
    case ComputeFunction::Minimum:
        return totals.minimum;
    case ComputeFunction::Maximum:
        return totals.maximum;
    case ComputeFunction::Std:
        return Arithmetic<Value>::root(variance(totals, count));
    case ComputeFunction::Variance:
        return variance(totals, count);
    default:
        return totals.sum;
    }
}

ComputeResult result(const NoTotals&, ComputeAccumulator&, ComputeFunction) {
    return {};
}

ComputeResult result(const TextTotals& totals, ComputeAccumulator&, ComputeFunction function) {
    return {function == ComputeFunction::Minimum ? totals.minimum : totals.maximum};
}

template <class Value>
ComputeResult result(const NumberTotals<Value>& totals, ComputeAccumulator& accumulator, ComputeFunction function) {
    fmtWriteNumber(evaluate(totals, accumulator.nonNullCount, function), accumulator.column->numberFormat,
                   accumulator.field);
    return {accumulator.field, true};
}

bool isCounting(ComputeFunction function) {
    return function == ComputeFunction::Count || function == ComputeFunction::Number;
}

bool isExtreme(ComputeFunction function) {
    return function == ComputeFunction::Minimum || function == ComputeFunction::Maximum;
}

} // namespace

ComputeAccumulator brkNewAccumulator(const ComputeSpec& spec, const ColumnLayout& column, Memory memory) {
    const std::size_t fieldWidth = kvxIsNumeric(column.serverType) ? column.valueSize : column.width;
    ComputeAccumulator accumulator{&spec, &column, Text(fieldWidth, ' ', memory)};
    const auto asks = [&](ComputeFunction function) { return brkComputeLabel(accumulator, function).has_value(); };
    accumulator.keepsSquares = asks(ComputeFunction::Std) || asks(ComputeFunction::Variance);
    accumulator.keepsSum = asks(ComputeFunction::Sum) || asks(ComputeFunction::Avg) || accumulator.keepsSquares;
    accumulator.keepsExtremes = asks(ComputeFunction::Minimum) || asks(ComputeFunction::Maximum);

    if (column.serverType == KvxType::Number)
        accumulator.totals = NumberTotals<Number>{};
    else if (column.serverType == KvxType::BinaryFloat)
        accumulator.totals = NumberTotals<float>{};
    else if (column.serverType == KvxType::BinaryDouble)
        accumulator.totals = NumberTotals<double>{};
    else if (isCharacterType(column.serverType))
        accumulator.totals = TextTotals{Text(memory), Text(memory)};
    return accumulator;
}

void brkAccumulate(ComputeAccumulator& accumulator) {
    ++accumulator.rowCount;
    if (accumulator.column->value.isNull)
        return;
    ++accumulator.nonNullCount;
    if (accumulator.keepsSum || accumulator.keepsExtremes)
        std::visit([&](auto& totals) { add(totals, accumulator); }, accumulator.totals);
}

void brkRestartAccumulator(ComputeAccumulator& accumulator) {
    // The totals start afresh with the first value that is counted.
    accumulator.rowCount = 0;
    accumulator.nonNullCount = 0;
}

std::optional<std::string_view> brkComputeLabel(const ComputeAccumulator& accumulator, ComputeFunction function) {
    const KvxType type = accumulator.column->serverType;
    if (!kvxIsNumeric(type) && !isCounting(function) && !(isExtreme(function) && isCharacterType(type)))
        return std::nullopt;
    for (const LabelledFunction& asked : accumulator.spec->functions) {
        if (asked.function == function)
            return asked.label;
    }
    return std::nullopt;
}

bool brkComputeGivesNumber(const ComputeAccumulator& accumulator, ComputeFunction function) {
    const bool holdsNumbers = !std::holds_alternative<NoTotals>(accumulator.totals) &&
                              !std::holds_alternative<TextTotals>(accumulator.totals);
    return isCounting(function) || (accumulator.nonNullCount > 0 && holdsNumbers);
}

ComputeResult brkComputeResult(ComputeAccumulator& accumulator, ComputeFunction function) {
    if (isCounting(function)) {
        const std::uint64_t count =
            function == ComputeFunction::Count ? accumulator.nonNullCount : accumulator.rowCount;
        kvxNumToText(Arithmetic<Number>::fromCount(count), accumulator.field);
        return {accumulator.field, true};
    }
    if (accumulator.nonNullCount == 0)
        return {accumulator.column->nullText};
    return std::visit([&](const auto& totals) { return result(totals, accumulator, function); }, accumulator.totals);
}

} // namespace qorbel
