// Hands the rows of a query to its report, one at a time.
#pragma once

#include "session/context.h"

namespace qorbel {

struct StatementRecord;

enum class FetchResult { Row, NoMoreRows, Failed };

/// Makes the next row the value of the statement's columns, and keeps their variables in step.
/// A failure has been reported, and ends the rows.
FetchResult dbFetchNextRow(SessionContext& session, StatementRecord& statement);

/// The LONG characters of a CLOB, or bytes of a BLOB, from LOBOFFSET on.
std::string_view dbShownPartOfClob(const Settings& settings, std::string_view text);
std::string_view dbShownPartOfBlob(const Settings& settings, std::string_view bytes);

} // namespace qorbel
