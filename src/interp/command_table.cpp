#include "interp/command_table.h"

#include "admin/admin.h"
#include "copy/copy.h"
#include "db/bind_variables.h"
#include "db/execute.h"
#include "db/help.h"
#include "db/logon.h"
#include "db/password.h"
#include "db/transaction.h"
#include "db/xquery.h"
#include "describe/describe.h"
#include "interp/accept.h"
#include "interp/define.h"
#include "interp/editing.h"
#include "interp/exit.h"
#include "interp/file_commands.h"
#include "interp/keywords.h"
#include "interp/prompt.h"
#include "interp/scripts.h"
#include "interp/statement_entry.h"
#include "interp/timing.h"
#include "output/spool.h"
#include "report/break_settings.h"
#include "report/column_settings.h"
#include "report/compute_settings.h"
#include "report/definitions.h"
#include "report/page.h"
#include "report/titles.h"
#include "sysvar/sysvar.h"

namespace qorbel {
namespace {

using namespace CommandFlags;

constexpr std::uint32_t NotOnWeb = restrictedAt(kWebRestrictLevel);

constexpr std::uint32_t restrictedFrom(unsigned level) {
    return level > kWebRestrictLevel ? 0 : restrictedAt(level) | restrictedFrom(level + 1);
}

/// The first words of a SQL statement.
constexpr CommandEntry statement(std::string_view name) {
    return {name, kWholeWord, Sql | WholeLine, cmdSqlStatement};
}

/// The first words of a procedural unit.
constexpr CommandEntry unit(std::string_view name) {
    return {name, kWholeWord, Block | WholeLine, cmdProceduralBlock};
}

/// The first row that matches wins, so the order is part of the language: a name stands before every shorter name that
/// it begins with.
constexpr CommandEntry kCommandTable[] = {
    {"remark", 3, None, cmdRemark},
    {"column", 3, Substitute, cmdColumn},
    {"set constraints", 14, Sql | WholeLine, cmdSqlStatement},
    statement("set role"),
    statement("set transaction"),
    {"set", kWholeWord, Substitute, cmdSet},
    statement("insert"),
    statement("select"),
    statement("with"),
    statement("drop"),
    {"show", 3, Substitute, cmdShow},
    {"/*", kWholeWord, Comment | WholeLine, cmdCommentBlock},
    {"/", kWholeWord, None, cmdRun},
    {"spool", 3, Substitute | restrictedFrom(2), cmdSpool},
    {"describe", 4, Substitute, cmdDescribe},
    {"connect", 4, Substitute | Logon, cmdConnect},
    {"exit", kWholeWord, Substitute, cmdExit},
    {"quit", kWholeWord, Substitute, cmdExit},
    {"define", 3, Substitute, cmdDefine},
    {"compute", 4, Substitute, cmdCompute},
    unit("create java"),
    unit("create noforce java"),
    unit("create and resolve java"),
    unit("create and compile java"),
    unit("create and resolve noforce java"),
    unit("create and compile noforce java"),
    unit("create or replace java"),
    unit("create or replace noforce java"),
    unit("create or replace and resolve java"),
    unit("create or replace and compile java"),
    unit("create or replace and resolve noforce java"),
    unit("create or replace and compile noforce java"),
    unit("create function"),
    unit("create or replace function"),
    unit("create library"),
    unit("create or replace library"),
    unit("create assembly"),
    unit("create or replace assembly"),
    unit("create package body"),
    unit("create or replace package body"),
    unit("create package"),
    unit("create or replace package"),
    unit("create procedure"),
    unit("create or replace procedure"),
    unit("create trigger"),
    unit("create or replace trigger"),
    unit("create type body"),
    unit("create or replace type body"),
    unit("create type"),
    unit("create or replace type"),
    unit("create editionable function"),
    unit("create or replace editionable function"),
    unit("create editionable library"),
    unit("create or replace editionable library"),
    unit("create editionable assembly"),
    unit("create or replace editionable assembly"),
    unit("create editionable package body"),
    unit("create or replace editionable package body"),
    unit("create editionable package"),
    unit("create or replace editionable package"),
    unit("create editionable procedure"),
    unit("create or replace editionable procedure"),
    unit("create editionable trigger"),
    unit("create or replace editionable trigger"),
    unit("create editionable type body"),
    unit("create or replace editionable type body"),
    unit("create editionable type"),
    unit("create or replace editionable type"),
    unit("create noneditionable function"),
    unit("create or replace noneditionable function"),
    unit("create noneditionable library"),
    unit("create or replace noneditionable library"),
    unit("create noneditionable assembly"),
    unit("create or replace noneditionable assembly"),
    unit("create noneditionable package body"),
    unit("create or replace noneditionable package body"),
    unit("create noneditionable package"),
    unit("create or replace noneditionable package"),
    unit("create noneditionable procedure"),
    unit("create or replace noneditionable procedure"),
    unit("create noneditionable trigger"),
    unit("create or replace noneditionable trigger"),
    unit("create noneditionable type body"),
    unit("create or replace noneditionable type body"),
    unit("create noneditionable type"),
    unit("create or replace noneditionable type"),
    {"create", kWholeWord, Sql | WholeLine | Create, cmdSqlStatement},
    {"start", 3, Substitute | restrictedAt(3), cmdStart},
    {"clear", 2, Substitute, cmdClear},
    {"print", kWholeWord, Substitute, cmdPrint},
    {"break", 3, Substitute, cmdBreak},
    {"shutdown", 3, Substitute, cmdShutdown},
    {"startup", kWholeWord, Substitute, cmdStartup},
    {"del", kWholeWord, NotOnWeb, cmdDel},
    statement("delete"),
    {"list", 1, Substitute, cmdList},
    unit("begin"),
    {"undefine", 5, Substitute, cmdUndefine},
    {"execute", 4, Substitute, cmdExecute},
    statement("grant"),
    {"accept", 3, Substitute, cmdAccept},
    statement("update"),
    statement("merge"),
    {"variable", 3, None, cmdVariable},
    statement("revoke"),
    {"prompt", 3, Substitute, cmdPrompt},
    statement("alter"),
    {"commit", kWholeWord, WholeLine, cmdSqlStatement},
    {"ttitle", 3, Substitute, cmdTtitle},
    {"store", kWholeWord, Substitute | restrictedFrom(2), cmdStore},
    {"rollbac", 4, NotOnWeb, cmdRollback},
    {"rollback", kWholeWord, WholeLine, cmdSqlStatement},
    {"copy", kWholeWord, Substitute | Logon, cmdCopy},
    {"timing", 4, Substitute, cmdTiming},
    {"btitle", 3, Substitute, cmdBtitle},
    unit("declare"),
    {"run", 1, None, cmdRun},
    {"repfooter", 4, Substitute, cmdRepfooter},
    {"repheader", 4, Substitute, cmdRepheader},
    statement("analyze"),
    {"archive log", kWholeWord, Substitute, cmdArchiveLog},
    {"attribute", 4, Substitute, cmdAttribute},
    statement("associate"),
    statement("audit"),
    statement("call"),
    {"change", 1, NotOnWeb, cmdChange},
    statement("comment"),
    {"disconnect", 4, Substitute, cmdDisconnect},
    statement("disassociate"),
    {"document", 3, Document | Substitute | NotOnWeb, cmdDocument},
    {"edit", 2, Substitute | restrictedFrom(1), cmdEdit},
    statement("expand"),
    statement("explain"),
    {"host", 2, Substitute | restrictedFrom(1), cmdHost},
    {"get", kWholeWord, Substitute | restrictedFrom(3), cmdGet},
    {"input", 1, NotOnWeb, cmdInput},
    statement("lock"),
    {"append", 1, KeepBlanks | NotOnWeb, cmdAppend},
    statement("noaudit"),
    {"password", 5, Substitute | NotOnWeb | Logon, cmdPassword},
    {"kvndebug", kWholeWord, Substitute, cmdKvndebug},
    {"pause", 3, Substitute, cmdPause},
    {"recover", kWholeWord, Substitute, cmdRecover},
    statement("rename"),
    {"save", 3, Substitute | restrictedFrom(2), cmdSave},
    statement("savepoint"),
    statement("flashback"),
    statement("truncate"),
    statement("validate"),
    {"whenever sqlerror", kWholeWord, WholeLine | Substitute, cmdWhenever},
    {"whenever oserror", kWholeWord, WholeLine | Substitute, cmdWhenever},
    {"help", kWholeWord, None, cmdHelp},
    statement("purge"),
    {"newpage", kWholeWord, Substitute | NotOnWeb, cmdNewpage},
    {"runform", kWholeWord, Substitute | NotOnWeb, cmdRunform},
    {"?", kWholeWord, None, cmdHelp},
    {"xquery", kWholeWord, Block | WholeLine, cmdXquery},
    statement("administer key management"),
};
static_assert(std::size(kCommandTable) == kCommandCount);

const CommandEntry* rowNamed(std::string_view name) {
    return cmdLookupWord(name);
}

} // namespace

std::span<const CommandEntry> cmdTable() {
    return kCommandTable;
}

const CommandEntry* cmdLookupWord(std::string_view& text) {
    text = strSkipSpaces(text);
    // Left to the keyword rule, a comment that begins with a letter would match "/" and run the buffer once more.
    if (text.starts_with("/*")) {
        std::string_view opener = text.substr(0, 2);
        text.remove_prefix(2);
        return lexMatchKeyword(opener, kCommandTable);
    }
    return lexMatchKeyword(text, kCommandTable);
}

const CommandEntry* cmdLookupIndex(std::string_view& text) {
    text = strSkipSpaces(text);
    if (text.starts_with('('))
        return rowNamed("select");
    if (text.starts_with("<<"))
        return rowNamed("declare");
    if (text.starts_with("--"))
        return rowNamed("remark");
    return cmdLookupWord(text);
}

bool cmdBeginsStatement(const CommandEntry& command) {
    return command.handler == cmdSqlStatement || command.has(Block);
}

bool cmdLineStartsBlock(std::string_view text) {
    const CommandEntry* command = cmdLookupWord(text);
    return command && command->has(Block);
}

} // namespace qorbel
