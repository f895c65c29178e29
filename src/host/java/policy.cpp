#include "host/java/policy.h"

#include "host/requests.h"
#include "kvx/text.h"

#include <mutex>

namespace qorbel {
namespace {

constexpr std::size_t kMaxIdentifierListLength = 32766;

struct Policy {
    bool entmapUnlocked = false;
    bool urlScriptsAllowed = true;
    Text connectIdentifierList{heapMemory()};
    /// Whether init named connect identifiers at all. A list that it asked for allows only what it holds, and so
    /// nothing when its items were empty or too long.
    bool identifiersLimited = false;
};

std::mutex policyMutex;
Policy policy;

void joinIdentifiers(std::span<const std::optional<Text>> identifiers) {
    Text& list = policy.connectIdentifierList;
    list.clear();
    policy.identifiersLimited = true;
    for (const std::optional<Text>& identifier : identifiers) {
        if (!identifier)
            continue;
        const std::string_view separator = list.empty() ? "" : ",";
        if (list.size() + separator.size() + identifier->size() > kMaxIdentifierListLength)
            return;
        list.append(separator).append(*identifier);
    }
}

} // namespace

void jniSetPolicy(std::span<const std::optional<Text>> arguments) {
    const std::lock_guard lock(policyMutex);
    if (arguments.empty() || !arguments[0])
        return;
    policy.entmapUnlocked = !kvxNlsEqualsNoCase(*arguments[0], "NONE");
    if (arguments.size() < 2 || !arguments[1])
        return;
    policy.urlScriptsAllowed = kvxNlsEqualsNoCase(*arguments[1], "TRUE");
    if (arguments.size() > 2)
        joinIdentifiers(arguments.subspan(2));
}

void jniApplyPolicy(SessionContext& session) {
    const std::lock_guard lock(policyMutex);
    if (!policy.entmapUnlocked)
        apiLockEntmap(session);
    session.host.webUrlAccessAllowed = policy.urlScriptsAllowed;
    apiSetNameList(session, policy.connectIdentifierList);
    // An empty text would lift the limit, but a list of which nothing was left still asked for one.
    session.host.connectIdentifiersLimited |= policy.identifiersLimited;
}

} // namespace qorbel
