#include "describe/older_name.h"

#include "db/internal.h"
#include "interp/scanner.h"
#include "session/messages.h"
#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::size_t kMaxParts = 3;

// Parsing

bool refuseName(SessionContext& session) {
    msgInfo(session, msg::oldDescribeUsage);
    return false;
}

/// A link cannot be bound, so it must hold nothing that could change the statement around it.
bool isSafeLink(std::string_view link) {
    while (!link.empty()) {
        const std::string_view character = kvxNlsFirstChars(link, 1);
        if (character != "." && character != "@" && !lexIsPlainName(character))
            return false;
        link.remove_prefix(character.size());
    }
    return true;
}

bool takeParts(SessionContext& session, std::string_view& text, ObjectNameParts& name) {
    do {
        const std::optional<DescribedName> part = dscTakeNamePart(session, text);
        if (!part)
            return false;
        if (part->text.empty())
            return refuseName(session);
        if (part->text.size() > kMaxIdentifierLength)
            return msgError(session, msg::badObjectName);
        name.parts.push_back(*part);
    } while (dscTake(text, '.') && name.parts.size() < kMaxParts);
    return true;
}

bool takeLink(SessionContext& session, std::string_view& text, ObjectNameParts& name) {
    if (!dscTake(text, '@'))
        return true;
    name.dbLink = text.substr(0, text.find(' '));
    text.remove_prefix(name.dbLink.size());
    if (name.dbLink.empty())
        return refuseName(session);
    return isSafeLink(name.dbLink) || msgError(session, msg::badObjectName);
}

/// What follows a closing quote without a blank still belongs to the word.
bool takeColumn(SessionContext& session, std::string_view& text, ObjectNameParts& name) {
    const std::optional<DescribedName> start = dscTakeNamePart(session, text, " ");
    if (!start)
        return false;
    const std::string_view tail = lexSplitAtChar(text, ' ');
    const Text word = Text(start->text, session.memory).append(tail);
    if ((!tail.empty() && !lexIsPlainName(tail)) || word.size() > kMaxIdentifierLength)
        return msgError(session, msg::badObjectName);
    name.column = start->quoted ? lexQuoteIdentifier(word, session.memory) : word;
    return true;
}

bool takeWholeName(SessionContext& session, std::string_view text, ObjectNameParts& name) {
    name.written = text;
    if (!takeParts(session, text, name))
        return false;
    const bool endsInDot = name.written.substr(0, name.written.size() - text.size()).ends_with('.');
    if (!endsInDot && !takeLink(session, text, name))
        return false;
    name.written.remove_suffix(text.size());
    if (!text.empty() && !text.starts_with(' '))
        return refuseName(session);
    text = strSkipSpaces(text);
    if (!text.empty() && !takeColumn(session, text, name))
        return false;
    return strSkipSpaces(text).empty() || refuseName(session);
}

// Resolution

/// Something to look for in the dictionary. An empty owner is the user.
struct Sought {
    DescribedName name;
    DescribedName owner{};
    std::string_view link{};
};

/// The first row of an answer. It is empty when there is none, and absent when the query failed.
using DictionaryRow = std::optional<Vector<Text>>;

enum SynonymColumn { kTableName = 1, kTableOwner, kDbLink };

DictionaryRow askDictionary(SessionContext& session, std::string_view statement, const Sought& sought) {
    if (!isSafeLink(sought.link))
        return std::nullopt;
    const Text at = strFormat(session.memory, "%s%s", sought.link.empty() ? "" : "@", sought.link);
    const Text text = strFormat(session.memory, statement, at, sought.name.quoted ? ":NAME" : "UPPER(:NAME)",
                                sought.owner.quoted ? ":OWNER" : "UPPER(:OWNER)");
    Vector<Text> first(session.memory);
    const auto keepFirst = [&](InternalRow row) {
        for (std::size_t index = first.size(); index < row.size(); ++index)
            first.emplace_back(row[index].bytes, session.memory);
        return true;
    };
    const auto run = [&](std::initializer_list<InternalBind> binds) {
        return dbExecInternalStatement(session, {.text = text, .binds = binds, .onRow = keepFirst, .quiet = true}).ok;
    };
    const InternalBind name{":NAME", sought.name.text};
    const bool answered = sought.owner.text.empty() ? run({name}) : run({name, {":OWNER", sought.owner.text}});
    return answered ? DictionaryRow(std::move(first)) : std::nullopt;
}

DictionaryRow askObjectType(SessionContext& session, const Sought& sought) {
    return askDictionary(session, sought.owner.text.empty() ? own::kOwnObjectType : own::kSchemaObjectType, sought);
}

/// What a synonym's row points to. Names that come from the dictionary have their true case.
Sought targetOf(const Vector<Text>& synonym, std::string_view link) {
    return {
        {synonym[kTableName], true}, {synonym[kTableOwner], true}, synonym[kDbLink].empty() ? link : synonym[kDbLink]};
}

/// The row of the last synonym of a chain. A chain that comes back to itself counts as a failed query.
DictionaryRow dscResolveSynonymV7(SessionContext& session, Sought sought) {
    Vector<Vector<Text>> chain(session.memory);
    for (;;) {
        DictionaryRow row =
            askDictionary(session, sought.owner.text.empty() ? own::kOwnSynonym : own::kSchemaSynonym, sought);
        if (!row || std::find(chain.begin(), chain.end(), *row) != chain.end())
            return std::nullopt;
        if (row->size() <= kDbLink)
            return chain.empty() ? *row : chain.back();
        sought = targetOf(chain.emplace_back(std::move(*row)), sought.link);
    }
}

/// Nothing when there is no such object, or a query failed.
std::optional<ObjectTypeCodeV7> dscLookupObjectTypeV7(SessionContext& session, const Sought& sought) {
    DictionaryRow type = askObjectType(session, sought);
    if (type && type->empty()) {
        const DictionaryRow synonym = dscResolveSynonymV7(session, sought);
        if (synonym && !synonym->empty())
            type = askObjectType(session, targetOf(*synonym, sought.link));
    }
    if (!type || type->empty())
        return std::nullopt;
    const std::optional<std::uint32_t> code = strParseUnsigned(type->front());
    return code ? static_cast<ObjectTypeCodeV7>(*code) : ObjectTypeCodeV7::Table;
}

} // namespace

std::optional<ObjectNameParts> dscParseObjectNameV7(SessionContext& session, std::string_view text) {
    ObjectNameParts name{Vector<DescribedName>(session.memory)};
    if (!takeWholeName(session, strSkipSpaces(text), name))
        return std::nullopt;
    return name;
}

std::optional<ObjectTypeCodeV7> dscResolveNameV7(SessionContext& session, const ObjectNameParts& name) {
    Sought sought{.name = name.parts[0], .link = name.dbLink};
    std::size_t partsUsed = 1;
    if (name.parts.size() > 1) {
        const DictionaryRow schema = askDictionary(session, own::kSchemaId, sought);
        if (!schema || (schema->empty() && name.parts.size() == kMaxParts))
            return ObjectTypeCodeV7::None;
        if (!schema->empty())
            sought = {name.parts[partsUsed++], name.parts[0], name.dbLink};
    }
    const std::optional<ObjectTypeCodeV7> type = dscLookupObjectTypeV7(session, sought);
    if (type && partsUsed < name.parts.size() && type != ObjectTypeCodeV7::Package) {
        msgError(session, msg::notAPackage);
        return std::nullopt;
    }
    return type.value_or(ObjectTypeCodeV7::None);
}

} // namespace qorbel
