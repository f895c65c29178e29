/*
 * Checks files, file names and child processes against the real operating system: temporary
 * folders, /dev/full, a pipe, a raised SIGINT and a shell. Reads and writes go through free
 * functions on the stream that File::handle gives, while File itself opens and closes it and
 * answers with errno values, 0 for success.
 */
#include "kvx/file.h"
#include "kvx/system.h"
#include "support/folder.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace qorbel {
namespace {

TEST(File, ALineIsTruncatedOnlyWhenTheBufferFillsBeforeItEnds) {
    const test::TempFolder folder;
    File file;
    ASSERT_EQ(file.open(folder.write("lines", "ab\nfour\nabc;more\nend"), FileMode::Read), 0);
    const std::pair<FileReadStatus, std::string_view> expected[] = {
        {FileReadStatus::Complete, "ab\n"}, {FileReadStatus::Complete, "four"}, {FileReadStatus::Truncated, "abc;"},
        {FileReadStatus::Complete, "more"}, {FileReadStatus::Complete, "end"},  {FileReadStatus::EndOfFile, ""},
    };
    for (const auto& [status, text] : expected) {
        // A buffer of four shows the limit: "four" fills it exactly and is still Complete, with
        // its newline consumed but not stored, while "abc;more" leaves "more" for the next call.
        std::array<char, 4> buffer{};
        const FileRead read = kvxFileRead(file.handle(), buffer.data(), buffer.size());
        EXPECT_EQ(read.status, status) << text;
        EXPECT_EQ(std::string_view(buffer.data(), read.length), text);
    }
}

TEST(File, OpeningRefusesWhatWouldLoseOrMisreadData) {
    const test::TempFolder folder;
    const std::string kept = folder.write("kept", "precious");
    File file;
    EXPECT_EQ(file.open(kept, FileMode::Create), EEXIST);
    // The explicit length keeps the NUL in the name. A C string ends there, so a system call would
    // see just the path of the kept file, and Replace would empty it.
    EXPECT_EQ(file.open(kept + std::string("\0.LST", 5), FileMode::Replace), EINVAL);
    EXPECT_EQ(file.open(folder.path(), FileMode::Read), EISDIR);
    EXPECT_FALSE(file);
    EXPECT_EQ(folder.read("kept"), "precious");
}

TEST(File, ClosingTellsOfAnEarlierWriteThatFailed) {
    File file;
    ASSERT_EQ(file.open("/dev/full", FileMode::Replace), 0);
    // Four bytes can wait in the stream's buffer, so the failure shows at the flush. The close
    // must still report it to a caller who checks nothing else.
    kvxFileWrite(file.handle(), "lost");
    EXPECT_EQ(kvxFileFlush(file.handle()), ENOSPC);
    EXPECT_NE(file.close(), 0);
}

TEST(File, AControlCJustBeforeAReadStillBreaksItOff) {
    int calls = 0;
    const InterruptRegistration registration([](void* count) { ++*static_cast<int*>(count); }, &calls);
    std::array<int, 2> pipeEnds{};
    ASSERT_EQ(pipe(pipeEnds.data()), 0);
    std::FILE* reading = fdopen(pipeEnds[0], "r");
    std::array<char, 8> buffer{};

    // Nothing is written yet, so a read that missed the signal would wait for ever.
    std::raise(SIGINT);
    EXPECT_EQ(kvxFileRead(reading, buffer.data(), buffer.size()).status, FileReadStatus::Interrupted);
    EXPECT_EQ(calls, 1);

    kvxSysForgetInterrupt();
    ASSERT_EQ(write(pipeEnds[1], "go\n", 3), 3);
    EXPECT_EQ(kvxFileRead(reading, buffer.data(), buffer.size()).status, FileReadStatus::Complete);
    close(pipeEnds[1]);
    std::fclose(reading);
}

TEST(FileName, OnlyTheLastComponentHasAnExtension) {
    // A dot in a folder name or at the start of a name makes no extension, but a trailing dot
    // counts as one, and /dev/null stays as it is.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"out", "out.LST"},       {"out.txt", "out.txt"},     {"out.", "out."},           {"v1.2/out", "v1.2/out.LST"},
        {"../out", "../out.LST"}, {".hidden", ".hidden.LST"}, {"/dev/null", "/dev/null"},
    };
    for (const auto& [given, full] : cases) {
        Text name(given, heapMemory());
        kvxSysAddExtension(name, "LST");
        EXPECT_EQ(name, full);
    }
}

TEST(Process, AQuotedWordReachesTheProgramUnchanged) {
    const std::string_view hostile = "it's $(exit 3); `x` \"y\" \\";
    Text command("printf %s ", heapMemory());
    kvxSysQuoteForShell(command, hostile);
    Text output(heapMemory());
    const ProcessResult result = kvxSysRunProcess(std::array<std::string_view, 3>{"sh", "-c", command}, &output);
    EXPECT_EQ(result.outcome, ProcessResult::Outcome::Ended);
    EXPECT_EQ(output, hostile);

    // Without a shell between, the failed start itself is reported; sh would start and then end
    // with a status of its own.
    const ProcessResult missing = kvxSysRunProcess(std::array<std::string_view, 1>{"/no/such/program"});
    EXPECT_EQ(missing.outcome, ProcessResult::Outcome::NotStarted);
    EXPECT_EQ(missing.osError, ENOENT);
}

} // namespace
} // namespace qorbel
