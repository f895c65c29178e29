#include "describe/arguments.h"

#include "describe/html_listing.h"
#include "describe/listing.h"
#include "describe/type_text.h"
#include "session/messages.h"
#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::size_t kNameWidth = 30;
constexpr std::size_t kIndentPerLevel = 2;

/// In the order of ArgumentMode.
constexpr std::string_view kModeTexts[] = {"IN", "OUT", "IN/OUT", "UNKNOWN", "OUT NOCOPY", "IN/OUT NOCOPY"};

/// In the order of MethodKind.
constexpr std::string_view kMethodWords[] = {"MEMBER", "STATIC", "MAP MEMBER", "ORDER MEMBER", "CONSTRUCTOR"};

std::string_view modeText(ArgumentMode mode) {
    const auto index = static_cast<std::size_t>(mode);
    return index < std::size(kModeTexts) ? kModeTexts[index] : "UNKNOWN";
}

void printArgumentHeader(SessionContext& session) {
    if (htmlIsTable(session))
        dscPrintHeadingRow(session, {"Argument Name", "Type", "In/Out", "Default?"});
    else
        dscPrintArgumentHeading(session);
}

void printArgumentRow(SessionContext& session, const DescribedItem& item, std::string_view type, std::size_t level) {
    dscOpenRow(session);
    dscPrintCell(session, item.name, level);
    dscPrintCell(session, type);
    dscPrintCell(session, modeText(item.mode));
    dscPrintCell(session, item.hasDefault ? "DEFAULT" : "");
    htmlCloseTag(session, HtmlTag::Tr);
}

void printFields(SessionContext& session, const DescribedItem& item, std::size_t level);

void printArgument(SessionContext& session, const DescribedItem& item, std::size_t level) {
    const Text type = dscArgTypeText(session, item);
    if (htmlIsTable(session))
        printArgumentRow(session, item, type, level);
    else
        dscPrintArgumentLine(session, item, type, level);
    printFields(session, item, level + 1);
}

void printFields(SessionContext& session, const DescribedItem& item, std::size_t level) {
    if (item.dataType != DataType::Record && item.dataType != DataType::RefCursor)
        return;
    for (const DescribedItem& field : item.fields)
        printArgument(session, field, level);
}

/// `opening`, then "FUNCTION name RETURNS type". In HTML it has no line end of its own.
void printFunctionHeader(SessionContext& session, std::string_view opening, std::string_view name,
                         const DescribedItem& result) {
    dscWrite(session, "%sFUNCTION ", opening);
    dscPrintBold(session, name);
    dscWrite(session, " RETURNS ");
    dscPrintBold(session, dscArgTypeText(session, result));
    if (!htmlIsTable(session))
        dscWrite(session, "\n");
}

void printHeader(SessionContext& session, const KvxSubprogram& subprogram, std::string_view name) {
    if (subprogram.result)
        return printFunctionHeader(session, "", name, *subprogram.result);
    dscWrite(session, "PROCEDURE ");
    dscPrintBold(session, strFormat(session.memory, "%s\n", name));
}

/// The fields of a record that a function returns come first.
void dscPrintArgumentList(SessionContext& session, const KvxSubprogram& subprogram) {
    if (!subprogram.arguments.empty())
        printArgumentHeader(session);
    if (subprogram.result)
        printFields(session, *subprogram.result, 1);
    for (const DescribedItem& argument : subprogram.arguments)
        printArgument(session, argument, 0);
    dscCloseTable(session);
}

// Methods

bool isSelf(const DescribedItem& argument) {
    return argument.name == "SELF";
}

/// The types of a method's arguments and result are shown without their sizes.
DescribedItem withoutSizes(DescribedItem item) {
    item.length = 0;
    item.precision = 0;
    item.subName.clear();
    return item;
}

void printMethodHeading(SessionContext& session) {
    if (!htmlIsTable(session))
        return dscWrite(session, "\nMETHOD\n------\n");
    dscPrintBold(session, "METHOD");
    htmlOpenTag(session, HtmlTag::Br);
}

Text openingOf(const KvxMethod& method, Memory memory) {
    return strFormat(memory, "%s %s ", method.isFinal ? " FINAL" : "",
                     kMethodWords[static_cast<std::size_t>(method.kind)]);
}

void printFunctionMethodHeader(SessionContext& session, const KvxMethod& method) {
    const KvxSubprogram& function = method.subprogram;
    const Text opening = openingOf(method, session.memory);
    printMethodHeading(session);
    if (method.kind == MethodKind::Constructor) {
        dscWrite(session, "%sFUNCTION ", opening);
        dscPrintBold(session, function.name);
        dscWrite(session, " RETURNS SELF AS RESULT\n");
    } else {
        printFunctionHeader(session, opening, function.name, withoutSizes(*function.result));
    }
    printFields(session, *function.result, 1);
    dscCloseTable(session);
}

/// A procedure without arguments to list has no METHOD heading either.
void printProcedureMethodHeader(SessionContext& session, const KvxMethod& method, bool listsArguments) {
    if (listsArguments)
        printMethodHeading(session);
    dscWrite(session, "%sPROCEDURE ", openingOf(method, session.memory));
    dscPrintBold(session, method.subprogram.name);
    if (htmlIsTable(session) && !listsArguments && method.kind == MethodKind::Member)
        htmlOpenTag(session, HtmlTag::Br);
    else
        dscWrite(session, "\n");
}

void printNotInstantiable(SessionContext& session, std::string_view name) {
    if (!htmlIsTable(session))
        return dscWrite(session, " %s IS NOT INSTANTIABLE\n", name);
    dscWrite(session, "%s IS NOT INSTANTIABLE", name);
    htmlOpenTag(session, HtmlTag::Br);
}

} // namespace

void dscPrintSubprogram(SessionContext& session, const KvxSubprogram& subprogram, std::string_view name) {
    printHeader(session, subprogram, name);
    dscPrintArgumentList(session, subprogram);
}

void dscPrintPackageMember(SessionContext& session, const KvxSubprogram& member) {
    printHeader(session, member, member.name);
    if (!member.result && htmlIsTable(session))
        htmlOpenTag(session, HtmlTag::Br);
    dscPrintArgumentList(session, member);
}

void dscPrintTypeMethod(SessionContext& session, const KvxMethod& method) {
    const auto& arguments = method.subprogram.arguments;
    const bool listsArguments = !std::all_of(arguments.begin(), arguments.end(), isSelf);
    if (method.subprogram.result)
        printFunctionMethodHeader(session, method);
    else
        printProcedureMethodHeader(session, method, listsArguments);

    if (listsArguments)
        printArgumentHeader(session);
    for (const DescribedItem& argument : arguments) {
        if (!isSelf(argument))
            printArgument(session, withoutSizes(argument), 0);
    }
    if (!arguments.empty())
        dscCloseTable(session);
    if (!method.instantiable)
        printNotInstantiable(session, method.subprogram.name);
}

void dscPrintArgumentHeading(SessionContext& session) {
    msgPrint(session, MessageKind::Warning, msg::argumentHeading);
    msgPrint(session, MessageKind::Warning, msg::argumentUnderline);
}

void dscPrintArgumentLine(SessionContext& session, const DescribedItem& item, std::string_view type,
                          std::size_t level) {
    const Text indented = Text(kIndentPerLevel * level, ' ', session.memory).append(item.name);
    dscWrite(session, " %-*s %-23s %-6s%s\n", kNameWidth, indented, type, modeText(item.mode),
             item.hasDefault ? " DEFAULT" : "");
}

} // namespace qorbel
