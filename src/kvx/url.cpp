/*
 * Splits names into URL parts, resolves one URL against another and downloads network URLs through
 * a libcurl that is opened at run time. A download starts in kvxUrlRead, which turns away names
 * that are no network URL or have no host, and hands the rest to fetch. That sends one request per
 * hop and asks kvxUrlMayRedirect before it takes the next one. The callbacks reach the caller's
 * text and cancel flag through one Download. Outcomes travel as views of string literals, and an
 * empty one means success.
 */
#include "kvx/url.h"

#include "kvx/text.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <exception>
#include <memory>
#include <string>

namespace qorbel {
namespace {

// A scheme added here has to be added to kProtocols too, or libcurl refuses a URL that kvxUrlParse
// accepts.
constexpr std::string_view kNetworkSchemes[] = {"http://", "https://", "ftp://"};
constexpr const char* kProtocols = "http,https,ftp";
constexpr long kMaxRedirections = 10;
constexpr long kConnectSeconds = 30;
// There is no limit on the whole transfer, only on standing still: less than one byte a second for
// this long ends it, so a slow but moving download may take any time.
constexpr long kStalledSeconds = 120;

/// The functions of libcurl that are used here. Linking it, with all that it brings along, would cost every start of
/// the program several milliseconds, so it is loaded when the first URL is met.
struct Curl {
    // The members are initialized in the order they are declared, and this order matters: find
    // needs `library` and `complete`, and `ready` needs every function pointer.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    bool complete = library != nullptr;

    template <class Function>
    Function* find(const char* name) {
        void* symbol = library ? dlsym(library, name) : nullptr;
        // One missing function makes the whole table unusable, as `ready` then stays false.
        complete = complete && symbol;
        return reinterpret_cast<Function*>(symbol);
    }

// It writes a declaration, which parentheses would break.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define QORBEL_CURL_FUNCTION(name) decltype(curl_##name)* name = find<decltype(curl_##name)>("curl_" #name)
    QORBEL_CURL_FUNCTION(global_init);
    QORBEL_CURL_FUNCTION(easy_init);
    QORBEL_CURL_FUNCTION(easy_setopt);
    QORBEL_CURL_FUNCTION(easy_perform);
    QORBEL_CURL_FUNCTION(easy_getinfo);
    QORBEL_CURL_FUNCTION(easy_cleanup);
    QORBEL_CURL_FUNCTION(url);
    QORBEL_CURL_FUNCTION(url_set);
    QORBEL_CURL_FUNCTION(url_get);
    QORBEL_CURL_FUNCTION(url_cleanup);
    QORBEL_CURL_FUNCTION(free);
#undef QORBEL_CURL_FUNCTION

    // The && keeps global_init from being called through a null pointer when the library or a
    // function was not found.
    bool ready = complete && global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
};

/// Null when the library is not installed.
const Curl* loadCurl() {
    // The first call decides for the life of the process: a library that could not be loaded then
    // is not tried again.
    static const Curl curl;
    return curl.ready ? &curl : nullptr;
}

/// What the callbacks of one transfer share.
struct Download {
    Text& content;
    const std::atomic<bool>& cancel;
    std::exception_ptr failure{}; ///< carried around the library, which no exception may cross
};

std::size_t receive(char* bytes, std::size_t /*one*/, std::size_t count, void* context) {
    auto& download = *static_cast<Download*>(context);
    try {
        download.content.append(bytes, count);
        return count;
    } catch (const std::exception&) {
        download.failure = std::current_exception();
        // A count other than the one received makes libcurl give up the transfer, and request then
        // throws the stored exception again.
        return 0;
    }
}

int checkCancel(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // Anything but 0 makes libcurl abort the transfer. describeFailure has no text of its own for
    // that, so the caller gets the general protocol message.
    return static_cast<Download*>(context)->cancel.load() ? 1 : 0;
}

/// Performs one request, and follows no redirection.
CURLcode request(const Curl& curl, CURL* handle, const std::string& url, Download& download) {
    CURLcode code = CURLE_OK;
    // The first option that fails keeps its code, and the later options and the transfer itself
    // are skipped. The option function is variadic, so numbers have to be passed as long, hence
    // the L suffixes and the long constants.
    const auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK)
            code = curl.easy_setopt(handle, option, value);
    };
    set(CURLOPT_URL, url.c_str());
    set(CURLOPT_PROTOCOLS_STR, kProtocols);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
    set(CURLOPT_WRITEFUNCTION, receive);
    set(CURLOPT_WRITEDATA, &download);
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, checkCancel);
    set(CURLOPT_XFERINFODATA, &download);
    if (code == CURLE_OK)
        code = curl.easy_perform(handle);
    // This comes before the code is looked at, so that a failure to store the content, such as a
    // lack of memory, reaches the caller as itself and not as a transfer error.
    if (download.failure)
        std::rethrow_exception(download.failure);
    return code;
}

