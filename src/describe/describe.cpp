#include "describe/describe.h"

#include "db/connection.h"
#include "describe/html_listing.h"
#include "describe/listing.h"
#include "describe/name_scanner.h"
#include "describe/older_listing.h"
#include "session/messages.h"
#include "session/text.h"

namespace qorbel {
namespace {

/// The first release that has the describe call.
constexpr Version kDescribeCallRelease{8, 0};

std::nullopt_t refuseName(SessionContext& session) {
    msgInfo(session, msg::describeUsage);
    return std::nullopt;
}

/// Reads [schema.]object[@link]. Case and quotes are left for the database to judge, and so is an empty second part.
std::optional<DescribeRequest> dscParseObjectName(SessionContext& session, std::string_view args) {
    const std::string_view whole = strSkipSpaces(args);
    std::string_view rest = whole;
    const std::optional<DescribedName> first = dscTakeNamePart(session, rest);
    if (!first)
        return std::nullopt;
    if (first->text.empty())
        return refuseName(session);
    if (dscTake(rest, '.') && !dscTakeNamePart(session, rest))
        return std::nullopt;

    std::string_view link;
    if (!dscTake(rest, '.') && dscTake(rest, '@')) {
        // Whatever follows the "@" belongs to the link, even a blank.
        link = rest.substr(0, rest.find(' ', 1));
        if (link.empty())
            return refuseName(session);
        rest.remove_prefix(link.size());
    }
    if (!strSkipSpaces(rest).empty())
        return refuseName(session);
    return DescribeRequest{whole.substr(0, whole.size() - rest.size()), link};
}

} // namespace

bool cmdDescribe(SessionContext& session, std::string_view args) {
    if (!requireConnection(session, "DESCRIBE"))
        return false;
    if (!sysvCompatibilityAtLeast(session, kDescribeCallRelease) || !sysvVersionAtLeast(session, kDescribeCallRelease))
        return dscDescribeV7(session, args);
    std::optional<DescribeRequest> request = dscParseObjectName(session, args);
    if (!request)
        return false;

    const bool preformatted = htmlIsOn(session) && !htmlIsTable(session);
    if (preformatted)
        htmlOpenTag(session, HtmlTag::Pre);
    const bool described = dscDescribeObject(session, *request, request->objectName, {});
    if (described)
        dscWrite(session, "\n");
    dscCloseTable(session);
    if (preformatted)
        htmlCloseIfOpen(session, HtmlTag::Pre);
    return described;
}

} // namespace qorbel
