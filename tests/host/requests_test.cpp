/*
 * Drives the request interface, in which a caller fills the words of an ApiRequest with numbers,
 * sizes and addresses and the call writes its results back into the same words. The fixture sends
 * a copy of each request through get or set and keeps it in `last`, where the tests read the
 * results, while texts arrive in the four shared buffers. Servers that answer from a script stand
 * behind the logon and password tests, and a small HTTP server behind the one for URLs. A second
 * fixture adds a logon and checks the numbered web variables by applying texts and reading them
 * back.
 */
#include "host/request_words.h"
#include "host/web_variables.h"
#include "support/http_server.h"
#include "support/scripted_driver.h"
#include "support/session.h"

#include <gmock/gmock.h>

#include <array>

namespace qorbel::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

using Buffer = std::array<char, 100>;

// Reads up to the first null byte, so the buffer must hold a terminated text.
std::string textOf(const Buffer& buffer) {
    return buffer.data();
}

// Requests are taken by value, so a const request can be sent again with its words intact. `last`
// changes with each call, so its results must be read before the next one.
class Requests : public testing::Test {
protected:
    /// Both leave the results in `last`.
    bool get(ApiRequest request) { return szolmGetVariable(session.handle(), &(last = request)) == QORBEL_SUCCESS; }
    bool set(ApiRequest request) { return szolmSetVariable(session.handle(), &(last = request)) == QORBEL_SUCCESS; }

    std::vector<std::uintptr_t> firstWordsOf(ApiRequestKind kind) {
        EXPECT_TRUE(get({kind}));
        return {last.arg, last.arg + 3};
    }

    ScriptedServer server;
    // Declared after the server and therefore destroyed before it, so the server outlives the
    // session's connection.
    TestSession session{{.mode = QORBEL_MODE_WEB}};
    ApiRequest last{};
    // The preset text makes a call that wrote nothing distinguishable from one that wrote an empty
    // text.
    Buffer first{"unwritten"}, second{}, third{}, fourth{};
};

TEST_F(Requests, MisuseIsAnInternalErrorAndTheSessionGoesOn) {
    const struct {
        std::uint32_t (*call)(SessionContext*, ApiRequest*);
        std::optional<ApiRequest> request;
        const char* error;
    } cases[] = {
        {szolmGetVariable, std::nullopt, "2390"},
        {szolmGetVariable, ApiRequest{14}, "2392"},
        {szolmGetVariable, ApiRequest{QORBEL_GET_CONNECTION}, "2400"},
        {szolmGetVariable, ApiRequest{QORBEL_GET_DATE_FORMAT, {wordFor(&first), 0}}, "2406"},
        {szolmGetVariable, ApiRequest{QORBEL_GET_MARKUP}, "2391"},
        {szolmSetVariable, std::nullopt, "2380"},
        {szolmSetVariable, ApiRequest{3}, "2381 (3,"},
        {szolmSetVariable, ApiRequest{QORBEL_SET_TEXT, {0, 0, wordFor("linesize 0")}}, "2381 (1,"},
    };
    // The rows are copied because the calls need a request that they can write to, and the table
    // is const. A row without a request passes a null pointer.
    for (auto [call, request, error] : cases) {
        EXPECT_EQ(call(nullptr, &last), QORBEL_FAILURE);
        EXPECT_EQ(call(session.handle(), request ? &*request : nullptr), QORBEL_FAILURE);
        EXPECT_THAT(session.takeOutput(), HasSubstr(std::string("internal error ") + error));
    }
}

