// Private to the server: who owns an object, the object privileges granted to users and roles, the
// roles granted to users, and the administrators. Kept in the server's own tables.
#pragma once

#include "server/Session.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace server::internal {

// Object privileges as bits, so a session keeps one mask per object.
enum Privilege : unsigned {
    kSelect = 1,
    kInsert = 2,
    kUpdate = 4,
    kDelete = 8,
    kExecute = 16,
    kAllPrivileges = 31,
};

// The built-in administrator's role: a user granted it administers accounts, roles and every schema.
inline constexpr const char* kAdministratorRole = "DBA";
inline constexpr const char* kServerUser = "SYS";

// The system privileges the server knows, as GRANT names them.
inline constexpr const char* kCreateSession = "CREATE SESSION";
inline constexpr const char* kCreateTable = "CREATE TABLE";
inline constexpr const char* kCreateView = "CREATE VIEW";
inline constexpr const char* kCreateSequence = "CREATE SEQUENCE";

// The object whose EXECUTE privilege a routine needs: the package of PACKAGE.ROUTINE names, the
// routine itself for a stand-alone SCHEMA.ROUTINE.
std::string routineObject(std::string_view qualifiedName);

// Objects of the server itself that only the server and its packages write; everybody reads them.
bool serverOnly(std::string_view object);

// The owner of a mapped name: the schema it is qualified with, else whoever created it (the server
// for its own objects).
class AccessControl {
public:
    // A read-only or immutable database file is read as it is: no grant tables are made there.
    AccessControl(const std::string& path, int lockTimeoutMs, bool readOnly = false, bool immutable = false);
    ~AccessControl();
    AccessControl(const AccessControl&) = delete;
    AccessControl& operator=(const AccessControl&) = delete;

    // Moves on with every change of grants, owners or roles, so sessions know their cache is old.
    std::uint64_t generation() const { return gen_.load(); }

    std::string ownerOf(const std::string& object) const;
    void recordOwner(const std::string& object, const std::string& owner);
    void forgetObject(const std::string& object);
    bool objectExists(const std::string& object) const;

    bool isAdministrator(const std::string& user) const;
    bool isUser(const std::string& name) const;
    std::int64_t userId(const std::string& name) const; // -1 for no such user
    bool isRole(const std::string& name) const;
    std::set<std::string> grantedRoles(const std::string& grantee) const;
    unsigned privileges(const std::string& grantee, const std::string& object) const;

    // The privileges the grantee holds WITH GRANT OPTION.
    unsigned grantable(const std::string& grantee, const std::string& object) const;
    // What `grantor` passed on to `grantee` with his grant option.
    unsigned passedOn(const std::string& grantor, const std::string& grantee, const std::string& object) const;

    // `grantor` empty: the owner or an administrator granted it.
    void grant(const std::string& grantee, const std::string& object, unsigned privileges, bool grantOption,
               const std::string& grantor);
    // false when the grantee held none of them; what the grantee passed on of them goes with them
    bool revoke(const std::string& grantee, const std::string& object, unsigned privileges);
    void grantRole(const std::string& grantee, const std::string& role, bool adminOption = false);
    bool revokeRole(const std::string& grantee, const std::string& role);
    bool roleAdminOption(const std::string& grantee, const std::string& role) const;
    // Roles granted to the user that are not enabled at log-in.
    std::set<std::string> nonDefaultRoles(const std::string& user) const;
    void setNonDefaultRoles(const std::string& user, const std::set<std::string>& roles);

    // System privileges held directly (not through a role).
    bool hasSystemPrivilege(const std::string& grantee, const std::string& privilege) const;
    bool systemAdminOption(const std::string& grantee, const std::string& privilege) const;
    void grantSystem(const std::string& grantee, const std::string& privilege, bool adminOption);
    bool revokeSystem(const std::string& grantee, const std::string& privilege);

    // An administrator, or CREATE SESSION held directly, by PUBLIC or through a default role.
    bool canLogIn(const std::string& user) const;
    bool locked(const std::string& user) const;
    void setLocked(const std::string& user, bool locked);

    // A view's base objects, as its CREATE VIEW read them; empty for a view made before they were kept.
    std::vector<std::string> viewBases(const std::string& view) const;
    void setViewBases(const std::string& view, const std::vector<std::string>& bases);

    // Everything granted to or by the name, and the roles granted to it; the account or role itself.
    void dropGrantee(const std::string& name);

private:
    sqlite3* db_ = nullptr;
    mutable std::mutex mu_;
    std::atomic<std::uint64_t> gen_{1};
    bool legacy_ = false; // a read-only file made before system privileges: every account logs in
    void exec(const char* sql) const;
    void revokeLocked(const std::string& grantee, const std::string& object, unsigned privileges, int depth);
};

} // namespace server::internal
