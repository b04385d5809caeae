// Object privileges: the grant tables, and a session's check of each translated statement against
// what its user and enabled roles hold. A session keeps one privilege mask per object until grants
// change, so a statement costs a few lookups, never a query per row.
#include "server/sql/Privileges.h"

#include "server/sql/Engine.h"
#include "server/sql/Tokenizer.h"

#include <algorithm>
#include <sqlite3.h>

namespace server {

using internal::StatementKind;
using internal::upperAscii;

namespace internal {
namespace {

const char* const kGrantSchema[] = {
    "CREATE TABLE IF NOT EXISTS _MORVA_OBJECTS (NAME TEXT PRIMARY KEY, OWNER TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS _MORVA_GRANTS (GRANTEE TEXT NOT NULL, OBJECT TEXT NOT NULL, PRIVS INTEGER "
    "NOT NULL, PRIMARY KEY (GRANTEE, OBJECT))",
    "CREATE TABLE IF NOT EXISTS _MORVA_ROLE_GRANTS (GRANTEE TEXT NOT NULL, ROLE TEXT NOT NULL, PRIMARY KEY "
    "(GRANTEE, ROLE))",
};

struct Query {
    sqlite3_stmt* s = nullptr;
    sqlite3* db;
    Query(sqlite3* d, const char* sql) : db(d) {
        int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        if (rc != SQLITE_OK) raiseSqlite(db, rc);
    }
    ~Query() { sqlite3_finalize(s); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query& text(int i, const std::string& v) {
        sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    bool row() {
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        raiseSqlite(db, rc);
    }
    std::string column(int i) const {
        const auto* p = sqlite3_column_text(s, i);
        return p ? reinterpret_cast<const char*>(p) : "";
    }
};

} // namespace

std::string routineObject(std::string_view qualifiedName) {
    std::string name = upperAscii(qualifiedName);
    const auto dots = std::count(name.begin(), name.end(), '.');
    if (dots >= 2) return name.substr(0, name.rfind('.'));
    if (dots == 1 && (name.rfind("DBMS_", 0) == 0 || name.rfind("UTL_", 0) == 0))
        return name.substr(0, name.find('.'));
    return name;
}

bool serverOnly(std::string_view object) {
    const std::string up = upperAscii(object);
    return up == "DUAL" || up == "DBA_JOBS" || up == "SYS.DUAL" || up == "SYS.DBA_JOBS" || up == "ALL_TABLES" ||
           up == "SYS.ALL_TABLES" || up == "ALL_USERS" || up == "SYS.ALL_USERS" || up == "DBA_USERS" ||
           up == "SYS.DBA_USERS";
}

AccessControl::AccessControl(const std::string& path, int lockTimeoutMs, bool readOnly, bool immutable) {
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_FULLMUTEX |
                      (immutable ? SQLITE_OPEN_URI : 0);
    const std::string name = immutable ? immutableUri(path) : path;
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw OracleError(12154, "ORA-12154: TNS:could not resolve the connect identifier specified");
    }
    sqlite3_busy_timeout(db_, lockTimeoutMs);
    if (readOnly) {
        // A file made before these tables existed has granted nothing: empty ones of this connection
        // stand in, so owners read their own objects and everyone else is refused as usual.
        for (const char* sql : kGrantSchema) {
            const std::string ddl = sql;
            const std::string_view create = "CREATE TABLE IF NOT EXISTS ";
            const std::string table = ddl.substr(create.size(), ddl.find(' ', create.size()) - create.size());
            if (Query(db_, "SELECT 1 FROM main.sqlite_schema WHERE type = 'table' AND name = ?1").text(1, table).row())
                continue;
            exec(("CREATE TEMP TABLE IF NOT EXISTS " + ddl.substr(create.size())).c_str());
        }
        return;
    }
    for (const char* sql : kGrantSchema)
        exec(sql);
}

AccessControl::~AccessControl() {
    sqlite3_close_v2(db_);
}

void AccessControl::exec(const char* sql) const {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) raiseSqlite(db_, rc);
}

std::string AccessControl::ownerOf(const std::string& object) const {
    auto dot = object.find('.');
    if (dot != std::string::npos) return object.substr(0, dot);
    std::lock_guard g(mu_);
    Query q(db_, "SELECT OWNER FROM _MORVA_OBJECTS WHERE NAME = ?1");
    q.text(1, object);
    return q.row() ? q.column(0) : std::string(kServerUser);
}

void AccessControl::recordOwner(const std::string& object, const std::string& owner) {
    if (object.find('.') != std::string::npos || owner == kServerUser) return;
    std::lock_guard g(mu_);
    Query q(db_, "INSERT OR REPLACE INTO _MORVA_OBJECTS (NAME, OWNER) VALUES (?1, ?2)");
    q.text(1, object).text(2, owner).row();
    gen_.fetch_add(1);
}

void AccessControl::forgetObject(const std::string& object) {
    std::lock_guard g(mu_);
    Query(db_, "DELETE FROM _MORVA_OBJECTS WHERE NAME = ?1").text(1, object).row();
    Query(db_, "DELETE FROM _MORVA_GRANTS WHERE OBJECT = ?1").text(1, object).row();
    gen_.fetch_add(1);
}

bool AccessControl::objectExists(const std::string& object) const {
    if (routineExists(object)) return true;
    std::lock_guard g(mu_);
    for (const char* sql :
         {"SELECT 1 FROM sqlite_schema WHERE name = ?1 AND type IN ('table', 'view')",
          "SELECT 1 FROM _MORVA_GTT WHERE NAME = ?1", "SELECT 1 FROM _MORVA_SEQUENCES WHERE NAME = ?1"})
        if (Query(db_, sql).text(1, object).row()) return true;
    return false;
}

bool AccessControl::isAdministrator(const std::string& user) const {
    if (user == kServerUser) return true;
    std::lock_guard g(mu_);
    Query q(db_, "SELECT 1 FROM _MORVA_ROLE_GRANTS WHERE GRANTEE = ?1 AND ROLE = ?2");
    return q.text(1, user).text(2, kAdministratorRole).row();
}

bool AccessControl::isUser(const std::string& name) const {
    std::lock_guard g(mu_);
    return name == kServerUser ||
           Query(db_, "SELECT 1 FROM _MORVA_USERS WHERE NAME = ?1").text(1, name).row();
}

std::int64_t AccessControl::userId(const std::string& name) const {
    if (name == kServerUser) return 0;
    std::lock_guard g(mu_);
    Query q(db_, "SELECT USER_ID FROM _MORVA_USERS WHERE NAME = ?1");
    return q.text(1, name).row() ? sqlite3_column_int64(q.s, 0) : -1;
}

bool AccessControl::isRole(const std::string& name) const {
    std::lock_guard g(mu_);
    return name == kAdministratorRole ||
           Query(db_, "SELECT 1 FROM _MORVA_ROLES WHERE NAME = ?1").text(1, name).row();
}

std::set<std::string> AccessControl::grantedRoles(const std::string& grantee) const {
    std::lock_guard g(mu_);
    std::set<std::string> out;
    Query q(db_, "SELECT ROLE FROM _MORVA_ROLE_GRANTS WHERE GRANTEE = ?1");
    q.text(1, grantee);
    while (q.row())
        out.insert(q.column(0));
    return out;
}

unsigned AccessControl::privileges(const std::string& grantee, const std::string& object) const {
    std::lock_guard g(mu_);
    Query q(db_, "SELECT PRIVS FROM _MORVA_GRANTS WHERE GRANTEE = ?1 AND OBJECT = ?2");
    q.text(1, grantee).text(2, object);
    return q.row() ? static_cast<unsigned>(sqlite3_column_int(q.s, 0)) : 0u;
}

void AccessControl::grant(const std::string& grantee, const std::string& object, unsigned privileges) {
    std::lock_guard g(mu_);
    Query q(db_, "INSERT INTO _MORVA_GRANTS (GRANTEE, OBJECT, PRIVS) VALUES (?1, ?2, ?3) "
                 "ON CONFLICT (GRANTEE, OBJECT) DO UPDATE SET PRIVS = PRIVS | excluded.PRIVS");
    q.text(1, grantee).text(2, object);
    sqlite3_bind_int(q.s, 3, static_cast<int>(privileges));
    q.row();
    gen_.fetch_add(1);
}

bool AccessControl::revoke(const std::string& grantee, const std::string& object, unsigned privileges) {
    const unsigned held = this->privileges(grantee, object);
    if ((held & privileges) == 0) return false;
    std::lock_guard g(mu_);
    Query q(db_, "UPDATE _MORVA_GRANTS SET PRIVS = ?3 WHERE GRANTEE = ?1 AND OBJECT = ?2");
    q.text(1, grantee).text(2, object);
    sqlite3_bind_int(q.s, 3, static_cast<int>(held & ~privileges));
    q.row();
    Query(db_, "DELETE FROM _MORVA_GRANTS WHERE PRIVS = 0").row();
    gen_.fetch_add(1);
    return true;
}

void AccessControl::grantRole(const std::string& grantee, const std::string& role) {
    std::lock_guard g(mu_);
    Query(db_, "INSERT OR IGNORE INTO _MORVA_ROLE_GRANTS (GRANTEE, ROLE) VALUES (?1, ?2)")
        .text(1, grantee)
        .text(2, role)
        .row();
    gen_.fetch_add(1);
}

bool AccessControl::revokeRole(const std::string& grantee, const std::string& role) {
    std::lock_guard g(mu_);
    Query(db_, "DELETE FROM _MORVA_ROLE_GRANTS WHERE GRANTEE = ?1 AND ROLE = ?2")
        .text(1, grantee)
        .text(2, role)
        .row();
    gen_.fetch_add(1);
    return sqlite3_changes(db_) > 0;
}

} // namespace internal

// ---- the session's side ------------------------------------------------------------------------

namespace {

[[noreturn]] void insufficient() {
    throw OracleError(1031, "ORA-01031: insufficient privileges");
}

[[noreturn]] void noSuchObject() {
    throw OracleError(942, "ORA-00942: table or view does not exist");
}

bool standardPackage(const std::string& object) {
    return object.rfind("DBMS_", 0) == 0 || object.rfind("UTL_", 0) == 0 || object.rfind("SYS.", 0) == 0;
}

} // namespace

void SessionImpl::loadRights() {
    auto& access = db_.access();
    admin_ = access.isAdministrator(user_);
    roles_ = access.grantedRoles(user_); // default roles: every role granted to the user
    roles_.erase(internal::kAdministratorRole);
    rightsGen_ = 0;
}

void SessionImpl::refreshRights() {
    auto& access = db_.access();
    const std::uint64_t gen = access.generation();
    if (gen == rightsGen_) return;
    admin_ = access.isAdministrator(user_);
    masks_.clear();
    // the enabled roles and every role granted to them
    activeRoles_.clear();
    std::vector<std::string> todo(roles_.begin(), roles_.end());
    while (!todo.empty()) {
        std::string r = std::move(todo.back());
        todo.pop_back();
        if (!activeRoles_.insert(r).second) continue;
        for (auto& inner : access.grantedRoles(r))
            todo.push_back(inner);
    }
    rightsGen_ = gen;
    ++rightsEpoch_;
}

unsigned SessionImpl::rightsOn(const std::string& object) {
    refreshRights();
    auto it = masks_.find(object);
    if (it != masks_.end()) return it->second;
    auto& access = db_.access();
    unsigned mask = 0;
    if (internal::serverOnly(object)) {
        mask = uid_ == 0 ? internal::kAllPrivileges : internal::kSelect;
    } else if (admin_ || access.ownerOf(object) == user_ || standardPackage(object)) {
        mask = internal::kAllPrivileges;
    } else {
        mask = access.privileges(user_, object) | access.privileges("PUBLIC", object);
        for (auto& r : activeRoles_)
            mask |= access.privileges(r, object);
    }
    if (masks_.size() > 4096) masks_.clear();
    masks_.emplace(object, mask);
    return mask;
}

void SessionImpl::need(const std::string& object, unsigned privilege) {
    const unsigned mask = rightsOn(object);
    if (mask & privilege) return;
    if (mask == 0) noSuchObject();
    insufficient();
}

void SessionImpl::checkAccess(const internal::Translation& tr) {
    if (definer_ > 0 || uid_ == 0) return;
    for (auto& r : tr.reads)
        need(r, internal::kSelect);
    if (tr.kind == StatementKind::Dml) {
        for (auto& sql : tr.statements) {
            if (sql.rfind("INSERT", 0) == 0)
                need(tr.target, internal::kInsert);
            else if (sql.rfind("UPDATE", 0) == 0)
                need(tr.target, internal::kUpdate);
            else if (sql.rfind("DELETE", 0) == 0)
                need(tr.target, internal::kDelete);
        }
        return;
    }
    if (tr.kind != StatementKind::Ddl) return;
    // Definitions: the owner of the object (or an administrator) only; a new object goes into
    // the user's own schema unless an administrator names another.
    std::string object = tr.object;
    if (object.empty() && !tr.reads.empty()) object = tr.reads.front(); // TRUNCATE TABLE t
    refreshRights();
    if (internal::serverOnly(object)) insufficient();
    auto& access = db_.access();
    const bool creates = !tr.statements.empty() && (tr.statements.back().rfind("CREATE", 0) == 0 ||
                                                    tr.ddl == internal::DdlAction::CreateSequence);
    if (creates) {
        const auto dot = object.find('.');
        const bool own = dot == std::string::npos || object.compare(0, dot, user_) == 0;
        if (!admin_ && !own) insufficient();
        if (!admin_ && tr.statements.back().find(" INDEX ") != std::string::npos)
            for (auto& table : tr.reads)
                if (access.ownerOf(table) != user_) insufficient();
        return;
    }
    if (admin_ || access.ownerOf(object) == user_) return;
    if (rightsOn(object) == 0) noSuchObject();
    insufficient();
}

void SessionImpl::afterDdl(const internal::Translation& tr) {
    if (tr.object.empty()) return;
    auto& access = db_.access();
    const bool creates = !tr.statements.empty() && (tr.statements.back().rfind("CREATE", 0) == 0 ||
                                                    tr.ddl == internal::DdlAction::CreateSequence);
    const bool drops =
        tr.ddl == internal::DdlAction::DropTable || tr.ddl == internal::DdlAction::DropSequence ||
        (!tr.statements.empty() && tr.statements.front().rfind("DROP VIEW ", 0) == 0 && !creates);
    if (drops) access.forgetObject(tr.object);
    if (creates) access.recordOwner(tr.object, user_);
}

void SessionImpl::checkSequence(const std::string& sequence) {
    if (definer_ > 0 || uid_ == 0) return;
    need(sequence, internal::kSelect);
}

void SessionImpl::enterRoutine(std::string_view qualifiedName) {
    if (definer_ == 0 && uid_ != 0) {
        const std::string object = internal::routineObject(qualifiedName);
        if (!(rightsOn(object) & internal::kExecute))
            throw OracleError(6550, "ORA-06550: PLS-00201: identifier '" + upperAscii(qualifiedName) +
                                        "' must be declared");
    }
    ++definer_;
}

void SessionImpl::leaveRoutine() {
    if (definer_ > 0) --definer_;
}

} // namespace server
