// The listing of object types and collection types.
#include "describe/listing.h"

#include "describe/arguments.h"
#include "describe/type_text.h"
#include "session/messages.h"

namespace qorbel {
namespace {

void printStatus(SessionContext& session, const KvxObjectType& type, std::string_view name) {
    if (!type.supertypeName.empty())
        msgInfo(session, msg::typeExtends, name, type.supertypeSchema, type.supertypeName);
    if (!type.isFinal)
        msgInfo(session, msg::typeNotFinal, name);
    if (!type.instantiable)
        msgInfo(session, msg::typeNotInstantiable, name);
}

void dscPrintCollectionLine(SessionContext& session, const KvxObjectType& type, std::string_view name) {
    const Text element = dscElementTypeText(session, type.attributes.front(), type.kind);
    if (type.kind == TypeKind::Varray)
        dscWrite(session, " %s VARRAY(%d) OF %s\n", name, type.bound, element);
    else
        dscWrite(session, " %s TABLE OF %s\n", name, element);
}

/// Under a column a collection has no line of its own. Its element's type is listed in its place, whatever DEPTH is.
bool dscDescribeCollection(SessionContext& session, DescribeRequest& request, const KvxObjectType& type,
                           std::string_view name, DescribeNesting nesting) {
    if (request.lineCounter == 0)
        dscPrintCollectionLine(session, type, name);
    const DescribedItem& element = type.attributes.front();
    return element.dataType != DataType::NamedType || dscDescribeTypeOf(session, request, element, nesting);
}

} // namespace

bool dscDescribeType(SessionContext& session, DescribeRequest& request, const KvxObject& object, std::string_view name,
                     DescribeNesting nesting) {
    const KvxObjectType& type = *object.type;
    if (type.incomplete) {
        msgInfo(session, msg::typeIncomplete, name);
        dscWrite(session, "\n");
        return true;
    }
    printStatus(session, type, name);
    const bool listed = type.isCollection() ? dscDescribeCollection(session, request, type, name, nesting)
                                            : dscDescribeColumns(session, request, object, nesting);
    if (!listed)
        return false;
    for (const KvxMethod& method : type.methods) {
        if (method.listed)
            dscPrintTypeMethod(session, method);
    }
    return true;
}

} // namespace qorbel
