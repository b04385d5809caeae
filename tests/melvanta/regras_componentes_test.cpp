// The components that the save's rules read exist in the detail window, bound to the row as their
// pages bind them.
#include "tests/melvanta/detalhe_fixture.h"

namespace melvanta::testing {
namespace {

class ComponentesRegrasTest : public DetalheTest {};

// One expected binding: the edit's component name, the column it shows, and the name of a page
// that must be among its parents.
struct CasoComponente {
    const char* nome;
    const char* coluna;
    const char* pagina;
};

TEST_F(ComponentesRegrasTest, TheEditsTheRulesReadAreBoundToTheRowOnTheirPages) {
    const CasoComponente casos[] = {
        {"edtEmitente", "CODIGO_EMITENTE", "TabSheet6"},
        {"edtRotinaInadimplencia", "ROTINA_BLOQUEIO_INADIMPLENCIA", "TabSheet9"},
        {"DBEdittipocadastro", "CODIGO_TIPO_CADASTRO", "tabRoteirizacao"},
    };
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        for (const CasoComponente& c : casos) {
            SCOPED_TRACE(c.nome);
            auto* e = d.Controle<rtl::TDBEdit>(c.nome);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->DataField(), c.coluna);
            // The edit hangs on the list window's data source, so what is typed in the detail
            // window goes to the list's current row.
            EXPECT_EQ(e->DataSource(), Lista().dsMainTable.get());
            const rtl::TWinControl* pai = e->Parent();
            // Climbs from the edit, which may sit in nested containers, until the page is met;
            // running out of parents leaves pai null and fails the check below.
            while (pai != nullptr && pai->Name() != c.pagina)
                pai = pai->Parent();
            EXPECT_NE(pai, nullptr);
        }
        EXPECT_EQ(d.Controle<rtl::TDBEdit>("edtRotinaInadimplencia")->CharCase(), rtl::ecUpperCase);
        Sai(d);
    });
}

TEST_F(ComponentesRegrasTest, TheSafeTraceListHoldsOnlyParticipatingCustomersByName) {
    // Codes 11 and 12 take part and are inserted with the later name first, so code order would
    // give Zeta before Alfa. Customer 13 has the flag at 0 and 14 leaves it out; neither may be
    // listed.
    db->runScript(
        "INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ATIVO_SAFE_TRACE) "
        "VALUES (11, 'Zeta Carnes', '1', 1);"
        "INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ATIVO_SAFE_TRACE) "
        "VALUES (12, 'Alfa Carnes', '2', 1);"
        "INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ATIVO_SAFE_TRACE) "
        "VALUES (13, 'Beta Carnes', '3', 0);"
        "INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC) VALUES (14, 'Gama', '4');");
    Altera([&](TF_ParametrosVendaDetalhe& d) {
        ASSERT_NE(d.Q_ClientesSafeTrace, nullptr);
        ASSERT_NE(d.DS_ClientesSafeTrace, nullptr);
        EXPECT_EQ(d.DS_ClientesSafeTrace->DataSet(), d.Q_ClientesSafeTrace.get());
        // The test opens the query itself and closes it again before leaving the window.
        d.Q_ClientesSafeTrace->Open();
        std::vector<std::string> nomes;
        for (d.Q_ClientesSafeTrace->First(); !d.Q_ClientesSafeTrace->Eof(); d.Q_ClientesSafeTrace->Next())
            nomes.push_back(d.Q_ClientesSafeTrace->FieldByName("RAZAO_SOCIAL")->AsString());
        EXPECT_EQ(nomes, (std::vector<std::string>{"Alfa Carnes", "Zeta Carnes"}));
        d.Q_ClientesSafeTrace->Close();
        Sai(d);
    });
}

} // namespace
} // namespace melvanta::testing
