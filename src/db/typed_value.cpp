#include "db/typed_value.h"

#include "db/number_field.h"
#include "interp/variables.h"
#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

/// The given format where that is meant for numbers, else NUMFORMAT; nothing when neither is usable.
std::optional<NumberFormat> numberFormatFor(const Settings& settings, std::string_view format) {
    return kvxNumFormatParse(format.empty() || fmtTextFormatWidth(format) ? settings.numformat : format);
}

/// A number that was never stored leaves the field as it is.
void writeNumber(const SubstValue& value, const std::optional<NumberFormat>& format, std::span<char> field) {
    if (value.type == SubstVariableType::Number && value.number)
        fmtWriteNumber(*value.number, format, field);
    else if (value.type == SubstVariableType::BinaryFloat && value.real)
        fmtWriteNumber(static_cast<float>(*value.real), format, field);
    else if (value.type == SubstVariableType::BinaryDouble && value.real)
        fmtWriteNumber(*value.real, format, field);
}

} // namespace

std::optional<std::size_t> fmtTextFormatWidth(std::string_view format) {
    if (format.empty() || asciiLower(format.front()) != 'a')
        return std::nullopt;
    return std::max(strLeadingInteger(format.substr(1)).value, 0);
}

std::optional<std::size_t> fmtVariableDisplayWidth(SessionContext& session, const SubstVariable& variable,
                                                   std::string_view format) {
    if (variable.value.type == SubstVariableType::Buffer)
        return std::nullopt;
    if (variable.value.type == SubstVariableType::Char)
        return fmtTextFormatWidth(format).value_or(kvxNlsWidth(variable.value.text));
    const std::optional<NumberFormat> numberFormat = numberFormatFor(session.settings, format);
    return numberFormat ? kvxNumFormatWidth(*numberFormat) : session.settings.numwidth;
}

void dbFormatTypedValue(SessionContext& session, const SubstVariable& variable, Text& out, std::string_view format,
                        std::size_t columns) {
    const SubstValue& value = variable.value;
    if (value.type == SubstVariableType::Buffer)
        return;
    if (value.type == SubstVariableType::BinaryDouble && value.showAsChar) {
        strAppendField(out, session.settings.null, columns);
    } else if (value.type == SubstVariableType::Char || value.showAsChar) {
        strAppendField(out, value.text, columns);
    } else {
        out.append(columns, ' ');
        writeNumber(value, numberFormatFor(session.settings, format), std::span(out).last(columns));
    }
}

} // namespace qorbel
