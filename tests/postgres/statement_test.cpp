/*
 * Sends single statements to the server and checks what comes back: column types and values, the
 * place of an error, bound variables, rows and warnings. The fixture's run gives the outcome as
 * text, with a bar between columns, a comma between rows, <null> for a null and the error's number
 * for a failure. Variables made by set are found by name in later statements of the same test,
 * while statement and error hold the latest outcome. Statements of the interpreter's own are
 * marked by their origin.
 */
#include "postgres/fixture.h"

namespace qorbel::test {
namespace {

using Statement = Postgres;
using testing::HasSubstr;

TEST_F(Statement, TypesAreDescribedAndArriveUnchanged) {
    using enum KvxType;
    // Sizes count characters: 'ñ'::char(3) has size 3 and arrives as ñ and two blanks, which are
    // four bytes. A negative scale rounds to the left of the point, so 1250 as numeric(2, -2)
    // becomes 1300. The expected bytes 00 5c ff 41 need an explicit length because the first is a
    // NUL, and their literal is split so that the A is not read as part of the hex escape.
    const struct {
        const char* expression;
        KvxType type;
        std::uint32_t size;
        int precision, scale;
        std::string value;
    } cases[] = {
        {"9223372036854775807", Number, 0, 38, 0, "9223372036854775807"},
        {"1.5::numeric(40, 2)", Number, 0, 40, 2, "1.50"},
        {"1250::numeric(2, -2)", Number, 0, 2, -2, "1300"},
        {"'NaN'::numeric", Number, 0, 0, 0, "NaN"},
        {"0.1::real", BinaryFloat, 0, 0, 0, "0.1"},
        {"0.1::float8 + 0.2", BinaryDouble, 0, 0, 0, "0.30000000000000004"},
        {"'ñ'::char(3)", Char, 3, 0, 0, "ñ  "},
        {"''::varchar(7)", Varchar2, 7, 0, 0, ""},
        {"null::text", Varchar2, 1, 0, 0, "<null>"},
        {"interval '36 hours'", Varchar2, 8, 0, 0, "36:00:00"},
        {"date '2031-05-04'", Date, 10, 0, 0, "2031-05-04"},
        {"'\\x005cff41'::bytea", Blob, 0, 0, 0,
         std::string("\0\\\xff"
                     "A",
                     4)},
    };
    // Settings of a database reach only sessions that start later, hence the new logon below. Left
    // in force, they would show the date as 04.05.2031 and round 0.1 + 0.2 to 0.3.
    database.run("alter database " + database.name() +
                 " set datestyle = german;"
                 "alter database " +
                 database.name() + " set extra_float_digits = 0");
    ASSERT_EQ(logOn({database.user(), database.password()}), 0);
    // The server writes a bytea differently under each setting, yet the same four bytes must
    // arrive.
    for (const char* form : {"hex", "escape"}) {
        run(std::string("set bytea_output = ") + form);
        for (const auto& [expression, type, size, precision, scale, value] : cases) {
            EXPECT_EQ(run(std::string("select ") + expression + " as v"), value);
            // The columns are those of the statement just run, so this has to follow the run.
            const KvxColumn& column = statement.columns().front();
            EXPECT_EQ(std::tie(column.type, column.size, column.precision, column.scale),
                      std::tie(type, size, precision, scale))
                << expression;
        }
    }
}

TEST_F(Statement, TheSessionsSettingsChangeNoValue) {
    // The style changes after the logon, so a style fixed when the session began would not be
    // enough. Dates must stay in ISO form, with five digits for the year 12031 and the BC kept.
    for (const std::string style : {"German, MDY", "SQL, MDY", "SQL, DMY", "Postgres, DMY", "Postgres, YMD"}) {
        run("set datestyle = " + style);
        EXPECT_EQ(
            run("select date '2031-05-04', date '12031-05-04', date '0044-03-15 BC', date '-infinity', null::date"),
            "2031-05-04|12031-05-04|0044-03-15 BC|-infinity|<null>")
            << style;
    }
    // If the encoding did change, the two bytes of é would count as two Latin-1 characters and
    // length would give 2, not 1.
    EXPECT_EQ(execute("set client_encoding = latin1"), KvxStatus::SuccessWithInfo);
    set("n", KvxType::Number, "3");
    // With this setting off the server takes a backslash in a plain literal as an escape, so where
    // the literal ends depends on the setting. Such a text is refused with 3001. An E'' literal
    // ends at the same place either way: the :n inside it stays text and the one after it is
    // bound.
    expectRuns({{"select length('é'), chr(233)", "1|é"},
                {"set standard_conforming_strings = off", ""},
                {"select 'it\\'s :n'", "error 3001"},
                {"select E'it\\'s :n', :n", "it's :n|3"}});
}

TEST_F(Statement, AnErrorIsPlacedInTheTextAsTyped) {
    set("long_name", KvxType::Number, "1");
    // The texts put things before the error that can shift its place: letters of two bytes,
    // variables whose names are longer than a placeholder, declarations, and line ends of two
    // characters. PostgreSQL counts a position in characters, while the offset expected here is in
    // bytes of the typed text.
    for (const std::string_view sql :
         {"select 'äöü', :long_name, :long_name,\n  oops from crate",
          "declare s text := 'ä';\nbegin\n  :long_name := 1;\n  oops oops;\nend;",
          "declare s text;\nbegin\n  :long_name := 1;\n  s := 'ä' || oops;\nend;",
          "declare n int; begin select 1 into n from crate where oops; end;",
          "declare oops int;\r\nbegin\n\n  oops := :long_name / 0;\nend;",
          "begin :long_name := 2;\n :long_name := 3 + oops; end;", "begin abs(:long_name + oops); end;"}) {
        EXPECT_EQ(execute(sql), KvxStatus::Error);
        // Searching from after "begin" passes over the oops that one text declares. A text without
        // "begin" makes find return npos, and npos + 1 wraps to 0, so the search starts at the
        // front.
        EXPECT_EQ(error.offset, sql.find("oops", sql.find("begin") + 1)) << sql << "\n" << errorText();
    }
    run("insert into crate values (1), (1)");
    // The pattern allows exactly two lines, the message and the detail with the key.
    EXPECT_THAT(errorText(), testing::MatchesRegex("KVN-00001: duplicate key[^\n]*\nKey \\(id\\)=\\(1\\)[^\n]*\n"));
}

TEST_F(Statement, BoundValuesFitWhereALiteralWould) {
    set("n", KvxType::Number, "3");
    set("day", KvxType::Varchar2, "2031-05-04");
    set("s", KvxType::Varchar2, "'); drop table crate; --");
    set("none", KvxType::Number);
    set("b", KvxType::Blob, "").value.assign("\0\\", 2);
    // With n = 3, :n / 2 must be 1.5 and not the integer 1, yet substr, date + and << accept only
    // an integer there, so one variable has to suit both kinds of place. Grouping by v || :day
    // works only if the server sees both uses as the same expression. The colons in [2:3] and in
    // $$:n$$ begin no variable.
    expectRuns({{"select trim_scale(:n / 2), :none", "1.5|<null>"},
                {"select substr('abcd', :n), date '2031-05-01' + :n = :day limit:n", "cd|t"},
                {"select trim_scale(:n / 2), pg_catalog.left('abcd', (:n)), 1 << :n", "1.5|abc|8"},
                {"select from generate_series(2, :n)", "<null>, <null>"},
                {"select :s, concat(:day), :day is null or :day > current_date - 99999",
                 "'); drop table crate; --|2031-05-04|t"},
                {"select v || :day from (values ('a'), ('a')) t(v) group by v || :day", "a2031-05-04"},
                {"select length(:b), (array[7, 8, 9])[2:3]::text, $$:n$$", "2|{8,9}|:n"},
                {"insert into crate values (:n) returning id * 2", "6"}});
    EXPECT_EQ(statement.rowCount(), 1U);
    // A value bound as numeric would make the server convert an integer column for the comparison,
    // and the index could not serve.
    EXPECT_THAT(run("explain select * from crate where id = :n"), HasSubstr("Index"));
    // PostgreSQL text cannot hold a NUL, so the value is refused instead of being cut to "a".
    variables["s"].value.assign("a\0b", 3);
    EXPECT_EQ(run("select :s"), "error 3001");
}

TEST_F(Statement, RowsGoOnAfterOtherStatementsAndCommits) {
    // Only the last row, n = 60000, divides by zero, so the error comes after 59999 good rows.
    ASSERT_EQ(execute("select n, repeat('x', 100), nullif(n % 2, 0), 1 / (n - 60000) from generate_series(1, 60000) n"),
              KvxStatus::Success);
    // Moved out because the statements run between the fetches use the fixture's own statement.
    KvxStatement query = std::move(statement);
    int expected = 0;
    while (KVXStmtFetch(error, query) == KvxStatus::Success) {
        // An ordinary PostgreSQL cursor would close at this commit; the rows of the query must go
        // on.
        if (++expected == 2000)
            expectRuns({{"insert into crate values (1)", ""}, {"commit", ""}});
        ASSERT_EQ(query.row()[0].bytes, std::to_string(expected));
        ASSERT_EQ(query.row()[2].isNull, expected % 2 == 0);
    }
    EXPECT_EQ(expected, 59999);
    EXPECT_EQ(error.code(), kvn::kDivisionByZero);
}

TEST_F(Statement, DescribingAndExplainingRunNothing) {
    // A sequence never takes back a number, not even on rollback, so any hidden execution would
    // show in the last check, where nextval must still give 1.
    database.run("create sequence ticket");
    EXPECT_EQ(execute("select nextval('ticket') t", KvxExecuteMode::DescribeOnly), KvxStatus::Success);
    EXPECT_EQ(statement.columns().front().name, "t");
    EXPECT_EQ(execute("select * from missing", KvxExecuteMode::DescribeOnly), KvxStatus::Error);

    set("1", KvxType::Varchar2, "P");
    run("insert into crate values (1)");
    // The second round explains under the name P again, which must work as the first did.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(run(own::fill(own::kExplainPlan, {"P", "update crate set id = nextval('ticket') where id = :wanted"}),
                      KvxOrigin::Interpreter),
                  "");
        // The $1 shows that the plan was made without a value; :wanted is never set.
        EXPECT_THAT(run(own::kDisplayPlan, KvxOrigin::Interpreter), HasSubstr("Index Cond: (id = $1)"));
    }
    // The auto shows that explaining left no changed plan mode behind in the session.
    EXPECT_EQ(run("select id, nextval('ticket'), current_setting('plan_cache_mode') from crate"), "1|1|auto");
}

