#include "db/xquery.h"

#include "interp/scanner.h"
#include "interp/statement_entry.h"
#include "kvx/own_statements.h"
#include "session/messages.h"

namespace qorbel {
namespace {

constexpr std::size_t kMaxOptionLength = 3000;

enum class XqueryOption { BaseUri, Ordering, Node, Context };

constexpr KeywordValueEntry<XqueryOption> kOptions[] = {
    {"baseuri", kWholeWord, XqueryOption::BaseUri},
    {"ordering", kWholeWord, XqueryOption::Ordering},
    {"node", kWholeWord, XqueryOption::Node},
    {"context", kWholeWord, XqueryOption::Context},
};

constexpr KeywordValueEntry<XqueryOrdering> kOrderings[] = {
    {"unordered", kWholeWord, XqueryOrdering::Unordered},
    {"ordered", kWholeWord, XqueryOrdering::Ordered},
    {"default", kWholeWord, XqueryOrdering::Default},
};

constexpr KeywordValueEntry<XqueryNode> kNodes[] = {
    {"byvalue", kWholeWord, XqueryNode::ByValue},
    {"byreference", kWholeWord, XqueryNode::ByReference},
    {"default", kWholeWord, XqueryNode::Default},
};

template <class Table, class Value>
bool readChoice(SessionContext& session, std::string_view& text, const Table& choices, Value& setting) {
    const auto* choice = lexMatchKeyword(text, choices);
    if (!choice)
        return xqPrintUsage(session);
    setting = choice->value;
    return true;
}

/// An option that is named without a text is emptied.
bool readText(SessionContext& session, std::string_view& text, Text& setting) {
    if (strSkipSpaces(text).empty()) {
        setting.clear();
        return xqPrintUsage(session);
    }
    std::optional<Text> value = lexReadArgument(session, text, kMaxOptionLength);
    if (value)
        setting = std::move(*value);
    return value.has_value();
}

bool readOption(SessionContext& session, XqueryOption option, std::string_view& text) {
    XquerySettings& settings = *session.xquery;
    if (option == XqueryOption::Ordering)
        return readChoice(session, text, kOrderings, settings.ordering);
    if (option == XqueryOption::Node)
        return readChoice(session, text, kNodes, settings.node);
    return readText(session, text, option == XqueryOption::BaseUri ? settings.baseUri : settings.context);
}

/// The declarations that go before the expression.
Text xqBuildProlog(const XquerySettings& settings) {
    Text prolog(settings.memory);
    if (!settings.baseUri.empty()) {
        prolog += " declare base-uri ";
        strAppendQuoted(prolog, settings.baseUri, '"');
        prolog += "; ";
    }
    if (settings.ordering != XqueryOrdering::Default)
        kvxFormat(prolog, " declare ordering %s; ",
                  {settings.ordering == XqueryOrdering::Ordered ? "ordered" : "unordered"});
    if (settings.node != XqueryNode::Default)
        kvxFormat(prolog, " declare node %s; ", {settings.node == XqueryNode::ByValue ? "byvalue" : "byreference"});
    return prolog;
}

Text passingClause(const XquerySettings& settings) {
    if (settings.context.empty())
        return Text(settings.memory);
    return strFormat(settings.memory, " passing xmlquery('%s' returning content)",
                     lexDoubleSingleQuotes(settings.context, settings.memory));
}

} // namespace

bool cmdXquery(SessionContext& session, std::string_view line) {
    return cmdProceduralBlock(session, line);
}

bool xqPrintUsage(SessionContext& session) {
    msgInfo(session, msg::xqueryUsage);
    msgInfo(session, msg::xqueryUsageOrdering);
    msgInfo(session, msg::xqueryUsageNode);
    return false;
}

bool xqSetOptions(SessionContext& session, std::string_view& text) {
    while (const auto* option = lexMatchKeyword(text, kOptions))
        if (!readOption(session, option->value, text))
            return false;
    if (!text.empty())
        msgUnknownOption(session, "SET", "", text);
    return text.empty();
}

Text xqBuildQuery(SessionContext& session, std::string_view buffer) {
    lexSkipKeyword(buffer, "xquery");
    const Text expression = xqBuildProlog(*session.xquery).append(strSkipSpaces(buffer));
    return strFormat(session.memory, own::kXquery, lexDoubleSingleQuotes(expression, session.memory),
                     passingClause(*session.xquery));
}

} // namespace qorbel
