// The check of a display format that SET NUMFORMAT, COLUMN and ACCEPT share.
#include "interp/scanner.h"
#include "kvx/number_format.h"
#include "sysvar/sysvar.h"

namespace qorbel {
namespace {

constexpr int kMaxCharacterFormatWidth = 60000;

} // namespace

bool sysvCheckFormatModel(std::string_view model) {
    if (!lexHasPrefixNoCase(model, "a"))
        return kvxNumFormatParse(model).has_value();
    const int width = lexTextToInteger(model.substr(1));
    return width >= 1 && width <= kMaxCharacterFormatWidth;
}

} // namespace qorbel
