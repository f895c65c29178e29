#include "host/java/handles.h"

#include "db/connection.h"
#include "host/embedding.h"
#include "host/instance.h"
#include "host/requests.h"
#include "session/text.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace qorbel {

/// The table's mutex guards every field that changes.
struct SessionSlot {
    SessionContext* session = nullptr;
    SessionHandle handle = kNoSession;
    std::thread::id holder{};
    bool ending = false;
    Text connectedAs{heapMemory()};

    bool isLeased() const { return holder != std::thread::id(); }
};

namespace {

/// Until the web variant's own level takes its place.
constexpr std::uint32_t kStartingRestrictLevel = 3;

struct SessionTable {
    std::mutex mutex{};
    std::condition_variable leaseEnded{};
    Vector<Owned<SessionSlot>> slots{heapMemory()};
    SessionHandle lastHandle = kNoSession;

    SessionSlot* find(SessionHandle handle) const {
        const auto slot = std::ranges::find(slots, handle, &SessionSlot::handle);
        return slot != slots.end() ? slot->get() : nullptr;
    }

    /// Numbers come round again only after all have been used, so that a stale one leads to no other session.
    SessionHandle nextHandle() {
        do {
            lastHandle = lastHandle % std::numeric_limits<SessionHandle>::max() + 1;
        } while (find(lastHandle) != nullptr);
        return lastHandle;
    }
};

/// Never destroyed: Java threads may still be at work while the process exits.
SessionTable& sessionTable() {
    static SessionTable& table = *memNew<SessionTable>(heapMemory()).release();
    return table;
}

/// Takes a slot out of the table, and ends its session once the lock is given up.
void retire(std::unique_lock<std::mutex> lock, const SessionSlot& slot) {
    SessionContext* session = slot.session;
    std::erase_if(sessionTable().slots, [&](const Owned<SessionSlot>& held) { return held.get() == &slot; });
    lock.unlock();
    szolmRstIFlag(session);
    szolmDisconnect(session);
    szolmTerminate(session);
}

} // namespace

SessionHandle jniOpenSession(std::uint32_t mode) {
    SessionContext* session = nullptr;
    if (szolmInitiate(&session, kStartingRestrictLevel, QORBEL_INTERFACE_VERSION, nullptr, nullptr, nullptr,
                      jniOutputCallback, jniInputCallback, mode) != QORBEL_SUCCESS)
        return kNoSession;
    OwnedInstance untilListed(session->apiInstance);
    SessionTable& table = sessionTable();
    const std::lock_guard lock(table.mutex);
    table.slots.push_back(memNew<SessionSlot>(heapMemory(), session, table.nextHandle()));
    static_cast<void>(untilListed.release()); // the table holds it now
    return table.slots.back()->handle;
}

void jniEndSession(SessionHandle handle) {
    std::unique_lock lock(sessionTable().mutex);
    SessionSlot* slot = sessionTable().find(handle);
    if (slot == nullptr)
        return;
    if (!slot->isLeased())
        return retire(std::move(lock), *slot);
    slot->ending = true;
    apiCancel(*slot->session);
}

Text jniConnectedAs(SessionHandle handle) {
    const std::lock_guard lock(sessionTable().mutex);
    const SessionSlot* slot = sessionTable().find(handle);
    return slot != nullptr && !slot->ending ? slot->connectedAs : Text(heapMemory());
}

SessionLease::SessionLease(SessionHandle handle, JavaBinding& binding) {
    SessionTable& table = sessionTable();
    std::unique_lock lock(table.mutex);
    SessionSlot* slot = nullptr;
    table.leaseEnded.wait(lock, [&] {
        slot = table.find(handle);
        return slot == nullptr || !slot->isLeased() || slot->holder == std::this_thread::get_id();
    });
    if (slot == nullptr || slot->isLeased())
        return;
    slot_ = slot;
    slot->holder = std::this_thread::get_id();
    slot->session->host.hostBinding = &binding;
    // A cancel was meant for the task that it stopped, and must not silence this one.
    szolmRstIFlag(slot->session);
}

SessionLease::~SessionLease() {
    if (slot_ == nullptr)
        return;
    std::unique_lock lock(sessionTable().mutex);
    sessionTable().leaseEnded.notify_all();
    // A session that ends stays bound, so that the front end hears of a commit that fails.
    if (slot_->ending) {
        retire(std::move(lock), *slot_);
    } else {
        slot_->session->host.hostBinding = nullptr;
        slot_->holder = {};
    }
}

SessionContext& SessionLease::session() const {
    return *slot_->session;
}

void SessionLease::publishConnection() const {
    SessionContext& context = session();
    Text connectedAs(heapMemory());
    if (connIsConnected(context))
        connectedAs = strFormat(heapMemory(), "%s@%s", context.connection->user, apiShortIdentifier(context));
    const std::lock_guard lock(sessionTable().mutex);
    slot_->connectedAs = std::move(connectedAs);
}

void SessionLease::endSession() const {
    const std::lock_guard lock(sessionTable().mutex);
    slot_->ending = true;
}

} // namespace qorbel
