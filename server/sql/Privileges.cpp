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

// Keeps owners, grants, roles and system privileges in SQLite tables, and decides from them
// whether a session may run a statement. AccessControl reads and writes the tables under mu_ and
// raises gen_ when rights change. SessionImpl compares that generation in refreshRights and, when
// it moved, drops its cached masks and works out its enabled roles again. checkAccess judges a
// translated statement through rightsOn, and afterDdl keeps owners and view bases in step with
// definitions. Inside a routine, between enterRoutine and leaveRoutine, the session's own rights
// are not asked.
const char* const kGrantSchema[] = {
    "CREATE TABLE IF NOT EXISTS _MORVA_OBJECTS (NAME TEXT PRIMARY KEY, OWNER TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS _MORVA_GRANTS (GRANTEE TEXT NOT NULL, OBJECT TEXT NOT NULL, PRIVS INTEGER "
    "NOT NULL, PRIMARY KEY (GRANTEE, OBJECT))",
    "CREATE TABLE IF NOT EXISTS _MORVA_ROLE_GRANTS (GRANTEE TEXT NOT NULL, ROLE TEXT NOT NULL, PRIMARY KEY "
    "(GRANTEE, ROLE))",
    // the privileges of a grant held WITH GRANT OPTION, and who passed which on to whom with them
    "CREATE TABLE IF NOT EXISTS _MORVA_GRANT_OPTIONS (GRANTEE TEXT NOT NULL, OBJECT TEXT NOT NULL, PRIVS "
    "INTEGER NOT NULL, PRIMARY KEY (GRANTEE, OBJECT))",
    "CREATE TABLE IF NOT EXISTS _MORVA_GRANTS_PASSED (GRANTOR TEXT NOT NULL, GRANTEE TEXT NOT NULL, OBJECT TEXT "
    "NOT NULL, PRIVS INTEGER NOT NULL, PRIMARY KEY (GRANTOR, GRANTEE, OBJECT))",
    // a role grant WITH ADMIN OPTION, or one left out of the roles enabled at log-in
    "CREATE TABLE IF NOT EXISTS _MORVA_ROLE_OPTIONS (GRANTEE TEXT NOT NULL, ROLE TEXT NOT NULL, ADMIN_OPTION "
    "INTEGER NOT NULL DEFAULT 0, NOT_DEFAULT INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (GRANTEE, ROLE))",
    "CREATE TABLE IF NOT EXISTS _MORVA_SYS_PRIVS (GRANTEE TEXT NOT NULL, PRIV TEXT NOT NULL, ADMIN_OPTION "
    "INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (GRANTEE, PRIV))",
    "CREATE TABLE IF NOT EXISTS _MORVA_LOCKED_USERS (NAME TEXT PRIMARY KEY)",
    "CREATE TABLE IF NOT EXISTS _MORVA_VIEW_BASES (VIEW_NAME TEXT NOT NULL, BASE TEXT NOT NULL, PRIMARY KEY "
    "(VIEW_NAME, BASE))",
};

bool hasTable(sqlite3* db, const std::string& table);

