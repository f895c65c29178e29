#include "host/instance.h"

#include "host/creation.h"
#include "session/memory.h"

namespace qorbel {
namespace {

/// What the library keeps behind the fields that the host sees.
struct InstanceRecord : ApiInstance {
    explicit InstanceRecord(const ApiInstance& wanted) : ApiInstance(wanted) {}

    HostMemory memory{*this};
    Owned<SessionContext> context;
};

template <class Function>
bool replace(Function& slot, ApiCallback function) {
    slot = reinterpret_cast<Function>(function);
    return true;
}

} // namespace

OwnedInstance apiCreateInstance(ApiInstance wanted) {
    if (wanted.allocate == nullptr || wanted.reallocate == nullptr || wanted.free == nullptr) {
        wanted.allocate = memDefaultAlloc;
        wanted.reallocate = memDefaultRealloc;
        wanted.free = memDefaultFree;
    }
    void* block = wanted.allocate(nullptr, sizeof(InstanceRecord));
    if (block == nullptr) {
        sesReportStartupError(StartupStep::Instance);
        return nullptr;
    }
    auto* record = new (block) InstanceRecord(wanted);
    OwnedInstance instance(record);
    record->context = sesCreateContext(*record, &record->memory);
    return record->context ? std::move(instance) : nullptr;
}

void apiFreeInstance(ApiInstance* instance) {
    const ApiFree release = instance->free;
    auto* record = static_cast<InstanceRecord*>(instance);
    record->context.reset();
    record->session = nullptr;
    std::destroy_at(record);
    release(instance, instance);
}

bool apiSetCallback(ApiInstance& instance, std::uint32_t id, ApiCallback function) {
    switch (id) {
    case QORBEL_CALLBACK_READ:
        return replace(instance.readInput, function);
    case QORBEL_CALLBACK_WRITE:
        return replace(instance.writeOutput, function);
    case QORBEL_CALLBACK_ALLOCATE:
        return replace(instance.allocate, function);
    case QORBEL_CALLBACK_REALLOCATE:
        return replace(instance.reallocate, function);
    case QORBEL_CALLBACK_FREE:
        return replace(instance.free, function);
    default:
        return false;
    }
}

} // namespace qorbel