TEST_F(Statement, AServersWarningIsNotLost) {
    const std::string user = database.addUser("quince");
    database.run("grant select on crate to " + user);
    ASSERT_EQ(logOn({user, "quince"}), 0);
    // The user may read the table but not pass the right on. PostgreSQL answers that with a
    // warning and not an error, so only the status and the text tell of it.
    EXPECT_EQ(execute("grant select on crate to public"), KvxStatus::SuccessWithInfo);
    EXPECT_THAT(errorText(), HasSubstr("no privileges were granted"));
}

TEST_F(Statement, TheInterpretersOwnStatementsGetTrueAnswers) {
    const auto ask = [&](std::string_view sql) { return run(sql, KvxOrigin::Interpreter); };
    // The table does not exist yet, and that must read as no restrictions, not as an error.
    EXPECT_EQ(ask(own::kProductProfile), "");
    // The row of another user must not show. The PUBLIC row applies through its pattern Q%, but as
    // a role it belongs to the second query.
    database.run(
        "create schema system; create table system.product_privs (product text, userid text, attribute text, "
        "scope text, numeric_value numeric, char_value text, date_value date);"
        "insert into system.product_privs values ('QORBEL', upper(current_user), 'HOST', null, null, 'DISABLED'),"
        "('Qorbel', 'other', 'SPOOL', null, null, 'DISABLED'), ('Q%', 'PUBLIC', 'roles', null, null, 'clerk')");
    // From here on the interpreter's statements must manage in transactions that may not write.
    run("set default_transaction_read_only = on");
    EXPECT_EQ(ask(own::kProductProfile), "HOST|<null>|<null>|DISABLED|<null>");
    EXPECT_EQ(ask(own::kWithheldRoles), "clerk");
    EXPECT_EQ(ask(own::kShowContainerName), database.name());
    set("NMBIND_SHOW_OBJ", KvxType::Varchar2, "%DEFAULT_TRANSACTION_READ%");
    EXPECT_EQ(ask(own::kShowParameters), "default_transaction_read_only|boolean|on");
    set("NMBIND_SHOW_OBJ", KvxType::Varchar2, "max_wal_size");
    EXPECT_EQ(ask(own::kShowSpParameters), "*|max_wal_size|integer|1GB");
    set("1", KvxType::Varchar2, "01@ it's.sql");
    EXPECT_EQ(ask(own::kSetModule), "");
    // The state idle shows that setting the module left no transaction open.
    EXPECT_EQ(database.run(activity("application_name || ' ' || state")), "01@ it's.sql idle");
}

