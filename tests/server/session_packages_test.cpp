// What the libraries' first statements rely on through a session: the current company set by a
// block and read back in SQL, and the preference upsert block inserting then updating.
#include "tests/server/session_fixture.h"

namespace server::testing {
namespace {

using SessionPackages = SessionTest;

TEST_F(SessionPackages, CurrentCompanySetByABlockIsReadInSql) {
    // No commit follows the block: the company lives in the session's package state, so the next
    // statement of the same session reads it back without one.
    run("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(:empresa); END;", {{"empresa", 7.0}});
    auto r = run("select MORVA.PKG_MORVA.Get_Empresa EMPRESA from dual");
    ASSERT_EQ(r.result.columns.at(0).name, "EMPRESA");
    EXPECT_EQ(r.result.rows.at(0).at(0).asReal(), 7.0);
    // Same database and same user, so the session is the only thing that differs from the first
    // read.
    auto other = Session::connect(db, "MORVA", "morva-test");
    auto o = other->execute("select MORVA.PKG_MORVA.Get_Empresa EMPRESA from dual");
    EXPECT_NE(o.result.rows.at(0).at(0), Value(7)) << "package state is per session";
}

TEST_F(SessionPackages, PreferenceUpsertInsertsFirstAndUpdatesAfter) {
    db->installSchema();
    const char* block = R"(BEGIN
  UPDATE MORVA.PREFERENCIA_USUARIO
     SET PREFERENCIA = :PREFERENCIA
   WHERE USERNAME = USER
     AND FORM = :FORM;
  IF SQL%ROWCOUNT = 0 THEN
    INSERT INTO MORVA.PREFERENCIA_USUARIO (ID_PREFERENCIA_USUARIO, USERNAME, FORM, PREFERENCIA)
    VALUES (MORVA.SQ_PREFERENCIA_USUARIO.NEXTVAL, USER, :FORM, :PREFERENCIA);
  END IF;
END;)";
    // The two blobs differ in their middle byte alone, which is enough to tell which run's value
    // was stored.
    Blob first{'[', 'a', ']'}, second{'[', 'b', ']'};
    // The first run's UPDATE matches no row, so SQL%ROWCOUNT is 0 and the INSERT takes a sequence
    // number. The second run's UPDATE matches that row and skips the INSERT, leaving one row.
    run(block, {{"FORM", "F_Teste"}, {"PREFERENCIA", first}});
    run(block, {{"FORM", "F_Teste"}, {"PREFERENCIA", second}});
    auto r = run("select id_preferencia_usuario, username, form, preferencia from morva.preferencia_usuario");
    ASSERT_EQ(r.result.rows.size(), 1u);
    // The id is still the first sequence number, so the second run changed the row in place.
    EXPECT_EQ(r.result.rows[0][0], Value(1));
    EXPECT_EQ(r.result.rows[0][1], Value("MORVA"));
    EXPECT_EQ(r.result.rows[0][2], Value("F_Teste"));
    EXPECT_EQ(r.result.rows[0][3], Value(second));
}

} // namespace
} // namespace server::testing
