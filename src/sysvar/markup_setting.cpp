// SET MARKUP HTML [ON | OFF] [option value ...], which takes the rest of the line, and the start option -MARKUP.
#include "interp/reader.h"
#include "interp/scanner.h"
#include "output/markup.h"
#include "session/messages.h"
#include "sysvar/fields.h"
#include "sysvar/special.h"
#include "sysvar/values.h"

#include <array>

namespace qorbel {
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

/// Returns false, as do the other refusals below.
bool printUsage(SessionContext& session, MarkupOrigin origin) {
    const bool bySet = origin == MarkupOrigin::SetCommand;
    msgInfo(session, bySet ? msg::markupUsage : msg::markupOptionUsage);
    msgInfo(session, bySet ? msg::markupUsageSwitches : msg::markupOptionUsageSwitches);
    return false;
}

bool refuse(SessionContext& session, MarkupOrigin origin) {
    return !session.host.webMode && printUsage(session, origin);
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
        const std::optional<bool> on = sysvMatchOnOff(text);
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
            return refuse(session, origin);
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
        return refuse(session, origin);
    }
    if (const std::optional<bool> on = sysvMatchOnOff(text)) {
        if (!*on && session.host.webMode) {
            msgUnknownOption(session, "SET MARKUP HTML", "", "OFF");
            return false;
        }
        session.markup->html = *on;
    }
    return htmlSetMarkupHtmlOptions(session, text, origin);
}

/// The default HEAD holds a line continuation. A script from STORE SET gives it back with its two lines joined.
void restoreDefaultHead(MarkupSettings& markup) {
    constexpr std::string_view kContinuation = "-\n";
    Text joined(kDefaultHtmlHead, markup.memory);
    joined.replace(joined.find(kContinuation), kContinuation.size(), " ");
    if (markup.head == joined)
        markup.head = kDefaultHtmlHead;
}

bool setMarkup(SessionContext& session, const SystemVariableEntry& variable, std::string_view& text) {
    if (text.empty()) {
        msgError(session, msg::optionNeedsValue, variable.name);
        return printUsage(session, MarkupOrigin::SetCommand);
    }
    if (!htmlSetMarkup(session, std::exchange(text, {}), MarkupOrigin::SetCommand))
        return false;
    restoreDefaultHead(*session.markup);
    return true;
}

Text markupValue(const SessionContext& session, ValueForm form) {
    const MarkupSettings& markup = *session.markup;
    const auto quoted = [&](std::string_view text) {
        return sysvQuote(session, text, form == ValueForm::Host ? ValueForm::Shown : form);
    };
    const std::string_view html = sysvOnOff(markup.html);
    const Text switches =
        strFormat(session.memory, "SPOOL %s ENTMAP %s %s %s", sysvOnOff(markup.spool), sysvOnOff(markup.entmap),
                  form == ValueForm::Shown ? "PREFORMAT" : "PRE", sysvOnOff(markup.preformat));
    Text value = strFormat(session.memory, "HTML %s HEAD %s BODY %s TABLE %s %s", html, quoted(markup.head),
                           quoted(markup.body), quoted(markup.table), switches);
    // A script cannot give back a command longer than a line, but the three texts may each fill most of one. The
    // options that a command leaves out keep their values, so the texts can come one to a command.
    constexpr std::string_view kCommand = "set markup \n";
    if (form != ValueForm::Stored || value.size() + kCommand.size() <= kLineLimit)
        return value;
    return strFormat(session.memory, "HTML %s HEAD %s\nset markup HTML %s BODY %s\nset markup HTML %s TABLE %s %s",
                     html, quoted(markup.head), html, quoted(markup.body), html, quoted(markup.table), switches);
}

} // namespace

bool htmlSetMarkup(SessionContext& session, std::string_view text, MarkupOrigin origin) {
    if (const MarkupKeyword* language = lexMatchKeyword(text, kMarkupKeywords))
        return language->keyword == "html" ? setHtml(session, text, origin) : refuse(session, origin);
    if (!text.empty())
        msgUnknownOption(session, origin == MarkupOrigin::SetCommand ? "SET" : "-MARKUP", "", text);
    return text.empty();
}

const Handlers special::kMarkup{.set = setMarkup, .value = markupValue};

} // namespace qorbel
