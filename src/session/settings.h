// The values of the plain system variables, with their defaults. A character setting of '\0' is OFF.
#pragma once

#include "kvx/storage.h"
#include "session/version.h"

#include <cstdint>

namespace qorbel {

// Off has the value 0, so a value-initialised Autocommit is off.
enum class Autocommit { Off, On, All, Change };
// Counts from 1, so 0 is none of these; V7 is 2 and V8 is 3.
enum class Compatibility { Native = 1, V7, V8 };
enum class Flagger { Off, Entry, Intermediate, Full };
enum class Recsep { Off, Wrapped, Each };
enum class Showmode { Off, Before, After, Both };
// Serves two separate settings below, sqlcase and caseSetting.
enum class SqlCase { Mixed, Upper, Lower };
enum class WrapStyle { WordWrapped, Wrapped, Truncated };

/// The value of `newpage` for SET NEWPAGE NONE.
inline constexpr std::uint32_t kNewpageNone = 1000;

// Settings holds one of these as `describe{}`, which takes the defaults given here.
struct DescribeSettings {
    std::uint32_t depth = 1;
    bool indent = true;
    bool linenum = false;
};

// An aggregate in which `memory` must stay the first member. Members are initialised in the order
// of declaration, and each Text below takes its allocator from it. `Settings{memory}` sets that
// one and leaves the others at their defaults.
struct Settings {
    Memory memory;

    // Reading commands.
    char blockterminator = '.';
    char cmdsep = '\0';
    char concat = '.';
    char define = '&';
    char escape = '\0';
    char escchar = '\0';
    char sqlprefix = '#';
    char sqlterminator = ';';
    bool document = true;
    bool echo = false;
    bool scan = true;
    bool sqlblanklines = false;
    bool sqlnumber = true;
    bool time = false;
    bool verify = true;
    SqlCase sqlcase = SqlCase::Mixed;
    Text editfile{"zoledt.buf", memory};
    Text endbuftoken{memory};
    Text sqlcontinue{"> ", memory};
    Text sqlprompt{"SQL> ", memory};
    Text suffix{"sql", memory};

    // Output.
    bool flush = true;
    // True makes sesCheckCharsetOption print its message.
    bool shiftinout = false;
    bool tab = true;
    bool termout = true;
    bool trimout = true;
    bool trimspool = false;
    std::uint32_t linesize = 80;
    Showmode showmode = Showmode::Off;

    // Reports.
    char headsep = '|';
    char recsepchar = ' ';
    char underline = '-';
    bool embedded = false;
    bool fullcolname = false;
    bool heading = true;
    bool pause = false;
    bool securedcol = false;
    // False by default, which means that WRAP is on.
    bool truncate = false; ///< the inverse of WRAP
    bool xmlformat = false;
    std::uint32_t loboffset = 1;
    std::uint32_t longSetting = 80;
    std::uint32_t longchunksize = 80;
    // Code that uses this as a count must test for kNewpageNone first, since 1000 stands for NONE.
    std::uint32_t newpage = 1;
    std::uint32_t numwidth = 10;
    std::uint32_t pagesize = 14;
    // Goes together with colsep: a separator of three blanks is kept as 3 here and an empty
    // colsep. A change to one must keep the other in step.
    std::uint32_t space = 1; ///< the width of COLSEP
    Recsep recsep = Recsep::Wrapped;
    Text colsep{memory}; ///< empty while COLSEP is all blanks
    Text null{memory};
    Text numformat{memory};
    Text pauseText{memory};
    Text securedcolUnauthorized{memory};
    Text securedcolUnknown{memory};

    // Statements and transactions.
    bool autoprint = false;
    bool errorlogging = false;
    bool exitcommit = true;
    bool serveroutput = false;
    bool timing = false;
    bool xmloptimizationcheck = false;
    std::uint32_t arraysize = 15;
    std::uint32_t autocommitBatch = 0; ///< the n of AUTOCOMMIT n
    std::uint32_t feedback = 6;
    std::uint32_t serveroutputSize = 0; ///< 0 is UNLIMITED
    Autocommit autocommit = Autocommit::Off;
    Flagger flagger = Flagger::Off;
    WrapStyle serveroutputFormat = WrapStyle::WordWrapped;
    Text instance{"local", memory};

    // DESCRIBE, RECOVER and COPY.
    bool autorecovery = false;
    bool colinvisible = false;
    bool copytypecheck = true;
    std::uint32_t copycommit = 0;
    DescribeSettings describe{};
    Text logsource{memory};

    // Compatibility, and settings that are only stored.
    bool closecursor = false;
    char trigger = '\0';
    std::uint32_t maxdata = 0;
    // Starts at the program's own release, so the default moves with that constant.
    Version qorbelcompatibility = kProgramRelease;
    Compatibility compatibility = Compatibility::Native;
    SqlCase caseSetting = SqlCase::Mixed;

    // Hidden variables.
    bool _12_1_longident = false;
    // Such names are allowed for members: an underscore before a digit or a small letter is
    // reserved only in the global namespace.
    bool _12_1_pdb = false;
    bool _at_10_1 = false;
    bool _copylowvalue = false;
    bool _copynumbertofloat = false;
    bool _showrowship = false;
    bool _so_10_1 = false;
};

} // namespace qorbel
