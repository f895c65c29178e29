/*
 * Writes the HTML around a session's output: single tags, table cells, and the head and end of
 * whole documents. The tag texts come from one table, which also names the flag in the session's
 * markup settings that records whether a tag is open. The functions that open or close a tag on
 * condition rely on these flags, so a tag written past them is not known to be open.
 * HtmlCellWriter gathers tags and cell text to write them in fewer pieces. The spool file gets a
 * document of its own, which has to be closed before the terminal's because both use the same
 * flags.
 */
#include "output/html.h"

#include "kvx/scope.h"
#include "output/writer.h"
#include "session/messages.h"
#include "session/text.h"

#include <algorithm>
#include <array>

namespace qorbel {
namespace {

constexpr std::string_view kNbsp = "&nbsp;";
constexpr std::string_view kTitleTableAttributes = R"(width="90%" summary="Script output")";
constexpr std::string_view kBuiltInTableAttributes = R"(border="1" width="90%" summary="Script output")";

constexpr std::string_view kBuiltInStyle = R"(body {font:10pt Arial,Helvetica,sans-serif;
color:black; background:White;}
p {font:10pt Arial,Helvetica,sans-serif;
color:black; background:White;}
table,tr,td {font:10pt Arial,Helvetica,sans-serif;
color:Black; background:#f7f7e7;
padding:0px 0px 0px 0px; margin:0px 0px 0px 0px;}
th {font:bold 10pt Arial,Helvetica,sans-serif;
color:#336699; background:#cccc99; padding:0px 0px 0px 0px;}
h1 {font:16pt Arial,Helvetica,Geneva,sans-serif;
color:#336699; background-color:White;
border-bottom:1px solid #cccc99;
margin-top:0pt; margin-bottom:0pt;
padding:0px 0px 0px 0px;}
h2 {font:bold 10pt Arial,Helvetica,Geneva,sans-serif;
color:#336699; background-color:White;
margin-top:4pt; margin-bottom:0pt;}
a {font:9pt Arial,Helvetica,sans-serif;
color:#663300; background:#ffffff;
margin-top:0pt; margin-bottom:0pt; vertical-align:top;}
)";

struct TagTexts {
    std::string_view open; ///< with placeholders where the tag takes attributes
    std::string_view close;
    // Null for a tag that is not tracked: htmlIsOpen is then always false, so htmlOpenUnlessOpen
    // always writes the tag and htmlCloseIfOpen never does. The right-aligned cell shares its flag
    // with the plain one, so either end tag serves for both.
    bool OpenTags::*flag = nullptr;
};

/// In the order of HtmlTag.
constexpr std::array<TagTexts, 18> kHtmlTagTable{{
    {"<html>\n", "</html>\n", &OpenTags::html},
    {"<head>\n", "</head>\n", &OpenTags::head},
    {"<title>\n", "</title>\n"},
    {"<body%s%s>\n", "</body>\n", &OpenTags::body},
    {"<pre>\n", "</pre>\n", &OpenTags::pre},
    {"<br>\n", "</br>\n"},
    {"<b>\n", "</b>\n"},
    {"<tr>\n", "</tr>\n", &OpenTags::tr},
    {"<th>\n", "</th>\n", &OpenTags::th},
    {"<td>\n", "</td>\n", &OpenTags::td},
    {"<table%s%s>\n", "</table>\n", &OpenTags::table},
    {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%s\">\n", "</meta>\n"},
    {"<meta name=\"generator\" content=\"Qorbel %s\">\n", "</meta>\n"},
    {"<p>\n", "</p>\n"},
    {"<center>\n", "</center>\n"},
    {"<td align=\"right\">\n", "</td>\n", &OpenTags::td},
    {"<th scope=\"col\">\n", "</th>\n", &OpenTags::th},
    {"<style type=\"text/css\">\n", "</style>\n"},
}};

const TagTexts& textsOf(HtmlTag tag) {
    return kHtmlTagTable[static_cast<std::size_t>(tag)];
}

void setOpenFlag(SessionContext& session, HtmlTag tag, bool open) {
    if (const auto flag = textsOf(tag).flag)
        session.markup->tagOpen.*flag = open;
}

std::string_view tableAttributes(const MarkupSettings& markup) {
    // A title table keeps its fixed attributes, whatever the session has set for its tables.
    if (markup.tagOpen.titleTable)
        return kTitleTableAttributes;
    // The choice rests on hasTable and not on the text, so attributes that were set to nothing
    // stay empty and do not bring the built-in ones back.
    return markup.hasTable ? std::string_view(markup.table) : kBuiltInTableAttributes;
}

void writeWithAttributes(SessionContext& session, std::string_view format, std::string_view attributes) {
    // The first placeholder takes the blank that parts the attributes from the tag name, so a body
    // tag without attributes comes out with no blank before its ">".
    outWrite(session, OutputStream::Normal, format, attributes.empty() ? "" : " ", attributes);
}

void writeOpenText(SessionContext& session, HtmlTag tag) {
    const std::string_view text = textsOf(tag).open;
    // Entity mapping is off while a tag is written, as its angle brackets have to stay markup.
    const ScopedValue unmapped(session.markup->entmap, false);
    if (tag == HtmlTag::Body)
        writeWithAttributes(session, text, session.markup->body);
    else if (tag == HtmlTag::Table)
        writeWithAttributes(session, text, tableAttributes(*session.markup));
    else if (tag == HtmlTag::MetaContentType)
        outWrite(session, OutputStream::Normal, text, kCharsetName);
    else if (tag == HtmlTag::MetaGenerator)
        outWrite(session, OutputStream::Normal, text, strFormatVersion(kProgramRelease, session.memory));
    else
        outWrite(session, OutputStream::Normal, text);
}

void writeBuiltInHead(SessionContext& session) {
    htmlOpenTag(session, HtmlTag::Style);
    outWrite(session, OutputStream::Normal, kBuiltInStyle);
    htmlCloseTag(session, HtmlTag::Style);
    htmlOpenTag(session, HtmlTag::Title);
    outWrite(session, OutputStream::Normal, "Qorbel%s\n", msgGetText(session, msg::htmlTitleEnd));
    htmlCloseTag(session, HtmlTag::Title);
}

/// Everything of a document up to its open body.
void htmlWriteHead(SessionContext& session) {
    const ScopedValue unmapped(session.markup->entmap, false);
    htmlOpenUnlessOpen(session, HtmlTag::Html);
    htmlOpenUnlessOpen(session, HtmlTag::Head);
    htmlOpenTag(session, HtmlTag::MetaContentType);
    htmlOpenTag(session, HtmlTag::MetaGenerator);
    // A head text of the session's own replaces the built-in style and title together; the two
    // meta tags above are written in both cases.
    if (session.markup->head.empty())
        writeBuiltInHead(session);
    else
        outPrintLine(session, session.markup->head);
    htmlCloseIfOpen(session, HtmlTag::Head);
    htmlOpenUnlessOpen(session, HtmlTag::Body);
}

/// A document that was begun is ended even when HTML has been switched off since.
void writeDocumentEnd(SessionContext& session) {
    const ScopedValue on(session.markup->html, true);
    // The order is from the inside out, and a tag that is not open is skipped.
    for (const HtmlTag tag : {HtmlTag::Pre, HtmlTag::Body, HtmlTag::Html})
        htmlCloseIfOpen(session, tag);
}

/// The terminal's document and the spool file's share the open flags, and hand them over.
void setDocumentOpen(MarkupSettings& markup, bool open) {
    // When the terminal has no document the flags speak for the spool file alone, and there is
    // nothing to hand over.
    if (markup.documentStarted)
        markup.tagOpen.html = markup.tagOpen.body = open;
}

} // namespace

