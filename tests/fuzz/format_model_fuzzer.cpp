// Compiles any number or date format model, and writes and reads values with it. The first line of the input is the
// model, the rest a value to read.
#include "kvx/date.h"
#include "kvx/number.h"
#include "kvx/number_format.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

void tryNumberModel(std::string_view model, std::string_view value) {
    const auto format = qorbel::kvxNumFormatParse(model);
    if (!format)
        return;
    // The buffer has exactly the width that the model reports, so this also tests that the width
    // is enough for whatever the model writes.
    std::vector<char> field(qorbel::kvxNumFormatWidth(*format));
    // The samples cover zero, negative values, a very long integer and a fraction far below one,
    // so that rounding, signs and overflow of the field are met under any model.
    for (const std::string_view sample : {"0", "-1", "123456.789", "-0.005", "99999999999999999999999999999999999999",
                                          "0.000000000000000000000000000000000000001"})
        static_cast<void>(qorbel::kvxNumToTextFormat(sample, *format, field));
    qorbel::kvxDoubleToTextFormat(-2.5e300, *format, field);
    qorbel::kvxFloatToTextFormat(3.25f, *format, field);
    if (const auto number = qorbel::kvxNumFromText(value))
        qorbel::kvxNumToTextFormat(*number, *format, field);
    static_cast<void>(qorbel::kvxNumFromTextFormat(value, *format));
    static_cast<void>(qorbel::kvxDoubleFromTextFormat(value, *format));
}

void tryDateModel(std::string_view model, std::string_view value) {
    const auto format = qorbel::kvxDateFormatCompile(model);
    if (!format)
        return;
    const qorbel::DateTime today = qorbel::kvxDateCurrent();
    std::vector<char> buffer(qorbel::kvxDateFormatWidth(*format));
    static_cast<void>(qorbel::kvxDateToText(today, *format, buffer));
    // A value that could be read is written back with the same model, which reaches dates other
    // than today.
    if (const auto read = qorbel::kvxDateFromText(value, *format, today))
        static_cast<void>(qorbel::kvxDateToText(*read, *format, buffer));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto lineEnd = input.find('\n');
    const std::string_view model = input.substr(0, lineEnd);
    // Without a line end the whole input is the model. The test is needed because npos + 1 wraps
    // to 0, which would make the whole input the value too. The input "99.9", line end, "12" gives
    // the model "99.9" and the value "12".
    const std::string_view value = lineEnd == std::string_view::npos ? std::string_view{} : input.substr(lineEnd + 1);
    tryNumberModel(model, value);
    tryDateModel(model, value);
    // These two take the input unsplit, line ends included.
    static_cast<void>(qorbel::kvxNumFromText(input));
    static_cast<void>(qorbel::kvxNumFromValue(input));
    return 0;
}
