// Writes the header that gives every message its name and the kinds of its arguments.
// Usage: message_names FOLDER-OF-MESSAGE-FILES HEADER
#include "kvx/message_file.h"

#include <array>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Ties a message file to the enumerator of MessageFacility that its messages get in the header.
struct Facility {
    std::string_view file;
    std::string_view enumerator;
};

constexpr std::array kFacilities{Facility{"qb1.msg", "Qb1"}, Facility{"qb2.msg", "Qb2"}, Facility{"cpy.msg", "Cpy"}};

// Letters not named here, such as d, u or x, count as Integer.
std::string_view kindOfConversion(char conversion) {
    if (conversion == 's')
        return "Text";
    if (conversion == 'c')
        return "Character";
    return std::string_view("efgEFG").find(conversion) != std::string_view::npos ? "Real" : "Integer";
}

/// The template arguments for the placeholders of a text.
std::string signatureOf(std::string_view text) {
    // For "%-5s took %.2f%%" the result is "ArgumentKind::Text, ArgumentKind::Real".
    std::string signature;
    for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) {
        // Skips flags, width, precision and the length letter l, and so lands on the conversion.
        // For "%%" it lands on the second sign, which adds nothing, and the search goes on behind
        // it.
        at = text.find_first_not_of("-+ #0123456789.l", at + 1);
        if (at == std::string_view::npos)
            break;
        if (text[at] != '%')
            signature.append(signature.empty() ? "" : ", ").append("ArgumentKind::").append(kindOfConversion(text[at]));
    }
    return signature;
}

/// Leaves an unchanged header alone, so that rewording a message rebuilds nothing.
bool writeIfChanged(const std::string& path, const std::string& content) {
    // A missing file leaves this text empty, so it differs from the content and the header is
    // written.
    std::ostringstream present;
    present << std::ifstream(path).rdbuf();
    // The comparison comes first because opening the file for output would already empty it. The
    // flush brings a failed write to light before the stream is tested.
    return present.str() == content || (std::ofstream(path) << content << std::flush);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    // Collected in memory, so a bad message file ends the program before the old header is
    // touched.
    std::ostringstream header;
    header << "// Made from the message files by the build.\n#pragma once\n\nnamespace qorbel::msg {\n";
    for (const Facility& facility : kFacilities) {
        const std::string path = std::string(argv[1]) + "/" + std::string(facility.file);
        const auto file = qorbel::kvxMsgRead(path);
        if (!file) {
            std::cerr << path << ": unreadable, or a line is malformed, or the numbers do not rise\n";
            return 1;
        }
        // A text with one %s yields Message<ArgumentKind::Text>, one without placeholders
        // Message<>.
        for (const qorbel::MessageEntry& entry : file->entries)
            header << "inline constexpr Message<" << signatureOf(entry.text) << "> " << entry.name
                   << "{{MessageFacility::" << facility.enumerator << ", " << entry.number << "}};\n";
    }
    header << "} // namespace qorbel::msg\n";
    return writeIfChanged(argv[2], header.str()) ? 0 : 1;
}
