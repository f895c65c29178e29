/*
 * Answers the interpreter's statements on PostgreSQL through one table, whose rows give either
 * replacement SQL or a function. The functions serve where one query will not do: they look in the
 * catalogue before reading an optional table, read or change a setting of the session, or check
 * the driver's state for commands whose work is done elsewhere. They reach the session through the
 * driver in the call, and report refusal by throwing.
 */
#include "kvx/postgres/answers.h"

#include "kvx/help_topics.h"
#include "kvx/postgres/driver.h"

namespace qorbel::postgres {
namespace {

constexpr int kHelpColumns = 3;

Session& sessionOf(const OwnCall& call) {
    // The cast is unchecked, so these functions may only be given calls whose driver is a
    // PostgresDriver.
    return static_cast<PostgresDriver&>(call.driver).session();
}

/// Asks the catalogue, as a query of a missing table would leave an error in the server's log at every logon.
bool hasProfileTable(const OwnCall& call) {
    // If the schema does not exist, to_regnamespace gives NULL instead of an error, the comparison
    // is not true and no row comes back. The select list is empty because only the number of rows
    // matters.
    const Result found = sessionOf(call).run({{"SELECT FROM pg_catalog.pg_class WHERE relname = 'product_privs' AND "
                                               "relnamespace = pg_catalog.to_regnamespace('system')"}},
                                             Effect::None);
    return PQntuples(found.get()) > 0;
}

Outcome productProfile(const OwnCall& call) {
    // Both branches must name the same columns in the same order, so that the caller gets one
    // shape of result with or without the table.
    if (!hasProfileTable(call))
        return noRows({"attribute", "scope", "numeric_value", "char_value", "date_value"});
    // The stored values are the patterns, so a product of 'qor%' matches. ILIKE also lets a userid
    // of SCOTT match the user scott, as PostgreSQL folds unquoted names to lower case.
    return call.run("SELECT attribute, scope, numeric_value, char_value, date_value FROM system.product_privs "
                    "WHERE 'Qorbel' ILIKE product AND session_user ILIKE userid");
}

Outcome withheldRoles(const OwnCall& call) {
    if (!hasProfileTable(call))
        return noRows({"char_value"});
    // Unlike the profile query, this one also takes the rows for PUBLIC, which must be spelt in
    // capitals. The user is session_user, which SET ROLE does not change.
    return call.run("SELECT char_value FROM system.product_privs WHERE 'Qorbel' ILIKE product "
                    "AND (session_user ILIKE userid OR userid = 'PUBLIC') AND upper(attribute) = 'ROLES'");
}

/// Whether the database keeps help of its own that the user may read. A table that lacks one of the three columns is
/// somebody else's.
bool hasHelpTable(const OwnCall& call) {
    const Result found = sessionOf(call).run({{R"(
        SELECT FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid = a.attrelid
        JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
        WHERE n.nspname = 'system' AND c.relname = 'help' AND a.attname IN ('topic', 'seq', 'info')
          AND NOT a.attisdropped AND pg_catalog.has_schema_privilege(n.oid, 'USAGE')
          AND pg_catalog.has_table_privilege(c.oid, 'SELECT'))"}},
                                             Effect::None);
    // There is one row per column found, so a table with only topic and info gives 2 and is passed
    // over. A missing table or privilege gives 0.
    return PQntuples(found.get()) == kHelpColumns;
}

Outcome help(const OwnCall& call) {
    // The statement runs unchanged, as PostgreSQL folds SYSTEM.HELP to the lower-case names
    // checked above. Otherwise the built-in topics are searched with the same bound pattern.
    return hasHelpTable(call) ? call.run(own::kHelp) : Outcome::of(readHelpTopics(call.firstBind()));
}

Outcome userName(const OwnCall& call) {
    return oneValue("user", KvxType::Varchar2, sessionOf(call).channel.setting("session_authorization"));
}

Outcome setModule(const OwnCall& call) {
    Session& session = sessionOf(call);
    const std::string module(call.firstBind());
    // A statement is sent only when the name changes. The false makes the setting outlast the
    // current transaction, and a NULL module clears the name.
    if (session.channel.setting("application_name") != module)
        session.run({{"SELECT pg_catalog.set_config('application_name', $1, false)", {{module}}}}, Effect::None);
    return {};
}

/// A server that answers at all has mounted and opened its databases.
Outcome confirmOpen(const OwnCall& call) {
    sessionOf(call);
    return {};
}

Outcome confirmClosed(const OwnCall& call) {
    // Throws unless the driver is idle, a state that stopInstance brings about through hangUpAnd
    // before these statements arrive.
    static_cast<PostgresDriver&>(call.driver).requireStopped();
    return {};
}

Outcome recover(const OwnCall& call) {
    // The privilege is checked first, so that an ordinary user hears about the logon and not about
    // recovery. Every path ends in a failure; the clauses in the gaps are not looked at.
    static_cast<PostgresDriver&>(call.driver).requirePrivilege();
    sessionOf(call);
    throw makeFailure(kvn::kNoRecoveryNeeded, "no recovery is needed: PostgreSQL recovers by itself as it starts");
}

/// A setting's kind, in the words of SHOW PARAMETERS. A choice among words counts as a string, and a string setting
/// whose name ends in "file" names a file.
#define SETTING_KIND(kind, name)                                                                                       \
    "CASE " kind " WHEN 'bool' THEN 'boolean' WHEN 'integer' THEN 'integer' WHEN 'real' THEN 'number' "                \
    "WHEN 'enum' THEN 'string' WHEN 'string' THEN CASE WHEN " name " LIKE '%file' THEN 'file' ELSE 'string' END "      \
    "ELSE 'unknown' END::varchar(11)"

// No text fits two of these templates, so the order of rows is free. Replacement SQL must keep the
// placeholders of its statement, as the parameters are passed on unchanged, and quotes upper-case
// column names because PostgreSQL would fold them. In the SGA query the NULL part made by ROLLUP
// becomes the total, so unnamed memory needs a label of its own: parts of 100, 20 and 5 bytes give
// 125, 100, 20, 5. The error log uses clock_timestamp since now() would stand still within a
// transaction.
constexpr OwnAnswer kAnswers[] = {
    {own::kMountDatabase, {}, confirmOpen},
    {own::kOpenDatabase, {}, confirmOpen},
    {own::kCloseDatabase, {}, confirmClosed},
    {own::kDismountDatabase, {}, confirmClosed},
    {own::kRecover, {}, recover},
    {own::kShowSga, R"(
        SELECT coalesce(part, 'Total System Global Area') "NAME_COL_QRBL_SHOW_SGA", sum(allocated_size)::bigint,
               'bytes' "UNITS_COL_QRBL_SHOW_SGA"
        FROM (SELECT CASE WHEN name = 'Buffer Blocks' THEN 'Shared buffers'
                          WHEN name = 'XLOG Ctl' THEN 'Write-ahead log buffers'
                          WHEN name IS NULL THEN 'Not yet in use'
                          ELSE 'Other structures' END part, allocated_size
              FROM pg_catalog.pg_shmem_allocations) parts
        GROUP BY ROLLUP (part) ORDER BY 2 DESC)"},
    {own::kUserName, {}, userName},
    {own::kHelp, {}, help},
    {own::kProductProfile, {}, productProfile},
    {own::kWithheldRoles, {}, withheldRoles},
    {own::kSetModule, {}, setModule},
    {own::kContainerState, "SELECT NULL::text, pg_catalog.current_database()"},
    {own::kShowContainerName, R"(SELECT pg_catalog.current_database() "NAME_COL_QRBL_PDB_CONTAINER")"},
    {own::kCreateErrorLog, "CREATE TABLE qberrorlog (username varchar(256), timestamp timestamp, script text, "
                           "identifier varchar(256), message text, statement text)"},
    {own::kInsertErrorLog, "INSERT INTO %s VALUES (:ZOLELG_USER, pg_catalog.clock_timestamp(), :ZOLELG_SCRT, "
                           ":ZOLELG_IDEN, :ZOLELG_ERROR, :ZOLELG_STMT)"},
    {own::kShowParameters, R"(
        SELECT name "NAME_COL_QRBL_SHOW_PARAM", )" SETTING_KIND("vartype", "name") R"( "TYPE",
               pg_catalog.current_setting(name) "VALUE_COL_QRBL_SHOW_PARAM"
        FROM pg_catalog.pg_settings WHERE name ILIKE :NMBIND_SHOW_OBJ ORDER BY name)"},
    // What the server took from its configuration files.
    {own::kShowSpParameters, R"(
        SELECT '*' "SID_COL_QRBL_SHOW_SPPARAM", f.name "NAME_COL_QRBL_SHOW_SPPARAM",
               )" SETTING_KIND("s.vartype", "s.name") R"( "TYPE",
               f.setting "VALUE_COL_QRBL_SHOW_SPPARAM"
        FROM pg_catalog.pg_file_settings f LEFT JOIN pg_catalog.pg_settings s ON lower(s.name) = lower(f.name)
        WHERE f.name ILIKE :NMBIND_SHOW_OBJ ORDER BY f.name, f.setting)"},
};

#undef SETTING_KIND

} // namespace

// The span refers to a constant table that lives as long as the program, so callers may keep it.
std::span<const OwnAnswer> ownAnswers() {
    return kAnswers;
}

} // namespace qorbel::postgres
