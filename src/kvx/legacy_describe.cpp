/*
 * Describes the select list of a query, or the overloads of a procedure, by asking the driver
 * about dictionary objects. Both calls split a dotted name and let resolve follow its synonyms to
 * a real object. Columns then take their declaration from that object, and procedures are looked
 * for first on their own and then as members of a package. Failures are thrown as such and reach
 * the caller's error handle through guardCall.
 */
#include "kvx/legacy_describe.h"

#include "kvx/link.h"

#include <algorithm>

namespace qorbel {
namespace {

/// A longer chain of synonyms is taken for a loop.
constexpr int kMaxSynonyms = 64;

/// The object that the first `count` parts of a name lead to, through any synonyms.
std::optional<KvxObject> resolve(Driver& driver, const DottedName& name, std::size_t count) {
    std::optional<ObjectName> next = name.leading(count);
    // The first pass asks for the name itself, so a chain of 64 synonyms still reaches its object,
    // while a 65th ends the loop with no result.
    for (int followed = 0; next && followed <= kMaxSynonyms; ++followed) {
        std::optional<KvxObject> object = driver.describe(*next);
        if (!object || object->kind != DescribeObjectKind::Synonym)
            return object;
        next = nameOf(object->target);
    }
    return std::nullopt;
}

/// A select list does not tell whether a column may be NULL, so its source is asked.
DescribedItem declarationOf(const KvxColumn& column, const std::optional<KvxObject>& source) {
    if (!source || source->columns.empty())
        return itemOf(column);
    // The match is by the exact name, so a select-list column that goes by another name than the
    // source's own ends in the failure below.
    const auto declared = std::ranges::find(source->columns, column.name, &DescribedItem::name);
    if (declared == source->columns.end())
        throw makeFailure(kvn::kUnknownIdentifier, "there is no column named " + column.name);
    return *declared;
}

std::vector<KvxSubprogram> membersNamed(KvxObject package, const SqlName& name) {
    // A quoted name must match character for character, an unquoted one by the rules of
    // sameSqlName. Overloads share their name, so several members can remain.
    std::erase_if(package.subprograms, [&](const KvxSubprogram& member) {
        return name.quoted ? member.name != name.text : !sameSqlName(member.name, name.text);
    });
    if (package.subprograms.empty())
        throw makeFailure(kvn::kNoSuchMember, "the package has no member named " + name.text);
    return std::move(package.subprograms);
}

std::vector<KvxSubprogram> findOverloads(Driver& driver, const DottedName& name) {
    if (name.parts.empty())
        throw makeFailure(kvn::kMalformedName, "this is no name of a procedure");
    if (!name.link.empty())
        throw makeFailure(kvn::kRemoteObject, "the procedure lies in another database");
    // The full name is tried first, so a standalone procedure wins over a package member. Finding
    // any other kind of object ends the search with its own error number.
    std::optional<KvxObject> object = resolve(driver, name, name.parts.size());
    if (object && object->kind == DescribeObjectKind::Subprogram)
        return std::move(object->subprograms);
    if (object && object->kind == DescribeObjectKind::Package)
        throw makeFailure(kvn::kWholePackage, "this is a package");
    if (object)
        throw makeFailure(kvn::kInvalidObject, "this is neither a procedure nor a function");
    // Now the last part is taken for a member: for hr.pay.raise, the package hr.pay is looked up
    // and raise is sought in it. A name of one part leaves no parts for the package.
    object = resolve(driver, name, name.parts.size() - 1);
    if (!object || object->kind != DescribeObjectKind::Package)
        throw makeFailure(kvn::kNameNotResolved, "there is no such procedure");
    return membersNamed(std::move(*object), name.parts.back());
}

} // namespace

KvxStatus kvxPrivDescribeColumns(KvxError& error, KvxConnection& connection, std::string_view query,
                                 std::string_view source, std::vector<DescribedItem>& columns) {
    return guardCall(error, [&] {
        Driver& driver = connection.link()->session();
        driver.forgetCancel();
        // The source first, so that a link that the database cannot follow is refused as such.
        const DottedName name = parseDottedName(source);
        const std::optional<KvxObject> object = resolve(driver, name, name.parts.size());
        const ScannedSql sql = scanSql(query, driver.dialect());
        const Outcome parsed = driver.execute({.sql = sql, .describeOnly = true});
        // Cleared only once the query has been parsed, so a failure up to here leaves the caller's
        // list as it was.
        columns.clear();
        for (const Rows& result : parsed.results) {
            for (const KvxColumn& column : result->columns)
                columns.push_back(declarationOf(column, object));
        }
        return KvxStatus::Success;
    });
}

KvxStatus kvxPrivDescribeProcedure(KvxError& error, KvxConnection& connection, std::string_view name,
                                   std::vector<KvxSubprogram>& overloads) {
    return guardCall(error, [&] {
        Driver& driver = connection.link()->session();
        driver.forgetCancel();
        overloads = findOverloads(driver, parseDottedName(name));
        return KvxStatus::Success;
    });
}

} // namespace qorbel
