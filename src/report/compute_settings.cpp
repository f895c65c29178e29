/*
 * Reads a COMPUTE command into session.definitions->computeList, or lists what is there. The text
 * is consumed from the front: functions with their labels first, then the OF and ON clauses. A
 * step that fails returns false and ends the command. The list is changed in one place, define,
 * which runs last, so a command that fails leaves the earlier computes as they were.
 */
#include "report/compute_settings.h"

#include "interp/dispatcher.h"
#include "interp/scanner.h"
#include "output/writer.h"
#include "report/definitions.h"
#include "session/messages.h"

#include <algorithm>

namespace qorbel {
namespace {

// Counts the functions as typed, repeats included; the 21st is refused.
constexpr std::size_t kMaxFunctions = 20;
constexpr std::size_t kMaxLabelLength = 500;

constexpr KeywordValueEntry<ComputeFunction> kFunctionKeywords[] = {
    {"avg", kWholeWord, ComputeFunction::Avg}, {"count", 3, ComputeFunction::Count},
    {"minimum", 3, ComputeFunction::Minimum},  {"maximum", 3, ComputeFunction::Maximum},
    {"number", 3, ComputeFunction::Number},    {"sum", 3, ComputeFunction::Sum},
    {"std", 3, ComputeFunction::Std},          {"variance", 3, ComputeFunction::Variance},
};

enum class Clause { Of, On };

// ACROSS fills the same clause as ON, so a command with both counts as giving ON twice.
constexpr KeywordValueEntry<Clause> kClauseKeywords[] = {
    {"of", kWholeWord, Clause::Of},
    {"on", kWholeWord, Clause::On},
    {"across", kWholeWord, Clause::On},
};

/// The names after OF and ON; absent when the word itself is missing.
struct Clauses {
    std::optional<Vector<Text>> of;
    std::optional<Vector<Text>> on;
};

std::string_view keywordOf(ComputeFunction function) {
    // The result of find is used unchecked, so each ComputeFunction needs a row in
    // kFunctionKeywords.
    return std::ranges::find(kFunctionKeywords, function, &KeywordValueEntry<ComputeFunction>::value)->keyword;
}

void listComputes(SessionContext& session) {
    if (session.definitions->computeList.empty())
        msgError(session, msg::noComputes);
    for (const ComputeSpec& spec : session.definitions->computeList) {
        outPrintf(session, OutputStream::Normal, "COMPUTE ");
        for (const auto& [function, label] : spec.functions) {
            outWrite(session, OutputStream::Normal, "%s ", keywordOf(function));
            outWrite(session, OutputStream::Normal, "LABEL '%s' ", label);
        }
        outPrintf(session, OutputStream::Normal, "OF %s ON %s\n", spec.ofColumn, spec.onTarget);
    }
}

bool readLabel(SessionContext& session, std::string_view& text, Text& label) {
    if (strSkipSpaces(text).empty())
        return msgError(session, msg::labelNeedsText);
    std::optional<Text> given = lexReadArgument(session, text, kMaxLabelLength);
    if (given)
        label = std::move(*given);
    return given.has_value();
}

/// Reads `function [LABEL text]` as often as it stands there.
bool readFunctions(SessionContext& session, std::string_view& text, Vector<LabelledFunction>& functions) {
    const auto skipLabelWord = [&text] { return lexSkipKeyword(text, "label", 3); };
    while (const auto* row = lexMatchKeyword(text, kFunctionKeywords)) {
        if (functions.size() == kMaxFunctions)
            return msgError(session, msg::tooManyComputeFunctions, kMaxFunctions);
        // The label starts as the keyword from the table, so a function typed without LABEL still
        // has one.
        functions.push_back({row->value, Text(row->keyword, session.memory)});
        if (skipLabelWord() && !readLabel(session, text, functions.back().label))
            return false;
    }
    // A LABEL found here has no function directly before it: it opens the command, as in LABEL x
    // sum, or follows another label, as in sum LABEL a LABEL b.
    return !skipLabelWord() || msgError(session, msg::labelNeedsFunction);
}

void reportRepeatedFunctions(SessionContext& session, const Vector<LabelledFunction>& functions) {
    for (const auto& row : kFunctionKeywords) {
        // A repeat is reported, but the command goes on and keeps both entries; sum sum gives one
        // message with a count of 2.
        if (const auto count = std::ranges::count(functions, row.value, &LabelledFunction::function); count > 1)
            msgError(session, msg::computeFunctionRepeated, row.keyword, count);
    }
}

bool startsWithClause(std::string_view text) {
    return lexMatchKeyword(text, kClauseKeywords) != nullptr;
}

/// Among names only the whole word counts, so that a column may be called on_hand.
bool isClauseWord(std::string_view word) {
    // The match moves word past the keyword, so only an exact clause word leaves it empty.
    return lexMatchKeyword(word, kClauseKeywords) != nullptr && word.empty();
}

/// Reads the OF and ON clauses, in either order. The text is empty or starts with one of them.
bool readClauses(SessionContext& session, std::string_view text, Clauses& clauses) {
    while (const auto* opener = lexMatchKeyword(text, kClauseKeywords)) {
        std::optional<Vector<Text>>& names = opener->value == Clause::Of ? clauses.of : clauses.on;
        if (names)
            return msgError(session, opener->value == Clause::Of ? msg::computeOfTwice : msg::computeOnTwice);
        // Done before a name is read, so that a clause without names counts as given and
        // checkClauses can tell it from a missing one.
        names.emplace(session.memory);
        // In of sal comm on deptno, OF collects sal and comm, and this loop stops at on, which the
        // outer loop takes as the next clause.
        while (!strSkipSpaces(text).empty() && !isClauseWord(strFirstWord(text))) {
            std::optional<Text> name = lexReadArgument(session, text, kMaxReportNameLength);
            if (!name)
                return false;
            names->push_back(std::move(*name));
        }
    }
    return true;
}

bool checkClauses(SessionContext& session, const Clauses& clauses) {
    if (!clauses.of || !clauses.on)
        return msgError(session, msg::keywordMissing, clauses.of ? "ON" : clauses.on ? "OF" : "ON or OF");
    if (clauses.on->empty() || clauses.of->empty())
        return msgError(session, msg::computeClauseEmpty, clauses.on->empty() ? "ON" : "OF");
    return true;
}

/// Defines every pair of a column and a break, in place of what that pair had.
void define(SessionContext& session, const Clauses& clauses, const Vector<LabelledFunction>& functions) {
    Vector<ComputeSpec> list = session.definitions->computeList;
    for (const Text& column : *clauses.of) {
        for (const Text& target : *clauses.on) {
            // OF sal comm ON deptno job makes 2 x 2 = 4 entries, each with its own copy of the
            // functions. An older entry for the pair is dropped with all its functions, so a
            // redefined pair moves to the end of the list, and a name typed twice still leaves one
            // entry.
            std::erase_if(list, [&](const ComputeSpec& spec) {
                return lexEqualNoCase(spec.ofColumn, column) && lexEqualNoCase(spec.onTarget, target);
            });
            list.push_back({column, target, functions});
        }
    }
    session.definitions->computeList = std::move(list);
}

} // namespace

bool cmdCompute(SessionContext& session, std::string_view args) {
    if (strSkipSpaces(args).empty()) {
        listComputes(session);
        return true;
    }
    Vector<LabelledFunction> functions(session.memory);
    if (!readFunctions(session, args, functions))
        return false;
    if (lexSkipKeyword(args, "?")) {
        cmdReportInvalidOption(session);
        return true;
    }
    // Empty text passes, so COMPUTE sum alone is left for checkClauses to report. This test stands
    // before the one for functions, so an unknown first word is named instead of a function being
    // asked for.
    if (!args.empty() && !startsWithClause(args)) {
        msgUnknownOption(session, "COMPUTE", "", args);
        return false;
    }
    if (functions.empty())
        return msgError(session, msg::computeNeedsFunction);
    reportRepeatedFunctions(session, functions);

    Clauses clauses;
    if (!readClauses(session, args, clauses) || !checkClauses(session, clauses))
        return false;
    define(session, clauses, functions);
    return true;
}

} // namespace qorbel
