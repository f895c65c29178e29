#include "describe/html_listing.h"

#include "output/writer.h"

namespace qorbel {

void dscOpenRow(SessionContext& session) {
    htmlOpenUnlessOpen(session, HtmlTag::Table);
    htmlOpenUnlessOpen(session, HtmlTag::Tr);
}

void dscPrintHeadingRow(SessionContext& session, std::initializer_list<std::string_view> headings) {
    dscOpenRow(session);
    for (const std::string_view heading : headings) {
        htmlOpenTag(session, HtmlTag::ThColumn);
        outPrintLine(session, heading);
        htmlCloseTag(session, HtmlTag::Th);
    }
    htmlCloseTag(session, HtmlTag::Tr);
}

void dscPrintCell(SessionContext& session, std::string_view text, std::size_t indent) {
    htmlOpenTag(session, HtmlTag::Td);
    if (indent > 0)
        htmlWriteNbsp(session, indent);
    if (text.empty())
        htmlWriteRaw(session, "&nbsp;\n");
    else
        outPrintLine(session, text);
    htmlCloseTag(session, HtmlTag::Td);
}

void dscCloseTable(SessionContext& session) {
    if (!htmlIsTable(session) || !htmlIsOpen(session, HtmlTag::Table))
        return;
    htmlCloseTag(session, HtmlTag::Table);
    htmlResetTableFlags(session);
    htmlOpenTag(session, HtmlTag::Paragraph);
}

void dscPrintBold(SessionContext& session, std::string_view text) {
    if (htmlIsTable(session))
        htmlOpenTag(session, HtmlTag::Bold);
    outWrite(session, OutputStream::Normal, text);
    if (htmlIsTable(session))
        htmlCloseTag(session, HtmlTag::Bold);
}

} // namespace qorbel
