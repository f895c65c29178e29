/*
 * Wipes password text from memory before its block is given up, both when a text is cleared and
 * when it outgrows its storage.
 */
#include "kvx/storage.h"

#include <cstring>

namespace qorbel {

void memWipe(void* bytes, std::size_t size) {
    explicit_bzero(bytes, size);
}

void memWipe(Text& text) {
    memWipe(text.data(), text.capacity());
    text.clear();
}

Secret& Secret::assign(std::string_view text) {
    clear();
    return append(text);
}

void memReserveWiped(Text& text, std::size_t size) {
    if (size <= text.capacity())
        return;
    Text larger(text.get_allocator());
    larger.reserve(2 * size);
    larger.append(text);
    // The swap leaves the old block in `larger`, where it is wiped before its destructor frees it.
    text.swap(larger);
    memWipe(larger);
}

Secret& Secret::append(std::string_view text) {
    memReserveWiped(text_, text_.size() + text.size());
    text_.append(text);
    return *this;
}

} // namespace qorbel
