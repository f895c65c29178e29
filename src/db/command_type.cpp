#include "db/command_type.h"

#include <array>

namespace qorbel {
namespace {

/// Indexed by function code. Beyond the table a code is its own command type.
constexpr std::array<std::uint8_t, 57> kCommandTypes{
    0,  1,  55, 2,  3,  6,  54, 22, 12, 7,  // 0 to 9
    21, 53, 52, 13, 14, 5,  16, 56, 4,  51, // 10 to 19
    9,  10, 8,  23, 24, 25, 15, 50, 17, 18, // 20 to 29
    19, 20, 49, 48, 47, 26, 27, 28, 29, 30, // 30 to 39
    31, 11, 32, 33, 34, 35, 36, 37, 38, 39, // 40 to 49
    40, 41, 42, 43, 44, 45, 46,             // 50 to 56
};

} // namespace

CommandType dbMapFunctionCode(KvxFunction function) {
    const auto code = static_cast<std::uint16_t>(function);
    return static_cast<CommandType>(code < kCommandTypes.size() ? kCommandTypes[code] : code);
}

} // namespace qorbel
