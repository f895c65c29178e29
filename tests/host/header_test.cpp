// The public header against the tables that it describes.
#include "sysvar/table.h"

#include <gmock/gmock.h>

#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>
#include <tuple>
#include <vector>

namespace qorbel::test {
namespace {

using Listed = std::tuple<std::string, std::uint32_t, bool>;

/// A variable's name as the header spells it: capitals, "_" for ".", and no leading "_".
std::string headerName(std::string_view name) {
    std::string spelled = "QORBEL_VARIABLE_";
    for (const char character : name.substr(name.find_first_not_of('_')))
        spelled += character == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    return spelled;
}

std::vector<Listed> headerVariables() {
    std::ostringstream header;
    header << std::ifstream(QORBEL_SOURCE_DIR "/include/qorbel/qorbel.h").rdbuf();
    const std::string text = header.str();
    const std::regex entry(R"((QORBEL_VARIABLE_\w+) = (\d+),?[ \t]*(/\*\*< no value \*/)?)");
    std::vector<Listed> listed;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), entry); match != std::sregex_iterator(); ++match)
        listed.emplace_back((*match)[1], std::stoul((*match)[2]), !(*match)[3].matched);
    return listed;
}

TEST(Header, NamesEverySystemVariableByItsIdAndSaysWhichHaveNoValue) {
    std::vector<Listed> table;
    for (const SystemVariableEntry& variable : systemVariableTable())
        table.emplace_back(headerName(variable.name), variable.id.value, variable.has(VariableUse::Host));
    EXPECT_EQ(headerVariables(), table);
}

} // namespace
} // namespace qorbel::test
