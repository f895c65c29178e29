// The settings that take a number, or a word in its place.
#include "db/execution.h"
#include "interp/scanner.h"
#include "session/messages.h"
#include "sysvar/fields.h"
#include "sysvar/special.h"
#include "sysvar/values.h"

namespace qorbel {
namespace {

// Parses, stores and prints the settings whose value may be a number or a keyword. A setter gets
// the rest of the command line by reference and uses up what it reads, so the words behind its own
// value stay there for the next pair. The results go into session.settings, and the value and show
// functions turn the same fields back into words or numbers. Special cases share a field with
// plain numbers, so setter and printer must agree on them. The Handlers objects at the end tie the
// functions of one setting together.
constexpr std::string_view kAutocommitWords[] = {"OFF", "IMMEDIATE", "ALL", "CHANGE"};
// ON and IMMEDIATE store the same mode, and the word list above has no ON, so SET AUTOCOMMIT ON is
// shown as IMMEDIATE.
constexpr KeywordValueEntry<Autocommit> kAutocommitKeywords[] = {
    {"off", kWholeWord, Autocommit::Off}, {"on", kWholeWord, Autocommit::On}, {"immediate", 3, Autocommit::On},
    {"all", kWholeWord, Autocommit::All}, {"change", 3, Autocommit::Change},
};

enum class DescribeOption { Depth, Linenum, Indent };
constexpr KeywordValueEntry<DescribeOption> kDescribeOptions[] = {
    {"depth", kWholeWord, DescribeOption::Depth},
    {"linenum", 3, DescribeOption::Linenum},
    {"indent", 3, DescribeOption::Indent},
};
// Both the highest depth that may be typed and the depth that ALL stands for.
constexpr std::uint32_t kMaxDescribeDepth = 50;

constexpr Version kOldestCompatibility{7, 3, 4};
constexpr std::size_t kMaxVersionLength = 59;

// The old value has to be shown before the fields change and the new one after. Mode and batch are
// written together, so a batch from an earlier command cannot outlive a change to a keyword. The
// count restarts at zero for the new setting. The result is always true, which lets a caller
// return it directly.
bool storeAutocommit(SessionContext& session, const SystemVariableEntry& variable, Autocommit mode,
                     std::uint32_t batch) {
    sysvShowOldValue(session, variable);
    session.settings.autocommit = mode;
    session.settings.autocommitBatch = batch;
    session.execution->autocommitCount = 0;
    sysvShowNewValue(session, variable);
    return true;
}

bool setAutocommit(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    if (strLeadingInteger(text).length > 0) {
        const auto batch = sysvReadNumber(session, variable, text, 0, kMaxCount);
        // A batch of 1 is the same as ON and is stored that way, with no batch size.
        if (batch == 1U)
            return storeAutocommit(session, variable, Autocommit::On, 0);
        // This tests whether a number was read, not whether it is zero. 0 therefore stores Off
        // without a batch, while 25 stores Off with a batch of 25.
        return batch && storeAutocommit(session, variable, Autocommit::Off, *batch);
    }
    if (const auto* keyword = lexMatchKeyword(text, kAutocommitKeywords))
        return storeAutocommit(session, variable, keyword->value, 0);
    sysvRefuseKeyword(session, variable, text);
    msgPrint(session, text.empty() ? MessageKind::Continuation : MessageKind::Information, msg::autocommitUsage);
    return false;
}

Text autocommitValue(const SessionContext& session, ValueForm) {
    // The batch is looked at first because it is stored along with the mode Off. By the mode
    // alone, a batch of 25 would be printed as OFF.
    if (session.settings.autocommitBatch != 0)
        return strFormat(session.memory, "%d", session.settings.autocommitBatch);
    return Text(sysvWord(kAutocommitWords, session.settings.autocommit), session.memory);
}

void showAutocommit(SessionContext& session, const SystemVariableEntry& variable) {
    if (session.settings.autocommitBatch != 0)
        msgInfo(session, msg::showAutocommitBatch, session.settings.autocommitBatch);
    else
        sysvShowLine(session, variable, autocommitValue(session, ValueForm::Shown));
}

// Gives the word for the mode only. With a batch of 25 it yields OFF, where autocommitValue yields
// 25.
PseudoValue autocommitReference(const SessionContext& session) {
    return sysvPseudoText(session, sysvWord(kAutocommitWords, session.settings.autocommit));
}

bool setFeedback(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    // ON and OFF become the thresholds 1 and 0 in the same field that a typed number goes into.
    if (const auto on = sysvMatchOnOff(text))
        return sysvStore(session, variable, session.settings.feedback, *on ? 1 : 0);
    return sysvSetField(session, variable, text);
}

Text feedbackValue(const SessionContext& session, ValueForm) {
    const std::uint32_t threshold = session.settings.feedback;
    // A threshold of 6 prints as 6, but 1 prints as ON and 0 as OFF, so a typed 1 comes back as
    // ON.
    return threshold > 1 ? strFormat(session.memory, "%d", threshold) : Text(sysvOnOff(threshold == 1), session.memory);
}

void showFeedback(SessionContext& session, const SystemVariableEntry& variable) {
    if (session.settings.feedback == 0)
        sysvShowLine(session, variable, "OFF");
    else
        msgInfo(session, session.settings.feedback == 1 ? msg::showFeedbackOne : msg::showFeedback,
                session.settings.feedback);
}

bool setNewpage(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    // The look ahead works on a copy, because sysvSetField has to find the number still in the
    // text.
    if (std::string_view ahead = text; strTakeIntegerWord(ahead))
        return sysvSetField(session, variable, text);
    // NONE is stored as a reserved value in the line count itself, so code that reads newpage must
    // compare it with kNewpageNone before using it as a number, as newpageValue does.
    if (lexSkipKeyword(text, "none"))
        return sysvStore(session, variable, session.settings.newpage, kNewpageNone);
    sysvRefuseKeyword(session, variable, text);
    msgInfo(session, msg::newpageUsage);
    return false;
}

Text newpageValue(const SessionContext& session, ValueForm) {
    const std::uint32_t lines = session.settings.newpage;
    return lines == kNewpageNone ? Text("NONE", session.memory) : strFormat(session.memory, "%d", lines);
}

bool refuseDescribe(SessionContext& session) {
    msgInfo(session, msg::describeSettingUsage);
    return false;
}

bool setDescribeDepth(SessionContext& session, std::string_view& text) {
    const std::string_view token = lexNextToken(text);
    const bool all = lexEqualNoCase(token, "all");
    // A token that is neither ALL nor digits gets the usage line. A number outside 1 to 50, such
    // as 51, is left to sysvOptionInRange, and the stored depth stays as it was.
    if (!all && !sysvIsDigits(token))
        return refuseDescribe(session);
    const auto depth = all ? kMaxDescribeDepth : sysvOptionInRange(session, "depth", token, 1, kMaxDescribeDepth);
    if (depth)
        session.settings.describe.depth = *depth;
    return depth.has_value();
}

bool setDescribeOption(SessionContext& session, DescribeOption option, std::string_view& text) {
    if (option == DescribeOption::Depth)
        return setDescribeDepth(session, text);
    const auto on = sysvMatchOnOff(text);
    if (!on)
        return refuseDescribe(session);
    // The conditional picks the field to write to. Whatever is not Linenum lands in indent, so a
    // further option needs a branch of its own.
    DescribeSettings& describe = session.settings.describe;
    (option == DescribeOption::Linenum ? describe.linenum : describe.indent) = *on;
    return true;
}

/// The first word that is no option begins the next pair.
bool setDescribe(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    // There is no return here: the keyword match below fails on an empty text too, so the usage
    // line follows the error.
    if (text.empty())
        msgError(session, msg::optionNeedsValue, variable.name);
    const auto* option = lexMatchKeyword(text, kDescribeOptions);
    if (!option)
        return refuseDescribe(session);
    // The distance of the matched entry from the start of the table is its index in given, for
    // example 1 for LINENUM. An option named twice is refused, but those before it have already
    // been stored: DEPTH 2 DEPTH 3 leaves the depth at 2.
    for (bool given[std::size(kDescribeOptions)] = {}; option; option = lexMatchKeyword(text, kDescribeOptions)) {
        if (std::exchange(given[option - kDescribeOptions], true))
            return refuseDescribe(session);
        if (!setDescribeOption(session, option->value, text))
            return false;
    }
    return true;
}

Text describeValue(const SessionContext& session, ValueForm) {
    const DescribeSettings& describe = session.settings.describe;
    // Written in the syntax that setDescribe reads.
    return strFormat(session.memory, "DEPTH %d LINENUM %s INDENT %s", describe.depth, sysvOnOff(describe.linenum),
                     sysvOnOff(describe.indent));
}

bool setCompatibilityVersion(SessionContext& session, const SystemVariableEntry&, std::string_view& text) {
    const auto version = sysvReadText(session, text, kMaxVersionLength);
    return version && sysvSetCompatibilityVersion(session, *version, CompatibilityOrigin::SetCommand);
}

Text compatibilityVersionValue(const SessionContext& session, ValueForm) {
    return strFormatVersion(session.settings.qorbelcompatibility, session.memory);
}

/// A release number has four bits for its minor part and eight for the part after it.
bool isImitable(Version version) {
    // The two limits on the parts apply on top of the range. A version between the two releases is
    // still refused if its minor part is 16 or its release part is 256, since neither fits its
    // bits.
    return version >= kOldestCompatibility && version <= kProgramRelease && version.minor <= 0xF &&
           version.release <= 0xFF;
}

} // namespace

// Serves the SET command and the other origin with one set of checks; the origin only changes the
// messages. The setting is written last, so a refused version leaves the former one in force.
bool sysvSetCompatibilityVersion(SessionContext& session, std::string_view text, CompatibilityOrigin origin) {
    const bool fromSet = origin == CompatibilityOrigin::SetCommand;
    const auto version = strParseVersion(text);
    if (!version) {
        if (!fromSet)
            return msgError(session, msg::badCompatibilityOption);
        msgInfo(session, msg::compatibilityUsage);
        return false;
    }
    if (!isImitable(*version))
        return msgError(session, msg::versionOutOfRange, fromSet ? "QORBELCOMPATIBILITY" : "COMPATIBILITY",
                        strFormatVersion(kOldestCompatibility, session.memory),
                        strFormatVersion(kProgramRelease, session.memory));
    session.settings.qorbelcompatibility = *version;
    return true;
}

namespace special {

const Handlers kAutocommit{
    .set = setAutocommit, .value = autocommitValue, .show = showAutocommit, .reference = autocommitReference};
const Handlers kDescribe{.set = setDescribe, .value = describeValue};
const Handlers kFeedback{.set = setFeedback, .value = feedbackValue, .show = showFeedback};
const Handlers kNewpage{.set = setNewpage, .value = newpageValue};
const Handlers kQorbelcompatibility{.set = setCompatibilityVersion, .value = compatibilityVersionValue};

} // namespace special
} // namespace qorbel
