#include "support/loopback.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace qorbel::test {

LoopbackListener listenOnLoopback() {
    LoopbackListener listener{.socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    // The address leaves the port at 0, so bind picks a free one, and getsockname writes that
    // choice back into the address.
    EXPECT_TRUE(bind(listener.socket, generic, size) == 0 && listen(listener.socket, SOMAXCONN) == 0 &&
                getsockname(listener.socket, generic, &size) == 0);
    listener.port = ntohs(address.sin_port);
    return listener;
}

} // namespace qorbel::test
