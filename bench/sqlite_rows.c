/* sqlite_rows FILE QUERY: reads every column of every row as text with SQLite alone, and prints how many rows it read.
 * bench/run takes its time as the least that any report of the same rows can take. */
#include <sqlite3.h>
#include <stdio.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: sqlite_rows FILE QUERY\n");
        return 2;
    }
    sqlite3* database = NULL;
    sqlite3_stmt* query = NULL;
    if (sqlite3_open_v2(argv[1], &database, SQLITE_OPEN_READONLY, NULL) != SQLITE_OK ||
        sqlite3_prepare_v2(database, argv[2], -1, &query, NULL) != SQLITE_OK) {
        fprintf(stderr, "sqlite_rows: %s\n", sqlite3_errmsg(database));
        return 1;
    }
    long rows = 0;
    unsigned long bytes = 0; /* so that no value goes unread */
    int status;
    while ((status = sqlite3_step(query)) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(query); ++column) {
            const unsigned char* text = sqlite3_column_text(query, column);
            bytes += (unsigned long)sqlite3_column_bytes(query, column) + (text != NULL ? text[0] : 0);
        }
        ++rows;
    }
    if (status != SQLITE_DONE) {
        fprintf(stderr, "sqlite_rows: %s\n", sqlite3_errmsg(database));
        return 1;
    }
    printf("%ld rows, %lu bytes\n", rows, bytes);
    sqlite3_finalize(query);
    sqlite3_close(database);
    return 0;
}
