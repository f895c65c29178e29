#pragma once

// The language settings of a session. Neither database has them, so the layer keeps and applies them.

#include "kvx/driver.h"

namespace qorbel {

/// Runs "ALTER SESSION SET name = value ...", all of it or none of it.
void alterSession(KvxLanguage& language, const Driver& driver, std::string_view text);

/// The same rows with their dates sized and written in the session's format. What is no date stays as it is.
Rows applyDateFormat(Rows rows, const KvxLanguage& language);

} // namespace qorbel
