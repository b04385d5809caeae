// A small in-memory database with one user, the host's session on it, and the database
// "Data_Base" adopting that session, as the host hands it to a library.
#pragma once

#include "platform/data/DBTables.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/FireDAC.h"
#include "server/Session.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace datatest {

class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        db = server::Database::memory();
        db->createAdministrator("MORVA", "morva-test");
        db->setLockTimeout(200);
        host = server::Session::connect(db, "MORVA", "morva-test");
        host->setAutoCommit(true);
        database = std::make_unique<rtl::TDatabase>("Data_Base");
        database->SetHandle(host->handle());
    }
    void TearDown() override { database.reset(); }

    // A statement on the host's session.
    server::ExecResult Run(const std::string& sql, const server::Binds& binds = {}) {
        return host->execute(sql, binds);
    }
    // Rows of a query as text lines "a|b|c", read on a session of its own (committed data only).
    std::vector<std::string> Committed(const std::string& sql) {
        auto other = server::Session::connect(db, "MORVA", "morva-test");
        auto r = other->execute(sql);
        std::vector<std::string> out;
        for (const auto& row : r.result.rows) {
            std::string line;
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (i) line += '|';
                line += Text(row[i]);
            }
            out.push_back(line);
        }
        return out;
    }
    static std::string Text(const server::Value& v) {
        switch (v.kind()) {
        case server::Value::Kind::Null:
            return "<null>";
        case server::Value::Kind::Integer:
            return std::to_string(v.asInteger());
        case server::Value::Kind::Real: {
            const double d = v.asReal();
            if (d == static_cast<double>(static_cast<long long>(d)))
                return std::to_string(static_cast<long long>(d));
            return std::to_string(d);
        }
        case server::Value::Kind::Text:
            return v.asText();
        default:
            return "?";
        }
    }

    std::shared_ptr<server::Database> db;
    std::unique_ptr<server::Session> host;
    std::unique_ptr<rtl::TDatabase> database;
};

} // namespace datatest
