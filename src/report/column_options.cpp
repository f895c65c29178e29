/*
 * Turns the option text of a COLUMN or ATTRIBUTE command into a ColumnOptions, and lays such
 * options over existing settings. Keywords are matched against a table of reader functions, and
 * each reader takes the value it needs off the shared Reader and fills in a field. Reading and
 * applying are separate steps, so a fault in the last option leaves the stored settings as they
 * were. LIKE, POSSIBLY, DEFAULT and CLEAR are only recorded here, and storeOptions acts on them.
 */
#include "report/column_options.h"

#include "interp/dispatcher.h"
#include "interp/scanner.h"
#include "report/definitions.h"
#include "session/messages.h"
#include "sysvar/sysvar.h"

namespace qorbel {
namespace {

constexpr std::size_t kMaxHeadingLength = 499;

/// The command that is being read: what is left of its text, and what it has said so far.
struct Reader {
    SessionContext& session;
    // A view that the readers shorten as they go, so the command text must outlive the Reader.
    std::string_view text;
    std::string_view keyword{}; ///< of the option whose value comes next
    ColumnOptions options{};
};

/// Reads the value of one option into the reader's options. False, after a message, when it is bad.
using OptionReader = bool (*)(Reader&);

constexpr KeywordValueEntry<ColumnJustify> kJustifyKeywords[] = {
    {"left", 1, ColumnJustify::Left},
    {"right", 1, ColumnJustify::Right},
    {"centre", 1, ColumnJustify::Center},
    {"center", 1, ColumnJustify::Center},
};

constexpr KeywordValueEntry<bool> kOnOffKeywords[] = {{"on", kWholeWord, true}, {"off", kWholeWord, false}};

// Always false, so that a reader can report a bad word and fail in one return.
bool refuse(Reader& reader, std::string_view command, std::string_view subOption, std::string_view text) {
    msgUnknownOption(reader.session, command, subOption, text);
    return false;
}

// Field is a pointer to a member of ColumnOptions, so an option that takes no value needs only a
// row in the keyword table.
template <auto Field, auto Value>
bool set(Reader& reader) {
    reader.options.*Field = Value;
    return true;
}

template <auto Field, std::size_t MaxLength = kMaxReportNameLength>
bool readText(Reader& reader) {
    // The result is stored even when it is absent, and its presence then tells success from
    // failure. An empty text is present, and so counts as success.
    reader.options.*Field = lexReadArgument(reader.session, reader.text, MaxLength);
    return (reader.options.*Field).has_value();
}

template <auto Field>
bool readCharacter(Reader& reader) {
    const std::optional<Text> text = lexReadArgument(reader.session, reader.text, 1);
    // An empty argument is stored as '\0', which the listing treats as no character. That is not
    // the same as an absent option, which leaves the earlier character in place.
    if (text)
        reader.options.*Field = text->empty() ? '\0' : text->front();
    return text.has_value();
}

template <auto Field>
bool readNumber(Reader& reader) {
    const std::optional<std::int32_t> number = strTakeIntegerWord(reader.text);
    if (!number)
        return msgError(reader.session, msg::columnBadNumber, reader.keyword);
    reader.options.*Field = static_cast<std::int16_t>(*number);
    return true;
}

/// A number may follow, and means nothing.
template <auto Field>
bool readFold(Reader& reader) {
    // The number still has to come off the text, or it would be tried as the next keyword:
    // FOLD_AFTER 1 WRAPPED must go on at WRAPPED.
    strTakeIntegerWord(reader.text);
    return set<Field, kColumnFold>(reader);
}

template <auto Field>
bool readVariableName(Reader& reader) {
    // Without a name the option stays absent and reading goes on, so whatever stands there is
    // tried as the next keyword.
    if (Text name = lexReadIdentifier(reader.session, reader.text); !name.empty())
        reader.options.*Field = std::move(name);
    return true;
}

bool readFormat(Reader& reader) {
    if (!readText<&ColumnOptions::format>(reader))
        return false;
    // There is a value to refer to here, because readText succeeds only when it has stored one.
    const Text& format = *reader.options.format;
    return sysvCheckFormatModel(format) || msgError(reader.session, msg::badFormat, format);
}

bool readJustify(Reader& reader) {
    const auto* row = lexMatchKeyword(reader.text, kJustifyKeywords);
    if (row == nullptr)
        return refuse(reader, "COLUMN", "JUSTIFY", reader.text);
    reader.options.justify = row->value;
    return true;
}

bool readEntmap(Reader& reader) {
    const HostOptions& host = reader.session.host;
    // When ENTMAP is locked in web mode it is answered as an unknown option, before its value is
    // looked at.
    if (host.webMode && host.entmapLocked)
        return refuse(reader, "COLUMN", "", "ENTMAP");
    // ENTMAP may end the command without a value, and then sets nothing. Any word but ON or OFF
    // fails the command, even another option's keyword.
    if (const auto* row = lexMatchKeyword(reader.text, kOnOffKeywords))
        reader.options.entmap = row->value;
    else if (!reader.text.empty())
        return refuse(reader, "ENTMAP", "", reader.text);
    return true;
}

// True, so the options on either side of "?" are still read.
bool reportQuestionMark(Reader& reader) {
    cmdReportInvalidOption(reader.session);
    return true;
}

bool refuseOutput(Reader& reader) {
    return msgError(reader.session, msg::columnOutputRefused);
}

// The number is the shortest abbreviation, long enough to part keywords that start alike: space_b
// and space_a need 7 letters, newl needs 4 and new_v needs 5. SPACE_BEFORE, FOLD_BEFORE and
// NEWLINE fill the same field, so the last one given wins.
constexpr KeywordValueEntry<OptionReader> kColumnOptionKeywords[] = {
    {"heading", 3, readText<&ColumnOptions::heading, kMaxHeadingLength>},
    {"format", 3, readFormat},
    {"null", 3, readText<&ColumnOptions::nullText>},
    {"width", 3, readNumber<&ColumnOptions::width>},
    {"justify", 3, readJustify},
    {"wrapped", 3, set<&ColumnOptions::wrap, WrapStyle::Wrapped>},
    {"word_wrapped", 3, set<&ColumnOptions::wrap, WrapStyle::WordWrapped>},
    {"truncated", 3, set<&ColumnOptions::wrap, WrapStyle::Truncated>},
    {"print", 3, set<&ColumnOptions::print, true>},
    {"noprint", 5, set<&ColumnOptions::print, false>},
    {"space_before", 7, readNumber<&ColumnOptions::before>},
    {"space_after", 7, readNumber<&ColumnOptions::after>},
    {"alias", 3, readText<&ColumnOptions::alias>},
    {"clear", 3, set<&ColumnOptions::clear, true>},
    {"default", 3, set<&ColumnOptions::fromDefaults, true>},
    {"?", kWholeWord, reportQuestionMark},
    {"on", kWholeWord, set<&ColumnOptions::on, true>},
    {"off", kWholeWord, set<&ColumnOptions::on, false>},
    {"underline", 3, readCharacter<&ColumnOptions::underline>},
    {"fold_before", 6, readFold<&ColumnOptions::before>},
    {"fold_after", 6, readFold<&ColumnOptions::after>},
    {"newline", 4, readFold<&ColumnOptions::before>},
    {"headsep", 5, readCharacter<&ColumnOptions::headsep>},
    {"like", kWholeWord, readText<&ColumnOptions::like>},
    {"output", 3, refuseOutput},
    {"temporary", 4, set<&ColumnOptions::temporary, true>},
    {"possibly", 4, set<&ColumnOptions::possibly, true>},
    {"old_value", 5, readVariableName<&ColumnOptions::oldValue>},
    {"new_value", 5, readVariableName<&ColumnOptions::newValue>},
    {"entmap", 4, readEntmap},
};

// Serves settings that are plain values and settings that are themselves optional. An absent
// option changes nothing, so this cannot make a setting absent again; that takes CLEAR or DEFAULT.
template <class Setting, class Value>
void overlay(Setting& setting, const std::optional<Value>& given) {
    if (given)
        setting = *given;
}

} // namespace

std::optional<ColumnOptions> colReadOptions(SessionContext& session, std::string_view text, ColumnKind kind) {
    Reader reader{session, text};
    // Stops at the end of the text or at the first word that is no option, and the test after the
    // loop tells the two apart.
    while (const auto* row = lexMatchKeyword(reader.text, kColumnOptionKeywords)) {
        reader.keyword = row->keyword;
        if (!row->value(reader))
            return std::nullopt;
    }
    // The options are a member of a local, which a return does not move by itself; without
    // std::move they would be copied.
    if (reader.text.empty())
        return std::move(reader.options);
    msgUnknownOption(session, colCommandWord(kind), "", reader.text);
    return std::nullopt;
}

void colApplyOptions(ColumnSettings& settings, const ColumnOptions& options, char currentHeadsep) {
    // Has to come before the overlay of headsep at the end, so that a HEADSEP in the same command
    // wins. HEADSEP without HEADING changes the separator of the heading already stored.
    if (options.heading)
        settings.headsep = currentHeadsep;
    overlay(settings.alias, options.alias);
    overlay(settings.heading, options.heading);
    overlay(settings.format, options.format);
    overlay(settings.nullText, options.nullText);
    overlay(settings.oldValue, options.oldValue);
    overlay(settings.newValue, options.newValue);
    overlay(settings.justify, options.justify);
    overlay(settings.wrap, options.wrap);
    overlay(settings.print, options.print);
    overlay(settings.entmap, options.entmap);
    overlay(settings.on, options.on);
    overlay(settings.temporary, options.temporary);
    overlay(settings.width, options.width);
    overlay(settings.before, options.before);
    overlay(settings.after, options.after);
    overlay(settings.underline, options.underline);
    overlay(settings.headsep, options.headsep);
}

} // namespace qorbel
