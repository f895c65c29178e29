// PostgreSQL's errors, as the layer's.
#pragma once

#include "kvx/failure.h"
#include "kvx/postgres/libpq.h"

#include <string>

namespace qorbel::postgres {

namespace sqlstate {
constexpr std::string_view kCannotEndTransaction = "2D000";
constexpr std::string_view kUndefinedFunction = "42883";
constexpr std::string_view kAmbiguousFunction = "42725";
constexpr std::string_view kNotGrouped = "42803";
constexpr std::string_view kNotSelected = "42P10";
constexpr std::string_view kQueryCancelled = "57014";
constexpr std::string_view kUntypedParameter = "42P18";
} // namespace sqlstate

/// An error that the server sent, with what it said about the place.
struct ServerFailure : Failure {
    std::string state{};
    std::size_t position = 0;      ///< Of a character of the text sent, counted from 1; 0 when there is none.
    std::string context{};         ///< The stored code that was running, innermost first; empty outside any.
    std::string innerQuery{};      ///< The statement that such code had sent...
    std::size_t innerPosition = 0; ///< ...and the place in it.
};

/// A field of an error or a notice; empty when it has none.
std::string_view fieldOf(const PGresult* result, int field);

/// The message of an error or a notice, with its detail and hint on further lines.
std::string messageOf(const PGresult* result);

/// `breakAsked` says whether this session asked for a break while the statement ran.
ServerFailure failureOf(const PGresult* result, bool breakAsked = false);

/// Why a connection that was started with verbose errors could not be made.
Failure logonFailureOf(const PGconn* connection);

/// Whether the server itself turned away a connection that was started with verbose errors, and so is there: it asked
/// for a password that we did not have, or gave a reason of its own.
bool serverAnswered(const PGconn* connection);

Failure contactLost(std::string_view reason);
Failure cancelled();
Failure instanceDown();

} // namespace qorbel::postgres
