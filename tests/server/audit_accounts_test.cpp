// Accounts as they are stored: each password only as a salted PBKDF2 hash, refusals worded as
// Oracle's and never carrying what was typed.
#include "server/sql/Password.h"
#include "tests/server/session_fixture.h"

#include <map>
#include <set>
#include <sqlite3.h>

namespace server::testing {
namespace {

using internal::Bytes;

// Checks stored passwords from both ends. Some tests call the hashing functions directly with
// fixed salts; others create accounts through the database or SQL, read the rows back over a
// separate SQLite connection and compute the hash again. That works because each row carries its
// own salt and parameters beside the hash. The remaining tests try logins, role passwords and user
// lookups, and compare the exact error codes and texts.
std::string hex(const Bytes& b) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (auto c : b) {
        // The high four bits come first, so the byte 0xc5 is written as c and then 5, the order
        // used in the published strings.
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

Bytes bytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

struct StoredSecret {
    Bytes salt, hash;
    std::string params; // algorithm and work factor, kept with each hash
    // The count comes from the row itself and not from the current setting, so a hash can be
    // recomputed even if the two differ.
    int iterations() const { return internal::iterationsOf(params); }
};

// Reads an account table of the database file directly, as anyone with the file could.
std::map<std::string, StoredSecret> storedSecrets(const std::string& path, const std::string& table) {
    sqlite3* raw = nullptr;
    std::map<std::string, StoredSecret> out;
    // Read-only mode keeps this check from changing the database, and it makes a missing file an
    // error instead of creating an empty one.
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
        // SQLite usually hands back a handle even when opening fails, and that handle has to be
        // closed too. Closing a null one does nothing.
        sqlite3_close(raw);
        return out;
    }
    sqlite3_stmt* q = nullptr;
    // SQL parameters can stand for values but not for table names, so the name is joined into the
    // text. Callers pass fixed names.
    std::string sql = "SELECT NAME, SALT, HASH, PARAMS FROM " + table;
    if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &q, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(raw);
    } else {
        while (sqlite3_step(q) == SQLITE_ROW) {
            auto blob = [&](int i) {
                // The pointer belongs to SQLite and lasts only until the next step or finalize, so
                // the bytes are copied out at once. A NULL column gives a null pointer and length
                // 0, which makes an empty Bytes.
                auto p = static_cast<const std::uint8_t*>(sqlite3_column_blob(q, i));
                return Bytes(p, p + sqlite3_column_bytes(q, i));
            };
            // A std::string must not be built from a null pointer, so a NULL column is turned into
            // an empty string.
            const auto* params = sqlite3_column_text(q, 3);
            out[reinterpret_cast<const char*>(sqlite3_column_text(q, 0))] = {
                blob(1), blob(2), params ? reinterpret_cast<const char*>(params) : ""};
        }
    }
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one open. After a failed prepare q is null, and finalizing null does nothing.
    sqlite3_finalize(q);
    sqlite3_close(raw);
    return out;
}

// Published PBKDF2-HMAC-SHA-256 results at 4096 iterations, the count of the oldest stored hashes.
TEST(PasswordHash, MatchesPublishedPbkdf2Vectors) {
    EXPECT_EQ(hex(internal::hashPassword("password", bytesOf("salt"))),
              "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    EXPECT_EQ(hex(internal::hashPassword("passwordPASSWORDpassword",
                                         bytesOf("saltSALTsaltSALTsaltSALTsaltSALTsalt"))),
              "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1");
}

TEST(PasswordHash, ComparesOnlyTheSamePasswordAndSalt) {
    Bytes salt = bytesOf("0123456789abcdef");
    Bytes hash = internal::hashPassword("Senha-1", salt);
    EXPECT_TRUE(internal::samePassword("Senha-1", salt, hash));
    EXPECT_FALSE(internal::samePassword("senha-1", salt, hash)) << "passwords keep their case";
    EXPECT_FALSE(internal::samePassword("Senha-1 ", salt, hash));
    EXPECT_FALSE(internal::samePassword("", salt, hash));
    EXPECT_FALSE(internal::samePassword("Senha-1", bytesOf("0123456789abcdeF"), hash));
    // The stored hash is one byte short here. A comparison that looked only at the bytes both
    // sides share would accept it.
    EXPECT_FALSE(internal::samePassword("Senha-1", salt, Bytes(hash.begin(), hash.end() - 1)));
}

