// A web server on the loopback interface, with canned answers.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <thread>

namespace qorbel::test {

/// Serves one request at a time until the end of the scope. A path that it has no answer for gets a 404.
class HttpServer {
public:
    /// Each path's whole answer, from the status line on.
    explicit HttpServer(std::map<std::string, std::string> answers);
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    ~HttpServer();

    /// `credentials` is empty, or ends in "@".
    std::string url(std::string_view path, std::string_view credentials = {}) const;

    /// Answers: a document, one that breaks off before its announced end, and a redirection.
    static std::string document(std::string_view body);
    static std::string cutShort(std::string_view body);
    static std::string redirect(std::string_view location);

private:
    void serve() const;

    std::map<std::string, std::string> answers_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

} // namespace qorbel::test
