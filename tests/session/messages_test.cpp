/*
 * Checks how messages are formatted, which stream they reach and what they do to the session's
 * status. Each test brings a session into a state, calls a message function directly and compares
 * the captured output. Output has to be cleared or taken between steps, or else earlier text would
 * show up in the next comparison.
 */
#include "session/messages.h"
#include "support/session.h"

#include <gmock/gmock.h>

namespace qorbel::test {
namespace {

using testing::StartsWith;

TEST(Messages, TheKindDecidesTheStreamAndThePrefix) {
    const struct {
        MessageKind kind;
        OutputStream stream;
        std::string prefix;
    } cases[] = {
        {MessageKind::Error, OutputStream::Messages, "QB2-0160: "},
        {MessageKind::Continuation, OutputStream::Messages, ""},
        {MessageKind::Confirmation, OutputStream::Messages, ""},
        {MessageKind::Information, OutputStream::Normal, ""},
        {MessageKind::Warning, OutputStream::Normal, ""},
        {MessageKind::Prompt, OutputStream::Prompt, ""},
    };
    TestSession session;
    for (const auto& [kind, stream, prefix] : cases) {
        session.pieces.clear();
        // The argument holds a percent sequence on purpose: it has to come out as it is, not be
        // taken as a format.
        msgPrint(session.context(), kind, msg::cannotReadFile, "100%s");
        EXPECT_EQ(session.output(stream), prefix + "cannot read the file \"100%s\"\n");
    }
}

TEST(Messages, AnUnknownOptionIsCutAtTenColumns) {
    TestSession session;
    // The result counts the two leading blanks and the ten letters, 2 + 10 = 12. The word fills
    // the ten columns exactly, so no dots follow.
    EXPECT_EQ(msgUnknownOption(session.context(), "SET", "MARKUP", "  abcdefghij rest"), 12U);
    EXPECT_EQ(session.takeOutput(), "QB2-0158: SET MARKUP has no option \"abcdefghij\"\n");
    // The letter takes one column and each ideograph two: four of them end at column 9, a fifth
    // would end at 11, so the cut falls before it and dots are added.
    msgUnknownOption(session.context(), "SET", "", "a日本語日本");
    EXPECT_EQ(session.takeOutput(), "QB2-0735: SET has no option \"a日本語日...\"\n");
}

TEST(Messages, AFatalInternalErrorLeavesAnEmbeddedSessionUsable) {
    TestSession session;
    // Two numbers are given for three places; the third is shown as 0.
    msgInternalError(session.context(), 77, Severity::EndsSession, {1, 2});
    EXPECT_EQ(session.output(), "QB2-0642: internal error 77 (1, 2, 0)\nThe session's work ends here.\n");
    EXPECT_EQ(session.context().status.exitStatus, 1U);
    EXPECT_EQ(session.run("prompt still here"), "still here\n");
}

TEST(Messages, TheOsErrorActionRunsOnceAndNotForASignal) {
    TestSession session;
    const RunStatus& status = session.context().status;
    msgReportOsError(session.context(), EACCES);
    session.run("whenever oserror exit 7");
    // An interrupted call is no error worth acting on: the exit action is already set here, yet
    // the code stays 0.
    msgReportOsError(session.context(), EINTR);
    EXPECT_EQ(status.oscode, 0U);

    testing::internal::CaptureStderr();
    EXPECT_THAT(session.run("spool /no/such/folder/x\nprompt not reached"), StartsWith("QB2-0606: "));
    // The action has run for the missing folder by now, so this second error neither prints a line
    // nor replaces ENOENT.
    msgReportOsError(session.context(), EACCES);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "The operating system reports: No such file or directory\n");
    EXPECT_EQ(status.oscode, static_cast<std::uint32_t>(ENOENT));
    EXPECT_EQ(status.exitStatus, 7U);
    EXPECT_THAT(session.output(), testing::Not(testing::HasSubstr("not reached")));
}

} // namespace
} // namespace qorbel::test
