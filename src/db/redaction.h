// Keeping passwords out of texts that are stored.
#pragma once

#include "kvx/storage.h"

#include <string_view>

namespace qorbel {

/// Whether the line runs CONNECT, PASSWORD or COPY, wherever `separator` lets a command start. Nothing that such a
/// line leads to is stored: a failed logon may quote any part of it.
bool redactIsLogonLine(std::string_view line, char separator);

/// What of a failed statement or command line may be stored, and what its error must not show.
struct Redacted {
    /// The start of the statement, up to where a password may follow. Empty for the commands that take a logon,
    /// wherever the separator lets one start.
    std::string_view shown;
    /// Each password that the statement gives, as written and as the database reads it, with blanks between.
    Secret passwords;
};

/// Reads a statement or command line as the database reads its strings and comments. `separator` is the CMDSEP, or
/// '\0'.
Redacted redactStatement(std::string_view statement, char separator, Memory memory);

/// An error text with "***" in place of each word that it may have quoted from `passwords`, the passwords of the
/// statement that failed as redactStatement gives them.
Text redactQuotedWords(std::string_view errorText, std::string_view passwords, Memory memory);

} // namespace qorbel
