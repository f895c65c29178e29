// The settings that the server has to be told about, or that shape what is sent to it.
#include "db/autotrace.h"
#include "db/connection.h"
#include "db/internal.h"
#include "db/module_name.h"
#include "db/server_output.h"
#include "db/xquery.h"
#include "interp/scanner.h"
#include "kvx/own_statements.h"
#include "session/messages.h"
#include "sysvar/fields.h"
#include "sysvar/special.h"
#include "sysvar/values.h"

namespace qorbel {
namespace {

// Parses the settings that reach the database session, passes them on and keeps the client's copy
// of them. A setter reads its words first, then calls a database function or sends an ALTER
// SESSION, and what it does on failure differs: SERVEROUTPUT and XMLOPTIMIZATIONCHECK are stored
// only after that call has succeeded, while FLAGGER is stored regardless. The value and show
// functions work from the client's copy and ask the server nothing. The Handlers objects at the
// end gather the functions for each setting.
constexpr std::uint32_t kStatementReachedSet = 2055;

constexpr std::string_view kAutotraceWords[] = {"OFF", "ON", "TRACEONLY"};
constexpr KeywordValueEntry<AutotraceMode> kAutotraceModes[] = {
    {"off", kWholeWord, AutotraceMode::Off},
    {"on", kWholeWord, AutotraceMode::On},
    {"traceonly", 5, AutotraceMode::TraceOnly},
};
// Each entry holds a pointer to a member, so setAutotrace can switch on either flag with one
// statement.
constexpr KeywordValueEntry<bool AutotraceOptions::*> kAutotraceParts[] = {
    {"explain", 3, &AutotraceOptions::explain},
    {"statistics", 4, &AutotraceOptions::statistics},
};

// The mixed case is what goes into the statement for the server. For display, flaggerValue turns
// it into capitals.
constexpr std::string_view kFlaggerWords[] = {"Off", "Entry", "Intermediate", "Full"};
constexpr KeywordValueEntry<Flagger> kFlaggerKeywords[] = {
    {"off", kWholeWord, Flagger::Off},
    {"entry", kWholeWord, Flagger::Entry},
    {"intermediate", 8, Flagger::Intermediate},
    {"full", kWholeWord, Flagger::Full},
};

constexpr std::string_view kOutputFormatWords[] = {"WORD_WRAPPED", "WRAPPED", "TRUNCATED"};
constexpr KeywordValueEntry<WrapStyle> kOutputFormats[] = {
    {"word_wrapped", 3, WrapStyle::WordWrapped},
    {"wrapped", 3, WrapStyle::Wrapped},
    {"truncated", 3, WrapStyle::Truncated},
};
// Zero cannot be mistaken for a typed size, because the smallest one accepted is 2000.
constexpr std::uint32_t kUnlimitedOutput = 0;
constexpr std::uint32_t kMinOutputSize = 2000;
constexpr std::uint32_t kMaxOutputSize = 1'000'000;

constexpr std::string_view kXqueryNodeWords[] = {"BYVALUE", "BYREFERENCE", "DEFAULT"};
constexpr std::string_view kXqueryOrderingWords[] = {"UNORDERED", "ORDERED", "DEFAULT"};

/// SET ROLE and its kin are SQL, and get here only from behind another pair or from a host.
bool refuseServerStatement(SessionContext& session, const SystemVariableEntry& variable, std::string_view&) {
    // The message carries the row index plus one, so index 0 is reported as 1.
    return msgInternalError(session, kStatementReachedSet, Severity::Continues, {sysvRowIndex(variable) + 1});
}

/// Sends an ALTER SESSION. Run like a typed statement, the program's own would be refused without a word.
bool alterSession(SessionContext& session, std::string_view statement) {
    return dbExecInternalStatement(session, {.text = statement}).ok;
}

/// Follows the warning that the server did not take the module name.
void noteModuleUnsupported(SessionContext& session) {
    if (session.connection->hasOdbcPrefix)
        return;
    msgPrint(session, MessageKind::Continuation, msg::moduleNameNotSetEffect);
    msgPrint(session, MessageKind::Continuation, msg::moduleNameNotSetAdvice);
}

bool setAppinfo(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    std::string_view word = text;
    // ON or OFF is looked for in a copy, and the real text is then read as a name in either case.
    // That one read uses up the value whichever kind it is.
    const auto on = sysvMatchOnOff(word);
    const auto name = sysvReadText(session, text, kMaxModuleNameLength);
    if (!name) {
        // Nothing is left in the copy when the command gave no value, and then the usage line is
        // added to the message of sysvReadText.
        if (word.empty())
            msgPrint(session, MessageKind::Continuation, msg::appinfoUsage);
        return false;
    }
    sysvShowOldValue(session, variable);
    // The first test asks whether ON or OFF was typed, not which: OFF also goes to dbSetModule,
    // with false, and any other text goes to dbSetModuleText. A failure here only adds the
    // explaining lines. The command still succeeds and shows the new value.
    if (!(on ? dbSetModule(session, *on) : dbSetModuleText(session, *name)))
        noteModuleUnsupported(session);
    sysvShowNewValue(session, variable);
    return true;
}

Text appinfoValue(const SessionContext& session, ValueForm form) {
    return sysvSwitchAndText(session, "appinfo", session.appinfo->on, session.appinfo->defaultName, form);
}

void showAppinfo(SessionContext& session, const SystemVariableEntry& variable) {
    msgInfo(session, msg::showAppinfo, variable.name, sysvOnOff(session.appinfo->on), session.appinfo->defaultName);
}

bool setAutotrace(SessionContext& session, const SystemVariableEntry&, std::string_view& text) {
    const auto* mode = lexMatchKeyword(text, kAutotraceModes);
    if (!mode) {
        msgInfo(session, msg::autotraceUsage);
        return false;
    }
    // Starts from fresh options and not from the session's present ones, so an EXPLAIN given in an
    // earlier command does not carry over.
    AutotraceOptions options{.mode = mode->value};
    // Parts may come in either order, and a repeated one just sets its flag again. The first other
    // word ends the loop and stays in the text.
    while (const auto* part = lexMatchKeyword(text, kAutotraceParts))
        options.*part->value = true;
    return atrApplySetting(session, options);
}

Text autotraceValue(const SessionContext& session, ValueForm) {
    const AutotraceOptions& options = session.autotrace->options;
    return strFormat(session.memory, "%s%s%s", sysvWord(kAutotraceWords, options.mode),
                     options.explain ? " EXPLAIN" : "", options.statistics ? " STATISTICS" : "");
}

/// The level is kept whatever the server says, since every logon sends it again.
bool setFlagger(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    const auto* level = lexMatchKeyword(text, kFlaggerKeywords);
    if (!level) {
        msgInfo(session, msg::flaggerUsage);
        return false;
    }
    sysvShowOldValue(session, variable);
    sysvSetFlagger(session, level->value);
    session.settings.flagger = level->value;
    sysvShowNewValue(session, variable);
    return true;
}

Text flaggerValue(const SessionContext& session, ValueForm) {
    return strUpper(sysvFlaggerWord(session.settings.flagger), session.memory);
}

// Holds what was read until the server call has succeeded, so that a refused command leaves the
// session's size and format alone.
struct OutputOptions {
    std::uint32_t size;
    WrapStyle format;
};

// std::nullopt converts to an empty optional of any type, which lets readers with different result
// types return this call directly.
std::nullopt_t refuseServeroutput(SessionContext& session) {
    msgInfo(session, msg::serveroutputUsage);
    return std::nullopt;
}

std::optional<std::uint32_t> readOutputSize(SessionContext& session, std::string_view& text) {
    std::string_view token = lexNextToken(text);
    // Digits must lie between 2000 and 1000000, so 1999 is refused. UNLIMITED is turned into 0
    // further down and skips the range check.
    if (sysvIsDigits(token))
        return sysvOptionInRange(session, "size", token, kMinOutputSize, kMaxOutputSize);
    if (lexSkipKeyword(token, "unlimited", 3))
        return kUnlimitedOutput;
    return refuseServeroutput(session);
}

/// Reads SIZE and FORMAT up to the first word that has nothing to do with them.
std::optional<OutputOptions> readOutputOptions(SessionContext& session, std::string_view& text) {
    // The current settings are the starting point, so SIZE alone keeps the format and FORMAT alone
    // keeps the size. If an option is repeated, the last one counts.
    OutputOptions options{session.settings.serveroutputSize, session.settings.serveroutputFormat};
    while (true) {
        if (lexSkipKeyword(text, "size")) {
            const auto size = readOutputSize(session, text);
            if (!size)
                return std::nullopt;
            options.size = *size;
        } else if (lexSkipKeyword(text, "format", 3)) {
            const auto* format = lexMatchKeyword(text, kOutputFormats);
            if (!format)
                return refuseServeroutput(session);
            options.format = format->value;
        } else if (lexMatchKeyword(text, kOutputFormats) || lexSkipKeyword(text, "unlimited", 3)) {
            // A format word or UNLIMITED without SIZE or FORMAT before it is taken as a mistake in
            // this setting. Without this branch it would be left over as the start of the next
            // pair.
            return refuseServeroutput(session);
        } else {
            return options;
        }
    }
}

bool setServeroutput(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    const auto on = sysvReadOnOff(session, variable, text);
    if (!on)
        return false;
    const auto options = readOutputOptions(session, text);
    // The server is asked only once all options have been read. The three fields below are written
    // after it agrees, which keeps them in step with it.
    if (!options || !srvoEnable(session, *on, options->size)) {
        // The command has failed, but the pairs behind this one are still applied.
        if (!text.empty())
            cmdSet(session, text);
        // The result is false even if the pairs behind this one were applied.
        return false;
    }
    session.settings.serveroutput = *on;
    session.settings.serveroutputSize = options->size;
    session.settings.serveroutputFormat = options->format;
    return true;
}

Text outputSizeText(const SessionContext& session) {
    const std::uint32_t size = session.settings.serveroutputSize;
    // The stored 0 has to be caught here, or an unlimited size would be printed as the number 0.
    return size == kUnlimitedOutput ? Text("UNLIMITED", session.memory) : strFormat(session.memory, "%d", size);
}

Text serveroutputValue(const SessionContext& session, ValueForm) {
    // While output is off, size and format are left out, though the settings still hold them and
    // the next ON without options takes them up again.
    if (!session.settings.serveroutput)
        return Text("OFF", session.memory);
    return strFormat(session.memory, "ON SIZE %s FORMAT %s", outputSizeText(session),
                     sysvWord(kOutputFormatWords, session.settings.serveroutputFormat));
}

void showServeroutput(SessionContext& session, const SystemVariableEntry& variable) {
    if (!session.settings.serveroutput)
        return sysvShowLine(session, variable, "OFF");
    msgInfo(session, msg::showServeroutput, variable.name, outputSizeText(session),
            sysvWord(kOutputFormatWords, session.settings.serveroutputFormat));
}

bool setXmloptimizationcheck(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    // A connection is asked for only if a value was given. An empty text goes straight on to
    // sysvReadOnOff, so a missing value is dealt with before a missing connection.
    if (!text.empty() && !requireConnection(session, "SET XMLOPTIMIZATIONCHECK"))
        return false;
    const auto on = sysvReadOnOff(session, variable, text);
    // Unlike the flagger level, this setting is recorded only when the server has taken the
    // statement.
    if (!on || !alterSession(session, *on ? own::kXmlCheckOn : own::kXmlCheckOff))
        return false;
    session.settings.xmloptimizationcheck = *on;
    return true;
}

bool setXquery(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    if (!text.empty())
        return xqSetOptions(session, text);
    // Without options the error comes first and the usage after it, and the result of printing the
    // usage is the result of the command.
    msgError(session, msg::optionNeedsValue, variable.name);
    return xqPrintUsage(session);
}

Text xqueryValue(const SessionContext& session, ValueForm) {
    const XquerySettings& xquery = *session.xquery;
    // The base URI and the context stand in quotes even when they are empty, so each keyword is
    // followed by a value.
    return strFormat(session.memory, "BASEURI \"%s\" CONTEXT \"%s\" NODE %s ORDERING %s", xquery.baseUri,
                     xquery.context, sysvWord(kXqueryNodeWords, xquery.node),
                     sysvWord(kXqueryOrderingWords, xquery.ordering));
}

} // namespace

std::string_view sysvFlaggerWord(Flagger level) {
    return sysvWord(kFlaggerWords, level);
}

bool sysvSetFlagger(SessionContext& session, Flagger level) {
    // Without a connection the second half is not evaluated, so no statement is built or sent and
    // the result is false. setFlagger ignores that result, which is why a level can be set before
    // logging on.
    return connIsConnected(session) &&
           alterSession(session, strFormat(session.memory, own::kSetFlagger, sysvFlaggerWord(level)));
}

namespace special {

const Handlers kAppinfo{.set = setAppinfo, .value = appinfoValue, .show = showAppinfo};
const Handlers kAutotrace{.set = setAutotrace, .value = autotraceValue};
const Handlers kFlagger{.set = setFlagger, .value = flaggerValue};
const Handlers kServerStatement{.set = refuseServerStatement};
const Handlers kServeroutput{.set = setServeroutput, .value = serveroutputValue, .show = showServeroutput};
// Only setting needs special treatment here; the handlers that are not named keep their defaults.
const Handlers kXmloptimizationcheck{.set = setXmloptimizationcheck};
const Handlers kXquery{.set = setXquery, .value = xqueryValue};

} // namespace special
} // namespace qorbel
