// The window bases: Enter navigation of the root and of the record base, the provider flags, and
// the start-up objects in their order.
#include "components/C_PesquisaGlobalXE.h"
#include "melvanta/framework/C_DetailGridXE.h"
#include "melvanta/framework/C_EntryGridXE.h"
#include "melvanta/framework/C_Single_FormXE.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/melvanta/melvanta_fixture.h"

#include <algorithm>

namespace melvanta::testing {
namespace {

using BasesTest = MelvantaTest;

// The position in the application's component list stands for the order of creation. The lookups
// come after Global_Library because they work on its connection, as the check on the query's
// Connection shows.
TEST_F(BasesTest, StartUpCreatesTheConnectionModuleAndBothLookupsInOrder) {
    std::vector<std::string> nomes;
    for (rtl::TComponent* c : Application->ComponentList())
        nomes.push_back(c->Name());
    // A name that is not found gives the list's size, which is greater than any real position. A
    // missing F_PesquisaGlobalXE would therefore pass the order checks, and the cast with its
    // ASSERT below is what catches it.
    const auto pos = [&](const std::string& n) {
        return std::find(nomes.begin(), nomes.end(), n) - nomes.begin();
    };
    ASSERT_LT(pos("Global_Library"), static_cast<long>(nomes.size()));
    EXPECT_LT(pos("Global_Library"), pos("F_PesquisaGlobal7"));
    EXPECT_LT(pos("F_PesquisaGlobal7"), pos("F_PesquisaGlobalXE"));
    auto* xe = dynamic_cast<morva::TF_PesquisaGlobalXE*>(Application->FindComponent("F_PesquisaGlobalXE"));
    ASSERT_NE(xe, nullptr);
    EXPECT_EQ(xe->query->Connection, Global_Library->DBXConnection);
    EXPECT_EQ(Application->FindComponent("F_PesquisaGlobal7")->ClassName(), "TF_PesquisaGlobal7");
}

// Enter is fed straight to FormKeyPress, which takes the key by reference: 0 afterwards means the
// form consumed it and moved the focus, while an unchanged '\r' means it is left to the control.
// The controls are created in the order in which the focus should travel, so from m1 the next one
// is e2.
TEST_F(BasesTest, EnterMovesOnInTheRootAndInTheRecordBaseAMemoKeepsIt) {
    TCF_Single_FormXE raiz(Application);
    auto* e1 = new rtl::TEdit(&raiz);
    e1->SetParent(&raiz);
    auto* m1 = new rtl::TMemo(&raiz);
    m1->SetParent(&raiz);
    auto* e2 = new rtl::TEdit(&raiz);
    e2->SetParent(&raiz);
    raiz.Show();
    raiz.SetActiveControl(m1);
    char tecla = '\r';
    raiz.FormKeyPress(&raiz, tecla);
    EXPECT_EQ(tecla, 0) << "the root moves on from a memo too";
    EXPECT_EQ(raiz.ActiveControl(), e2);

    TCF_DetailGridXE registro(Application);
    auto* m2 = new rtl::TMemo(&registro);
    m2->SetParent(&registro);
    auto* e3 = new rtl::TEdit(&registro);
    e3->SetParent(&registro);
    registro.Show();
    registro.SetActiveControl(m2);
    // The root's handler has set the variable to 0, so it is loaded again. The later call for e3
    // needs no reload, since the memo case leaves '\r' in it.
    tecla = '\r';
    registro.FormKeyPress(&registro, tecla);
    EXPECT_EQ(tecla, '\r') << "a record window's memo keeps its line break";
    EXPECT_EQ(registro.ActiveControl(), m2);
    registro.SetActiveControl(e3);
    registro.FormKeyPress(&registro, tecla);
    EXPECT_EQ(tecla, 0);
}

// The query has two columns, so the grid starts at index 1 and must wrap to 0. Unlike the move
// between edits, the key is not consumed here.
TEST_F(BasesTest, EnterInTheLastColumnOfAGridSelectsTheFirst) {
    Conecta();
    rtl::TFDQuery q;
    q.Connection = &Conexao();
    q.SQL.SetText("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM MORVA_FIS.EMPRESA");
    rtl::TDataSource fonte;
    fonte.SetDataSet(&q);
    TCF_Single_FormXE janela(Application);
    auto* grade = new rtl::TDBGrid(&janela);
    grade->SetParent(&janela);
    grade->SetDataSource(&fonte);
    q.Open();
    janela.Show();
    janela.SetActiveControl(grade);
    grade->SetSelectedIndex(grade->Columns().Count() - 1);
    char tecla = '\r';
    janela.FormKeyPress(&janela, tecla);
    EXPECT_EQ(grade->SelectedIndex(), 0);
    EXPECT_EQ(tecla, '\r') << "the key goes on to the grid";
}

// The two calls build on each other: SetFlagKey sets the flags of the fields, giving the named key
// pfInKey and pfInWhere and leaving the others with pfInUpdate alone, then SetFlagField overrides
// single fields. With the calls swapped, the key call could give RAZAO_SOCIAL its update flag
// back.
TEST_F(BasesTest, SetFlagKeyLocatesByTheKeyAloneAndSetFlagFieldKeepsFieldsOut) {
    Conecta();
    rtl::TFDQuery q;
    q.Connection = &Conexao();
    q.SQL.SetText(
        "SELECT P.CODIGO_EMPRESA, P.PERCENTUAL_LIMITE_TROCA, E.RAZAO_SOCIAL FROM MORVA_VEN.PARAMETROS P, "
        "MORVA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND P.CODIGO_EMPRESA = 1");
    // The SELECT joins two tables, so the table that the generated UPDATE writes to is named
    // explicitly.
    q.UpdateOptions.UpdateTableName = "MORVA_VEN.PARAMETROS";
    // With cached updates Post keeps the change in memory, so the statement can be examined
    // without touching the stored row; CancelUpdates then drops the change.
    q.SetCachedUpdates(true);
    q.Open();
    // Set to true first, so that the later check proves SetFlagField clears it along with the
    // flags.
    q.FieldByName("RAZAO_SOCIAL")->Required = true;
    TCF_Global_FormXE::SetFlagKey(q, {"CODIGO_EMPRESA"});
    TCF_Global_FormXE::SetFlagField(q, {"RAZAO_SOCIAL"}, 0);
    EXPECT_EQ(q.FieldByName("CODIGO_EMPRESA")->ProviderFlags,
              rtl::pfInUpdate | rtl::pfInWhere | rtl::pfInKey);
    EXPECT_EQ(q.FieldByName("PERCENTUAL_LIMITE_TROCA")->ProviderFlags,
              static_cast<rtl::TProviderFlags>(rtl::pfInUpdate));
    EXPECT_EQ(q.FieldByName("RAZAO_SOCIAL")->ProviderFlags, 0u);
    EXPECT_FALSE(q.FieldByName("RAZAO_SOCIAL")->Required);
    // Two fields are changed but only PERCENTUAL_LIMITE_TROCA reaches the SET list: RAZAO_SOCIAL
    // has flags 0, and CODIGO_EMPRESA, though updatable, was not changed. The WHERE uses the old
    // key value alone, so no other column takes part in finding the row.
    q.Edit();
    q.FieldByName("PERCENTUAL_LIMITE_TROCA")->SetValue(rtl::Variant(7.0));
    q.FieldByName("RAZAO_SOCIAL")->SetValue(rtl::Variant(std::string("outro nome")));
    q.Post();
    EXPECT_EQ(q.GeneratedSQL(rtl::ukModify),
              "UPDATE MORVA_VEN.PARAMETROS SET PERCENTUAL_LIMITE_TROCA = "
              ":NEW_PERCENTUAL_LIMITE_TROCA WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA");
    q.CancelUpdates();
}

} // namespace
} // namespace melvanta::testing