std::string_view describeFailure(CURLcode code) {
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return "cannot handle access type";
    case CURLE_URL_MALFORMAT:
        return "invalid URL";
    case CURLE_OUT_OF_MEMORY:
        return "memory allocation failed";
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "bad proxy configuration";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return "failed to open TCP connection";
    case CURLE_SEND_ERROR:
        return "failed to send TCP data";
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_OPERATION_TIMEDOUT:
        return "failed to read TCP connection";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return "the server's certificate cannot be verified";
    case CURLE_SSL_CONNECT_ERROR:
        return "no secure connection could be made";
    case CURLE_LOGIN_DENIED:
        return "FTP login failed";
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
        return "failed to open file";
    default:
        return {};
    }
}

/// Empty for the one status that delivers a whole document.
std::string_view describeHttpStatus(long status) {
    // The division leaves the class of the status: 404 gives 4. A 206 gives 2 and falls to the
    // default, where it counts as a failure because only 200 is accepted.
    switch (status / 100) {
    case 1:
        return "internal error (1xx)";
    case 4:
        return status == 404 ? "page not found (505)" : "client request error (4xx)";
    case 5:
        return "misc server problem (5xx)";
    default:
        return status == 200 ? "" : "HTTP protocol error";
    }
}

/// Empty when the transfer brought the whole script.
std::string_view describeOutcome(const Curl& curl, CURL* handle, std::string_view url, CURLcode code) {
    // The URL is that of the last hop, so a redirection from HTTP to FTP is judged by the FTP
    // rules. An FTP reply code is no HTTP status and is not looked at.
    const bool ftp = kvxNlsStartsWithNoCase(url, "ftp");
    if (code != CURLE_OK) {
        const std::string_view known = describeFailure(code);
        return !known.empty() ? known : ftp ? "FTP general protocol failure" : "HTTP protocol error";
    }
    long status = 0;
    curl.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return ftp ? std::string_view() : describeHttpStatus(status);
}

/// Downloads a URL, following its redirections. Returns why that failed; empty when it did not.
std::string_view fetch(const Curl& curl, std::string url, Download& download) {
    const std::unique_ptr<CURL, decltype(curl.easy_cleanup)> handle(curl.easy_init(), curl.easy_cleanup);
    if (!handle)
        return "TCP/IP initialization failed";
    // The content may already hold text of the caller's, which has to survive the resize before
    // each request. That resize drops only the body that came with a redirection.
    const std::size_t start = download.content.size();
    // With a limit of 10 up to 11 requests are sent: the first one and one for each redirection.
    // If the eleventh answer redirects as well, the loop ends.
    for (long redirections = 0; redirections <= kMaxRedirections; ++redirections) {
        download.content.resize(start);
        const CURLcode code = request(curl, handle.get(), url, download);
        const char* location = nullptr;
        curl.easy_getinfo(handle.get(), CURLINFO_REDIRECT_URL, &location);
        if (code != CURLE_OK || !location)
            return describeOutcome(curl, handle.get(), url, code);
        if (!kvxUrlMayRedirect(url, location))
            return "redirection not allowed";
        // The location belongs to the handle and lasts only until its next transfer, so it is
        // copied here.
        url = location;
    }
    return "maximum redirections exceeded";
}

} // namespace