// Owns one prepared statement for its scope. Bind with text before the first row; parameters count
// from 1, columns from 0. The connection is shared, so methods hold mu_ while one is in use.
struct Query {
    sqlite3_stmt* s = nullptr;
    sqlite3* db;
    Query(sqlite3* d, const char* sql) : db(d) {
        int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        // SQLite leaves s null when preparing fails, so nothing leaks although the destructor of a
        // half-built object does not run.
        if (rc != SQLITE_OK) raiseSqlite(db, rc);
    }
    ~Query() { sqlite3_finalize(s); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query& text(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be bound.
        sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Steps once: true with a row to read, false at the end. For INSERT, UPDATE and DELETE here
    // that one step does all the work, and the result can be ignored.
    bool row() {
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        raiseSqlite(db, rc);
    }
    std::string column(int i) const {
        const auto* p = sqlite3_column_text(s, i);
        // NULL reads as an empty string. The text is copied because SQLite's pointer dies with the
        // next step.
        return p ? reinterpret_cast<const char*>(p) : "";
    }
};

bool hasTable(sqlite3* db, const std::string& table) {
    return Query(db, "SELECT 1 FROM main.sqlite_schema WHERE type = 'table' AND name = ?1").text(1, table).row();
}

} // namespace

// Gives the name EXECUTE is checked on: the package for a packaged routine, else the routine
// itself. "app.pkg.run" becomes APP.PKG and "dbms_output.put_line" becomes DBMS_OUTPUT, but
// "app.run" stays APP.RUN, as its one dot separates schema and routine.
std::string routineObject(std::string_view qualifiedName) {
    std::string name = upperAscii(qualifiedName);
    const auto dots = std::count(name.begin(), name.end(), '.');
    if (dots >= 2) return name.substr(0, name.rfind('.'));
    if (dots == 1 && (name.rfind("DBMS_", 0) == 0 || name.rfind("UTL_", 0) == 0))
        return name.substr(0, name.find('.'));
    return name;
}

// Matches whole names, bare or under SYS, in any case. Sessions other than the server's own get at
// most SELECT on these through rightsOn, and may not define them.
bool serverOnly(std::string_view object) {
    const std::string up = upperAscii(object);
    return up == "DUAL" || up == "DBA_JOBS" || up == "SYS.DUAL" || up == "SYS.DBA_JOBS" || up == "ALL_TABLES" ||
           up == "SYS.ALL_TABLES" || up == "ALL_USERS" || up == "SYS.ALL_USERS" || up == "DBA_USERS" ||
           up == "SYS.DBA_USERS";
}

AccessControl::AccessControl(const std::string& path, int lockTimeoutMs, bool readOnly, bool immutable) {
    // SQLITE_OPEN_CREATE is left out, so a missing file is an error rather than a new empty
    // database. The URI flag is needed for the name immutableUri builds.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_FULLMUTEX |
                      (immutable ? SQLITE_OPEN_URI : 0);
    const std::string name = immutable ? immutableUri(path) : path;
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails. It must be closed here, because
        // the destructor does not run once the constructor throws.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw OracleError(12154, "ORA-12154: TNS:could not resolve the connect identifier specified");
    }
    sqlite3_busy_timeout(db_, lockTimeoutMs);
    if (readOnly) {
        // A file made before these tables existed has granted nothing: empty ones of this connection
        // stand in, so owners read their own objects and everyone else is refused as usual.
        for (const char* sql : kGrantSchema) {
            // The table's name is the word after the fixed prefix, so "CREATE TABLE IF NOT EXISTS
            // _MORVA_OBJECTS (NAME" gives _MORVA_OBJECTS. Each schema entry must begin with
            // exactly this prefix for the cut to work.
            const std::string ddl = sql;
            const std::string_view create = "CREATE TABLE IF NOT EXISTS ";
            const std::string table = ddl.substr(create.size(), ddl.find(' ', create.size()) - create.size());
            if (hasTable(db_, table)) continue;
            // With no system privileges on record, hasSystemPrivilege and canLogIn answer yes
            // instead of shutting out every account.
            if (table == "_MORVA_SYS_PRIVS") legacy_ = true;
            exec(("CREATE TEMP TABLE IF NOT EXISTS " + ddl.substr(create.size())).c_str());
        }
        return;
    }
    // Accounts made before system privileges kept logging in: they get CREATE SESSION once.
    const bool before = !hasTable(db_, "_MORVA_SYS_PRIVS") && hasTable(db_, "_MORVA_USERS");
    // The test above has to come first: this loop creates the very table whose absence it looks
    // for.
    for (const char* sql : kGrantSchema)
        exec(sql);
    if (before)
        exec("INSERT OR IGNORE INTO _MORVA_SYS_PRIVS (GRANTEE, PRIV) SELECT NAME, 'CREATE SESSION' FROM "
             "_MORVA_USERS");
}

AccessControl::~AccessControl() {
    sqlite3_close_v2(db_);
}

void AccessControl::exec(const char* sql) const {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) raiseSqlite(db_, rc);
}

// A qualified name carries its owner: APP.T belongs to APP with no lookup. A bare name without a
// record belongs to the server user, and that includes names that do not exist.
std::string AccessControl::ownerOf(const std::string& object) const {
    auto dot = object.find('.');
    if (dot != std::string::npos) return object.substr(0, dot);
    std::lock_guard g(mu_);
    Query q(db_, "SELECT OWNER FROM _MORVA_OBJECTS WHERE NAME = ?1");
    q.text(1, object);
    return q.row() ? q.column(0) : std::string(kServerUser);
}

// Stores only what ownerOf could not work out by itself, so qualified names and the server's own
// objects get no row. REPLACE gives a name that is created again its new owner.
void AccessControl::recordOwner(const std::string& object, const std::string& owner) {
    if (object.find('.') != std::string::npos || owner == kServerUser) return;
    std::lock_guard g(mu_);
    Query q(db_, "INSERT OR REPLACE INTO _MORVA_OBJECTS (NAME, OWNER) VALUES (?1, ?2)");
    q.text(1, object).text(2, owner).row();
    gen_.fetch_add(1);
}

