#include "interp/with_scanner.h"

#include "interp/scanner.h"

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

/// Every symbol of every statement comes by here, and nearly all are told apart by their length.
bool isWord(std::string_view symbol, std::string_view word) {
    return symbol.size() == word.size() && lexEqualNoCase(symbol, word);
}

/// Takes a symbol that follows WITH. True when it is the name of a routine.
bool scanAfterWith(WithScanState& state, std::string_view symbol) {
    if (symbol == "(") {
        state.namesQueryBlock = true;
    } else if (!state.afterRoutineWord && (isWord(symbol, "function") || isWord(symbol, "procedure"))) {
        state.afterRoutineWord = true;
    } else if (state.afterRoutineWord && !state.namesQueryBlock && !isWord(symbol, "as") && !isWord(symbol, "is")) {
        return true;
    } else {
        state = {};
    }
    return false;
}

} // namespace

bool lexIsWithProcedural(WithScanState& state, std::string_view line) {
    while (!(line = strSkipSpaces(line)).empty()) {
        const std::string_view symbol = nextSymbol(line);
        if (symbol == "'")
            state.inLiteral = !state.inLiteral;
        else if (state.inLiteral)
            continue;
        else if (symbol == "--")
            break;
        else if (isWord(symbol, "with"))
            state = {.afterWith = true};
        else if (state.afterWith && scanAfterWith(state, symbol))
            return true;
    }
    return false;
}

} // namespace qorbel
