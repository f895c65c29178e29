/*
 * Reads message files into entries sorted by number, finds them on disk, and looks texts up in
 * them. kvxMsgOpen joins the steps: kvxMsgLocate picks the path and kvxMsgRead feeds the content
 * to addLine line by line. One bad line makes the whole file unreadable. The library's folder is
 * found once, at load, and serves as the second place to look.
 */
#include "kvx/message_file.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

namespace qorbel {
namespace {

std::optional<std::string> readWholeFile(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "re"), std::fclose);
    if (!file)
        return std::nullopt;
    std::string content;
    std::array<char, BUFSIZ> block{};
    while (const std::size_t length = std::fread(block.data(), 1, block.size(), file.get()))
        content.append(block.data(), length);
    // A read error ends the loop just as the end of the file does, so the two are told apart here.
    if (std::ferror(file.get()) != 0)
        return std::nullopt;
    return content;
}

void skipBlanks(std::string_view& line) {
    // For a line of blanks alone the search gives npos, which the minimum cuts down to the length,
    // so that everything is removed.
    line.remove_prefix(std::min(line.find_first_not_of(" \t\r"), line.size()));
}

/// Removes and returns what stands before the next `delimiter`.
std::string_view takeUntil(std::string_view& text, char delimiter) {
    const std::string_view taken = text.substr(0, text.find(delimiter));
    // The delimiter goes as well. Without one, all of the text is taken and the minimum keeps the
    // removal within bounds.
    text.remove_prefix(std::min(taken.size() + 1, text.size()));
    return taken;
}

/// Appends the quoted text that fills the rest of the line.
bool appendQuoted(std::string& text, std::string_view line) {
    skipBlanks(line);
    // When there are only blanks, npos + 1 wraps round to 0 and the line becomes empty.
    line = line.substr(0, line.find_last_not_of(" \t\r") + 1);
    // The length check keeps a lone quote from serving as both the opening and the closing one.
    if (line.size() < 2 || line.front() != '"' || line.back() != '"')
        return false;
    // Each round copies up to a backslash and then handles the character behind it, which the
    // loop's step removes. From a\nb come a, a line break and b.
    for (line = line.substr(1, line.size() - 2); !line.empty(); line.remove_prefix(1)) {
        text.append(takeUntil(line, '\\'));
        if (line.empty())
            break;
        text += line.front() == 'n' ? '\n' : line.front();
    }
    return true;
}

bool addLine(std::vector<MessageEntry>& entries, std::string_view line) {
    skipBlanks(line);
    if (line.empty() || line.front() == '#')
        return true;
    // A continuation needs an entry to continue, so one that precedes all entries is malformed.
    if (line.front() == '"')
        return !entries.empty() && appendQuoted(entries.back().text, line);

    const std::string_view digits = takeUntil(line, ' ');
    std::uint32_t number = 0;
    if (std::from_chars(digits.begin(), digits.end(), number).ptr != digits.end())
        return false;
    // kvxMsgGet searches by halves and relies on this order. Equal numbers are refused too.
    if (!entries.empty() && number <= entries.back().number)
        return false;
    skipBlanks(line);
    // The entry is added before its text is read, so that appendQuoted can write straight into it.
    entries.push_back({number, std::string(takeUntil(line, ' ')), {}});
    return appendQuoted(entries.back().text, line);
}

/// The folder of the binary that holds this code, whatever name it was loaded by; empty when it cannot be found.
/// It runs as the library loads, where an exception would end the host's process.
std::filesystem::path findLibraryFolder() noexcept {
    Dl_info library{};
    if (dladdr(reinterpret_cast<void*>(&findLibraryFolder), &library) == 0)
        return {};
    try {
        std::error_code ignored;
        // On an error canonical gives an empty path instead of throwing, and the parent of that is
        // empty as well.
        return std::filesystem::canonical(library.dli_fname, ignored).parent_path();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// Found at load time, since a relative library name no longer leads there once the host has changed its folder.
const std::filesystem::path kLibraryFolder = findLibraryFolder();

bool isReadable(const std::filesystem::path& path) {
    return access(path.c_str(), R_OK) == 0;
}

} // namespace

std::optional<MessageFile> kvxMsgRead(const std::string& path) {
    const std::optional<std::string> content = readWholeFile(path);
    if (!content)
        return std::nullopt;
    MessageFile file;
    for (std::string_view rest = *content; !rest.empty();) {
        if (!addLine(file.entries, takeUntil(rest, '\n')))
            return std::nullopt;
    }
    return file;
}

std::string kvxMsgLocate(std::string_view fileName) {
    if (const char* home = std::getenv("KORVAN_HOME"); home != nullptr && *home != '\0') {
        if (const auto path = std::filesystem::path(home) / "messages" / fileName; isReadable(path))
            return path;
    }
    const auto path = kLibraryFolder / "qorbel" / "messages" / fileName;
    // With an empty folder the path would be relative and lead into whatever folder the process is
    // in.
    return !kLibraryFolder.empty() && isReadable(path) ? path.string() : std::string();
}

std::optional<MessageFile> kvxMsgOpen(std::string_view facility) {
    return kvxMsgRead(kvxMsgLocate(std::string(facility) + ".msg"));
}

std::optional<std::string_view> kvxMsgGet(const MessageFile& file, std::uint32_t number) {
    // The search gives the first entry not below the number, which may be a higher one. The text
    // returned is a view into `file` and lasts no longer than it.
    const auto entry = std::ranges::lower_bound(file.entries, number, {}, &MessageEntry::number);
    if (entry == file.entries.end() || entry->number != number)
        return std::nullopt;
    return entry->text;
}

} // namespace qorbel
