#include "kvx/sqlite/answers.h"

#include "kvx/help_topics.h"
#include "kvx/own_answers.h"

namespace qorbel {
namespace {

/// The placeholder by which the SQL of an answer knows the user's name.
constexpr std::string_view kUserPlaceholder = "user";

/// The pragmas that are settings, in the order of their names. Many others do something when they are merely read.
constexpr struct {
    std::string_view name;
    std::string_view type;
} kSettings[] = {{"analysis_limit", "integer"},
                 {"application_id", "integer"},
                 {"auto_vacuum", "integer"},
                 {"automatic_index", "boolean"},
                 {"cache_size", "integer"},
                 {"cache_spill", "integer"},
                 {"cell_size_check", "boolean"},
                 {"checkpoint_fullfsync", "boolean"},
                 {"defer_foreign_keys", "boolean"},
                 {"encoding", "string"},
                 {"foreign_keys", "boolean"},
                 {"fullfsync", "boolean"},
                 {"hard_heap_limit", "big integer"},
                 {"ignore_check_constraints", "boolean"},
                 {"journal_mode", "string"},
                 {"journal_size_limit", "big integer"},
                 {"legacy_alter_table", "boolean"},
                 {"locking_mode", "string"},
                 {"max_page_count", "integer"},
                 {"mmap_size", "big integer"},
                 {"page_size", "integer"},
                 {"query_only", "boolean"},
                 {"read_uncommitted", "boolean"},
                 {"recursive_triggers", "boolean"},
                 {"reverse_unordered_selects", "boolean"},
                 {"secure_delete", "integer"},
                 {"soft_heap_limit", "big integer"},
                 {"synchronous", "integer"},
                 {"temp_store", "integer"},
                 {"threads", "integer"},
                 {"trusted_schema", "boolean"},
                 {"user_version", "integer"},
                 {"wal_autocheckpoint", "integer"}};

Outcome readProfile(const OwnCall& call, std::string_view sql) {
    try {
        return call.run(sql);
    } catch (const Failure& failure) {
        // Only a missing table counts as an empty profile. Every other failure goes on to the
        // caller.
        if (failure.error.code() != kvn::kNoSuchTable)
            throw;
        return noRows({"attribute", "scope", "numeric_value", "char_value", "date_value"});
    }
}

// The stored columns are the patterns and the fixed texts are matched against them, so a row whose
// product is 'Q%' and whose userid is '%' applies to every user. A NULL in either column matches
// nobody.
Outcome productProfile(const OwnCall& call) {
    return readProfile(call, "SELECT attribute, scope, numeric_value, char_value, date_value FROM product_privs "
                             "WHERE 'Qorbel' LIKE product AND :user LIKE userid");
}

// Rows for PUBLIC count besides those whose userid pattern fits the user. PUBLIC is compared
// exactly, while the attribute may be in any case.
Outcome withheldRoles(const OwnCall& call) {
    return readProfile(call, "SELECT char_value FROM product_privs WHERE 'Qorbel' LIKE product "
                             "AND (:user LIKE userid OR userid = 'PUBLIC') AND upper(attribute) = 'ROLES'");
}

/// Whether the database keeps help of its own. A table that lacks one of the three columns is somebody else's.
bool hasHelpTable(const OwnCall& call) {
    const Outcome found = call.run("SELECT 1 WHERE (SELECT count(*) FROM pragma_table_info('help') "
                                   "WHERE lower(name) IN ('topic', 'seq', 'info')) = 3");
    KvxValue value;
    return !found.results.empty() && found.results.front()->next({&value, 1});
}

Outcome help(const OwnCall& call) {
    if (!hasHelpTable(call))
        return Outcome::of(readHelpTopics(call.firstBind()));
    return call.run("SELECT INFO FROM HELP WHERE UPPER(TOPIC) LIKE :1 ORDER BY TOPIC,SEQ");
}

/// The name is for those who watch a server's sessions, and an embedded database has no one to tell.
Outcome setModule(const OwnCall&) {
    return {};
}

// Rows come out in the order of kSettings, so that table's order is the only sorting there is.
Outcome parameters(const OwnCall& call) {
    auto rows = std::make_unique<StoredRows>(
        std::vector<KvxColumn>{{"NAME_COL_QRBL_SHOW_PARAM"}, {"TYPE"}, {"VALUE_COL_QRBL_SHOW_PARAM"}});
    for (const auto& setting : kSettings) {
        if (!matchesLike(setting.name, call.firstBind()))
            continue;
        const Outcome pragma = call.run("PRAGMA " + std::string(setting.name));
        KvxValue value;
        if (!pragma.results.empty() && pragma.results.front()->next({&value, 1}))
            rows->add({setting.name, setting.type, value.bytes});
    }
    return Outcome::of(std::move(rows));
}

Outcome noParameterFile(const OwnCall&) {
    return noRows({"SID_COL_QRBL_SHOW_SPPARAM", "NAME_COL_QRBL_SHOW_SPPARAM", "TYPE", "VALUE_COL_QRBL_SHOW_SPPARAM"});
}

constexpr OwnAnswer kAnswers[] = {
    {own::kUserName, "SELECT :user"},
    {own::kHelp, {}, help},
    {own::kProductProfile, {}, productProfile},
    {own::kWithheldRoles, {}, withheldRoles},
    {own::kContainerState, "SELECT NULL, name FROM pragma_database_list WHERE seq = 0"},
    {own::kSetModule, {}, setModule},
    {own::kCreateErrorLog, "CREATE TABLE qberrorlog(username VARCHAR(256), timestamp TIMESTAMP, script CLOB, "
                           "identifier VARCHAR(256), message CLOB, statement CLOB)"},
    {own::kInsertErrorLog, "INSERT INTO %s VALUES(:ZOLELG_USER, datetime('now', 'localtime'), :ZOLELG_SCRT, "
                           ":ZOLELG_IDEN, :ZOLELG_ERROR, :ZOLELG_STMT)"},
    {own::kShowParameters, {}, parameters},
    {own::kShowSpParameters, {}, noParameterFile},
    {own::kShowContainerName, "SELECT name AS NAME_COL_QRBL_PDB_CONTAINER FROM pragma_database_list WHERE seq = 0"},
};

} // namespace

std::optional<Outcome> answerFromSqlite(Driver& driver, const Request& request, std::string_view userName) {
    std::vector<Parameter> parameters;
    for (const Parameter& given : request.parameters)
        parameters.push_back({.name = given.name, .type = given.type, .value = given.value});
    // Added after the given parameters, so that these keep their positions for SQL that counts
    // them, such as the :1 of the help query.
    parameters.push_back({.name = std::string(kUserPlaceholder), .value = std::string(userName)});
    return answerFromTable(kAnswers, driver, {request.sql, parameters, request.describeOnly});
}

} // namespace qorbel