TEST_F(Requests, TextsAreCutToWholeCharacters) {
    EXPECT_FALSE(get({QORBEL_GET_SETTING, {999, wordFor(&first), 100}}));
    ASSERT_TRUE(set({QORBEL_SET_TEXT, {0, 0, wordFor("null añb")}}));
    // In UTF-8 ñ takes two bytes and the terminator one. Size 3 has room for two bytes of text,
    // which would split ñ, so only "a" is given; size 4 fits "añ" with length 3. Size 0 leaves the
    // buffer alone and still succeeds. The full text ends in a newline, which makes 5 bytes.
    for (const auto& [size, text, length] :
         {std::tuple(0U, "unwritten", 0U), {1, "", 0}, {3, "a", 1}, {4, "añ", 3}, {100, "añb\n", 5}}) {
        EXPECT_TRUE(get({QORBEL_GET_SETTING, {QORBEL_VARIABLE_NULL, wordFor(&first), size}}));
        EXPECT_EQ(textOf(first), text);
        EXPECT_EQ(last.arg[2], length);
    }
    // A date format is not cut, unlike a setting: its 10 characters need 11 bytes, and with 10 the
    // request fails and leaves an empty text.
    EXPECT_FALSE(get({QORBEL_GET_DATE_FORMAT, {wordFor(&first), 10}}));
    EXPECT_EQ(textOf(first), "");
    EXPECT_TRUE(get({QORBEL_GET_DATE_FORMAT, {wordFor(&first), 11}}));
    EXPECT_EQ(textOf(first), "YYYY-MM-DD");
}

TEST_F(Requests, AVariableWithoutAValueTextGivesAnEmptyOne) {
    for (const std::uintptr_t id :
         {QORBEL_VARIABLE_RELEASE, QORBEL_VARIABLE_SQLCODE, QORBEL_VARIABLE_USER, QORBEL_VARIABLE_XQUERY}) {
        // Refilled for each id, so that the empty text must come from the call and not from the
        // round before.
        first = {"unwritten"};
        EXPECT_TRUE(get({QORBEL_GET_SETTING, {id, wordFor(&first), first.size()}})) << id;
        EXPECT_EQ(textOf(first), "") << id;
        EXPECT_EQ(last.arg[2], 0U) << id;
        EXPECT_THAT(session.takeOutput(), HasSubstr("internal error 2126 (")) << id;
    }
}

TEST_F(Requests, SettingsOfSeveralParts) {
    ASSERT_TRUE(session.connect(server.identifier(), "robin", "hush"));
    session.run("set describe depth 7 linenum on indent off\nset serveroutput on size 3000 format truncated\n"
                "set autotrace traceonly explain\nset xquery baseuri 0123456789 node byreference\n"
                "set markup html head H body BB preformat on");
    // Depth 7, line numbers on, indent off. The two lines below follow the same pattern: server
    // output is on with size 3000 and a number for its format, and autotrace gives 2 for
    // traceonly, 1 for explain and 0 for the statistics that were not asked for.
    EXPECT_THAT(firstWordsOf(QORBEL_GET_DESCRIBE), ElementsAre(7, 1, 0));
    EXPECT_THAT(firstWordsOf(QORBEL_GET_SERVEROUTPUT), ElementsAre(1, 3000, 2));
    EXPECT_THAT(firstWordsOf(QORBEL_GET_AUTOTRACE), ElementsAre(2, 1, 0));
    EXPECT_EQ(textIn(firstWordsOf(QORBEL_GET_LANGUAGE)[2]), "UTF-8");

    // The words that carry the buffer sizes come back as lengths. A size of 5 cuts the ten digits
    // to four, so word 1 changes from 5 to 4, and the context that was never set has length 0.
    ASSERT_TRUE(get({QORBEL_GET_XQUERY, {wordFor(&first), 5, wordFor(&second), 5}}));
    EXPECT_EQ(textOf(first), "0123");
    EXPECT_THAT((std::array{last.arg[1], last.arg[3], last.arg[4], last.arg[5]}), ElementsAre(4, 0, 2, 3));

    // The third buffer has 7 bytes, enough for "border" and its terminator, so word 7 comes back
    // as 6.
    ASSERT_TRUE(get({QORBEL_GET_MARKUP, {0, 0, wordFor(&first), 100, wordFor(&second), 100, wordFor(&third), 7}}));
    EXPECT_THAT((std::array{textOf(first), textOf(second), textOf(third)}), ElementsAre("H", "BB", "border"));
    EXPECT_THAT((std::array{last.arg[0], last.arg[1], last.arg[3], last.arg[5], last.arg[7]}),
                ElementsAre(1, 1, 1, 2, 6));

    ASSERT_TRUE(get({QORBEL_GET_CONNECTION,
                     {0, wordFor(&first), 100, wordFor(&second), 100, wordFor(&third), 100, wordFor(&fourth), 100}}));
    EXPECT_EQ(last.arg[0], 1U);
    EXPECT_THAT((std::array{textOf(first), textOf(second), textOf(third), textOf(fourth)}),
                ElementsAre("robin", server.identifier(), "ROBIN", server.identifier()));
}

