/* postgres_rows CONNINFO QUERY: reads every field of every row with libpq alone, a row at a time as a report reads
 * them, and prints how many rows it read. bench/run takes its time as the least that any report of the same rows can
 * take. */
#include <libpq-fe.h>
#include <stdio.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: postgres_rows CONNINFO QUERY\n");
        return 2;
    }
    PGconn* connection = PQconnectdb(argv[1]);
    if (PQstatus(connection) != CONNECTION_OK || !PQsendQuery(connection, argv[2]) || !PQsetSingleRowMode(connection)) {
        fprintf(stderr, "postgres_rows: %s", PQerrorMessage(connection));
        return 1;
    }
    long rows = 0;
    unsigned long bytes = 0; /* so that no value goes unread */
    int failed = 0;
    for (PGresult* result; (result = PQgetResult(connection)) != NULL; PQclear(result)) {
        if (PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
            for (int field = 0; field < PQnfields(result); ++field)
                bytes += (unsigned long)PQgetlength(result, 0, field) + (unsigned char)PQgetvalue(result, 0, field)[0] +
                         (unsigned long)PQgetisnull(result, 0, field);
            ++rows;
        } else if (PQresultStatus(result) != PGRES_TUPLES_OK) {
            fprintf(stderr, "postgres_rows: %s", PQresultErrorMessage(result));
            failed = 1;
        }
    }
    printf("%ld rows, %lu bytes\n", rows, bytes);
    PQfinish(connection);
    return failed;
}
