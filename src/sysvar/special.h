// The variables that have handlers of their own, by the file that defines them.
#pragma once

#include "sysvar/table.h"

namespace qorbel::special {

// text_settings.cpp
extern const Handlers kBuffer, kColsep, kEditfile, kEndbuftoken, kEscchar, kLogsource, kNumformat, kPause, kRecsepchar,
    kSpace;

// keyword_settings.cpp
extern const Handlers kCase, kCompatibility, kCopytypecheck, kEcho, kRecsep, kShiftinout, kShowmode, kSqlcase, kWrap;

// number_settings.cpp
extern const Handlers kAutocommit, kDescribe, kFeedback, kNewpage, kQorbelcompatibility;

// server_settings.cpp
extern const Handlers kAppinfo, kAutotrace, kFlagger, kServerStatement, kServeroutput, kXmloptimizationcheck, kXquery;

// logon_settings.cpp
extern const Handlers kInstance, kPrelim;

// errorlogging.cpp
extern const Handlers kErrorlogging;

// markup_setting.cpp
extern const Handlers kMarkup;

// securedcol.cpp
extern const Handlers kSecuredcol;

// session_subjects.cpp
extern const Handlers kBtitle, kClientVersion, kCommandBuffer, kLno, kOscode, kPno, kRelease, kRepfooter, kRepheader,
    kRestrict, kSpool, kSqlBuffer, kSqlcode, kTtitle, kUser, kVfstype;

// server_subjects.cpp
extern const Handlers kConId, kConName, kEdition, kErrors, kParameters, kPdbs, kRecyclebin, kSga, kSpparameters;

// show.cpp
extern const Handlers kAll;

} // namespace qorbel::special
