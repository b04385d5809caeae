// The export window: its layout, the file dialog, Salvar with no path, to a PDF file and to a
// spreadsheet, and the report-option window it keeps for the exports.
#include "kortavo/framework/C_Print_Form5.h"
#include "kortavo/framework/U_RelatorioExportar.h"
#include "tests/kortavo/framework/printform_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kortavo::testing {
namespace {

const char* const kSemCaminho = "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!";
const char* const kExportado = "Relatório exportado com sucesso";
const char* const kPergunta = "Exportação concluída! \r\nDeseja visualizar a planilha?";

class RelatorioExportarTest : public RelatorioFixture {
protected:
    void SetUp() override {
        RelatorioFixture::SetUp();
        // Opened after the base set-up, which gives the library's database the connection that the
        // query uses.
        query = Consulta("SELECT CODIGO, DESCRICAO FROM MORVA_VEN.ITEM_RELATORIO ORDER BY CODIGO");
        // CreateForm fills the global pointer, and the fixture keeps its own copy because the
        // window clears the global when it is freed.
        Application->CreateForm(F_RelatorioExportar);
        janela = F_RelatorioExportar;
        // The window holds plain pointers to the fixture's query and report. Both are members, so
        // they are still alive when TearDown frees the window.
        janela->Q_Registro = query.get();
        janela->ppRelatorio = &rel.report;
        janela->Show();
    }
    void TearDown() override {
        // Tests that free the window themselves set janela to nullptr, so this call then receives
        // null rather than a window already freed.
        rtl::Free(janela);
        RelatorioFixture::TearDown();
    }

    // Picks a format as a user would, opening the list before choosing from it. The item is the
    // position in the list: 0 for Excel, 1 for PDF.
    void Formato(int item) {
        testsupport::Click(*janela->cxComboFormaExportar);
        rtl::Dispatch(janela->cxComboFormaExportar, [&] { janela->cxComboFormaExportar->Pick(item); });
    }

