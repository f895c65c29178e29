/*
 * Builds a copy of a logon or command line in which stars stand for the passwords. The parsing
 * yields views into the source text, and MaskedCopy compares their addresses to decide what to
 * copy, so each view must point into that same text and secrets must arrive in rising order.
 * maskCommand parses the earlier lines together with the new one, but returns only the new one.
 */
#include "interp/password_mask.h"

#include "interp/command_table.h"
#include "interp/scanner.h"
#include "session/text.h"

#include <algorithm>

namespace qorbel {
namespace {

constexpr std::string_view kStars = "********";

/// Copies a text to `out` from a given place on, with some of its parts replaced.
struct MaskedCopy {
    Text& out;
    const char* copiedTo;

    void copyUpTo(const char* end) {
        if (end > copiedTo)
            out.append(copiedTo, end);
        copiedTo = std::max(copiedTo, end);
    }

    // A secret that ends at or before `copiedTo` is skipped. One that begins before it and ends
    // behind it still gets stars, which covers a password split over two lines.
    void mask(std::string_view secret) {
        if (secret.empty() || secret.data() + secret.size() <= copiedTo)
            return;
        copyUpTo(secret.data());
        out += kStars;
        copiedTo = secret.data() + secret.size();
    }
};

// For ann/pw1@db the user word stops at the slash and the result is the view of pw1. Without a
// user or a slash it is empty, which mask() ignores.
std::string_view passwordOf(std::string_view logon) {
    const std::string_view user = strTakeUnquotedWord(logon, "/@");
    logon = strSkipSpaces(logon);
    if (user.empty() || !logon.starts_with('/'))
        return {};
    logon.remove_prefix(1);
    return strTakeUnquotedWord(logon, "@");
}

/// The query behind USING is left alone: it has a FROM and slashes of its own.
void maskCopyLogons(MaskedCopy& copy, std::string_view args) {
    for (std::string_view word; !(word = strTakeUnquotedWord(args)).empty() && !lexEqualNoCase(word, "using");) {
        if (lexEqualNoCase(word, "from") || lexEqualNoCase(word, "to"))
            copy.mask(passwordOf(args));
    }
}

void maskPiece(const Settings& settings, MaskedCopy& copy, std::string_view piece) {
    piece = strTrimRight(lexSkipSpacesAndComments(piece));
    if (piece.starts_with(settings.sqlprefix))
        piece.remove_prefix(1);
    if (piece.ends_with(settings.sqlterminator))
        piece.remove_suffix(1);
    const CommandEntry* command = cmdLookupWord(piece);
    if (command && command->name == "connect")
        copy.mask(passwordOf(piece));
    else if (command && command->name == "copy")
        maskCopyLogons(copy, piece);
}

} // namespace

Text maskLogon(const SessionContext& session, std::string_view logon) {
    Text masked(session.memory);
    MaskedCopy copy{masked, logon.data()};
    copy.mask(passwordOf(logon));
    copy.copyUpTo(logon.data() + logon.size());
    return masked;
}

Text maskCommand(const SessionContext& session, std::string_view before, std::string_view line) {
    Secret command(before, session.memory);
    const std::string_view whole = command.append(line).view();
    Text masked(session.memory);
    // Copying starts behind `before`, so the earlier lines serve the parsing alone.
    MaskedCopy copy{masked, whole.data() + before.size()};
    // The continuation mark is kept from the parser, but the last copyUpTo still outputs it.
    std::string_view rest = whole.substr(0, whole.size() - (whole.ends_with(" -") ? 2 : 0));
    while (!rest.empty())
        maskPiece(session.settings, copy, lexSplitAtChar(rest, session.settings.cmdsep));
    copy.copyUpTo(whole.data() + whole.size());
    return masked;
}

} // namespace qorbel
