// Account statements of a session: CREATE/ALTER USER, CREATE ROLE, SET ROLE, GRANT and REVOKE. They
// carry passwords, so they never reach the translator, its cache or an error text; only an
// administrator manages accounts and roles, and a user changes only his own password.
#include "server/sql/Engine.h"
#include "server/sql/Privileges.h"
#include "server/sql/Tokenizer.h"

#include <algorithm>
#include <cctype>
#include <sqlite3.h>

namespace server {

using internal::Token;
using internal::TokKind;
using internal::upperAscii;

namespace {

bool startsWithWords(const std::vector<Token>& t, std::initializer_list<const char*> words) {
    size_t i = 0;
    for (const char* w : words) {
        if (i >= t.size() || !t[i].is(w)) return false;
        ++i;
    }
    return true;
}

[[noreturn]] void insufficient() {
    throw OracleError(1031, "ORA-01031: insufficient privileges");
}

[[noreturn]] void invalidOption() {
    throw OracleError(922, "ORA-00922: missing or invalid option");
}

[[noreturn]] void invalidPassword() {
    throw OracleError(988, "ORA-00988: missing or invalid password(s)");
}

// A user, role or object name part: unquoted names in upper case, quoted ones as written.
std::string nameAt(const std::vector<Token>& t, size_t i) {
    if (i >= t.size() || (t[i].kind != TokKind::Word && t[i].kind != TokKind::QuotedIdent)) invalidOption();
    return t[i].text;
}

// The password after IDENTIFIED BY, as Oracle takes it: an identifier as typed, or a double-quoted
// text kept whole. Anything else is refused, never cut down to its first part.
std::string passwordAt(const std::vector<Token>& t, size_t i) {
    if (i >= t.size()) invalidPassword();
    if (t[i].kind == TokKind::QuotedIdent) {
        if (t[i].text.empty()) invalidPassword();
        return t[i].text;
    }
    if (t[i].kind != TokKind::Word || !std::isalpha(static_cast<unsigned char>(t[i].raw[0])))
        invalidPassword();
    return t[i].raw;
}

// The first two words, read without tokenizing: most statements are none of ours.
bool accountWords(std::string_view sql) {
    auto word = [&](size_t& p) {
        for (;;) { // blanks and comments before the word
            p = sql.find_first_not_of(" \t\r\n", p);
            if (p == std::string_view::npos) return std::string_view();
            if (sql.compare(p, 2, "--") == 0) {
                p = sql.find('\n', p);
            } else if (sql.compare(p, 2, "/*") == 0) {
                p = sql.find("*/", p + 2);
                if (p != std::string_view::npos) p += 2;
            } else {
                break;
            }
            if (p == std::string_view::npos) return std::string_view();
        }
        const size_t start = p;
        while (p < sql.size() && std::isalpha(static_cast<unsigned char>(sql[p])))
            ++p;
        return sql.substr(start, p - start);
    };
    auto is = [](std::string_view w, std::string_view upper) {
        if (w.size() != upper.size()) return false;
        for (size_t i = 0; i < w.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(w[i])) != upper[i]) return false;
        return true;
    };
    size_t p = 0;
    const std::string_view first = word(p);
    if (is(first, "GRANT") || is(first, "REVOKE")) return true;
    if (!is(first, "SET") && !is(first, "CREATE") && !is(first, "ALTER") && !is(first, "DROP")) return false;
    const std::string_view second = p == std::string_view::npos ? std::string_view() : word(p);
    return is(second, "ROLE") || is(second, "USER");
}

unsigned privilegeBit(const Token& tok) {
    if (tok.is("SELECT")) return internal::kSelect;
    if (tok.is("INSERT")) return internal::kInsert;
    if (tok.is("UPDATE")) return internal::kUpdate;
    if (tok.is("DELETE")) return internal::kDelete;
    if (tok.is("EXECUTE")) return internal::kExecute;
    if (tok.is("ALL")) return internal::kAllPrivileges;
    return 0;
}

} // namespace

