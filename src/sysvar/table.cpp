#include "sysvar/table.h"

#include "interp/keywords.h"
#include "session/messages.h"
#include "sysvar/fields.h"
#include "sysvar/special.h"

namespace qorbel {
namespace {

using enum VariableUse;
using namespace special;

constexpr VariableUse kRegular = Set | Show | ShowAll | Store | Host;

// Name, shortest abbreviation, id, uses, field, handlers.
constexpr SystemVariableEntry kVariables[] = {
    {"all", kWholeWord, HostId{2}, Show, NoField{}, kAll},
    {"appinfo", 4, HostId{3}, kRegular, NoField{}, kAppinfo},
    {"arraysize", 5, HostId{4}, kRegular, NumberField{&Settings::arraysize, 1, 5000}},
    {"autocommit", 4, HostId{5}, kRegular | SqlRef, NoField{}, kAutocommit},
    {"autoprint", 5, HostId{6}, kRegular, SwitchField{&Settings::autoprint}},
    {"autorecovery", 12, HostId{96}, kRegular | SqlRef, SwitchField{&Settings::autorecovery}},
    {"autotrace", 5, HostId{7}, kRegular, NoField{}, kAutotrace},
    {"blockterminator", 3, HostId{8}, kRegular, SymbolField{&Settings::blockterminator, '.'}},
    {"btitle", 3, HostId{9}, Show | ShowAll, NoField{}, kBtitle},
    {"buffer", 3, HostId{10}, Set | Show, NoField{}, kBuffer},
    {"case", kWholeWord, HostId{11}, SqlRef, NoField{}, kCase},
    {"closecursor", 8, HostId{12}, Set | Show | Host | NoWeb, SwitchField{&Settings::closecursor}},
    {"cmdsep", 4, HostId{13}, kRegular | SqlRef, SymbolField{&Settings::cmdsep, ';'}},
    {"colsep", 6, HostId{14}, kRegular, NoField{}, kColsep},
    {"command", kWholeWord, HostId{15}, SqlRef, NoField{}, kCommandBuffer},
    {"compatibility", 3, HostId{16}, kRegular, NoField{}, kCompatibility},
    {"con_name", kWholeWord, HostId{125}, Show, NoField{}, kConName},
    {"con_id", kWholeWord, HostId{126}, Show, NoField{}, kConId},
    {"concat", 3, HostId{17}, kRegular | SqlRef, SymbolField{&Settings::concat, '.'}},
    {"constraints", 10, HostId{18}, Set, NoField{}, kServerStatement},
    {"copycommit", 5, HostId{19}, kRegular, NumberField{&Settings::copycommit, 0, 5000}},
    {"copytypecheck", kWholeWord, HostId{20}, kRegular, SwitchField{&Settings::copytypecheck}, kCopytypecheck},
    {"define", 3, HostId{23}, kRegular | SqlRef, SymbolField{&Settings::define, '&'}},
    {"describe", 4, HostId{100}, kRegular, NoField{}, kDescribe},
    {"document", 3, HostId{24}, Set | Show | SqlRef | NoWeb, SwitchField{&Settings::document}},
    {"echo", kWholeWord, HostId{25}, kRegular | SqlRef, SwitchField{&Settings::echo}, kEcho},
    {"editfile", 5, HostId{26}, kRegular | NoWeb, NoField{}, kEditfile},
    {"embedded", 3, HostId{27}, kRegular | SqlRef, SwitchField{&Settings::embedded}},
    {"endbuftoken", 7, HostId{102}, Set | Show | Host | NoWeb, NoField{}, kEndbuftoken},
    {"errors", 3, HostId{28}, Show, NoField{}, kErrors},
    {"errorlogging", 5, HostId{116}, Set | Show | ShowAll, SwitchField{&Settings::errorlogging}, kErrorlogging},
    {"escape", 3, HostId{29}, kRegular | SqlRef, SymbolField{&Settings::escape, '\\'}},
    {"escchar", 5, HostId{117}, kRegular | SqlRef, SymbolField{&Settings::escchar}, kEscchar},
    {"exitcommit", 5, HostId{121}, kRegular, SwitchField{&Settings::exitcommit}},
    {"colinvisible", 6, HostId{128}, kRegular, SwitchField{&Settings::colinvisible}},
    {"feedback", 4, HostId{30}, kRegular | SqlRef, NumberField{&Settings::feedback, 0, 50000}, kFeedback},
    {"flagger", kWholeWord, HostId{31}, kRegular, NoField{}, kFlagger},
    {"flush", 3, HostId{32}, kRegular | SqlRef | NoWeb, SwitchField{&Settings::flush}},
    {"fullcolname", 5, HostId{130}, kRegular, SwitchField{&Settings::fullcolname}},
    {"heading", 3, HostId{33}, kRegular | SqlRef, SwitchField{&Settings::heading}},
    {"headsep", 5, HostId{34}, kRegular | SqlRef, SymbolField{&Settings::headsep, '|'}},
    {"instance", 8, HostId{99}, Set | Show | ShowAll | Host, NoField{}, kInstance},
    {"linesize", 3, HostId{37}, kRegular | SqlRef, NumberField{&Settings::linesize, 1, 32767}},
    {"lno", kWholeWord, HostId{38}, Show | ShowAll | SqlRef | NoWeb, NoField{}, kLno},
    {"loboffset", 5, HostId{94}, Set | Show | ShowAll | Host, NumberField{&Settings::loboffset, 1, kMaxCount}},
    {"logsource", 9, HostId{95}, kRegular, NoField{}, kLogsource},
    {"long", kWholeWord, HostId{39}, kRegular | SqlRef, NumberField{&Settings::longSetting, 1, kMaxCount}},
    {"longchunksize", 5, HostId{40}, kRegular, NumberField{&Settings::longchunksize, 1, kMaxCount}},
    {"markup", 4, HostId{104}, kRegular, NoField{}, kMarkup},
    {"maxdata", 4, HostId{41}, Set | Show | Host | NoWeb, NumberField{&Settings::maxdata, 500, 60000}},
    {"newpage", 4, HostId{44}, kRegular | SqlRef | NoWeb, NumberField{&Settings::newpage, 0, 999}, kNewpage},
    {"null", kWholeWord, HostId{45}, kRegular | SqlRef, TextField{&Settings::null, 50}},
    {"numformat", 4, HostId{46}, kRegular | SqlRef, NoField{}, kNumformat},
    {"numwidth", 3, HostId{47}, kRegular | SqlRef, NumberField{&Settings::numwidth, 2, 50}},
    {"oscode", kWholeWord, HostId{48}, SqlRef, NoField{}, kOscode},
    {"pagesize", 5, HostId{49}, kRegular | SqlRef, NumberField{&Settings::pagesize, 0, 50000}},
    {"parameters", 9, HostId{98}, Show, NoField{}, kParameters},
    {"pause", 3, HostId{50}, kRegular | SqlRef, NoField{}, kPause},
    {"pdbs", kWholeWord, HostId{127}, Show, NoField{}, kPdbs},
    {"pno", kWholeWord, HostId{51}, Set | Show | ShowAll | SqlRef | NoWeb, NoField{}, kPno},
    {"recsep", kWholeWord, HostId{53}, kRegular, NoField{}, kRecsep},
    {"recsepchar", kWholeWord, HostId{54}, kRegular, SymbolField{&Settings::recsepchar}, kRecsepchar},
    {"recyclebin", 5, HostId{109}, Show, NoField{}, kRecyclebin},
    {"release", 3, HostId{55}, Show | ShowAll | SqlRef, NoField{}, kRelease},
    {"repfooter", 4, HostId{56}, Show | ShowAll, NoField{}, kRepfooter},
    {"repheader", 4, HostId{57}, Show | ShowAll, NoField{}, kRepheader},
    {"role", 4, HostId{58}, Set, NoField{}, kServerStatement},
    {"scan", kWholeWord, HostId{59}, Set | Show | SqlRef, SwitchField{&Settings::scan}},
    {"securedcol", 10, HostId{120}, kRegular, SwitchField{&Settings::securedcol}, kSecuredcol},
    {"serveroutput", 9, HostId{60}, kRegular, NoField{}, kServeroutput},
    {"sga", 3, HostId{97}, Show, NoField{}, kSga},
    {"shiftinout", 5, HostId{93}, kRegular | NoWeb, NoField{}, kShiftinout},
    {"showmode", 4, HostId{61}, kRegular | SqlRef | NoWeb, NoField{}, kShowmode},
    {"space", 3, HostId{62}, Set | Show | SqlRef | NoWeb, NumberField{&Settings::space, 0, 10}, kSpace},
    {"spool", 4, HostId{63}, Show | ShowAll | SqlRef | NoWeb, NoField{}, kSpool},
    {"sql", kWholeWord, HostId{64}, SqlRef, NoField{}, kSqlBuffer},
    {"sqlblanklines", 5, HostId{101}, kRegular | NoWeb, SwitchField{&Settings::sqlblanklines}},
    {"sqlcase", 4, HostId{65}, kRegular | SqlRef, NoField{}, kSqlcase},
    {"sqlcode", kWholeWord, HostId{66}, Show | ShowAll | SqlRef, NoField{}, kSqlcode},
    {"sqlcontinue", 4, HostId{67}, kRegular | SqlRef | NoWeb, TextField{&Settings::sqlcontinue, 20}},
    {"sqlnumber", 4, HostId{68}, kRegular | SqlRef | NoWeb, SwitchField{&Settings::sqlnumber}},
    {"qorbelcompatibility", 12, HostId{106}, kRegular, NoField{}, kQorbelcompatibility},
    {"sqlprefix", 6, HostId{69}, kRegular | SqlRef | NoWeb, SymbolField{&Settings::sqlprefix, '#'}},
    {"sqlprompt", 4, HostId{70}, kRegular | SqlRef | NoWeb, TextField{&Settings::sqlprompt, 50}},
    {"sqlterminator", 4, HostId{71}, kRegular | SqlRef, SymbolField{&Settings::sqlterminator, ';'}},
    {"suffix", 3, HostId{72}, kRegular | SqlRef | NoWeb, TextField{&Settings::suffix, 20}},
    {"tab", kWholeWord, HostId{74}, kRegular | SqlRef | NoWeb, SwitchField{&Settings::tab}},
    {"termout", 4, HostId{75}, kRegular | SqlRef | NoWeb, SwitchField{&Settings::termout}},
    {"time", 2, HostId{76}, Set | Show | Store | Host | SqlRef | NoWeb, SwitchField{&Settings::time}},
    {"timing", 4, HostId{77}, kRegular | SqlRef, SwitchField{&Settings::timing}},
    {"transaction", kWholeWord, HostId{78}, Set, NoField{}, kServerStatement},
    {"trigger", kWholeWord, HostId{79}, SqlRef, SymbolField{&Settings::trigger}},
    {"trimout", 4, HostId{80}, kRegular | SqlRef | NoWeb, SwitchField{&Settings::trimout}},
    {"trimspool", 5, HostId{81}, kRegular | NoWeb, SwitchField{&Settings::trimspool}},
    {"truncate", 3, HostId{82}, Set | NoWeb, SwitchField{&Settings::truncate}},
    {"ttitle", 3, HostId{83}, Show | ShowAll | SqlRef, NoField{}, kTtitle},
    {"underline", 3, HostId{84}, kRegular | SqlRef, SymbolField{&Settings::underline, '-'}},
    {"user", kWholeWord, HostId{85}, Show | ShowAll | SqlRef, NoField{}, kUser},
    {"verify", 3, HostId{86}, kRegular | SqlRef, SwitchField{&Settings::verify}},
    {"wrap", 3, HostId{88}, kRegular | SqlRef, NoField{}, kWrap},
    {"xmloptimizationcheck", 6, HostId{123}, kRegular, SwitchField{&Settings::xmloptimizationcheck},
     kXmloptimizationcheck},
    {"xquery", kWholeWord, HostId{112}, Set | Show, NoField{}, kXquery},
    {"spparameters", 11, HostId{119}, Show, NoField{}, kSpparameters},
    {"edition", 7, HostId{118}, Show, NoField{}, kEdition},
    {"_at_10_1", kWholeWord, HostId{113}, Set | Show, SwitchField{&Settings::_at_10_1}},
    {"_copylowvalue", kWholeWord, HostId{105}, Set | Show, SwitchField{&Settings::_copylowvalue}},
    {"_copynumbertofloat", kWholeWord, HostId{107}, Set | Show, SwitchField{&Settings::_copynumbertofloat}},
    {"_kvxclientversion", kWholeWord, HostId{111}, Show, NoField{}, kClientVersion},
    {"_prelim", kWholeWord, HostId{108}, Set | Show, NoField{}, kPrelim},
    {"_restrict", kWholeWord, HostId{103}, Show, NoField{}, kRestrict},
    {"_so_10_1", kWholeWord, HostId{114}, Set | Show, SwitchField{&Settings::_so_10_1}},
    {"_showrowship", kWholeWord, HostId{115}, Set | Show, SwitchField{&Settings::_showrowship}},
    {"_vfstype", kWholeWord, HostId{110}, Show, NoField{}, kVfstype},
    {"xmlformat", 5, HostId{122}, Set, SwitchField{&Settings::xmlformat}},
    {"_12.1_longident", kWholeWord, HostId{124}, Set | Host, SwitchField{&Settings::_12_1_longident}},
    {"_12.1_pdb", kWholeWord, HostId{129}, Set | Host, SwitchField{&Settings::_12_1_pdb}},
};

} // namespace

std::span<const SystemVariableEntry> systemVariableTable() {
    return kVariables;
}

std::int64_t sysvRowIndex(const SystemVariableEntry& variable) {
    return &variable - kVariables;
}

bool sysvIsOffered(const SessionContext& session, const SystemVariableEntry& variable, VariableUse use) {
    return variable.has(use) && !(session.host.webMode && variable.has(NoWeb));
}

const SystemVariableEntry* sysvReadName(SessionContext& session, std::string_view& text, VariableUse command) {
    const std::string_view word = strSkipSpaces(text);
    const SystemVariableEntry* variable = lexMatchKeyword(text, kVariables);
    if (variable && sysvIsOffered(session, *variable, command))
        return variable;

    msgUnknownOption(session, command == Set ? "SET" : "SHOW", "", word);
    if (variable && variable->has(command))
        msgError(session, msg::settingNotAllowedHere);
    text = strSkipWord(word);
    return nullptr;
}

std::optional<std::uint32_t> sysvFindIdByName(std::string_view name) {
    const SystemVariableEntry* variable = lexMatchKeyword(name, kVariables);
    return variable ? std::optional(variable->id.value) : std::nullopt;
}

} // namespace qorbel
