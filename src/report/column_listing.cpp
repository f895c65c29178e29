/*
 * Prints stored COLUMN and ATTRIBUTE settings back as text. Listing a whole kind walks the
 * session's list from its end and hands each matching entry to the routine that prints one. That
 * routine writes a header line, then separate lines for options such as the alias, heading and
 * format, and last one line that the layout options share. An option that is not set prints
 * nothing.
 */
#include "report/column_listing.h"

#include "output/html.h"
#include "output/writer.h"
#include "report/definitions.h"
#include "session/messages.h"

#include <cstdlib>

namespace qorbel {
namespace {

constexpr OutputStream kOut = OutputStream::Normal;

std::string_view onOrOff(bool on) {
    return on ? "ON" : "OFF";
}

std::string_view justifyWord(ColumnJustify justify) {
    return justify == ColumnJustify::Left ? "left" : justify == ColumnJustify::Right ? "right" : "center";
}

std::string_view wrapWord(WrapStyle wrap) {
    return wrap == WrapStyle::Wrapped ? "wrap" : wrap == WrapStyle::Truncated ? "truncate" : "word_wrap";
}

// The format must hold one %s for the text. A text that is present but empty is still listed, so
// an empty NULL text shows as NULL ''.
void listText(SessionContext& session, std::string_view format, const std::optional<Text>& text) {
    if (text)
        outPrintf(session, kOut, format, *text);
}

void listHeading(SessionContext& session, std::string_view heading, char headsep) {
    outWrite(session, kOut, "HEADING  '%s'", heading);
    // The separator is shown only when it occurs in this heading: with '|', the heading Total|Pay
    // gets headsep '|' and the heading Total does not.
    if (headsep != '\0' && heading.find(headsep) != std::string_view::npos)
        outPrintf(session, kOut, " headsep '%c'\n", headsep);
    else
        outPrintf(session, kOut, "\n");
}

// The sign tells the two options apart: for the side BEFORE, 2 prints SPACE_BEFORE 2 and -1 prints
// FOLD_BEFORE 1.
void listSpacing(SessionContext& session, std::string_view side, int amount) {
    if (amount != 0)
        outPrintf(session, kOut, "%s_%s %d ", amount > 0 ? "SPACE" : "FOLD", side, std::abs(amount));
}

// Has to test the same options as listLayoutOptions. One left out here would not be listed when it
// is the only one set, and one too many would give an empty line.
bool hasLayoutOptions(const ColumnSettings& settings) {
    return settings.width > 0 || settings.before != 0 || settings.after != 0 || settings.justify || settings.wrap ||
           settings.print.has_value() || settings.underline != '\0';
}

/// The options that share one line.
void listLayoutOptions(SessionContext& session, const ColumnSettings& settings) {
    if (settings.width > 0)
        outPrintf(session, kOut, "WIDTH %d ", settings.width);
    listSpacing(session, "BEFORE", settings.before);
    listSpacing(session, "AFTER", settings.after);
    if (settings.justify)
        outPrintf(session, kOut, "JUSTIFY %s ", justifyWord(*settings.justify));
    if (settings.wrap)
        outWrite(session, kOut, "%s ", wrapWord(*settings.wrap));
    // Tests for presence, not for true: a stored false must still print NOPRINT.
    if (settings.print)
        outPrintf(session, kOut, "%sPRINT ", *settings.print ? "" : "NO");
    if (settings.underline != '\0')
        outPrintf(session, kOut, "underline '%c'no", settings.underline);
    outPrintf(session, kOut, "\n");
}

void writeSeparator(SessionContext& session) {
    if (htmlIsOn(session))
        htmlOpenTag(session, HtmlTag::Br);
    else
        outWrite(session, kOut, "\n");
}

} // namespace

void colListOne(SessionContext& session, const ColumnSettings& settings) {
    outPrintf(session, kOut, "%-8s %s %s\n", colCommandWord(settings.kind), settings.name, onOrOff(settings.on));
    if (settings.entmap)
        outPrintf(session, kOut, "ENTMAP   %s\n", onOrOff(*settings.entmap));
    listText(session, "ALIAS    %s\n", settings.alias);
    if (settings.heading)
        listHeading(session, *settings.heading, settings.headsep);
    listText(session, "FORMAT   %s\n", settings.format);
    listText(session, "NULL     '%s'\n", settings.nullText);
    listText(session, "OLD_VALUE %s\n", settings.oldValue);
    listText(session, "NEW_VALUE %s\n", settings.newValue);
    if (hasLayoutOptions(settings))
        listLayoutOptions(session, settings);
}

void colListAll(SessionContext& session, ColumnKind kind) {
    const Vector<ColumnSettings>& list = session.definitions->columnSettings;
    // No return is needed after the message, since an empty list gives the loop nothing to visit.
    if (list.empty())
        msgError(session, msg::noColumnSettings, colCommandWord(kind));
    for (auto settings = list.rbegin(); settings != list.rend(); ++settings) {
        if (settings->kind != kind)
            continue;
        colListOne(session, *settings);
        if (settings + 1 != list.rend())
            writeSeparator(session);
    }
}

} // namespace qorbel
