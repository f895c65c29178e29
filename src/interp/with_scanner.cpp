#include "interp/with_scanner.h"

#include "interp/scanner.h"

#include <algorithm>

namespace qorbel {
namespace {

/// The next word, or the one delimiter that stands in its place. `line` starts with one or the other.
std::string_view nextSymbol(std::string_view& line) {
    std::string_view symbol = lexNextTokenQuoted(line);
    if (symbol.empty()) {
        symbol = line.substr(0, 1);
        line.remove_prefix(1);
    }
    return symbol;
}

/// Takes a symbol that follows WITH. True when it is the name of a routine.
bool scanAfterWith(WithScanState& state, std::string_view symbol) {
    if (symbol == "(") {
        state.namesQueryBlock = true;
    } else if (!state.afterRoutineWord && (lexEqualNoCase(symbol, "function") || lexEqualNoCase(symbol, "procedure"))) {
        state.afterRoutineWord = true;
    } else if (state.afterRoutineWord && !state.namesQueryBlock && !lexEqualNoCase(symbol, "as") &&
               !lexEqualNoCase(symbol, "is")) {
        return true;
    } else {
        state = {};
    }
    return false;
}

/// Whether a line holds neither WITH nor a comment, so that only its quotes can matter.
bool isPlainLine(std::string_view line) {
    for (const char initial : {'w', 'W'}) {
        for (std::size_t at = line.find(initial); at != line.npos; at = line.find(initial, at + 1)) {
            if (lexHasPrefixNoCase(line.substr(at), "with"))
                return false;
        }
    }
    return line.find("--") == line.npos;
}

} // namespace

bool lexIsWithProcedural(WithScanState& state, std::string_view line) {
    if (!state.afterWith && isPlainLine(line)) {
        state.inLiteral ^= std::ranges::count(line, '\'') % 2 != 0;
        return false;
    }
    while (!(line = strSkipSpaces(line)).empty()) {
        const std::string_view symbol = nextSymbol(line);
        if (symbol == "'")
            state.inLiteral = !state.inLiteral;
        else if (state.inLiteral)
            continue;
        else if (symbol == "--")
            break;
        else if (lexEqualNoCase(symbol, "with"))
            state = {.afterWith = true};
        else if (state.afterWith && scanAfterWith(state, symbol))
            return true;
    }
    return false;
}

} // namespace qorbel
