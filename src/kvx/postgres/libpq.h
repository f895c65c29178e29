// libpq, loaded when it is first called. With the two dozen libraries that it brings along, it would be most of the
// time that the program takes to start, also in a session that never meets a server.
#pragma once

#include <libpq-fe.h>

namespace qorbel::postgres {

/// The address of one of libpq's functions. Throws a Failure when the library or the function is missing.
void* findInLibpq(const char* name);

// Within this namespace each of these hides the function of its name. Every function that is called must be listed.
#define QORBEL_LIBPQ_FUNCTION(name)                                                                                    \
    inline constexpr auto name = [](auto... arguments) {                                                               \
        static const auto function = reinterpret_cast<decltype(&::name)>(findInLibpq(#name));                          \
        return function(arguments...);                                                                                 \
    }
QORBEL_LIBPQ_FUNCTION(PQbackendPID);
QORBEL_LIBPQ_FUNCTION(PQcancel);
QORBEL_LIBPQ_FUNCTION(PQclear);
QORBEL_LIBPQ_FUNCTION(PQcmdTuples);
QORBEL_LIBPQ_FUNCTION(PQconnectPoll);
QORBEL_LIBPQ_FUNCTION(PQconnectStartParams);
QORBEL_LIBPQ_FUNCTION(PQconnectionNeedsPassword);
QORBEL_LIBPQ_FUNCTION(PQconnectionUsedPassword);
QORBEL_LIBPQ_FUNCTION(PQconninfo);
QORBEL_LIBPQ_FUNCTION(PQconninfoFree);
QORBEL_LIBPQ_FUNCTION(PQconsumeInput);
QORBEL_LIBPQ_FUNCTION(PQdb);
QORBEL_LIBPQ_FUNCTION(PQencryptPasswordConn);
QORBEL_LIBPQ_FUNCTION(PQenterPipelineMode);
QORBEL_LIBPQ_FUNCTION(PQerrorMessage);
QORBEL_LIBPQ_FUNCTION(PQexitPipelineMode);
QORBEL_LIBPQ_FUNCTION(PQfinish);
QORBEL_LIBPQ_FUNCTION(PQflush);
QORBEL_LIBPQ_FUNCTION(PQfmod);
QORBEL_LIBPQ_FUNCTION(PQfname);
QORBEL_LIBPQ_FUNCTION(PQfnumber);
QORBEL_LIBPQ_FUNCTION(PQfreeCancel);
QORBEL_LIBPQ_FUNCTION(PQfreemem);
QORBEL_LIBPQ_FUNCTION(PQftable);
QORBEL_LIBPQ_FUNCTION(PQftablecol);
QORBEL_LIBPQ_FUNCTION(PQftype);
QORBEL_LIBPQ_FUNCTION(PQgetCancel);
QORBEL_LIBPQ_FUNCTION(PQgetResult);
QORBEL_LIBPQ_FUNCTION(PQgetisnull);
QORBEL_LIBPQ_FUNCTION(PQgetlength);
QORBEL_LIBPQ_FUNCTION(PQgetvalue);
QORBEL_LIBPQ_FUNCTION(PQhost);
QORBEL_LIBPQ_FUNCTION(PQisBusy);
QORBEL_LIBPQ_FUNCTION(PQnfields);
QORBEL_LIBPQ_FUNCTION(PQntuples);
QORBEL_LIBPQ_FUNCTION(PQparameterStatus);
QORBEL_LIBPQ_FUNCTION(PQpass);
QORBEL_LIBPQ_FUNCTION(PQpipelineSync);
QORBEL_LIBPQ_FUNCTION(PQport);
QORBEL_LIBPQ_FUNCTION(PQputCopyData);
QORBEL_LIBPQ_FUNCTION(PQputCopyEnd);
QORBEL_LIBPQ_FUNCTION(PQresultErrorField);
QORBEL_LIBPQ_FUNCTION(PQresultErrorMessage);
QORBEL_LIBPQ_FUNCTION(PQresultStatus);
QORBEL_LIBPQ_FUNCTION(PQsendDescribePrepared);
QORBEL_LIBPQ_FUNCTION(PQsendPrepare);
QORBEL_LIBPQ_FUNCTION(PQsendQuery);
QORBEL_LIBPQ_FUNCTION(PQsendQueryParams);
QORBEL_LIBPQ_FUNCTION(PQsetErrorVerbosity);
QORBEL_LIBPQ_FUNCTION(PQsetNoticeProcessor);
QORBEL_LIBPQ_FUNCTION(PQsetNoticeReceiver);
QORBEL_LIBPQ_FUNCTION(PQsetSingleRowMode);
QORBEL_LIBPQ_FUNCTION(PQsetnonblocking);
QORBEL_LIBPQ_FUNCTION(PQsocket);
QORBEL_LIBPQ_FUNCTION(PQstatus);
QORBEL_LIBPQ_FUNCTION(PQtransactionStatus);
QORBEL_LIBPQ_FUNCTION(PQuser);
#undef QORBEL_LIBPQ_FUNCTION

} // namespace qorbel::postgres
