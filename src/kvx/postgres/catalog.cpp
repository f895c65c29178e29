#include "kvx/postgres/catalog.h"

#include "kvx/postgres/types.h"

namespace qorbel::postgres {
namespace {

constexpr const char* kSchemaQuery = R"(
    SELECT oid FROM pg_catalog.pg_namespace
    WHERE nspname = $1::name OR ($1::name = 'pg_temp' AND oid = pg_catalog.pg_my_temp_schema()))";

// In the next three, $1 is the name and $2 the schema's number, or NULL for the search path.

constexpr const char* kRelationQuery = R"(
    SELECT oid, relkind FROM pg_catalog.pg_class
    WHERE relname = $1::name AND relkind IN ('r', 'p', 'f', 'v', 'm', 'S')
      AND coalesce(relnamespace = $2::oid, pg_catalog.pg_table_is_visible(oid)))";

constexpr const char* kRoutineQuery = R"(
    SELECT oid, proname, prokind = 'p' AS is_procedure, prorettype, proretset, pronargs - pronargdefaults AS required
    FROM pg_catalog.pg_proc
    WHERE proname = $1::name AND coalesce(pronamespace = $2::oid, pg_catalog.pg_function_is_visible(oid))
    ORDER BY pronargs, oid)";

/// An array may be named by its element and "[]", and a built-in type as SQL spells it.
constexpr const char* kNamedTypeQuery = R"(
    SELECT CASE WHEN $1::text LIKE '%[]' THEN typarray ELSE oid END AS oid FROM pg_catalog.pg_type
    WHERE coalesce(typnamespace = $2::oid, pg_catalog.pg_type_is_visible(oid))
      AND pg_catalog.regexp_replace($1::text, '\[\]$', '') IN
          (typname::text,
           CASE WHEN typnamespace = 'pg_catalog'::regnamespace THEN pg_catalog.format_type(oid, NULL) END))";

constexpr const char* kArgumentQuery = R"(
    SELECT a.type, a.name, coalesce(a.mode, 'i') AS mode
    FROM pg_catalog.pg_proc p,
         unnest(coalesce(p.proallargtypes, p.proargtypes::oid[]), p.proargnames, p.proargmodes)
             WITH ORDINALITY a(type, name, mode, position)
    WHERE p.oid = $1 ORDER BY a.position)";

Argument argumentOf(const SqlName& name) {
    return {name.quoted ? name.text : foldName(name.text)};
}

/// The search for one name.
struct Search {
    Session& session;
    std::vector<Argument> arguments;
    TypeReader types{session};

    CatalogRows ask(const char* query) const { return {session, {query, arguments}}; }
};

/// A sequence has columns too, which the older DESCRIBE lists as those of any relation.
DescribeObjectKind kindOf(std::string_view relkind) {
    if (relkind == "S")
        return DescribeObjectKind::Sequence;
    return relkind == "v" || relkind == "m" ? DescribeObjectKind::View : DescribeObjectKind::Table;
}

std::optional<KvxObject> findRelation(Search& search) {
    const CatalogRows found = search.ask(kRelationQuery);
    if (found.count() == 0)
        return std::nullopt;
    return KvxObject{kindOf(found.text(0, "relkind")), search.types.columnsOf(found.oid(0, "oid"))};
}

/// A variadic argument is an input, and the columns of RETURNS TABLE are outputs.
ArgumentMode modeOf(std::string_view letter) {
    if (letter == "b")
        return ArgumentMode::InOut;
    return letter == "o" || letter == "t" ? ArgumentMode::Out : ArgumentMode::In;
}

/// The inputs after the first `required` have defaults.
std::vector<DescribedItem> argumentsOf(Search& search, Oid routine, int required) {
    const CatalogRows rows(search.session, {kArgumentQuery, {{std::to_string(routine)}}});
    std::vector<DescribedItem> arguments;
    for (int row = 0, inputs = 0; row < rows.count(); ++row) {
        DescribedItem argument = search.types.describe(rows.oid(row, "type"));
        argument.name = rows.text(row, "name");
        argument.mode = modeOf(rows.text(row, "mode"));
        argument.hasDefault = argument.mode != ArgumentMode::Out && ++inputs > required;
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::optional<KvxObject> findRoutines(Search& search) {
    const CatalogRows found = search.ask(kRoutineQuery);
    if (found.count() == 0)
        return std::nullopt;
    KvxObject object{DescribeObjectKind::Subprogram};
    for (int row = 0; row < found.count(); ++row) {
        KvxSubprogram& routine = object.subprograms.emplace_back();
        routine.name = found.text(row, "proname");
        routine.arguments = argumentsOf(search, found.oid(row, "oid"), found.integer(row, "required"));
        if (!found.flag(row, "is_procedure"))
            routine.result = search.types.describe(found.oid(row, "prorettype"));
        if (found.flag(row, "proretset"))
            routine.result = DescribedItem{.dataType = DataType::IndexTable, .fields = {*routine.result}};
    }
    return object;
}

std::optional<KvxObject> findType(Search& search) {
    const CatalogRows found = search.ask(kNamedTypeQuery);
    if (found.count() == 0 || found.oid(0, "oid") == InvalidOid)
        return std::nullopt;
    const DescribedItem& item = search.types.describe(found.oid(0, "oid"));
    // An enum, a range, a base type or a domain over one has neither attributes nor elements: there is nothing to list.
    std::shared_ptr<const KvxObjectType> type =
        item.type ? item.type : std::make_shared<KvxObjectType>(KvxObjectType{.name = *search.arguments.front().value});
    return KvxObject{.kind = DescribeObjectKind::Type, .type = std::move(type)};
}

} // namespace

std::optional<KvxObject> describeObject(Session& session, const ObjectName& name) {
    if (!name.link.empty())
        throw notSupported("a database link", "PostgreSQL");
    Argument schema;
    if (name.schema) {
        const std::optional<std::uint64_t> number = findSchemaOid(session, *name.schema);
        if (!number)
            return std::nullopt;
        schema.value = std::to_string(*number);
    }
    Search search{session, {argumentOf(name.object), schema}};
    for (const auto find : {findRelation, findRoutines, findType}) {
        if (std::optional<KvxObject> object = find(search))
            return object;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> findSchemaOid(Session& session, const SqlName& name) {
    const CatalogRows found(session, {kSchemaQuery, {argumentOf(name)}});
    if (found.count() == 0)
        return std::nullopt;
    return found.oid(0, "oid");
}

} // namespace qorbel::postgres
