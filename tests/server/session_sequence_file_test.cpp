// Sequence numbers in a database file: a number once given out is never given out again, also
// when the transaction that took it is undone and the file is opened anew (as the next run of a
// program opens it).
#include "server/Session.h"

#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace server::testing {
namespace {

struct Undoing {
    const char* name;
    std::vector<std::string> statements; // run in order; "!" before one that is expected to fail
    bool closeOpen = false;              // the session is closed with its transaction still open
};

class SequenceInFile : public ::testing::TestWithParam<Undoing> {
protected:
    void SetUp() override {
        path = ::testing::TempDir() + "morva-seq-" + std::to_string(::getpid()) + "-" +
               std::to_string(counter++) + ".db";
        Remove();
        auto db = Database::open(path);
        db->createAdministrator("MORVA", "x");
        db->runScript("create sequence morva.sq_t start with 1 increment by 1 nocache;\n"
                      "create table morva.t (n number(10) primary key);\n");
    }
    void TearDown() override { Remove(); }
    void Remove() {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(path + suffix);
    }

    std::string path;
    static inline int counter = 0;
};

TEST_P(SequenceInFile, TheNextOpeningGoesOnPastTheNumberGivenOut) {
    const Undoing& c = GetParam();
    {
        auto db = Database::open(path);
        auto s = Session::connect(db, "MORVA", "x");
        for (const std::string& st : c.statements) {
            if (st.front() == '!') {
                EXPECT_THROW(s->execute(st.substr(1)), OracleError) << st;
                continue;
            }
            if (st == "ROLLBACK")
                s->rollback();
            else if (st == "COMMIT")
                s->commit();
            else
                s->execute(st);
        }
        if (c.closeOpen) s->close();
    }
    auto db = Database::open(path);
    auto s = Session::connect(db, "MORVA", "x");
    EXPECT_EQ(s->execute("select morva.sq_t.nextval from dual").result.rows.at(0).at(0), Value(2)) << c.name;
    // Number 1 is given out again nowhere: a row keyed by the next number goes in.
    EXPECT_NO_THROW(s->execute("insert into morva.t values (morva.sq_t.currval)")) << c.name;
}

// Number 1 is taken in each case, and each case undoes the work that took it in its own way.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SequenceInFile,
    ::testing::Values(
        Undoing{"committed with its row", {"insert into morva.t values (morva.sq_t.nextval)", "COMMIT"}},
        // A window's new row: the key taken after a read, the refused save rolled back, the row
        // saved later with the same key.
        Undoing{"taken after a read, rolled back, then saved",
                {"savepoint antes", "select count(*) from morva.t", "select morva.sq_t.nextval from dual",
                 "ROLLBACK", "insert into morva.t values (1)", "COMMIT"}},
        Undoing{"rolled back with its row", {"insert into morva.t values (morva.sq_t.nextval)", "ROLLBACK"}},
        Undoing{"a savepoint rolled back to",
                {"insert into morva.t values (100)", "savepoint s",
                 "insert into morva.t values (morva.sq_t.nextval)", "rollback to s", "COMMIT"}},
        Undoing{"the insert that took it refused",
                {"insert into morva.t values (1)", "COMMIT",
                 "!insert into morva.t values (morva.sq_t.nextval)", "COMMIT"}},
        Undoing{"a failing block",
                {"!begin insert into morva.t values (morva.sq_t.nextval); "
                 "raise_application_error(-20001, 'recusado'); end;"}},
        Undoing{"a failing block inside a transaction",
                {"insert into morva.t values (100)",
                 "!begin insert into morva.t values (morva.sq_t.nextval); "
                 "raise_application_error(-20001, 'recusado'); end;",
                 "COMMIT"}},
        Undoing{"the session closed with it open",
                {"savepoint antes", "select count(*) from morva.t", "select morva.sq_t.nextval from dual"},
                true}),
    [](const ::testing::TestParamInfo<Undoing>& i) {
        std::string n;
        for (const char* p = i.param.name; *p; ++p)
            n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

} // namespace
} // namespace server::testing
