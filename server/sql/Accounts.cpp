// Account statements of a session: CREATE/ALTER USER, CREATE ROLE, SET ROLE, GRANT and REVOKE. They
// carry passwords, so they never reach the translator, its cache or an error text; only an
// administrator manages accounts and roles, and a user changes only his own password.
#include "server/sql/Engine.h"
#include "server/sql/Privileges.h"
#include "server/sql/Tokenizer.h"

#include <cctype>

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
    if (!is(first, "SET") && !is(first, "CREATE") && !is(first, "ALTER")) return false;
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
    const std::string name = nameAt(t, 2);
    if (!user) { // CREATE ROLE name [NOT IDENTIFIED | IDENTIFIED BY password]
        if (!create) invalidOption();
        if (!admin_) insufficient();
        std::string password;
        size_t i = 3;
        if (i + 1 < t.size() && t[i].is("NOT") && t[i + 1].is("IDENTIFIED")) {
            i += 2;
        } else if (i < t.size() && t[i].is("IDENTIFIED")) {
            if (i + 1 >= t.size() || !t[i + 1].is("BY")) invalidOption();
            password = passwordAt(t, i + 2);
            i += 3;
        }
        if (i < t.size()) invalidOption();
        // a schema script names the roles it grants to; one made before (with its password) stays
        if (uid_ == 0 && access.isRole(name) && password.empty()) return true;
        if (access.isRole(name) || access.isUser(name))
            throw OracleError(1921,
                              "ORA-01921: role name '" + name + "' conflicts with another user or role name");
        db_.createRole(name, password);
        return true;
    }
    // CREATE USER name IDENTIFIED BY password / ALTER USER name IDENTIFIED BY password [REPLACE old]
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
    if (i < t.size()) invalidOption();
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
    db_.schemaChanged();
    return true;
}

// SET ROLE r [IDENTIFIED BY p], ... | ALL | NONE. A role with a password is enabled by its password;
// one without, only when it was granted to the user.
void SessionImpl::setRole(const std::vector<Token>& t) {
    auto& access = db_.access();
    size_t i = 2;
    if (i < t.size() && (t[i].is("NONE") || t[i].is("ALL"))) {
        if (i + 1 < t.size()) throw OracleError(933, "ORA-00933: SQL command not properly ended");
        if (t[i].is("NONE"))
            roles_.clear();
        else
            roles_ = access.grantedRoles(user_);
        roles_.erase(internal::kAdministratorRole);
        rightsGen_ = 0;
        return;
    }
    std::set<std::string> roles;
    const auto granted = access.grantedRoles(user_);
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
        int rc = db_.checkRole(role, password);
        // a role without a password is enabled only for a user it was granted to
        if (rc == 0 && !withPassword && !granted.count(role) && !admin_) rc = 1924;
        if (rc == 1979 && !withPassword && granted.count(role)) rc = 0; // a granted role is a default role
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

// GRANT privileges ON object TO grantees | GRANT roles TO grantees, and REVOKE ... FROM.
void SessionImpl::grantOrRevoke(const std::vector<Token>& t, bool grant) {
    auto& access = db_.access();
    refreshRights();
    const char* toWord = grant ? "TO" : "FROM";
    size_t i = 1;
    std::vector<std::string> items;
    unsigned privileges = 0;
    bool objectGrant = false;
    while (i < t.size() && !t[i].is("ON") && !t[i].is(toWord)) {
        if (t[i].kind == TokKind::Comma) {
            ++i;
            continue;
        }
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
    if (objectGrant && !items.empty()) invalidOption();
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
        if (t[i].is("WITH")) break; // WITH GRANT OPTION / WITH ADMIN OPTION: not kept
        grantees.push_back(nameAt(t, i++));
        if (i < t.size() && t[i].kind == TokKind::Comma) ++i;
    }
    if (grantees.empty()) invalidOption();
    if (i < t.size() && !(grant && i + 3 == t.size() && (t[i + 1].is("GRANT") || t[i + 1].is("ADMIN")) &&
                          t[i + 2].is("OPTION")))
        invalidOption();
    for (auto& g : grantees)
        if (g != "PUBLIC" && !access.isUser(g) && !access.isRole(g))
            throw OracleError(1917, "ORA-01917: user or role '" + g + "' does not exist");

    if (!objectGrant) {
        if (!admin_) insufficient();
        for (auto& role : items)
            if (!access.isRole(role))
                throw OracleError(1919, "ORA-01919: role '" + role + "' does not exist");
        for (auto& role : items)
            for (auto& g : grantees) {
                if (grant) {
                    access.grantRole(g, role);
                } else if (!access.revokeRole(g, role)) {
                    throw OracleError(1951, "ORA-01951: ROLE '" + role + "' not granted to '" + g + "'");
                }
            }
        return;
    }
    if (internal::reservedName(object) || !access.objectExists(object)) {
        throw OracleError(942, "ORA-00942: table or view does not exist");
    }
    if (internal::serverOnly(object) && (privileges & ~internal::kSelect)) insufficient();
    if (!admin_ && access.ownerOf(object) != user_) {
        if (rightsOn(object) == 0) throw OracleError(942, "ORA-00942: table or view does not exist");
        insufficient();
    }
    for (auto& g : grantees) {
        if (grant)
            access.grant(g, object, privileges);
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
    std::vector<size_t> secrets; // token positions whose text is a password
    bool identified = false;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].is("IDENTIFIED") && t[i + 1].is("BY")) {
            identified = true;
            if (i + 2 < t.size()) secrets.push_back(i + 2);
        }
        if (identified && t[i].is("REPLACE")) secrets.push_back(i + 1);
    }
    std::string out(statement);
    for (auto k = secrets.rbegin(); k != secrets.rend(); ++k) {
        const size_t from = t[*k].pos;
        size_t to = *k + 1 < t.size() ? t[*k + 1].pos : statement.size();
        while (to > from && std::isspace(static_cast<unsigned char>(statement[to - 1])))
            --to;
        out.replace(from, to - from, "****");
    }
    return out;
}

} // namespace server::internal
