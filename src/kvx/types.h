#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qorbel {

/// The type of a column or a variable. Every value travels as bytes, in the form given here.
enum class KvxType : std::uint16_t {
    Varchar2 = 1,       ///< UTF-8 text.
    Number = 2,         ///< Decimal text, [-]digits[.digits][e[+-]digits], or "NaN", "Infinity", "-Infinity".
    Long = 8,           ///< UTF-8 text.
    Date = 12,          ///< Text in the session's date format.
    Char = 96,          ///< UTF-8 text.
    BinaryFloat = 100,  ///< As Number, with the digits that give the binary value back exactly.
    BinaryDouble = 101, ///< As BinaryFloat.
    NamedType = 108,    ///< An object, collection or XML value in the database's own text form.
    Ref = 110,          ///< The bytes of an object reference.
    Clob = 112,         ///< The whole UTF-8 text.
    Blob = 113,         ///< The whole value, raw.
    Bfile = 114,        ///< "directory/name" of an external file; empty when it names none.
    Cursor = 116,       ///< The cursor's name; KVXResultSetToStmt opens it.
};

/// Whether values of the type are decimal text.
constexpr bool kvxIsNumeric(KvxType type) {
    return type == KvxType::Number || type == KvxType::BinaryFloat || type == KvxType::BinaryDouble;
}

struct KvxObjectType;

/// One column of a result.
struct KvxColumn {
    std::string name;
    KvxType type = KvxType::Varchar2;
    /// Display columns of a Char, Varchar2 or Date value. A width to lay the column out by, never a limit.
    std::uint32_t size = 0;
    int precision = 0; ///< Of a Number; 0 when it was not declared.
    int scale = 0;
    bool national = false;
    std::shared_ptr<const KvxObjectType> objectType{}; ///< Of a NamedType.
};

/// Whether the server let the user see a value.
enum class KvxSecurity : std::uint8_t { Visible, Unauthorized, Unknown };

/// One value of the current row. The bytes are not NUL-terminated and last until the next fetch from that statement.
struct KvxValue {
    std::string_view bytes; ///< Empty for NULL; the empty text is not NULL.
    bool isNull = true;
    KvxSecurity security = KvxSecurity::Visible;
};

/// What a statement is: its SQL function code.
enum class KvxFunction : std::uint16_t {
    Unknown = 0,
    CreateTable = 1,
    SetRole = 2,
    Insert = 3,
    Select = 4,
    Update = 5,
    DropRole = 6,
    DropView = 7,
    DropTable = 8,
    Delete = 9,
    CreateView = 10,
    DropUser = 11,
    CreateRole = 12,
    CreateSequence = 13,
    AlterSequence = 14,
    DropSequence = 16,
    CreateSchema = 17,
    CreateUser = 19,
    CreateIndex = 20,
    DropIndex = 21,
    CreateProcedure = 24,
    AlterProcedure = 25,
    AlterTable = 26,
    Explain = 27,
    Grant = 28,
    Revoke = 29,
    AlterSystem = 32,
    SetTransaction = 33,
    Block = 34,
    Lock = 35,
    Comment = 38,
    AlterIndex = 41,
    CreateDatabase = 44,
    AlterDatabase = 45,
    AlterSession = 52,
    AlterUser = 53,
    Commit = 54,
    Rollback = 55,
    Savepoint = 56,
    CreateTrigger = 59,
    AlterTrigger = 60,
    DropTrigger = 61,
    Analyze = 62,
    DropProcedure = 68,
    CreateMaterializedView = 71,
    AlterMaterializedView = 72,
    DropMaterializedView = 73,
    CreateType = 77,
    DropType = 78,
    AlterRole = 79,
    AlterType = 80,
    Truncate = 85,
    AlterView = 88,
    SetConstraints = 90,
    CreateFunction = 91,
    AlterFunction = 92,
    DropFunction = 93,
    Call = 170,
    Merge = 189,
    DropConnectedDatabase = 203, ///< Ends the connection.
    CreateOther = 300,
    AlterOther = 301,
    DropOther = 302,
    DropSchema = 303,
    DropDatabase = 304,
    StartTransaction = 305,
    RollbackToSavepoint = 306,
    ReleaseSavepoint = 307,
    Other = 308,
};

/// Whether a statement of this kind reports how many rows it changed.
constexpr bool kvxChangesRows(KvxFunction function) {
    return function == KvxFunction::Insert || function == KvxFunction::Update || function == KvxFunction::Delete ||
           function == KvxFunction::Merge;
}

} // namespace qorbel
