/*
 * Resolves written object names and passes describe and object-value requests to the session's
 * driver. A name is split into parts and a link, then reduced to an optional schema and an object
 * before the driver sees it. Both calls do their work inside guardCall and report a failure by
 * throwing there. The smaller conversions turn synonym targets and fetched columns into the same
 * name and item types.
 */
#include "kvx/describe.h"

#include "kvx/link.h"
#include "kvx/object_name.h"

#include <algorithm>

namespace qorbel {
namespace {

/// Takes one part of a name. Its text is empty when there is none.
SqlName takeName(std::string_view& text) {
    // A quoted part goes through the lexer so that a dot or @ inside the quotes stays in the name;
    // a plain part ends at the first of either.
    const bool quoted = text.starts_with('"');
    const SqlToken token = quoted ? SqlLexer(text, SqlDialect::Postgres).next()
                                  : SqlToken{SqlToken::Kind::Word, text.substr(0, text.find_first_of(".@"))};
    // Advances by the raw token, quotes included, not by the shorter unquoted text.
    text.remove_prefix(token.text.size());
    return {unquoteSql(token), quoted};
}

} // namespace

// `parts` must hold at least `count` entries. One part is an object without a schema, two are
// schema and object; any other count gives nothing.
std::optional<ObjectName> DottedName::leading(std::size_t count) const {
    if (count == 1)
        return ObjectName{std::nullopt, parts[0], link};
    if (count == 2)
        return ObjectName{parts[0], parts[1], link};
    return std::nullopt;
}

DottedName parseDottedName(std::string_view text) {
    DottedName name{{takeName(text)}};
    while (text.starts_with('.')) {
        text.remove_prefix(1);
        name.parts.push_back(takeName(text));
    }
    if (text.starts_with('@'))
        name.link = text.substr(1);
    const bool hasEmptyPart = std::ranges::any_of(name.parts, [](const SqlName& part) { return part.text.empty(); });
    // HR.EMP@SALES gives two parts and the link SALES. A..B has an empty part, A@ an empty link,
    // and "A"B leaves text behind, so each yields an empty result.
    return hasEmptyPart || (!text.empty() && name.link.empty()) ? DottedName{} : name;
}

ObjectName nameOf(const SynonymTarget& target) {
    // The names are marked as quoted, like those that takeName reads from double quotes.
    ObjectName name{std::nullopt, {target.name, true}, target.link};
    if (!target.schema.empty())
        name.schema = {target.schema, true};
    return name;
}

// Types carry over by number, except a cursor, which is mapped by hand. A date's size is replaced
// by 0, the mark for no declared length.
DescribedItem itemOf(const KvxColumn& column) {
    return {.name = column.name,
            .dataType = column.type == KvxType::Cursor ? DataType::RefCursor : static_cast<DataType>(column.type),
            .length = column.type == KvxType::Date ? 0 : column.size,
            .precision = column.precision,
            .scale = column.scale};
}

KvxStatus KVXDescribeAny(KvxError& error, KvxConnection& connection, std::string_view name, KvxObject& object) {
    return guardCall(error, [&] {
        Driver& driver = connection.link()->session();
        driver.forgetCancel();
        const DottedName dotted = parseDottedName(name);
        const std::optional<ObjectName> parsed = dotted.leading(dotted.parts.size());
        // A malformed name never reaches the driver and ends in the same failure as an unknown
        // object.
        std::optional<KvxObject> found = parsed ? driver.describe(*parsed) : std::nullopt;
        if (!found)
            throw makeFailure(kvn::kNoSuchObject, "there is no object named " + std::string(name));
        // Assigned only on success, so a failed lookup leaves the caller's object unchanged.
        object = std::move(*found);
        return KvxStatus::Success;
    });
}

KvxStatus KVXObjectRead(KvxError& error, KvxConnection& connection, const KvxObjectType& type, std::string_view value,
                        KvxInstance& instance) {
    return guardCall(error, [&] {
        // A subtype left from an earlier value would make the check below use the wrong type.
        instance.subtype.reset();
        instance.parts.clear();
        instance.storage.clear();
        connection.link()->session().readObject(type, value, instance);
        const KvxObjectType& actual = instance.subtype ? *instance.subtype : type;
        // Collections are exempt, as they describe one element but may hold any number of parts.
        if (!actual.isCollection() && instance.parts.size() != actual.attributes.size())
            throw makeFailure(kvn::kDatabaseError, "a value does not have the attributes of its type " + actual.name);
        return KvxStatus::Success;
    });
}

} // namespace qorbel