void htmlOpenTag(SessionContext& session, HtmlTag tag) {
    if (htmlIsOn(session))
        writeOpenText(session, tag);
    // The flag is set even when HTML is off and nothing was written; htmlCloseTag clears it in the
    // same way.
    setOpenFlag(session, tag, true);
}

void htmlCloseTag(SessionContext& session, HtmlTag tag) {
    if (htmlIsOn(session))
        htmlWriteRaw(session, textsOf(tag).close);
    setOpenFlag(session, tag, false);
}

bool htmlIsOpen(SessionContext& session, HtmlTag tag) {
    const auto flag = textsOf(tag).flag;
    return flag != nullptr && session.markup->tagOpen.*flag;
}

void htmlOpenUnlessOpen(SessionContext& session, HtmlTag tag) {
    if (!htmlIsOpen(session, tag))
        htmlOpenTag(session, tag);
}

void htmlCloseIfOpen(SessionContext& session, HtmlTag tag) {
    if (htmlIsOpen(session, tag))
        htmlCloseTag(session, tag);
}

void htmlWriteRaw(SessionContext& session, std::string_view text) {
    const ScopedValue unmapped(session.markup->entmap, false);
    outWrite(session, OutputStream::Normal, text);
}

HtmlCellWriter::HtmlCellWriter(SessionContext& session, Text& storage) : session_(session), gathered_(storage) {
    gathered_.clear();
}

// Unlike htmlOpenTag this does not ask whether HTML is on, and it writes the table's text as it
// stands. It is therefore of use only for tags without placeholders, which leaves out the body,
// table and meta tags.
void HtmlCellWriter::open(HtmlTag tag) {
    if (!htmlIsOpen(session_, tag))
        writeTag(textsOf(tag).open);
    setOpenFlag(session_, tag, true);
}

