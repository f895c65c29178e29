// PostgreSQL's types, as the layer's: a composite is an object type, an array a collection, and xml is XMLTYPE.
#pragma once

#include "kvx/postgres/session.h"

#include <map>

namespace qorbel::postgres {

/// The type modifier of a declaration without a length or a precision.
constexpr int kNoModifier = -1;

/// The answer to a query of the catalogue.
class CatalogRows {
public:
    CatalogRows(Session& session, Command query) : result_(session.run({std::move(query)}, Effect::None)) {}

    int count() const { return PQntuples(result_.get()); }
    std::string text(int row, const char* column) const;
    bool flag(int row, const char* column) const { return text(row, column) == "t"; }
    int integer(int row, const char* column) const { return std::stoi(text(row, column)); }
    Oid oid(int row, const char* column) const { return static_cast<Oid>(std::stoul(text(row, column))); }

private:
    Result result_;
};

/// Reads types from the catalogue, each once. It is kept for one question only, as any statement may alter a type.
class TypeReader {
public:
    explicit TypeReader(Session& session) : session_(session) {}

    /// An item of this type, without a name. A domain counts as its base type.
    const DescribedItem& describe(Oid type, int modifier = kNoModifier);

    /// The columns of a table or view, or the attributes of a composite type.
    std::vector<DescribedItem> columnsOf(Oid relation);

private:
    DescribedItem read(Oid type, int modifier);

    Session& session_;
    std::map<std::pair<Oid, int>, DescribedItem> known_;
};

std::shared_ptr<const KvxObjectType> xmlType();

/// Whether only the catalogue can tell that values of a type are no objects or collections.
bool mayBeStructured(Oid type);

} // namespace qorbel::postgres
