// Finds the object behind a name, and hands it to the listing for its kind.
#include "describe/listing.h"

#include "db/errors.h"
#include "describe/arguments.h"
#include "describe/type_text.h"
#include "interp/scanner.h"
#include "session/messages.h"
#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

Text quotedName(std::string_view schema, std::string_view name, Memory memory) {
    Text quoted = schema.empty() ? Text(memory) : lexQuoteIdentifier(schema, memory) + '.';
    return quoted += lexQuoteIdentifier(name, memory);
}

/// A synonym that was reached over a link is resolved over the same link, unless it has one of its own.
Text targetName(const SynonymTarget& target, std::string_view typedLink, Memory memory) {
    Text name = quotedName(target.schema, target.name, memory);
    if (const std::string_view link = target.link.empty() ? typedLink : target.link; !link.empty())
        name.append("@").append(link);
    return name;
}

/// Adds a synonym's name to those of its chain. False, after a message, when it is there already.
bool dscCheckSynonymLoop(SessionContext& session, Vector<Text>& visited, const Text& name) {
    if (std::any_of(visited.begin(), visited.end(), [&](const Text& one) { return kvxNlsEqualsNoCase(one, name); }))
        return msgError(session, msg::synonymLoop, visited.front());
    visited.push_back(name);
    return true;
}

bool listObject(SessionContext& session, DescribeRequest& request, const KvxObject& object, std::string_view name,
                DescribeNesting nesting) {
    switch (object.kind) {
    case DescribeObjectKind::Type:
        return dscDescribeType(session, request, object, name, nesting);
    case DescribeObjectKind::Subprogram:
        for (const KvxSubprogram& overload : object.subprograms)
            dscPrintSubprogram(session, overload, request.objectName);
        return true;
    case DescribeObjectKind::Package:
        for (const KvxSubprogram& member : object.subprograms)
            dscPrintPackageMember(session, member);
        return true;
    case DescribeObjectKind::Sequence:
        msgError(session, msg::notAvailable, "DESCRIBE sequence");
        return true;
    default:
        return dscDescribeColumns(session, request, object, nesting);
    }
}

} // namespace

bool dscDescribeObject(SessionContext& session, DescribeRequest& request, std::string_view name,
                       DescribeNesting nesting) {
    Text sought(name, session.memory);
    Text shown = sought;
    Vector<Text> visitedSynonyms(session.memory);
    for (KvxObject object; dbCheck(session, KVXDescribeAny, dbConnection(session), sought, object);) {
        if (object.kind != DescribeObjectKind::Synonym)
            return listObject(session, request, object, shown, nesting);
        if (!dscCheckSynonymLoop(session, visitedSynonyms, sought))
            return false;
        sought = targetName(object.target, request.dbLink, session.memory);
        shown = object.target.name;
    }
    return false;
}

bool dscDescribeTypeOf(SessionContext& session, DescribeRequest& request, const DescribedItem& item,
                       DescribeNesting nesting) {
    const std::string_view schema = dscShownSchema(item);
    const auto needsQuotes = [&](std::string_view part) {
        return !part.empty() && (lexHasLowerCase(part, session.memory) || !lexIsPlainName(part));
    };
    const Text name = needsQuotes(schema) || needsQuotes(item.typeName)
                          ? quotedName(schema, item.typeName, session.memory)
                          : dscShownTypeName(session, item);
    // A look-up by name could find a function of the same name, so it is only for a type that did not come along.
    if (item.type)
        return dscDescribeType(session, request, {.kind = DescribeObjectKind::Type, .type = item.type}, name, nesting);
    return dscDescribeObject(session, request, name, nesting);
}

} // namespace qorbel
