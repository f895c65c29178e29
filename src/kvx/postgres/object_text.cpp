#include "kvx/postgres/object_text.h"

#include "kvx/postgres/results.h"

#include <algorithm>

namespace qorbel::postgres {
namespace {

Failure malformed() {
    return makeFailure(kvn::kDatabaseError, "a composite or array value is not in the form of its type");
}

std::string_view between(char opener, std::string_view text, char closer) {
    if (text.size() < 2 || text.front() != opener || text.back() != closer)
        throw malformed();
    return text.substr(1, text.size() - 2);
}

/// Takes one part as it is written, up to the comma behind it. Only in an array do braces group.
std::string_view takeWritten(std::string_view& text, bool inArray) {
    std::size_t end = 0;
    bool quoted = false;
    for (int depth = 0; end < text.size() && (text[end] != ',' || quoted || depth > 0); ++end) {
        if (text[end] == '\\')
            ++end;
        else if (text[end] == '"')
            quoted = !quoted;
        else if (inArray && !quoted)
            depth += (text[end] == '{') - (text[end] == '}');
    }
    if (quoted || end > text.size())
        throw malformed();
    const std::string_view written = text.substr(0, end);
    text.remove_prefix(end);
    return written;
}

/// The value that a written part stands for. Where the two differ, it is added to `storage`.
std::string_view valueOf(std::string_view written, bool isBytea, std::string& storage) {
    const std::size_t start = storage.size();
    if (written.starts_with('"')) {
        const std::string_view inner = between('"', written, '"');
        for (std::size_t at = 0; at < inner.size(); ++at) {
            const bool escapes = (inner[at] == '\\' || inner[at] == '"') && at + 1 < inner.size();
            storage += inner[escapes ? ++at : at];
        }
        written = std::string_view(storage).substr(start);
    }
    if (!isBytea)
        return written;
    std::string bytes;
    decodeBytea(written, bytes);
    return std::string_view(storage.erase(start).append(bytes)).substr(start);
}

KvxPart takePart(std::string_view& text, const KvxObjectType& type, KvxInstance& instance) {
    const bool inArray = type.isCollection();
    const std::string_view written = takeWritten(text, inArray);
    if (written == (inArray ? "NULL" : ""))
        return {};
    if (inArray && written.starts_with('{'))
        return {.bytes = written, .isNull = false, .isSlice = true};
    const DescribedItem& item = type.attributes[std::min(instance.parts.size(), type.attributes.size() - 1)];
    return {valueOf(written, item.dataType == DataType::Blob, instance.storage), false};
}

} // namespace

void splitObjectText(const KvxObjectType& type, std::string_view text, KvxInstance& instance) {
    // An array that does not count from 1 starts with its bounds: [0:2]={...}
    if (text.starts_with('['))
        text.remove_prefix(text.find('=') + 1);
    text = type.isCollection() ? between('{', text, '}') : between('(', text, ')');
    if (type.isCollection() && text.empty())
        return;
    // No value is longer than it is written, so the storage never moves under the parts that point into it.
    instance.storage.reserve(text.size());
    for (;; text.remove_prefix(1)) {
        instance.parts.push_back(takePart(text, type, instance));
        if (text.empty())
            return;
    }
}

} // namespace qorbel::postgres
