/*
 * Qorbel's embedding interface. This header is plain C; link with -lqorbel.
 *
 * A host calls szolmInitiate first and szolmTerminate last. In between it may connect, execute text, read and change
 * settings and disconnect as often as it likes. All output, and every request for input, goes through its callbacks.
 *
 * Sessions share nothing, so each may have a thread of its own. Calls for one session must not overlap, except that
 * szolmCancel and szolmRstIFlag may come from another thread while szolmExecute or szolmConnect runs.
 *
 * Text is UTF-8. Unless it says otherwise, a function returns QORBEL_SUCCESS or QORBEL_FAILURE.
 */
#ifndef QORBEL_QORBEL_H
#define QORBEL_QORBEL_H

#include <stdint.h>
#include <stdio.h>

#define QORBEL_API __attribute__((visibility("default")))

/** A session. Only the library looks inside. */
#ifdef __cplusplus
namespace qorbel {
struct SessionContext;
}
using qorbel::SessionContext;
extern "C" {
#else
typedef struct SessionContext SessionContext;
#endif

enum { QORBEL_SUCCESS = 0, QORBEL_FAILURE = 1 };

/* ---- Output ---- */

/** What a piece of output is. */
enum {
    QORBEL_STREAM_NORMAL = 1,        /**< reports, listings, information */
    QORBEL_STREAM_ERROR = 2,         /**< error messages and the output of LIST */
    QORBEL_STREAM_HELP = 3,          /**< HELP text */
    QORBEL_STREAM_BANNER = 4,        /**< banners and the usage */
    QORBEL_STREAM_PROMPT = 5,        /**< prompts and PAUSE text */
    QORBEL_STREAM_CONNECT_TRACE = 6, /**< the web variant's note of whom it connects as */
    QORBEL_STREAM_PAGE_BREAK = 7     /**< no text: a page ends here */
};

/** Why a write failed. */
enum {
    QORBEL_WRITE_OK = 0,
    QORBEL_WRITE_FAILED = 1,
    QORBEL_WRITE_OS_ERROR = 2 /**< errno says which; WHENEVER OSERROR applies */
};

/** One piece of output. A line may come in several pieces, and a piece may hold several lines. */
typedef struct WriteRequest {
    const char* buffer; /**< not terminated */
    uint32_t length;
    uint32_t status;   /**< out: QORBEL_WRITE_... */
    uint32_t reserved; /**< zero */
    uint32_t stream;   /**< QORBEL_STREAM_... */
    FILE* handle;      /**< stdout when the text is for the user; else a SPOOL, SAVE or STORE file to fwrite it to */
} WriteRequest;

/* ---- Input ---- */

/** What kind of input is wanted. */
enum {
    QORBEL_READ_LINE = 1,       /**< one line, with its line feed */
    QORBEL_READ_HIDDEN = 2,     /**< show the prompt and read a line without echo */
    QORBEL_READ_PAGE_PAUSE = 3, /**< wait until the user wants the next page; there may be no buffer */
    QORBEL_READ_PAUSE = 4       /**< wait at a PAUSE command */
};

/** Why a read failed. */
enum {
    QORBEL_READ_OK = 0,
    QORBEL_READ_END = 1,           /**< there is no more input */
    QORBEL_READ_TRUNCATED = 2,     /**< the buffer filled before the line ended */
    QORBEL_READ_OS_ERROR = 3,      /**< errno says which */
    QORBEL_READ_NOT_SUPPORTED = 4, /**< the host does not serve this mode */
    QORBEL_READ_PROMPT_FAILED = 5
};

/** One request for input. */
typedef struct ReadRequest {
    char* buffer;
    uint32_t size;      /**< bytes in the buffer, the terminator's included */
    uint32_t length;    /**< out: bytes delivered */
    const char* prompt; /**< to show first; may be null */
    uint32_t promptLength;
    uint32_t mode;   /**< QORBEL_READ_LINE ... QORBEL_READ_PAUSE */
    uint32_t status; /**< out: QORBEL_READ_OK ... QORBEL_READ_PROMPT_FAILED */
    FILE* handle;    /**< stdin when the user is asked; else the file to read from */
} ReadRequest;

/* ---- The host's functions ---- */

typedef struct ApiInstance ApiInstance;

/** Returns a block aligned as malloc's are, or null. The instance is null for the block that will hold it. */
typedef void* (*ApiAllocate)(ApiInstance* instance, uint32_t size);
typedef void* (*ApiReallocate)(ApiInstance* instance, void* block, uint32_t size);
typedef void (*ApiFree)(ApiInstance* instance, void* block);
/** Both return QORBEL_SUCCESS, or QORBEL_FAILURE with the reason in the request's status. */
typedef uint32_t (*ApiReadInput)(ApiInstance* instance, ReadRequest* request);
typedef uint32_t (*ApiWriteOutput)(ApiInstance* instance, WriteRequest* request);
/** Any of the five above, cast for szolmRegisterCallback. */
typedef void (*ApiCallback)(void);

enum { QORBEL_INSTANCE_EMBEDDED = 1, QORBEL_INSTANCE_STANDALONE = 2 };

/**
 * What every callback receives first; a host only reads it. It is the first block that a session allocates, so a host
 * may keep its own state beside it, or look that state up by `session`.
 */
struct ApiInstance {
    SessionContext* session;
    uint32_t mode; /**< QORBEL_INSTANCE_... */
    ApiAllocate allocate;
    ApiReallocate reallocate;
    ApiFree free;
    ApiReadInput readInput;
    ApiWriteOutput writeOutput;
};

/** Which function szolmRegisterCallback replaces. */
enum {
    QORBEL_CALLBACK_READ = 9,
    QORBEL_CALLBACK_WRITE = 10,
    QORBEL_CALLBACK_ALLOCATE = 11,
    QORBEL_CALLBACK_REALLOCATE = 12,
    QORBEL_CALLBACK_FREE = 13
};

/* ---- A session's life ---- */

enum { QORBEL_OLDEST_INTERFACE_VERSION = 10, QORBEL_INTERFACE_VERSION = 11 };

/** What kind of session szolmInitiate makes. */
enum {
    QORBEL_MODE_PLAIN = 0,
    QORBEL_MODE_WEB = 1,            /**< HTML output, no access to local files or programs, no privileged logon */
    QORBEL_MODE_WEB_PRIVILEGED = 2, /**< the same, but privileged logons are allowed */
    QORBEL_MODE_PLAIN_ALTERNATE = 3 /**< the same as QORBEL_MODE_PLAIN */
};

/**
 * Makes a session and stores it in *session, or null on failure.
 *
 * restrictionLevel is 0 (none) to 3: 1 refuses HOST, EDIT and every SQLite database but the default one (by CONNECT,
 * SET INSTANCE or COPY; ATTACH and VACUUM INTO may still reach a database in memory, but no file other than the
 * default one), 2 also the commands that write files, 3 also those that read them. The standard memory functions are
 * used unless all three are given. Both callbacks are required.
 */
QORBEL_API uint32_t szolmInitiate(SessionContext** session, uint32_t restrictionLevel, uint32_t interfaceVersion,
                                  ApiAllocate allocate, ApiReallocate reallocate, ApiFree free,
                                  ApiWriteOutput writeOutput, ApiReadInput readInput, uint32_t mode);

/** Replaces one of the host's functions. Blocks allocated earlier are freed with whichever function is current. */
QORBEL_API uint32_t szolmRegisterCallback(SessionContext* session, uint32_t id, ApiCallback function);

/** A terminated text and its length in bytes. A length of 0 means that there is none. */
typedef struct CountedText {
    const char* text;
    uint32_t length;
} CountedText;

enum { QORBEL_PRIVILEGE_NONE = 0, QORBEL_PRIVILEGE_SYSDBA = 2, QORBEL_PRIVILEGE_SYSOPER = 4 };

/**
 * Logs on as CONNECT does. No pointer may be null, and the user is required ("/" stands for the defaults). The
 * password may hold any character.
 */
QORBEL_API uint32_t szolmConnect(SessionContext* session, const CountedText* user, const CountedText* password,
                                 const CountedText* connectIdentifier, uint32_t privilege);

/**
 * Runs the lines of a terminated text to its end, to an EXIT or to a cancel; the session outlives all three. Always
 * returns QORBEL_SUCCESS: what went wrong is told on QORBEL_STREAM_ERROR.
 */
QORBEL_API uint32_t szolmExecute(SessionContext* session, const char* text);

/**
 * Stops the running statement and abandons the running text and its scripts. May be called from another thread.
 * It cannot fail.
 */
QORBEL_API uint32_t szolmCancel(SessionContext* session);

/** Takes back a cancel that has not been acted on, as the start of szolmExecute and of szolmConnect also does. */
QORBEL_API void szolmRstIFlag(SessionContext* session);

/** Commits and logs off. The session can connect again. */
QORBEL_API uint32_t szolmDisconnect(SessionContext* session);

/**
 * Commits, closes the spool file and frees the session, which is gone whatever the result. Returns QORBEL_FAILURE, as
 * the program's exit status would be, when that commit fails or the spool file is not written in full, or when changes
 * were lost earlier (to a failed commit or a server that went away) or a spool file was cut short; what went wrong is
 * told on QORBEL_STREAM_ERROR.
 */
QORBEL_API uint32_t szolmTerminate(SessionContext* session);

/* ---- Reading and changing settings ---- */

/**
 * Kinds of szolmGetVariable, with the words of ApiRequest.arg that each uses. "n/m" is a buffer and its size: the text
 * is cut to whole characters that fit, and terminated; a size of 0 gets nothing. "n+m" also returns the text's length
 * in word m. Kind 2's words 7/8 get the value of _CONNECT_IDENTIFIER, or an empty text when that is no CHAR variable.
 *
 * Kind 1's text is the value alone, ending in a newline, where SHOW puts the name and words of its own around it: after
 * `SET FEEDBACK 6` it is "6\n", after `SET FEEDBACK 1` "ON\n", after `SET AUTOCOMMIT ON` "IMMEDIATE\n", and after
 * `SET SHIFTINOUT INVISIBLE` "invisible\n". A text comes without quotes: `SET NULL '(none)'` gives "(none)\n". After
 * ON or OFF, APPINFO gives its module's name on a line of its own, PAUSE while it is on its text, and SECUREDCOL each
 * of its texts that is not empty.
 */
enum {
    QORBEL_GET_SETTING = 1,              /**< 0 a QORBEL_VARIABLE_... id; 1+2 its value, as told above */
    QORBEL_GET_CONNECTION = 2,           /**< 0 connected; 1/2 user, 3/4 identifier, 5/6 USER, 7/8 see above */
    QORBEL_GET_LANGUAGE = 3,             /**< 0 and 1 opaque handles; 2 the name of the character set */
    QORBEL_GET_DATE_FORMAT = 4,          /**< 0/1 the format; fails rather than cut it */
    QORBEL_GET_MESSAGE = 5,              /**< 0 facility (1 QB1, 2 QB2); 1 number; 2+3 the text */
    QORBEL_GET_REFERENCED_VARIABLES = 6, /**< 0 length and 1 text; 2 the first SubstReference, or null */
    QORBEL_GET_MARKUP = 7,               /**< 0 ENTMAP; 1 PREFORMAT; 2+3 HEAD; 4+5 BODY; 6+7 TABLE */
    QORBEL_GET_DESCRIBE = 8,             /**< 0 DEPTH; 1 LINENUM; 2 INDENT */
    QORBEL_GET_SERVEROUTPUT = 9,         /**< 0 on; 1 SIZE; 2 FORMAT (0 WORD_WRAPPED, 1 WRAPPED, 2 TRUNCATED) */
    QORBEL_GET_AUTOTRACE = 10,           /**< 0 (0 OFF, 1 ON, 2 TRACEONLY); 1 EXPLAIN; 2 STATISTICS */
    QORBEL_GET_NAME_LIST = 11,           /**< 0 the first NameListNode, or null */
    QORBEL_GET_URL = 12,                 /**< 0 one of QORBEL_URL_..., then that step's words */
    /**
     * 0+1 BASEURI; 2+3 CONTEXT; 4 NODE (1 BYVALUE, 2 BYREFERENCE, 3 DEFAULT); 5 ORDERING (1 UNORDERED, 2 ORDERED,
     * 3 DEFAULT)
     */
    QORBEL_GET_XQUERY = 13
};

/**
 * The ids of the system variables, for word 0 of QORBEL_GET_SETTING. Each is the variable's name as SET, SHOW or
 * SQL.name knows it, in capitals, with "_" for "." and without a leading "_". One marked "no value" answers with an
 * empty text, after an internal error.
 */
enum {
    QORBEL_VARIABLE_ALL = 2, /**< no value */
    QORBEL_VARIABLE_APPINFO = 3,
    QORBEL_VARIABLE_ARRAYSIZE = 4,
    QORBEL_VARIABLE_AUTOCOMMIT = 5,
    QORBEL_VARIABLE_AUTOPRINT = 6,
    QORBEL_VARIABLE_AUTORECOVERY = 96,
    QORBEL_VARIABLE_AUTOTRACE = 7,
    QORBEL_VARIABLE_BLOCKTERMINATOR = 8,
    QORBEL_VARIABLE_BTITLE = 9,  /**< no value */
    QORBEL_VARIABLE_BUFFER = 10, /**< no value */
    QORBEL_VARIABLE_CASE = 11,   /**< no value */
    QORBEL_VARIABLE_CLOSECURSOR = 12,
    QORBEL_VARIABLE_CMDSEP = 13,
    QORBEL_VARIABLE_COLSEP = 14,
    QORBEL_VARIABLE_COMMAND = 15, /**< no value */
    QORBEL_VARIABLE_COMPATIBILITY = 16,
    QORBEL_VARIABLE_CON_NAME = 125, /**< no value */
    QORBEL_VARIABLE_CON_ID = 126,   /**< no value */
    QORBEL_VARIABLE_CONCAT = 17,
    QORBEL_VARIABLE_CONSTRAINTS = 18, /**< no value */
    QORBEL_VARIABLE_COPYCOMMIT = 19,
    QORBEL_VARIABLE_COPYTYPECHECK = 20,
    QORBEL_VARIABLE_DEFINE = 23,
    QORBEL_VARIABLE_DESCRIBE = 100,
    QORBEL_VARIABLE_DOCUMENT = 24, /**< no value */
    QORBEL_VARIABLE_ECHO = 25,
    QORBEL_VARIABLE_EDITFILE = 26,
    QORBEL_VARIABLE_EMBEDDED = 27,
    QORBEL_VARIABLE_ENDBUFTOKEN = 102,
    QORBEL_VARIABLE_ERRORS = 28,        /**< no value */
    QORBEL_VARIABLE_ERRORLOGGING = 116, /**< no value */
    QORBEL_VARIABLE_ESCAPE = 29,
    QORBEL_VARIABLE_ESCCHAR = 117,
    QORBEL_VARIABLE_EXITCOMMIT = 121,
    QORBEL_VARIABLE_COLINVISIBLE = 128,
    QORBEL_VARIABLE_FEEDBACK = 30,
    QORBEL_VARIABLE_FLAGGER = 31,
    QORBEL_VARIABLE_FLUSH = 32,
    QORBEL_VARIABLE_FULLCOLNAME = 130,
    QORBEL_VARIABLE_HEADING = 33,
    QORBEL_VARIABLE_HEADSEP = 34,
    QORBEL_VARIABLE_INSTANCE = 99,
    QORBEL_VARIABLE_LINESIZE = 37,
    QORBEL_VARIABLE_LNO = 38, /**< no value */
    QORBEL_VARIABLE_LOBOFFSET = 94,
    QORBEL_VARIABLE_LOGSOURCE = 95,
    QORBEL_VARIABLE_LONG = 39,
    QORBEL_VARIABLE_LONGCHUNKSIZE = 40,
    QORBEL_VARIABLE_MARKUP = 104,
    QORBEL_VARIABLE_MAXDATA = 41,
    QORBEL_VARIABLE_NEWPAGE = 44,
    QORBEL_VARIABLE_NULL = 45,
    QORBEL_VARIABLE_NUMFORMAT = 46,
    QORBEL_VARIABLE_NUMWIDTH = 47,
    QORBEL_VARIABLE_OSCODE = 48, /**< no value */
    QORBEL_VARIABLE_PAGESIZE = 49,
    QORBEL_VARIABLE_PARAMETERS = 98, /**< no value */
    QORBEL_VARIABLE_PAUSE = 50,
    QORBEL_VARIABLE_PDBS = 127, /**< no value */
    QORBEL_VARIABLE_PNO = 51,   /**< no value */
    QORBEL_VARIABLE_RECSEP = 53,
    QORBEL_VARIABLE_RECSEPCHAR = 54,
    QORBEL_VARIABLE_RECYCLEBIN = 109, /**< no value */
    QORBEL_VARIABLE_RELEASE = 55,     /**< no value */
    QORBEL_VARIABLE_REPFOOTER = 56,   /**< no value */
    QORBEL_VARIABLE_REPHEADER = 57,   /**< no value */
    QORBEL_VARIABLE_ROLE = 58,        /**< no value */
    QORBEL_VARIABLE_SCAN = 59,        /**< no value */
    QORBEL_VARIABLE_SECUREDCOL = 120,
    QORBEL_VARIABLE_SERVEROUTPUT = 60,
    QORBEL_VARIABLE_SGA = 97, /**< no value */
    QORBEL_VARIABLE_SHIFTINOUT = 93,
    QORBEL_VARIABLE_SHOWMODE = 61,
    QORBEL_VARIABLE_SPACE = 62, /**< no value */
    QORBEL_VARIABLE_SPOOL = 63, /**< no value */
    QORBEL_VARIABLE_SQL = 64,   /**< no value */
    QORBEL_VARIABLE_SQLBLANKLINES = 101,
    QORBEL_VARIABLE_SQLCASE = 65,
    QORBEL_VARIABLE_SQLCODE = 66, /**< no value */
    QORBEL_VARIABLE_SQLCONTINUE = 67,
    QORBEL_VARIABLE_SQLNUMBER = 68,
    QORBEL_VARIABLE_QORBELCOMPATIBILITY = 106,
    QORBEL_VARIABLE_SQLPREFIX = 69,
    QORBEL_VARIABLE_SQLPROMPT = 70,
    QORBEL_VARIABLE_SQLTERMINATOR = 71,
    QORBEL_VARIABLE_SUFFIX = 72,
    QORBEL_VARIABLE_TAB = 74,
    QORBEL_VARIABLE_TERMOUT = 75,
    QORBEL_VARIABLE_TIME = 76,
    QORBEL_VARIABLE_TIMING = 77,
    QORBEL_VARIABLE_TRANSACTION = 78, /**< no value */
    QORBEL_VARIABLE_TRIGGER = 79,     /**< no value */
    QORBEL_VARIABLE_TRIMOUT = 80,
    QORBEL_VARIABLE_TRIMSPOOL = 81,
    QORBEL_VARIABLE_TRUNCATE = 82, /**< no value */
    QORBEL_VARIABLE_TTITLE = 83,   /**< no value */
    QORBEL_VARIABLE_UNDERLINE = 84,
    QORBEL_VARIABLE_USER = 85, /**< no value */
    QORBEL_VARIABLE_VERIFY = 86,
    QORBEL_VARIABLE_WRAP = 88,
    QORBEL_VARIABLE_XMLOPTIMIZATIONCHECK = 123,
    QORBEL_VARIABLE_XQUERY = 112,            /**< no value */
    QORBEL_VARIABLE_SPPARAMETERS = 119,      /**< no value */
    QORBEL_VARIABLE_EDITION = 118,           /**< no value */
    QORBEL_VARIABLE_AT_10_1 = 113,           /**< no value */
    QORBEL_VARIABLE_COPYLOWVALUE = 105,      /**< no value */
    QORBEL_VARIABLE_COPYNUMBERTOFLOAT = 107, /**< no value */
    QORBEL_VARIABLE_KVXCLIENTVERSION = 111,  /**< no value */
    QORBEL_VARIABLE_PRELIM = 108,            /**< no value */
    QORBEL_VARIABLE_RESTRICT = 103,          /**< no value */
    QORBEL_VARIABLE_SO_10_1 = 114,           /**< no value */
    QORBEL_VARIABLE_SHOWROWSHIP = 115,       /**< no value */
    QORBEL_VARIABLE_VFSTYPE = 110,           /**< no value */
    QORBEL_VARIABLE_XMLFORMAT = 122,         /**< no value */
    QORBEL_VARIABLE_12_1_LONGIDENT = 124,
    QORBEL_VARIABLE_12_1_PDB = 129
};

/** The steps of reading a script from a URL. */
enum {
    QORBEL_URL_CLASSIFY = 1, /**< 1 a name; 2/3 the name as it may be shown; fails unless it is a network URL */
    QORBEL_URL_PREPARE = 2,  /**< 1 the URL; 2 a UrlRecord to fill */
    QORBEL_URL_READ = 3,     /**< 1 the record; 2/3 why it failed; 4 a `const char**` that receives the script */
    QORBEL_URL_FREE = 4      /**< 1 the record */
};

/** Kinds of szolmSetVariable. */
enum {
    QORBEL_SET_TEXT = 1,     /**< 2 what follows the word SET in a SET command */
    QORBEL_SET_PASSWORD = 6, /**< 1, 2 user and length; 3, 4 old password; 5, 6 new password */
    /**
     * 0 the connect identifiers to allow, separated by commas. Those that start a process are dropped; if none is left,
     * none is allowed. An empty text lifts the limit.
     */
    QORBEL_SET_NAME_LIST = 7,
    QORBEL_SET_ENTMAP_LOCK = 8,   /**< 0 anything but 1 keeps ENTMAP on for the rest of the session */
    QORBEL_SET_INPUT_ALLOWED = 9, /**< 0 whether ACCEPT may ask for input */
    QORBEL_SET_URL_ACCESS = 10    /**< 0 is 1 to let a web session read scripts from URLs */
};

/** An undefined variable that a text refers to. The list is the session's, and lasts until the next such request. */
typedef struct SubstReference {
    const char* name;
    uint32_t doubled; /**< it is written &&name at least once */
    const struct SubstReference* next;
} SubstReference;

/** An allowed connect identifier. The list is the session's, and lasts until another is set. */
typedef struct NameListNode {
    const char* text;
    const struct NameListNode* next;
} NameListNode;

/** A script at a URL. Its texts are the session's, and last until QORBEL_URL_FREE or szolmTerminate. */
typedef struct UrlRecord {
    const char* url;
    const char* text; /**< null until it has been read */
    uint32_t length;
} UrlRecord;

typedef uint16_t ApiRequestKind;

enum { QORBEL_REQUEST_WORDS = 9 };

/** A request's kind and its words: values, pointers, sizes and results. */
typedef struct ApiRequest {
    ApiRequestKind kind;
    uintptr_t arg[QORBEL_REQUEST_WORDS];
} ApiRequest;

/** Both fail for a null session, and report a null request or an unknown kind as an internal error. */
QORBEL_API uint32_t szolmGetVariable(SessionContext* session, ApiRequest* request);
QORBEL_API uint32_t szolmSetVariable(SessionContext* session, ApiRequest* request);

/* ---- The stand-alone program ---- */

/**
 * The whole of the qorbel program, which takes over the standard streams, SIGINT and SIGPIPE; not for hosts. Returns
 * the exit status.
 */
QORBEL_API int qorbelMain(int argumentCount, char** arguments);

#ifdef __cplusplus
}
#endif

#endif
