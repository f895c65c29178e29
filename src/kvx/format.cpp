/*
 * Turns each typed argument into the C++ type that its kind stands for, gathers them in fmt's
 * argument store, and runs the printf formatter over the store.
 */
#include "kvx/format.h"

#include <fmt/args.h>
#include <fmt/printf.h>

namespace qorbel {
namespace {

using ArgumentStore = fmt::dynamic_format_arg_store<fmt::printf_context>;

void store(ArgumentStore& arguments, const FormatArgument& argument) {
    switch (argument.kind) {
    case ArgumentKind::Text:
        // An empty view may hold a null pointer, which the formatter refuses.
        return arguments.push_back(argument.text.empty() ? fmt::string_view("") : fmt::string_view(argument.text));
    case ArgumentKind::Character:
        return arguments.push_back(static_cast<char>(argument.integer));
    case ArgumentKind::Integer:
        return arguments.push_back(argument.integer);
    case ArgumentKind::Real:
        return arguments.push_back(argument.real);
    }
}

} // namespace

bool kvxFormat(Text& out, std::string_view format, FormatArguments arguments) {
    ArgumentStore stored;
    for (const FormatArgument& argument : arguments)
        store(stored, argument);
    try {
        // The whole text is built before anything is appended, so a format error leaves `out`
        // untouched and the fallback below adds the bare format with no half-filled text before
        // it.
        out.append(fmt::vsprintf(fmt::string_view(format), fmt::printf_args(stored)));
        return true;
    } catch (const fmt::format_error&) {
        out.append(format);
        return false;
    }
}

} // namespace qorbel
