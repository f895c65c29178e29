// The transaction of a session. Left to itself PostgreSQL commits each statement, or else loses the whole transaction
// at the first error. So every statement travels in one batch with the commands that keep the driver's promises:
//
//     outside a transaction:   statement; BEGIN                          a failure leaves nothing behind
//     inside one:              SAVEPOINT guard; statement; RELEASE guard a failure goes back to the guard
//
// BEGIN comes last because it takes in the uncommitted work before it, while VACUUM and its like, and procedures that
// commit, still find themselves outside a transaction. One that turns out to have changed nothing is ended at once.
//
// The server cannot be told how much output the user takes. A statement that must not pass that limit keeps its guard
// until its notices are counted: a statement that passed it is undone as a failed one is. Otherwise the guard stays
// until the next batch, which releases it first, so that the limit costs no round trip. The traffic counts that
// release with the statement, as it does when the release travels in the statement's own batch, so that what a
// statement is seen to cost does not hang on the limit.
#pragma once

#include "kvx/postgres/channel.h"
#include "kvx/postgres/effect.h"

namespace qorbel::postgres {

/// Whether a statement fails when its notices pass the limit of the output buffer. Those of a block are the block's.
enum class OutputLimit { Ignored, Enforced };

/// Whoever reads a statement's rows bit by bit, and so occupies the connection.
class Reader {
public:
    /// Reads the statement to its end, as another is about to start.
    virtual void standAside() = 0;

protected:
    ~Reader() = default;
};

class Session {
public:
    Session(Connection connection, CancelFlag& cancel, OutputBuffer& output)
        : cancel(cancel), channel(std::move(connection), cancel, output), output_(output) {}

    CancelFlag& cancel;
    Channel channel;
    Reader* reader = nullptr;

    /// Sends commands that succeed or are undone together. The caller receives the results of each, then calls finish.
    /// When any of the three throws, the commands have been undone and are done with.
    void start(std::span<const Command> commands, Effect effect, OutputLimit limit = OutputLimit::Ignored);
    Result receive();
    void finish();

    /// Runs commands as start does, and returns the last one's whole result.
    Result run(std::initializer_list<Command> commands, Effect effect);

    /// A COPY .. FROM STDIN, a change like any other, whose data the server takes while the caller makes more. Any
    /// other use of the session first abandons it, which undoes it.
    void beginCopyIn(const std::string& statement);
    void putCopyData(std::string_view data);
    void endCopyIn();
    void abandonCopyIn() noexcept;

    /// No transaction is open and no statement is running.
    bool isIdle() const { return reader == nullptr && !channel.isCopying() && !inTransaction(); }

    bool hasPendingWork() const { return pending_; }

    /// What has crossed the connection, with the release of a kept guard counted as soon as it is kept, and not again
    /// when the next batch takes it along.
    Traffic traffic() const;

    void commit();
    void rollback();

    /// Commits a transaction that holds the work of the statement just run and nothing else. When that fails, the
    /// work undone is the statement's own, which its failure reports: no other work is lost.
    void commitLoneStatement();

    /// As in Driver; blocks may nest.
    void beginBlock();
    void keepBlock(bool madeSavepoint);
    void undoBlock() noexcept;

    /// Keeps what `work` does, or undoes all of it when it throws.
    Outcome asOneBlock(const std::function<Outcome()>& work);

    /// From one to the other a transaction stays open though it has only read, as a cursor of the server's needs it.
    void hold() { ++holds_; }
    void release() noexcept;

private:
    /// What surrounds the commands that are running.
    struct Frame {
        Effect effect = Effect::None;
        bool guarded = false;
        bool beginsAfter = false;
        bool asksAboutChanges = false;
        bool limitsOutput = false; ///< The guard, or the transaction that BEGIN opened, waits for the notices.
    };

    struct Block {
        bool hasSavepoint; ///< Not when it began outside a transaction.
        bool wasPending;
    };

    bool inTransaction() const;
    void vacate();
    void markBlock(const char* sql);
    bool releaseKeptGuard();
    int sendOpening(const Command& first);
    void sendClosing();
    void recover(Failure& failure);
    template <class Work>
    void copying(Work work);
    void undoStatement();
    void enforceOutputLimit(bool wasPending, bool wasUnused);
    void settle();
    void settleQuietly() noexcept;

    OutputBuffer& output_;
    Frame frame_;
    bool guardKept_ = false; ///< The last statement's guard is set still, inside the transaction.
    /// Releases of kept guards that traffic counts though they have not travelled, or never will, as the guard went
    /// with its transaction.
    std::uint64_t releasesCountedAhead_ = 0;
    std::vector<Block> blocks_;
    int holds_ = 0;
    bool pending_ = false; ///< The transaction has changed something, or the user has shaped it.
    bool unused_ = true;   ///< It has done no more than begin and set its mode.
};

} // namespace qorbel::postgres
