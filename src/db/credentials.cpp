#include "db/credentials.h"

#include "interp/host_input.h"
#include "interp/reader.h"
#include "kvx/scope.h"
#include "session/messages.h"

#include <array>

namespace qorbel {
namespace {

/// Like the user-name prompt, this one takes the rest of a connect string: "password@identifier AS SYSDBA".
bool promptPassword(SessionContext& session, Credentials& credentials) {
    std::array<char, kLineLimit + 1> buffer{};
    // The input stream's own buffer holds the answer too, where it is a pipe or a file.
    const ScopeExit wipe([&] {
        memWipe(buffer.data(), buffer.size());
        rdrWipeConsumedInput(session);
    });
    const std::string_view prompt = session.host.silent ? "" : msgGetText(session, msg::passwordPrompt);
    const HostReply reply = rdrReadAnswer(session, buffer, prompt, ReadMode::Hidden);
    if (reply.status == ReadStatus::Truncated && !sesInterrupted(session)) {
        // As the reply to the user-name prompt, which may hold the password as well.
        msgError(session, msg::answerTooLong, kLineLimit - 1);
        session.status.sqlcode = kvn::kBadLogon;
        return false;
    }
    if (!reply.ok() || sesInterrupted(session))
        return false;
    if (reply.text.empty())
        return true;

    Secret text(credentials.user, session.memory);
    text.append("/").append(reply.text);
    return connReadConnectString(session, text.view(), credentials);
}

} // namespace

bool connReadConnectString(SessionContext& session, std::string_view text, Credentials& credentials) {
    const std::optional<KvxConnectString> parts = kvxConnStringParse2(text);
    if (!parts) {
        msgError(session, msg::invalidOption);
        msgPrint(session, MessageKind::Continuation, msg::connectUsage);
        msgPrint(session, MessageKind::Continuation, msg::connectUsageDefault);
        return false;
    }
    if (!parts->user.empty())
        credentials.user = parts->user;
    if (!parts->password.empty())
        credentials.password.assign(parts->password);
    if (!parts->identifier.empty())
        credentials.identifier = parts->identifier;
    if (!parts->edition.empty())
        credentials.edition = parts->edition;
    if (parts->asCode != KvxAsCode::None)
        credentials.asCode = parts->asCode;
    return true;
}

ReplyStatus connPromptConnectString(SessionContext& session, Secret& reply) {
    Text line(session.memory);
    line.reserve(kLineLimit); // so that no outgrown block keeps a piece of the password
    // The input stream's own buffer holds the line too, where it is a pipe or a file, as a logon's first line is.
    const ScopeExit wipe([&] {
        memWipe(line);
        rdrWipeConsumedInput(session);
    });

    switch (rdrReadLine(session, msgGetText(session, msg::userNamePrompt), line, kLineLimit, LineKind::Logon)) {
    case InputStatus::Ok:
        reply.assign(line);
        return ReplyStatus::Given;
    case InputStatus::TooLong:
        msgError(session, msg::answerTooLong, kLineLimit - 1);
        session.status.sqlcode = kvn::kBadLogon;
        return ReplyStatus::TooLong;
    case InputStatus::EndOfInput:
        return ReplyStatus::EndOfInput;
    default:
        return ReplyStatus::Failed;
    }
}

bool connPromptCredentials(SessionContext& session, Credentials& credentials) {
    if (!credentials.isComplete() && credentials.user.empty() && credentials.password.empty()) {
        Secret reply(session.memory);
        const ReplyStatus status = connPromptConnectString(session, reply);
        if (status != ReplyStatus::Given)
            return status == ReplyStatus::EndOfInput;
        if (!connReadConnectString(session, reply.view(), credentials))
            return false;
    }
    return credentials.isComplete() || credentials.user.empty() || promptPassword(session, credentials);
}

} // namespace qorbel
