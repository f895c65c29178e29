#include "interp/accept.h"

#include "interp/host_input.h"
#include "interp/scanner.h"
#include "interp/variables.h"
#include "kvx/date.h"
#include "kvx/number_format.h"
#include "kvx/scope.h"
#include "output/writer.h"
#include "session/exit.h"
#include "session/language.h"
#include "session/messages.h"
#include "sysvar/sysvar.h"

#include <array>

namespace qorbel {
namespace {

constexpr std::size_t kMaxOptionTextLength = 99;
constexpr std::uint32_t kAnswerNotRead = 1015;
constexpr unsigned char kFirstLeadByte = 0xC0; ///< from here on a byte begins a character of several

enum class Option { Hide, Prompt, Noprompt, Char, Number, Date, Format, Default, BinaryFloat, BinaryDouble };

struct OptionEntry {
    std::string_view keyword;
    unsigned minAbbrev;
    Option option;
    SubstVariableType storedAs = SubstVariableType::Char; ///< for the options that name a type
};

constexpr OptionEntry kOptions[] = {
    {"hide", kWholeWord, Option::Hide},
    {"prompt", kWholeWord, Option::Prompt},
    {"noprompt", 4, Option::Noprompt},
    {"char", kWholeWord, Option::Char},
    {"number", 3, Option::Number, SubstVariableType::Number},
    {"date", kWholeWord, Option::Date},
    {"format", 3, Option::Format},
    {"default", 3, Option::Default},
    {"binary_float", kWholeWord, Option::BinaryFloat, SubstVariableType::BinaryFloat},
    {"binary_double", kWholeWord, Option::BinaryDouble, SubstVariableType::BinaryDouble},
};

/// What one ACCEPT asks for.
struct Question {
    Text name;
    SubstVariableType type = SubstVariableType::Char;
    bool isDate = false; ///< checked as a date, but stored as it was typed
    bool hide = false;
    bool spoolsPrompt = false;
    std::optional<Text> prompt{};
    std::optional<Text> format{};
    std::optional<Text> defaultText{};

