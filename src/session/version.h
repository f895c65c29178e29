// Release numbers: the program's own, the server's, and the one whose behaviour a session imitates.
#pragma once

#include "kvx/storage.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qorbel {

struct SessionContext;

/// A release number such as 12.1.0.2.0. All zeros, for a server that is not known yet, is below every release.
struct Version {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t release = 0;
    std::uint32_t update = 0;
    std::uint32_t patch = 0;

    /// Two digits for each part: 12.1.0.2.0 is 1201000200.
    constexpr std::uint32_t decimal() const {
        return (((major * 100 + minor) * 100 + release) * 100 + update) * 100 + patch;
    }

    static constexpr Version fromDecimal(std::uint32_t digits) {
        return {digits / 100'000'000, digits / 1'000'000 % 100, digits / 10'000 % 100, digits / 100 % 100,
                digits % 100};
    }

    // The comparison that the compiler writes for this compares with a literal 0.
    auto operator<=>(const Version&) const = default; // NOLINT(modernize-use-nullptr)
};

inline constexpr Version kProgramRelease{12, 1, 0, 2, 0};

/// The first three parts, as in "12.1.0".
Text strFormatVersion(Version version, Memory memory);

/// Reads "major.minor" or "major.minor.release", with one more point allowed at the end.
/// A part too large to hold becomes the largest value, so that a range check refuses it.
std::optional<Version> strParseVersion(std::string_view text);

/// Whether the server's release is `wanted` or later: `sysvVersionAtLeast(session, {10, 2})`.
bool sysvVersionAtLeast(const SessionContext& session, Version wanted);

/// Whether QORBELCOMPATIBILITY is `wanted` or later: `sysvCompatibilityAtLeast(session, {10, 0})`.
bool sysvCompatibilityAtLeast(const SessionContext& session, Version wanted);

} // namespace qorbel
