#include "kvx/postgres/session.h"

namespace qorbel::postgres {
namespace {

constexpr const char* kBegin = "BEGIN";
constexpr const char* kSetGuard = "SAVEPOINT qorbel_statement";
constexpr const char* kUndoToGuard = "ROLLBACK TO qorbel_statement";
constexpr const char* kReleaseGuard = "RELEASE qorbel_statement";

/// A transaction gets its number when it first writes or locks a row.
constexpr const char* kAskAboutChanges = "SELECT pg_catalog.txid_current_if_assigned()";

bool setsMode(Effect effect) {
    return effect == Effect::Begins || effect == Effect::SetsMode;
}

/// Releasing our savepoint would also release one that the statement just made, or undo the mode that it set. Such a
/// statement is tried under the guard, and then run again without it.
bool isRehearsed(Effect effect) {
    return effect == Effect::Savepoint || setsMode(effect);
}

/// These take the guard with them.
bool dropsSavepoints(Effect effect) {
    return effect == Effect::Unwinds || effect == Effect::Commits;
}

bool needsBeginFirst(Effect effect) {
    return effect == Effect::Holds || effect == Effect::Savepoint || effect == Effect::SetsMode ||
           dropsSavepoints(effect);
}

/// Whether such a statement leaves its work in a transaction, under the guard or after BEGIN, where it can still be
/// undone once it has run.
bool endsUndoable(Effect effect) {
    return effect == Effect::Unknown || effect == Effect::Changes || effect == Effect::Holds;
}

} // namespace

void Session::start(std::span<const Command> commands, Effect effect, OutputLimit limit) {
    vacate();
    frame_ = {effect};
    frame_.limitsOutput =
        limit == OutputLimit::Enforced && output_.isBounded() && blocks_.empty() && endsUndoable(effect);
    try {
        // A cancel that struck the release of the kept guard would leave that guard, and undo the statement before.
        const bool releasing = guardKept_;
        const int opening = sendOpening(commands.front());
        for (const Command& command : commands)
            channel.send(command);
        sendClosing();
        for (int i = 0; i < opening; ++i)
            releasing ? channel.receiveUninterrupted() : channel.receive();
    } catch (Failure& failure) {
        recover(failure);
        throw;
    }
}

Result Session::receive() {
    try {
        return channel.receive();
    } catch (Failure& failure) {
        recover(failure);
        throw;
    }
}

void Session::finish() {
    const bool wasPending = pending_;
    const bool wasUnused = unused_;
    if (frame_.beginsAfter)
        receive();
    const bool changed = frame_.asksAboutChanges && !valueAt(receive().get(), 0, 0).isNull;
    while (PQresultStatus(receive().get()) != PGRES_PIPELINE_SYNC) {
    }
    pending_ = pending_ || changed || (frame_.effect != Effect::None && frame_.effect != Effect::Unknown);
    // A transaction that is still open after COMMIT is the next one of a chain.
    unused_ = (unused_ && setsMode(frame_.effect)) || frame_.effect == Effect::Commits;
    if (channel.restoreEncoding())
        channel.warn(notSupported("a change of client_encoding", "Qorbel").error.records.front());
    if (frame_.limitsOutput)
        enforceOutputLimit(wasPending, wasUnused);
    settle();
}

Result Session::run(std::initializer_list<Command> commands, Effect effect) {
    start(commands, effect);
    Result last;
    for (std::size_t i = 0; i < commands.size(); ++i)
        last = receive();
    finish();
    return last;
}

/// Runs a step of a COPY; when it fails, the COPY is undone, and with it whatever it had added.
template <class Work>
void Session::copying(Work work) {
    try {
        work();
    } catch (Failure& failure) {
        recover(failure);
        throw;
    }
}

void Session::beginCopyIn(const std::string& statement) {
    vacate();
    // A cancel may strike the first of the copy's statements, so the kept guard gives way to the copy's own at once.
    const bool guardSet = guardKept_;
    if (guardSet)
        markBlock(kSetGuard);
    frame_ = {.effect = Effect::Changes, .guarded = inTransaction()};
    const std::string opening = guardSet ? "" : std::string(frame_.guarded ? kSetGuard : kBegin) + ";";
    copying([&] { channel.beginCopyIn(opening + statement + ";" + (frame_.guarded ? kReleaseGuard : "")); });
}

void Session::putCopyData(std::string_view data) {
    copying([&] { channel.putCopyData(data); });
}

void Session::endCopyIn() {
    copying([&] { channel.endCopyIn(); });
    pending_ = true;
    unused_ = false;
}

void Session::abandonCopyIn() noexcept {
    if (!channel.isCopying())
        return;
    try {
        copying([&] { channel.abandonCopyIn(); });
    } catch (...) {
        // The failure was wanted, and undid only the copy.
    }
}

void Session::commit() {
    vacate();
    if (inTransaction() || !channel.isAlive())
        run({{"COMMIT"}}, Effect::Commits);
}

Traffic Session::traffic() const {
    Traffic traffic = channel.traffic();
    if (traffic.bytesFromServer && traffic.bytesToServer) {
        const Traffic release = wireTrafficOf(kReleaseGuard, "RELEASE");
        *traffic.bytesFromServer += releasesCountedAhead_ * *release.bytesFromServer;
        *traffic.bytesToServer += releasesCountedAhead_ * *release.bytesToServer;
    }
    return traffic;
}

void Session::commitLoneStatement() {
    // The statement's changes are the only ones, and their loss is the statement's failure.
    pending_ = false;
    commit();
}

void Session::rollback() {
    vacate();
    if (inTransaction() || !channel.isAlive())
        channel.tidy({"ROLLBACK"});
    settle();
}

void Session::beginBlock() {
    vacate();
    const Block block{inTransaction(), pending_};
    if (block.hasSavepoint)
        markBlock("SAVEPOINT qorbel_block");
    blocks_.push_back(block);
}

void Session::keepBlock(bool madeSavepoint) {
    vacate();
    if (blocks_.back().hasSavepoint && !madeSavepoint)
        markBlock("RELEASE qorbel_block");
    blocks_.pop_back();
    settle();
}

void Session::undoBlock() noexcept {
    // keepBlock got as far as ending the transaction, and that failed.
    if (blocks_.empty())
        return;
    try {
        vacate();
    } catch (...) {
        // The rows belong to the block that is being undone.
    }
    const Block block = blocks_.back();
    blocks_.pop_back();
    try {
        if (block.hasSavepoint) {
            run({{"ROLLBACK TO qorbel_block"}, {"RELEASE qorbel_block"}}, Effect::Unwinds);
            pending_ = block.wasPending;
        } else {
            rollback();
        }
        settle();
    } catch (...) {
        // The block went back past its own start, or the connection has gone and the work with it.
    }
}

Outcome Session::asOneBlock(const std::function<Outcome()>& work) {
    beginBlock();
    try {
        Outcome outcome = work();
        keepBlock(false);
        return outcome;
    } catch (...) {
        undoBlock();
        throw;
    }
}

void Session::release() noexcept {
    --holds_;
    if (reader == nullptr)
        settleQuietly();
}

bool Session::inTransaction() const {
    const PGTransactionStatusType status = PQtransactionStatus(channel.connection());
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

void Session::vacate() {
    abandonCopyIn();
    if (reader != nullptr)
        reader->standAside();
}

/// Runs a command of our own at once. The guard that the last statement kept is released first, as no savepoint of
/// ours may lie under it.
void Session::markBlock(const char* sql) {
    frame_ = {};
    try {
        if (releaseKeptGuard())
            channel.tidy({kReleaseGuard, sql});
        else
            channel.tidy({sql});
    } catch (Failure& failure) {
        recover(failure);
        throw;
    }
}

/// Whether a guard is kept, whose release the caller sends now, as the first command of its batch.
bool Session::releaseKeptGuard() {
    if (!std::exchange(guardKept_, false))
        return false;
    --releasesCountedAhead_;
    return true;
}

/// Sends what goes before the commands, and returns how many results that will give.
int Session::sendOpening(const Command& first) {
    if (!inTransaction()) {
        guardKept_ = false;
        frame_.beginsAfter = frame_.effect == Effect::Unknown || frame_.effect == Effect::Changes;
        if (!needsBeginFirst(frame_.effect))
            return 0;
        channel.send(kBegin);
        return 1;
    }
    const int released = releaseKeptGuard() ? 1 : 0;
    if (released != 0)
        channel.send(kReleaseGuard);
    // No isolation level can be set under a savepoint, and here there is no work yet to lose.
    if (unused_ && setsMode(frame_.effect))
        return released;
    frame_.guarded = true;
    channel.send(kSetGuard);
    if (!isRehearsed(frame_.effect))
        return released + 1;
    channel.send(first);
    channel.send(kReleaseGuard);
    return released + 3;
}

void Session::sendClosing() {
    frame_.asksAboutChanges = frame_.effect == Effect::Unknown && !pending_;
    if (frame_.beginsAfter)
        channel.send(kBegin);
    if (frame_.asksAboutChanges)
        channel.send(kAskAboutChanges);
    if (frame_.guarded && !frame_.limitsOutput && !isRehearsed(frame_.effect) && !dropsSavepoints(frame_.effect))
        channel.send(kReleaseGuard);
    channel.endBatch();
}

void Session::recover(Failure& failure) {
    if (PQtransactionStatus(channel.connection()) == PQTRANS_INERROR)
        undoStatement();
    if (pending_ && !channel.isAlive() && frame_.effect == Effect::Commits)
        failure.error.records.push_back(makeErrorRecord(
            kvn::kTransactionRolledBack, "the transaction was lost, unless the server had just committed it"));
    else if (pending_ && !inTransaction())
        noteTransactionLost(failure);
    settleQuietly();
}

/// Goes back to the guard, or failing that to the start of the transaction.
void Session::undoStatement() {
    try {
        if (frame_.guarded)
            return channel.tidy({kUndoToGuard, kReleaseGuard});
    } catch (const Failure&) {
        // The failure struck just before the guard was set, or just after it was released.
    }
    try {
        channel.tidy({"ROLLBACK"});
    } catch (const Failure&) {
        // The connection has gone, and the transaction with it.
    }
}

/// Keeps a statement whose notices stayed within the output's limit, and undoes one whose notices passed it, as the
/// server would undo one that failed.
void Session::enforceOutputLimit(bool wasPending, bool wasUnused) {
    try {
        output_.failIfOverflowed();
        guardKept_ = frame_.guarded;
        releasesCountedAhead_ += guardKept_ ? 1 : 0;
    } catch (Failure&) {
        undoStatement();
        pending_ = wasPending;
        unused_ = wasUnused;
        settleQuietly();
        throw;
    }
}

/// Ends a transaction that nothing needs. It is committed, so that a SET in it lasts.
void Session::settle() {
    if (channel.isCopying())
        return;
    if (inTransaction() && !pending_ && holds_ == 0 && blocks_.empty())
        channel.tidy({"COMMIT"});
    if (inTransaction())
        return;
    guardKept_ = false;
    pending_ = false;
    unused_ = true;
    for (Block& block : blocks_)
        block = {false, false};
}

void Session::settleQuietly() noexcept {
    try {
        settle();
    } catch (...) {
        // Nothing was pending, and the next statement will find out about the connection.
    }
}

} // namespace qorbel::postgres
