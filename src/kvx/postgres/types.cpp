/*
 * Turns a type's number and modifier into the item that describes it to the layer above. Types
 * that are known by number are answered at once; for the others the catalogue is asked, and
 * domains, arrays and composites lead back into describe for the types they are made of. The
 * reader remembers each answer by number and modifier, so a type that many columns share is looked
 * up once. What is neither an array nor a composite ends up as the server's own text.
 */
#include "kvx/postgres/types.h"

#include "kvx/postgres/results.h"
#include "kvx/text.h"

#include <algorithm>

namespace qorbel::postgres {
namespace {

constexpr int kDefaultSecondDigits = 6;

/// The numbers of the types below this one are the same in every database.
constexpr Oid kFirstGeneratedOid = 10000;

/// The arrays among them, as ranges of numbers. That of box is left out, as it has a delimiter of its own.
constexpr std::pair<Oid, Oid> kBuiltInArrays[] = {
    {143, 143},   {199, 199},   {271, 271},   {629, 629},   {651, 651},   {719, 719},   {775, 775},
    {791, 791},   {1000, 1019}, {1021, 1028}, {1034, 1041}, {1115, 1115}, {1182, 1183}, {1185, 1185},
    {1187, 1187}, {1231, 1231}, {1263, 1263}, {1270, 1270}, {1561, 1561}, {1563, 1563}, {2201, 2201},
    {2207, 2211}, {2287, 2287}, {2949, 2949}, {2951, 2951}, {3221, 3221}, {3643, 3645}, {3735, 3735},
    {3770, 3770}, {3807, 3807}, {3905, 3905}, {3907, 3907}, {3909, 3909}, {3911, 3911}, {3913, 3913},
    {3927, 3927}, {4073, 4073}, {4090, 4090}, {4097, 4097}, {4192, 4192}, {5039, 5039}, {6150, 6157},
};

constexpr std::pair<Oid, DataType> kTimeTypes[] = {
    {oid::kTime, DataType::Time},
    {oid::kTimeWithZone, DataType::TimeWithZone},
    {oid::kTimestamp, DataType::Timestamp},
    {oid::kTimestampWithZone, DataType::TimestampWithZone},
};

/// An array is named after its element `e`; a built-in type as SQL spells it, and with no schema.
constexpr const char* kTypeQuery = R"(
    SELECT t.typtype = 'd' AS is_domain, t.typbasetype, t.typtypmod, t.typnotnull, t.typrelid,
           coalesce(e.oid, 0) AS element, pg_catalog.format_type(t.oid, nullif($2::int, -1)) AS spelling,
           nullif(n.nspname, 'pg_catalog') AS schema, pg_catalog.pg_type_is_visible(t.oid) AS visible,
           CASE WHEN n.nspname = 'pg_catalog' THEN pg_catalog.format_type(t.oid, NULL)
                ELSE coalesce(e.typname || '[]', t.typname) END AS name
    FROM pg_catalog.pg_type t JOIN pg_catalog.pg_namespace n ON n.oid = t.typnamespace
         LEFT JOIN pg_catalog.pg_type e ON e.oid = t.typelem AND e.typarray = t.oid AND e.typdelim = ','
    WHERE t.oid = $1)";

// Positive numbers leave out the system columns, and a dropped column keeps its row in
// pg_attribute, so it has to be filtered out.
constexpr const char* kColumnQuery = R"(
    SELECT attname, atttypid, atttypmod, attnotnull FROM pg_catalog.pg_attribute
    WHERE attrelid = $1 AND attnum > 0 AND NOT attisdropped ORDER BY attnum)";

/// `reachedByName` says whether the search path finds the type by its name alone.
DescribedItem namedItem(std::string schema, bool reachedByName, const std::shared_ptr<const KvxObjectType>& type) {
    return {.dataType = DataType::NamedType,
            .schemaName = std::move(schema),
            .reachedByName = reachedByName,
            .typeName = type->name,
            .type = type};
}

/// The types that need no look at the catalogue.
std::optional<DescribedItem> builtInItem(Oid type, int modifier) {
    // The modifier of these types is their number of second digits: timestamp(3) gives 3, and a
    // plain timestamp, with -1, gives 6.
    for (const auto& [number, dataType] : kTimeTypes) {
        if (type == number)
            return DescribedItem{.dataType = dataType, .fsPrecision = modifier < 0 ? kDefaultSecondDigits : modifier};
    }
    if (type == oid::kXml)
        return namedItem({}, true, xmlType());
    const KvxColumn column = describeColumn({}, type, modifier);
    // describeColumn also answers with Varchar2 for types that it cannot tell by number, such as
    // arrays. Only for varchar and text themselves is that answer final; the rest go to the
    // catalogue.
    if (column.type != KvxType::Varchar2 || type == oid::kVarchar || type == oid::kText)
        return itemOf(column);
    return std::nullopt;
}

