// XQUERY: an XQuery expression, sent to the server inside a query.
#pragma once

#include "session/context.h"

#include <string_view>

namespace qorbel {

enum class XqueryOrdering { Unordered, Ordered, Default };
enum class XqueryNode { ByValue, ByReference, Default };

struct XquerySettings {
    Memory memory;
    Text baseUri{memory};
    Text context{memory};
    XqueryOrdering ordering = XqueryOrdering::Default;
    XqueryNode node = XqueryNode::Default;
};

/// XQUERY expression: starts collecting the expression as a block. `line` includes the command word.
bool cmdXquery(SessionContext& session, std::string_view line);

/// Reads the options of SET XQUERY, advancing `text`. Those before a faulty one take effect.
bool xqSetOptions(SessionContext& session, std::string_view& text);

/// Says how SET XQUERY is written. Returns false.
bool xqPrintUsage(SessionContext& session);

/// The query for a SQL buffer that starts with the word XQUERY.
Text xqBuildQuery(SessionContext& session, std::string_view buffer);

} // namespace qorbel
