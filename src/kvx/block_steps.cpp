/*
 * Turns a BEGIN ... END block into a list of SQL steps. parseBlock cuts the text at the
 * semicolons, and readStep chooses a reader by the first token of each piece. A reader that meets
 * something it cannot express returns nothing, and then the whole block is given up: the result
 * has no steps, only the offset of the trouble. The targets of a step are views into the block's
 * text, which must outlive them.
 */
#include "kvx/block_steps.h"

namespace qorbel {
namespace {

constexpr std::string_view kSelect = "SELECT ";

/// One statement of a block, without its semicolon.
struct Piece {
    std::string_view text;
    std::size_t start; ///< In the block.
    SqlDialect dialect;

    SqlLexer lexer() const { return {text, dialect}; }

    /// A step that runs the text from `from` to `to`, with `prefix` before it.
    BlockStep step(BlockStep::Action action, std::string_view prefix, std::size_t from, std::size_t to) const {
        // For ":x := 1 + 2" at offset 6 of the block, `from` is 6 and the SQL is "SELECT 1 + 2",
        // with 7 bytes added and start 12. The 2, at offset 11 in the SQL, thus maps back to 12 +
        // 4 = 16.
        return {action, std::string(prefix).append(text.substr(from, to - from)), {}, prefix.size(), start + from};
    }
};

bool isPlaceholder(const SqlToken& token) {
    return token.kind == SqlToken::Kind::Placeholder;
}

/// ":x := expression"
std::optional<BlockStep> readAssignment(const Piece& piece) {
    SqlLexer lexer = piece.lexer();
    const SqlToken target = lexer.next();
    // An assignment with nothing behind the := is refused, as there would be no expression to
    // select.
    if (!lexer.accept(":=") || !lexer.peek())
        return std::nullopt;
    BlockStep step = piece.step(BlockStep::Action::Assign, kSelect, lexer.peek().offset, piece.text.size());
    step.targets = {target.text};
    return step;
}

/// "OPEN :c FOR query"
std::optional<BlockStep> readOpen(const Piece& piece) {
    SqlLexer lexer = piece.lexer();
    lexer.next();
    const SqlToken target = lexer.next();
    if (!isPlaceholder(target) || !lexer.accept("for"))
        return std::nullopt;
    // The start of the query is read from the lexer afterwards, so classifySql must leave it at
    // the query's first word. VALUES yields rows too but needs a test of its own.
    if (classifySql(lexer) != KvxFunction::Select && !lexer.peek().is("values"))
        return std::nullopt;
    BlockStep step = piece.step(BlockStep::Action::Open, {}, lexer.peek().offset, piece.text.size());
    step.targets = {target.text};
    return step;
}

/// "DBMS_OUTPUT.PUT_LINE(expression)"
std::optional<BlockStep> readPutLine(const Piece& piece) {
    SqlLexer lexer = piece.lexer();
    lexer.next();
    if (!lexer.accept(".") || !lexer.accept("put_line") || !lexer.accept("("))
        return std::nullopt;
    const std::size_t from = lexer.peek().offset;
    SqlToken token = lexer.next();
    // Runs to the parenthesis that closes the call: in put_line(f(1)) the inner one leaves the
    // depth at 1, the outer one brings it to 0, and the step selects f(1).
    while (token && lexer.depth() > 0)
        token = lexer.next();
    // Refuses a call that is never closed, and one with more text behind it.
    if (!token || lexer.peek())
        return std::nullopt;
    return piece.step(BlockStep::Action::PutLine, kSelect, from, token.offset);
}

/// Takes ":a, :b" after INTO as the step's targets, and blanks the clause out so that all offsets stay as they are.
bool takeTargets(SqlLexer& lexer, const SqlToken& into, BlockStep& step) {
    SqlToken target;
    do {
        target = lexer.next();
        if (!isPlaceholder(target))
            return false;
        step.targets.push_back(target.text);
    } while (lexer.accept(","));
    step.action = BlockStep::Action::Assign;
    // The token offsets refer to the piece, and fit the step's SQL only because readStatement
    // copied the piece whole and without a prefix. "INTO :x" becomes seven spaces.
    step.sql.replace(into.offset, target.end() - into.offset, target.end() - into.offset, ' ');
    return true;
}

/// A SQL statement, with any "INTO :a, :b" after its select list or RETURNING clause.
std::optional<BlockStep> readStatement(const Piece& piece, KvxFunction function) {
    // A call may have OUT arguments, which only the database's own language can assign.
    if (function == KvxFunction::Unknown || function == KvxFunction::Block || function == KvxFunction::Call ||
        function == KvxFunction::StartTransaction)
        return std::nullopt;
    BlockStep step = piece.step(BlockStep::Action::Run, {}, 0, piece.text.size());
    SqlLexer lexer = piece.lexer();
    bool yieldsRows = function == KvxFunction::Select;
    while (const SqlToken token = lexer.next()) {
        // Words within parentheses belong to subqueries or argument lists, so an INTO there is not
        // the clause sought.
        if (lexer.depth() > 0)
            continue;
        yieldsRows = yieldsRows || token.is("returning");
        // The INTO of INSERT INTO comes before any RETURNING and is passed over; in "insert into t
        // values (1) returning id into :a" only the second one gives targets.
        if (yieldsRows && token.is("into"))
            return takeTargets(lexer, token, step) ? std::optional(step) : std::nullopt;
    }
    return step;
}

std::optional<BlockStep> readStep(const Piece& piece, KvxFunction function) {
    const SqlToken first = piece.lexer().next();
    if (isPlaceholder(first))
        return readAssignment(piece);
    if (first.is("open"))
        return readOpen(piece);
    if (first.is("dbms_output"))
        return readPutLine(piece);
    return readStatement(piece, function);
}

} // namespace

ParsedBlock parseBlock(std::string_view text, SqlDialect dialect) {
    ParsedBlock block;
    const SqlToken opening = SqlLexer(text, dialect).next();
    if (!opening.is("begin"))
        return {{}, opening.offset};

    for (std::size_t position = opening.end();;) {
        // Each round starts a new lexer at `position`, so its offsets need `position` added to
        // become offsets in the block.
        SqlLexer lexer(text.substr(position), dialect);
        const SqlToken first = lexer.next();
        const std::size_t start = position + first.offset;
        if (first.is("end")) {
            // The semicolon after END is optional. Anything further, such as a label, makes the
            // block unfit, and the offset of that text is returned.
            lexer.accept(";");
            return lexer.peek() ? ParsedBlock{{}, position + lexer.peek().offset} : block;
        }
        const ScannedSql statement = scanSql(text.substr(start), dialect);
        // The extra byte steps over the semicolon. A statement that runs to the end of the text
        // without one puts `position` past the end, and the block is refused.
        position = start + statement.length + 1;
        if (position > text.size())
            return {{}, start};
        // Empty statements and NULL do nothing, so they give no step; `position` has already moved
        // past them.
        if (first.is(";") || (first.is("null") && lexer.accept(";")))
            continue;
        std::optional<BlockStep> step =
            readStep({text.substr(start, statement.length), start, dialect}, statement.function);
        if (!step)
            return {{}, start};
        block.steps.push_back(std::move(*step));
    }
}

} // namespace qorbel
