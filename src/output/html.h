// The writers of HTML elements and documents. All write on the normal stream, and a tag ends its line.
#pragma once

#include "output/markup.h"

#include <cstddef>
#include <string_view>

namespace qorbel {

enum class HtmlTag {
    Html,
    Head,
    Title,
    Body,
    Pre,
    Br,
    Bold,
    Tr,
    Th,
    Td,
    Table,
    MetaContentType,
    MetaGenerator,
    Paragraph,
    Center,
    TdRight,  ///< a td for numbers
    ThColumn, ///< a th that heads a column
    Style,
};

/// Write the tag when HTML is on, and note whether its element is open even when it is off.
void htmlOpenTag(SessionContext& session, HtmlTag tag);
void htmlCloseTag(SessionContext& session, HtmlTag tag);

/// False for an element whose state is not followed. TdRight counts as Td, and ThColumn as Th.
bool htmlIsOpen(SessionContext& session, HtmlTag tag);

void htmlOpenUnlessOpen(SessionContext& session, HtmlTag tag);
void htmlCloseIfOpen(SessionContext& session, HtmlTag tag);

/// Writes text that is HTML already, so with ENTMAP suspended.
void htmlWriteRaw(SessionContext& session, std::string_view text);

/// Writes the cells of a table row. A host gets each tag and each text as a piece of its own. In the stand-alone
/// program nobody sees the pieces, and they are gathered, since a write costs more than making a cell does.
class HtmlCellWriter {
public:
    /// `storage` is lent for the writer's life.
    HtmlCellWriter(SessionContext& session, Text& storage);

    /// As htmlOpenUnlessOpen and htmlCloseTag, for tags that take no attributes.
    void open(HtmlTag tag);
    void close(HtmlTag tag);

    /// Writes a line of text, with blanks for its NULs.
    void writeLine(std::string_view text, bool mapEntities);

    /// Sends on what has been gathered. It must be called before anything else is written.
    void flush();

private:
    void writeTag(std::string_view text);

    SessionContext& session_;
    Text& gathered_;
};

/// Forgets the open table, its parts, head and pre, and that headings were due. Follows a report or a page.
void htmlResetTableFlags(SessionContext& session);

/// Writes `extra` + 1 non-breaking spaces.
void htmlWriteNbsp(SessionContext& session, std::size_t extra);

/// Writes `count` empty cells; a td that is open serves for the first.
void htmlWriteEmptyCells(SessionContext& session, std::size_t count);

/// The text with every blank replaced by a non-breaking space.
Text htmlConvertSpacesToNbsp(SessionContext& session, std::string_view text);

/// Begin and end the document of a program started with -MARKUP.
void htmlStartDocument(SessionContext& session);
void htmlCloseDocument(SessionContext& session);

/// Begin and end a spool file's own document under MARKUP HTML ON SPOOL ON. The terminal sees neither.
void htmlWriteSpoolHead(SessionContext& session);
void htmlCloseSpoolDocument(SessionContext& session);

} // namespace qorbel