bool SessionImpl::accountStatement(std::string_view sql) {
    if (!accountWords(sql)) return false;
    std::vector<Token> t;
    try {
        t = internal::tokenize(sql);
    } catch (const OracleError&) {
        invalidOption(); // the text may hold a password: never shown back
    }
    while (!t.empty() && t.back().kind == TokKind::Semicolon)
        t.pop_back();
    for (auto& tok : t)
        if (tok.kind == TokKind::Semicolon) throw OracleError(911, "ORA-00911: invalid character");
    if (startsWithWords(t, {"SET", "ROLE"})) {
        setRole(t);
        return true;
    }
    commit(); // an account statement is DDL: it commits what the session had pending
    if (startsWithWords(t, {"GRANT"}) || startsWithWords(t, {"REVOKE"})) {
        grantOrRevoke(t, t[0].is("GRANT"));
        return true;
    }
    const bool create = t[0].is("CREATE");
    const bool user = t.size() > 1 && t[1].is("USER");
    auto& access = db_.access();
    refreshRights();
    if (t[0].is("DROP")) {
        dropAccount(t, user);
        return true;
    }
    const std::string name = nameAt(t, 2);
    if (!user) { // CREATE ROLE name [NOT IDENTIFIED | IDENTIFIED BY password], ALTER ROLE the same
        std::string password;
        size_t i = 3;
        bool identified = false;
        if (i + 1 < t.size() && t[i].is("NOT") && t[i + 1].is("IDENTIFIED")) {
            identified = true;
            i += 2;
        } else if (i < t.size() && t[i].is("IDENTIFIED")) {
            if (i + 1 >= t.size() || !t[i + 1].is("BY")) invalidOption();
            password = passwordAt(t, i + 2);
            identified = true;
            i += 3;
        }
        if (i < t.size()) invalidOption();
        if (!create) {
            if (!identified) invalidOption();
            if (!access.isRole(name)) throw OracleError(1919, "ORA-01919: role '" + name + "' does not exist");
            if (name == internal::kAdministratorRole) insufficient();
            if (!admin_ && !access.roleAdminOption(user_, name)) insufficient();
            db_.createRole(name, password); // the new password, or none
            return true;
        }
        if (!admin_) insufficient();
        // a schema script names the roles it grants to; one made before (with its password) stays
        if (uid_ == 0 && access.isRole(name) && password.empty()) return true;
        if (access.isRole(name) || access.isUser(name))
            throw OracleError(1921,
                              "ORA-01921: role name '" + name + "' conflicts with another user or role name");
        db_.createRole(name, password);
        return true;
    }
    // ALTER USER name ACCOUNT LOCK | UNLOCK, DEFAULT ROLE ...
    if (!create && t.size() > 3 && (t[3].is("ACCOUNT") || t[3].is("DEFAULT"))) {
        if (!admin_) insufficient();
        if (!access.isUser(name) || name == internal::kServerUser)
            throw OracleError(1918, "ORA-01918: user '" + name + "' does not exist");
        alterUserOptions(t, name, 3);
        return true;
    }
    // CREATE USER name IDENTIFIED BY password / ALTER USER name IDENTIFIED BY password [REPLACE old],
    // either with ACCOUNT LOCK | UNLOCK after it
    if (t.size() < 5 || !t[3].is("IDENTIFIED") || !t[4].is("BY")) {
        if (t.size() > 3 && !t[3].is("IDENTIFIED")) invalidOption();
        invalidPassword();
    }
    const std::string password = passwordAt(t, 5);
    size_t i = 6;
    std::string old;
    if (!create && i < t.size() && t[i].is("REPLACE")) {
        old = passwordAt(t, i + 1);
        i += 2;
    }
    const size_t options = i;
    if (i < t.size() && t[i].is("ACCOUNT")) i += 2;
    if (i < t.size()) invalidOption();
    if (options < t.size() && !admin_) insufficient();
    if (create) {
        if (!admin_) insufficient();
        if (access.isUser(name) || access.isRole(name))
            throw OracleError(1920,
                              "ORA-01920: user name '" + name + "' conflicts with another user or role name");
    } else {
        if (!admin_ && name != user_) insufficient();
        if (!access.isUser(name) || name == internal::kServerUser)
            throw OracleError(1918, "ORA-01918: user '" + name + "' does not exist");
        if (!old.empty() && !db_.checkUser(name, old))
            throw OracleError(28008, "ORA-28008: invalid old password");
    }
    db_.createUser(name, password);
    if (options < t.size()) alterUserOptions(t, name, options);
    db_.schemaChanged();
    return true;
}

