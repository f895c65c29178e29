#pragma once

#include "kvx/postgres/channel.h"

namespace qorbel::postgres {

/// The text that is sent for a statement: what the user typed, with a few edits. It remembers them, to find the place
/// of an error in what was typed.
class Rewrite {
public:
    explicit Rewrite(std::string_view source) : source_(source) {}

    /// Edits may come in any order. One that starts within an earlier one is dropped.
    void replace(std::size_t offset, std::size_t length, std::string text);
    void replace(const SqlToken& token, std::string text) { replace(token.offset, token.text.size(), std::move(text)); }
    void insert(std::size_t offset, std::string text) { replace(offset, 0, std::move(text)); }

    /// Puts a text before everything else, earlier insertions included.
    void prepend(std::string text);

    std::string text() const;

    /// Sets the offset of a failure that sending text() over `channel` met.
    void locate(ServerFailure& failure, const Channel& channel) const;

private:
    struct Edit {
        std::size_t offset;
        std::size_t length;
        std::string text;
    };

    std::size_t sourceOffset(std::size_t sentOffset) const;

    std::string_view source_;
    std::vector<Edit> edits_; ///< In the order of their offsets.
};

} // namespace qorbel::postgres
