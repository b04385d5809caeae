// The connection base: the session in use, the attached datasets, transactions, and the single
// path every statement takes to the server (where the fault injector sits).
#include "platform/core/Settings.h"
#include "platform/data/DB.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/internal/ConnectionState.h"

#include <algorithm>
#include <cstdlib>

namespace rtl {

// n counts from now: when Count() is 3, n = 2 sets failAt_ to 5. Zero or a negative n disarms the
// injector.
void FaultInjector::FailStatement(int n, int nativeError, std::string message) {
    failAt_ = n <= 0 ? 0 : Count() + n;
    nativeError_ = nativeError;
    message_ = std::move(message);
}

// failAt_ is an absolute position in the log, so it has to be cleared together with the log.
void FaultInjector::Reset() {
    statements_.clear();
    binds_.clear();
    failAt_ = 0;
    failCommit_ = false;
}

// The statement is recorded before the check, so one that is made to fail still appears in the
// log.
void FaultInjector::BeforeStatement(std::string_view sql, const server::Binds& binds) {
    statements_.emplace_back(sql);
    binds_.push_back(binds);
    if (failAt_ != 0 && Count() == failAt_) {
        // Disarmed before throwing, so one arming fails one statement and a retry gets through.
        failAt_ = 0;
        throw EDBEngineError(nativeError_, message_);
    }
}

void FaultInjector::BeforeCommit() {
    if (!failCommit_) return;
    failCommit_ = false;
    throw EDBEngineError(3113, "ORA-03113: end-of-file on communication channel");
}

namespace internal {

// An injected failure is thrown before the session is touched. Server errors are rethrown as
// EDBEngineError with their code and text, so callers handle both alike.
server::ExecResult Execute(TCustomConnection& connection, std::string_view sql, const server::Binds& binds) {
    server::Session* session = connection.ServerSession();
    if (session == nullptr) DatabaseError("Database not connected", connection.ComponentName());
    if (FaultInjector* f = connection.GetFaultInjector()) f->BeforeStatement(sql, binds);
    try {
        return session->execute(sql, binds);
    } catch (const server::OracleError& e) {
        throw EDBEngineError(e.code(), e.what());
    }
}

} // namespace internal

TCustomConnection::TCustomConnection() : conn_(std::make_unique<internal::ConnectionState>()) {}

TCustomConnection::~TCustomConnection() {
    // Walks a copy, since a dataset that detaches while closing would change dataSets_ under the
    // loop.
    const std::vector<TDataSet*> list = dataSets_;
    for (TDataSet* ds : list) {
        ds->CloseSilently();
        ds->ConnectionGone();
    }
}

bool TCustomConnection::Connected() const {
    return conn_->session != nullptr;
}
server::Session* TCustomConnection::ServerSession() const {
    return conn_->session;
}

// The session is configured in a local first and stored last, so a refused login leaves the
// connection state as it was.
void TCustomConnection::OpenSession(const std::string& serverName, const std::string& user,
                                    const std::string& password, bool autoCommit) {
    try {
        auto db = server::Database::openByServerName(serverName);
        auto session = server::Session::connect(db, user, password);
        session->setAutoCommit(autoCommit);
        // a library's statement that runs away is stopped, as one typed at the console is
        const std::string limit = Settings::Instance().Get("database.call_time_limit", "600");
        char* end = nullptr;
        const long seconds = std::strtol(limit.c_str(), &end, 10);
        // Text without a leading number, zero or a negative value sets no limit here. The cap of
        // 86400 seconds becomes 86,400,000 milliseconds, which still fits an int.
        if (end != limit.c_str() && seconds > 0)
            session->setCallTimeLimit(static_cast<int>(std::min<long>(seconds, 86400) * 1000));
        State().owned = std::move(session);
        State().session = State().owned.get();
    } catch (const server::OracleError& e) {
        throw EDBEngineError(e.code(), e.what());
    }
}

void* TCustomConnection::SessionHandle() const {
    server::Session* s = ServerSession();
    return s == nullptr ? nullptr : s->handle();
}

// The handle is resolved before Close, so an invalid one raises while the present session stays in
// use. The adopted session is not put in owned, so closing later only forgets the pointer.
void TCustomConnection::AdoptSessionHandle(void* handle, const std::string& invalid) {
    if (handle == nullptr) {
        Close();
        return;
    }
    server::Session* s = server::Session::fromHandle(handle);
    if (s == nullptr) DatabaseError(invalid, ComponentName());
    Close();
    State().session = s;
}

// Does nothing when already connected. If BeforeConnect or DoConnect throws, AfterConnect does not
// run.
void TCustomConnection::Open() {
    if (Connected()) return;
    if (BeforeConnect) BeforeConnect(this);
    DoConnect();
    RunAfterConnect();
}

// When the handler throws, the session is dropped without the disconnect events and the handler's
// own exception goes on to the caller.
void TCustomConnection::RunAfterConnect() {
    if (!AfterConnect) return;
    try {
        AfterConnect(this);
    } catch (...) {
        // A connection whose set-up failed is not left half open.
        CloseDataSets();
        conn_->owned.reset();
        conn_->session = nullptr;
        conn_->inTransaction = false;
        throw;
    }
}

void TCustomConnection::Close() {
    Disconnect(false);
}
void TCustomConnection::CloseSilently() {
    Disconnect(true);
}

// Datasets close first, while the session still exists; then an open transaction is rolled back,
// and only then is the session released. With silent set, neither the connection's handlers nor
// the datasets' close events run.
void TCustomConnection::Disconnect(bool silent) {
    if (!Connected()) return;
    if (BeforeDisconnect && !silent) BeforeDisconnect(this);
    if (silent) {
        const std::vector<TDataSet*> list = dataSets_;
        for (TDataSet* ds : list)
            ds->CloseSilently();
    } else {
        CloseDataSets();
    }
    // Uncommitted work is discarded, not committed. Restoring auto-commit matters for an adopted
    // session, which lives on after this connection lets go of it.
    if (conn_->inTransaction && conn_->session != nullptr) {
        try {
            conn_->session->rollback();
            conn_->session->setAutoCommit(conn_->savedAutoCommit);
        } catch (const server::OracleError&) {
            // The session may already be gone; closing goes on.
        }
    }
    conn_->inTransaction = false;
    conn_->owned.reset();
    conn_->session = nullptr;
    if (AfterDisconnect && !silent) AfterDisconnect(this);
}

void TCustomConnection::CloseDataSets() {
    const std::vector<TDataSet*> list = dataSets_;
    for (TDataSet* ds : list)
        ds->Close();
}

// Attaching twice keeps one entry, so a single detach is enough.
void TCustomConnection::AttachDataSet(TDataSet* ds) {
    if (std::find(dataSets_.begin(), dataSets_.end(), ds) == dataSets_.end()) dataSets_.push_back(ds);
}
void TCustomConnection::DetachDataSet(TDataSet* ds) {
    std::erase(dataSets_, ds);
}

bool TCustomConnection::InTransaction() const {
    return conn_->inTransaction;
}

// Transactions do not nest. The session's auto-commit setting is saved here for Commit, Rollback
// or Disconnect to put back.
void TCustomConnection::StartTransaction() {
    if (!Connected()) DatabaseError("Database not connected", ComponentName());
    if (conn_->inTransaction) DatabaseError("A transaction is already active", ComponentName());
    conn_->savedAutoCommit = conn_->session->autoCommit();
    conn_->session->setAutoCommit(false);
    conn_->inTransaction = true;
}

// Also works without StartTransaction, in which case auto-commit is left alone. If the commit
// fails, injected or real, inTransaction stays set and auto-commit stays off, so the caller can
// still roll back.
void TCustomConnection::Commit() {
    if (!Connected()) DatabaseError("Database not connected", ComponentName());
    if (injector_ != nullptr) injector_->BeforeCommit();
    try {
        conn_->session->commit();
    } catch (const server::OracleError& e) {
        throw EDBEngineError(e.code(), e.what());
    }
    if (conn_->inTransaction) conn_->session->setAutoCommit(conn_->savedAutoCommit);
    conn_->inTransaction = false;
}

void TCustomConnection::Rollback() {
    if (!Connected()) DatabaseError("Database not connected", ComponentName());
    try {
        conn_->session->rollback();
    } catch (const server::OracleError& e) {
        throw EDBEngineError(e.code(), e.what());
    }
    // Reached only after a successful rollback; a failed one leaves the transaction marked active.
    if (conn_->inTransaction) conn_->session->setAutoCommit(conn_->savedAutoCommit);
    conn_->inTransaction = false;
}

} // namespace rtl
