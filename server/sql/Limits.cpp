// Bounds of a session: a per-call time limit (SQLite's progress handler for statements, a check per
// PL/SQL statement for blocks) and the identity a job runs under.
#include "server/sql/Engine.h"

#include <chrono>
#include <cstdlib>
#include <sqlite3.h>

namespace server {

namespace {

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

[[noreturn]] void cancelled() {
    throw OracleError(1013, "ORA-01013: user requested cancel of current operation");
}

} // namespace

void SessionImpl::beginLimitedCall() {
#ifndef NDEBUG
    // one thread at a time: the connection runs without SQLite's own mutex
    if (callDepth_ == 0)
        callThread_ = std::this_thread::get_id();
    else if (callThread_ != std::this_thread::get_id())
        std::abort();
#endif
    if (callDepth_++ > 0 || callLimitMs_ <= 0 || !conn_) return;
    cancelled_ = false;
    deadlineNs_ = nowNs() + std::int64_t{callLimitMs_} * 1'000'000;
    sqlite3_progress_handler(
        conn_->db, 1000,
        [](void* self) -> int {
            auto* s = static_cast<SessionImpl*>(self);
            if (nowNs() < s->deadlineNs_) return 0;
            s->cancelled_ = true;
            return 1;
        },
        this);
}

void SessionImpl::finishLimitedCall() {
    if (--callDepth_ > 0 || deadlineNs_ == 0) return; // no handler was set
    deadlineNs_ = 0;
    if (conn_) sqlite3_progress_handler(conn_->db, 0, nullptr, nullptr);
}

void SessionImpl::checkCancel() {
    if (deadlineNs_ == 0) return;
    if (cancelled_ || nowNs() >= deadlineNs_) {
        cancelled_ = true;
        cancelled();
    }
}

void SessionImpl::beginJob(const std::string& submitter, int timeLimitMs) {
    const std::int64_t uid = db_.access().userId(submitter);
    if (uid < 0) throw OracleError(1918, "ORA-01918: user '" + submitter + "' does not exist");
    identities_.push_back(Identity{user_, uid_, roles_, definer_, callLimitMs_});
    user_ = submitter;
    uid_ = uid;
    definer_ = 0;
    callLimitMs_ = timeLimitMs;
    loadRights();
    forgetKnownStatements(); // their unqualified names were the other user's
}

void SessionImpl::endJob() {
    if (identities_.empty()) return;
    Identity id = std::move(identities_.back());
    identities_.pop_back();
    user_ = std::move(id.user);
    uid_ = id.uid;
    loadRights();
    roles_ = std::move(id.roles);
    definer_ = id.definer;
    callLimitMs_ = id.callLimitMs;
    forgetKnownStatements();
}

} // namespace server
