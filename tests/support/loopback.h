// A socket that listens on the loopback interface, for the servers that tests stand up.
#pragma once

namespace qorbel::test {

struct LoopbackListener {
    int socket = -1;
    int port = 0;
};

/// Listens on a port that the system picks, with room for as many callers as it allows waiting.
LoopbackListener listenOnLoopback();

} // namespace qorbel::test
