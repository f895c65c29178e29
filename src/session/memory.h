// A session's memory: the host's functions as a memory resource, the one rule for running out, and the scratch arena.
#pragma once

#include "qorbel/qorbel.h"
#include "session/context.h"

#include <cstddef>
#include <exception>
#include <memory_resource>
#include <new>

namespace qorbel {

/// The standard memory functions, for a host that brings none.
void* memDefaultAlloc(ApiInstance* instance, std::uint32_t size);
void* memDefaultRealloc(ApiInstance* instance, void* block, std::uint32_t size);
void memDefaultFree(ApiInstance* instance, void* block);

/// Thrown when the host has no block to give.
struct AllocationFailure : std::bad_alloc {
    explicit AllocationFailure(std::size_t wanted) : size(wanted) {}

    std::size_t size;
};

/// Allocates through whichever functions an instance holds at the time.
class HostMemory final : public std::pmr::memory_resource {
public:
    explicit HostMemory(ApiInstance& instance) : instance_(instance) {}

private:
    void* do_allocate(std::size_t size, std::size_t alignment) override;
    void do_deallocate(void* block, std::size_t size, std::size_t alignment) override;
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }

    ApiInstance& instance_;
};

/// Reports the exception that stopped a session's work, and interrupts that work. Running out of memory is fatal and
/// is reported once in a session's life; anything else is an internal error.
void memReportFailure(SessionContext& session, const std::exception& failure);

/// Runs `work`, and returns false after reporting it when an exception cut it short. It stands around the line loops
/// and every exported function; nothing else catches a failed allocation.
template <class Work>
bool memGuard(SessionContext& session, Work&& work) {
    try {
        work();
        return true;
    } catch (const std::exception& failure) {
        memReportFailure(session, failure);
        return false;
    }
}

/// Memory for short-lived temporaries: a bump pointer, which a ScratchScope moves back.
/// What does not fit comes from the session's memory instead.
struct ScratchArena final : std::pmr::memory_resource {
    static constexpr std::size_t kSize = 20000;

    explicit ScratchArena(Memory sessionMemory) : overflow(sessionMemory) {}

    Memory overflow;
    std::size_t used = 0;
    alignas(std::max_align_t) std::byte block[kSize];

private:
    void* do_allocate(std::size_t size, std::size_t alignment) override;
    void do_deallocate(void* bytes, std::size_t size, std::size_t alignment) override;
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
};

/// Marks the scratch arena, and releases all that was taken since at the end of the scope. Containers on `memory()`
/// are declared after it, and do not grow while an inner scope lives.
class ScratchScope {
public:
    explicit ScratchScope(SessionContext& session) : arena_(*session.scratchArena), mark_(arena_.used) {}
    ScratchScope(const ScratchScope&) = delete;
    ScratchScope& operator=(const ScratchScope&) = delete;
    ~ScratchScope() { arena_.used = mark_; }

    Memory memory() const { return &arena_; }

private:
    ScratchArena& arena_;
    std::size_t mark_;
};

} // namespace qorbel
