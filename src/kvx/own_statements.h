#pragma once

// The statements that the interpreter itself sends. Prepared with KvxOrigin::Interpreter, they are not passed to the
// database but answered from the connected driver's table. Each "%s" stands for a text that the caller fills in with
// own::fill; everything else must arrive exactly as it is written here.

#include <initializer_list>
#include <string>
#include <string_view>

namespace qorbel::own {

/// The statement with each "%s" replaced by the next of `parts`.
std::string fill(std::string_view statement, std::initializer_list<std::string_view> parts);

// Logon

constexpr std::string_view kUserName =
    "SELECT DECODE(USER, 'XS$NULL',  XS_SYS_CONTEXT('XS$SESSION','USERNAME'), USER) FROM DUAL";
constexpr std::string_view kReadOnlyProbe = "SELECT NULL FROM DUAL FOR UPDATE NOWAIT";
constexpr std::string_view kProductProfile =
    "SELECT ATTRIBUTE,SCOPE,NUMERIC_VALUE,CHAR_VALUE,DATE_VALUE FROM SYSTEM.PRODUCT_PRIVS "
    "WHERE (UPPER('Qorbel') LIKE UPPER(PRODUCT)) AND (USER LIKE USERID)";
constexpr std::string_view kWithheldRoles =
    "SELECT CHAR_VALUE FROM SYSTEM.PRODUCT_PRIVS WHERE   (UPPER('Qorbel') LIKE UPPER(PRODUCT)) "
    "AND   ((USER LIKE USERID) OR (USERID = 'PUBLIC')) AND   (UPPER(ATTRIBUTE) = 'ROLES')";
/// The roles, joined by commas.
constexpr std::string_view kWithholdRoles = "SET ROLE ALL EXCEPT %s";
constexpr std::string_view kContainerState =
    "SELECT SYS_CONTEXT('USERENV','CDB_NAME'), SYS_CONTEXT('USERENV','CON_NAME') FROM SYS.DUAL";
constexpr std::string_view kSetModule = "BEGIN DBMS_APPLICATION_INFO.SET_MODULE(:1,NULL); END;";

// Session options

/// The level word.
constexpr std::string_view kSetFlagger = "alter session set flagger = %s";
constexpr std::string_view kXmlCheckOn = "alter session set events '19021 trace name context forever, level 0x1'";
constexpr std::string_view kXmlCheckOff = "alter session set events '19021 trace name context forever, off'";

// Bind variables, server output and help

/// The variable's name, then the heading. The column has the variable's type and declared size.
constexpr std::string_view kPrintVariable = "SELECT :%s \"%s\" FROM DUAL";
/// The buffer's size in bytes, or NULL. The lines are read with KVXOutputGetLine.
constexpr std::string_view kEnableOutput = "BEGIN DBMS_OUTPUT.ENABLE(%s); END;";
constexpr std::string_view kDisableOutput = "BEGIN DBMS_OUTPUT.DISABLE; END;";
constexpr std::string_view kHelp = "SELECT INFO FROM SYSTEM.HELP WHERE UPPER(TOPIC) LIKE :1 ORDER BY TOPIC,SEQ";

// Error logging

constexpr std::string_view kCreateErrorLog =
    " create table qberrorlog(username   varchar(256),                          timestamp  TIMESTAMP,"
    "                             script     CLOB,                                  identifier varchar(256),"
    "                          message    CLOB,                                  statement  CLOB)";
/// The table. It succeeds when the table can be described.
constexpr std::string_view kProbeTable = "SELECT * FROM %s WHERE 1 = 0";
/// The table.
constexpr std::string_view kInsertErrorLog =
    "INSERT INTO %s VALUES(:ZOLELG_USER, sysdate, :ZOLELG_SCRT, :ZOLELG_IDEN, :ZOLELG_ERROR, :ZOLELG_STMT)";

// Tracing. None of these counts in the statistics, so they need no session of their own.

constexpr std::string_view kTraceProbe = "SELECT DECODE('A','A','1','2') FROM DUAL";
constexpr std::string_view kTraceSid = "SELECT DISTINCT SID FROM V$MYSTAT";
constexpr std::string_view kStatisticNames =
    "SELECT STATISTIC# S, NAME FROM SYS.V_$STATNAME WHERE NAME IN ('recursive calls','db block gets',"
    "'consistent gets','physical reads','redo size','bytes sent via Wirel to client',"
    "'bytes received via Wirel from client','Wirel roundtrips to/from client','sorts (memory)','sorts (disk)') "
    "ORDER BY S";
/// The statistic numbers, joined by commas.
constexpr std::string_view kStatisticValues =
    "SELECT PT.VALUE FROM SYS.V_$SESSTAT PT WHERE PT.SID=:1 AND PT.STATISTIC# IN (%s) ORDER BY PT.STATISTIC#";
constexpr std::string_view kSessionId = "SELECT USERENV('SESSIONID') FROM DUAL";
/// The statement id, then the traced statement, which is not run. Its placeholders may be left unbound.
constexpr std::string_view kExplainPlan = "EXPLAIN PLAN SET STATEMENT_ID='%s' FOR %s";
constexpr std::string_view kDeletePlan = "DELETE FROM PLAN_TABLE WHERE STATEMENT_ID=:1";
constexpr std::string_view kDisplayPlan = "SELECT PLAN_TABLE_OUTPUT FROM TABLE(DBMS_XPLAN.DISPLAY('PLAN_TABLE', :1))";
/// The indentation: kPlanTextIndent or kPlanHtmlIndent.
constexpr std::string_view kPlanTree =
    "SELECT ID ID_QRBL_EXP,PARENT_ID PARENT_ID_QRBL_EXP,%s||OPERATION||DECODE(OTHER_TAG,NULL,'','*')||"
    "DECODE(OPTIONS,NULL,'',' ('||OPTIONS||')')||DECODE(OBJECT_NAME,NULL,'',' OF '''||OBJECT_NAME||'''')||"
    "DECODE(OBJECT_TYPE,NULL,'',' ('||OBJECT_TYPE||')')||DECODE(ID,0,DECODE(OPTIMIZER,NULL,'',' Optimizer='||"
    "OPTIMIZER))||DECODE(COST,NULL,'',' (Cost='||COST||DECODE(CARDINALITY,NULL,'',' Card='||CARDINALITY)||"
    "DECODE(BYTES,NULL,'',' Bytes='||BYTES)||')') PLAN_QRBL_EXP,OBJECT_NODE OBJECT_NODE_QRBL_EXP FROM PLAN_TABLE "
    "START WITH ID=0 AND STATEMENT_ID=:1 CONNECT BY PRIOR ID=PARENT_ID AND STATEMENT_ID=:1 ORDER BY ID,POSITION";
constexpr std::string_view kPlanTextIndent = "LPAD(' ',2*(LEVEL-1))";
constexpr std::string_view kPlanHtmlIndent = "LPAD(' ',14*(LEVEL-1), '&nbsp;\n')";
constexpr std::string_view kPlanDetail =
    "SELECT ID ID_QRBL_EXP,OTHER_TAG OTHER_TAG_QRBL_EXP,OTHER OTHER_QRBL_EXP FROM PLAN_TABLE "
    "WHERE STATEMENT_ID=:1 AND OTHER_TAG IS NOT NULL ORDER BY ID";

// SHOW

/// The expression for the name, the type, the expression for the owner (or kCurrentSchema), the ORDER BY clause.
constexpr std::string_view kShowErrors =
    "SELECT TO_CHAR(LINE)||'/'||TO_CHAR(POSITION) \"LINE/COL\", TEXT \"ERROR\" FROM ALL_ERRORS A "
    "WHERE A.NAME = %s AND A.TYPE = '%s' AND A.OWNER = %s %s";
constexpr std::string_view kCurrentSchema = "(SELECT (SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')) FROM DUAL)";
constexpr std::string_view kLastJavaName =
    "BEGIN SELECT '\"'||\"NameFromLastDDL\"(0) ||'\"' INTO :java_class FROM DUAL; END;";
constexpr std::string_view kJavaShortName =
    "BEGIN SELECT '\"'|| dbms_java.shortname(:long_name) ||'\"' INTO :java_class FROM DUAL; END;";
constexpr std::string_view kShowParameters =
    "SELECT NAME NAME_COL_QRBL_SHOW_PARAM,DECODE(TYPE,1,'boolean',2,'string',3,'integer',4,'file',5,'number',"
    "        6,'big integer', 'unknown') TYPE,DISPLAY_VALUE VALUE_COL_QRBL_SHOW_PARAM FROM V$PARAMETER "
    "WHERE UPPER(NAME) LIKE UPPER(:NMBIND_SHOW_OBJ) ORDER BY NAME_COL_QRBL_SHOW_PARAM,ROWNUM";
/// For releases before 10.0, which neither driver reports.
constexpr std::string_view kShowOldParameters =
    "SELECT NAME NAME_COL_QRBL_SHOW_PARAM,DECODE(TYPE,1,'boolean',2,'string',3,'integer',4,'file',6,'big integer',"
    "'unknown') TYPE,VALUE VALUE_COL_QRBL_SHOW_PARAM FROM V$PARAMETER "
    "WHERE UPPER(NAME) LIKE UPPER(:NMBIND_SHOW_OBJ) ORDER BY NAME_COL_QRBL_SHOW_PARAM,ROWNUM";
constexpr std::string_view kShowSpParameters =
    "SELECT SID SID_COL_QRBL_SHOW_SPPARAM, NAME NAME_COL_QRBL_SHOW_SPPARAM, TYPE, "
    "DISPLAY_VALUE VALUE_COL_QRBL_SHOW_SPPARAM FROM V$SPPARAMETER WHERE UPPER(NAME) LIKE UPPER(:NMBIND_SHOW_OBJ) "
    "ORDER BY NAME_COL_QRBL_SHOW_SPPARAM,VALUE_COL_QRBL_SHOW_SPPARAM";
constexpr std::string_view kShowEdition =
    "select sys_context('USERENV', 'CURRENT_EDITION_NAME') NAME_COL_QRBL_SHOW_EDITION from dual";
constexpr std::string_view kShowPdbs =
    "select CON_ID NAME_COL_QRBL_PDB_CON_ID, NAME NAME_COL_QRBL_PDB_NAME, OPEN_MODE NAME_COL_QRBL_PDB_OPEN_MODE, "
    "RESTRICTED NAME_COL_QRBL_PDB_RESTRICTED from V$PDBS";
constexpr std::string_view kShowContainerName =
    "select sys_context('USERENV', 'CON_NAME') NAME_COL_QRBL_PDB_CONTAINER from sys.dual";
constexpr std::string_view kShowContainerId =
    "select DECODE(sys_context('USERENV', 'CON_ID'),NULL,'Null', sys_context('USERENV', 'CON_ID')) "
    "NAME_COL_QRBL_PDB_CONTAINERID from sys.dual";
/// Nothing, or a blank and the condition on the name.
constexpr std::string_view kShowRecycleBin =
    "SELECT ORIGINAL_NAME ORIGNAME_QRBL_SHOW_RECYC,OBJECT_NAME OBJECTNAME_QRBL_SHOW_RECYC,"
    "TYPE OBJTYPE_QRBL_SHOW_RECYC,DROPTIME DROPTIME_QRBL_SHOW_RECYC FROM USER_RECYCLEBIN WHERE CAN_UNDROP='YES'%s "
    "ORDER BY ORIGINAL_NAME,DROPTIME DESC,OBJECT_NAME";

// The older DESCRIBE. The first gap takes nothing, or "@" and a database link. The next takes :NAME and the third
// :OWNER, each inside UPPER() unless the case of the name is known.

/// The kinds of object, as the two queries for a type number them.
enum class ObjectTypeCodeV7 { None, Schema, Table, Package, Procedure, Function, Type, TypeBody };

constexpr std::string_view kSchemaId = "SELECT USER_ID FROM ALL_USERS%s WHERE USERNAME=%s";
constexpr std::string_view kOwnObjectType =
    "SELECT DECODE(OBJECT_TYPE,'TABLE',2,'VIEW',2,'PACKAGE',3,'PACKAGE BODY',3,'PROCEDURE',4,'FUNCTION',5,'TYPE',6,"
    "'TYPE BODY',7,0) FROM USER_OBJECTS%s WHERE OBJECT_NAME=%s AND OBJECT_TYPE IN ('TABLE','VIEW','PACKAGE',"
    "'PACKAGE BODY','PROCEDURE','FUNCTION','TYPE','TYPE BODY')";
constexpr std::string_view kSchemaObjectType =
    "SELECT DECODE(OBJECT_TYPE,'TABLE',2,'VIEW',2,'PACKAGE',3,'PACKAGE BODY',3,'PROCEDURE',4,'FUNCTION',5,'TYPE',6,"
    "'TYPE BODY',7,0) FROM ALL_OBJECTS%s WHERE OBJECT_NAME=%s AND OBJECT_TYPE IN ('TABLE','VIEW','PACKAGE',"
    "'PACKAGE BODY','PROCEDURE','FUNCTION','TYPE','TYPE BODY') AND OWNER=%s";
constexpr std::string_view kOwnSynonym = "SELECT OWNER, TABLE_NAME, TABLE_OWNER, DB_LINK FROM ALL_SYNONYMS%s "
                                         "WHERE SYNONYM_NAME=%s AND (OWNER='PUBLIC' OR OWNER=USER)";
constexpr std::string_view kSchemaSynonym =
    "SELECT OWNER,TABLE_NAME,TABLE_OWNER,DB_LINK FROM ALL_SYNONYMS%s WHERE SYNONYM_NAME=%s AND OWNER=%s";

// Administration. The statements for the kinds of instance and container that neither database is are not listed.

constexpr std::string_view kShowSga =
    "SELECT DECODE(null,'','Total System Global Area','') NAME_COL_QRBL_SHOW_SGA,   SUM(VALUE), "
    "DECODE (null,'', 'bytes','') units_col_qrbl_show_sga FROM V$SGA    UNION ALL    "
    "SELECT NAME NAME_COL_QRBL_SHOW_SGA , VALUE,    DECODE (null,'', 'bytes','') units_col_qrbl_show_sga FROM V$SGA";
/// The database's name, or nothing.
constexpr std::string_view kMountDatabase = "ALTER DATABASE  %s MOUNT";
constexpr std::string_view kOpenDatabase = "ALTER DATABASE OPEN";
constexpr std::string_view kCloseDatabase = "ALTER DATABASE CLOSE NORMAL";
constexpr std::string_view kDismountDatabase = "ALTER DATABASE DISMOUNT";
/// The clause of LOGSOURCE, the user's clauses, the answer to the server's request. Each may be empty.
constexpr std::string_view kRecover = "ALTER DATABASE RECOVER %s %s %s ";

// XQUERY

/// The prolog with the expression, then the passing clause.
constexpr std::string_view kXquery = "SELECT COLUMN_VALUE RESULT_QRBL_XQUERY FROM XMLTABLE('%s'%s)";

} // namespace qorbel::own
