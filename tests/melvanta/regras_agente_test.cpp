// The company's agent-type permissions: the list the record window opens for the row's company,
// with its yes/no texts, and the save marking whether the company restricts agent types.
#include "tests/melvanta/detalhe_fixture.h"

#include <functional>
#include <string>
#include <utility>

namespace melvanta::testing {
namespace {

// Both rows belong to company 1, with 1 and 0 alternating from column to column, so a text taken
// from the neighbouring column would come out wrong. ANA's DEMONSTRADOR is NULL to cover a
// permission without a value.
constexpr const char* kPermissoes = R"(
INSERT INTO MORVA_VEN.PERMISSAO_TIPO_AGENTE (ID_PARAMETRO, USUARIO, GERENTE, SUPERVISOR, VENDEDOR,
  REPRESENTANTE, REVENDA, SUPLENTE, PROMOTOR, DEMONSTRADOR) VALUES (1, 'ANA', 1, 0, 1, 0, 1, 0, 1, NULL);
INSERT INTO MORVA_VEN.PERMISSAO_TIPO_AGENTE (ID_PARAMETRO, USUARIO, GERENTE, SUPERVISOR, VENDEDOR,
  REPRESENTANTE, REVENDA, SUPLENTE, PROMOTOR, DEMONSTRADOR) VALUES (1, 'BRUNO', 0, 1, 0, 1, 0, 1, 0, 1);
)";

class TipoAgenteTest : public DetalheTest {
protected:
    // The rows go in after the base set-up and before a window opens, so each test starts with two
    // for company 1 and none for company 2.
    void SetUp() override {
        DetalheTest::SetUp();
        db->runScript(kPermissoes);
    }
    // The record window goes once its script has run: the next one takes its name again.
    void Abre(std::function<void(TF_ParametrosVendaDetalhe&)> script, int empresa = 1) {
        Altera(std::move(script), empresa);
        Application->ProcessMessages();
    }
    // Saves the company's row after storing the opposite of what the book must decide.
    void SalvaCom(int empresa, const char* antes) {
        Abre(
            [&](TF_ParametrosVendaDetalhe& d) {
                // With the opposite stored first, a save that left the column alone would keep
                // antes and fail the caller's check: company 1 starts at "0" and must end at 1.
                d.MainTable->FieldByName("VISUALIZAR_TIPO_AGENTE")->SetAsString(antes);
                Click(*d.B_Grava);
                EXPECT_NE(d.MainTable->State(), rtl::dsEdit) << "the row is saved";
            },
            empresa);
    }
};

TEST_F(TipoAgenteTest, TheWindowOpensTheRowsCompanysPermissionsWithTheirYesNoTexts) {
    Abre([&](TF_ParametrosVendaDetalhe& d) {
        ASSERT_NE(d.Q_Permissao_Agente, nullptr);
        rtl::TFDQuery& q = *d.Q_Permissao_Agente;
        ASSERT_TRUE(q.Active());
        EXPECT_EQ(q.RecordCount(), 2);
        // Moves to ANA's row, since the field reads below take the current row and BRUNO's values
        // are the reverse of hers.
        ASSERT_TRUE(q.Locate("USUARIO", rtl::Variant(std::string("ANA"))));
        const struct {
            const char* coluna;
            const char* texto;
        } ana[] = {{"descricao_gerente", "Sim"},  {"descricao_supervisor", "Não"},
                   {"descricao_vendedor", "Sim"}, {"descricao_representante", "Não"},
                   {"descricao_revenda", "Sim"},  {"descricao_suplente", "Não"},
                   {"descricao_promotor", "Sim"}, {"descricao_demonstrador", "Não"}};
        for (const auto& c : ana)
            EXPECT_EQ(q.FieldByName(c.coluna)->AsString(), c.texto) << c.coluna;
        EXPECT_EQ(q.FieldByName("GERENTE")->AsInteger(), 1) << "every column of the table comes too";
        // The raw column stays null although its text above says Não: the text counts a missing
        // value as a no.
        EXPECT_TRUE(q.FieldByName("DEMONSTRADOR")->IsNull());
        Sai(d);
    });
    // An open query with no rows shows that it is limited to the company of the row being edited.
    Abre(
        [&](TF_ParametrosVendaDetalhe& d) {
            ASSERT_TRUE(d.Q_Permissao_Agente->Active());
            EXPECT_TRUE(d.Q_Permissao_Agente->IsEmpty()) << "company 2 has no permission rows";
            Sai(d);
        },
        2);
}

TEST_F(TipoAgenteTest, ASaveMarksACompanyWithPermissionRowsAndClearsOneWithout) {
    SalvaCom(1, "0");
    EXPECT_EQ(Guardado("VISUALIZAR_TIPO_AGENTE", 1).asInteger(), 1);
    SalvaCom(2, "1");
    EXPECT_EQ(Guardado("VISUALIZAR_TIPO_AGENTE", 2).asInteger(), 0);
}

TEST_F(TipoAgenteTest, TheSaveReadsThePermissionsAgainRatherThanWhatTheWindowShowed) {
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        // The rows go while the window is already open, after its query was filled; a fresh read
        // at save time is what stores 0 over the 1 set here.
        db->runScript("DELETE FROM MORVA_VEN.PERMISSAO_TIPO_AGENTE WHERE ID_PARAMETRO = 1;");
        d.MainTable->FieldByName("VISUALIZAR_TIPO_AGENTE")->SetAsString("1");
        Click(*d.B_Grava);
        EXPECT_NE(d.MainTable->State(), rtl::dsEdit);
        EXPECT_TRUE(d.Q_Permissao_Agente->IsEmpty());
    });
    EXPECT_EQ(Guardado("VISUALIZAR_TIPO_AGENTE", 1).asInteger(), 0);
}

} // namespace
} // namespace melvanta::testing
