#pragma once

// The describe and object calls: what a database object is made of, and the parts of a fetched object value.

#include "kvx/connection.h"
#include "kvx/types.h"

#include <optional>
#include <vector>

namespace qorbel {

/// The type of a column, argument, attribute or element as it was declared. It takes in every KvxType, by its number.
enum class DataType : std::uint16_t {
    Varchar2 = 1,
    Number = 2,
    BinaryInteger = 3,
    Float = 4,
    Varnum = 6,
    Decimal = 7,
    Long = 8,
    VaryingText = 9,
    Rowid = 11,
    Date = 12,
    Real = 21,
    Double = 22,
    Raw = 23,
    LongRaw = 24,
    VaryingRaw = 95,
    Char = 96,
    Varchar = 97,
    BinaryFloat = 100,
    BinaryDouble = 101,
    RefCursor = 102,
    UniversalRowid = 104,
    Label = 105,
    RawLabel = 106,
    NamedType = 108,
    InternalNamedType = 109,
    Ref = 110,
    InternalRef = 111,
    Clob = 112,
    Blob = 113,
    Bfile = 114,
    Cfile = 115,
    ResultSet = 116,
    NamedObject = 121,
    NamedCollection = 122,
    Time = 185,
    TimeWithZone = 186,
    Timestamp = 187,
    TimestampWithZone = 188,
    IntervalYearToMonth = 189,
    IntervalDayToSecond = 190,
    TimestampWithLocalZone = 232,
    Smallint = 246,
    Varray = 247,
    NestedTable = 248,
    Record = 250,
    IndexTable = 251,
    Boolean = 252,
    PlsInteger = 266,
};

/// The scale that marks a number as a FLOAT.
constexpr int kFloatScale = -127;

constexpr std::string_view kXmlTypeName = "XMLTYPE";

/// What a declared length counts. It is unstated where the database offers no choice.
enum class LengthUnit { Unstated, Bytes, Characters };

enum class ArgumentMode { In, Out, InOut, Unknown, OutNocopy, InOutNocopy };

/// How an XMLTYPE column is stored. A text that does not apply is empty.
struct XmlStorage {
    std::string schema{};
    std::string element{};
    std::string sqlType{}; ///< Of object-relational storage.
    bool binary = false;
};

/// One column, argument, attribute or collection element.
struct DescribedItem {
    std::string name{};
    DataType dataType = DataType::Varchar2;
    std::uint32_t length = 0; ///< 0 when none was declared.
    LengthUnit unit = LengthUnit::Unstated;
    int precision = 0;
    int scale = 0;
    int lfPrecision = 0;                 ///< Of the leading field of an interval.
    int fsPrecision = 0;                 ///< Of fractions of a second.
    std::uint32_t nationalCharBytes = 0; ///< The most bytes of one national character; 0 for any other text.

    std::string schemaName{};   ///< Of a named type; empty for one that is built in.
    bool reachedByName = false; ///< The name of its type alone, with no schema, leads to that type.
    std::string typeName{};
    std::string subName{};    ///< Of a type that is declared inside the package `typeName`.
    std::string nativeType{}; ///< The database's name for a type with no counterpart here. Its values are text.
    std::shared_ptr<const KvxObjectType> type{}; ///< Of a named type; always there inside a fetched column's type.

    bool nullable = true;
    bool invisible = false;
    bool encrypted = false;
    XmlStorage xml{};

    ArgumentMode mode = ArgumentMode::In;
    bool hasDefault = false;
    std::vector<DescribedItem> fields{}; ///< Of a Record or RefCursor; the one element of an IndexTable.
};

/// A procedure, or with a result a function.
struct KvxSubprogram {
    std::string name{};
    std::optional<DescribedItem> result{};
    std::vector<DescribedItem> arguments{};
};

enum class MethodKind { Member, Static, Map, Order, Constructor };

struct KvxMethod {
    KvxSubprogram subprogram;
    MethodKind kind = MethodKind::Member;
    bool isFinal = false;
    bool instantiable = true;
    bool listed = true;
};

enum class TypeKind { Object, Varray, NestedTable, Opaque };

/// A named type.
struct KvxObjectType {
    std::string name{};
    TypeKind kind = TypeKind::Object;
    std::vector<DescribedItem> attributes{}; ///< Of a collection: its one element, which has no name.
    std::uint32_t bound = 0;                 ///< Of a Varray.
    bool namedByElement = false;             ///< A collection that is known only as its element's type and "[]".
    std::vector<KvxMethod> methods{};
    std::string supertypeSchema{};
    std::string supertypeName{}; ///< Empty unless it is a subtype.
    bool incomplete = false;
    bool isFinal = true;
    bool instantiable = true;

    bool isCollection() const { return kind == TypeKind::Varray || kind == TypeKind::NestedTable; }
    bool isXml() const { return kind == TypeKind::Opaque && name == kXmlTypeName; }
};

enum class DescribeObjectKind { Table, View, Subprogram, Package, Type, Synonym, Sequence };

struct SynonymTarget {
    std::string schema{};
    std::string name{};
    std::string link{};
};

/// A database object. Only the fields of its kind are filled.
struct KvxObject {
    DescribeObjectKind kind = DescribeObjectKind::Table;
    std::vector<DescribedItem> columns{};
    bool typedTable = false;                  ///< Its rows are objects.
    std::vector<KvxSubprogram> subprograms{}; ///< The members of a package, or all the overloads of one name.
    std::shared_ptr<const KvxObjectType> type{};
    SynonymTarget target{};
};

/// Describes the object that `name` stands for: [schema.]object[@link], with or without double quotes.
KvxStatus KVXDescribeAny(KvxError& error, KvxConnection& connection, std::string_view name, KvxObject& object);

/// One attribute or element of an object value. Its bytes are as KvxType says, but a date is in ISO form.
struct KvxPart {
    std::string_view bytes{};
    bool isNull = true;
    bool isSlice = false; ///< A row of a collection of several dimensions, and so a value of the collection's own type.
};

/// An object or collection value, one level deep. Reading another value into it reuses its storage.
struct KvxInstance {
    std::shared_ptr<const KvxObjectType> subtype{}; ///< Set when the value is not of the declared type itself.
    std::vector<KvxPart> parts{};
    std::string storage{};
};

/// Splits a fetched value, or a part of one, into the attributes or elements of its type. It is no round trip.
KvxStatus KVXObjectRead(KvxError& error, KvxConnection& connection, const KvxObjectType& type, std::string_view value,
                        KvxInstance& instance);

} // namespace qorbel