/// A type whose values are shown as the server's own text.
DescribedItem nativeItem(const CatalogRows& facts) {
    DescribedItem item{.nativeType = facts.text(0, "spelling")};
    // The query gives no schema for a type of pg_catalog. Other names keep their case, which may
    // be significant.
    if (facts.text(0, "schema").empty())
        std::ranges::transform(item.nativeType, item.nativeType.begin(), asciiUpper);
    return item;
}

} // namespace

std::string CatalogRows::text(int row, const char* column) const {
    // The integer and oid readers parse this text, and std::stoi and std::stoul throw when it is
    // empty. That is why the type query turns a missing element into 0.
    return std::string(valueAt(result_.get(), row, PQfnumber(result_.get(), column)).bytes);
}

const DescribedItem& TypeReader::describe(Oid type, int modifier) {
    const std::pair key(type, modifier);
    if (const auto found = known_.find(key); found != known_.end())
        return found->second;
    // read may call describe again and add other types before this one is stored. Entries of a
    // std::map stay where they are, so references handed out earlier remain valid as long as the
    // reader lives.
    return known_.emplace(key, read(type, modifier)).first->second;
}

DescribedItem TypeReader::read(Oid type, int modifier) {
    if (std::optional<DescribedItem> builtIn = builtInItem(type, modifier))
        return std::move(*builtIn);
    const CatalogRows facts(session_, {kTypeQuery, {{std::to_string(type)}, {std::to_string(modifier)}}});
    if (facts.count() == 0) // It has been dropped meanwhile.
        return {};
    if (facts.flag(0, "is_domain")) {
        // The domain's own modifier goes to its base type, and a domain over a domain is followed
        // down to the bottom. The item is a copy, so that NOT NULL marks the domain and not the
        // remembered base type. NOT NULL at one level is enough.
        DescribedItem base = describe(facts.oid(0, "typbasetype"), facts.integer(0, "typtypmod"));
        base.nullable = base.nullable && !facts.flag(0, "typnotnull");
        return base;
    }

    KvxObjectType named{facts.text(0, "name")};
    // The query reports an element only if that element names this type as its array, so a type
    // that merely has a typelem, such as point, is not taken for a collection.
    if (const Oid element = facts.oid(0, "element")) {
        // The modifier of an array's declaration is its element's.
        named.kind = TypeKind::NestedTable;
        named.namedByElement = true;
        named.attributes = {describe(element, modifier)};
    } else if (const Oid relation = facts.oid(0, "typrelid")) {
        named.attributes = columnsOf(relation);
    }
    // Enums and ranges, for example, come here, and so does a composite without columns.
    if (named.attributes.empty())
        return nativeItem(facts);
    return namedItem(facts.text(0, "schema"), facts.flag(0, "visible"),
                     std::make_shared<KvxObjectType>(std::move(named)));
}

std::vector<DescribedItem> TypeReader::columnsOf(Oid relation) {
    // The result is read whole before the loop starts, so describe is free to run queries on the
    // same session.
    const CatalogRows rows(session_, {kColumnQuery, {{std::to_string(relation)}}});
    std::vector<DescribedItem> columns;
    for (int row = 0; row < rows.count(); ++row) {
        // A copy again: the name and the NOT NULL belong to this column, not to the type that
        // other columns share.
        DescribedItem column = describe(rows.oid(row, "atttypid"), rows.integer(row, "atttypmod"));
        column.name = rows.text(row, "attname");
        column.nullable = column.nullable && !rows.flag(row, "attnotnull");
        columns.push_back(std::move(column));
    }
    return columns;
}

std::shared_ptr<const KvxObjectType> xmlType() {
    return std::make_shared<KvxObjectType>(KvxObjectType{std::string(kXmlTypeName), TypeKind::Opaque});
}

bool mayBeStructured(Oid type) {
    // The ranges include both ends: 1007 lies in 1000 to 1019 and gives true, while 1020 falls
    // between two ranges and gives false.
    return type >= kFirstGeneratedOid || std::ranges::any_of(kBuiltInArrays, [type](const auto& range) {
               return type >= range.first && type <= range.second;
           });
}

} // namespace qorbel::postgres
