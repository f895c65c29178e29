// Replaces &name and &&name by the values of substitution variables.
#pragma once

#include "session/context.h"

#include <cstddef>
#include <string_view>

namespace qorbel {

enum class Expansion {
    Copied,      ///< no reference was replaced, though ESCAPE characters may have gone
    Substituted, ///< at least one reference was replaced; the result may be empty
    Overflow,    ///< the result does not fit, or a variable cannot be shown; the caller reports it
    Abandoned,   ///< a question was interrupted or got no answer; the caller drops the line without a word
};

/// Whether substExpandLine could make anything else of the text than a copy.
bool substMayChange(const SessionContext& session, std::string_view text);

/// Appends the text with its references replaced, at most `limit` bytes, asking for the value of each undefined
/// variable. After Overflow and Abandoned what was appended is of no use.
Expansion substExpandLine(SessionContext& session, std::string_view text, Text& out, std::size_t limit);

struct VariableReference {
    Text name;    ///< in lower case
    bool doubled; ///< written &&name at least once
};

/// Adds the undefined variables that the text refers to, each once, in the order of their first appearance. Asks
/// nothing. Stops, with false, at a prefix character that no name follows.
bool substListReferences(SessionContext& session, std::string_view text, Vector<VariableReference>& list);

} // namespace qorbel
