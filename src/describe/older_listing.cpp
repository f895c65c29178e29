#include "describe/older_listing.h"

#include "db/errors.h"
#include "describe/arguments.h"
#include "describe/listing.h"
#include "describe/older_name.h"
#include "describe/type_text.h"
#include "kvx/legacy_describe.h"
#include "output/html.h"
#include "session/messages.h"
#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::size_t kNameWidth = 31;

/// The errors by which a server says that a name is no table's.
constexpr int kNotATableErrors[] = {4044, 1747, kvn::kNoSuchTable, 933};

/// The parts of a name without their quotes, joined by dots.
Text joinedName(const ObjectNameParts& name, Memory memory) {
    Text joined(memory);
    for (const DescribedName& part : name.parts)
        joined.append(joined.empty() ? "" : ".").append(part.text);
    return joined;
}

/// Prints the error of the latest call. Returns false.
bool dbPrintLegacyError(SessionContext& session) {
    session.status.sqlcode = static_cast<std::uint32_t>(dbGetErrorCode(session));
    Text text(session.memory);
    for (const KvxErrorRecord& record : session.clientHandles->errorHandle.records)
        text.append(record.text).append("\n");
    dbPrintErrorText(session, text);
    return false;
}

bool listColumns(SessionContext& session, const ObjectNameParts& name, std::string_view args) {
    const Text query = strFormat(session.memory, "SELECT %s FROM %s", name.column ? name.column->c_str() : "*", args);
    KvxObject table;
    if (!kvxSucceeded(
            dbCall(session, kvxPrivDescribeColumns, dbConnection(session), query, name.written, table.columns))) {
        const bool noTable =
            std::count(std::begin(kNotATableErrors), std::end(kNotATableErrors), dbGetErrorCode(session));
        return noTable ? msgError(session, msg::describeNoSuchObject) : dbPrintLegacyError(session);
    }
    if (!table.columns.empty()) {
        msgPrint(session, MessageKind::Warning, msg::oldDescribeHeading);
        msgPrint(session, MessageKind::Warning, msg::oldDescribeUnderline);
    }
    for (const DescribedItem& column : table.columns) {
        dscWrite(session, " %-*s %8s %s\n", kNameWidth, strCopyByDisplayWidth(column.name, kNameWidth),
                 column.nullable ? "" : "NOT NULL", dscColumnTypeText(session, column));
    }
    dscWrite(session, "\n");
    return true;
}

void printFields(SessionContext& session, const DescribedItem& item, std::size_t level);

void printArgument(SessionContext& session, DescribedItem item, std::size_t level) {
    item.mode = std::min(item.mode, ArgumentMode::Unknown); // NOCOPY came with a later release.
    dscPrintArgumentLine(session, item, dscArgTypeText(session, item), level);
    printFields(session, item, level + 1);
}

/// The element of a table is part of the table's own line, but the element's fields are listed.
void printFields(SessionContext& session, const DescribedItem& item, std::size_t level) {
    for (const DescribedItem& field : item.fields) {
        if (item.dataType == DataType::IndexTable)
            printFields(session, field, level + 1);
        else
            printArgument(session, field, level);
    }
}

bool hasFieldLines(const DescribedItem& item) {
    return !item.fields.empty() && (item.dataType != DataType::IndexTable || hasFieldLines(item.fields.front()));
}

void printOverload(SessionContext& session, const KvxSubprogram& overload, std::string_view fullName) {
    if (overload.result)
        dscWrite(session, "FUNCTION %s RETURNS %s\n", fullName, dscArgTypeText(session, *overload.result));
    else
        dscWrite(session, "PROCEDURE %s\n", fullName);
    if (!overload.arguments.empty() || (overload.result && hasFieldLines(*overload.result)))
        dscPrintArgumentHeading(session);
    if (overload.result)
        printFields(session, *overload.result, 1);
    for (const DescribedItem& argument : overload.arguments)
        printArgument(session, argument, 0);
}

/// Returns false.
bool reportProcedureFailure(SessionContext& session, std::string_view fullName) {
    switch (dbGetErrorCode(session)) {
    case kvn::kWholePackage:
        return msgError(session, msg::describeIsPackage, fullName);
    case kvn::kNoSuchMember:
        return msgError(session, msg::describeNoSuchMember);
    case kvn::kRemoteObject:
        return msgError(session, msg::describeIsRemote, fullName);
    case kvn::kInvalidObject:
        return msgError(session, msg::invalidObject, fullName);
    case kvn::kMalformedName:
        return msgError(session, msg::badObjectName);
    case kvn::kNameNotResolved:
        return msgError(session, msg::describeNoSuchObject);
    default:
        return dbPrintLegacyError(session);
    }
}

bool dscDescribeProcedureV7(SessionContext& session, const ObjectNameParts& name) {
    Text fullName = joinedName(name, session.memory);
    if (!name.dbLink.empty())
        fullName.append("@").append(name.dbLink);
    const std::string_view sought = name.written.substr(0, name.written.find_last_not_of('.') + 1);
    KvxObject object;
    if (!kvxSucceeded(dbCall(session, kvxPrivDescribeProcedure, dbConnection(session), sought, object.subprograms)))
        return reportProcedureFailure(session, fullName);
    for (const KvxSubprogram& overload : object.subprograms) {
        if (&overload != &object.subprograms.front())
            dscWrite(session, "\n");
        printOverload(session, overload, fullName);
    }
    return true;
}

bool dscDescribeV7Body(SessionContext& session, std::string_view args) {
    const std::optional<ObjectNameParts> name = dscParseObjectNameV7(session, args);
    const std::optional<ObjectTypeCodeV7> type = name ? dscResolveNameV7(session, *name) : std::nullopt;
    if (!type)
        return false;
    // What the dictionary does not know may still be something that a query can read.
    if (*type <= ObjectTypeCodeV7::Table)
        return listColumns(session, *name, args);
    if (name->column)
        return msgError(session, msg::columnOfNonTable);
    if (*type < ObjectTypeCodeV7::Type)
        return dscDescribeProcedureV7(session, *name);
    dscWrite(session, *type == ObjectTypeCodeV7::Type ? "TYPE %s\n" : "TYPE BODY %s\n",
             joinedName(*name, session.memory));
    return true;
}

} // namespace

bool dscDescribeV7(SessionContext& session, std::string_view args) {
    if (htmlIsOn(session))
        htmlOpenTag(session, HtmlTag::Pre);
    const bool described = dscDescribeV7Body(session, args);
    if (htmlIsOn(session))
        htmlCloseIfOpen(session, HtmlTag::Pre);
    session.status.sqlcode = 0;
    return described;
}

} // namespace qorbel
