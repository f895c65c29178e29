/*
 * Checks how scripts are found, nested, fetched and run, and how the buffer travels to and from
 * files. The Files tests start the program in a temporary folder: what they write there beforehand
 * is its input, and what they read afterwards is its result. The UrlScripts tests use a session in
 * the same process, so that they can set its options and look at its state, or call the rule for
 * redirections directly.
 */
#include "interp/fixture.h"
#include "interp/scripts.h"
#include "kvx/url.h"
#include "support/http_server.h"
#include "support/program.h"

namespace qorbel::test {
namespace {

using testing::HasSubstr;
using testing::Not;

/// The program in a folder of its own.
class Files : public testing::Test {
protected:
    // Each call is a new process. Variables and the buffer are gone by the next call, and only
    // what lies in the folder carries over.
    std::string run(const std::string& input, std::vector<std::string> environment = {}) {
        return brief(runProgram({{"-S", "/"}, input, std::move(environment), &folder}).output);
    }

    TempFolder folder;
};

TEST_F(Files, StartDefinesItsArgumentsAndFindsTheScript) {
    folder.write("show.sql", "prompt [&1] [&2]");
    folder.write("show.txt", "prompt text\r\n");
    // The second call passes one argument, so &2 keeps its value from the first. The last line
    // prints "e": the arguments are defined even if the script is not found.
    EXPECT_EQ(run("start show a 'b c'\n@ show d;\n@show.txt\n@missing e\nprompt &1\n"),
              "[a] [b c]\n[d] [b c]\ntext\n<310>e\n");
    EXPECT_EQ(run("@\n@a?b\n@file:///etc/hosts\n@.\n"), "<1506><556><916><310>");
}

TEST_F(Files, SqlpathIsSearchedOnlyForBareNames) {
    folder.write("two/a.sql", "prompt two\n@@b");
    folder.write("two/b.sql", "prompt beside");
    folder.write("three/a.sql", "prompt three");
    folder.write("three/sub/c.sql", "prompt sub");
    // The overlong and the empty entry are passed over, and "two" wins over "three" by its order.
    // "sub/c" names a folder and is therefore not looked up along SQLPATH, although
    // three/sub/c.sql exists.
    EXPECT_EQ(run("@a\n@sub/c\n", {"SQLPATH=" + std::string(300, 'x') + ";:two:three"}), "two\nbeside\n<310>");
}

TEST_F(Files, DoubleAtLooksBesideTheRunningScript) {
    folder.write("my scripts/main.sql", "@@sub/inner a/b\n@@'two words'");
    folder.write("my scripts/sub/inner.sql", "prompt &1");
    folder.write("my scripts/two words.sql", "prompt two");
    EXPECT_EQ(run("@'my scripts/main'\n"), "a/b\ntwo\n");
}

TEST_F(Files, ScriptsNestTwentyDeep) {
    // The dot ends the variable's name, so each level adds one "x". Twenty of them and one error
    // 309 show that the twenty-first level was refused.
    folder.write("self.sql", "define depth = &depth.x\n@self");
    EXPECT_EQ(run("define depth = ''\n@self\nprompt &depth\n"), "<309>" + std::string(20, 'x') + "\n");
}

TEST_F(Files, TheSiteProfileRunsBeforeTheUsersAndOnlyTheyMayBeMissing) {
    // Exactly two errors, both from the typed commands: the profiles that a logon looks for are
    // missing as well, but nothing is said about them.
    EXPECT_EQ(run("@missing\nconnect /\n@missing\n"), "<310><310>");
    EXPECT_EQ(runProgram({{"-S", "/"}, "connect /\nwhenever oserror exit 4\n@missing\n", {}, &folder}).status, 4);
    folder.write("home/qorbel/admin/glogin.sql", "prompt site");
    folder.write("login.sql", "prompt user");
    EXPECT_EQ(run("prompt typed\n", {"KORVAN_HOME=home"}), "site\nuser\ntyped\n");
}

TEST_F(Files, SaveWritesTheBufferAndGuardsWhatExists) {
    EXPECT_EQ(run("save a\nselect 1\n\nsave file1\nsave file1\nsave file file1 app\n"),
              "<107>Saved the new file file1.sql.\n<540>Added to the file file1.sql.\n");
    // The "/" behind each statement makes the file run it when started. The named buffer below is
    // saved without one.
    EXPECT_EQ(folder.read("file1.sql"), "select 1\n/\nselect 1\n/\n");
    EXPECT_EQ(run("set buffer b\ninput text\nsave file1 replace\n"), "Saved the file file1.sql.\n");
    EXPECT_EQ(folder.read("file1.sql"), "text\n");
    // On Linux /dev/full can be opened but fails when written to, so the last error shows that a
    // failed write is noticed too.
    EXPECT_EQ(run("input x\nsave\nsave create\nsave a write\nsave no/a\nsave no/a append\nsave /dev/full replace\n"),
              "<105><108><116><110><109><110>");
}

TEST_F(Files, GetLoadsEveryCharacterOfTheStatement) {
    // The first text has no line end, and its final "0" must survive. A closing ";" or "/" is
    // dropped from a query, but a block keeps its semicolon. A lone "." ends a block and is
    // ordinary text in a query.
    const std::pair<std::string, std::string> cases[] = {
        {"where id = 10", "  1* where id = 10\n"},
        {"select 1;", "  1* select 1\n"},
        {"select\r\n\r\n1\r\n/\r\n", "  1  select\n  2\n  3* 1\n"},
        {"/* select\nselect */\nbegin end;", "  1  /* select\n  2  select */\n  3* begin end;\n"},
        {"begin\n.\n", "  1* begin\n"},
        {"select\n.\n", "  1  select\n  2* .\n"},
    };
    for (const auto& [content, listing] : cases) {
        folder.write("list.sql", content);
        EXPECT_EQ(run("get list.sql\nprompt command\n"), listing + "command\n");
    }
}

TEST_F(Files, AFailedGetLeavesTheBuffer) {
    folder.write("wide.sql", "a\n" + std::string(3000, 'x') + "\nz\n");
    // The length is given because the string would otherwise end at the zero byte.
    folder.write("binary.sql", std::string("a\0b", 3));
    EXPECT_EQ(run("get wide nolist\nget missing\nget binary\nget list\nget file\nget wide all\nlist 3\n"),
              "<161><160><160><105><311><105><423>  3* z\n");
}

TEST_F(Files, EditHandsTheNameToTheEditorAsOneWord) {
    // With touch as the editor, the file that appears reveals the name it received. A shell that
    // split it at the semicolon would create b.sql.
    run("define _editor = touch\nedit a;touch b\n");
    EXPECT_TRUE(folder.has("a;touch b.sql"));
    EXPECT_FALSE(folder.has("b.sql"));
    EXPECT_THAT(run("edit a|b\n"), testing::StartsWith("<556>"));
}

TEST_F(Files, AnswersLoseTheirLineEndAndLeaveNothingToBeRun) {
    // 240 bytes and a two-byte "é" make 242, one more than fits, so the cut falls before the "é".
    // The rest of the line looks like a command and must not be run as one.
    const std::string tooLong = std::string(240, 'x') + "éprompt tail\n";
    EXPECT_EQ(run("accept a\r\nyes\r\nprompt [&a] [&b]\r\nno\r\n"), "Value for b: [yes] [no]\n");
    EXPECT_EQ(run("accept a\n" + tooLong + "prompt &a\n"), std::string(240, 'x') + "\n");
    // Unlike the answer to ACCEPT above, a value that is too long for a substitution is refused,
    // and the command that asked for it does not run.
    EXPECT_EQ(run("prompt &a\n" + tooLong + "prompt &b\n"), "Value for a: <232>Value for b: \n<546>");
}

TEST_F(Files, AUrlScriptRunsWholeOrNotAtAll) {
    // The relative name in main.sql is resolved against its address, from /dir to /lib, and then
    // follows a redirection. The last three entries fail in different ways: cut off, led to a
    // local file, or sent round in a circle.
    const HttpServer server({
        {"/dir/main.sql", HttpServer::document("prompt main &1\n@@../lib/part b\nprompt end")},
        {"/lib/part.sql", HttpServer::redirect("/moved")},
        {"/moved", HttpServer::document("prompt part &1\n")},
        {"/cut.sql", HttpServer::cutShort("prompt cut\n")},
        {"/local.sql", HttpServer::redirect("file://" + folder.write("local.sql", "prompt local"))},
        {"/loop.sql", HttpServer::redirect("/loop.sql")},
    });
    EXPECT_EQ(run("@" + server.url("/dir/main") + " a\naccept x\nstored\nprompt &x\n"),
              "main a\npart b\nend\nstored\n");
    // The same error for each, and no "cut" in the output: the part that did arrive was not run.
    for (const std::string_view path : {"/missing", "/cut", "/local", "/loop"})
        EXPECT_EQ(run("@" + server.url(path) + "\nprompt on\n"), "<920>on\n") << path;
}

TEST(UrlScripts, TheirPasswordIsNeverShown) {
    const HttpServer server({{"/a.sql", HttpServer::document("prompt running\n")}});
    TestSession session;
    std::string name;
    // Notes the name while the script is still writing, since it is no longer the current one
    // after the run.
    session.onWrite = [&](const WriteRequest&) {
        name = scrCurrentName(session.context());
        return true;
    };
    session.run("@" + server.url("/a", "ada:sesame@"));
    EXPECT_EQ(name, server.url("/a.sql"));
    // No such script exists here, so the error message itself must leave the password out of the
    // address.
    EXPECT_THAT(session.run("@" + server.url("/b", "ada:sesame@")), Not(HasSubstr("sesame")));
}

TEST(UrlScripts, TheWebVariantNeedsPermission) {
    const HttpServer server({{"/a.sql", HttpServer::document("prompt fetched\n")}});
    TestSession session({.mode = QORBEL_MODE_WEB});
    EXPECT_THAT(session.run("@" + server.url("/a")), HasSubstr("switched off"));
    session.context().host.webUrlAccessAllowed = true;
    EXPECT_THAT(session.run("@" + server.url("/a")), HasSubstr("fetched"));
}

TEST(UrlScripts, ARedirectionNeverDropsEncryption) {
    EXPECT_TRUE(kvxUrlMayRedirect("http://a/", "https://b/"));
    EXPECT_TRUE(kvxUrlMayRedirect("https://a/", "HTTPS://b/"));
    // From HTTPS, only HTTPS may follow, and the case of the scheme makes no difference on either
    // side.
    for (const std::string_view target : {"http://a/", "ftp://a/", "file:///a"})
        EXPECT_FALSE(kvxUrlMayRedirect("HTTPS://a/", target)) << target;
}

} // namespace
} // namespace qorbel::test
