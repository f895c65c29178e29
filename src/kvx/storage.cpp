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

Secret& Secret::append(std::string_view text) {
    // Growing in place would release the old block with the password still in it.
    if (text.size() > text_.capacity() - text_.size()) {
        Text larger(text_.get_allocator());
        larger.reserve(2 * (text_.size() + text.size()));
        larger.append(text_);
        text_.swap(larger);
        memWipe(larger);
    }
    text_.append(text);
    return *this;
}

} // namespace qorbel