TEST(PasswordHash, LongPasswordsAreHashedWhole) {
    Bytes salt = bytesOf("0123456789abcdef");
    // 100 characters exceed the 64-byte block of HMAC-SHA-256, and the variants below differ only
    // at the far end, so cutting the password at any earlier point would make them match.
    std::string longer(100, 'x');
    Bytes hash = internal::hashPassword(longer, salt);
    EXPECT_TRUE(internal::samePassword(longer, salt, hash));
    EXPECT_FALSE(internal::samePassword(longer + "y", salt, hash));
    EXPECT_FALSE(internal::samePassword(std::string(99, 'x'), salt, hash));
}

TEST(PasswordHash, SaltsAreFreshEachTime) {
    std::set<std::string> salts;
    for (int i = 0; i < 20; ++i) {
        Bytes s = internal::randomSalt();
        EXPECT_EQ(s.size(), 16u);
        salts.insert(hex(s));
    }
    // A set drops duplicates, so 20 entries mean that no two of the 20 salts were equal.
    EXPECT_EQ(salts.size(), 20u);
}

using StoredAccounts = SessionTest;

TEST_F(StoredAccounts, UserTableHoldsOnlySaltedHashes) {
    db->createUser("OUTRO", "morva-test"); // the same password as MORVA
    auto users = storedSecrets(db->path(), "_MORVA_USERS");
    // Stop here if a user is missing, because the operator[] used below would quietly insert an
    // empty entry.
    ASSERT_EQ(users.count("MORVA"), 1u);
    ASSERT_EQ(users.count("OUTRO"), 1u);
    // The loop expects every stored user to have the password morva-test. A user added to the
    // fixture with another password would fail here.
    for (const auto& [name, s] : users) {
        EXPECT_EQ(s.salt.size(), 16u) << name;
        EXPECT_EQ(s.hash.size(), 32u) << name;
        EXPECT_EQ(s.params, internal::hashParameters(internal::currentIterations())) << name;
        EXPECT_EQ(s.hash, internal::hashPassword("morva-test", s.salt, s.iterations())) << name;
        // The hash must not be the bare SHA-256 of the password either; 10 is the length of
        // "morva-test" in bytes.
        EXPECT_NE(s.hash, internal::sha256(reinterpret_cast<const std::uint8_t*>("morva-test"), 10)) << name;
    }
    EXPECT_NE(users["MORVA"].salt, users["OUTRO"].salt);
    EXPECT_NE(users["MORVA"].hash, users["OUTRO"].hash) << "equal passwords must not show as equal hashes";
}

TEST_F(StoredAccounts, RoleTableHoldsOnlySaltedHashes) {
    db->createRole("MORVA_USER", "senha-do-papel");
    // The second role is made by SQL and the first by a direct call, so both ways of creating a
    // role are held to the same storage rule.
    run(R"(CREATE ROLE MORVA_ADMIN IDENTIFIED BY "senha-do-papel")");
    auto roles = storedSecrets(db->path(), "_MORVA_ROLES");
    ASSERT_EQ(roles.size(), 2u);
    for (const auto& [name, s] : roles) {
        EXPECT_EQ(s.salt.size(), 16u) << name;
        EXPECT_EQ(s.hash, internal::hashPassword("senha-do-papel", s.salt, s.iterations())) << name;
    }
    EXPECT_NE(roles["MORVA_USER"].hash, roles["MORVA_ADMIN"].hash);
}

TEST_F(StoredAccounts, ChangingAPasswordDropsTheOldOne) {
    // The map is a temporary that dies at the end of this statement, so the entry is copied and
    // not bound to a reference.
    auto before = storedSecrets(db->path(), "_MORVA_USERS")["MORVA"];
    run(R"(ALTER USER MORVA IDENTIFIED BY "nova-senha")");
    // A second connection sees only committed data, so this read also shows that the new password
    // has reached the file.
    auto after = storedSecrets(db->path(), "_MORVA_USERS")["MORVA"];
    EXPECT_NE(after.salt, before.salt);
    EXPECT_EQ(after.hash, internal::hashPassword("nova-senha", after.salt, after.iterations()));
    EXPECT_NO_THROW(Session::connect(db, "MORVA", "nova-senha"));
    EXPECT_THROW(Session::connect(db, "MORVA", "morva-test"), OracleError);
}

