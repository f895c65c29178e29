/*
 * Runs media recovery as a conversation. A first statement starts it, and while the server asks
 * for a log or whether to continue, each reply goes out as a further statement. The replies come
 * from the user or, in automatic recovery, accept what the server suggests. A conversation that
 * breaks off is cancelled on the server if the session is still connected.
 */
#include "admin/recover.h"

#include "admin/admin.h"
#include "admin/services.h"
#include "admin/tokens.h"
#include "db/connection.h"
#include "interp/reader.h"
#include "interp/scanner.h"
#include "kvx/own_statements.h"

namespace qorbel {
namespace {

// What the server says in the course of a recovery.
constexpr int kLogWanted = 279;
constexpr int kRecoveryEnded = 283;
constexpr int kContinueWanted = 288;
constexpr int kLogUnreadable = 308;

constexpr std::size_t kReplyLimit = 2048;
constexpr std::string_view kFrom = "from ";

// The replies are spliced into a statement, so each brings its own blanks.
constexpr std::string_view kApplySuggested = " CONTINUE DEFAULT ";
constexpr std::string_view kContinue = " CONTINUE ";
constexpr std::string_view kCancel = " CANCEL ";

enum class ReplyWord { Auto, Cancel };

constexpr AdminKeyword<ReplyWord> kReplyWords[] = {{"auto", ReplyWord::Auto}, {"cancel", ReplyWord::Cancel}};

struct Dialogue {
    bool automatic;
    Text logSourceClause;
    Text fromClause;
    bool userChose = false; ///< the latest answer came of a word that the user typed
};

Text quotedClause(SessionContext& session, std::string_view before, std::string_view value, std::string_view after) {
    Text clause(before, session.memory);
    strAppendQuoted(clause, value, '\'');
    clause.append(after);
    return clause;
}

/// The FROM 'location' of the text, which every answer repeats; empty without one. Nothing after a message.
std::optional<Text> findFromClause(SessionContext& session, std::string_view text) {
    // Skips whole arguments until the text goes on with FROM and a blank, in capitals or not. The
    // user's spelling is kept: database from '/a' gives from '/a'.
    for (text = strSkipSpaces(text); !text.empty() && !lexHasPrefixNoCase(text, kFrom); text = strSkipSpaces(text)) {
        if (!lexReadArgument(session, text, kAnyLength))
            return std::nullopt;
    }
    const std::string_view word = text.substr(0, kFrom.size());
    text = strSkipSpaces(text.substr(word.size()));
    if (!text.starts_with('\''))
        return Text(session.memory);
    const std::optional<Text> location = lexReadArgument(session, text, kAnyLength);
    return location ? std::optional(quotedClause(session, word, *location, "")) : std::nullopt;
}

/// Nothing at the end of the input, and after an interrupt.
std::optional<Text> readReply(SessionContext& session) {
    Text line(session.memory);
    for (;;) {
        const InputStatus status = rdrReadLine(session, msgGetText(session, msg::recoveryPrompt), line, kReplyLimit);
        if (status == InputStatus::Ok)
            return line;
        if (status == InputStatus::EndOfInput || status == InputStatus::Interrupted)
            return std::nullopt;
        // The message gives the limit less one, 2047, and the loop then prompts again.
        if (status == InputStatus::TooLong)
            msgError(session, msg::answerTooLong, kReplyLimit - 1);
    }
}

// An empty line accepts the suggested log. So does AUTO, which also ends the questions; CANCEL
// stops the recovery, and another word is sent in quotes as the log file's name.
std::optional<Text> askForLog(SessionContext& session, Dialogue& dialogue) {
    const std::optional<Text> line = readReply(session);
    if (!line)
        return std::nullopt;
    std::string_view text = *line;
    const auto reply = admScanToken(session.memory, text, kReplyWords);
    dialogue.userChose = reply.kind != AdminTokenKind::End;
    dialogue.automatic = reply.code == ReplyWord::Auto;
    if (dialogue.userChose && !reply.code)
        return quotedClause(session, " LOGFILE ", reply.text, " ");
    return Text(reply.code == ReplyWord::Cancel ? kCancel : kApplySuggested, session.memory);
}

/// The answer to the server's error `code`; nothing when the recovery cannot go on.
std::optional<Text> answerTo(SessionContext& session, Dialogue& dialogue, int code) {
    // The flag is cleared whatever the code is, so a typed reply earns just one more try after
    // kLogUnreadable. After AUTO that try sends the suggested log again; were the flag kept, a
    // server repeating this error would be answered without end.
    const bool mayChooseAgain = std::exchange(dialogue.userChose, false) && code == kLogUnreadable;
    const bool isRequest = code == kLogWanted || code == kContinueWanted || mayChooseAgain;
    if (!isRequest || sesMustStop(session))
        return std::nullopt;
    if (dialogue.automatic)
        return Text(kApplySuggested, session.memory);
    return code == kContinueWanted ? Text(kContinue, session.memory) : askForLog(session, dialogue);
}

bool runDialogue(SessionContext& session, Dialogue& dialogue, int code) {
    while (const std::optional<Text> answer = answerTo(session, dialogue, code)) {
        code =
            admExecuteSql(session, own::fill(own::kRecover, {dialogue.logSourceClause, dialogue.fromClause, *answer}));
        if (code != 0)
            continue;
        // A CANCEL that the server accepts makes the command succeed too.
        if (*answer == kCancel) {
            msgInfo(session, msg::recoveryCancelled);
        } else {
            msgInfo(session, msg::logApplied);
            msgInfo(session, msg::recoveryComplete);
        }
        return true;
    }
    // Reached when there is no answer to give: the input ended, the session must stop, or the
    // error was not a request.
    if (connIsConnected(session))
        admExecuteSql(session, "ALTER DATABASE RECOVER CANCEL ");
    return false;
}

bool admRunRecovery(SessionContext& session, std::string_view text, bool automatic) {
    // A web session may only run a recovery that never gets to askForLog. Nothing else changes the
    // automatic flag, so once set it stays set.
    if (session.host.webMode && !automatic)
        return msgError(session, msg::recoverNeedsAutomatic);
    const std::optional<Text> fromClause = findFromClause(session, text);
    if (!fromClause)
        return false;
    const Text& logSource = session.settings.logsource;
    Dialogue dialogue{automatic, logSource.empty() ? logSource : quotedClause(session, " FROM ", logSource, " "),
                      *fromClause};

    // The first statement carries the user's text, its FROM included, and no answer. Later ones
    // put the FROM clause alone in that place.
    const int code = admExecuteSql(
        session, own::fill(own::kRecover, {dialogue.logSourceClause, strSkipSpaces(text), ""}), msg::recoveryComplete);
    if (code == kLogWanted || code == kContinueWanted)
        return runDialogue(session, dialogue, code);
    return code == 0 || code == kvn::kNoRecoveryNeeded || code == kRecoveryEnded;
}

} // namespace

bool admRecoverForStartup(SessionContext& session) {
    return admRunRecovery(session, "DATABASE", /*automatic=*/true);
}

bool cmdRecover(SessionContext& session, std::string_view args) {
    return admRunRecovery(session, args, session.settings.autorecovery);
}

} // namespace qorbel
