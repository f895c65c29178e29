// Keeping passwords out of texts that are stored.
#pragma once

#include "kvx/storage.h"

#include <string_view>

namespace qorbel {

/// Whether the line runs CONNECT, PASSWORD or COPY, wherever `separator` lets a command start. Nothing that such a
/// line leads to is stored: a failed logon may quote any part of it.
bool redactIsLogonLine(std::string_view line, char separator);

/// The start of a statement or command line, up to where a password may follow. Empty for the commands that take a
/// logon, wherever `separator` (the CMDSEP, or '\0') lets one start.
std::string_view redactStatement(std::string_view statement, char separator);

/// An error text with "***" in place of each word that it may have quoted from the password in `withheld`, the part
/// of a statement that redactStatement left out: from the password as written, or as the database reads a string.
Text redactQuotedWords(std::string_view errorText, std::string_view withheld, Memory memory);

} // namespace qorbel
