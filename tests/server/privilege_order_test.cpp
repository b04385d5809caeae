// A user who may not write a table is told so before being told the server lacks the form of the
// statement: the privilege error comes first, as Oracle checks rights before running anything.
#include "tests/server/session_fixture.h"

namespace server::testing {
namespace {

class PrivilegeOrder : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        run("CREATE TABLE MORVA.T (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(20))");
        run("INSERT INTO MORVA.T VALUES (1, 'um')");
        session->commit();
        run("CREATE USER LEITOR IDENTIFIED BY leitor1");
        run("GRANT CREATE SESSION TO LEITOR");
        run("GRANT SELECT ON MORVA.T TO LEITOR");
        leitor = Session::connect(db, "LEITOR", "leitor1");
    }

    std::unique_ptr<Session> leitor;
};

TEST_F(PrivilegeOrder, ARightMissingComesBeforeAFormTheServerLacks) {
    const char* merge = "MERGE INTO MORVA.T D USING (SELECT 1 ID FROM DUAL) S ON (D.ID = S.ID) "
                        "WHEN MATCHED THEN UPDATE SET D.NOME = 'x' DELETE WHERE D.NOME = 'x'";
    EXPECT_EQ(codeOf(*leitor, merge), 1031);
    EXPECT_EQ(codeOf(*session, merge), 3001) << "the owner meets the unimplemented form";
    EXPECT_EQ(codeOf(*leitor, "UPDATE MORVA.T SET NOME = 'x' WHERE ROWNUM + 1 < 3"), 1031);
    EXPECT_EQ(codeOf(*leitor, "DELETE FROM MORVA.NADA WHERE ROWNUM + 1 < 3"), 942);
    EXPECT_EQ(codeOf(*leitor, "SELECT EXTRACT(HOUR FROM SYSDATE) FROM MORVA.T"), 3001)
        << "a read it may make meets the form";
}

} // namespace
} // namespace server::testing
