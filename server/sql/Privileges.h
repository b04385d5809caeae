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

    void grant(const std::string& grantee, const std::string& object, unsigned privileges);
    // false when the grantee held none of them
    bool revoke(const std::string& grantee, const std::string& object, unsigned privileges);
    void grantRole(const std::string& grantee, const std::string& role);
    bool revokeRole(const std::string& grantee, const std::string& role);

private:
    sqlite3* db_ = nullptr;
    mutable std::mutex mu_;
    std::atomic<std::uint64_t> gen_{1};
    void exec(const char* sql) const;
};

} // namespace server::internal
