#include "report/break_settings.h"

#include "interp/dispatcher.h"
#include "interp/scanner.h"
#include "output/writer.h"
#include "report/definitions.h"
#include "session/messages.h"

#include <algorithm>

namespace qorbel {
namespace {

enum class BreakWord { StartsElement, Page, Skip, Duplicates, NoDuplicates, Ignored, QuestionMark };

constexpr KeywordValueEntry<BreakWord> kBreakKeywords[] = {
    {"page", 3, BreakWord::Page},
    {"row", kWholeWord, BreakWord::Ignored},
    {"fetch", kWholeWord, BreakWord::Ignored},
    {"report", kWholeWord, BreakWord::Ignored},
    {"skip", 3, BreakWord::Skip},
    {"duplicates", 3, BreakWord::Duplicates},
    {"noduplicates", 5, BreakWord::NoDuplicates},
    {"by", kWholeWord, BreakWord::StartsElement},
    {"on", kWholeWord, BreakWord::StartsElement},
    {"across", kWholeWord, BreakWord::StartsElement},
    {"?", kWholeWord, BreakWord::QuestionMark},
};

struct BuiltInLevel {
    std::string_view typed;
    std::string_view name;
    BreakLevel level;
};

constexpr BuiltInLevel kBuiltInLevels[] = {
    {"page", "page", BreakLevel::Page},
    {"report", "report", BreakLevel::Report},
    {"row", "row", BreakLevel::Row},
    {"fetch", "row", BreakLevel::Row},
};

void listBreaks(SessionContext& session) {
    constexpr OutputStream kOut = OutputStream::Normal;
    const Vector<BreakEntry>& list = session.definitions->breakList;
    if (list.empty()) {
        msgError(session, msg::noBreaks);
        return;
    }
    const auto writeOption = [&](std::string_view format, const auto&... arguments) {
        outWrite(session, kOut, " ");
        outPrintf(session, kOut, format, arguments...);
    };
    for (const BreakEntry& entry : list) {
        outPrintf(session, kOut, "%s on %s", &entry == &list.front() ? "break" : "         ", entry.name);
        if (entry.skip != 0)
            writeOption("skip %d", entry.skip);
        if (entry.page)
            writeOption("page ");
        writeOption("%sdup\n", entry.duplicates ? "" : "no");
    }
    outWrite(session, kOut, "\n");
}

BreakEntry entryNamed(Text name) {
    for (const BuiltInLevel& builtIn : kBuiltInLevels) {
        if (lexEqualNoCase(name, builtIn.typed))
            return {Text(builtIn.name, name.get_allocator()), builtIn.level};
    }
    return {std::move(name)};
}

/// Reads the number that may follow SKIP or PAGE. A word that only begins like one is refused.
bool readCount(SessionContext& session, std::string_view& text, std::string_view keyword, std::int32_t& count) {
    if (strLeadingInteger(strSkipSpaces(text)).length == 0)
        return true;
    const std::optional<std::int32_t> number = strTakeIntegerWord(text);
    count = number.value_or(count);
    return number || msgError(session, msg::breakBadNumber, keyword);
}

bool readOption(SessionContext& session, std::string_view& text, BreakEntry& entry) {
    const auto* row = lexMatchKeyword(text, kBreakKeywords);
    if (row == nullptr) {
        msgUnknownOption(session, "BREAK", "", text);
        return false;
    }
    auto count = static_cast<std::int32_t>(entry.skip);
    switch (row->value) {
    case BreakWord::Page:
        entry.page = true;
        return readCount(session, text, row->keyword, count);
    case BreakWord::Skip:
        if (!readCount(session, text, row->keyword, count))
            return false;
        entry.skip = static_cast<std::uint32_t>(count);
        return count >= 0 || msgError(session, msg::breakBadNumber, row->keyword);
    case BreakWord::Duplicates:
    case BreakWord::NoDuplicates:
        entry.duplicates = row->value == BreakWord::Duplicates;
        return true;
    case BreakWord::QuestionMark:
        cmdReportInvalidOption(session);
        return true;
    default:
        return true;
    }
}

bool atElementEnd(std::string_view text) {
    const auto* row = lexMatchKeyword(text, kBreakKeywords);
    return row != nullptr ? row->value == BreakWord::StartsElement : text.empty();
}

/// Reads `ON name [option ...]`. Without its ON the element is refused, but read far enough to report its next fault.
std::optional<BreakEntry> readElement(SessionContext& session, std::string_view& text) {
    const auto* opener = lexMatchKeyword(text, kBreakKeywords);
    const bool opened = opener != nullptr && opener->value == BreakWord::StartsElement;
    if (!opened)
        msgError(session, msg::breakNeedsOn);
    if (opener != nullptr && strSkipSpaces(text).empty()) {
        msgError(session, msg::breakNeedsName, opener->keyword);
        return std::nullopt;
    }
    std::optional<Text> name = lexReadArgument(session, text, kMaxReportNameLength);
    if (!name)
        return std::nullopt;

    BreakEntry entry = entryNamed(std::move(*name));
    while (!atElementEnd(text)) {
        if (!readOption(session, text, entry) || !opened)
            return std::nullopt;
    }
    return opened ? std::optional(std::move(entry)) : std::nullopt;
}

/// Puts an entry behind the others of its level. A built-in level has only one: the later.
void insertByLevel(Vector<BreakEntry>& list, BreakEntry entry) {
    if (entry.level != BreakLevel::Column)
        std::erase_if(list, [&](const BreakEntry& other) { return other.level == entry.level; });
    const auto place = std::ranges::upper_bound(list, entry.level, {}, &BreakEntry::level);
    list.insert(place, std::move(entry));
}

} // namespace

bool cmdBreak(SessionContext& session, std::string_view args) {
    if (strSkipSpaces(args).empty()) {
        listBreaks(session);
        return true;
    }
    Vector<BreakEntry> list(session.memory);
    while (!strSkipSpaces(args).empty()) {
        std::optional<BreakEntry> entry = readElement(session, args);
        if (!entry)
            return false;
        // One good element is enough to end the old breaks, even if a later one fails.
        session.definitions->breakList.clear();
        insertByLevel(list, std::move(*entry));
    }
    session.definitions->breakList = std::move(list);
    return true;
}

const BreakEntry* brkFindEntry(const SessionContext& session, std::string_view name) {
    for (const BreakEntry& entry : session.definitions->breakList) {
        if (lexEqualNoCase(entry.name, name))
            return &entry;
    }
    return nullptr;
}

} // namespace qorbel
