/*
 * Runs COLUMN and ATTRIBUTE, which share one path and one list in the session and differ in the
 * kind they mark on an entry. Without arguments the command lists its kind, with a name alone it
 * lists that name, and with options it reads them all before it stores or removes an entry. New
 * entries go to the end of the list and changed ones keep their place, so searches run from the
 * end to meet the newest first.
 */
#include "report/column_settings.h"

#include "interp/dispatcher.h"
#include "interp/scanner.h"
#include "report/column_listing.h"
#include "report/column_options.h"
#include "report/definitions.h"
#include "session/messages.h"

#include <algorithm>

namespace qorbel {
namespace {

Vector<ColumnSettings>& allSettings(SessionContext& session) {
    return session.definitions->columnSettings;
}

bool hasAlias(const ColumnSettings& settings, std::string_view name) {
    return settings.alias && lexEqualNoCase(*settings.alias, name);
}

// The settings must be an element of the list itself, not a copy, since the index comes from the
// address.
void colRemoveSettings(SessionContext& session, const ColumnSettings& settings) {
    Vector<ColumnSettings>& list = allSettings(session);
    list.erase(list.begin() + (&settings - list.data()));
}

/// The settings that a command starts from: those it is LIKE, else those it changes, else none.
ColumnSettings inheritedSettings(const Text& name, const ColumnSettings* like, const ColumnSettings* existing,
                                 bool fromDefaults) {
    // Returned as a copy, so the source stays as it is and the result outlives any move of the
    // list's elements. LIKE takes precedence over DEFAULT.
    if (like != nullptr)
        return *like;
    return existing != nullptr && !fromDefaults ? *existing : ColumnSettings{name};
}

/// Carries out options that were all read without fault.
bool storeOptions(SessionContext& session, ColumnKind kind, const Text& name, const ColumnOptions& options) {
    const ColumnSettings* like = options.like ? colFind(session, *options.like) : nullptr;
    if (options.like && like == nullptr && !options.possibly)
        return msgError(session, msg::likeSourceNotDefined, colCommandWord(kind), *options.like);

    ColumnSettings* existing = colFind(session, name);
    // CLEAR drops the other options of the command, though a LIKE name that is not found has
    // already failed it.
    if (options.clear) {
        if (existing == nullptr)
            return msgError(session, msg::columnNotDefined, colCommandWord(kind), name);
        colRemoveSettings(session, *existing);
        return true;
    }

    ColumnSettings settings = inheritedSettings(name, like, existing, options.fromDefaults);
    colApplyOptions(settings, options, session.settings.headsep);
    // Needed after LIKE, which copies the source's name as well. A match by alias keeps the
    // entry's own name: if sal has the alias pay, COLUMN pay changes sal without renaming it.
    settings.name = existing != nullptr && hasAlias(*existing, name) ? existing->name : name;
    settings.kind = kind;
    // Worked out anew for each command, so a mark copied from the inherited settings does not
    // last.
    settings.longIdentFormat = session.settings._12_1_longident && options.format;

    // A long-identifier format is a preset, and gives way to whatever the user has set for the name.
    if (existing == nullptr)
        allSettings(session).push_back(std::move(settings));
    else if (!settings.longIdentFormat)
        *existing = std::move(settings);
    return true;
}

void listNamed(SessionContext& session, ColumnKind kind, std::string_view name) {
    if (const ColumnSettings* settings = colFind(session, name))
        colListOne(session, *settings);
    else
        msgError(session, msg::columnNotDefined, colCommandWord(kind), name);
}

bool colDefine(SessionContext& session, std::string_view args, ColumnKind kind) {
    if (strSkipSpaces(args).empty()) {
        colListAll(session, kind);
        return true;
    }
    const std::optional<Text> name = lexReadArgument(session, args, kMaxReportNameLength);
    if (!name)
        return false;
    if (name->empty())
        return msgError(session, msg::emptyColumnName, colCommandWord(kind), *name);

    if (*name == "?") {
        cmdReportInvalidOption(session);
        return true;
    }
    // A name that is not defined gets a message, but the command still returns true.
    if (strSkipSpaces(args).empty()) {
        listNamed(session, kind, *name);
        return true;
    }
    const std::optional<ColumnOptions> options = colReadOptions(session, args, kind);
    return options && storeOptions(session, kind, *name, *options);
}

} // namespace

bool cmdColumn(SessionContext& session, std::string_view args) {
    return colDefine(session, args, ColumnKind::Column);
}

bool cmdAttribute(SessionContext& session, std::string_view args) {
    return colDefine(session, args, ColumnKind::Attribute);
}

// Null when nothing matches. Names and aliases count alike, and the kind is not looked at. The
// pointer goes into the list, so do not use it after an entry is added or removed.
ColumnSettings* colFind(SessionContext& session, std::string_view name) {
    Vector<ColumnSettings>& list = allSettings(session);
    const auto newest = std::find_if(list.rbegin(), list.rend(), [name](const ColumnSettings& settings) {
        return lexEqualNoCase(settings.name, name) || hasAlias(settings, name);
    });
    return newest == list.rend() ? nullptr : &*newest;
}

void colRemoveTemporary(SessionContext& session) {
    // The entries that remain keep their order, on which newest-first searching and listing
    // depend.
    std::erase_if(allSettings(session), [](const ColumnSettings& settings) { return settings.temporary; });
}

} // namespace qorbel
