// The settings of SET MARKUP HTML, and the mapping of HTML's special characters.
#pragma once

#include "session/context.h"

#include <string_view>

namespace qorbel {

/// Which elements are open. They are followed also while HTML is off.
struct OpenTags {
    bool td = false;
    bool tr = false;
    bool th = false;
    bool table = false;
    bool titleTable = false; ///< set by a title's printer: the next table is the borderless one
    bool head = false;
    bool html = false;
    bool body = false;
    bool pre = false;
};

/// The HEAD and TABLE texts that a session starts with.
extern const std::string_view kDefaultHtmlHead;
inline constexpr std::string_view kDefaultHtmlTable = "border='1' width='90%' align='center' summary='Script output'";

struct MarkupSettings {
    Memory memory;

    bool html = false;
    bool spool = false; ///< a spool file is a whole document
    bool entmap = true;
    bool preformat = false;
    Text head{kDefaultHtmlHead, memory};
    Text body{memory};
    Text table{kDefaultHtmlTable, memory};
    bool hasTable = true; ///< false after a failed SET MARKUP: tables then get the built-in attributes

    bool startupDocument = false; ///< the program was started with -MARKUP
    bool documentStarted = false;
    bool spoolHeadWritten = false;
    bool headingsNeeded = true; ///< the heading row is due before a table's next data row
    OpenTags tagOpen{};
};

inline bool htmlIsOn(const SessionContext& session) {
    return session.markup->html;
}

/// Whether reports and listings are HTML tables, and not lines of text.
inline bool htmlIsTable(const SessionContext& session) {
    return session.markup->html && !session.markup->preformat;
}

/// Appends `text` with < > & and " replaced by their entities.
void htmlMapEntities(Text& out, std::string_view text);

} // namespace qorbel