// ACCOUNT LOCK | UNLOCK, DEFAULT ROLE {ALL [EXCEPT r, ...] | NONE | r, ...} from t[i] on.
void SessionImpl::alterUserOptions(const std::vector<Token>& t, const std::string& name, size_t i) {
    auto& access = db_.access();
    if (t[i].is("ACCOUNT")) {
        if (i + 2 != t.size() || !(t[i + 1].is("LOCK") || t[i + 1].is("UNLOCK"))) invalidOption();
        access.setLocked(name, t[i + 1].is("LOCK"));
        return;
    }
    if (i + 1 >= t.size() || !t[i + 1].is("ROLE")) invalidOption();
    i += 2;
    if (i >= t.size()) invalidOption();
    const auto granted = access.grantedRoles(name);
    auto listed = [&](size_t from) {
        std::set<std::string> roles;
        for (size_t k = from; k < t.size(); ++k) {
            if (t[k].kind == TokKind::Comma) continue;
            const std::string role = nameAt(t, k);
            if (!granted.count(role))
                throw OracleError(1955, "ORA-01955: DEFAULT ROLE '" + role + "' not granted to user");
            roles.insert(role);
        }
        return roles;
    };
    std::set<std::string> notDefault;
    if (t[i].is("NONE")) {
        if (i + 1 != t.size()) invalidOption();
        notDefault = granted;
    } else if (t[i].is("ALL")) {
        if (i + 1 < t.size()) {
            if (!t[i + 1].is("EXCEPT") || i + 2 >= t.size()) invalidOption();
            notDefault = listed(i + 2);
        }
    } else {
        const auto defaults = listed(i);
        for (auto& r : granted)
            if (!defaults.count(r)) notDefault.insert(r);
    }
    notDefault.erase(internal::kAdministratorRole);
    access.setNonDefaultRoles(name, notDefault);
}

// DROP USER name [CASCADE] (its objects go with CASCADE only), DROP ROLE name.
void SessionImpl::dropAccount(const std::vector<Token>& t, bool user) {
    auto& access = db_.access();
    const std::string name = nameAt(t, 2);
    const bool cascade = user && t.size() == 4 && t[3].is("CASCADE");
    if (t.size() > 3 && !cascade) invalidOption();
    if (!user) {
        if (!access.isRole(name)) throw OracleError(1919, "ORA-01919: role '" + name + "' does not exist");
        if (name == internal::kAdministratorRole) insufficient();
        if (!admin_ && !access.roleAdminOption(user_, name)) insufficient();
        access.dropGrantee(name);
        db_.schemaChanged();
        return;
    }
    if (!admin_) insufficient();
    if (!access.isUser(name) || name == internal::kServerUser)
        throw OracleError(1918, "ORA-01918: user '" + name + "' does not exist");
    if (name == user_) throw OracleError(1940, "ORA-01940: cannot drop a user that is currently connected");
    // his objects: those of his schema and the unqualified ones he created
    std::vector<std::pair<std::string, std::string>> objects; // kind, mapped name
    sqlite3_stmt* q = nullptr;
    const std::string prefix = name + ".";
    const char* sql =
        "SELECT CASE WHEN type = 'view' THEN 'VIEW' ELSE 'TABLE' END, name FROM sqlite_schema WHERE type IN "
        "('table', 'view') AND substr(name, 1, length(?1)) = ?1 UNION SELECT 'TABLE', NAME FROM _MORVA_GTT WHERE "
        "substr(NAME, 1, length(?1)) = ?1 UNION SELECT 'SEQUENCE', NAME FROM _MORVA_SEQUENCES WHERE "
        "substr(NAME, 1, length(?1)) = ?1 UNION SELECT CASE WHEN S.type = 'view' THEN 'VIEW' WHEN Q.NAME IS NOT "
        "NULL THEN 'SEQUENCE' ELSE 'TABLE' END, O.NAME FROM _MORVA_OBJECTS O LEFT JOIN sqlite_schema S ON "
        "S.name = O.NAME LEFT JOIN _MORVA_SEQUENCES Q ON Q.NAME = O.NAME WHERE O.OWNER = ?2";
    {
        internal::AlteringTable own; // the server's own look-up
        if (sqlite3_prepare_v2(conn_->db, sql, -1, &q, nullptr) != SQLITE_OK) {
            sqlite3_finalize(q);
            fail(SQLITE_ERROR, internal::StatementKind::Ddl);
        }
        sqlite3_bind_text(q, 1, prefix.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(q, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(q) == SQLITE_ROW)
            objects.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)),
                                 reinterpret_cast<const char*>(sqlite3_column_text(q, 1)));
        sqlite3_finalize(q);
    }
    if (!objects.empty() && !cascade)
        throw OracleError(1922, "ORA-01922: CASCADE must be specified to drop '" + name + "'");
    // views first, so no table is dropped under one
    std::stable_sort(objects.begin(), objects.end(),
                     [](const auto& a, const auto& b) { return (a.first == "VIEW") > (b.first == "VIEW"); });
    for (auto& [kind, object] : objects) {
        std::string quoted;
        size_t p = 0;
        for (;;) {
            const auto d = object.find('.', p);
            quoted += internal::quoteIdent(object.substr(p, d == std::string::npos ? std::string::npos : d - p));
            if (d == std::string::npos) break;
            quoted += ".";
            p = d + 1;
        }
        runSql("DROP " + kind + " " + quoted, {});
    }
    access.dropGrantee(name);
    db_.schemaChanged();
}

