#include "output/long_text.h"

#include "output/markup.h"
#include "output/writer.h"
#include "session/memory.h"
#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

/// A NUL prints as a blank, so it separates words as one does.
constexpr std::string_view kBlanks(" \0", 2);

/// As much of the text as fits. A character wider than the whole line is taken all the same, or it would be lost.
std::string_view leadingSegment(std::string_view text, std::size_t width) {
    const std::string_view segment = strCopyByDisplayWidth(text, width);
    return segment.empty() ? kvxNlsFirstChars(text, 1) : segment;
}

/// The whole words that fit, or as much of the first word as does.
std::string_view leadingWords(std::string_view text, std::size_t width) {
    const std::string_view segment = leadingSegment(text, width);
    if (segment.size() == text.size() || kBlanks.find(text[segment.size()]) != std::string_view::npos)
        return segment;
    const std::size_t lastBlank = segment.find_last_of(kBlanks);
    return lastBlank == std::string_view::npos ? segment : segment.substr(0, lastBlank + 1);
}

void printPadded(SessionContext& session, std::string_view text, std::size_t width) {
    const ScratchScope scratch(session);
    Text line(scratch.memory());
    line.reserve(text.size() + width + 1);
    line.append(text).append(width - std::min(width, kvxNlsWidth(text)), ' ').append(1, '\n');
    std::replace(line.begin(), line.end(), '\0', ' ');
    outWrite(session, OutputStream::Normal, line);
    if (!session.markup->preformat)
        outLineBreak(session);
}

void printWordWrapped(SessionContext& session, std::string_view text, std::size_t width) {
    while (!text.empty()) {
        text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
        const std::string_view words = leadingWords(text, width);
        printPadded(session, words, width);
        text.remove_prefix(words.size());
    }
}

} // namespace

void outWrapLongText(SessionContext& session, std::string_view text, WrapStyle style) {
    const std::size_t width = session.settings.linesize;
    if (style == WrapStyle::WordWrapped)
        return printWordWrapped(session, text, width);
    do
        text.remove_prefix(outPrintTextSegment(session, text, width));
    while (style == WrapStyle::Wrapped && !text.empty());
}

std::size_t outPrintTextSegment(SessionContext& session, std::string_view text, std::size_t width) {
    const std::string_view segment = leadingSegment(text, width);
    printPadded(session, segment, width);
    return segment.size();
}

} // namespace qorbel
