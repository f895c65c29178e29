#include "db/after_logon.h"

#include "db/attach.h"
#include "db/autotrace.h"
#include "db/connection.h"
#include "db/error_log.h"
#include "db/errors.h"
#include "db/identifier.h"
#include "db/internal.h"
#include "db/module_name.h"
#include "db/server_facts.h"
#include "db/server_language.h"
#include "db/server_output.h"
#include "db/show_errors.h"
#include "interp/restrictions.h"
#include "interp/scripts.h"
#include "interp/variables.h"
#include "kvx/own_statements.h"
#include "report/column_settings.h"
#include "session/messages.h"
#include "session/text.h"

#include <array>

namespace qorbel {
namespace {

constexpr std::size_t kMaxGivenUserBytes = 30;

// The server's refusal to let a user work, by itself or behind the error of a statement that it ran on its own.
constexpr int kUserLockedOut = 3172;
constexpr std::string_view kUserLockedOutText = "KVN-03172";
constexpr int kNestedError = 604;

struct PrivilegedUser {
    KvxAsCode privilege;
    std::string_view user;
    std::string_view clause;
};

constexpr std::array kPrivilegedUsers{
    PrivilegedUser{KvxAsCode::Sysdba, "SYS", "AS SYSDBA"},
    PrivilegedUser{KvxAsCode::Sysoper, "PUBLIC", "AS SYSOPER"},
    PrivilegedUser{KvxAsCode::Sysasm, "SYS", "AS SYSASM"},
    PrivilegedUser{KvxAsCode::Sysbackup, "SYSBACKUP", "AS SYSBACKUP"},
    PrivilegedUser{KvxAsCode::Sysdg, "SYSDG", "AS SYSDG"},
    PrivilegedUser{KvxAsCode::Syskm, "SYSKM", "AS SYSKM"},
};

/// The columns of the reports that SHOW, AUTOTRACE and XQUERY print.
constexpr std::string_view kColumnPresets[]{
    "ROWLABEL FORMAT A15",
    "LINE/COL FORMAT A8",
    "ERROR FORMAT A65 WORD_WRAPPED",
    "name_col_qrbl_show_sga FORMAT a24",
    "units_col_qrbl_show_sga FORMAT a15",
    "name_col_qrbl_show_param FORMAT a36 HEADING NAME",
    "value_col_qrbl_show_param FORMAT a30 HEADING VALUE",
    "NAME_COL_QRBL_SHOW_SPPARAM FORMAT a29 word_wrapped HEADING NAME",
    "VALUE_COL_QRBL_SHOW_SPPARAM FORMAT a28 word_wrapped HEADING VALUE",
    "SID_COL_QRBL_SHOW_SPPARAM FORMAT a8 word_wrapped HEADING SID",
    "origname_qrbl_show_recyc FORMAT a16 HEADING 'ORIGINAL NAME'",
    "objectname_qrbl_show_recyc FORMAT a30 HEADING 'RECYCLEBIN NAME'",
    "objtype_qrbl_show_recyc FORMAT a12 HEADING 'OBJECT TYPE'",
    "droptime_qrbl_show_recyc FORMAT a19 HEADING 'DROP TIME'",
    "id_qrbl_exp FORMAT 990 HEADING i",
    "parent_id_qrbl_exp FORMAT 990 HEADING p",
    "plan_qrbl_exp FORMAT a60",
    "object_node_qrbl_exp FORMAT a8",
    "other_tag_qrbl_exp FORMAT a29",
    "other_qrbl_exp FORMAT a44",
    "result_qrbl_xquery HEADING 'Result Sequence'",
    "NAME_COL_QRBL_SHOW_EDITION FORMAT a30 word_wrapped HEADING EDITION",
    "NAME_COL_QRBL_PDB_CONTAINER FORMAT a30 word_wrapped HEADING CON_NAME",
    "NAME_COL_QRBL_PDB_CONTAINERID FORMAT a30 word_wrapped HEADING CON_ID",
    "NAME_COL_QRBL_PDB_CON_ID HEADING 'CON_ID'",
    "NAME_COL_QRBL_PDB_NAME FORMAT A30 word_wrapped HEADING CON_NAME",
    "NAME_COL_QRBL_PDB_OPEN_MODE FORMAT A10 HEADING 'OPEN MODE'",
    "NAME_COL_QRBL_PDB_RESTRICTED FORMAT A10 HEADING 'RESTRICTED'",
};

void setUser(SessionContext& session, std::string_view user, std::string_view privilegeClause = {}) {
    session.connection->user = user;
    substSetVariable(session, "_USER", user);
    substSetVariable(session, "_PRIVILEGE", privilegeClause);
}

bool isLockedOut(const SessionContext& session) {
    const std::uint32_t code = session.status.sqlcode;
    return code == kUserLockedOut || (code == kNestedError && dbHasErrorText(session, kUserLockedOutText));
}

/// Later servers take a module name even while the database is read-only, so they need not be asked.
bool probeReadOnly(SessionContext& session) {
    return !sysvVersionAtLeast(session, {9, 2}) && !connIsPrivileged(session) &&
           dbExecInternalStatement(session, {.text = own::kReadOnlyProbe, .quiet = true}).errorCode == kvn::kReadOnly;
}

/// SERVEROUTPUT and AUTOTRACE settings carry over only into a session's first logon, and only an ordinary one.
void carryOverOrResetSettings(SessionContext& session) {
    const Settings& settings = session.settings;
    if (session.connection->hadLogon || connIsPrivileged(session)) {
        srvoResetState(session);
        atrNewState(session);
    } else {
        srvoEnable(session, settings.serveroutput, settings.serveroutputSize);
    }
}

/// Gives up the roles that the product user profile names.
bool withholdRoles(SessionContext& session) {
    Text roles(session.memory);
    const auto dbAppendRowToList = [&](InternalRow row) {
        if (!row.front().bytes.empty())
            roles.append(roles.empty() ? "" : ",").append(row.front().bytes);
        return true;
    };
    if (!dbExecInternalStatement(session, {.text = own::kWithheldRoles, .onRow = dbAppendRowToList}))
        return false;
    return roles.empty() ||
           dbExecInternalText(session, own::fill(own::kWithholdRoles, {roles}), StatementKind::InternalStatement);
}

bool connInitAfterLogon(SessionContext& session) {
    session.connection->databaseReadOnly = probeReadOnly(session);
    carryOverOrResetSettings(session);
    session.showErrors->lastDdlObject.clear();
    sesRefreshNls(session);

    if (!cmdLoadProductUserProfile(session))
        return false;
    const bool hasProfile = !session.commandTableState->productProfileUnavailable && !connIsAdministrator(session);
    if (hasProfile && !withholdRoles(session))
        msgError(session, msg::rolesNotWithheld);

    if (connIsPrivileged(session) || !dbSetModule(session, session.appinfo->on))
        session.appinfo->on = false;
    return true;
}

void initAfterPreliminaryLogon(SessionContext& session) {
    atrEndStatsSession(session);
    atrNewState(session);
    connClearServerVersion(session);
    session.appinfo->on = false;
}

} // namespace

bool connAfterLogon(SessionContext& session, std::string_view user) {
    ConnectInfo& connection = *session.connection;
    session.serverFacts->instanceKind.reset();
    session.status.sqlcode = 0;
    connNoteOdbcPrefix(session, connection.identifier);
    connection.userName = user;
    if (!connSetUserVariables(session, user))
        return false;
    elogResetSettings(session);
    substSetConnectIdentifier(session);

    if (connIsPreliminary(session)) {
        initAfterPreliminaryLogon(session);
        return true;
    }
    if (!connInitAfterLogon(session))
        return false;
    connection.hadLogon = true;
    if (atrIsOn(session))
        atrApplySetting(session, session.autotrace->options);
    // Keeps a ROLLBACK of the user's from undoing the steps above. No work of the user's is at stake if it fails.
    static_cast<void>(dbCall(session, KVXTransCommit, dbConnection(session)));
    return true;
}

bool connSetUserVariables(SessionContext& session, std::string_view givenUser) {
    if (givenUser.empty() && !connIsConnected(session)) {
        setUser(session, "");
        return true;
    }
    for (const PrivilegedUser& fixed : kPrivilegedUsers) {
        if (fixed.privilege == session.connection->privilegeMode) {
            setUser(session, fixed.user, fixed.clause);
            return true;
        }
    }

    const std::optional<Text> user = dbQueryValue(session, {.text = own::kUserName, .quiet = true});
    if (!user && isLockedOut(session)) {
        dbReportStatus(session, KvxStatus::Error);
        return false;
    }
    setUser(session, user ? *user : strUpper(kvxNlsCutBytes(givenUser, kMaxGivenUserBytes), session.memory));
    return true;
}

void connRunStartupScripts(SessionContext& session) {
    // A script is only pushed here, so the presets come first, then the site's profile, and the user's has the last
    // word.
    const ProfileScripts scripts = session.host.profileScripts;
    if (scripts == ProfileScripts::SiteAndUser && !session.host.webMode && cmdIsSiteProfileAllowed(session))
        scrStartUserProfile(session);
    for (const std::string_view preset : kColumnPresets)
        cmdColumn(session, preset);
    if (scripts != ProfileScripts::None)
        scrStartSiteProfile(session);
}

} // namespace qorbel
