// What the stand-alone program says about itself.
#pragma once

#include "session/context.h"

namespace qorbel {

/// The program's name and release, as -V shows them.
void sesPrintReleaseBanner(SessionContext& session);

/// The same with the date and time, as a session begins.
void msgPrintStartBanner(SessionContext& session);

void sesPrintUsage(SessionContext& session);

/// Says what the start-up has logged on to.
void sesPrintLogonBanner(SessionContext& session);

} // namespace qorbel
