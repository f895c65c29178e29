// Containers that live on a memory resource chosen by their owner.
#pragma once

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qorbel {

/// An allocator over a std::pmr::memory_resource. Unlike the standard one it has no default and a copied container
/// keeps its resource, so that forgetting a session's memory is a compile error instead of a trip to the global heap.
template <class T>
class Allocator {
public:
    using value_type = T;

    Allocator(std::pmr::memory_resource* resource) noexcept : resource_(resource) {}
    template <class U>
    Allocator(const Allocator<U>& other) noexcept : resource_(other.resource()) {}

    T* allocate(std::size_t count) { return static_cast<T*>(resource_->allocate(count * sizeof(T), alignof(T))); }
    void deallocate(T* block, std::size_t count) { resource_->deallocate(block, count * sizeof(T), alignof(T)); }
    std::pmr::memory_resource* resource() const noexcept { return resource_; }

    friend bool operator==(const Allocator& a, const Allocator& b) { return a.resource_ == b.resource_; }

private:
    std::pmr::memory_resource* resource_;
};

/// Where a container's storage comes from. Converts to the allocator of every container below.
using Memory = Allocator<std::byte>;

using Text = std::basic_string<char, std::char_traits<char>, Allocator<char>>;

template <class T>
using Vector = std::vector<T, Allocator<T>>;

/// The process heap, for code that works for no session.
inline Memory heapMemory() noexcept {
    return std::pmr::new_delete_resource();
}

/// Destroys a record made by memNew. It remembers how, so that an Owned may point to an incomplete type.
struct OwnedDeleter {
    std::pmr::memory_resource* resource = nullptr;
    void (*destroy)(std::pmr::memory_resource*, void*) = nullptr;

    void operator()(void* record) const { destroy(resource, record); }
};

template <class T>
using Owned = std::unique_ptr<T, OwnedDeleter>;

/// Makes `T{arguments...}` in `memory`.
template <class T, class... Arguments>
Owned<T> memNew(Memory memory, Arguments&&... arguments) {
    constexpr auto destroy = [](std::pmr::memory_resource* resource, void* record) {
        static_cast<T*>(record)->~T();
        Allocator<T>(resource).deallocate(static_cast<T*>(record), 1);
    };
    T* block = Allocator<T>(memory).allocate(1);
    try {
        return Owned<T>(new (block) T{std::forward<Arguments>(arguments)...}, {memory.resource(), destroy});
    } catch (...) {
        Allocator<T>(memory).deallocate(block, 1);
        throw;
    }
}

/// Overwrites bytes with zeros in a way that the optimiser keeps.
void memWipe(void* bytes, std::size_t size);

/// Wipes all of a text's storage, also beyond its present length, and leaves it empty.
void memWipe(Text& text);

/// Makes room in a text for `size` bytes, as reserve does, but wipes the block that it gives up: a text that grows in
/// place would leave it to the heap as it was, perhaps with a password in it.
void memReserveWiped(Text& text, std::size_t size);

/// A text that holds a password. Every block that it gives up is wiped first.
class Secret {
public:
    explicit Secret(Memory memory) : text_(memory) {}
    Secret(std::string_view text, Memory memory) : text_(text, memory) {}
    Secret(const Secret&) = default;
    Secret& operator=(const Secret& other) {
        if (this != &other)
            assign(other.view());
        return *this;
    }
    ~Secret() { clear(); }

    /// `text` must not lie inside this secret.
    Secret& assign(std::string_view text);
    Secret& append(std::string_view text);
    void clear() { memWipe(text_); }

    std::string_view view() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    char* data() { return text_.data(); }
    std::size_t size() const { return text_.size(); }
    bool empty() const { return text_.empty(); }

private:
    Text text_;
};

} // namespace qorbel
