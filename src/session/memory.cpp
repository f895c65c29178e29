/*
 * Serves the session's requests for memory through the instance's callbacks, and short-lived ones
 * from a fixed block that falls back on the session's memory. A request that the host cannot meet
 * becomes an AllocationFailure. memGuard catches it and hands it to memReportFailure, which
 * reports it and raises the interrupt flag.
 */
#include "session/memory.h"

#include "session/messages.h"
#include "session/os.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <limits>
#include <stdexcept>

namespace qorbel {
namespace {

/// Hosts are asked for a little more than is needed, in steps of four bytes.
constexpr std::size_t kPadding = 15;
constexpr std::size_t kSizeStep = 4;
// The padded size must still fit the callback's 32 bits: 4294967280 + 15 is exactly 4294967295.
constexpr std::size_t kLargestRequest = std::numeric_limits<std::uint32_t>::max() - kPadding;

constexpr std::uint32_t kUnexpectedException = 2010;

bool isOutOfMemory(const std::exception& failure) {
    // Standard containers throw length_error when asked to grow past their largest size, so it
    // counts as running out too.
    return dynamic_cast<const std::bad_alloc*>(&failure) != nullptr ||
           dynamic_cast<const std::length_error*>(&failure) != nullptr;
}

void reportOutOfMemory(SessionContext& session, const std::exception& failure) {
    if (session.status.fatalError || sesInterrupted(session))
        return;
    // Set before the message is printed, so that a second failure on the way finds it and returns
    // at once.
    session.status.fatalError = true;
    const auto* known = dynamic_cast<const AllocationFailure*>(&failure);
    msgError(session, msg::outOfMemory, known != nullptr ? known->size : 0);
    msgReportOsError(session, ENOMEM);
}

} // namespace

void* memDefaultAlloc(ApiInstance*, std::uint32_t size) {
    return std::malloc(size);
}

void* memDefaultRealloc(ApiInstance*, void* block, std::uint32_t size) {
    return std::realloc(block, size);
}

void memDefaultFree(ApiInstance*, void* block) {
    std::free(block);
}

void* HostMemory::do_allocate(std::size_t size, std::size_t) {
    if (size > kLargestRequest)
        throw AllocationFailure(size);
    // Adds 15 and rounds down to a multiple of four: 1 becomes 16, 10 becomes 24, and even 0 asks
    // for 12.
    const auto padded = static_cast<std::uint32_t>((size + kPadding) / kSizeStep * kSizeStep);
    void* block = instance_.allocate(&instance_, padded);
    if (block == nullptr)
        throw AllocationFailure(size);
    return block;
}

void HostMemory::do_deallocate(void* block, std::size_t, std::size_t) {
    instance_.free(&instance_, block);
}

void memReportFailure(SessionContext& session, const std::exception& failure) {
    try {
        if (isOutOfMemory(failure))
            reportOutOfMemory(session, failure);
        else
            msgInternalError(session, kUnexpectedException, Severity::Continues);
    } catch (const std::exception&) {
        // The message needs no memory, and is out. The error log and a WHENEVER action do, and cannot be served.
    }
    // Reached even when the report itself ran out of memory, so the work is interrupted either
    // way.
    sesSetInterruptFlag(session);
}

void* ScratchArena::do_allocate(std::size_t size, std::size_t alignment) {
    const std::size_t start = (used + alignment - 1) & ~(alignment - 1);
    // The first test keeps the unsigned subtraction in the second from wrapping.
    if (start >= kSize || size > kSize - start)
        return overflow.resource()->allocate(size, alignment);
    used = start + size;
    return block + start;
}

void ScratchArena::do_deallocate(void* bytes, std::size_t size, std::size_t alignment) {
    // std::less orders pointers into unrelated blocks, which a plain < does not promise. Bytes
    // inside the arena are not given back here; ScratchScope does that.
    constexpr std::less<const void*> before;
    if (before(bytes, block) || !before(bytes, block + kSize))
        overflow.resource()->deallocate(bytes, size, alignment);
}

} // namespace qorbel
