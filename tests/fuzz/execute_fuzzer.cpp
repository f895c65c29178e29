// Runs any text as a session's input, on an in-memory database, at the level that allows no files or processes.
#include <qorbel/qorbel.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

uint32_t discardOutput(ApiInstance*, WriteRequest*) {
    return QORBEL_SUCCESS;
}

// Nobody answers a prompt: every ACCEPT and PAUSE meets the end of the input.
uint32_t endOfInput(ApiInstance*, ReadRequest* request) {
    request->status = QORBEL_READ_END;
    return QORBEL_FAILURE;
}

constexpr uint32_t kNoFilesOrProcesses = 3;

CountedText counted(const char* text) {
    return CountedText{text, static_cast<uint32_t>(std::char_traits<char>::length(text))};
}

} // namespace

// A restricted session may open the default database only, so the default is made an in-memory one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("LOCAL", "sqlite::memory:", 1);
    unsetenv("KORVAN_SID");
    unsetenv("KORVAN_HOME");
    unsetenv("SQLPATH");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    SessionContext* session = nullptr;
    if (szolmInitiate(&session, kNoFilesOrProcesses, QORBEL_INTERFACE_VERSION, nullptr, nullptr, nullptr, discardOutput,
                      endOfInput, QORBEL_MODE_PLAIN) != QORBEL_SUCCESS)
        __builtin_trap();
    const CountedText user = counted("/"), password = counted(""), identifier = counted("");
    if (szolmConnect(session, &user, &password, &identifier, QORBEL_PRIVILEGE_NONE) != QORBEL_SUCCESS)
        __builtin_trap();
    const std::string text(reinterpret_cast<const char*>(data), size);
    szolmExecute(session, text.c_str());
    szolmTerminate(session);
    return 0;
}
