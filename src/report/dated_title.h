// The old-style top title, which comes with the date and the page number.
#pragma once

#include "report/titles.h"

namespace qorbel {

/// Prints the title with the date to its left and the page label to its right: in plain text on a line above it, in
/// HTML in the cells beside it. The variables _DATE and _PAGE, where the user has defined them, replace those two.
void ttlPrintDatedTitle(SessionContext& session, const TitleRecord& title, QueryReport& report);

} // namespace qorbel
