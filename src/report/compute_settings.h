// COMPUTE: the summary lines that a report prints at its breaks.
#pragma once

#include "session/context.h"

#include <string_view>

namespace qorbel {

/// In the order in which a break prints them.
enum class ComputeFunction { Avg = 1, Count, Minimum, Maximum, Number, Sum, Std, Variance };

struct LabelledFunction {
    ComputeFunction function;
    Text label; ///< the LABEL text, else the function's keyword
};

/// What is computed of one column at one break. The names are matched when a query runs.
struct ComputeSpec {
    Text ofColumn;
    Text onTarget;
    Vector<LabelledFunction> functions; ///< as typed, so a function may appear twice
};

/// COMPUTE [function [LABEL text] ... OF column ... ON break ...]: lists the computes, or adds to them.
bool cmdCompute(SessionContext& session, std::string_view args);

} // namespace qorbel