// SET ROLE r [IDENTIFIED BY p], ... | ALL | NONE. Only a role granted to the user (or to PUBLIC) is
// enabled; one with a password needs it unless it is one of his default roles.
void SessionImpl::setRole(const std::vector<Token>& t) {
    auto& access = db_.access();
    auto granted = access.grantedRoles(user_);
    for (auto& r : access.grantedRoles("PUBLIC"))
        granted.insert(r);
    const auto notDefault = access.nonDefaultRoles(user_);
    size_t i = 2;
    if (i < t.size() && (t[i].is("NONE") || t[i].is("ALL"))) {
        if (i + 1 < t.size()) throw OracleError(933, "ORA-00933: SQL command not properly ended");
        roles_.clear();
        if (t[i].is("ALL")) // every granted role but those set apart that need their password
            for (auto& r : granted)
                if (!notDefault.count(r) || db_.checkRole(r, "") == 0) roles_.insert(r);
        roles_.erase(internal::kAdministratorRole);
        rightsGen_ = 0;
        return;
    }
    std::set<std::string> roles;
    while (i < t.size()) {
        const std::string role = nameAt(t, i);
        std::string password;
        bool withPassword = false;
        ++i;
        if (i + 1 < t.size() && t[i].is("IDENTIFIED") && t[i + 1].is("BY")) {
            if (i + 2 >= t.size())
                throw OracleError(1979, "ORA-01979: missing or invalid password for role '" + role + "'");
            password = t[i + 2].kind == TokKind::Word ? t[i + 2].raw : t[i + 2].text;
            withPassword = true;
            i += 3;
        }
        // a role never granted to the user is refused whatever the password
        if (!granted.count(role) && !admin_)
            throw OracleError(1924, "ORA-01924: role '" + role + "' not granted or does not exist");
        int rc = db_.checkRole(role, password);
        // a default role is enabled without its password; one set apart only with it
        if (rc == 1979 && !withPassword && granted.count(role) && !notDefault.count(role)) rc = 0;
        if (rc == 1924)
            throw OracleError(1924, "ORA-01924: role '" + role + "' not granted or does not exist");
        if (rc == 1979)
            throw OracleError(1979, "ORA-01979: missing or invalid password for role '" + role + "'");
        roles.insert(role);
        if (i < t.size() && t[i].kind == TokKind::Comma)
            ++i;
        else if (i < t.size())
            throw OracleError(933, "ORA-00933: SQL command not properly ended");
    }
    roles_ = roles;
    rightsGen_ = 0;
}

