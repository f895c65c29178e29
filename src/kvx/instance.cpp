/*
 * Passes the calls that administer an instance to the driver of the open session. The Driver
 * members defined here refuse their request with a failure that holds the driver's name. The
 * kvxPriv functions run inside guardCall, which empties the error handle first and turns a Failure
 * into an error status.
 */
#include "kvx/instance.h"

#include "kvx/link.h"

namespace qorbel {
namespace {

// Throws when no session is open, so it is called within guardCall. The cancel is forgotten before
// the new request goes out, not after.
Driver& readyDriver(KvxConnection& connection) {
    Driver& driver = connection.link()->session();
    driver.forgetCancel();
    return driver;
}

} // namespace

std::vector<KvxErrorRecord> Driver::startInstance(const KvxStartup&, KvxTextSink) {
    throw notSupported("starting an instance", name());
}

std::vector<KvxErrorRecord> Driver::stopInstance(KvxShutdownMode) {
    throw notSupported("stopping an instance", name());
}

KvxArchiveState Driver::archiveLog(const KvxArchiveRequest&) {
    throw notSupported("log archiving", name());
}

void Driver::debug(std::string_view, std::span<const std::string_view>, KvxTextSink) {
    throw notSupported("a debugging command", name());
}

KvxStatus kvxPrivStartup(KvxError& error, KvxConnection& connection, const KvxStartup& startup, KvxTextSink progress) {
    return guardCall(error,
                     [&] { return succeedWith(error, readyDriver(connection).startInstance(startup, progress)); });
}

KvxStatus kvxPrivShutdown(KvxError& error, KvxConnection& connection, KvxShutdownMode mode) {
    return guardCall(error, [&] { return succeedWith(error, readyDriver(connection).stopInstance(mode)); });
}

KvxStatus kvxPrivArchiveLog(KvxError& error, KvxConnection& connection, const KvxArchiveRequest& request,
                            KvxArchiveState& state) {
    return guardCall(error, [&] {
        // The assignment comes after the driver has answered, so a failure leaves the caller's
        // state as it was.
        state = readyDriver(connection).archiveLog(request);
        return KvxStatus::Success;
    });
}

KvxStatus kvxPrivDebug(KvxError& error, KvxConnection& connection, std::string_view text,
                       std::span<const std::string_view> words, KvxTextSink output) {
    return guardCall(error, [&] {
        readyDriver(connection).debug(text, words, output);
        return KvxStatus::Success;
    });
}

} // namespace qorbel
