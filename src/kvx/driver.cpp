/*
 * Holds what drivers have in common: the choice of a driver for a connect identifier, the fitting
 * of new values into bound variables, and defaults for calls that a driver need not support.
 * makeDriver asks a process-wide registry first, which DriverRegistration objects fill and empty
 * under its lock, and only then parses the identifier. Parameter::assign converts by the
 * variable's type and throws before it has changed anything.
 */
#include "kvx/driver.h"

#include "kvx/bulk.h"
#include "kvx/decimal_digits.h"
#include "kvx/number_format.h"
#include "kvx/text.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace qorbel {
namespace {

struct Registry {
    std::mutex lock;
    std::map<std::string, DriverRegistration::Factory, std::less<>> factories;
};

// Built on first use, so a DriverRegistration with static storage can register from any source
// file. As its constructor comes through here, the registry is also destroyed after such an
// object.
Registry& registry() {
    static Registry instance;
    return instance;
}

// Returns a copy, so the factory runs after the lock is released and may itself register a driver.
// An unknown identifier gives an empty function, which tests false.
DriverRegistration::Factory registeredFactory(std::string_view identifier) {
    const std::lock_guard guard(registry().lock);
    const auto found = registry().factories.find(identifier);
    return found == registry().factories.end() ? nullptr : found->second;
}

Failure doesNotFit(const Parameter& parameter, std::string_view why) {
    return makeFailure(kvn::kValueError, fmt::format("cannot assign to :{}: {}", parameter.name, why));
}

/// The text of the binary float nearest to `text`; nothing when there is none.
template <class Float>
std::optional<std::string> nearestFloat(std::optional<Float> value, std::string_view text) {
    if (!value)
        return std::nullopt;
    // An infinity or a NaN keeps the spelling it came with; a finite value is written anew, so
    // 0.10 becomes 0.1.
    return std::isfinite(*value) ? fmt::format("{}", *value) : std::string(text);
}

/// The one spelling of a NUMBER, so that 1.50 is 1.5 and 1e3 a whole number wherever the variable is used next.
std::string plainNumber(const Number& value) {
    char text[kPlainNumberSize];
    return std::string(kvxNumToTextPlain(value, text));
}

std::string fitNumber(const Parameter& parameter, std::string_view text) {
    text = trimBlanks(text);
    std::optional<std::string> number;
    if (parameter.type == KvxType::BinaryFloat)
        number = nearestFloat(kvxFloatFromText(text), text);
    else if (parameter.type == KvxType::BinaryDouble)
        number = nearestFloat(kvxDoubleFromText(text), text);
    else if (const std::optional<Number> exact = kvxNumFromValue(text))
        number = plainNumber(*exact);
    if (!number)
        throw doesNotFit(parameter, "the value is no number that it can hold");
    return std::move(*number);
}

// A character limit takes precedence over a byte limit, and a limit of 0 means no check and no
// padding. A Char is filled up with blanks to its limit: with maxChars 5, "ab" gets three.
std::string fitText(const Parameter& parameter, std::string_view text) {
    const bool inCharacters = parameter.maxChars != 0;
    const std::size_t limit = inCharacters ? parameter.maxChars : parameter.maxBytes;
    const std::size_t length = inCharacters ? kvxNlsCharCount(text) : text.size();
    if (limit != 0 && length > limit)
        throw doesNotFit(parameter, fmt::format("the value has {} {} and the limit is {}", length,
                                                inCharacters ? "characters" : "bytes", limit));
    std::string fitted(text);
    if (parameter.type == KvxType::Char && length < limit)
        fitted.append(limit - length, ' ');
    return fitted;
}

} // namespace

// The fit functions throw before the assignment to value, so a refused value leaves both the old
// one and the assigned flag as they were.
void Parameter::assign(const KvxValue& newValue) {
    if (type == KvxType::Cursor && !newValue.isNull)
        throw doesNotFit(*this, "a cursor variable takes OPEN .. FOR");
    if (newValue.isNull)
        value.reset();
    else if (kvxIsNumeric(type))
        value = fitNumber(*this, newValue.bytes);
    else if (type == KvxType::Char || type == KvxType::Varchar2)
        value = fitText(*this, newValue.bytes);
    else
        value = std::string(newValue.bytes);
    assigned = true;
}

// Names are compared without regard to case, and the first match wins. The span only refers to the
// parameters, so even a const Request hands out one that can be assigned to.
Parameter& Request::parameter(std::string_view placeholder) const {
    const std::string_view name = placeholder.substr(placeholder.starts_with(':') ? 1 : 0);
    const auto found =
        std::ranges::find_if(parameters, [&](const Parameter& each) { return kvxNlsEqualsNoCase(each.name, name); });
    if (found == parameters.end())
        throw makeFailure(kvn::kUnboundPlaceholder, fmt::format("the placeholder {} has no value", placeholder));
    return *found;
}

Outcome Outcome::of(Rows rows) {
    Outcome outcome;
    outcome.results.push_back(std::move(rows));
    return outcome;
}

// When execute throws, commit is not reached, and the error goes to the caller with nothing
// committed here.
Outcome Driver::executeAndCommit(const Request& request) {
    Outcome outcome = execute(request);
    commit();
    return outcome;
}

Rows Driver::openCursor(std::string_view) {
    throw notSupported("a cursor column", name());
}

void Driver::readObject(const KvxObjectType&, std::string_view, KvxInstance&) {
    throw notSupported("an object value", name());
}

std::unique_ptr<BulkAccess> Driver::bulkAccess() {
    throw notSupported("COPY", name());
}

std::unique_ptr<Driver> makeDriver(DriverContext& context, std::string_view identifier) {
    // A registered identifier goes to its factory unparsed, even if it would also read as a host
    // or a service name.
    if (const DriverRegistration::Factory factory = registeredFactory(identifier))
        return factory(context);
    const std::optional<ConnectTarget> target = resolveConnectIdentifier(identifier);
    // The identifier is not quoted back: after a slip of the hand it may hold part of a password.
    if (!target)
        throw makeFailure(kvn::kBadIdentifier, "the connect identifier is malformed; write host[:port][/database], "
                                               "sqlite:PATH or a service name");
    if (!kvxIdentifierAllowed(identifier, context.access))
        throw makeFailure(kvn::kNotAllowed, "this session may not open a local file as a database");
    // Every target that is not Sqlite goes to the PostgreSQL driver, so a further kind of database
    // needs its own case here.
    const auto make = target->database == ConnectTarget::Database::Sqlite ? makeSqliteDriver : makePostgresDriver;
    return make(context, *target);
}

DriverRegistration::DriverRegistration(std::string identifier, Factory factory) : identifier_(std::move(identifier)) {
    const std::lock_guard guard(registry().lock);
    // The member is the key because the argument has been moved from. Registering an identifier
    // again replaces its factory.
    registry().factories[identifier_] = std::move(factory);
}

DriverRegistration::~DriverRegistration() {
    const std::lock_guard guard(registry().lock);
    // Only the factory goes; from now on makeDriver parses the identifier like any other.
    registry().factories.erase(identifier_);
}

} // namespace qorbel
