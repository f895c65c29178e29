#include "host/java/binding.h"

#include "host/embedding.h"
#include "host/requests.h"
#include "kvx/scope.h"

namespace qorbel {
namespace {

/// Held text stays shorter than this.
constexpr std::size_t kHoldLimit = 8192;

constexpr std::string_view kExpiredPasswordMark = "KVN-28001";

/// The binding of a session that may still talk to the front end.
JavaBinding* listeningBinding(const ApiInstance& instance) {
    const SessionContext* session = instance.session;
    return session != nullptr && !sesInterrupted(*session) ? jniBindingOf(*session) : nullptr;
}

void jniFlushHeldOutput(SessionContext& session, JavaBinding& binding) {
    const ScopeExit forget([&] { binding.heldText.clear(); });
    if (!binding.heldText.empty())
        jniSendOutput(session, binding.heldText, binding.heldStream);
}

void sendAfterHeld(SessionContext& session, JavaBinding& binding, std::string_view text, AddOutputKind kind) {
    jniFlushHeldOutput(session, binding);
    jniSendOutput(session, text, kind);
}

void jniBufferOutput(SessionContext& session, JavaBinding& binding, std::string_view text, AddOutputKind stream) {
    if (text.size() >= kHoldLimit)
        return sendAfterHeld(session, binding, text, stream);
    if (stream != binding.heldStream || binding.heldText.size() + text.size() >= kHoldLimit)
        jniFlushHeldOutput(session, binding);
    // A text that follows a cancel must not turn up in the next task.
    if (!sesInterrupted(session))
        binding.heldText += text;
    binding.heldStream = stream;
}

void sendMessage(SessionContext& session, JavaBinding& binding, std::string_view text) {
    if (binding.passwordState == PasswordState::LoggingOn && text.find(kExpiredPasswordMark) != std::string_view::npos)
        binding.passwordState = PasswordState::Expired;
    sendAfterHeld(session, binding, text, AddOutputKind::Messages);
}

/// Tells the front end that an answer is wanted. False when it cancels instead.
bool announceQuestion(SessionContext& session, const ReadRequest& request) {
    const std::string_view prompt(request.prompt, request.prompt != nullptr ? request.promptLength : 0);
    return (prompt.empty() || jniSendOutput(session, prompt, AddOutputKind::Prompt)) &&
           (request.mode != QORBEL_READ_HIDDEN || jniSendOutput(session, "", AddOutputKind::InputHidden)) &&
           jniSendOutput(session, "", AddOutputKind::InputWanted);
}

bool deliverAnswer(std::string_view answer, ReadRequest& request) {
    if (request.buffer == nullptr || request.size == 0)
        return false;
    request.length = static_cast<std::uint32_t>(apiCopyOut(answer, request.buffer, request.size));
    if (request.length < answer.size())
        request.status = QORBEL_READ_TRUNCATED;
    return request.length == answer.size();
}

} // namespace

bool jniSendOutput(SessionContext& session, std::string_view text, AddOutputKind kind) {
    const JavaBinding* binding = jniBindingOf(session);
    const bool cancelled = binding != nullptr && binding->frontEnd.addOutput(text, kind);
    if (cancelled)
        apiCancel(session);
    return !cancelled;
}

void jniEndTask(SessionContext& session) {
    if (JavaBinding* binding = listeningBinding(*session.apiInstance))
        sendAfterHeld(session, *binding, "", AddOutputKind::EndOfTask);
}

std::uint32_t jniOutputCallback(ApiInstance* instance, WriteRequest* request) {
    JavaBinding* binding = listeningBinding(*instance);
    if (binding == nullptr)
        return QORBEL_SUCCESS;
    SessionContext& session = *instance->session;
    const std::string_view text(request->buffer, request->length);
    switch (request->stream) {
    case QORBEL_STREAM_ERROR:
        sendMessage(session, *binding, text);
        break;
    case QORBEL_STREAM_PAGE_BREAK:
        sendAfterHeld(session, *binding, "", AddOutputKind::PageBreak);
        break;
    case QORBEL_STREAM_BANNER:
    case QORBEL_STREAM_CONNECT_TRACE:
        break;
    default:
        jniBufferOutput(session, *binding, text, static_cast<AddOutputKind>(request->stream));
    }
    return QORBEL_SUCCESS;
}

std::uint32_t jniInputCallback(ApiInstance* instance, ReadRequest* request) {
    request->length = static_cast<std::uint32_t>(apiCopyOut("", request->buffer, request->size));
    JavaBinding* binding = listeningBinding(*instance);
    if (binding == nullptr)
        return QORBEL_FAILURE;
    // A visible question's prompt is held output, and the front end may cancel on it.
    jniFlushHeldOutput(*instance->session, *binding);
    if (sesInterrupted(*instance->session) || !announceQuestion(*instance->session, *request))
        return QORBEL_FAILURE;
    Text answer = binding->frontEnd.getInputVariable();
    const bool whole = deliverAnswer(answer, *request);
    memWipe(answer);
    return whole ? QORBEL_SUCCESS : QORBEL_FAILURE;
}

} // namespace qorbel