    std::string_view typeName() const { return isDate ? "DATE" : substTypeName(type); }
    std::string_view promptText() const { return prompt ? *prompt : std::string_view(); }
};

// ---- Reading the command ----

bool readText(SessionContext& session, std::string_view& args, std::size_t maxLength, std::optional<Text>& text) {
    text = lexReadArgument(session, args, maxLength);
    return text || msgError(session, msg::acceptBadText, strSkipSpaces(args));
}

bool readName(SessionContext& session, std::string_view& args, Question& question) {
    if (std::string_view rest = args; !isQuote(args.front())) {
        lexReadIdentifier(session, rest);
        if (!rest.empty() && !isSpace(rest.front())) {
            msgError(session, msg::acceptBadName);
            return msgError(session, msg::acceptNameRule);
        }
    }
    std::optional<Text> name;
    if (readText(session, args, kMaxIdentifierLength, name))
        question.name = *name;
    return name.has_value();
}

bool readOption(SessionContext& session, std::string_view& args, Question& question) {
    const OptionEntry* entry = lexMatchKeyword(args, kOptions);
    if (!entry)
        return msgError(session, msg::acceptBadText, args);
    switch (entry->option) {
    case Option::Prompt:
        question.spoolsPrompt = true;
        return readText(session, args, kMaxOptionTextLength, question.prompt);
    case Option::Format:
        return readText(session, args, kMaxOptionTextLength, question.format);
    case Option::Default:
        return readText(session, args, kMaxSubstValueLength, question.defaultText);
    case Option::Noprompt:
        question.spoolsPrompt = false;
        return true;
    case Option::Hide:
        question.hide = true;
        return true;
    default:
        question.type = entry->storedAs;
        question.isDate = entry->option == Option::Date;
        return true;
    }
}

std::optional<Question> readQuestion(SessionContext& session, std::string_view args) {
    Question question{Text(session.memory)};
    bool ok = readName(session, args, question);
    while (ok && !strSkipSpaces(args).empty())
        ok = readOption(session, args, question);
    if (!ok)
        return std::nullopt;
    if (question.isDate && !question.format)
        question.format = session.dateFormat->text;
    if (session.host.webMode && question.promptText().empty())
        question.prompt = msgFormat(session, msg::valuePrompt, question.name);
    return question;
}

// ---- Checking an answer ----

bool hasValidFormat(const Question& question) {
    if (!question.format)
        return true;
    if (question.isDate)
        return kvxDateFormatCompile(*question.format).has_value();
    if (question.type == SubstVariableType::Char)
        return sysvCheckFormatModel(*question.format);
    return kvxNumFormatParse(*question.format).has_value();
}

bool fitsTextFormat(const Question& question, std::string_view text) {
    if (!question.format)
        return true;
    if (question.isDate)
        return kvxDateFromText(text, kvxDateFormatCompile(*question.format).value(), kvxDateCurrent()).has_value();
    const int maxLength = lexTextToInteger(std::string_view(*question.format).substr(1));
    return kvxNlsCharCount(text) <= static_cast<std::size_t>(maxLength);
}

bool convertNumber(const Question& question, std::string_view text, SubstValue& value) {
    const std::optional<NumberFormat> format = question.format ? kvxNumFormatParse(*question.format) : std::nullopt;
    if (question.type == SubstVariableType::Number)
        value.number = format ? kvxNumFromTextFormat(text, *format) : kvxNumFromText(text);
    else if (question.type == SubstVariableType::BinaryFloat)
        value.real = format ? kvxFloatFromTextFormat(text, *format) : kvxFloatFromText(text);
    else
        value.real = format ? kvxDoubleFromTextFormat(text, *format) : kvxDoubleFromText(text);
    return value.number || value.real;
}

/// The value that a text stands for under a valid format. Nothing, after a message, when it stands for none.
std::optional<SubstValue> substConvertAcceptValue(SessionContext& session, const Question& question,
                                                  std::string_view text) {
    SubstValue value{.memory = session.memory, .type = question.type, .text = Text(text, session.memory)};
    if (question.type == SubstVariableType::Char ? fitsTextFormat(question, text)
                                                 : convertNumber(question, text, value))
        return value;
    if (question.hide)
        msgError(session, msg::hiddenAnswerNotOfType, question.typeName());
    else if (!question.format)
        msgError(session, msg::notOfType, text, question.typeName());
    else
        msgError(session, question.isDate ? msg::dateDoesNotFitFormat : msg::textDoesNotFitFormat, text,
                 *question.format);
    return std::nullopt;
}

// ---- Asking ----

/// A cut answer without the character that the cut went through.
std::string_view withoutBrokenEnd(std::string_view text) {
    for (std::size_t length = 1; length < kMaxCharBytes && length <= text.size(); ++length) {
        const std::string_view end = text.substr(text.size() - length);
        if (kvxNlsFirstChar(end).code != Character::kInvalid)
            break;
        if (static_cast<unsigned char>(end.front()) >= kFirstLeadByte)
            return text.substr(0, text.size() - length);
    }
    return text;
}

HostReply ask(SessionContext& session, const Question& question, std::span<char> buffer) {
    if (!question.hide && !question.promptText().empty())
        outWrite(session, OutputStream::Prompt, question.promptText());
    if (question.hide)
        return rdrReadAnswer(session, buffer, question.promptText(), ReadMode::Hidden);
    const HostReply reply = rdrReadAnswer(session, buffer, {}, ReadMode::Line);
    if (reply.status == ReadStatus::Truncated && !session.host.webMode)
        return {ReadStatus::Ok, withoutBrokenEnd(reply.text)};
    return reply;
}

/// Whether the answer is what a failed read gave. A visible read goes on after the end of the input, and outside the
/// web after any failure; a web page gives each answer whole, and a hidden read has nothing worth taking.
bool isTakenAsRead(const SessionContext& session, const Question& question, ReadStatus status) {
    return !question.hide && (status == ReadStatus::EndOfInput || !session.host.webMode);
}

/// Returns the result of the command.
bool giveUp(SessionContext& session, ReadStatus status) {
    if (status == ReadStatus::Truncated)
        return msgError(session, msg::answerTooLong, kMaxAnswerLength);
    return msgInternalError(session, kAnswerNotRead, Severity::Continues, {static_cast<std::int64_t>(status)});
}

/// The end of the input ends the session's input, as between commands. The stand-alone program ends here.
void endInput(SessionContext& session) {
    msgReportOsError(session, 0);
    sesExit(session);
}

bool store(SessionContext& session, const Question& question, const SubstValue& value) {
    const StoreStatus status = substAssignVariable(session, question.name, value);
    if (status == StoreStatus::BadName)
        msgError(session, msg::badVariableName, question.name);
    else if (status == StoreStatus::TableFull)
        msgError(session, msg::acceptCannotStore);
    return status == StoreStatus::Stored;
}

bool askUntilValid(SessionContext& session, const Question& question) {
    std::array<char, kMaxAnswerLength + 1> buffer;
    const ScopeExit wipe([&] { memWipe(buffer.data(), buffer.size()); });
    for (;;) {
        const HostReply reply = ask(session, question, buffer);
        if (sesInterrupted(session))
            return true;
        if (!reply.ok() && !isTakenAsRead(session, question, reply.status))
            return giveUp(session, reply.status);
        const bool inputEnded = reply.status == ReadStatus::EndOfInput;
        if (inputEnded)
            endInput(session);
        if (!question.hide || question.spoolsPrompt)
            outCopyToSpool(session, question.hide ? question.promptText() : reply.text);
        const std::string_view answer = reply.text.empty() && question.defaultText ? *question.defaultText : reply.text;
        if (!answer.empty() && answer == session.settings.endbuftoken)
            return true;
        if (const std::optional<SubstValue> value = substConvertAcceptValue(session, question, answer))
            return store(session, question, *value);
        // Nobody is left to give a better answer.
        if (inputEnded)
            return true;
    }
}

} // namespace

bool cmdAccept(SessionContext& session, std::string_view args) {
    if (session.host.libraryMode && !session.host.acceptAllowed) {
        msgError(session, msg::commandNotAllowedHere, "ACCEPT");
        return true;
    }
    args = strTrim(args);
    if (args.empty())
        return msgError(session, msg::acceptNeedsName);
    const std::optional<Question> question = readQuestion(session, args);
    if (!question)
        return false;
    if (!hasValidFormat(*question))
        return msgError(session, msg::badFormatForType, *question->format, question->typeName());
    if (question->defaultText && !substConvertAcceptValue(session, *question, *question->defaultText))
        return false;
    return askUntilValid(session, *question);
}

} // namespace qorbel
