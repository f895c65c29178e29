#include "session/version.h"

#include "session/context.h"
#include "session/text.h"

#include <algorithm>
#include <limits>

namespace qorbel {
namespace {

/// Reads the digits up to the next point, and steps over that point.
std::optional<std::uint32_t> readPart(std::string_view& text) {
    const std::string_view digits = text.substr(0, text.find('.'));
    text.remove_prefix(std::min(digits.size() + 1, text.size()));
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit))
        return std::nullopt;
    return strParseUnsigned(digits).value_or(std::numeric_limits<std::uint32_t>::max());
}

} // namespace

Text strFormatVersion(Version version, Memory memory) {
    return strFormat(memory, "%d.%d.%d", version.major, version.minor, version.release);
}

std::optional<Version> strParseVersion(std::string_view text) {
    const auto major = readPart(text);
    const auto minor = readPart(text);
    const auto release = text.empty() ? 0 : readPart(text);
    if (!major || !minor || !release || !text.empty())
        return std::nullopt;
    return Version{*major, *minor, *release};
}

bool sysvVersionAtLeast(const SessionContext& session, Version wanted) {
    return session.release >= wanted;
}

bool sysvCompatibilityAtLeast(const SessionContext& session, Version wanted) {
    return session.settings.qorbelcompatibility >= wanted;
}

} // namespace qorbel
