// A small in-memory database with the installed schema, one user and the database "Data_Base"
// adopting that user's session, as the library sees it; a statement spy on the connection.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/data/DBTables.h"
#include "platform/data/FaultInjection.h"
#include "server/Session.h"
#include "tests/support/ScriptedDialogs.h"

namespace kortavo::testing {

class MorvaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        db = server::Database::memory();
        db->installSchema();
        db->createUser("MORVA", "morva-test");
        host = server::Session::connect(db, "MORVA", "morva-test");
        host->setAutoCommit(true);
        // The library's data module may already hold the database; otherwise the test makes it.
        base = rtl::Session().FindDatabase("Data_Base");
        if (base == nullptr) {
            own = std::make_unique<rtl::TDatabase>("Data_Base");
            base = own.get();
        }
        base->SetHandle(host->handle());
        base->SetFaultInjector(&spy);
    }
    void TearDown() override {
        base->SetFaultInjector(nullptr);
        base->SetHandle(nullptr);
        own.reset();
    }

    server::ExecResult Run(const std::string& sql, const server::Binds& binds = {}) {
        return host->execute(sql, binds);
    }
    server::Value Scalar(const std::string& sql, const server::Binds& binds = {}) {
        auto r = host->execute(sql, binds);
        if (r.result.rows.empty()) return {};
        return r.result.rows[0][0];
    }
    int Count(const std::string& sql) { return static_cast<int>(Scalar(sql).asInteger()); }

    std::shared_ptr<server::Database> db;
    std::unique_ptr<server::Session> host;
    rtl::TDatabase* base = nullptr;
    std::unique_ptr<rtl::TDatabase> own;
    rtl::FaultInjector spy;
};

} // namespace kortavo::testing
