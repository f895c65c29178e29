// The embedded-SQL face of the layer, which the COPY engine works through. Unlike the rows of a report, the rows here
// are never formatted: a value is stored as it was read, or storing it fails.
#pragma once

#include "kvx/connection.h"
#include "kvx/storage.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qorbel {

class BulkLoader;
class BulkSource;
class SpareClaim;

enum class PrecompType {
    Varchar2,
    Char,
    Formatted, ///< Travels as the database's own text: a timestamp, a boolean, a uuid.
    Integer,
    Decimal,
    Real,
    Double,
    Date,
    Raw,
    Untyped,     ///< Nothing is declared, and no value has been seen.
    Unsupported, ///< An object, a collection or a cursor.
};

struct PrecompColumn {
    std::string name;
    PrecompType type = PrecompType::Varchar2;
    int length = 0; ///< Characters of a text, digits of a Decimal; 0 for no limit.
    int scale = 0;
    bool nullable = true;
    std::string_view database{}; ///< Which kind of database knows the type as `declaration`; empty when none does.
    std::string declaration{};
};

using PrecompColumns = std::vector<PrecompColumn>;

/// One value. Numbers are decimal text and dates are in ISO form.
struct PrecompValue {
    enum class Kind : char {
        Null,
        Text,
        Decimal,
        Float, ///< Binary floating point, in the digits that give it back.
        Binary,
    };

    Kind kind = Kind::Null;
    std::string_view bytes{};
};

/// An open query. It must be gone before its connection's session ends.
struct PrecompCursor {
    PrecompCursor();
    ~PrecompCursor();

    /// Gives up the rows that have not been fetched.
    void close();

    std::vector<PrecompColumn> columns;
    std::vector<PrecompValue> row; ///< The one fetched last, valid until the next fetch.
    std::unique_ptr<BulkSource> source;
};

/// A prepared INSERT, with the same lifetime.
struct PrecompInsert {
    PrecompInsert();
    ~PrecompInsert();

    /// How many rows the database has taken.
    std::uint64_t rowCount() const;

    std::unique_ptr<BulkLoader> loader;
};

/// A copy's hold on the name of its spare table, from kvxPrecompClaimSpare. It must be gone before its connection's
/// session ends.
struct PrecompClaim {
    PrecompClaim();
    ~PrecompClaim();

    void giveUp();

    std::unique_ptr<SpareClaim> held;
};

/// A point in a connection's transaction. Unless that is committed first, the work since is undone with the mark.
class PrecompMark {
public:
    PrecompMark() = default;
    PrecompMark(const PrecompMark&) = delete;
    PrecompMark& operator=(const PrecompMark&) = delete;
    ~PrecompMark() { undo(); }

    void set(KvxConnection& connection);
    void undo() noexcept;

    /// To be called once the transaction has been committed.
    void forget();

private:
    KvxConnection* connection_ = nullptr;
};

/// How two connections can get in each other's way.
enum class PrecompOverlap {
    None,
    SameDatabase, ///< They may well wait for each other's locks on a table.
    SameFile,     ///< Neither can commit while the other reads, nor write while the other has work pending.
};

PrecompOverlap kvxPrecompOverlap(const KvxConnection& first, const KvxConnection& second);

/// Attaches and logs on.
KvxStatus kvxPrecompConnect(KvxError& error, KvxConnection& connection, std::string_view identifier,
                            const KvxLogon& logon);

/// Ends the session and the attachment, and with them whatever has not been committed.
void kvxPrecompRelease(KvxConnection& connection) noexcept;

/// Runs a statement that returns no rows.
KvxStatus kvxPrecompExec(KvxError& error, KvxConnection& connection, std::string_view text);

KvxStatus kvxPrecompSetMark(KvxError& error, KvxConnection& connection, PrecompMark& mark);

/// Checks a text without running it, and gives the length of its select list: 0 when it is no query.
KvxStatus kvxPrecompPrepare(KvxError& error, KvxConnection& connection, std::string_view query, std::size_t& items);

/// Gives the columns of a query as they are declared, without running it.
KvxStatus kvxPrecompDescribe(KvxError& error, KvxConnection& connection, std::string_view query,
                             std::vector<PrecompColumn>& columns);

/// Runs a query that kvxPrecompPrepare has accepted. Its rows are those of this moment, whatever `writer`, which
/// must have a session too, then does.
KvxStatus kvxPrecompOpen(KvxError& error, KvxConnection& connection, std::string_view query,
                         const KvxConnection& writer, PrecompCursor& cursor);

/// Makes the next row current; NoData after the last.
KvxStatus kvxPrecompFetch(KvxError& error, PrecompCursor& cursor);

/// Prepares to insert into the listed columns of a table. Both are written as in SQL.
KvxStatus kvxPrecompPrepareInsert(KvxError& error, KvxConnection& connection, std::string_view table,
                                  std::string_view columnList, PrecompInsert& insert);

/// Adds a row to the batch. A value that its column would change is refused.
KvxStatus kvxPrecompAddRow(KvxError& error, PrecompInsert& insert, std::span<const PrecompValue> row);

/// Inserts the rows of the batch that are still waiting.
KvxStatus kvxPrecompEndBatch(KvxError& error, PrecompInsert& insert);

/// Sends the rows of the batch on, without waiting for them to be stored: for when a failure before the next
/// kvxPrecompEndBatch would take them back with the rest. The database works on them while the next batch is read.
KvxStatus kvxPrecompPassBatch(KvxError& error, PrecompInsert& insert);

/// Fails as a cancelled statement does.
KvxStatus kvxPrecompCancel(KvxError& error);

/// Appends the type with which the connected database would declare a column for these values.
void kvxPrecompTypeName(Text& out, const KvxConnection& connection, const PrecompColumn& column);

/// The name that the connected database gives to a column written without quotes.
std::string kvxPrecompFoldName(const KvxConnection& connection, std::string_view name);

/// Appends the name of the table that takes the rows for `table` until they are all in: one in the same schema, which
/// any spelling of the same name gives.
void kvxPrecompSpareName(Text& out, const KvxConnection& connection, std::string_view table);

/// Claims the name of the spare table for this copy, then drops the table, if there is one: a copy that was killed has
/// left it. The spare of a copy that still runs stays, and nothing is claimed; unless the name is `needed`, which then
/// fails.
KvxStatus kvxPrecompClaimSpare(KvxError& error, KvxConnection& connection, std::string_view spare, bool needed,
                               PrecompClaim& claim, bool& dropped);

/// Drops a table, unless that would change the rows of another.
KvxStatus kvxPrecompDropTable(KvxError& error, KvxConnection& connection, std::string_view table);

/// Gives the table with a spare name the name `table`.
KvxStatus kvxPrecompRenameTable(KvxError& error, KvxConnection& connection, std::string_view spare,
                                std::string_view table);

} // namespace qorbel