// GRANT privileges ON object TO grantees [WITH GRANT OPTION] | GRANT roles and system privileges TO
// grantees [WITH ADMIN OPTION], and REVOKE ... FROM.
void SessionImpl::grantOrRevoke(const std::vector<Token>& t, bool grant) {
    auto& access = db_.access();
    refreshRights();
    const char* toWord = grant ? "TO" : "FROM";
    size_t i = 1;
    std::vector<std::string> items;
    std::vector<std::string> systemPrivileges;
    unsigned privileges = 0;
    bool objectGrant = false;
    while (i < t.size() && !t[i].is("ON") && !t[i].is(toWord)) {
        if (t[i].kind == TokKind::Comma) {
            ++i;
            continue;
        }
        if (t[i].is("CREATE")) { // CREATE SESSION, TABLE, VIEW, SEQUENCE
            if (i + 1 >= t.size() || !(t[i + 1].is("SESSION") || t[i + 1].is("TABLE") || t[i + 1].is("VIEW") ||
                                       t[i + 1].is("SEQUENCE")))
                throw OracleError(990, "ORA-00990: missing or invalid privilege");
            systemPrivileges.push_back("CREATE " + t[i + 1].text);
            i += 2;
            continue;
        }
        if (i + 1 < t.size() && t[i + 1].is("ANY")) throw OracleError(990, "ORA-00990: missing or invalid privilege");
        const unsigned bit = privilegeBit(t[i]);
        if (bit) {
            privileges |= bit;
            if (t[i].is("ALL") && i + 1 < t.size() && t[i + 1].is("PRIVILEGES")) ++i;
        } else {
            items.push_back(nameAt(t, i));
        }
        ++i;
    }
    if (i < t.size() && t[i].is("ON")) objectGrant = true;
    if (objectGrant && (!items.empty() || !systemPrivileges.empty())) invalidOption();
    if (!objectGrant && privileges) invalidOption();
    std::string object;
    if (objectGrant) {
        ++i;
        object = nameAt(t, i++);
        while (i + 1 < t.size() && t[i].kind == TokKind::Dot) {
            object += "." + nameAt(t, i + 1);
            i += 2;
        }
    }
    if (i >= t.size() || !t[i].is(toWord)) invalidOption();
    ++i;
    std::vector<std::string> grantees;
    while (i < t.size()) {
        if (t[i].is("WITH") || t[i].is("CASCADE")) break;
        grantees.push_back(nameAt(t, i++));
        if (i < t.size() && t[i].kind == TokKind::Comma) ++i;
    }
    if (grantees.empty()) invalidOption();
    bool withOption = false;
    if (i < t.size()) {
        // WITH GRANT OPTION for object privileges, WITH ADMIN OPTION for roles and system privileges
        const bool ok = grant && i + 3 == t.size() && t[i].is("WITH") && t[i + 2].is("OPTION") &&
                        (objectGrant ? t[i + 1].is("GRANT") : t[i + 1].is("ADMIN"));
        if (!ok) invalidOption();
        withOption = true;
    }
    for (auto& g : grantees)
        if (g != "PUBLIC" && !access.isUser(g) && !access.isRole(g))
            throw OracleError(1917, "ORA-01917: user or role '" + g + "' does not exist");

    if (!objectGrant) {
        for (auto& role : items)
            if (!access.isRole(role)) throw OracleError(1919, "ORA-01919: role '" + role + "' does not exist");
        if (!admin_) {
            for (auto& role : items)
                if (role == internal::kAdministratorRole || !access.roleAdminOption(user_, role))
                    throw OracleError(1932, "ORA-01932: ADMIN option not granted for role '" + role + "'");
            for (auto& p : systemPrivileges)
                if (!access.systemAdminOption(user_, p)) insufficient();
        }
        for (auto& g : grantees) {
            for (auto& role : items) {
                if (role == g) throw OracleError(1934, "ORA-01934: circular role grant detected");
                if (grant)
                    access.grantRole(g, role, withOption);
                else if (!access.revokeRole(g, role))
                    throw OracleError(1951, "ORA-01951: ROLE '" + role + "' not granted to '" + g + "'");
            }
            for (auto& p : systemPrivileges) {
                if (grant)
                    access.grantSystem(g, p, withOption);
                else if (!access.revokeSystem(g, p))
                    throw OracleError(1952, "ORA-01952: system privileges not granted to '" + g + "'");
            }
        }
        return;
    }
    // an unqualified name is the user's own schema object, as in a statement
    if (object.find('.') == std::string::npos && !nameSchema().empty()) {
        const std::string qualified = nameSchema() + "." + object;
        const std::string owner = db_.unqualifiedOwner(object);
        if (access.objectExists(qualified) || (owner != user_ && owner != internal::kServerUser) ||
            !access.objectExists(object))
            object = qualified;
    }
    if (internal::reservedName(object) || !access.objectExists(object)) {
        throw OracleError(942, "ORA-00942: table or view does not exist");
    }
    if (internal::serverOnly(object) && (privileges & ~internal::kSelect)) insufficient();
    const std::string owner = access.ownerOf(object);
    std::string grantor; // a grantee passing on what he holds with grant option
    if (!admin_ && owner != user_) {
        // a grantee passes on what he holds with grant option, and takes back only what he passed on
        bool may = true;
        if (grant)
            may = (access.grantable(user_, object) & privileges) == privileges;
        else
            for (auto& g : grantees)
                may = may && (access.passedOn(user_, g, object) & privileges) == privileges;
        if (!may) {
            if (rightsOn(object) == 0) throw OracleError(942, "ORA-00942: table or view does not exist");
            insufficient();
        }
        grantor = user_;
    }
    if (grant && withOption)
        for (auto& g : grantees)
            if (g != "PUBLIC" && access.isRole(g))
                throw OracleError(1926, "ORA-01926: cannot GRANT to a role WITH GRANT OPTION");
    // a view is passed on only as far as its owner may pass on what it reads
    if (grant)
        for (auto& base : access.viewBases(object))
            if (!ownerHolds(owner, base, internal::kSelect, true))
                throw OracleError(1720, "ORA-01720: grant option does not exist for '" + base + "'");
    for (auto& g : grantees) {
        if (grant)
            access.grant(g, object, privileges, withOption, grantor);
        else if (!access.revoke(g, object, privileges))
            throw OracleError(1927, "ORA-01927: cannot REVOKE privileges you did not grant");
    }
}

} // namespace server

