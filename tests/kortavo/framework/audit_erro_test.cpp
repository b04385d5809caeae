// The error window and the inconsistency list as they are laid out: captions, menu items and
// their shortcut, grid columns and order; and both ways of closing the error window.
#include "kortavo/framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "tests/kortavo/framework/boundary_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace kortavo::testing {
namespace {

using AuditErro = BibliotecaTest;

// The window is read through the global pointer and the test creates nothing itself, so the first
// check stops it before a null pointer is used.
TEST_F(AuditErro, TheErrorWindowAsDesigned) {
    ASSERT_NE(F_Erro, nullptr);
    TF_Erro& e = *F_Erro;
    EXPECT_EQ(e.Name(), "F_Erro");
    EXPECT_EQ(e.Caption(), "Mensagem");
    EXPECT_EQ(e.BorderStyle, rtl::bsNone);
    EXPECT_EQ(e.Position, rtl::poScreenCenter);
    EXPECT_EQ(e.Color(), rtl::clWhite);
    EXPECT_TRUE(e.Memo1->ReadOnly());
    EXPECT_EQ(e.Memo1->PopupMenu(), e.PopupMenu1);
    EXPECT_EQ(e.SpeedButton1->Caption(), "&OK");
    EXPECT_TRUE(e.SpeedButton1->Flat);
    // The count is asserted before the items are read by index, because a shorter menu would make
    // those reads go past its end.
    ASSERT_EQ(e.PopupMenu1->Items().Count(), 2);
    EXPECT_EQ(e.PopupMenu1->Items().Items(0), e.Copiarinformaestcnicas1);
    EXPECT_EQ(e.PopupMenu1->Items().Items(1), e.Fechar1);
    EXPECT_EQ(e.Copiarinformaestcnicas1->Caption, "Copiar informações técnicas");
    EXPECT_EQ(e.Fechar1->Caption, "Fechar");
    // Enter belongs to the menu item and not to the button. The memo has this menu as its popup
    // menu, which is how the key can close the window from the memo.
    EXPECT_EQ(e.Fechar1->ShortCut, rtl::ShortCut(rtl::VK_RETURN, {}));
}

// Raises one real exception for each way of closing and expects the same result from all three:
// mrOk and a hidden window.
TEST_F(AuditErro, EnterOnTheMemoAndTheButtonBothCloseAsOk) {
    Sincroniza({});
    struct Caso {
        const char* nome;
        std::function<void(TF_Erro&)> fecha;
    };
    // The third way hands the key straight to the menu instead of sending a keystroke. IsShortCut
    // runs the matching item and returns true, so Fechar1 closes the window just as its click
    // does.
    const std::vector<Caso> casos = {
        {"SpeedButton1", [](TF_Erro& e) { testsupport::Click(*e.SpeedButton1); }},
        {"Fechar1", [](TF_Erro& e) { testsupport::Menu(*e.Fechar1); }},
        {"EnterNoMenu",
         [](TF_Erro& e) { EXPECT_TRUE(e.PopupMenu1->IsShortCut(rtl::ShortCut(rtl::VK_RETURN, {}))); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The reply is registered before the exception is raised, because the window opens and
        // closes inside HandleException. The cast to TF_Erro relies on the expected name, F_Erro.
        modals.Expect("F_Erro", [&](rtl::TCustomForm& f) { c.fecha(static_cast<TF_Erro&>(f)); });
        try {
            throw rtl::Exception(std::string("Falha ") + c.nome);
        } catch (...) {
            // The handler is not given the exception as an argument, so it has to be called inside
            // the catch block, while the thrown exception is still the current one.
            Application->HandleException(nullptr);
        }
        // F_Erro can still be read here because closing hides the window and does not destroy it.
        // The same object serves the next case.
        EXPECT_EQ(F_Erro->ModalResult(), rtl::mrOk);
        EXPECT_FALSE(F_Erro->Visible());
    }
    EXPECT_EQ(modals.Shown().size(), casos.size());
}

// Saves four inconsistencies out of order, then checks the window's layout, the order in which its
// query returns them and the footer total.
TEST_F(AuditErro, TheInconsistencyListAsDesignedAndOrderedByDateThenKind) {
    Sincroniza({});
    // The current company is set to 1, the same company that the rows below are registered under.
    session->execute("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(1); END;");
    const server::Value dia(server::Date{rtl::EncodeDate(2026, 3, 2).Value()});
    const server::Value antes(server::Date{rtl::EncodeDate(2026, 3, 1).Value()});
    struct Linha {
        server::Value data;
        const char* especie;
    };
    // The order of insertion differs from both sort keys: the older date comes third and CTE comes
    // last. A query without its ordering would be unlikely to pass by chance.
    for (const Linha& l : {Linha{dia, "NFS"}, Linha{dia, "NFE"}, Linha{antes, "NFS"}, Linha{dia, "CTE"}})
        session->execute("BEGIN MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA("
                         ":E, :D, 'C', :S, '1', 'x'); END;",
                         {{"E", 1}, {"D", l.data}, {"S", std::string(l.especie)}});
    // One call after the loop saves everything registered before it, so it has to follow the last
    // REGISTRA_INCONSISTENCIA.
    session->execute("BEGIN MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");

    Application->CreateForm(F_ProcessarContabilizacaoInconsistencia);
    TF_ProcessarContabilizacaoInconsistencia& j = *F_ProcessarContabilizacaoInconsistencia;
    EXPECT_EQ(j.Caption(), "Inconsistências Contábeis");
    EXPECT_EQ(j.B_Imprime->Caption(), "&Imprime");
    EXPECT_EQ(j.B_Imprime->Hint(), "Imprimir o relatório");
    ASSERT_NE(j.B_Sair, nullptr) << "a single window keeps its close button";

    struct Coluna {
        const char* titulo;
        const char* campo;
    };
    const std::vector<Coluna> colunas = {
        {"Empresa", "CODIGO_EMPRESA"}, {"Data", "DATA"},           {"Chave", "CHAVE"},
        {"Espécie", "ESPECIE"},        {"Documento", "DOCUMENTO"}, {"Descrição", "DESCRICAO"}};
    // The loop below indexes both the grid and this list by the same number, so a different column
    // count must end the test here.
    ASSERT_EQ(j.cxGrid1DBTableView1->ColumnCount(), static_cast<int>(colunas.size()));
    for (int i = 0; i < static_cast<int>(colunas.size()); ++i) {
        rtl::TcxGridColumn* c = j.cxGrid1DBTableView1->Columns(i);
        EXPECT_EQ(c->Caption, colunas[static_cast<std::size_t>(i)].titulo) << i;
        EXPECT_EQ(c->DataBinding.FieldName, colunas[static_cast<std::size_t>(i)].campo) << i;
        EXPECT_EQ(c->HeaderAlignmentHorz, rtl::taCenter) << i;
    }

    // Closing and opening again makes the query read the rows afresh before they are walked.
    j.Q_Inconsistencia->Close();
    j.Q_Inconsistencia->Open();
    std::vector<std::string> ordem;
    // Joins date and kind into one text per row, so a single comparison covers both sort keys: 1
    // March comes first, then CTE, NFE and NFS within 2 March.
    for (j.Q_Inconsistencia->First(); !j.Q_Inconsistencia->Eof(); j.Q_Inconsistencia->Next())
        ordem.push_back(rtl::DateToStr(j.Q_Inconsistencia->FieldByName("DATA")->AsDateTime()) + " " +
                        j.Q_Inconsistencia->FieldByName("ESPECIE")->AsString());
    EXPECT_EQ(ordem, (std::vector<std::string>{"01/03/2026 NFS", "02/03/2026 CTE", "02/03/2026 NFE",
                                               "02/03/2026 NFS"}));
    EXPECT_EQ(j.cxGrid1DBTableView1->DataController().FooterText(j.cxGrid1DBTableView1->Columns(0)),
              "Total:4");
    // The query is closed before its window goes. FreeAndNil also clears the global pointer, and
    // the last statement removes the saved rows from the table.
    j.Q_Inconsistencia->Close();
    rtl::FreeAndNil(F_ProcessarContabilizacaoInconsistencia);
    session->execute("DELETE FROM MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO");
}

} // namespace
} // namespace kortavo::testing
