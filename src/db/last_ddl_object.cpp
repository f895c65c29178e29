// Finding the stored unit that a CREATE or ALTER names.
#include "db/errors.h"
#include "db/internal.h"
#include "db/show_errors.h"
#include "interp/scanner.h"
#include "kvx/own_statements.h"

namespace qorbel {
namespace {

/// Takes the next word if it is one of `keywords`, and returns that keyword; else the empty text.
std::string_view takeKeyword(std::string_view& text, std::initializer_list<std::string_view> keywords) {
    text = lexSkipSpacesAndComments(text);
    const std::string_view word = lexLeadingIdentifier(text);
    for (const std::string_view keyword : keywords) {
        if (lexEqualNoCase(word, keyword)) {
            text.remove_prefix(word.size());
            return keyword;
        }
    }
    return {};
}

bool skipKeyword(std::string_view& text, std::initializer_list<std::string_view> keywords) {
    return !takeKeyword(text, keywords).empty();
}

std::string_view takeName(std::string_view& text) {
    text = lexSkipSpacesAndComments(text);
    return dbNextUnitName(text);
}

/// Passes over what may stand between CREATE and the kind of unit. False when a phrase is left unfinished.
bool skipCreateOptions(std::string_view& text) {
    if (skipKeyword(text, {"or"}) && !skipKeyword(text, {"replace"}))
        return false;
    if (skipKeyword(text, {"and"}) && !skipKeyword(text, {"resolve", "compile"}))
        return false;
    skipKeyword(text, {"noforce"});
    skipKeyword(text, {"editionable", "noneditionable"});
    return true;
}

/// Whether the text behind the name in an ALTER compiles only the body.
bool altersBody(std::string_view text) {
    skipKeyword(text, {"compile"});
    skipKeyword(text, {"debug"});
    return skipKeyword(text, {"body"});
}

/// The server's short name, in double quotes, of the Java unit that was just created or of the one named in `text`.
/// Empty when it does not tell.
Text dbGetJavaShortName(SessionContext& session, bool created, std::string_view text) {
    Text longName(takeName(text), session.memory);
    std::erase(longName, '"');
    KvxVariable shortName;
    const auto bind = [&](SessionContext&, StatementRecord& statement) {
        KvxStatement& block = statement.statementHandle;
        return (created || dbCheck(session, KVXBindByName2, block, ":LONG_NAME", longName)) &&
               dbCheck(session, KVXBindByPos2, block, block.placeholders().size(), shortName);
    };
    dbExecInternalStatement(session, {.text = created ? own::kLastJavaName : own::kJavaShortName, .bind = bind});
    return Text(strTrimBlanks(shortName.value), session.memory);
}

bool remember(SessionContext& session, std::string_view keyword, std::string_view qualifier, std::string_view name) {
    if (!name.empty())
        session.showErrors->lastDdlObject =
            strFormat(session.memory, "%s%s%s %s", keyword, qualifier.empty() ? "" : " ", qualifier, name);
    return !name.empty();
}

} // namespace

bool dbRememberLastDdlObject(SessionContext& session, std::string_view text) {
    session.showErrors->lastDdlObject.clear();
    const bool created = skipKeyword(text, {"create"});
    if (created ? !skipCreateOptions(text) : !skipKeyword(text, {"alter"}))
        return false;

    if (skipKeyword(text, {"java"})) {
        const std::string_view form = takeKeyword(text, {"source", "class"});
        return !form.empty() && remember(session, "java", form, dbGetJavaShortName(session, created, text));
    }
    if (const std::string_view keyword = takeKeyword(text, {"package", "type"}); !keyword.empty()) {
        const bool createsBody = created && skipKeyword(text, {"body"});
        const std::string_view name = takeName(text);
        return remember(session, keyword, (created ? createsBody : altersBody(text)) ? "body" : "", name);
    }
    const std::string_view keyword =
        takeKeyword(text, {"procedure", "function", "view", "library", "assembly", "trigger", "dimension"});
    return !keyword.empty() && remember(session, keyword, "", takeName(text));
}

} // namespace qorbel
