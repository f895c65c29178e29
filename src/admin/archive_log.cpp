/*
 * Runs ARCHIVE LOG: a first word picks the operation, or a number asks for that one log, and a
 * destination may follow. The whole command is checked before the server is called, so a malformed
 * one never gets there. The server fills one state record, from which the report is printed.
 */
#include "admin/admin.h"
#include "admin/services.h"
#include "admin/tokens.h"
#include "kvx/instance.h"

namespace qorbel {
namespace {

using enum KvxArchiveOperation;

// A destination of 511 bytes is shown whole, while one of 512 is cut to at most 508.
constexpr std::size_t kMaxDestinationBytes = 511;
constexpr std::size_t kCutDestinationBytes = 508;

/// TO is the one keyword that names no operation.
constexpr AdminKeyword<std::optional<KvxArchiveOperation>> kArchiveWords[] = {
    {"list", List}, {"stop", Stop}, {"start", Start}, {"next", Next}, {"all", All}, {"to", std::nullopt},
};

/// Reads "[[TO] destination]" up to the end of the text; nothing when it is anything else.
std::optional<Text> readDestination(SessionContext& session, std::string_view text) {
    auto token = admScanToken(session.memory, text, kArchiveWords);
    if (token.kind == AdminTokenKind::End)
        return token.text;
    // TO has a code that holds no operation, and the destination is the word after it. TO at the
    // end of the text then fails the test for a Word below.
    if (token.code && !*token.code)
        token = admScanToken(session.memory, text, kArchiveWords);
    if (token.kind != AdminTokenKind::Word || !strSkipSpaces(text).empty())
        return std::nullopt;
    return token.text;
}

void printState(SessionContext& session, const KvxArchiveState& state) {
    const std::string_view destination = state.destination.size() > kMaxDestinationBytes
                                             ? kvxNlsCutBytes(state.destination, kCutDestinationBytes)
                                             : std::string_view(state.destination);
    msgInfo(session, state.keepsLogs ? msg::logModeArchive : msg::logModeNoArchive);
    msgInfo(session, state.automatic ? msg::automaticArchivalOn : msg::automaticArchivalOff);
    msgInfo(session, msg::archiveDestination, destination);
    msgInfo(session, msg::oldestLogSequence, state.oldestSequence);
    if (state.keepsLogs)
        msgInfo(session, msg::nextLogSequence, state.nextSequence);
    msgInfo(session, msg::currentLogSequence, state.currentSequence);
}

// START, STOP and a sequence number report only that they are done; NEXT and ALL tell how many
// logs were archived.
void printOutcome(SessionContext& session, KvxArchiveOperation operation, const KvxArchiveState& state) {
    if (operation == List)
        printState(session, state);
    else if (operation != Next && operation != All)
        msgInfo(session, msg::done);
    else if (state.count == 1)
        msgInfo(session, msg::oneLogArchived);
    else
        msgInfo(session, msg::logsArchived, state.count);
}

} // namespace

bool cmdArchiveLog(SessionContext& session, std::string_view args) {
    const auto first = admScanToken(session.memory, args, kArchiveWords);
    const bool isNumber = first.kind == AdminTokenKind::Number;
    // An unknown word has no code and TO has an empty one. Both end up as no operation, so ARCHIVE
    // LOG TO x is a bad option.
    const std::optional<KvxArchiveOperation> operation = isNumber ? Sequence : first.code.value_or(std::nullopt);
    if (!operation)
        return msgError(session, first.kind == AdminTokenKind::End ? msg::badArchiveLogForm : msg::badArchiveLogOption);

    const std::optional<std::uint32_t> sequence = isNumber ? strParseUnsigned(first.text) : 0;
    const std::optional<Text> destination = readDestination(session, args);
    // readDestination works on its own copy of args, so whatever follows LIST or STOP is still
    // here to be refused.
    const bool standsAlone = operation == List || operation == Stop;
    if (!sequence || !destination || (standsAlone && !strSkipSpaces(args).empty()))
        return msgError(session, msg::badArchiveLogForm);

    KvxArchiveState state;
    if (!admCall(session, kvxPrivArchiveLog, KvxArchiveRequest{*operation, *sequence, *destination}, state))
        return false;
    printOutcome(session, *operation, state);
    return true;
}

} // namespace qorbel
