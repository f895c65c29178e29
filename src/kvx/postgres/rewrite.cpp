/*
 * Builds the text for the server from the typed one and a sorted list of edits, and turns places
 * in the sent text back into places in the typed one. Both directions walk the same list and rely
 * on its order. An error's place is worked out in the sent text first, from a character position
 * or from the line of a block, and only then mapped back.
 */
#include "kvx/postgres/rewrite.h"

#include "kvx/text.h"

#include <algorithm>
#include <charconv>

namespace qorbel::postgres {
namespace {

/// The bytes before a position of the server's, which counts characters from 1 where it knows the encoding.
std::size_t bytesBefore(std::string_view text, std::size_t position, const Channel& channel) {
    const std::size_t characters = std::max<std::size_t>(position, 1) - 1;
    if (channel.setting("server_encoding") == "SQL_ASCII")
        return std::min(characters, text.size());
    return kvxNlsFirstChars(text, characters).size();
}

/// The line of a DO block that was running: the last entry of a context, such as "... inline_code_block line 3 at IF".
std::size_t blockLineOf(std::string_view context) {
    const std::size_t block = context.rfind("inline_code_block");
    // Without the marker `block` is npos, so no digit is found either and the line stays 0, which
    // locate takes as unknown.
    const std::size_t digits = context.find_first_of("0123456789", block);
    std::size_t line = 0;
    if (digits != context.npos)
        std::from_chars(context.data() + digits, context.data() + context.size(), line);
    return line;
}

std::size_t startOfLine(std::string_view text, std::size_t line) {
    std::size_t offset = 0;
    for (; line > 1 && text.find('\n', offset) != text.npos; --line)
        offset = text.find('\n', offset) + 1;
    return std::min(text.find_first_not_of(" \t", offset), text.size());
}

/// Where a statement that PL/pgSQL sent stands in its block, from `from` on. It sends one with its INTO blanked out.
std::size_t findInnerQuery(std::string_view block, std::size_t from, std::string_view query) {
    const auto found = std::search(block.begin() + from, block.end(), query.begin(), query.end(),
                                   [](char typed, char sent) { return sent == typed || sent == ' '; });
    // An empty query would match at `from` itself, so it counts as not found.
    return query.empty() || found == block.end() ? block.npos : static_cast<std::size_t>(found - block.begin());
}

} // namespace

void Rewrite::replace(std::size_t offset, std::size_t length, std::string text) {
    // The search passes edits at the same offset, so insertions at one place keep the order of
    // their calls. After an edit at 5 of length 3, one at 5 or 7 is dropped and one at 8 is kept.
    const auto place = std::upper_bound(edits_.begin(), edits_.end(), offset,
                                        [](std::size_t wanted, const Edit& edit) { return wanted < edit.offset; });
    if (place == edits_.begin() || std::prev(place)->offset + std::prev(place)->length <= offset)
        edits_.insert(place, {offset, length, std::move(text)});
}

void Rewrite::prepend(std::string text) {
    // Going through replace would put it behind other insertions at 0, or drop it if the first
    // characters are replaced.
    edits_.insert(edits_.begin(), {0, 0, std::move(text)});
}

std::string Rewrite::text() const {
    std::string text;
    std::size_t copied = 0;
    for (const Edit& edit : edits_) {
        text.append(source_.substr(copied, edit.offset - copied)).append(edit.text);
        copied = edit.offset + edit.length;
    }
    return text.append(source_.substr(copied));
}

void Rewrite::locate(ServerFailure& failure, const Channel& channel) const {
    const std::string sent = text();
    std::size_t offset = 0;
    if (failure.position > 0) {
        offset = bytesBefore(sent, failure.position, channel);
    } else if (const std::size_t line = blockLineOf(failure.context); line > 0) {
        offset = startOfLine(sent, line);
        const std::size_t query = findInnerQuery(sent, offset, failure.innerQuery);
        // If the query is not found, the start of the line remains the answer.
        if (query != sent.npos)
            offset = query + bytesBefore(failure.innerQuery, failure.innerPosition, channel);
    }
    failure.error.offset = sourceOffset(offset);
}

std::size_t Rewrite::sourceOffset(std::size_t sentOffset) const {
    std::size_t source = 0;
    for (const Edit& edit : edits_) {
        const std::size_t kept = edit.offset - source;
        // A place inside an edit's text maps to the edit's start. With ":name" at 7 replaced by
        // "$1", sent offset 8 gives 7, while 10 lies past the edit and gives 12 + 1 = 13.
        if (sentOffset < kept + edit.text.size())
            return source + std::min(sentOffset, kept);
        sentOffset -= kept + edit.text.size();
        source = edit.offset + edit.length;
    }
    return std::min(source + sentOffset, source_.size());
}

} // namespace qorbel::postgres
