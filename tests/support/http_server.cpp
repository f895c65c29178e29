/*
 * Answers HTTP requests from a map of paths to ready-made responses, on a thread of its own. The
 * thread accepts a connection, reads the request's head, sends the answer found for its path and
 * closes the connection. The map is filled before the thread starts and not changed afterwards, so
 * it needs no lock.
 */
#include "support/http_server.h"

#include "support/loopback.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace qorbel::test {
namespace {

std::string answerWith(std::string_view statusAndHeaders, std::string_view body, std::size_t announcedLength) {
    return "HTTP/1.1 " + std::string(statusAndHeaders) +
           "\r\nConnection: close\r\nContent-Length: " + std::to_string(announcedLength) + "\r\n\r\n" +
           std::string(body);
}

// Reads byte by byte up to the blank line, then takes what stands between the first two spaces:
// "GET /a.sql HTTP/1.1" gives "/a.sql".
std::string requestedPath(int connection) {
    std::string request;
    for (char byte = 0; !request.ends_with("\r\n\r\n") && read(connection, &byte, 1) == 1;)
        request += byte;
    const std::size_t start = request.find(' ') + 1;
    return request.substr(start, request.find(' ', start) - start);
}

} // namespace

HttpServer::HttpServer(std::map<std::string, std::string> answers) : answers_(std::move(answers)) {
    setenv("no_proxy", "127.0.0.1", 1);
    const LoopbackListener listener = listenOnLoopback();
    listener_ = listener.socket;
    port_ = listener.port;
    // The thread comes last, since serve reads listener_ at once.
    thread_ = std::thread([this] { serve(); });
}

HttpServer::~HttpServer() {
    // The shutdown makes a blocked accept4 fail, which ends the loop in serve. The descriptor is
    // closed only after the join, so that the thread cannot meet its number in another use.
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
}

void HttpServer::serve() const {
    for (int connection; (connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; close(connection)) {
        const auto known = answers_.find(requestedPath(connection));
        const std::string answer =
            known != answers_.end() ? known->second : answerWith("404 Not Found", "prompt 404", 10);
        // MSG_NOSIGNAL turns a client that has gone into an error here instead of a SIGPIPE that
        // would end the tests.
        send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
    }
}

std::string HttpServer::url(std::string_view path, std::string_view credentials) const {
    return "http://" + std::string(credentials) + "127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::string HttpServer::document(std::string_view body) {
    return answerWith("200 OK", body, body.size());
}

std::string HttpServer::cutShort(std::string_view body) {
    // A body of 3 bytes is announced as 4, so the client sees the connection close one byte early.
    return answerWith("200 OK", body, body.size() + 1);
}

std::string HttpServer::redirect(std::string_view location) {
    return answerWith("302 Found\r\nLocation: " + std::string(location), "prompt 302\n", 11);
}

} // namespace qorbel::test
