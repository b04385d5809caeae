// A small in-memory database with one user, shared by the server's SQL and session tests.
#pragma once

#include "server/Session.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace server::testing {

// The Oracle error code a statement raises in the given session; 0 when it succeeds.
inline int codeOf(Session& s, const std::string& sql, std::string* text = nullptr) {
    try {
        s.execute(sql);
    } catch (const OracleError& e) {
        if (text) *text = e.what();
        return e.code();
    }
    return 0;
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = Database::memory();
        db->createAdministrator("MORVA", "morva-test");
        db->setLockTimeout(200);
        session = Session::connect(db, "MORVA", "morva-test");
    }

    ExecResult run(const std::string& sql, const Binds& binds = {}) { return session->execute(sql, binds); }

    // The single value of a one-row, one-column query.
    Value scalar(const std::string& sql, const Binds& binds = {}) {
        auto r = run(sql, binds);
        EXPECT_TRUE(r.hasResultSet) << sql;
        EXPECT_EQ(r.result.rows.size(), 1u) << sql;
        if (r.result.rows.empty() || r.result.rows[0].empty()) return {};
        return r.result.rows[0][0];
    }

    // The Oracle error code a statement raises; 0 when it succeeds.
    int errorOf(const std::string& sql, const Binds& binds = {}, std::string* text = nullptr) {
        try {
            run(sql, binds);
        } catch (const OracleError& e) {
            if (text) *text = e.what();
            return e.code();
        }
        return 0;
    }

    std::shared_ptr<Database> db;
    std::unique_ptr<Session> session;
};

} // namespace server::testing
