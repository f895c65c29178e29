#include "kvx/straight_block.h"

#include "kvx/block_steps.h"
#include "kvx/number.h"
#include "kvx/scope.h"
#include "kvx/text.h"

#include <algorithm>

namespace qorbel {
namespace {

/// The last word of a SAVEPOINT, RELEASE or ROLLBACK TO statement.
std::string savepointName(std::string_view text, SqlDialect dialect) {
    SqlLexer lexer(text, dialect);
    SqlToken last;
    while (const SqlToken token = lexer.next())
        last = token;
    return unquoteSql(last);
}

/// A BLOB reaches a text variable as it is shown, in hexadecimal, so that no raw byte is printed from it.
KvxValue forVariable(KvxType column, KvxType variable, KvxValue value, std::string& hex) {
    const bool takesText = variable == KvxType::Char || variable == KvxType::Varchar2 || variable == KvxType::Clob ||
                           variable == KvxType::Long;
    if (column == KvxType::Blob && takesText && !value.isNull)
        value.bytes = kvxWriteHex(value.bytes, hex);
    return value;
}

class BlockRun {
public:
    BlockRun(Driver& driver, const Request& request) : driver_(driver), request_(request) {}

    Outcome run(std::span<const BlockStep> steps) {
        const ScopeExit undoUnlessKept([this] {
            if (open_)
                driver_.undoBlock();
        });
        for (const BlockStep& step : steps) {
            try {
                runStep(step);
                // As the output package would, the step that passes the output's limit fails the block.
                driver_.context.output.failIfOverflowed();
            } catch (Failure& failure) {
                failure.error.offset = step.typedOffset(failure.error.offset);
                throw;
            }
        }
        keep();
        return std::move(outcome_);
    }

private:
    void keep() {
        if (open_)
            driver_.keepBlock(!savepoints_.empty());
        open_ = false;
        savepoints_.clear();
    }

    /// Whether the statement ends or rewinds the transaction past the block's own mark, or must come first in it.
    bool reachesBeyondBlock(const ScannedSql& sql) const {
        if (sql.function != KvxFunction::RollbackToSavepoint && sql.function != KvxFunction::ReleaseSavepoint)
            return sql.function == KvxFunction::Commit || sql.function == KvxFunction::Rollback ||
                   sql.function == KvxFunction::SetTransaction;
        const std::string name = savepointName(sql.text, driver_.dialect());
        return std::ranges::none_of(savepoints_, [&](const std::string& own) { return sameSqlName(own, name); });
    }

    Outcome execute(const BlockStep& step) {
        const ScannedSql sql = scanSql(step.sql, driver_.dialect());
        if (reachesBeyondBlock(sql)) {
            keep();
        } else if (!open_) {
            driver_.beginBlock();
            open_ = true;
        }
        Outcome outcome = driver_.execute({sql, request_.parameters});
        if (sql.function == KvxFunction::Savepoint)
            savepoints_.push_back(savepointName(sql.text, driver_.dialect()));
        std::ranges::move(outcome.warnings, std::back_inserter(outcome_.warnings));
        return outcome;
    }

    Rows query(const BlockStep& step) {
        Outcome outcome = execute(step);
        if (outcome.results.empty())
            throw makeFailure(kvn::kBlockError, "this statement returns no rows");
        return std::move(outcome.results.front());
    }

    /// The one row of `width` values that the step must yield.
    std::unique_ptr<StoredRows> singleRow(const BlockStep& step, std::size_t width) {
        // Read ahead, a column has the type that its values give it, and a BLOB in a column of text is hexadecimal, as
        // in a report. A BLOB variable takes the bytes as they come.
        const bool takesBytes = std::ranges::any_of(
            step.targets, [&](const auto& target) { return request_.parameter(target).type == KvxType::Blob; });
        const Rows rows = takesBytes ? query(step) : lookAhead(query(step));
        if (rows->columns.size() != width)
            throw makeFailure(kvn::kValueCountMismatch, "expected " + std::to_string(width) + " value(s) but found " +
                                                            std::to_string(rows->columns.size()));
        auto stored = std::make_unique<StoredRows>(rows->columns);
        std::vector<KvxValue> row(width);
        if (!rows->next(row))
            throw makeFailure(kvn::kNoDataFound, "the query found no row to assign from");
        stored->add(row);
        if (rows->next(row))
            throw makeFailure(kvn::kTooManyRows, "the query found more than one row to assign from");
        return stored;
    }

    void assign(const BlockStep& step) {
        // A number that is written out keeps all its digits, though the database might not.
        Parameter& first = request_.parameter(step.targets.front());
        if (first.type == KvxType::Number && kvxNumFromText(step.expression())) {
            first.assign({step.expression(), false});
            return;
        }
        const std::unique_ptr<StoredRows> row = singleRow(step, step.targets.size());
        std::string hex;
        for (std::size_t index = 0; index < step.targets.size(); ++index) {
            Parameter& target = request_.parameter(step.targets[index]);
            target.assign(forVariable(row->columns[index].type, target.type, row->at(0, index), hex));
        }
    }

    void open(const BlockStep& step) {
        Parameter& variable = request_.parameter(step.targets.front());
        if (variable.type != KvxType::Cursor)
            throw makeFailure(kvn::kValueError, ":" + variable.name + " is no REFCURSOR variable");
        // Reading ahead now lets a query that fails at once fail the block.
        variable.cursor = lookAhead(query(step));
    }

    void runStep(const BlockStep& step) {
        switch (step.action) {
        case BlockStep::Action::Run:
            for (Rows& rows : execute(step).results)
                outcome_.results.push_back(lookAhead(std::move(rows)));
            break;
        case BlockStep::Action::Assign:
            assign(step);
            break;
        case BlockStep::Action::Open:
            open(step);
            break;
        case BlockStep::Action::PutLine:
            driver_.context.output.putLine(singleRow(step, 1)->at(0, 0).bytes);
            break;
        }
    }

    Driver& driver_;
    const Request& request_;
    Outcome outcome_;
    bool open_ = false; ///< Between beginBlock and keepBlock.
    std::vector<std::string> savepoints_;
};

} // namespace

std::optional<std::size_t> findProceduralCode(const ScannedSql& block, SqlDialect dialect) {
    return parseBlock(block.text, dialect).proceduralCode;
}

Outcome runStraightBlock(Driver& driver, const Request& request) {
    const ParsedBlock block = parseBlock(request.sql.text, driver.dialect());
    if (block.proceduralCode) {
        Failure failure = notSupported("procedural code", driver.name());
        failure.error.records.front().text += "\nA block may hold SQL statements, :x := value, SELECT .. INTO :x, "
                                              "OPEN :c FOR query, DBMS_OUTPUT.PUT_LINE(value) and NULL.";
        failure.error.offset = *block.proceduralCode;
        throw failure;
    }
    return request.describeOnly ? Outcome() : BlockRun(driver, request).run(block.steps);
}

} // namespace qorbel
