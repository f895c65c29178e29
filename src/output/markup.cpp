#include "output/markup.h"

#include "interp/scanner.h"
#include "session/messages.h"

#include <array>

namespace qorbel {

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

constexpr std::size_t kMaxMarkupTextLength = 2999;

/// Who may use an option.
enum class Availability { Always, UnlessEntmapLocked, NotOnTheWeb };

/// A word of SET MARKUP. One that names neither a text nor a switch is out of place among the options.
struct MarkupKeyword {
    std::string_view keyword;
    unsigned minAbbrev = kWholeWord;
    Availability availability = Availability::Always;
    Text MarkupSettings::*text = nullptr;
    bool MarkupSettings::*flag = nullptr;
};

constexpr std::array<MarkupKeyword, 10> kMarkupKeywords{{
    {"on"},
    {"off"},
    {"html"},
    {"xml"},
    {"body", 4, Availability::UnlessEntmapLocked, &MarkupSettings::body},
    {"head", 4, Availability::UnlessEntmapLocked, &MarkupSettings::head},
    {"entmap", 4, Availability::UnlessEntmapLocked, nullptr, &MarkupSettings::entmap},
    {"preformat", 3, Availability::Always, nullptr, &MarkupSettings::preformat},
    {"spool", 3, Availability::NotOnTheWeb, nullptr, &MarkupSettings::spool},
    {"table", 3, Availability::UnlessEntmapLocked, &MarkupSettings::table},
}};

std::optional<bool> readOnOff(std::string_view& text) {
    if (lexSkipKeyword(text, "on"))
        return true;
    if (lexSkipKeyword(text, "off"))
        return false;
    return std::nullopt;
}

/// Returns false, as do the other refusals below.
bool printUsage(SessionContext& session, MarkupOrigin origin) {
    if (session.host.webMode)
        return false;
    const bool bySet = origin == MarkupOrigin::SetCommand;
    msgInfo(session, bySet ? msg::markupUsage : msg::markupOptionUsage);
    msgInfo(session, bySet ? msg::markupUsageSwitches : msg::markupOptionUsageSwitches);
    return false;
}

bool resetSettings(SessionContext& session) {
    MarkupSettings& markup = *session.markup;
    markup.html = markup.html && session.host.webMode;
    markup.entmap = session.host.webMode;
    markup.spool = markup.preformat = markup.startupDocument = markup.hasTable = false;
    markup.head.clear();
    markup.body.clear();
    markup.table.clear();
    return false;
}

bool isAvailable(const HostOptions& host, Availability availability) {
    return !host.webMode || availability == Availability::Always ||
           (availability == Availability::UnlessEntmapLocked && !host.entmapLocked);
}

bool readValue(SessionContext& session, const MarkupKeyword& option, std::string_view& text) {
    MarkupSettings& markup = *session.markup;
    if (option.flag != nullptr) {
        const std::optional<bool> on = readOnOff(text);
        markup.*option.flag = on.value_or(markup.*option.flag);
        return on.has_value();
    }
    if (option.text == nullptr || strSkipSpaces(text).empty())
        return false;
    // A text that the scanner refuses stays unread, and is then refused as an option.
    if (const std::optional<Text> value = lexReadArgument(session, text, kMaxMarkupTextLength))
        markup.*option.text = *value;
    markup.hasTable = markup.hasTable || option.text == &MarkupSettings::table;
    return true;
}

bool htmlSetMarkupHtmlOptions(SessionContext& session, std::string_view text, MarkupOrigin origin) {
    while (const MarkupKeyword* option = lexMatchKeyword(text, kMarkupKeywords)) {
        if (!isAvailable(session.host, option->availability)) {
            msgUnknownOption(session, "SET MARKUP HTML", "", strUpper(option->keyword, session.memory));
            return resetSettings(session);
        }
        if (!readValue(session, *option, text)) {
            resetSettings(session);
            return printUsage(session, origin);
        }
    }
    if (text.empty())
        return true;
    msgUnknownOption(session, "SET", "", text);
    return resetSettings(session);
}

/// Reads what follows the word HTML.
bool setHtml(SessionContext& session, std::string_view text, MarkupOrigin origin) {
    if (strSkipSpaces(text).empty()) {
        msgError(session, msg::optionNeedsValue, "html");
        return printUsage(session, origin);
    }
    if (const std::optional<bool> on = readOnOff(text)) {
        if (!*on && session.host.webMode) {
            msgUnknownOption(session, "SET MARKUP HTML", "", "OFF");
            return false;
        }
        session.markup->html = *on;
    }
    return htmlSetMarkupHtmlOptions(session, text, origin);
}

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

bool htmlSetMarkup(SessionContext& session, std::string_view text, MarkupOrigin origin) {
    if (const MarkupKeyword* language = lexMatchKeyword(text, kMarkupKeywords))
        return language->keyword == "html" ? setHtml(session, text, origin) : printUsage(session, origin);
    if (!text.empty())
        msgUnknownOption(session, origin == MarkupOrigin::SetCommand ? "SET" : "-MARKUP", "", text);
    return text.empty();
}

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
