// URLs: telling them from file names, resolving them and downloading them.
#pragma once

#include "kvx/storage.h"

#include <atomic>
#include <string_view>

namespace qorbel {

enum class UrlScheme {
    None,    ///< no URL that is known here, and so a file name
    File,    ///< file:
    Network, ///< http://, https:// or ftp://
};

/// The parts of a name, as views into it. Put together in this order they give the name again.
struct UrlParts {
    UrlScheme kind = UrlScheme::None;
    std::string_view scheme;      ///< with its "://"
    std::string_view credentials; ///< with their "@"
    std::string_view host;        ///< with the port
    std::string_view path;        ///< all of a name that is no network URL
    std::string_view query;       ///< from the "?" or "#" on
};

UrlParts kvxUrlParse(std::string_view name);

/// Appends the URL without its user and password, as it may be shown.
void kvxUrlCompose(Text& out, const UrlParts& url);

/// Appends the absolute URL that `reference` names when it is met at `base`. False when there is none.
bool kvxUrlResolve(Text& out, std::string_view base, std::string_view reference);

/// Whether a redirection may be followed: never to a local file, and never from HTTPS to a plain scheme.
bool kvxUrlMayRedirect(std::string_view from, std::string_view to);

/// Appends what a network URL holds, verifying the certificate of a secure one. Gives up when `cancel` is set. On
/// failure `errorText` says why, and what was appended is of no use.
bool kvxUrlRead(std::string_view url, Text& content, Text& errorText, const std::atomic<bool>& cancel);

} // namespace qorbel
