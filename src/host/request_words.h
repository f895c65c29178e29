// Reading and writing the words of an ApiRequest.
#pragma once

#include "host/requests.h"

namespace qorbel {

template <class T>
T* pointerIn(std::uintptr_t word) {
    return reinterpret_cast<T*>(word); // NOLINT(performance-no-int-to-ptr): the host put a pointer in the word
}

inline std::uintptr_t wordFor(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

/// The terminated text that a word points to; empty for null.
inline std::string_view textIn(std::uintptr_t word) {
    return word != 0 ? pointerIn<const char>(word) : "";
}

inline std::string_view textIn(std::uintptr_t word, std::uintptr_t length) {
    return word != 0 ? std::string_view(pointerIn<const char>(word), length) : "";
}

/// Copies a text into the buffer of word `index`, whose size the next word holds. Returns the length copied.
inline std::size_t fillBuffer(const ApiRequest& request, std::size_t index, std::string_view text) {
    return apiCopyOut(text, pointerIn<char>(request.arg[index]), request.arg[index + 1]);
}

/// The same, with the length returned in place of the size.
inline void fillCountedBuffer(ApiRequest& request, std::size_t index, std::string_view text) {
    request.arg[index + 1] = fillBuffer(request, index, text);
}

/// Chains the nodes of a list in their order, and returns the word for its head.
template <class Node>
std::uintptr_t linkNodes(Vector<Node>& nodes) {
    for (std::size_t index = 1; index < nodes.size(); ++index)
        nodes[index - 1].next = &nodes[index];
    return nodes.empty() ? 0 : wordFor(nodes.data());
}

} // namespace qorbel