// Clears the name's owner and grants, so a later object of the same name does not inherit them.
// Rows where the name is a base of some other view stay.
void AccessControl::forgetObject(const std::string& object) {
    std::lock_guard g(mu_);
    Query(db_, "DELETE FROM _MORVA_OBJECTS WHERE NAME = ?1").text(1, object).row();
    for (const char* sql : {"DELETE FROM _MORVA_GRANTS WHERE OBJECT = ?1",
                            "DELETE FROM _MORVA_GRANT_OPTIONS WHERE OBJECT = ?1",
                            "DELETE FROM _MORVA_GRANTS_PASSED WHERE OBJECT = ?1",
                            "DELETE FROM _MORVA_VIEW_BASES WHERE VIEW_NAME = ?1"})
        Query(db_, sql).text(1, object).row();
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

// Counts only a direct grant of the administrator role; holding it through another role does not
// make an administrator.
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

// The server user is 0 and an unknown name is -1. The two must stay apart, since a session with
// uid_ 0 passes every check.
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

// Lists direct grants only, including roles not enabled at log-in. Callers follow roles within
// roles and leave out the non-default ones themselves.
std::set<std::string> AccessControl::grantedRoles(const std::string& grantee) const {
    std::lock_guard g(mu_);
    std::set<std::string> out;
    Query q(db_, "SELECT ROLE FROM _MORVA_ROLE_GRANTS WHERE GRANTEE = ?1");
    q.text(1, grantee);
    while (q.row())
        out.insert(q.column(0));
    return out;
}

// The mask granted to exactly this name, 0 without a row. Rights through PUBLIC, roles or
// ownership are added by the session in rightsOn.
unsigned AccessControl::privileges(const std::string& grantee, const std::string& object) const {
    std::lock_guard g(mu_);
    Query q(db_, "SELECT PRIVS FROM _MORVA_GRANTS WHERE GRANTEE = ?1 AND OBJECT = ?2");
    q.text(1, grantee).text(2, object);
    return q.row() ? static_cast<unsigned>(sqlite3_column_int(q.s, 0)) : 0u;
}

// The part of the grantee's mask that may be passed on, which grant writes when grantOption is
// set.
unsigned AccessControl::grantable(const std::string& grantee, const std::string& object) const {
    std::lock_guard g(mu_);
    Query q(db_, "SELECT PRIVS FROM _MORVA_GRANT_OPTIONS WHERE GRANTEE = ?1 AND OBJECT = ?2");
    q.text(1, grantee).text(2, object);
    return q.row() ? static_cast<unsigned>(sqlite3_column_int(q.s, 0)) : 0u;
}

unsigned AccessControl::passedOn(const std::string& grantor, const std::string& grantee,
                                 const std::string& object) const {
    std::lock_guard g(mu_);
    Query q(db_, "SELECT PRIVS FROM _MORVA_GRANTS_PASSED WHERE GRANTOR = ?1 AND GRANTEE = ?2 AND OBJECT = ?3");
    q.text(1, grantor).text(2, grantee).text(3, object);
    return q.row() ? static_cast<unsigned>(sqlite3_column_int(q.s, 0)) : 0u;
}

// Adds to what is held and never takes away: mask 1 followed by a grant of 2 leaves 3. Granting
// again without the option keeps an option given earlier.
void AccessControl::grant(const std::string& grantee, const std::string& object, unsigned privileges,
                          bool grantOption, const std::string& grantor) {
    std::lock_guard g(mu_);
    for (const char* sql : {"INSERT INTO _MORVA_GRANTS (GRANTEE, OBJECT, PRIVS) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT (GRANTEE, OBJECT) DO UPDATE SET PRIVS = PRIVS | excluded.PRIVS",
                            "INSERT INTO _MORVA_GRANT_OPTIONS (GRANTEE, OBJECT, PRIVS) VALUES (?1, ?2, ?3) "
                            "ON CONFLICT (GRANTEE, OBJECT) DO UPDATE SET PRIVS = PRIVS | excluded.PRIVS"}) {
        // Tells the two statements apart by their text: only the second names a table containing
        // OPTIONS. A change to the table names has to keep that true.
        if (!grantOption && std::string_view(sql).find("OPTIONS") != std::string_view::npos) continue;
        Query q(db_, sql);
        q.text(1, grantee).text(2, object);
        sqlite3_bind_int(q.s, 3, static_cast<int>(privileges));
        q.row();
    }
    // An empty grantor leaves no trace of who passed the privilege on, so a later revoke from the
    // grantor does not reach this grant.
    if (!grantor.empty()) {
        Query q(db_, "INSERT INTO _MORVA_GRANTS_PASSED (GRANTOR, GRANTEE, OBJECT, PRIVS) VALUES (?1, ?2, ?3, ?4) "
                     "ON CONFLICT (GRANTOR, GRANTEE, OBJECT) DO UPDATE SET PRIVS = PRIVS | excluded.PRIVS");
        q.text(1, grantor).text(2, grantee).text(3, object);
        sqlite3_bind_int(q.s, 4, static_cast<int>(privileges));
        q.row();
    }
    gen_.fetch_add(1);
}

// One held bit is enough: with mask 1 held, revoking 3 succeeds. With none held it returns false,
// changes nothing and leaves the caches valid.
bool AccessControl::revoke(const std::string& grantee, const std::string& object, unsigned privileges) {
    std::lock_guard g(mu_);
    Query held(db_, "SELECT PRIVS FROM _MORVA_GRANTS WHERE GRANTEE = ?1 AND OBJECT = ?2");
    held.text(1, grantee).text(2, object);
    if (!held.row() || (static_cast<unsigned>(sqlite3_column_int(held.s, 0)) & privileges) == 0) return false;
    revokeLocked(grantee, object, privileges, 0);
    gen_.fetch_add(1);
    return true;
}

// What the grantee passed on of the revoked privileges goes too, as far down as it was passed.
void AccessControl::revokeLocked(const std::string& grantee, const std::string& object, unsigned privileges,
                                 int depth) {
    // Clears just the named bits, so 7 with 2 revoked leaves 5. The caller holds mu_ through the
    // whole descent.
    for (const char* sql : {"UPDATE _MORVA_GRANTS SET PRIVS = PRIVS & ~?3 WHERE GRANTEE = ?1 AND OBJECT = ?2",
                            "UPDATE _MORVA_GRANT_OPTIONS SET PRIVS = PRIVS & ~?3 WHERE GRANTEE = ?1 AND OBJECT = ?2"}) {
        Query q(db_, sql);
        q.text(1, grantee).text(2, object);
        sqlite3_bind_int(q.s, 3, static_cast<int>(privileges));
        q.row();
    }
    // The grantees are gathered first, so this statement is finished before the update and the
    // recursion change the table it reads.
    std::vector<std::pair<std::string, unsigned>> passed;
    {
        Query q(db_, "SELECT GRANTEE, PRIVS FROM _MORVA_GRANTS_PASSED WHERE GRANTOR = ?1 AND OBJECT = ?2");
        q.text(1, grantee).text(2, object);
        // Only the overlap travels down: if 3 was passed on and 6 is revoked, the next grantee
        // loses 2.
        while (q.row())
            if (const unsigned p = static_cast<unsigned>(sqlite3_column_int(q.s, 1)) & privileges)
                passed.emplace_back(q.column(0), p);
    }
    {
        // Cleared before descending, which also ends circles: if two users granted to each other,
        // the second visit to the first finds nothing left to follow.
        Query q(db_, "UPDATE _MORVA_GRANTS_PASSED SET PRIVS = PRIVS & ~?3 WHERE GRANTOR = ?1 AND OBJECT = ?2");
        q.text(1, grantee).text(2, object);
        sqlite3_bind_int(q.s, 3, static_cast<int>(privileges));
        q.row();
    }
    if (depth < 32)
        for (auto& [next, p] : passed)
            revokeLocked(next, object, p, depth + 1);
    // An emptied mask is deleted, so that holding nothing always looks the same as having no row.
    for (const char* sql : {"DELETE FROM _MORVA_GRANTS WHERE PRIVS = 0", "DELETE FROM _MORVA_GRANT_OPTIONS WHERE PRIVS = 0",
                            "DELETE FROM _MORVA_GRANTS_PASSED WHERE PRIVS = 0"})
        Query(db_, sql).row();
}

// Granting a role twice does no harm, and a second grant without adminOption leaves an earlier
// admin option in place.
void AccessControl::grantRole(const std::string& grantee, const std::string& role, bool adminOption) {
    std::lock_guard g(mu_);
    Query(db_, "INSERT OR IGNORE INTO _MORVA_ROLE_GRANTS (GRANTEE, ROLE) VALUES (?1, ?2)")
        .text(1, grantee)
        .text(2, role)
        .row();
    if (adminOption)
        Query(db_, "INSERT INTO _MORVA_ROLE_OPTIONS (GRANTEE, ROLE, ADMIN_OPTION) VALUES (?1, ?2, 1) "
                   "ON CONFLICT (GRANTEE, ROLE) DO UPDATE SET ADMIN_OPTION = 1")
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
    // Read before the next DELETE, which would replace the count. The result tells whether the
    // role was held, not whether it had options.
    const bool removed = sqlite3_changes(db_) > 0;
    Query(db_, "DELETE FROM _MORVA_ROLE_OPTIONS WHERE GRANTEE = ?1 AND ROLE = ?2").text(1, grantee).text(2, role).row();
    gen_.fetch_add(1);
    return removed;
}

// The join is needed because an options row can exist without the grant: setNonDefaultRoles writes
// one for any role it is given.
bool AccessControl::roleAdminOption(const std::string& grantee, const std::string& role) const {
    std::lock_guard g(mu_);
    return Query(db_, "SELECT 1 FROM _MORVA_ROLE_OPTIONS O JOIN _MORVA_ROLE_GRANTS G USING (GRANTEE, ROLE) "
                      "WHERE GRANTEE = ?1 AND ROLE = ?2 AND ADMIN_OPTION = 1")
        .text(1, grantee)
        .text(2, role)
        .row();
}

std::set<std::string> AccessControl::nonDefaultRoles(const std::string& user) const {
    std::lock_guard g(mu_);
    std::set<std::string> out;
    Query q(db_, "SELECT ROLE FROM _MORVA_ROLE_OPTIONS WHERE GRANTEE = ?1 AND NOT_DEFAULT = 1");
    q.text(1, user);
    while (q.row())
        out.insert(q.column(0));
    return out;
}

// Replaces the whole set: roles not named become default again. Only NOT_DEFAULT is touched in
// existing rows, so admin options survive.
void AccessControl::setNonDefaultRoles(const std::string& user, const std::set<std::string>& roles) {
    std::lock_guard g(mu_);
    Query(db_, "UPDATE _MORVA_ROLE_OPTIONS SET NOT_DEFAULT = 0 WHERE GRANTEE = ?1").text(1, user).row();
    for (auto& r : roles)
        Query(db_, "INSERT INTO _MORVA_ROLE_OPTIONS (GRANTEE, ROLE, NOT_DEFAULT) VALUES (?1, ?2, 1) "
                   "ON CONFLICT (GRANTEE, ROLE) DO UPDATE SET NOT_DEFAULT = 1")
            .text(1, user)
            .text(2, r)
            .row();
    gen_.fetch_add(1);
}

// Looks at this one name only; PUBLIC and roles are for the caller to try.
bool AccessControl::hasSystemPrivilege(const std::string& grantee, const std::string& privilege) const {
    if (legacy_) return true;
    std::lock_guard g(mu_);
    return Query(db_, "SELECT 1 FROM _MORVA_SYS_PRIVS WHERE GRANTEE = ?1 AND PRIV = ?2")
        .text(1, grantee)
        .text(2, privilege)
        .row();
}

bool AccessControl::systemAdminOption(const std::string& grantee, const std::string& privilege) const {
    std::lock_guard g(mu_);
    return Query(db_, "SELECT 1 FROM _MORVA_SYS_PRIVS WHERE GRANTEE = ?1 AND PRIV = ?2 AND ADMIN_OPTION = 1")
        .text(1, grantee)
        .text(2, privilege)
        .row();
}

// MAX keeps an admin option once given: granting again without it leaves 1.
void AccessControl::grantSystem(const std::string& grantee, const std::string& privilege, bool adminOption) {
    std::lock_guard g(mu_);
    Query q(db_, "INSERT INTO _MORVA_SYS_PRIVS (GRANTEE, PRIV, ADMIN_OPTION) VALUES (?1, ?2, ?3) "
                 "ON CONFLICT (GRANTEE, PRIV) DO UPDATE SET ADMIN_OPTION = MAX(ADMIN_OPTION, excluded.ADMIN_OPTION)");
    q.text(1, grantee).text(2, privilege);
    sqlite3_bind_int(q.s, 3, adminOption ? 1 : 0);
    q.row();
    gen_.fetch_add(1);
}

bool AccessControl::revokeSystem(const std::string& grantee, const std::string& privilege) {
    std::lock_guard g(mu_);
    Query(db_, "DELETE FROM _MORVA_SYS_PRIVS WHERE GRANTEE = ?1 AND PRIV = ?2").text(1, grantee).text(2, privilege).row();
    gen_.fetch_add(1);
    // The count still belongs to the DELETE, as no other statement has run since and mu_ is held.
    return sqlite3_changes(db_) > 0;
}

// Tries the cheap answers first, then searches the roles. It does not look at the account lock,
// which locked reports separately. The helpers take mu_ themselves, so none is held here.
bool AccessControl::canLogIn(const std::string& user) const {
    if (legacy_ || isAdministrator(user)) return true;
    if (hasSystemPrivilege(user, kCreateSession) || hasSystemPrivilege("PUBLIC", kCreateSession)) return true;
    const auto notDefault = nonDefaultRoles(user);
    std::set<std::string> seen;
    std::vector<std::string> todo;
    // Non-default roles are left out at this first level only, since they are a choice made for
    // the user's own grants.
    for (auto& r : grantedRoles(user))
        if (!notDefault.count(r)) todo.push_back(r);
    while (!todo.empty()) {
        std::string r = std::move(todo.back());
        todo.pop_back();
        // Roles can reach each other by several paths or in a circle; each is looked at once, so
        // the search ends.
        if (!seen.insert(r).second) continue;
        if (hasSystemPrivilege(r, kCreateSession)) return true;
        for (auto& inner : grantedRoles(r))
            todo.push_back(inner);
    }
    return false;
}

bool AccessControl::locked(const std::string& user) const {
    std::lock_guard g(mu_);
    return Query(db_, "SELECT 1 FROM _MORVA_LOCKED_USERS WHERE NAME = ?1").text(1, user).row();
}

// Leaves the generation alone, because none of the rights a session caches depend on the lock.
// Locking twice or unlocking an open account changes nothing.
void AccessControl::setLocked(const std::string& user, bool locked) {
    std::lock_guard g(mu_);
    Query(db_, locked ? "INSERT OR IGNORE INTO _MORVA_LOCKED_USERS (NAME) VALUES (?1)"
                      : "DELETE FROM _MORVA_LOCKED_USERS WHERE NAME = ?1")
        .text(1, user)
        .row();
}

std::vector<std::string> AccessControl::viewBases(const std::string& view) const {
    std::lock_guard g(mu_);
    std::vector<std::string> out;
    Query q(db_, "SELECT BASE FROM _MORVA_VIEW_BASES WHERE VIEW_NAME = ?1");
    q.text(1, view);
    while (q.row())
        out.push_back(q.column(0));
    return out;
}

// Replaces the old list whole, so bases a redefined view no longer reads do not linger. With an
// empty list viewUsable finds nothing to object to.
void AccessControl::setViewBases(const std::string& view, const std::vector<std::string>& bases) {
    std::lock_guard g(mu_);
    Query(db_, "DELETE FROM _MORVA_VIEW_BASES WHERE VIEW_NAME = ?1").text(1, view).row();
    for (auto& b : bases)
        Query(db_, "INSERT OR IGNORE INTO _MORVA_VIEW_BASES (VIEW_NAME, BASE) VALUES (?1, ?2)")
            .text(1, view)
            .text(2, b)
            .row();
    gen_.fetch_add(1);
}

// Serves users and roles alike, hence the name is matched as grantee, grantor and role. Leftover
// rows would give their rights to a later account of the same name.
void AccessControl::dropGrantee(const std::string& name) {
    std::lock_guard g(mu_);
    for (const char* sql :
         {"DELETE FROM _MORVA_GRANTS WHERE GRANTEE = ?1", "DELETE FROM _MORVA_GRANT_OPTIONS WHERE GRANTEE = ?1",
          "DELETE FROM _MORVA_GRANTS_PASSED WHERE GRANTEE = ?1 OR GRANTOR = ?1",
          "DELETE FROM _MORVA_ROLE_GRANTS WHERE GRANTEE = ?1 OR ROLE = ?1",
          "DELETE FROM _MORVA_ROLE_OPTIONS WHERE GRANTEE = ?1 OR ROLE = ?1",
          "DELETE FROM _MORVA_SYS_PRIVS WHERE GRANTEE = ?1", "DELETE FROM _MORVA_LOCKED_USERS WHERE NAME = ?1",
          "DELETE FROM _MORVA_USERS WHERE NAME = ?1", "DELETE FROM _MORVA_ROLES WHERE NAME = ?1"})
        Query(db_, sql).text(1, name).row();
    gen_.fetch_add(1);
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

enum class Created { Nothing, Table, View, Sequence, Index };

// Sorts a translation by its action or, failing that, by the first statement that begins with
// CREATE. A statement before it, such as a DROP, is passed over.
Created createdBy(const internal::Translation& tr) {
    if (tr.ddl == internal::DdlAction::CreateSequence) return Created::Sequence;
    if (tr.ddl == internal::DdlAction::CreateTemporary) return Created::Table;
    for (auto& sql : tr.statements) {
        if (sql.rfind("CREATE VIEW ", 0) == 0) return Created::View;
        if (sql.rfind("CREATE TABLE ", 0) == 0) return Created::Table;
        if (sql.rfind("CREATE INDEX ", 0) == 0 || sql.rfind("CREATE UNIQUE INDEX ", 0) == 0) return Created::Index;
        // Catches the remaining CREATE forms and so must stay last: tested earlier it would turn
        // views and indexes into tables.
        if (sql.rfind("CREATE", 0) == 0) return Created::Table;
    }
    return Created::Nothing;
}

// A test by prefix alone. A true answer makes rightsOn give everyone all privileges on the name,
// unless an earlier case there has claimed it.
bool standardPackage(const std::string& object) {
    return object.rfind("DBMS_", 0) == 0 || object.rfind("UTL_", 0) == 0 || object.rfind("SYS.", 0) == 0;
}

} // namespace

void SessionImpl::loadRights() {
    auto& access = db_.access();
    admin_ = access.isAdministrator(user_);
    roles_ = access.grantedRoles(user_); // the default roles: those granted, less the ones set apart
    for (auto& r : access.nonDefaultRoles(user_))
        roles_.erase(r);
    // admin_ already carries this role's effect, so it is not walked as an ordinary one.
    roles_.erase(internal::kAdministratorRole);
    // Forgets the generation seen, so that the next refreshRights rebuilds the caches from the
    // roles just loaded.
    rightsGen_ = 0;
}

// Must run before masks_, viewsUsable_ or activeRoles_ are trusted. While the generation stands
// still it costs one comparison.
void SessionImpl::refreshRights() {
    auto& access = db_.access();
    // Taken before the tables are read: if a grant changes during the rebuild, the older number is
    // kept and the next call rebuilds again.
    const std::uint64_t gen = access.generation();
    if (gen == rightsGen_) return;
    admin_ = access.isAdministrator(user_);
    masks_.clear();
    viewsUsable_.clear();
    // the enabled roles and every role granted to them
    activeRoles_.clear();
    std::vector<std::string> todo(roles_.begin(), roles_.end());
    while (!todo.empty()) {
        std::string r = std::move(todo.back());
        todo.pop_back();
        // A role already in the set is not expanded again, so circular role grants come to an end.
        if (!activeRoles_.insert(r).second) continue;
        for (auto& inner : access.grantedRoles(r))
            todo.push_back(inner);
    }
    rightsGen_ = gen;
    ++rightsEpoch_;
}

// The union of all ways to hold a right, cached per object. For a granted table, SELECT from
// PUBLIC and INSERT from a role together give both bits. Zero means the session should not learn
// that the object exists.
unsigned SessionImpl::rightsOn(const std::string& object) {
    refreshRights();
    auto it = masks_.find(object);
    if (it != masks_.end()) return it->second;
    auto& access = db_.access();
    unsigned mask = 0;
    // Comes before the serverOnly case, which knows this name too and would let everyone read it.
    // Grants are looked up under the bare name for both spellings.
    if (object == "DBA_USERS" || object == "SYS.DBA_USERS") {
        // administrators, and whom they granted it to
        mask = access.privileges(user_, "DBA_USERS") | access.privileges("PUBLIC", "DBA_USERS");
        for (auto& r : activeRoles_)
            mask |= access.privileges(r, "DBA_USERS");
        // Apart from the server's own session nobody gets more than SELECT, even if a wider mask
        // was granted.
        mask = uid_ == 0 ? internal::kAllPrivileges : admin_ ? internal::kSelect : mask & internal::kSelect;
    } else if (internal::serverOnly(object)) {
        // Has to precede the standard package test: SYS.DUAL also begins with SYS. and would
        // otherwise get every privilege.
        mask = uid_ == 0 ? internal::kAllPrivileges : internal::kSelect;
    } else if (admin_ || access.ownerOf(object) == user_ || standardPackage(object)) {
        mask = internal::kAllPrivileges;
    } else {
        mask = access.privileges(user_, object) | access.privileges("PUBLIC", object);
        for (auto& r : activeRoles_)
            mask |= access.privileges(r, object);
    }
    // Keeps the cache bounded. Emptying it loses nothing but time, as masks are worked out again
    // when asked for.
    if (masks_.size() > 4096) masks_.clear();
    masks_.emplace(object, mask);
    return mask;
}

// Judges another account rather than the session. Its roles do not count, only its own grants and
// those to PUBLIC. With grantable set, the question is whether it may pass the privilege on.
bool SessionImpl::ownerHolds(const std::string& owner, const std::string& object, unsigned privilege,
                             bool grantable) {
    auto& access = db_.access();
    // the server's schemas, which no account logs in to, and administrators hold everything
    if (owner == internal::kServerUser || !access.isUser(owner) || access.isAdministrator(owner)) return true;
    if (access.ownerOf(object) == owner || standardPackage(object)) return true;
    // Anyone may read these but not pass the right on. DBA_USERS is excepted, because reading it
    // takes a grant, which the lines below look up.
    if (internal::serverOnly(object) && object.find("DBA_USERS") == std::string::npos)
        return !grantable && privilege == internal::kSelect;
    // Every requested bit must be held: asking for 3 with only 1 on record fails. A grant to
    // PUBLIC does not help here, since PUBLIC passes nothing on.
    if (grantable) return (access.grantable(owner, object) & privilege) == privilege;
    return ((access.privileges(owner, object) | access.privileges("PUBLIC", object)) & privilege) == privilege;
}

// A view reads its bases with its owner's rights: with one of them gone, the view no longer works.
bool SessionImpl::viewUsable(const std::string& view, int depth) {
    // Cached answers hold only for the current generation and are not checked for age here, so
    // refreshRights must have run first; checkAccess sees to that through need.
    auto it = viewsUsable_.find(view);
    if (it != viewsUsable_.end()) return it->second;
    auto& access = db_.access();
    bool ok = true;
    const auto bases = access.viewBases(view);
    // A table, or a view with no recorded bases, has nothing to lose and counts as usable. That
    // ends the recursion.
    if (!bases.empty()) {
        const std::string owner = access.ownerOf(view);
        // Each base must be readable by the view's owner and, if it is a view itself, be usable in
        // turn. The depth limit of 16 ends the descent where views refer to each other in a
        // circle.
        for (auto& base : bases)
            if (!ownerHolds(owner, base, internal::kSelect, false) || (depth < 16 && !viewUsable(base, depth + 1))) {
                ok = false;
                break;
            }
    }
    if (viewsUsable_.size() > 4096) viewsUsable_.clear();
    viewsUsable_.emplace(view, ok);
    return ok;
}

// Unlike the method of the same name in AccessControl, this one adds up administrator status,
// PUBLIC and all active roles.
bool SessionImpl::hasSystemPrivilege(const char* privilege) {
    refreshRights();
    if (admin_ || uid_ == 0) return true;
    auto& access = db_.access();
    if (access.hasSystemPrivilege(user_, privilege) || access.hasSystemPrivilege("PUBLIC", privilege)) return true;
    for (auto& r : activeRoles_)
        if (access.hasSystemPrivilege(r, privilege)) return true;
    return false;
}

// With no right at all the object is reported as missing, so its existence is not given away. With
// some other right, as SELECT when UPDATE is needed, the refusal is open.
void SessionImpl::need(const std::string& object, unsigned privilege) {
    const unsigned mask = rightsOn(object);
    if (mask & privilege) return;
    if (mask == 0) noSuchObject();
    insufficient();
}

void SessionImpl::checkAccess(const internal::Translation& tr) {
    // Inside a routine the definer's rights apply, and uid_ 0 is the server's own session; neither
    // is checked.
    if (definer_ > 0 || uid_ == 0) return;
    for (auto& r : tr.reads) {
        need(r, internal::kSelect);
        // Asked after need, so a user without rights on the view gets that refusal and does not
        // learn that the view is broken.
        if (!viewUsable(r)) throw OracleError(4063, "ORA-04063: view \"" + r + "\" has errors");
    }
    if (tr.kind == StatementKind::Dml) {
        // The rights follow from the statements really run: one translated into both an UPDATE and
        // an INSERT needs both on the target. Tables that are only read were checked above.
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
    // These do nothing in the database but still have rules on who may issue them.
    if (tr.kind == StatementKind::NoOp && tr.ddl != internal::DdlAction::None) {
        checkAcceptedStatement(tr);
        return;
    }
    if (tr.kind != StatementKind::Ddl) return;
    // Definitions: the owner of the object (or an administrator) only; a new object goes into
    // the user's own schema unless an administrator names another.
    std::string object = tr.object;
    if (object.empty() && !tr.reads.empty()) object = tr.reads.front(); // TRUNCATE TABLE t
    refreshRights();
    // Stands before the administrator tests below, so administrators are refused here as well.
    if (internal::serverOnly(object)) insufficient();
    auto& access = db_.access();
    const Created created = createdBy(tr);
    if (created != Created::Nothing) {
        const auto dot = object.find('.');
        // Compares the whole schema part: user APP owns APP.T but not APPX.T. A bare name goes
        // into the user's own schema.
        const bool own = dot == std::string::npos || object.compare(0, dot, user_) == 0;
        if (!admin_ && !own) insufficient();
        // An index has no system privilege of its own; what counts is owning each table it reads.
        if (!admin_ && created == Created::Index)
            for (auto& table : tr.reads)
                if (access.ownerOf(table) != user_) insufficient();
        const char* privilege = created == Created::Table      ? internal::kCreateTable
                                : created == Created::View     ? internal::kCreateView
                                : created == Created::Sequence ? internal::kCreateSequence
                                                               : nullptr;
        if (privilege && !hasSystemPrivilege(privilege)) insufficient();
        // a view's owner must hold what it reads himself: a right through a role does not do
        if (created == Created::View) {
            // An administrator may create APP.V, and then APP is the owner whose rights count, not
            // the administrator.
            const std::string owner = dot == std::string::npos ? user_ : object.substr(0, dot);
            for (auto& base : tr.reads)
                if (base != object && !ownerHolds(owner, base, internal::kSelect, false)) insufficient();
        }
        return;
    }
    // From here on the object is one that exists already, to be altered, emptied or dropped.
    // Rights granted on it are not enough; they only decide which error is raised.
    if (admin_ || access.ownerOf(object) == user_) return;
    if (rightsOn(object) == 0) noSuchObject();
    insufficient();
}

// COMMENT ON, LOCK TABLE and CREATE SYNONYM change nothing here, but only who could run them in
// Oracle gets them done: the table's owner comments on it, a holder of a right on it locks it, and
// only an administrator makes synonyms (there is no CREATE SYNONYM privilege to hold).
void SessionImpl::checkAcceptedStatement(const internal::Translation& tr) {
    refreshRights();
    auto& access = db_.access();
    switch (tr.ddl) {
    case internal::DdlAction::CommentOn:
        // Missing objects are refused before the administrator test, or an administrator could
        // comment on a table that is not there.
        if (internal::reservedName(tr.object) || !access.objectExists(tr.object)) noSuchObject();
        if (admin_ || access.ownerOf(tr.object) == user_) return;
        if (rightsOn(tr.object) == 0) noSuchObject();
        insufficient();
    case internal::DdlAction::LockTable:
        // Any one right is enough to lock; having none looks the same as a missing table.
        if (internal::reservedName(tr.object) || !access.objectExists(tr.object) || rightsOn(tr.object) == 0)
            noSuchObject();
        return;
    case internal::DdlAction::CreateSynonym:
    case internal::DdlAction::CreatePublicSynonym:
        if (!admin_) insufficient();
        return;
    default:
        return;
    }
}

// Brings the records into line with a definition. Statements without an object name leave them
// alone.
void SessionImpl::afterDdl(const internal::Translation& tr) {
    if (tr.object.empty()) return;
    auto& access = db_.access();
    const Created created = createdBy(tr);
    const bool creates = created != Created::Nothing;
    // A view replaced by a DROP VIEW followed by a CREATE VIEW is not a drop: forgetting it would
    // throw away the grants others hold on it.
    const bool drops =
        tr.ddl == internal::DdlAction::DropTable || tr.ddl == internal::DdlAction::DropSequence ||
        (!tr.statements.empty() && tr.statements.front().rfind("DROP VIEW ", 0) == 0 && !creates);
    if (drops) access.forgetObject(tr.object);
    if (creates) access.recordOwner(tr.object, user_);
    if (created == Created::View) {
        std::vector<std::string> bases;
        // The view's own name is left out, as otherwise it would be listed as a base of itself;
        // repeated names are kept once.
        for (auto& base : tr.reads)
            if (base != tr.object && std::find(bases.begin(), bases.end(), base) == bases.end())
                bases.push_back(base);
        access.setViewBases(tr.object, bases);
    }
}

// Tells whether the session has any right at all on the object, with the same exemptions as
// checkAccess but a yes or no in place of an error.
bool SessionImpl::reaches(const std::string& object) {
    if (definer_ > 0 || uid_ == 0) return true;
    return rightsOn(object) != 0;
}

namespace internal {

// Makes reaches callable from SQL as MORVA_REACHES(name). The connection keeps a bare pointer to
// the session, so the session must outlive any use of the function.
void registerReaches(sqlite3* db, SessionImpl& session) {
    auto body = [](sqlite3_context* ctx, int, sqlite3_value** argv) {
        auto* s = static_cast<SessionImpl*>(sqlite3_user_data(ctx));
        const auto* text = sqlite3_value_text(argv[0]);
        // An exception must not pass through SQLite's C code, so it is turned into an SQL error
        // here. A NULL name gives 0.
        try {
            sqlite3_result_int(ctx, text && s->reaches(reinterpret_cast<const char*>(text)) ? 1 : 0);
        } catch (const std::exception& e) {
            sqlite3_result_error(ctx, e.what(), -1);
        }
    };
    sqlite3_create_function_v2(db, "MORVA_REACHES", 1, SQLITE_UTF8, &session, body, nullptr, nullptr, nullptr);
}

// For connections without a session: SQL that mentions the function can still be prepared, and
// fails only if the function is really called.
void registerReachesName(sqlite3* db) {
    auto refuse = [](sqlite3_context* ctx, int, sqlite3_value**) {
        sqlite3_result_error(ctx, "function not available on this connection", -1);
    };
    sqlite3_create_function_v2(db, "MORVA_REACHES", 1, SQLITE_UTF8, nullptr, refuse, nullptr, nullptr, nullptr);
}

} // namespace internal

// Sequences are checked with the SELECT bit, as tables are.
void SessionImpl::checkSequence(const std::string& sequence) {
    if (definer_ > 0 || uid_ == 0) return;
    need(sequence, internal::kSelect);
}

// Only the outermost call needs EXECUTE; routines called from inside it run with the definer's
// rights. The depth is raised after the check, so a refused call throws with definer_ unchanged
// and must not be matched by leaveRoutine.
void SessionImpl::enterRoutine(std::string_view qualifiedName) {
    if (definer_ == 0 && uid_ != 0) {
        const std::string object = internal::routineObject(qualifiedName);
        // For a packaged routine the right is looked up on the package, while the message names
        // the routine as it was called.
        if (!(rightsOn(object) & internal::kExecute))
            throw OracleError(6550, "ORA-06550: PLS-00201: identifier '" + upperAscii(qualifiedName) +
                                        "' must be declared");
    }
    ++definer_;
}

// Each successful enterRoutine needs one of these, or checks stay off for the session. The test
// keeps the depth from going below zero.
void SessionImpl::leaveRoutine() {
    if (definer_ > 0) --definer_;
}

} // namespace server
