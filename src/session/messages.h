// Numbered messages, internal errors and the operating-system error hook.
//
// The texts live in messages/. The build turns each entry into a constant `msg::name` whose type lists what its
// placeholders take, so a call with the wrong arguments does not compile.
#pragma once

#include "kvx/format.h"
#include "session/context.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace qorbel {

enum class MessageFacility : std::uint8_t { Qb1 = 1, Qb2 = 2, Cpy = 3 };

/// Decides a message's stream, and whether it gets the numbered prefix.
enum class MessageKind : std::uint16_t {
    Error = 1,
    Information = 2,
    Continuation = 4,
    Warning = 8,
    Confirmation = 16,
    Prompt = 64,
};

struct MessageId {
    MessageFacility facility;
    std::uint32_t number;

    bool operator==(const MessageId&) const = default;
};

/// A message that takes arguments of these kinds.
template <ArgumentKind... Kinds>
struct Message : MessageId {};

/// The message that takes exactly these arguments.
template <class... Arguments>
using MessageFor = Message<kArgumentKind<Arguments>...>;

/// The unchecked forms behind the templates below. Without arguments a text is used as it stands.
void msgPrintById(SessionContext& session, MessageKind kind, MessageId id, FormatArguments arguments);
Text msgFormatById(SessionContext& session, MessageId id, FormatArguments arguments);

/// Prints one message on the stream of its kind, and logs an error when ERRORLOGGING is on.
template <class... Arguments>
void msgPrint(SessionContext& session, MessageKind kind, MessageFor<Arguments...> message,
              const Arguments&... arguments) {
    msgPrintById(session, kind, message, {arguments...});
}

/// Prints an error. Returns false, so that a failing handler can end with `return msgError(...)`.
template <class... Arguments>
bool msgError(SessionContext& session, MessageFor<Arguments...> message, const Arguments&... arguments) {
    msgPrintById(session, MessageKind::Error, message, {arguments...});
    return false;
}

template <class... Arguments>
void msgInfo(SessionContext& session, MessageFor<Arguments...> message, const Arguments&... arguments) {
    msgPrintById(session, MessageKind::Information, message, {arguments...});
}

/// A message's text with its arguments filled in, and no prefix.
template <class... Arguments>
Text msgFormat(SessionContext& session, MessageFor<Arguments...> message, const Arguments&... arguments) {
    return msgFormatById(session, message, {arguments...});
}

/// A message's text as the file has it, valid as long as the session; empty when the file has none.
std::string_view msgGetText(SessionContext& session, MessageId id);

/// What follows an internal error.
enum class Severity { EndsSession = 0, Continues = 1 };

/// Reports a consistency failure with up to three numbers. Returns false.
bool msgInternalError(SessionContext& session, std::uint32_t state, Severity severity,
                      std::initializer_list<std::int64_t> numbers = {});

/// Reports the first word of `text` as an option that `command` (and its `subOption`, if any) does not know.
/// Returns the number of bytes from the start of `text` to the end of that word.
std::size_t msgUnknownOption(SessionContext& session, std::string_view command, std::string_view subOption,
                             std::string_view text);

/// Follows every failed file, memory, process or output operation: runs the WHENEVER OSERROR action, if there is one.
/// `osError` is the errno of the failing call, or 0.
void msgReportOsError(SessionContext& session, int osError);

enum class WheneverKind { SqlError = 1, OsError = 6 };

/// Runs the stored WHENEVER action of that kind, if there is one, and forgets it.
void msgRunWheneverAction(SessionContext& session, WheneverKind kind);

} // namespace qorbel

#include "message_names.h"
