#pragma once

// A server that says what a test tells it to, for the answers that neither real database can give:
//
//     ScriptedServer server;
//     server.onLogon().fails(28001, "the password has expired").times(1);
//     server.on("ALL_ERRORS").returns({{"LINE/COL"}, {"ERROR"}}, {{"3/7", "missing semicolon"}});
//     session.run("CONNECT " + server.connectString());
//
// Whatever is not scripted is answered by an in-memory SQLite database, new for each logon.

#include "kvx/driver.h"

#include <limits>
#include <list>
#include <map>

namespace qorbel {

/// What the server does in place of running a statement or serving a call. With nothing added, it just succeeds.
class ScriptedAnswer {
public:
    using Row = std::vector<std::optional<std::string>>;

    /// Fails. Each further call adds an error record.
    ScriptedAnswer& fails(int code, std::string_view message, std::size_t offset = 0);

    /// Succeeds with a warning.
    ScriptedAnswer& warns(int code, std::string_view message);

    /// Returns rows: those of a query, or, with each call, one more implicit result of any other statement.
    ScriptedAnswer& returns(std::vector<KvxColumn> columns, std::vector<Row> rows = {});

    /// Makes the fetch after the last of those rows fail.
    ScriptedAnswer& thenFails(int code, std::string_view message);

    /// Withholds one value of those rows; both positions count from 0.
    ScriptedAnswer& secures(std::size_t row, std::size_t column, KvxSecurity security);

    ScriptedAnswer& changes(std::uint64_t rows);

    /// Gives the statement another function code than its words suggest.
    ScriptedAnswer& is(KvxFunction function);

    ScriptedAnswer& assigns(std::string placeholder, std::string value);

    /// Writes a line of server output, also when the statement then fails.
    ScriptedAnswer& prints(std::string line);

    /// Answers only so many times; after that an older answer, or SQLite, takes over.
    ScriptedAnswer& times(std::size_t count);

private:
    friend class ScriptedDriver;

    struct Result {
        std::vector<KvxColumn> columns;
        std::vector<Row> rows;
        std::map<std::pair<std::size_t, std::size_t>, KvxSecurity> secured{};
        std::optional<Failure> failure{};
    };

    static Rows makeRows(const Result& result);
    Outcome play(DriverContext& context, const Request* request);

    Failure failure_;
    std::vector<KvxErrorRecord> warnings_;
    std::vector<Result> results_;
    std::uint64_t rowsChanged_ = 0;
    std::optional<KvxFunction> function_;
    std::map<std::string, std::string> assignments_;
    std::vector<std::string> output_;
    std::size_t usesLeft_ = std::numeric_limits<std::size_t>::max();
};

/// It must outlive the sessions that connect to it. Where several answers fit, the newest counts.
class ScriptedServer {
public:
    struct Statement {
        std::string text;
        std::map<std::string, std::optional<std::string>> binds; ///< By name as written, without the colon.
    };

    struct Logon {
        std::string user, password, edition;
        KvxAsCode privilege;
        bool external, preliminary;
    };

    struct PasswordChange {
        std::string user, oldPassword, newPassword;
    };

    ScriptedServer();

    /// The connect identifier that leads here.
    const std::string& identifier() const { return identifier_; }

    /// "tester/open-sesame@" and the identifier.
    std::string connectString() const;

    /// Answers every statement, the interpreter's own too, that holds `fragment` in any case.
    /// The calls that administer an instance count as statements, and succeed unless they are scripted:
    /// "start(file,restrict,force)", "stop(mode)", "archive(operation,sequence,destination)", "debug(word,word)".
    ScriptedAnswer& on(std::string fragment);

    ScriptedAnswer& onAttach();
    ScriptedAnswer& onLogon();
    ScriptedAnswer& onPasswordChange(); ///< Unless it is scripted, a change succeeds.
    ScriptedAnswer& onCommit();         ///< The call, the one at the end of a session too; not a COMMIT statement.
    ScriptedAnswer& onRollback();

    /// Gives the rows of the cursor that a value of type Cursor names.
    ScriptedAnswer& onCursor(std::string cursorName);

    /// The last statement received that holds `fragment` in any case; null when there was none.
    const Statement* received(std::string_view fragment) const;

    /// An object value's attributes or elements, and its type where that is not the declared one.
    struct Instance {
        ScriptedAnswer::Row parts;
        std::shared_ptr<const KvxObjectType> subtype{};
    };

    std::map<std::string, KvxObject> objects;  ///< By [SCHEMA.]NAME[@link], in upper case unless asked for in quotes.
    std::map<std::string, Instance> instances; ///< By the fetched value that stands for each. Any other is unreadable.

    KvxServerFacts facts{.versionText = "Scripted server"}; ///< Read at each attach and logon.
    bool alive = true;
    KvxArchiveState archiveState;
    std::vector<std::string> instanceOutput; ///< The progress lines of a start, and the pieces of a debugger's answer.

    std::size_t attaches = 0;
    std::size_t commits = 0;
    std::size_t rollbacks = 0;
    std::vector<Logon> logons;
    std::vector<PasswordChange> passwordChanges;
    std::vector<Statement> statements;

private:
    friend class ScriptedDriver;

    enum class Call { Statement, Attach, Logon, PasswordChange, Commit, Rollback, Cursor };

    struct Script {
        Call call;
        std::string fragment;
        ScriptedAnswer answer{};
    };

    ScriptedAnswer& add(Call call, std::string fragment = {});

    std::list<Script> scripts_; ///< Newest first.
    std::string identifier_;
    DriverRegistration registration_;
};

} // namespace qorbel
