// STORE SET: a script of SET commands that restores the settings.
#include "interp/reader.h"
#include "interp/scanner.h"
#include "interp/script_files.h"
#include "output/writer.h"
#include "session/messages.h"
#include "sysvar/values.h"

#include <algorithm>
#include <cerrno>

namespace qorbel {
namespace {

constexpr std::string_view kCommand = "STORE";

constexpr KeywordValueEntry<FileMode> kModes[] = {
    {"append", 2, FileMode::Append},
    {"create", 2, FileMode::Create},
    {"replace", 3, FileMode::Replace},
};

/// The characters that change a line of the script before SET sees it.
constexpr char Settings::*kActiveCharacters[] = {&Settings::cmdsep, &Settings::define, &Settings::escape};

bool holds(const SystemVariableEntry& variable, char Settings::*member) {
    const auto* field = std::get_if<SymbolField>(&variable.field);
    return field && field->member == member;
}

bool holdsActiveCharacter(const SystemVariableEntry& variable) {
    return std::any_of(std::begin(kActiveCharacters), std::end(kActiveCharacters),
                       [&](auto member) { return holds(variable, member); });
}

Text settingLine(const SessionContext& session, const SystemVariableEntry& variable) {
    return strFormat(session.memory, "set %s %s\n", variable.name, sysvValueText(session, variable, ValueForm::Stored));
}

/// Whether reading the script back would split or substitute one of its lines. Until the script's own values take
/// over, those of a new session are at work.
bool replayWouldChangeValues(const SessionContext& session) {
    const Settings initial{session.memory};
    for (const SystemVariableEntry& variable : systemVariableTable()) {
        if (!variable.has(VariableUse::Store))
            continue;
        const Text line = settingLine(session, variable);
        for (const auto member : kActiveCharacters) {
            const char active[] = {session.settings.*member, initial.*member};
            if (!holds(variable, member) && line.find_first_of(active, 0, std::size(active)) != Text::npos)
                return true;
        }
    }
    return false;
}

/// Whether reading the script back would take the last character off one of its commands, as a final SQLTERMINATOR is.
/// The script's own terminator and that of a new session both read some of its lines.
bool replayWouldCutALine(const SessionContext& session) {
    const Settings initial{session.memory};
    const char terminators[] = {session.settings.sqlterminator, initial.sqlterminator};
    for (const SystemVariableEntry& variable : systemVariableTable()) {
        if (!variable.has(VariableUse::Store) || holds(variable, &Settings::sqlterminator))
            continue;
        const Text text = settingLine(session, variable);
        for (std::string_view lines = text; !lines.empty();) {
            const std::string_view line = lexSplitAtChar(lines, '\n');
            const auto cuts = [&](char terminator) {
                return terminator != '\0' && strTrimRight(line).ends_with(terminator);
            };
            if (std::ranges::any_of(terminators, cuts))
                return true;
        }
    }
    return false;
}

/// Whether the reader takes each command of a setting whole. Its lines may continue one another, as the default HEAD of
/// MARKUP does, and the reader puts the lines of a command together within the limit of one.
bool fitsTheReader(std::string_view lines) {
    std::size_t command = 0;
    while (!lines.empty()) {
        const std::string_view line = lexSplitAtChar(lines, '\n');
        command += line.size();
        // A line as long as the limit is one too long.
        if (command >= kLineLimit)
            return false;
        if (!line.ends_with('-'))
            command = 0;
    }
    return true;
}

/// Nothing, after a message, when a value does not fit on a line.
std::optional<Text> settingsScript(SessionContext& session) {
    const bool guarded = replayWouldChangeValues(session);
    const bool terminatorGuarded = replayWouldCutALine(session);
    Text first(session.memory);
    Text lines(session.memory);
    Text last(session.memory);
    for (const SystemVariableEntry& variable : systemVariableTable()) {
        const bool active = (guarded && holdsActiveCharacter(variable)) ||
                            (terminatorGuarded && holds(variable, &Settings::sqlterminator));
        if (!active && !variable.has(VariableUse::Store))
            continue;
        const Text line = settingLine(session, variable);
        if (!fitsTheReader(line)) {
            msgError(session, msg::settingTooLongToStore, strUpper(variable.name, session.memory));
            return std::nullopt;
        }
        if (active) {
            first += strFormat(session.memory, "set %s OFF\n", variable.name);
            last += line;
        } else {
            lines += line;
        }
    }
    return first + lines + last;
}

FileRecord openHereOrOnSqlPath(SessionContext& session, std::string_view name, FileMode mode) {
    FileRecord here = scrOpenFile(session, name, session.settings.suffix, mode);
    if (here.file || here.osError == EEXIST)
        return here;
    FileRecord onPath = scrOpenOnSqlPath(session, name, session.settings.suffix, mode);
    return onPath.file ? std::move(onPath) : std::move(here);
}

/// A new file must not hide one that START would find along SQLPATH, so that counts as existing too.
FileRecord openScript(SessionContext& session, std::string_view name, FileMode mode) {
    if (mode == FileMode::Create) {
        if (const FileRecord existing = openHereOrOnSqlPath(session, name, FileMode::Read); existing.file)
            return {.fullName = existing.fullName, .osError = EEXIST};
    }
    return openHereOrOnSqlPath(session, name, mode);
}

void reportNotOpened(SessionContext& session, const FileRecord& script, FileMode mode) {
    if (mode == FileMode::Append)
        msgError(session, msg::cannotAppendToFile, script.fullName);
    else if (script.osError == EEXIST)
        msgError(session, msg::storeFileExists, script.fullName);
    else
        msgError(session, msg::cannotCreateFile, kCommand, script.fullName);
    msgReportOsError(session, script.osError);
}

bool sysvWriteSettingsScript(SessionContext& session, std::string_view name, FileMode mode) {
    // Known before the file is opened, so that a value that cannot be written leaves no file and changes none.
    const std::optional<Text> text = settingsScript(session);
    if (!text)
        return false;
    FileRecord script = openScript(session, name, mode);
    if (!script.file) {
        reportNotOpened(session, script, mode);
        return false;
    }
    const bool written = outWriteHandle(session, script.file.handle(), OutputStream::Normal, *text);
    const int osError = script.file.close();
    if (written && osError == 0)
        return true;
    script.file.undoWrites();
    msgError(session, msg::cannotFinishFile, kCommand, script.fullName);
    if (written)
        msgReportOsError(session, osError);
    return false;
}

template <class... Arguments>
bool refuseWithUsage(SessionContext& session, MessageFor<Arguments...> message, const Arguments&... arguments) {
    msgError(session, message, arguments...);
    msgPrint(session, MessageKind::Continuation, msg::storeUsage);
    return false;
}

bool isModeWord(std::string_view word) {
    return lexMatchKeyword(word, kModes) && word.empty();
}

/// Reads what follows the file name; nothing when that is more or other than one mode word.
std::optional<FileMode> readMode(std::string_view text) {
    const auto* mode = lexMatchKeyword(text, kModes);
    if (!strSkipSpaces(text).empty())
        return std::nullopt;
    return mode ? mode->value : FileMode::Create;
}

} // namespace

bool cmdStore(SessionContext& session, std::string_view args) {
    if (!lexEqualNoCase(strFirstWord(args), "set"))
        return refuseWithUsage(session, msg::keywordMissing, "SET");
    args = strSkipSpaces(strSkipWord(strSkipSpaces(args)));
    if (args.empty())
        return refuseWithUsage(session, msg::badFileName);
    if (isModeWord(strFirstWord(args)))
        return msgError(session, msg::optionAsFileName);

    const auto name = lexReadArgument(session, args, kMaxFileNameLength);
    if (!name)
        return false;
    if (name->empty() || !scrCheckFileName(session, *name, FileUsage::Store))
        return msgError(session, msg::badFileName);
    const auto mode = readMode(args);
    if (!mode)
        return refuseWithUsage(session, msg::storeBadOption);

    if (!sysvWriteSettingsScript(session, *name, *mode))
        return false;
    const auto done = mode == FileMode::Append   ? msg::fileAppended
                      : mode == FileMode::Create ? msg::fileCreated
                                                 : msg::fileWritten;
    msgInfo(session, done, "file", *name);
    return true;
}

} // namespace qorbel
