#include "db/fetch.h"

#include "db/call.h"
#include "db/column_layout.h"
#include "db/column_variables.h"
#include "db/errors.h"
#include "db/show_errors.h"
#include "db/statement.h"
#include "interp/scanner.h"
#include "report/object_value.h"
#include "session/messages.h"

#include <algorithm>

namespace qorbel {
namespace {

/// Replaces a value that is not null by the text that is shown for it. False after a failure, which has been reported.
bool renderValue(SessionContext& session, ColumnLayout& column) {
    std::string_view& text = column.value.bytes;
    switch (column.serverType) {
    case KvxType::Long:
        text = kvxNlsCutBytes(text, session.settings.longSetting);
        return true;
    case KvxType::Clob:
        text = dbShownPartOfClob(session.settings, text);
        return true;
    case KvxType::Blob:
        column.textBuffer.clear();
        lexBytesToHex(column.textBuffer, dbShownPartOfBlob(session.settings, text));
        text = column.textBuffer;
        return true;
    case KvxType::Cursor:
        if (column.textBuffer.empty())
            column.textBuffer = msgFormat(session, msg::cursorCaption, column.index + 1);
        text = column.textBuffer;
        return true;
    case KvxType::NamedType:
        return objRenderColumnValue(session, column);
    case KvxType::Ref:
        objRefToHex(column);
        return true;
    default:
        return true;
    }
}

bool deliverRow(SessionContext& session, StatementRecord& statement) {
    if (statement.rowsDelivered++ == 0)
        dbPrintPendingHeading(session);
    const std::span<const KvxValue> row = statement.statementHandle.row();
    for (ColumnLayout& column : statement.selectList->columns) {
        column.value = row[column.index];
        if (column.serverType == KvxType::Bfile)
            objBfileToText(column);
        else if (!column.value.isNull && !renderValue(session, column))
            return false;
    }
    substSaveColumnValues(*statement.selectList);
    return true;
}

} // namespace

std::string_view dbShownPartOfClob(const Settings& settings, std::string_view text) {
    text.remove_prefix(kvxNlsFirstChars(text, settings.loboffset - 1).size());
    return kvxNlsFirstChars(text, settings.longSetting);
}

std::string_view dbShownPartOfBlob(const Settings& settings, std::string_view bytes) {
    return bytes.substr(std::min<std::size_t>(settings.loboffset - 1, bytes.size()), settings.longSetting);
}

FetchResult dbFetchNextRow(SessionContext& session, StatementRecord& statement) {
    SelectList& list = *statement.selectList;
    const bool first = statement.rowsDelivered == 0;
    if (!first)
        substStoreColumnValues(list);

    const KvxStatus status = dbCall(session, KVXStmtFetch, statement.statementHandle);
    const bool fetched = kvxSucceeded(status);
    if (fetched && deliverRow(session, statement))
        return FetchResult::Row;

    if (first)
        substRestoreColumnVariables(list);
    else
        substStoreListValues(list);
    if (status == KvxStatus::NoData)
        return FetchResult::NoMoreRows;
    if (!fetched)
        dbReportStatus(session, status);
    return FetchResult::Failed;
}

} // namespace qorbel