TEST_F(Statement, ShowParametersNamesEachKindOfSettingInItsOwnWords) {
    // PostgreSQL itself calls these types bool, integer, real, string and enum. It has none for
    // files, which it lists as strings, so the last two kinds cannot come from the type alone.
    const struct {
        const char* setting;
        const char* kind;
    } cases[] = {
        {"default_transaction_read_only", "boolean"},
        {"max_connections", "integer"},
        {"seq_page_cost", "number"},
        {"search_path", "string"},
        {"client_min_messages", "string"},
        {"hba_file", "file"},
        {"ssl_cert_file", "file"},
    };
    for (const auto& [setting, kind] : cases) {
        set("NMBIND_SHOW_OBJ", KvxType::Varchar2, setting);
        EXPECT_THAT(run(own::kShowParameters, KvxOrigin::Interpreter),
                    testing::StartsWith(std::string(setting) + "|" + kind + "|"));
    }
    set("NMBIND_SHOW_OBJ", KvxType::Varchar2, "dynamic_shared_memory_type");
    // The value differs between platforms, so only what stands before it is compared.
    EXPECT_THAT(run(own::kShowSpParameters, KvxOrigin::Interpreter),
                testing::StartsWith("*|dynamic_shared_memory_type|string|"));
}

} // namespace
} // namespace qorbel::test