namespace server::internal {

std::string maskPasswords(std::string_view statement) {
    std::vector<Token> t;
    try {
        t = tokenize(statement);
    } catch (const OracleError&) {
        // an unreadable statement shows nothing after IDENTIFIED
        const auto p = upperAscii(statement).find("IDENTIFIED");
        if (p == std::string::npos) return std::string(statement);
        return std::string(statement.substr(0, p)) + "IDENTIFIED ****";
    }
    // From the token after IDENTIFIED BY (or REPLACE) to the end of its clause, whatever its tokens:
    // the next clause's word, a comma between roles, or the end.
    auto clauseEnd = [&](size_t k) {
        while (k < t.size() && t[k].kind != TokKind::Comma && t[k].kind != TokKind::Semicolon &&
               !t[k].is("REPLACE") && !t[k].is("ACCOUNT") && !t[k].is("DEFAULT") && !t[k].is("PASSWORD"))
            ++k;
        return k;
    };
    std::vector<std::pair<size_t, size_t>> secrets; // token ranges [from, to) that are passwords
    bool identified = false;
    for (size_t i = 0; i < t.size(); ++i) {
        size_t from = t.size();
        if (i + 1 < t.size() && t[i].is("IDENTIFIED") && t[i + 1].is("BY")) {
            identified = true;
            from = i + 2;
        } else if (identified && t[i].is("REPLACE")) {
            from = i + 1;
        }
        if (from >= t.size()) continue;
        const size_t to = std::max(clauseEnd(from + 1), from + 1);
        secrets.emplace_back(from, to);
        i = to - 1;
    }
    std::string out(statement);
    for (auto k = secrets.rbegin(); k != secrets.rend(); ++k) {
        const size_t from = t[k->first].pos;
        size_t to = k->second < t.size() ? t[k->second].pos : statement.size();
        while (to > from && std::isspace(static_cast<unsigned char>(statement[to - 1])))
            --to;
        out.replace(from, to - from, "****");
    }
    return out;
}

} // namespace server::internal
