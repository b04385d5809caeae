// libFuzzer target for evaluation: the input's statements and blocks run on an in-memory database,
// under a call time limit, as its administrator would run them (scripts/fuzz.sh adds the memory
// bound). Each either succeeds or raises OracleError; nothing else may escape, crash or hang.
#include "server/Session.h"
#include "server/sql/Engine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::size_t kMaxStatements = 24;
constexpr int kCallLimitMs = 250;
constexpr int kInputsPerDatabase = 8;

// A database takes a tenth of a second to make: one serves a few inputs, each rolled back after it
// ran, and a fresh one follows, so what DDL commits (tables, their rows) does not pile up.
struct Fixture {
    std::shared_ptr<server::Database> db;
    std::unique_ptr<server::Session> session;
    int inputs = 0;

    server::Session& next() {
        if (!session || !session->connected() || ++inputs > kInputsPerDatabase) {
            session.reset();
            db = server::Database::memory();
            db->createAdministrator("MORVA", "fuzz");
            db->setLockTimeout(10);
            session = server::Session::connect(db, "MORVA", "fuzz");
            session->setCallTimeLimit(kCallLimitMs);
            inputs = 0;
        }
        return *session;
    }
};

} // namespace

// Undefined behaviour is a finding like a crash: stop at the first.
extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // a log-in per database: the password's hash need not be strong here
    setenv("MORVA_SERVER_PASSWORD_ITERATIONS", "1000", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // never destroyed: the server's own statics go first at exit
    static Fixture& fixture = *new Fixture;
    std::string_view script(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> statements;
    try {
        statements = server::internal::splitScript(script);
    } catch (const server::OracleError&) {
        return 0;
    }
    if (statements.size() > kMaxStatements) statements.resize(kMaxStatements);
    server::Session& session = fixture.next();
    for (const auto& sql : statements) {
        try {
            auto result = session.execute(sql);
            (void)result;
        } catch (const server::OracleError&) {
        }
    }
    try {
        if (session.connected()) session.rollback();
    } catch (const server::OracleError&) {
    }
    return 0;
}
