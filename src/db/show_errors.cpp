#include "db/show_errors.h"

#include "db/connection.h"
#include "db/internal.h"
#include "interp/scanner.h"
#include "kvx/own_statements.h"
#include "kvx/scope.h"
#include "output/writer.h"
#include "session/messages.h"
#include "session/text.h"
#include "session/version.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::string_view kObjectPlaceholder = ":NMBIND_SHOW_OBJ";
constexpr std::string_view kOwnerPlaceholder = ":NMBIND_SHOW_OWN";

/// As the dictionary spells them. One of two words comes before its first word alone.
constexpr std::string_view kUnitTypes[] = {
    "PROCEDURE", "FUNCTION",  "TRIGGER", "VIEW",        "LIBRARY",    "ASSEMBLY",  "PACKAGE BODY",
    "PACKAGE",   "TYPE BODY", "TYPE",    "JAVA SOURCE", "JAVA CLASS", "DIMENSION",
};

/// The argument of SHOW ERRORS.
struct Unit {
    std::string_view type;
    std::string_view name; ///< as typed, with its schema and quotes
};

struct QualifiedName {
    std::optional<NamePart> owner;
    NamePart object;
};

/// Takes the words of `type` if the text starts with them.
bool skipType(std::string_view& text, std::string_view type) {
    std::string_view rest = text;
    while (!type.empty())
        if (!lexEqualNoCase(lexNextToken(rest), lexNextToken(type)))
            return false;
    text = rest;
    return true;
}

std::optional<Unit> parseUnit(std::string_view text) {
    const auto* type = std::ranges::find_if(kUnitTypes, [&](std::string_view words) { return skipType(text, words); });
    const std::string_view name = dbNextUnitName(text);
    if (type == std::end(kUnitTypes) || name.empty() || !strSkipSpaces(text).empty())
        return std::nullopt;
    // For the other types, a quote left open makes a bad name rather than a bad command.
    if (*type == "PACKAGE" && name.starts_with('"') && name.find('"', 1) == std::string_view::npos)
        return std::nullopt;
    return Unit{*type, name};
}

std::optional<NamePart> readComponent(std::string_view& text) {
    const std::optional<NamePart> part = lexReadNamePart(text);
    const bool valid = part && !part->text.empty() && (part->quoted || !part->hasSingleQuote);
    return valid ? part : std::nullopt;
}

std::optional<QualifiedName> splitName(std::string_view text) {
    const std::optional<NamePart> first = readComponent(text);
    if (!first)
        return std::nullopt;
    if (!first->dotFollows)
        return QualifiedName{std::nullopt, *first};
    const std::optional<NamePart> second = readComponent(text);
    if (!second || second->dotFollows)
        return std::nullopt;
    return QualifiedName{first, *second};
}

/// What a dictionary column is compared with. The name itself only ever travels as a bound value.
Text nameExpression(const NamePart& part, std::string_view placeholder, Memory memory) {
    return strFormat(memory, part.quoted ? "%s" : "UPPER(%s)", placeholder);
}

Text dbBuildShowErrorsQuery(const SessionContext& session, std::string_view type, const QualifiedName& name) {
    const Memory memory = session.memory;
    Text object = nameExpression(name.object, kObjectPlaceholder, memory);
    if (type.starts_with("JAVA"))
        object = "DBMS_JAVA.SHORTNAME(" + object + ")";
    const Text owner =
        name.owner ? nameExpression(*name.owner, kOwnerPlaceholder, memory) : Text(own::kCurrentSchema, memory);
    const bool numbered = sysvVersionAtLeast(session, {10, 0}) && sysvCompatibilityAtLeast(session, {10, 0});
    return strFormat(memory, own::kShowErrors, object, type, owner,
                     numbered ? "ORDER BY LINE, POSITION, ATTRIBUTE, MESSAGE_NUMBER" : "ORDER BY LINE, POSITION");
}

/// A name that starts with a double quote as it is; another in upper case, except between double quotes.
Text headingName(std::string_view name, Memory memory) {
    Text shown(name, memory);
    if (name.starts_with('"'))
        return shown;
    for (std::string_view rest = shown; !rest.empty(); lexSplitAtChar(rest, '"')) {
        char* start = shown.data() + (shown.size() - rest.size());
        kvxNlsStrConvCase(start, lexSplitAtChar(rest, '"').size(), LetterCase::Upper);
    }
    return shown;
}

bool runQuery(SessionContext& session, std::string_view query, const QualifiedName& name) {
    const InternalBind object{kObjectPlaceholder, name.object.text};
    if (!name.owner)
        return dbExecInternalText(session, query, StatementKind::InternalQuery, {object});
    return dbExecInternalText(session, query, StatementKind::InternalQuery,
                              {object, {kOwnerPlaceholder, name.owner->text}});
}

bool listErrors(SessionContext& session, const Unit& unit) {
    const std::optional<QualifiedName> name = splitName(unit.name);
    if (!name)
        return msgError(session, msg::invalidObject, unit.name);

    ShowErrorsState& state = *session.showErrors;
    const ScopedValue heading(state.pendingHeading, msgFormat(session, msg::showErrorsHeading, unit.type,
                                                              headingName(unit.name, session.memory)));
    state.pendingHeadingRows = 0;
    if (!runQuery(session, dbBuildShowErrorsQuery(session, unit.type, *name), *name))
        return false;
    if (state.pendingHeadingRows == 0)
        msgInfo(session, msg::noCompilationErrors);
    return true;
}

} // namespace

std::string_view dbNextUnitName(std::string_view& text) {
    return strTakeUnquotedWord(text, "(),");
}

bool dbShowErrors(SessionContext& session, std::string_view args) {
    if (!requireConnection(session, "SHOW ERRORS"))
        return false;
    if (strSkipSpaces(args).empty())
        args = session.showErrors->lastDdlObject;
    if (args.empty()) {
        msgInfo(session, msg::noCompilationErrors);
        return true;
    }

    if (const std::optional<Unit> unit = parseUnit(args))
        return listErrors(session, *unit);
    msgInfo(session, msg::showErrorsUsage);
    msgPrint(session, MessageKind::Continuation, msg::showErrorsUsageKinds);
    msgPrint(session, MessageKind::Continuation, msg::showErrorsUsageJava);
    return false;
}

void dbPrintPendingHeading(SessionContext& session) {
    if (const Text& heading = session.showErrors->pendingHeading; !heading.empty())
        outWrite(session, OutputStream::Normal, heading);
}

} // namespace qorbel
