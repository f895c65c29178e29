/*
 * Breaks an XML text into tags, other markup and text, and writes these out again one to a line,
 * indented by depth. splitNodes cuts the input into views, so the input has to outlive the nodes,
 * and kvxXmlIndent walks them while a Layout keeps the output and the depth. Markup without an
 * end, or a depth that does not come back to zero in a complete walk, gives no layout at all.
 */
#include "kvx/xml_layout.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::size_t kIndentPerLevel = 2;
constexpr std::string_view kBlanks = " \t\r\n";

// Other stands for comments, CDATA sections, processing instructions and declarations, which take
// a line of their own and leave the depth alone.
enum class NodeKind { StartTag, EndTag, EmptyTag, Other, Text };

struct Node {
    NodeKind kind;
    std::string_view text;
};

struct Delimited {
    std::string_view opener;
    std::string_view closer;
};

/// Markup whose closer may not stand anywhere inside it.
constexpr Delimited kSealedMarkup[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};

/// The length of the markup at the start of `text`, up to its ">"; npos when it has none. A ">" inside a quoted
/// attribute value, or inside the brackets of a document type's declarations, does not close it.
std::size_t markupLength(std::string_view text) {
    for (const auto& [opener, closer] : kSealedMarkup) {
        if (text.starts_with(opener)) {
            // The search starts behind the opener, so that the two cannot share characters:
            // "<!-->" is a comment that has not ended yet.
            const std::size_t at = text.find(closer, opener.size());
            return at == text.npos ? text.npos : at + closer.size();
        }
    }
    char quote = 0;
    int brackets = 0;
    for (std::size_t at = 1; at < text.size(); ++at) {
        const char character = text[at];
        if (quote != 0)
            quote = character == quote ? '\0' : quote;
        else if (character == '"' || character == '\'')
            quote = character;
        else
            brackets += (character == '[') - (character == ']');
        // In <a b="x>y"> the ">" at position 7 is inside quotes and is passed over; the one at
        // position 10 ends the tag, which gives a length of 11.
        if (quote == 0 && brackets <= 0 && character == '>')
            return at + 1;
    }
    return text.npos;
}

NodeKind kindOf(std::string_view markup) {
    if (markup.starts_with("</"))
        return NodeKind::EndTag;
    // These have to be told apart before the last test, which would take them for start tags and
    // deepen everything after them.
    if (markup.starts_with("<!") || markup.starts_with("<?"))
        return NodeKind::Other;
    return markup.ends_with("/>") ? NodeKind::EmptyTag : NodeKind::StartTag;
}

/// The markup and the text between, without the text that is only blanks.
std::optional<Vector<Node>> splitNodes(std::string_view xml, Memory memory) {
    Vector<Node> nodes(memory);
    while (!xml.empty()) {
        const bool isMarkup = xml.front() == '<';
        // Text runs to the next "<" or to the end of the input, so npos can only come from markup
        // that is not closed. The length is never 0, so the loop always moves on.
        const std::size_t length = isMarkup ? markupLength(xml) : std::min(xml.find('<'), xml.size());
        if (length == xml.npos)
            return std::nullopt;
        const std::string_view piece = xml.substr(0, length);
        xml.remove_prefix(length);
        if (isMarkup)
            nodes.push_back({kindOf(piece), piece});
        else if (piece.find_first_not_of(kBlanks) != piece.npos)
            nodes.push_back({NodeKind::Text, piece});
    }
    return nodes;
}

std::string_view trimmed(std::string_view text) {
    // For text that is all blanks the first search gives npos, cut down to the size, and the
    // second gives npos + 1, which is 0; the result is empty.
    text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
    return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

struct Layout {
    std::size_t maxBytes;
    Text out;
    std::size_t depth = 0;

    bool isFull() const { return out.size() >= maxBytes; }

    void line(std::string_view first, std::string_view second = {}, std::string_view third = {}) {
        if (!out.empty())
            out += '\n';
        // Only the blanks are cut to the room that is left; the text itself is written whole and
        // may pass maxBytes. At depth 10, with 95 of 100 bytes used, 5 blanks are written instead
        // of 20. The inner minimum keeps the subtraction from wrapping below zero.
        out.append(std::min(kIndentPerLevel * depth, maxBytes - std::min(out.size(), maxBytes)), ' ');
        out.append(first).append(second).append(third);
    }
};

} // namespace

std::optional<Text> kvxXmlIndent(std::string_view xml, std::size_t maxBytes, Memory memory) {
    const std::optional<Vector<Node>> nodes = splitNodes(xml, memory);
    if (!nodes)
        return std::nullopt;
    Layout layout{maxBytes, Text(memory)};
    for (std::size_t index = 0; index < nodes->size() && !layout.isFull(); ++index) {
        const Node& node = (*nodes)[index];
        const auto followedBy = [&](std::size_t offset, NodeKind kind) {
            return index + offset < nodes->size() && (*nodes)[index + offset].kind == kind;
        };
        switch (node.kind) {
        case NodeKind::StartTag:
            // Text inside a single-line element keeps its blanks, as they may belong to the value.
            // Text that stands among other nodes is trimmed, since it gets a line of its own.
            if (followedBy(1, NodeKind::Text) && followedBy(2, NodeKind::EndTag)) {
                layout.line(node.text, (*nodes)[index + 1].text, (*nodes)[index + 2].text);
                index += 2;
            } else if (followedBy(1, NodeKind::EndTag)) {
                // `node` was bound before the index moves, so the order in which the arguments are
                // evaluated does not matter.
                layout.line(node.text, (*nodes)[++index].text);
            } else {
                layout.line(node.text);
                ++layout.depth;
            }
            break;
        case NodeKind::EndTag:
            // The depth is unsigned and would wrap around when an end tag comes with nothing open.
            if (layout.depth == 0)
                return std::nullopt;
            --layout.depth;
            layout.line(node.text);
            break;
        case NodeKind::Text:
            layout.line(trimmed(node.text));
            break;
        default:
            layout.line(node.text);
        }
    }
    // A layout that stopped because it was full has elements open quite properly, so only a
    // complete one must end at depth 0.
    if (layout.depth != 0 && !layout.isFull())
        return std::nullopt;
    return std::move(layout.out);
}

} // namespace qorbel
