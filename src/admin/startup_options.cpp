#include "admin/startup_options.h"

#include "admin/services.h"
#include "admin/tokens.h"
#include "session/messages.h"

namespace qorbel {
namespace {

using enum StartupWord;

constexpr AdminKeyword<StartupWord> kStartupWords[] = {
    {"force", Force},     {"restrict", Restrict},   {"pfile", Pfile},         {"mount", Mount},
    {"open", Open},       {"read", Read},           {"only", Only},           {"write", Write},
    {"recover", Recover}, {"nomount", Nomount},     {"exclusive", Exclusive}, {"parallel", Parallel},
    {"shared", Shared},   {"retry", Retry},         {"quiet", Quiet},         {"migrate", Migrate},
    {"upgrade", Upgrade}, {"downgrade", Downgrade}, {"pluggable", Pluggable}, {"database", Database},
};

struct Reading {
    SessionContext& session;
    std::string_view text;
    ContainerKind container;
    StartupOptions options{session.memory};
    int retries = 0;

    bool inPluggable() const { return container == ContainerKind::Pluggable; }
    AdminKeywordToken<StartupWord> next() { return admScanToken(session.memory, text, kStartupWords); }

    /// Passes `condition` on, and gives the general refusal when it does not hold.
    bool require(bool condition) const { return condition || msgError(session, msg::badStartupOptions); }
};

bool readName(Reading& reading, Text& name) {
    const auto token = reading.next();
    name = token.text;
    return reading.require(token.kind == AdminTokenKind::Word);
}

bool readParameterFile(Reading& reading) {
    const bool misplaced = reading.options.has(Pfile, Database);
    if (reading.inPluggable() && (misplaced || !reading.session.settings._12_1_pdb))
        return msgError(reading.session, msg::notInPluggable);
    return reading.require(!misplaced && reading.next().kind == AdminTokenKind::Equals) &&
           readName(reading, reading.options.parameterFile);
}

bool readAccessMode(Reading& reading) {
    StartupOptions& options = reading.options;
    const std::optional<StartupWord> mode = reading.next().code;
    options.readOnly = mode == Only;
    options.readWrite = mode == Write;
    return reading.require(options.has(Open) && !options.has(Read) && (options.readOnly || options.readWrite));
}

/// Each of the two words of PLUGGABLE DATABASE comes before all that speaks of what to do.
bool acceptPluggableWord(Reading& reading, StartupWord word) {
    const StartupOptions& options = reading.options;
    if (word == Pluggable && reading.inPluggable())
        return msgError(reading.session, msg::notInPluggable);
    if (reading.container == ContainerKind::InstanceDown)
        return msgError(reading.session, msg::pluggableNeedsInstance);
    return reading.require(!options.has(word, Mount, Nomount, Recover, Force, Restrict, Open) &&
                           (!options.has(Pfile) || reading.session.settings._12_1_pdb));
}

bool readPluggableName(Reading& reading) {
    reading.options.pluggableTarget = true;
    return acceptPluggableWord(reading, Database) && reading.require(reading.options.has(Pluggable)) &&
           readName(reading, reading.options.pluggableName);
}

/// Judges a keyword by those before it, and reads what belongs to it.
bool acceptKeyword(Reading& reading, StartupWord word) {
    StartupOptions& options = reading.options;
    switch (word) {
    case Pfile:
        return readParameterFile(reading);
    case Mount:
    case Nomount:
        return reading.require(!options.has(word, Database) && !reading.inPluggable());
    case Recover:
        return reading.require(!options.has(Recover, Database));
    case Retry:
        return reading.require(++reading.retries <= options.count(Parallel, Shared));
    case Read:
        return readAccessMode(reading);
    case Only:
        return reading.require(options.has(Read));
    case Write:
        return reading.require(options.readWrite);
    case Migrate:
    case Upgrade:
    case Downgrade:
        return reading.require(!options.changesRelease());
    case Pluggable:
        return acceptPluggableWord(reading, Pluggable);
    case Database:
        return readPluggableName(reading);
    default:
        return reading.require(!options.has(word));
    }
}

bool acceptToken(Reading& reading, const AdminKeywordToken<StartupWord>& token) {
    StartupOptions& options = reading.options;
    if (token.code) {
        const bool accepted = acceptKeyword(reading, *token.code);
        options.given.set(static_cast<std::size_t>(*token.code));
        return accepted;
    }
    const bool isFirstName = token.kind == AdminTokenKind::Word && options.databaseName.empty();
    options.databaseName = token.text;
    return reading.require(isFirstName && options.count(Mount, Open) == 1 && !options.pluggableTarget);
}

bool goTogether(const StartupOptions& options) {
    if (options.has(Pluggable) && !options.has(Database))
        return false;
    if (options.pluggableTarget && options.has(Force) && options.has(Open, Restrict))
        return false;
    if (options.has(Recover) && (!options.has(Open) || options.readOnly))
        return false;
    if (options.changesRelease() && options.has(Restrict, Force, Mount, Nomount, Open))
        return false;
    return options.count(Open, Mount, Nomount) <= 1;
}

} // namespace

std::optional<StartupOptions> admReadStartupOptions(SessionContext& session, std::string_view text,
                                                    ContainerKind container) {
    Reading reading{session, text, container};
    reading.options.pluggableTarget = reading.inPluggable();
    for (auto token = reading.next(); token.kind != AdminTokenKind::End; token = reading.next()) {
        if (!acceptToken(reading, token))
            return std::nullopt;
    }
    if (reading.options.pluggableTarget && !admMayHaveContainers(session)) {
        msgError(session, msg::serverTooOld);
        return std::nullopt;
    }
    if (!reading.require(goTogether(reading.options)))
        return std::nullopt;
    return std::move(reading.options);
}

} // namespace qorbel
