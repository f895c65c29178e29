/*
 * Holds the default head text for HTML output and replaces HTML's special characters in text by
 * entities, one byte at a time.
 */
#include "output/markup.h"

namespace qorbel {

// The extern declaration in the header gives this constant external linkage; without it, const
// would keep the name local to this file.
const std::string_view kDefaultHtmlHead =
    "<style type='text/css'> "
    "body {font:10pt Arial,Helvetica,sans-serif; color:black; background:White;} "
    "p {font:10pt Arial,Helvetica,sans-serif; color:black; background:White;} "
    "table,tr,td {font:10pt Arial,Helvetica,sans-serif; color:Black; background:#f7f7e7; "
    "padding:0px 0px 0px 0px; margin:0px 0px 0px 0px;} "
    "th {font:bold 10pt Arial,Helvetica,sans-serif; color:#336699; background:#cccc99; padding:0px 0px 0px 0px;} "
    "h1 {font:16pt Arial,Helvetica,Geneva,sans-serif; color:#336699; background-color:White; "
    "border-bottom:1px solid #cccc99; margin-top:0pt; margin-bottom:0pt; padding:0px 0px 0px 0px;-\n} "
    "h2 {font:bold 10pt Arial,Helvetica,Geneva,sans-serif; color:#336699; background-color:White; "
    "margin-top:4pt; margin-bottom:0pt;} "
    "a {font:9pt Arial,Helvetica,sans-serif; color:#663300; background:#ffffff; "
    "margin-top:0pt; margin-bottom:0pt; vertical-align:top;}"
    "</style><title>Qorbel Report</title>";

namespace {

// An empty result means that the byte stands for itself.
constexpr std::string_view entityOf(char byte) {
    switch (byte) {
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '&':
        return "&amp;";
    case '"':
        return "&quot;";
    default:
        return {};
    }
}

} // namespace

// Appends unchanged stretches whole; `copied` is where the next one begins. For a<b the match at 1
// appends "a" and the entity and sets `copied` to 2, and the last append adds "b". Text must be
// mapped once: a second pass would turn the & of each entity into another entity.
void htmlMapEntities(Text& out, std::string_view text) {
    std::size_t copied = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (const std::string_view entity = entityOf(text[at]); !entity.empty()) {
            out.append(text.substr(copied, at - copied)).append(entity);
            copied = at + 1;
        }
    }
    out.append(text.substr(copied));
}

} // namespace qorbel
