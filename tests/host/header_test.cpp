// The public header against the tables that it describes.
#include "host/request_words.h"
#include "support/session.h"
#include "sysvar/table.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

namespace qorbel::test {
namespace {

using Listed = std::tuple<std::string, std::uint32_t, bool>;

/// A variable's name as the header spells it: capitals, "_" for ".", and no leading "_".
std::string headerName(std::string_view name) {
    std::string spelled = "QORBEL_VARIABLE_";
    // Leading underscores go and inner ones stay, so a table name "_a.b" becomes
    // QORBEL_VARIABLE_A_B. A name of nothing but underscores would make substr throw. The cast to
    // unsigned char is needed because toupper is undefined for negative char values.
    for (const char character : name.substr(name.find_first_not_of('_')))
        spelled += character == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    return spelled;
}

/// One enumerator line, "QORBEL_VARIABLE_NAME = ID," with the "no value" comment where it has one; nothing for others.
std::optional<Listed> enumerator(std::string_view line) {
    constexpr std::string_view prefix = "QORBEL_VARIABLE_";
    constexpr std::string_view noValue = "/**< no value */";
    // On a blank line the search gives npos, which min cuts to the line's size, so the whole line
    // is removed and the prefix test below turns it away.
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
    const std::size_t equals = line.find(" = ");
    if (!line.starts_with(prefix) || equals == std::string_view::npos)
        return std::nullopt;
    // If the digits run to the end of the line, the inner search gives npos and the count is far
    // too large, which substr cuts to what is left.
    const std::string_view digits =
        line.substr(equals + 3, line.find_first_not_of("0123456789", equals + 3) - equals - 3);
    if (digits.empty())
        return std::nullopt;
    return Listed(std::string(line.substr(0, equals)), std::stoul(std::string(digits)),
                  line.find(noValue) == std::string_view::npos);
}

std::vector<Listed> headerVariables() {
    // If the header cannot be opened, the first getline fails and the list stays empty.
    std::ifstream header(QORBEL_SOURCE_DIR "/include/qorbel/qorbel.h");
    std::vector<Listed> listed;
    for (std::string line; std::getline(header, line);) {
        if (auto entry = enumerator(line))
            listed.push_back(std::move(*entry));
    }
    return listed;
}

TEST(Header, NamesEverySystemVariableByItsIdAndSaysWhichHaveNoValue) {
    std::vector<Listed> table;
    for (const SystemVariableEntry& variable : systemVariableTable())
        table.emplace_back(headerName(variable.name), variable.id.value, variable.has(VariableUse::Host));
    // Vectors compare element by element, so the header must also keep the table's order; a
    // missing, extra or moved enumerator fails here.
    EXPECT_EQ(headerVariables(), table);
}

/// The comment above the kinds of szolmGetVariable, its lines joined by blanks.
std::string requestKindsComment() {
    std::ifstream header(QORBEL_SOURCE_DIR "/include/qorbel/qorbel.h");
    std::string comment;
    bool inside = false;
    // The closing line counts only once the title has been seen, so the ends of earlier comments
    // do not stop the search. Without the title the result is empty.
    for (std::string line; std::getline(header, line) && !(inside && line == " */");) {
        inside = inside || line.find("Kinds of szolmGetVariable") != std::string::npos;
        if (inside)
            comment += line.substr(std::min<std::size_t>(line.size(), 3)) + ' ';
    }
    return comment;
}

struct SettingExample {
    std::string name, value, text;
};

/// The comment's examples of kind 1: `SET NAME value`, and then the text in double quotes, with \n for a newline.
std::vector<SettingExample> settingExamples(const std::string& comment) {
    std::vector<SettingExample> examples;
    // The name starts 5 characters on, after "`SET ". An example without a value, such as `SET X`,
    // has its next blank behind the closing backquote, or none at all, and is skipped.
    for (std::size_t set = comment.find("`SET "); set != std::string::npos; set = comment.find("`SET ", set + 1)) {
        const std::size_t name = set + 5, blank = comment.find(' ', name), tick = comment.find('`', name);
        if (tick == std::string::npos || blank > tick)
            continue;
        // The text follows before any other quoted code.
        const std::size_t open = comment.find('"', tick), close = comment.find('"', open + 1);
        if (open == std::string::npos || close == std::string::npos || comment.find('`', tick + 1) < open)
            continue;
        std::string text = comment.substr(open + 1, close - open - 1);
        // The search starts anew after each replacement and ends because a newline cannot form
        // another backslash and n.
        for (std::size_t newline; (newline = text.find("\\n")) != std::string::npos;)
            text.replace(newline, 2, "\n");
        examples.push_back({comment.substr(name, blank - name), comment.substr(blank + 1, tick - blank - 1), text});
    }
    return examples;
}

TEST(Header, GivesTheSettingsThatItsExamplesShow) {
    const std::string comment = requestKindsComment();
    const std::vector<SettingExample> examples = settingExamples(comment);
    const std::vector<Listed> listed = headerVariables();
    for (const auto& [name, value, text] : examples) {
        const auto id =
            std::ranges::find(listed, "QORBEL_VARIABLE_" + name, [](const Listed& v) { return std::get<0>(v); });
        // ASSERT leaves the test here, since the end iterator must not be dereferenced below.
        ASSERT_TRUE(id != listed.end()) << name;

        // A new session for each example keeps one setting from affecting the next.
        TestSession session;
        EXPECT_EQ(session.run("set " + name + " " + value), "") << name << " " << value;
        std::array<char, 100> buffer{};
        ApiRequest request{QORBEL_GET_SETTING, {std::get<1>(*id), wordFor(buffer.data()), buffer.size()}};
        EXPECT_EQ(szolmGetVariable(session.handle(), &request), QORBEL_SUCCESS);
        EXPECT_EQ(buffer.data(), text) << name << " " << value;
    }
    // Without this check the test would pass with an empty loop if the comment's wording changed
    // and no example were recognised.
    EXPECT_FALSE(examples.empty()) << "no example of kind 1's text in: " << comment;
}

} // namespace
} // namespace qorbel::test