void HtmlCellWriter::close(HtmlTag tag) {
    writeTag(textsOf(tag).close);
    setOpenFlag(session_, tag, false);
}

void HtmlCellWriter::writeLine(std::string_view text, bool mapEntities) {
    // Only the end of a piece is trimmed, and only a piece that is all ASCII gets tabs.
    const bool apart = session_.host.libraryMode || text.empty() || text.back() <= ' ' || !isAscii(text);
    // What was gathered so far goes out first, so that a piece that must stand alone is neither
    // joined to it nor overtakes it. For "ab " the earlier pieces are written, then this one with
    // its newline.
    if (apart)
        flush();
    const std::size_t start = gathered_.size();
    if (mapEntities)
        htmlMapEntities(gathered_, text);
    else
        gathered_ += text;
    gathered_ += '\n';
    // The newline has just been appended, so both positions exist even for an empty text. The
    // range ends before it, and only the NUL characters of this piece become blanks.
    std::replace(&gathered_[start], &gathered_.back(), '\0', ' ');
    if (apart)
        flush();
}

// Gathered text is not in the output before this runs, so anything written straight to the session
// in the meantime comes out ahead of it.
void HtmlCellWriter::flush() {
    htmlWriteRaw(session_, gathered_);
    gathered_.clear();
}

void HtmlCellWriter::writeTag(std::string_view text) {
    gathered_ += text;
    // In library mode each tag goes out at once, as each line does in writeLine.
    if (session_.host.libraryMode)
        flush();
}

void htmlResetTableFlags(SessionContext& session) {
    OpenTags& open = session.markup->tagOpen;
    // Only the flags change and no end tags are written. The flags for html and body are left
    // alone, so the document itself still counts as open.
    open.td = open.tr = open.th = open.table = open.head = open.pre = false;
    session.markup->headingsNeeded = false;
}

void htmlWriteNbsp(SessionContext& session, std::size_t extra) {
    // One more is written than `extra` says: 0 gives one, 2 gives three.
    for (std::size_t count = 0; count <= extra; ++count)
        htmlWriteRaw(session, kNbsp);
}

void htmlWriteEmptyCells(SessionContext& session, std::size_t count) {
    for (; count > 0; --count) {
        // A cell that is already open is used as the first one. Each pass closes its cell, so the
        // following passes open their own.
        htmlOpenUnlessOpen(session, HtmlTag::Td);
        htmlWriteRaw(session, kNbsp);
        htmlCloseTag(session, HtmlTag::Td);
    }
}

Text htmlConvertSpacesToNbsp(SessionContext& session, std::string_view text) {
    Text converted(session.memory);
    // Tabs and newlines stay as they are. Each blank grows from one byte to six, so "a  b" goes
    // from 4 bytes to 14.
    for (const char byte : text) {
        if (byte == ' ')
            converted += kNbsp;
        else
            converted += byte;
    }
    return converted;
}

void htmlStartDocument(SessionContext& session) {
    session.markup->startupDocument = true;
    htmlWriteHead(session);
    outWrite(session, OutputStream::Normal, "\n");
    // This is set only after the head is written; from here on setDocumentOpen treats the
    // terminal's document as one to hand the flags back to.
    session.markup->documentStarted = true;
}

void htmlCloseDocument(SessionContext& session) {
    // The mark is cleared as it is read, so a second call writes nothing.
    if (std::exchange(session.markup->documentStarted, false))
        writeDocumentEnd(session);
}

void htmlWriteSpoolHead(SessionContext& session) {
    MarkupSettings& markup = *session.markup;
    if (!markup.html || !markup.spool || markup.spoolHeadWritten)
        return;
    const ScopedValue spoolOnly(session.output->spoolOnly, true);
    // Without this the html and body tags of the terminal's document would still count as open,
    // and htmlWriteHead would leave them out of the spool file.
    setDocumentOpen(markup, false);
    htmlWriteHead(session);
    markup.spoolHeadWritten = true;
}

// Has to run before htmlCloseDocument when both documents are open. That function clears the
// shared flags, and writeDocumentEnd would then find nothing to close in the spool file.
void htmlCloseSpoolDocument(SessionContext& session) {
    if (!std::exchange(session.markup->spoolHeadWritten, false))
        return;
    const ScopedValue spoolOnly(session.output->spoolOnly, true);
    writeDocumentEnd(session);
    // Writing the end has cleared the html and body flags. They are set again for a terminal
    // document that is still open, so that htmlCloseDocument can end it later.
    setDocumentOpen(*session.markup, true);
}

} // namespace qorbel