    std::unique_ptr<rtl::TQuery> query;
    RelatorioPaginas rel{4};
    TF_RelatorioExportar* janela = nullptr;
};

TEST_F(RelatorioExportarTest, WindowAsDesigned) {
    EXPECT_EQ(janela->Caption(), "Exportar");
    EXPECT_EQ(janela->B_Localiza->Caption(), "&Salvar");
    EXPECT_EQ(janela->B_Localiza->Hint(), "Salvar");
    EXPECT_FALSE(janela->b_detalhe->Visible());
    EXPECT_FALSE(janela->b_imprime->Visible());
    EXPECT_EQ(janela->Label1->Caption(), "Caminho");
    EXPECT_EQ(janela->Label2->Caption(), "Formato");
    // The order matters as well as the words, since Formato chooses by position.
    EXPECT_EQ(janela->cxComboFormaExportar->Items().Text(), "Excel\r\nPDF\r\n");
    EXPECT_EQ(janela->cxComboFormaExportar->Text(), "Excel") << "the format starts on its first item";
}

TEST_F(RelatorioExportarTest, TheExportWindowItKeepsLivesAsLongAsItself) {
    ASSERT_NE(F_Print_Form5, nullptr);
    rtl::Free(janela);
    // Keeps TearDown from freeing the same window a second time.
    janela = nullptr;
    EXPECT_EQ(F_Print_Form5, nullptr);
    EXPECT_EQ(F_RelatorioExportar, nullptr);
}

TEST_F(RelatorioExportarTest, TheFileButtonPutsTheChosenFileInThePath) {
    const std::string escolhido = (pasta / "vendas.xlsx").string();
    // The third argument is the file name the scripted dialog returns when it is accepted.
    dialogs.ExpectKind(rtl::TDialogKind::SaveFile, rtl::mrOk, escolhido);
    testsupport::Click(*janela->b_arquivo);
    EXPECT_EQ(dialogs.Calls().back().Request.DefaultExt, "xlsx");
    EXPECT_EQ(janela->caminho->Text(), escolhido);

    dialogs.ExpectKind(rtl::TDialogKind::SaveFile, rtl::mrCancel);
    testsupport::Click(*janela->b_arquivo);
    EXPECT_EQ(janela->caminho->Text(), escolhido) << "a cancelled dialog keeps the path";
}

TEST_F(RelatorioExportarTest, AnEmptyPathIsRefused) {
    // Both formats are tried, because the path has to be checked before either export begins.
    for (int formato : {0, 1}) {
        SCOPED_TRACE(formato);
        Formato(formato);
        dialogs.Expect(kSemCaminho, rtl::mrOk);
        testsupport::Click(*janela->B_Localiza);
        EXPECT_EQ(dialogs.Calls().back().Request.Icon, rtl::mtInformation);
        EXPECT_EQ(janela->ActiveControl(), janela->caminho);
        // The fixture starts with an empty folder, so anything found here would have been written
        // by the refused export.
        EXPECT_TRUE(std::filesystem::is_empty(pasta));
    }
}

TEST_F(RelatorioExportarTest, PdfGetsItsExtensionAppended) {
    struct Caso {
        const char* digitado;
        const char* gravado;
    };
    // The extension is added whatever was typed, so a name that already ends in .pdf gets a second
    // one.
    for (const Caso& c :
         std::vector<Caso>{{"relatorio", "relatorio.pdf"}, {"relatorio.pdf", "relatorio.pdf.pdf"}}) {
        SCOPED_TRACE(c.digitado);
        // Retype is used since the window, and the path typed in the first case, are kept for the
        // second.
        testsupport::Retype(*janela->caminho, (pasta / c.digitado).string());
        Formato(1);
        dialogs.Expect(kExportado, rtl::mrOk);
        testsupport::Click(*janela->B_Localiza);
        EXPECT_EQ(Le(pasta / c.gravado).substr(0, 5), "%PDF-");
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    EXPECT_TRUE(erros.empty());
}

TEST_F(RelatorioExportarTest, ExcelWritesTheQueryToThePath) {
    // No format is picked in this test: the list starts on Excel, and the path is used as typed,
    // with no extension added.
    const auto arquivo = pasta / "itens.xls";
    testsupport::Type(*janela->caminho, arquivo.string());
    dialogs.Expect(kPergunta, rtl::IDNO);
    testsupport::Click(*janela->B_Localiza);
    rtl::Workbook esperado;
    rtl::Worksheet& s = esperado.Add("Relatório");
    s.SetText(0, 0, "CODIGO");
    s.SetText(0, 1, "DESCRICAO");
    s.SetNumber(1, 0, 1);
    s.SetText(1, 1, "Picanha resfriada");
    s.SetNumber(2, 0, 2);
    s.SetText(2, 1, "Costela; rm -rf");
    // Record 3 has no description, so its second cell stays empty.
    s.SetNumber(3, 0, 3);
    esperado.Add("Sheet2");
    EXPECT_EQ(Le(arquivo), rtl::BuildCompoundFile(rtl::BuildBiff8Stream(esperado)));
    EXPECT_TRUE(erros.empty());
}

// The report-option base opens the window for a query and a report and releases it afterwards.
TEST_F(RelatorioExportarTest, ExportarRelatorioOpensTheWindowForItsArguments) {
    // The fixture's window is freed first, because exportar_relatorio opens one of its own and
    // uses the same global pointer.
    rtl::Free(janela);
    janela = nullptr;
    TF_Print_Form5* opcoes = rtl::New<TF_Print_Form5>(Application);
    const auto arquivo = pasta / "de-opcoes";
    // Runs inside exportar_relatorio, while the window is open. It checks that the column count
    // arrived, saves as PDF and closes the window with B_Sair so that the call can return.
    modals.Expect("F_RelatorioExportar", [&](rtl::TCustomForm& form) {
        auto& exp = dynamic_cast<TF_RelatorioExportar&>(form);
        EXPECT_EQ(exp.NumeroTotalColunas, 2);
        testsupport::Type(*exp.caminho, arquivo.string());
        testsupport::Click(*exp.cxComboFormaExportar);
        rtl::Dispatch(exp.cxComboFormaExportar, [&] { exp.cxComboFormaExportar->Pick(1); });
        testsupport::Click(*exp.B_Localiza);
        testsupport::Click(*exp.B_Sair);
    });
    dialogs.Expect(kExportado, rtl::mrOk);
    opcoes->exportar_relatorio(query.get(), &rel.report, 2);
    // The path was typed without an extension, so the file is found under the name with .pdf
    // added.
    EXPECT_EQ(Le(pasta / "de-opcoes.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(F_RelatorioExportar, nullptr);
    rtl::Free(opcoes);
}

} // namespace
} // namespace kortavo::testing
