/*
 * Compares a server's settings with the place a client would connect to: by folder for local
 * sockets, by network address otherwise. Both public functions first split the setting into items.
 * A host matches once one of its addresses can be bound here and is also covered by a listed item.
 * Names are looked up on each call and nothing is kept between calls.
 */
#include "kvx/postgres/listener.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace qorbel::postgres {
namespace {

using Addresses = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

/// The items of a setting that is a list, without blanks and quotes around them.
std::vector<std::string> itemsOf(std::string_view list) {
    constexpr std::string_view kPadding = " \t\"";
    std::vector<std::string> items;
    while (!list.empty()) {
        const std::string_view item = list.substr(0, list.find(','));
        // The last item has no comma behind it: "a,b" loses 2 characters, then min(2, 1) = 1.
        list.remove_prefix(std::min(item.size() + 1, list.size()));
        if (const std::size_t first = item.find_first_not_of(kPadding); first != item.npos)
            items.emplace_back(item.substr(first, item.find_last_not_of(kPadding) + 1 - first));
    }
    return items;
}

Addresses resolve(const std::string& host) {
    addrinfo wanted{};
    wanted.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // A failed lookup yields null, so the callers' loops run zero times and the answer is false.
    return {getaddrinfo(host.c_str(), nullptr, &wanted, &found) == 0 ? found : nullptr, freeaddrinfo};
}

/// Only an address of this machine can be bound.
bool isLocal(const addrinfo& address) {
    const int probe = socket(address.ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    const bool bound = bind(probe, address.ai_addr, address.ai_addrlen) == 0;
    close(probe);
    return bound;
}

bool covers(const std::string& listened, const addrinfo& address) {
    if (listened == "*" || listened == (address.ai_family == AF_INET ? "0.0.0.0" : "::"))
        return true;
    const Addresses own = resolve(listened);
    for (const addrinfo* each = own.get(); each != nullptr; each = each->ai_next) {
        // Lengths go first, so memcmp never reads past the shorter address.
        if (each->ai_addrlen == address.ai_addrlen &&
            std::memcmp(each->ai_addr, address.ai_addr, each->ai_addrlen) == 0)
            return true;
    }
    return false;
}

} // namespace

bool hasSocketIn(std::string_view socketFolders, const std::string& folder) {
    return std::ranges::any_of(itemsOf(socketFolders), [&](const std::string& each) {
        std::error_code missing;
        // Equal spelling suffices even where no such file exists; otherwise two paths to one
        // folder match, and an error counts as no match.
        return each == folder || std::filesystem::equivalent(each, folder, missing);
    });
}

bool listensOn(std::string_view listenAddresses, const std::string& host) {
    const std::vector<std::string> listened = itemsOf(listenAddresses);
    const Addresses wanted = resolve(host);
    for (const addrinfo* address = wanted.get(); address != nullptr; address = address->ai_next) {
        const auto coversIt = [&](const std::string& each) { return covers(each, *address); };
        // The same address must pass both tests.
        if (isLocal(*address) && std::ranges::any_of(listened, coversIt))
            return true;
    }
    return false;
}

} // namespace qorbel::postgres
