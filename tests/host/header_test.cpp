// The public header against the tables that it describes.
#include "sysvar/table.h"

#include <gmock/gmock.h>

#include <algorithm>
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
    for (const char character : name.substr(name.find_first_not_of('_')))
        spelled += character == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    return spelled;
}

/// One enumerator line, "QORBEL_VARIABLE_NAME = ID," with the "no value" comment where it has one; nothing for others.
std::optional<Listed> enumerator(std::string_view line) {
    constexpr std::string_view prefix = "QORBEL_VARIABLE_";
    constexpr std::string_view noValue = "/**< no value */";
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
    const std::size_t equals = line.find(" = ");
    if (!line.starts_with(prefix) || equals == std::string_view::npos)
        return std::nullopt;
    const std::string_view digits =
        line.substr(equals + 3, line.find_first_not_of("0123456789", equals + 3) - equals - 3);
    if (digits.empty())
        return std::nullopt;
    return Listed(std::string(line.substr(0, equals)), std::stoul(std::string(digits)),
                  line.find(noValue) == std::string_view::npos);
}

std::vector<Listed> headerVariables() {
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
    EXPECT_EQ(headerVariables(), table);
}

} // namespace
} // namespace qorbel::test