TEST_F(Requests, MessageTexts) {
    // Only the low byte names the facility.
    for (const std::uintptr_t facility : {0x2, 0x7702}) {
        EXPECT_TRUE(get({QORBEL_GET_MESSAGE, {facility, 935, wordFor(&first), 100}}));
        EXPECT_EQ(textOf(first), "a logon needs a user name and a password\n");
    }
    // An unknown facility is no error: the request succeeds with a length of 0.
    EXPECT_TRUE(get({QORBEL_GET_MESSAGE, {9, 935, wordFor(&first), 100}}));
    EXPECT_EQ(last.arg[3], 0U);
}

TEST_F(Requests, ReferencesAreFoundInATextOfAnyLength) {
    session.run("define known = 1");
    // The 70,000 blanks push the later references past 65,535, the largest 16-bit length. `known`
    // is already defined and is left out, and the second &one adds no second entry.
    const std::string text = "&one &known" + std::string(70'000, ' ') + "&&two &one";
    ASSERT_TRUE(get({QORBEL_GET_REFERENCED_VARIABLES, {text.size(), wordFor(text.data())}}));
    std::string names;
    for (auto* node = pointerIn<const SubstReference>(last.arg[2]); node != nullptr; node = node->next)
        names += (node->doubled != 0 ? "&&" : "&") + std::string(node->name);
    EXPECT_EQ(names, "&one&&two");
    // A reference without a valid name fails the whole request, and the list word is 0 although &a
    // came before it.
    EXPECT_FALSE(get({QORBEL_GET_REFERENCED_VARIABLES, {5, wordFor("&a &+")}}));
    EXPECT_EQ(last.arg[2], 0U);
}

TEST_F(Requests, ANameListThatComesOutEmptyRefusesEverything) {
    // Names are trimmed, and the two entries in parentheses are dropped. What counts afterwards is
    // whether a list was given: if no name remains, as with ",", every logon is refused, but a
    // text of blanks alone lifts the restriction.
    const struct {
        std::string list, kept;
        bool connects;
    } cases[] = {
        {"east,  " + server.identifier() + " ,(ADDRESS=(protocol=beq))", "east;" + server.identifier() + ";", true},
        {"east", "east;", false},
        {"(CMD=x),", "", false},
        {",", "", false},
        {" , ,\t", "", false},
        {" ", "", true},
    };
    for (const auto& [list, kept, connects] : cases) {
        ASSERT_TRUE(set({QORBEL_SET_NAME_LIST, {wordFor(list.c_str())}}));
        std::string names;
        for (auto* node = pointerIn<const NameListNode>(firstWordsOf(QORBEL_GET_NAME_LIST)[0]); node; node = node->next)
            names += node->text + std::string(";");
        EXPECT_EQ(names, kept);
        EXPECT_EQ(session.connect(server.identifier(), "robin", "hush"), connects) << list;
    }
    // Makes the next allocation fail. The last row above left logons unrestricted, so the refusal
    // below is the result of the failed call: without memory for the list the session must refuse
    // rather than admit everyone.
    session.failAllocation = session.allocations + 1;
    EXPECT_FALSE(set({QORBEL_SET_NAME_LIST, {wordFor("east")}}));
    EXPECT_FALSE(session.connect(server.identifier(), "robin", "hush"));
}

TEST_F(Requests, TheSwitches) {
    // With 1 the command can switch the mapping off and <i> passes unchanged; after 0 the same
    // command has no such effect and the text is escaped.
    ASSERT_TRUE(set({QORBEL_SET_ENTMAP_LOCK, {1}}));
    EXPECT_THAT(session.run("set markup html entmap off\nprompt <i>"), HasSubstr("<i>"));
    ASSERT_TRUE(set({QORBEL_SET_ENTMAP_LOCK, {0}}));
    EXPECT_THAT(session.run("set markup html entmap off\nprompt <i>"), HasSubstr("&lt;i&gt;"));
    ASSERT_TRUE(set({QORBEL_SET_INPUT_ALLOWED, {0}}));
    session.run("accept colour");
    EXPECT_THAT(session.prompts, testing::IsEmpty());
}

TEST_F(Requests, AnExpiredPasswordIsChangedWithoutPrompts) {
    // Both scripted failures hold for one call, so the same change succeeds the second time and
    // the final logon goes through.
    server.onLogon().fails(28001, "expired").times(1);
    ASSERT_FALSE(session.connect(server.identifier(), "robin", "old"));
    // The texts are measured by the lengths beside them, not by a terminator: "robin!" with length
    // 5 must reach the server as "robin". The request names no server, so the change relies on the
    // one from the failed logon.
    const ApiRequest change{QORBEL_SET_PASSWORD, {0, wordFor("robin!"), 5, wordFor("old"), 3, wordFor("new"), 3}};
    server.onPasswordChange().fails(28003, "too simple").times(1);
    EXPECT_FALSE(set(change));
    EXPECT_THAT(session.output(), HasSubstr("too simple"));
    EXPECT_TRUE(set(change));
    EXPECT_THAT(server.passwordChanges.back(), testing::FieldsAre("robin", "old", "new"));
    EXPECT_TRUE(session.connect(server.identifier(), "robin", "new"));
}

TEST_F(Requests, AScriptIsReadFromAUrlStepByStep) {
    const HttpServer web({{"/a.sql", HttpServer::document("prompt far\n")}});
    const std::string url = web.url("/a.sql", "robin:hush@");
    EXPECT_FALSE(get({QORBEL_GET_URL, {QORBEL_URL_CLASSIFY, wordFor("file:///etc/hostname")}}));
    // The text returned is the URL without its user name and password, fit to be shown.
    EXPECT_TRUE(get({QORBEL_GET_URL, {QORBEL_URL_CLASSIFY, wordFor(url.c_str()), wordFor(&first), 100}}));
    EXPECT_EQ(textOf(first), web.url("/a.sql"));

    UrlRecord record{};
    const char* script = nullptr;
    const ApiRequest read{QORBEL_GET_URL, {QORBEL_URL_READ, wordFor(&record), wordFor(&first), 100, wordFor(&script)}};
    // Preparing the record works while URL access is still off; only reading is refused. That
    // refusal leaves the record usable, so the same read succeeds once access is on.
    ASSERT_TRUE(get({QORBEL_GET_URL, {QORBEL_URL_PREPARE, wordFor(url.c_str()), wordFor(&record)}}));
    EXPECT_FALSE(get(read));
    EXPECT_THAT(textOf(first), HasSubstr("switched off"));
    ASSERT_TRUE(set({QORBEL_SET_URL_ACCESS, {1}}));
    ASSERT_TRUE(get(read));
    EXPECT_STREQ(script, "prompt far\n");
    // Freeing ends the record's use: a second free and a further read must both fail, not touch
    // released memory. The script is therefore compared before this call.
    EXPECT_TRUE(get({QORBEL_GET_URL, {QORBEL_URL_FREE, wordFor(&record)}}));
    EXPECT_FALSE(get({QORBEL_GET_URL, {QORBEL_URL_FREE, wordFor(&record)}}));
    EXPECT_FALSE(get(read));
}

class WebVariables : public Requests {
protected:
    void SetUp() override { ASSERT_TRUE(session.connect(server.identifier(), "robin", "hush")); }

    // A key without a row makes value() throw, which fails the test instead of comparing an empty
    // text.
    std::string value(std::int32_t key) { return std::string(webGetVariable(session.context(), key).value()); }

    /// Returns what was printed.
    std::string apply(const std::vector<std::int32_t>& keys, const std::vector<std::string>& values) {
        Vector<Text> texts(heapMemory());
        for (const std::string& text : values)
            texts.emplace_back(text, heapMemory());
        // Drops what earlier calls printed, so that the returned text belongs to this one alone.
        session.takeOutput();
        webApplyVariables(session.context(), keys, texts);
        return session.takeOutput();
    }
};

TEST_F(WebVariables, EveryRowHasAValue) {
    session.takeOutput();
    // The valid keys run from 0 to 58; the checks below try the first number beyond either end.
    for (std::int32_t key = 0; key <= 58; ++key)
        EXPECT_TRUE(webGetVariable(session.context(), key)) << key;
    EXPECT_EQ(session.output(), "");
    EXPECT_FALSE(webGetVariable(session.context(), -1));
    EXPECT_FALSE(webGetVariable(session.context(), 59));
}

TEST_F(WebVariables, WhatIsAppliedIsReported) {
    const struct {
        std::int32_t key;
        // Members are initialised in order, so a row that gives no reported text gets a copy of
        // its applied one. The others are reported with a newline added, as "40" comes back as
        // "40\n".
        std::string applied, reported = applied;
    } cases[] = {
        {0, "ON"},
        {26, "ledger", "ledger\n"},
        {1, "40", "40\n"},
        {16, "3"},
        {17, "ON"},
        {18, "OFF"},
        {27, "99", "99\n"},
        {32, std::string(2500, 'h')},
        {33, "b"},
        {34, "t"},
        {35, "OFF"},
        {36, "ON"},
        {45, "ON"},
        {46, "20000"},
        {46, "UNLIMITED"},
        {47, "WRAPPED"},
        {54, "OFF", "OFF\n"},
        {55, "base"},
        {56, "here"},
        {57, "byvalue"},
        {58, "ordered"},
    };
    // The rows share one session and run in order, so the second row for key 46 also shows that a
    // number can be replaced by UNLIMITED.
    for (const auto& [key, applied, reported] : cases) {
        EXPECT_EQ(apply({key}, {applied}), "") << key;
        EXPECT_EQ(value(key), reported) << key;
    }
}

TEST_F(WebVariables, TheRowsOfAutotraceAreSetTogether) {
    EXPECT_EQ(apply({4, 5, 6, 7}, {"ON", "TRACEONLY", "", "STATISTICS"}), "");
    EXPECT_THAT((std::array{value(4), value(5), value(6), value(7)}),
                ElementsAre("ON\n", "TRACEONLY", "", "STATISTICS"));
    // The second call leaves out keys 4 and 5, and TRACEONLY must survive it. An empty text clears
    // a part, as it does here for STATISTICS.
    EXPECT_EQ(apply({6, 7}, {"EXPLAIN", ""}), "");
    EXPECT_THAT((std::array{value(5), value(6), value(7)}), ElementsAre("TRACEONLY", "EXPLAIN", ""));
}

TEST_F(WebVariables, OneBadValueDoesNotStopTheRest) {
    // Four keys meet three values: 77 has no row, the text for 33 is one character over the 2500
    // accepted in the test above, and 40 has no value at all. None of this prints anything, and
    // row 33 stays empty.
    EXPECT_EQ(apply({77, 33, 27, 40}, {"1", std::string(2501, 'b'), ""}), "");
    EXPECT_EQ(value(33), "");
    // The error for key 37 is printed, yet key 41 after it is still applied.
    EXPECT_THAT(apply({37, 41}, {"2", "50"}), HasSubstr("internal error 2381"));
    EXPECT_EQ(value(41), "50\n");
}

} // namespace
} // namespace qorbel::test
