/* A small host: connects to a database and runs its other arguments as commands.
 *
 *     export PKG_CONFIG_PATH=PREFIX/lib/pkgconfig    # when Qorbel was installed to a PREFIX of its own
 *     cc host.c $(pkg-config --cflags --libs qorbel) -o host
 *     ./host sqlite::memory: 'select 6 * 7 as answer;'
 */
#include <qorbel/qorbel.h>

#include <stdlib.h>
#include <string.h>

static uint32_t writeOutput(ApiInstance* instance, WriteRequest* request) {
    (void)instance;
    FILE* file = request->handle;
    if (file == stdout && request->stream == QORBEL_STREAM_ERROR)
        file = stderr;
    if (request->length == 0 || fwrite(request->buffer, 1, request->length, file) == request->length)
        return QORBEL_SUCCESS;
    request->status = QORBEL_WRITE_OS_ERROR;
    return QORBEL_FAILURE;
}

/* This host has nobody to ask. */
static uint32_t readInput(ApiInstance* instance, ReadRequest* request) {
    (void)instance;
    request->status = QORBEL_READ_END;
    return QORBEL_FAILURE;
}

static CountedText counted(const char* text) {
    return (CountedText){text, (uint32_t)strlen(text)};
}

int main(int count, char** arguments) {
    if (count < 2) {
        fputs("usage: host IDENTIFIER [COMMAND ...]\n", stderr);
        return EXIT_FAILURE;
    }
    SessionContext* session;
    if (szolmInitiate(&session, 0, QORBEL_INTERFACE_VERSION, NULL, NULL, NULL, writeOutput, readInput,
                      QORBEL_MODE_PLAIN) != QORBEL_SUCCESS)
        return EXIT_FAILURE;

    const CountedText user = counted("/"), password = counted(""), identifier = counted(arguments[1]);
    const int connected = szolmConnect(session, &user, &password, &identifier, QORBEL_PRIVILEGE_NONE) == QORBEL_SUCCESS;
    for (int index = 2; connected && index < count; ++index)
        szolmExecute(session, arguments[index]);

    const int ended = szolmTerminate(session) == QORBEL_SUCCESS;
    return connected && ended ? EXIT_SUCCESS : EXIT_FAILURE;
}
