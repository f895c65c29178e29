// Whether a server with given settings is the one that a host name leads to.
#pragma once

#include <string>
#include <string_view>

namespace qorbel::postgres {

/// Whether libpq takes a host for the place of a local socket.
inline bool isSocketFolder(std::string_view host) {
    return host.starts_with('/') || host.starts_with('@');
}

/// Whether `folder` is in a value of unix_socket_directories.
bool hasSocketIn(std::string_view socketFolders, const std::string& folder);

/// Whether a server on this machine with that value of listen_addresses answers at `host`.
bool listensOn(std::string_view listenAddresses, const std::string& host);

} // namespace qorbel::postgres
