#include "interp/substitution.h"

#include "interp/host_input.h"
#include "interp/scanner.h"
#include "interp/variables.h"
#include "output/writer.h"
#include "session/messages.h"

#include <algorithm>
#include <array>

namespace qorbel {
namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::uint32_t kAnswerNotRead = 2501;

/// The next stretch of a text: plain text, or one reference.
struct Segment {
    std::string_view plain; ///< for a prefix that no name follows, that prefix
    bool isReference = false;
    bool doubled = false;
    Text name;
};

std::size_t findSetting(std::string_view text, char setting) {
    return setting == '\0' ? npos : text.find(setting);
}

/// Where the first DEFINE or ESCAPE character stands.
std::size_t findSpecial(const Settings& settings, std::string_view text) {
    if (!settings.scan)
        return npos;
    const std::size_t prefix = findSetting(text, settings.define);
    return std::min(prefix, findSetting(text.substr(0, prefix), settings.escape));
}

Segment nextSegment(SessionContext& session, std::string_view& text) {
    Segment segment{.plain = text.substr(0, findSpecial(session.settings, text)), .name = Text(session.memory)};
    if (segment.plain.empty() && text.front() == session.settings.define) {
        segment.isReference = true;
        segment.doubled = text.size() > 1 && text[1] == text[0];
        segment.plain = text.substr(0, segment.doubled ? 2 : 1);
    } else if (segment.plain.empty()) {
        text.remove_prefix(1);
        segment.plain = text.substr(0, 1);
    }
    text.remove_prefix(segment.plain.size());
    if (segment.isReference) {
        std::string_view rest = text;
        segment.name = lexReadIdentifier(session, rest);
        if (!segment.name.empty())
            text = rest;
    }
    return segment;
}

void reportUnreadAnswer(SessionContext& session, ReadStatus status) {
    if (status == ReadStatus::EndOfInput) {
        outWrite(session, OutputStream::Normal, "\n");
        msgError(session, msg::inputEndedAtPrompt);
    } else if (status == ReadStatus::Truncated) {
        msgError(session, msg::answerTooLong, kMaxAnswerLength);
    } else {
        msgInternalError(session, kAnswerNotRead, Severity::Continues, {static_cast<std::int64_t>(status)});
    }
}

/// Asks for the value of an undefined variable, and keeps it for a doubled reference. Nothing when there is no answer.
std::optional<Text> askForValue(SessionContext& session, const Segment& reference) {
    if (!session.host.webMode)
        msgPrint(session, MessageKind::Warning, msg::valuePrompt, reference.name);
    std::array<char, kMaxAnswerLength + 1> buffer;
    const HostReply answer =
        rdrReadAnswer(session, buffer, msgFormat(session, msg::valuePrompt, reference.name), ReadMode::Line);
    if (!answer.ok() && !sesInterrupted(session))
        reportUnreadAnswer(session, answer.status);
    if (!answer.ok() || sesInterrupted(session))
        return std::nullopt;
    outCopyToSpool(session, answer.text);
    outLineBreak(session);
    if (reference.doubled && !substSetVariable(session, reference.name, answer.text))
        msgError(session, msg::cannotKeepVariable, reference.name);
    return Text(answer.text, session.memory);
}

Expansion appendValue(SessionContext& session, const Segment& reference, Text& out) {
    const SubstVariable* variable = substFindVariable(session, reference.name);
    const std::optional<Text> value = variable ? substValueText(session, *variable) : askForValue(session, reference);
    if (!value)
        return variable ? Expansion::Overflow : Expansion::Abandoned;
    out += *value;
    return Expansion::Substituted;
}

} // namespace

bool substMayChange(const SessionContext& session, std::string_view text) {
    return findSpecial(session.settings, text) != npos;
}

Expansion substExpandLine(SessionContext& session, std::string_view text, Text& out, std::size_t limit) {
    const std::size_t start = out.size();
    Expansion result = Expansion::Copied;
    while (!text.empty() && (result == Expansion::Copied || result == Expansion::Substituted)) {
        const Segment segment = nextSegment(session, text);
        if (segment.name.empty())
            out += segment.plain;
        else
            result = appendValue(session, segment, out);
        if (out.size() - start > limit)
            result = Expansion::Overflow;
    }
    return result;
}

bool substListReferences(SessionContext& session, std::string_view text, Vector<VariableReference>& list) {
    while (!text.empty()) {
        Segment segment = nextSegment(session, text);
        if (segment.isReference && segment.name.empty())
            return false;
        if (!segment.isReference || substFindDefine(session, segment.name))
            continue;
        const auto listed = std::ranges::find(list, segment.name, &VariableReference::name);
        if (listed == list.end())
            list.push_back({std::move(segment.name), segment.doubled});
        else
            listed->doubled |= segment.doubled;
    }
    return true;
}

} // namespace qorbel
