/*
 * Turns a fetched value of a named type into the text that a report shows. objRenderInstance
 * splits a value into parts, and renderParts writes them, passing plain ones to objRenderScalar
 * and nested ones back to objRenderInstance one level deeper. They add to one output text and
 * share the work space of the column's description, so a description serves one value at a time.
 * REF and BFILE columns need no description and are converted directly.
 */
#include "report/object_value.h"

#include "db/errors.h"
#include "db/fetch.h"
#include "db/number_field.h"
#include "interp/scanner.h"
#include "kvx/xml_layout.h"
#include "report/object_type.h"
#include "session/text.h"

namespace qorbel {
namespace {

constexpr std::string_view kNull = "NULL";

/// The work on one column's value.
struct Rendering {
    SessionContext& session;
    ColumnTypeDescription& description;
    std::string_view nullText; ///< the column's; may be empty
    Text& out;
};

void appendBfile(Text& out, std::string_view locator) {
    if (locator.empty()) {
        out += "bfilename(NULL)";
        return;
    }
    // This takes the directory off the front of the locator and leaves the file name in it:
    // DOCS/plan.pdf becomes bfilename('DOCS', 'plan.pdf').
    const std::string_view directory = lexSplitAtChar(locator, '/');
    out.append("bfilename('").append(directory).append("', '").append(locator).append("')");
}

void appendQuotedHex(Text& out, std::string_view bytes, std::size_t maxDigits) {
    out += '\'';
    lexBytesToHex(out, bytes, maxDigits);
    out += '\'';
}

void appendNumber(Rendering& work, const TypeAttributeNode& node, std::string_view value) {
    // The blanks that fill the field are trimmed off again, so numbers stand in the list without
    // padding. A value that cannot be written into the field appears as it came.
    Text& field = work.description.scratchText.assign(node.width, ' ');
    work.out += fmtWriteNumber(value, node.format, field) ? strTrim(field) : value;
}

/// A date that our calendar does not have, such as "infinity", is shown as it came.
void appendDate(Rendering& work, std::string_view value) {
    char text[kDateTextSize];
    const std::optional<DateFormat>& format = work.description.dateFormat;
    const std::optional<DateTime> date = kvxDateFromIso(value);
    strAppendQuoted(work.out, date && format ? kvxDateToText(*date, *format, text) : value, '\'');
}

void appendLob(Rendering& work, ValueForm form, std::string_view value) {
    // renderParts has dealt with null parts, so this is a LOB without content. With the NULL text
    // N/A it shows N/A, unquoted.
    if (value.empty() && !work.nullText.empty())
        work.out += work.nullText;
    else if (form == ValueForm::Clob)
        strAppendQuoted(work.out, dbShownPartOfClob(work.session.settings, value), '\'');
    else
        appendQuotedHex(work.out, dbShownPartOfBlob(work.session.settings, value), kAnyLength);
}

std::string_view cutToWidth(std::string_view text, const TypeAttributeNode& node) {
    return node.width == 0 ? text : strCopyByDisplayWidth(text, node.width);
}

void objRenderScalar(Rendering& work, const TypeAttributeNode& node, std::string_view value) {
    Text& scratch = work.description.scratchText;
    switch (const ValueForm form = objValueForm(node.typeCode)) {
    case ValueForm::Number:
        return appendNumber(work, node, value);
    case ValueForm::Date:
        return appendDate(work, value);
    case ValueForm::Raw:
        return appendQuotedHex(work.out, value, node.width == 0 ? kAnyLength : node.width);
    case ValueForm::Clob:
    case ValueForm::Blob:
        return appendLob(work, form, value);
    case ValueForm::Ref:
        work.out += value.empty() ? kNull : "";
        lexBytesToHex(work.out, value);
        return;
    case ValueForm::Bfile:
        scratch.clear();
        appendBfile(scratch, value);
        work.out += strTrimBlanks(cutToWidth(scratch, node));
        return;
    default:
        // Text ends at its first zero byte; without one, find returns npos and substr keeps it
        // all. Datetime values come here too, with width 0, so they are not cut.
        return strAppendQuoted(work.out, cutToWidth(value.substr(0, value.find('\0')), node), '\'');
    }
}

/// At most LONG bytes of a document, laid out when SET XMLFORMAT is on. Without that, it is a view of `document`.
std::string_view objXmlTypeToText(const Settings& settings, std::string_view document, Text& storage) {
    if (settings.xmlformat) {
        // Laid out apart and then moved in, since the document may be what `storage` holds.
        if (std::optional<Text> laidOut = kvxXmlIndent(document, settings.longSetting, storage.get_allocator())) {
            storage = std::move(*laidOut);
            document = storage;
        }
    }
    return kvxNlsCutBytes(document, settings.longSetting);
}

bool objRenderInstance(Rendering& work, const TypeDescriptionNode& node, std::string_view value, std::size_t depth);

/// Writes the attributes of an object, or the elements of a collection, separated by commas.
bool renderParts(Rendering& work, const TypeDescriptionNode& node, const KvxInstance& instance, std::size_t depth) {
    const bool isCollection = node.type.isCollection();
    // An empty collection shows as TAGS(), or as TAGS(N/A) where the NULL text is N/A.
    if (isCollection && instance.parts.empty())
        work.out += work.nullText;
    for (std::size_t index = 0; index < instance.parts.size(); ++index) {
        const KvxPart& part = instance.parts[index];
        // A collection has one description for all its elements, while an object's parts match its
        // attributes by position. So the node has to describe the type that the instance really
        // has, subtype included.
        const TypeAttributeNode& attribute = node.attributes[isCollection ? 0 : index];
        // A slice is described by the same node as the value around it, so two slices in a NUMS
        // give NUMS(NUMS(1, 2), NUMS(3, 4)).
        const TypeDescriptionNode* nested = part.isSlice ? &node : attribute.nested.get();
        work.out += index > 0 ? ", " : "";
        if (part.isNull)
            work.out += work.nullText.empty() ? kNull : work.nullText;
        else if (!nested)
            objRenderScalar(work, attribute, part.bytes);
        else if (!objRenderInstance(work, *nested, part.bytes, depth + 1))
            return false;
    }
    return true;
}

/// Splits a value into the work space of its depth. Null after a failure.
const KvxInstance* readInstance(Rendering& work, const KvxObjectType& type, std::string_view value, std::size_t depth) {
    Vector<Owned<KvxInstance>>& levels = work.description.levels;
    // Depth grows by one with each nested call, so at most one level is missing. The levels are
    // held by pointer, so adding one does not move the instances that outer calls are still going
    // through.
    if (depth == levels.size())
        levels.push_back(memNew<KvxInstance>(work.session.memory));
    KvxInstance& instance = *levels[depth];
    return dbCheck(work.session, KVXObjectRead, dbConnection(work.session), type, value, instance) ? &instance
                                                                                                   : nullptr;
}

/// Writes an object, a collection or an opaque value as a call of its type. A subtype shows all that it has.
bool objRenderInstance(Rendering& work, const TypeDescriptionNode& node, std::string_view value, std::size_t depth) {
    if (node.type.kind == TypeKind::Opaque) {
        Text& scratch = work.description.scratchText;
        const std::string_view text = node.type.isXml() ? objXmlTypeToText(work.session.settings, value, scratch) : "";
        work.out.append(node.type.name).append("(").append(text).append(")");
        return true;
    }
    const KvxInstance* instance = readInstance(work, node.type, value, depth);
    if (!instance)
        return false;
    // The declared type's description lacks what a subtype adds, so one is made for this value and
    // has to live until renderParts is done. Its heading is dropped.
    Owned<TypeDescriptionNode> subtype;
    if (Text unusedHeading(work.session.memory);
        instance->subtype && !(subtype = objDescribeType(work.session, *instance->subtype, unusedHeading)))
        return false;

    const TypeDescriptionNode& actual = subtype ? *subtype : node;
    work.out.append(actual.type.name).append("(");
    const bool rendered = renderParts(work, actual, *instance, depth);
    work.out += ')';
    return rendered;
}

} // namespace

bool objRenderColumnValue(SessionContext& session, ColumnLayout& column) {
    ColumnTypeDescription& description = *column.typeDescription;
    std::string_view& text = column.value.bytes;
    // An XML column shows the bare document, whereas XML inside an object is wrapped in its type's
    // name and parentheses.
    if (description.type->isXml()) {
        text = objXmlTypeToText(session.settings, text, column.textBuffer);
        return true;
    }
    column.textBuffer.clear();
    Rendering work{session, description, column.nullText, column.textBuffer};
    const bool rendered = objRenderInstance(work, *description.root, text, 0);
    // Set only now, as the buffer may have moved while it grew. After a failure it holds the part
    // written so far.
    text = column.textBuffer;
    return rendered;
}

void objRefToHex(ColumnLayout& column) {
    column.textBuffer.clear();
    lexBytesToHex(column.textBuffer, column.value.bytes);
    column.value.bytes = column.textBuffer;
    column.value.isNull = column.textBuffer.empty();
}

void objBfileToText(ColumnLayout& column) {
    // Without a NULL text, a null BFILE stops being null here and shows as bfilename(NULL).
    column.value.isNull = column.value.bytes.empty() && !column.nullText.empty();
    if (column.value.isNull)
        return;
    column.textBuffer.clear();
    appendBfile(column.textBuffer, column.value.bytes);
    column.value.bytes = column.textBuffer;
}

} // namespace qorbel
