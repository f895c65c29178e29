/*
 * Answers five dictionary queries from a table instead of running them as SQL. The table at the
 * end pairs each statement with a function, which reads the gaps in the statement's text and its
 * bound parameters. The lookups pass these names to the driver's describe or findSchema and give
 * back one number, or a result without rows when nothing is found.
 */
#include "kvx/dictionary_answers.h"

namespace qorbel {
namespace {

/// The name that a gap of the statement compares with: a placeholder, alone or inside UPPER().
SqlName boundName(const OwnCall& call, std::size_t gap, std::string_view placeholder) {
    // A NULL parameter becomes an empty name. The flag is true for a bare placeholder and false
    // for one inside UPPER().
    return {call.request.parameter(placeholder).value.value_or(""), call.parts[gap] == placeholder};
}

void refuseLink(const OwnCall& call) {
    if (!call.parts[0].empty())
        throw notSupported("a database link", call.driver.name());
}

own::ObjectTypeCodeV7 typeCodeOf(const KvxObject& object) {
    using enum own::ObjectTypeCodeV7;
    switch (object.kind) {
    case DescribeObjectKind::Table:
    case DescribeObjectKind::View:
        return Table;
    case DescribeObjectKind::Package:
        return Package;
    case DescribeObjectKind::Subprogram:
        // The first subprogram decides for the whole object, so the list must not be empty; one
        // with a result gives Function.
        return object.subprograms.front().result ? Function : Procedure;
    case DescribeObjectKind::Type:
        return Type;
    default:
        return None;
    }
}

Outcome objectType(const OwnCall& call, std::optional<SqlName> schema) {
    refuseLink(call);
    const std::optional<KvxObject> object = call.driver.describe({std::move(schema), boundName(call, 1, ":NAME")});
    // A name that is not found and a kind without a code here both end as None, and so as no rows.
    const own::ObjectTypeCodeV7 code = object ? typeCodeOf(*object) : own::ObjectTypeCodeV7::None;
    if (code == own::ObjectTypeCodeV7::None)
        return noRows({"TYPE"});
    return oneValue("TYPE", KvxType::Number, std::to_string(static_cast<int>(code)));
}

Outcome ownObjectType(const OwnCall& call) {
    return objectType(call, std::nullopt);
}

Outcome schemaObjectType(const OwnCall& call) {
    return objectType(call, boundName(call, 2, ":OWNER"));
}

Outcome schemaId(const OwnCall& call) {
    refuseLink(call);
    const std::optional<std::uint64_t> id = call.driver.findSchema(boundName(call, 1, ":NAME"));
    return id ? oneValue("USER_ID", KvxType::Number, std::to_string(*id)) : noRows({"USER_ID"});
}

/// Neither database has synonyms.
Outcome noSynonym(const OwnCall&) {
    return noRows({"OWNER", "TABLE_NAME", "TABLE_OWNER", "DB_LINK"});
}

constexpr OwnAnswer kAnswers[] = {
    {own::kSchemaId, {}, schemaId},
    {own::kOwnObjectType, {}, ownObjectType},
    {own::kSchemaObjectType, {}, schemaObjectType},
    {own::kOwnSynonym, {}, noSynonym},
    {own::kSchemaSynonym, {}, noSynonym},
};

} // namespace

std::span<const OwnAnswer> dictionaryAnswers() {
    return kAnswers;
}

} // namespace qorbel