// One refused login. The name becomes the end of the test's name, so it must be unique and use
// only letters, digits and underscores.
struct Refusal {
    const char* name;
    const char* user;
    const char* password;
};

class LoginRefusal : public SessionTest, public ::testing::WithParamInterface<Refusal> {};

// Unknown user and wrong password read the same, so a refusal tells nothing about which users exist.
TEST_P(LoginRefusal, IsOraclesLogonDeniedWithoutWhatWasTyped) {
    const auto& c = GetParam();
    try {
        Session::connect(db, c.user, c.password);
        FAIL() << "logged in";
    } catch (const OracleError& e) {
        EXPECT_EQ(e.code(), 1017);
        // Comparing the whole text, not a part of it, leaves no room for the user name or password
        // to appear.
        EXPECT_STREQ(e.what(), "ORA-01017: invalid username/password; logon denied");
    }
}

// The blank cases show that neither the user name nor the password is trimmed before it is
// compared.
INSTANTIATE_TEST_SUITE_P(Cases, LoginRefusal,
                         ::testing::Values(Refusal{"wrong_password", "MORVA", "senha-tentada"},
                                           Refusal{"password_in_other_case", "MORVA", "MORVA-TEST"},
                                           Refusal{"password_with_blank", "MORVA", "morva-test "},
                                           Refusal{"unknown_user", "NINGUEM", "morva-test"},
                                           Refusal{"user_with_blank", "MORVA ", "morva-test"},
                                           Refusal{"empty_user", "", "morva-test"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoredAccounts, WrongRolePasswordIsOraclesErrorAndKeepsTheRolesAsTheyWere) {
    db->createRole("MORVA_USER", "papel-certo");
    std::string text;
    // errorOf gives the Oracle error number, or 0 when the statement succeeds, and puts the
    // message into text.
    EXPECT_EQ(errorOf(R"(SET ROLE MORVA_USER IDENTIFIED BY "papel-errado")", {}, &text), 1979);
    EXPECT_EQ(text, "ORA-01979: missing or invalid password for role 'MORVA_USER'");
    EXPECT_EQ(errorOf("SET ROLE MORVA_USER IDENTIFIED BY papelerrado", {}, &text), 1979) << text;
    EXPECT_EQ(text.find("papelerrado"), std::string::npos) << text;
    EXPECT_EQ(errorOf("SET ROLE MORVA_USER IDENTIFIED BY \"PAPEL-CERTO\""), 1979)
        << "role passwords keep their case";
    EXPECT_EQ(errorOf("SET ROLE MORVA_USER", {}, &text), 1979) << "a password role needs its password";
    // A role that does not exist gets its own number, 1924, even when a password is supplied, so
    // here the two refusals can be told apart.
    EXPECT_EQ(errorOf("SET ROLE NAO_HA IDENTIFIED BY \"papel-certo\"", {}, &text), 1924);
    EXPECT_EQ(text, "ORA-01924: role 'NAO_HA' not granted or does not exist");
    // The right password still works after the failed attempts above, so they have neither changed
    // nor locked the role.
    EXPECT_EQ(errorOf("SET ROLE MORVA_USER IDENTIFIED BY \"papel-certo\""), 0);
}

} // namespace
} // namespace server::testing

namespace server::testing {
namespace {

using AccountLookup = SessionTest;

TEST_F(AccountLookup, HasUserKnowsNamesInAnyCase) {
    EXPECT_TRUE(db->hasUser("MORVA"));
    EXPECT_TRUE(db->hasUser("morva"));
    EXPECT_FALSE(db->hasUser("NINGUEM"));
    EXPECT_FALSE(db->hasUser(""));
    // The name is created in capitals and looked up in mixed case, so the match does not depend on
    // how either was typed.
    run(R"(CREATE USER VENDAS IDENTIFIED BY "v")");
    EXPECT_TRUE(db->hasUser("Vendas"));
}

} // namespace
} // namespace server::testing
