// VARIABLE: declaring and listing bind variables.
#include "db/bind_variable.h"
#include "db/call.h"
#include "db/connection.h"
#include "db/errors.h"
#include "interp/scanner.h"
#include "output/writer.h"
#include "session/messages.h"

#include <algorithm>
#include <limits>

namespace qorbel {
namespace {

constexpr std::uint32_t kUnsized = 0;
constexpr std::uint32_t kMaxFixedTextBytes = 2000;
constexpr std::uint32_t kMaxVaryingTextBytes = 32767;

struct VariableType {
    std::string_view word;
    KvxType type;
    std::uint32_t byteLimit = kUnsized; ///< of the types that take a size
    bool national = false;
};

constexpr VariableType kVariableTypes[] = {
    {.word = "NUMBER", .type = KvxType::Number},
    {.word = "CHAR", .type = KvxType::Char, .byteLimit = kMaxFixedTextBytes},
    {.word = "NCHAR", .type = KvxType::Char, .byteLimit = kMaxFixedTextBytes, .national = true},
    {.word = "VARCHAR2", .type = KvxType::Varchar2, .byteLimit = kMaxVaryingTextBytes},
    {.word = "NVARCHAR2", .type = KvxType::Varchar2, .byteLimit = kMaxVaryingTextBytes, .national = true},
    {.word = "REFCURSOR", .type = KvxType::Cursor},
    {.word = "REF", .type = KvxType::Ref},
    {.word = "CLOB", .type = KvxType::Clob},
    {.word = "BLOB", .type = KvxType::Blob},
    {.word = "BFILE", .type = KvxType::Bfile},
    {.word = "NCLOB", .type = KvxType::Clob, .national = true},
    {.word = "BINARY_FLOAT", .type = KvxType::BinaryFloat},
    {.word = "BINARY_DOUBLE", .type = KvxType::BinaryDouble},
};

/// The size of a text variable as it is declared.
struct TextSize {
    std::uint32_t length;
    LengthSemantics semantics;
};

bool printUsage(SessionContext& session) {
    msgInfo(session, msg::variableUsage);
    msgPrint(session, MessageKind::Continuation, msg::variableUsageText);
    msgPrint(session, MessageKind::Continuation, msg::variableUsageLarge);
    msgPrint(session, MessageKind::Continuation, msg::variableUsageNumbers);
    return false;
}

bool isVariableName(std::string_view name) {
    return name.size() <= kMaxIdentifierLength && lexIsPlainName(name) && kvxNlsIsLetter(kvxNlsFirstChar(name));
}

const VariableType* findType(std::string_view word) {
    const auto* row =
        std::ranges::find_if(kVariableTypes, [&](const VariableType& type) { return lexEqualNoCase(type.word, word); });
    return row == std::end(kVariableTypes) ? nullptr : row;
}

/// Reads nothing at all, or "(n)" or "(n CHAR)" or "(n BYTE)"; the national types always count characters.
std::optional<TextSize> parseSize(const SessionContext& session, const VariableType& type, std::string_view text) {
    TextSize size{1, type.national ? LengthSemantics::Char : session.lengthSemantics};
    text = strTrim(text);
    if (text.empty())
        return size;
    if (!text.starts_with('('))
        return std::nullopt;
    text.remove_prefix(1);

    const std::string_view digits = lexNextToken(text);
    size.length = strParseUnsigned(digits).value_or(std::numeric_limits<std::uint32_t>::max());
    if (!std::ranges::all_of(digits, isDigit) || size.length == 0)
        return std::nullopt;
    if (!type.national && lexSkipKeyword(text, "char"))
        size.semantics = LengthSemantics::Char;
    else if (!type.national && lexSkipKeyword(text, "byte"))
        size.semantics = LengthSemantics::Byte;
    return strSkipSpaces(text) == ")" ? std::optional(size) : std::nullopt;
}

/// Gives a text variable the limits of its size clause.
bool applySize(SessionContext& session, const VariableType& type, std::string_view clause, KvxVariable& value) {
    const std::optional<TextSize> size = parseSize(session, type, clause);
    if (!size)
        return printUsage(session);

    const bool inCharacters = size->semantics == LengthSemantics::Char;
    const std::uint32_t unitBytes = inCharacters ? kMaxCharBytes : 1;
    if (size->length > type.byteLimit / unitBytes)
        return msgError(session, msg::bindSizeTooLarge, type.byteLimit / unitBytes,
                        std::string_view(inCharacters ? " characters\n" : "\n"));
    value.maxBytes = size->length * unitBytes;
    value.maxChars = inCharacters ? size->length : 0;
    return true;
}

/// A name that is declared again keeps its place in the list, and loses its value.
void bindNewVariable(SessionContext& session, BindVariable variable) {
    if (BindVariable* existing = bindFindVariable(session, variable.name))
        *existing = std::move(variable);
    else
        session.binds->bindVariables.push_back(memNew<BindVariable>(session.memory, std::move(variable)));
}

bool declareVariable(SessionContext& session, Text name, std::string_view typeWord, std::string_view rest) {
    const VariableType* type = findType(typeWord);
    if (!type || (type->byteLimit == kUnsized && !strSkipSpaces(rest).empty()))
        return printUsage(session);

    KvxVariable value{.type = type->type, .national = type->national};
    if (type->byteLimit != kUnsized && !applySize(session, *type, rest, value))
        return false;
    // Without a connection, the statements that use the variable find out.
    if (connIsConnected(session) && !dbCheck(session, KVXVariableTypeCheck, dbConnection(session), value.type))
        return false;
    bindNewVariable(session, {std::move(name), type->word, std::move(value)});
    return true;
}

/// The size clause of a listing. It leaves out what a declaration may leave out.
Text sizeText(const SessionContext& session, const KvxVariable& value) {
    const bool inCharacters = value.maxChars != 0;
    const std::uint32_t length = inCharacters ? value.maxChars : value.maxBytes;
    if (length <= 1)
        return Text(session.memory);
    if (value.national || inCharacters == (session.lengthSemantics == LengthSemantics::Char))
        return strFormat(session.memory, "(%d)", length);
    return strFormat(session.memory, inCharacters ? "(%d CHAR)" : "(%d BYTE)", length);
}

void listVariable(SessionContext& session, const BindVariable& variable) {
    outLineBreak(session);
    outWrite(session, OutputStream::Normal, "%s   %s\n", msgGetText(session, msg::variableNameLabel), variable.name);
    outWrite(session, OutputStream::Normal, "%s   %s%s\n", msgGetText(session, msg::variableTypeLabel),
             variable.typeWord, sizeText(session, variable.value));
    outLineBreak(session);
}

bool bindListVariables(SessionContext& session) {
    const auto& variables = session.binds->bindVariables;
    if (variables.empty())
        return msgError(session, msg::noBindVariables);
    for (const auto& variable : variables) {
        if (variable != variables.front())
            outWrite(session, OutputStream::Normal, "\n");
        listVariable(session, *variable);
    }
    return true;
}

} // namespace

bool cmdVariable(SessionContext& session, std::string_view args) {
    Text name = strLower(lexNextToken(args), session.memory);
    if (name.empty())
        return bindListVariables(session);
    if (!isVariableName(name))
        return msgError(session, msg::badVariableName, name);

    if (const std::string_view typeWord = lexNextToken(args); !typeWord.empty())
        return declareVariable(session, std::move(name), typeWord, args);
    const BindVariable* variable = bindFindVariable(session, name);
    if (!variable)
        return msgError(session, msg::bindNotDeclared, name);
    listVariable(session, *variable);
    return true;
}

} // namespace qorbel
