// How COLUMN and ATTRIBUTE list their settings.
#pragma once

#include "report/column_settings.h"

namespace qorbel {

/// Lists the settings of one name.
void colListOne(SessionContext& session, const ColumnSettings& settings);

/// Lists the settings of one kind, the newest first.
void colListAll(SessionContext& session, ColumnKind kind);

} // namespace qorbel
