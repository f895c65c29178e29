/*
 * Plays the host of an embedded session by handing szolmInitiate five callbacks for memory, output
 * and input. The callbacks receive no pointer to their TestSession, so allocate puts a header with
 * the owner before each block, and the instance, itself such a block, leads back through it. Until
 * an instance exists, a thread-local pointer set by the constructor takes its place. Writes to
 * stdout gather as pieces, from which run() and output() build text, while reads consume the
 * queued answers.
 */
#include "support/session.h"

#include "kvx/text.h"
#include "session/os.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>

namespace qorbel::test {
namespace {

/// Lies in front of every block, so that the instance, which is one of them, leads to its owner.
struct alignas(std::max_align_t) BlockHeader {
    TestSession* owner;
};

// Set only while szolmInitiate runs, since the first allocation comes before there is an instance
// whose header could name the owner.
thread_local TestSession* startingSession = nullptr;

BlockHeader* headerOf(void* block) {
    return static_cast<BlockHeader*>(block) - 1;
}

TestSession& ownerOf(ApiInstance* instance) {
    return instance != nullptr ? *headerOf(instance)->owner : *startingSession;
}

void* allocate(ApiInstance* instance, std::uint32_t size) {
    TestSession& owner = ownerOf(instance);
    // The count is at least 1 when compared, so a failAllocation of 0 never matches. With 3, the
    // third request alone returns null, and it is not counted as live.
    if (++owner.allocations == owner.failAllocation)
        return nullptr;
    ++owner.liveBlocks;
    return new (std::malloc(sizeof(BlockHeader) + size)) BlockHeader{&owner} + 1;
}

void* reallocate(ApiInstance*, void* block, std::uint32_t size) {
    // The header moves with the contents, so the owner stays known, and liveBlocks needs no change
    // because one block replaces another.
    return static_cast<BlockHeader*>(std::realloc(headerOf(block), sizeof(BlockHeader) + size)) + 1;
}

void release(ApiInstance*, void* block) {
    TestSession& owner = *headerOf(block)->owner;
    --owner.liveBlocks;
    if (!owner.watched.empty()) {
        // The requested size is not stored, so the search covers all that malloc made usable
        // behind the header. It must come before the free.
        const std::string_view bytes(static_cast<const char*>(block),
                                     malloc_usable_size(headerOf(block)) - sizeof(BlockHeader));
        owner.watchedFreed += bytes.find(owner.watched) != std::string_view::npos ? 1 : 0;
    }
    std::free(headerOf(block));
}

std::uint32_t writeOutput(ApiInstance* instance, WriteRequest* request) {
    TestSession& owner = ownerOf(instance);
    if (owner.onWrite && !owner.onWrite(*request)) {
        errno = ENOSPC;
        request->status = QORBEL_WRITE_OS_ERROR;
        return QORBEL_FAILURE;
    }
    // Only stdout is captured; a write to another handle really reaches its file.
    if (request->handle != stdout)
        return osDefaultWrite(instance, request);
    owner.pieces.push_back(
        {static_cast<OutputStream>(request->stream), std::string(std::string_view(request->buffer, request->length))});
    return QORBEL_SUCCESS;
}

std::uint32_t readInput(ApiInstance* instance, ReadRequest* request) {
    if (request->handle != nullptr && request->handle != stdin)
        return osDefaultRead(instance, request);
    TestSession& owner = ownerOf(instance);
    if (request->prompt != nullptr)
        owner.prompts.emplace_back(request->prompt, request->promptLength);
    if (owner.answers.empty()) {
        request->status = QORBEL_READ_END;
        return QORBEL_FAILURE;
    }
    // A visible line ends in the newline that the user's Enter would give; a hidden one comes
    // without it.
    const std::string line = owner.answers.front() + (request->mode == QORBEL_READ_HIDDEN ? "" : "\n");
    owner.answers.pop_front();
    // Copies at most size - 1 characters. The answer has already left the queue, so the rest of a
    // longer line is lost.
    if (request->buffer != nullptr && request->size > 0)
        request->length = static_cast<std::uint32_t>(line.copy(request->buffer, request->size - 1));
    if (owner.readStatuses.empty())
        return QORBEL_SUCCESS;
    request->status = owner.readStatuses.front();
    owner.readStatuses.pop_front();
    return request->status == QORBEL_READ_OK ? QORBEL_SUCCESS : QORBEL_FAILURE;
}

CountedText counted(const std::string& text) {
    return {text.c_str(), static_cast<std::uint32_t>(text.size())};
}

std::string expandTabs(std::string_view text) {
    Text expanded(heapMemory());
    while (!text.empty()) {
        // Takes one line with its newline, or all that is left when there is none: "ab\ncd" gives
        // "ab\n", then "cd", where npos is capped to 1 and 1 is added.
        const std::string_view line = text.substr(0, std::min(text.find('\n'), text.size() - 1) + 1);
        kvxStrTabsToBlanks(expanded, line);
        text.remove_prefix(line.size());
    }
    return std::string(expanded);
}

} // namespace

TestSession::TestSession(SessionOptions options) : failAllocation(options.failAllocation) {
    startingSession = this;
    const std::uint32_t result = szolmInitiate(&session_, options.restrictionLevel, QORBEL_INTERFACE_VERSION, allocate,
                                               reallocate, release, writeOutput, readInput, options.mode);
    startingSession = nullptr;
    // A start that fails without a planned allocation failure throws; with one, the object stays
    // usable and handle() is null.
    if (result != QORBEL_SUCCESS && failAllocation == 0)
        throw std::runtime_error("the session did not start");
}

TestSession::~TestSession() {
    terminate();
}

bool TestSession::connect(const std::string& identifier, const std::string& user, const std::string& password,
                          std::uint32_t privilege) {
    const CountedText texts[] = {counted(user), counted(password), counted(identifier)};
    return szolmConnect(session_, &texts[0], &texts[1], &texts[2], privilege) == QORBEL_SUCCESS;
}

std::string TestSession::run(const std::string& text) {
    pieces.clear();
    szolmExecute(session_, text.c_str());
    return output();
}

bool TestSession::terminate() {
    // Clearing session_ first makes a second call harmless, such as the destructor's after an
    // explicit terminate(): it returns true and only checks the blocks again.
    const bool terminated = session_ == nullptr || szolmTerminate(std::exchange(session_, nullptr)) == QORBEL_SUCCESS;
    EXPECT_EQ(liveBlocks, 0U) << "blocks outlived the session";
    return terminated;
}

std::string TestSession::output() const {
    std::string text;
    for (const Piece& piece : pieces)
        text += piece.text;
    return expandTabs(text);
}

std::string TestSession::output(OutputStream stream) const {
    std::string text;
    for (const Piece& piece : pieces) {
        if (piece.stream == stream)
            text += piece.text;
    }
    return expandTabs(text);
}

std::string TestSession::takeOutput() {
    std::string text = output();
    pieces.clear();
    return text;
}

} // namespace qorbel::test
