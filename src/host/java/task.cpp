/*
 * Reads the fields of a task from its array of strings, and sends numbered errors to the front
 * end. Absent and null elements give defaults instead of failing, so a short array is harmless to
 * read.
 */
#include "host/java/task.h"

#include "output/markup.h"
#include "session/text.h"

namespace qorbel {
namespace {

// The code and the handle come first, so argument(0) is element 2.
constexpr std::size_t kFirstArgument = 2;
constexpr std::size_t kMaxErrorLength = 2499;

// A null element counts as 0, which is Connect when read as a code and kNoSession when read as a
// handle.
std::int32_t numberIn(const std::optional<Text>& element) {
    return element ? strLeadingInteger(strSkipSpaces(*element)).value : 0;
}

} // namespace

Task::~Task() {
    for (std::optional<Text>& element : elements_) {
        if (element)
            memWipe(*element);
    }
}

JniTaskCode Task::code() const {
    return elements_.empty() ? JniTaskCode::NoFurtherTask : static_cast<JniTaskCode>(numberIn(elements_[0]));
}

std::optional<SessionHandle> Task::handle() const {
    return elements_.size() > 1 ? std::optional(numberIn(elements_[1])) : std::nullopt;
}

std::string_view Task::argument(std::size_t index) const {
    return hasArgument(index) ? std::string_view(*elements_[kFirstArgument + index]) : "";
}

bool Task::hasArgument(std::size_t index) const {
    return kFirstArgument + index < elements_.size() && elements_[kFirstArgument + index];
}

void jniReportError(SessionContext& session, MessageId message, std::string_view argument) {
    // The front end takes it for HTML, like every other message.
    Text shown(session.memory);
    if (session.markup->entmap)
        htmlMapEntities(shown, argument);
    else
        shown = argument;
    // The number is padded to four digits: 7 gives "QB2-0007: ". The limit below counts this
    // prefix too.
    const Text text =
        strFormat(session.memory, "QB2-%04d: %s", message.number, msgFormatById(session, message, {shown}));
    jniSendOutput(session, kvxNlsCutBytes(text, kMaxErrorLength), AddOutputKind::Messages);
}

} // namespace qorbel