UrlParts kvxUrlParse(std::string_view name) {
    for (const std::string_view scheme : kNetworkSchemes) {
        if (!kvxNlsStartsWithNoCase(name, scheme))
            continue;
        UrlParts url{.kind = UrlScheme::Network, .scheme = takeBytes(name, scheme.size())};
        // The host is cut off first, so that an "@" in the path or query is not taken for the end
        // of credentials. Without any of the three characters the position is npos and the host
        // takes all that is left.
        url.host = takeBytes(name, name.find_first_of("/?#"));
        // Without an "@" rfind gives npos, and npos + 1 is 0, so nothing is taken. After the
        // scheme, "u@h:80/a.sql?q=1" splits into "u@", "h:80", "/a.sql" and "?q=1".
        url.credentials = takeBytes(url.host, url.host.rfind('@') + 1);
        url.path = takeBytes(name, name.find_first_of("?#"));
        url.query = name;
        return url;
    }
    return {.kind = kvxNlsStartsWithNoCase(name, "file:") ? UrlScheme::File : UrlScheme::None, .path = name};
}

void kvxUrlCompose(Text& out, const UrlParts& url) {
    out.append(url.scheme).append(url.host).append(url.path).append(url.query);
}

bool kvxUrlResolve(Text& out, std::string_view base, std::string_view reference) {
    const Curl* curl = loadCurl();
    if (!curl)
        return false;
    const std::unique_ptr<CURLU, decltype(curl->url_cleanup)> url(curl->url(), curl->url_cleanup);
    const auto applies = [&](std::string_view text) {
        // The handle remembers what was set before, so a relative reference is resolved against
        // the base: "b.sql" met at "/dir/a.sql" gives "/dir/b.sql". The base has to be absolute,
        // as the handle is still empty when it is applied.
        return curl->url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), CURLU_ALLOW_SPACE) == CURLUE_OK;
    };
    char* resolved = nullptr;
    if (!url || !applies(base) || !applies(reference) ||
        curl->url_get(url.get(), CURLUPART_URL, &resolved, 0) != CURLUE_OK)
        return false;
    // The string was allocated by libcurl and has to go back to its own free function, even when
    // appending it throws.
    const std::unique_ptr<char, decltype(curl->free)> owner(resolved, curl->free);
    out += resolved;
    return true;
}

bool kvxUrlMayRedirect(std::string_view from, std::string_view to) {
    constexpr std::string_view kSecure = "https:";
    // The secure scheme is compared without regard to case. From HTTPS an FTP target is refused
    // like a plain HTTP one, while HTTP and FTP may lead to each other.
    return kvxUrlParse(to).kind == UrlScheme::Network &&
           (!kvxNlsStartsWithNoCase(from, kSecure) || kvxNlsStartsWithNoCase(to, kSecure));
}

bool kvxUrlRead(std::string_view url, Text& content, Text& errorText, const std::atomic<bool>& cancel) {
    // The parts serve only for the checks; the request gets the whole URL, with its credentials.
    const UrlParts parts = kvxUrlParse(url);
    Download download{content, cancel};
    if (parts.kind != UrlScheme::Network)
        errorText = "cannot handle access type";
    else if (parts.host.empty())
        errorText = "host not specified";
    else if (const Curl* curl = loadCurl())
        errorText = fetch(*curl, std::string(url), download);
    else
        errorText = "libcurl cannot be loaded";
    // Each branch above assigns the text, so a message left from an earlier call cannot turn a
    // success into a failure.
    return errorText.empty();
}

} // namespace qorbel
