// The report-option base: the click guard, the preview, the printer set-up, the spreadsheet and
// PDF exports, and handing a spreadsheet to the user's program.
#include "kortavo/framework/C_Print_Form5.h"
#include "kortavo/framework/U_Preview.h"
#include "platform/data/DBClient.h"
#include "platform/sheet/Workbook.h"
#include "tests/kortavo/framework/printform_fixture.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace kortavo::testing {
namespace {

// A report-option window as a descendant writes one: its handlers bound by the base at design,
// each counting its runs and doing what the test asks while the report "runs".
class TRelatorioTeste : public TF_Print_Form5 {
public:
    // The fixture's tests find the filter edit through Filtro and count its exits through OnExit.
    // A test can then tell whether a pending edit was left before the report began, not merely at
    // some point.
    explicit TRelatorioTeste(rtl::TComponent* owner) : TF_Print_Form5(owner) {
        SetName("F_RelatorioTeste");
        Filtro = new rtl::TEdit(this);
        Filtro->SetName("Filtro");
        Filtro->SetParent(this);
        Filtro->OnExit = [this](rtl::TObject*) { ++saidasFiltro; };
    }
    // The base handler runs first, so whatever it does on a click has already happened when Roda
    // takes its snapshot. The override only adds the counting and the test's own action.
    void B_VisualizaClick(rtl::TObject* Sender) override {
        TF_Print_Form5::B_VisualizaClick(Sender);
        Roda(visualizacoes);
    }
    void B_ImprimeClick(rtl::TObject* Sender) override {
        TF_Print_Form5::B_ImprimeClick(Sender);
        Roda(impressoes);
    }

    rtl::TEdit* Filtro;
    int visualizacoes = 0;
    int impressoes = 0;
    int saidasFiltro = 0;
    // The value of saidasFiltro when the latest report began. It starts at -1, which no count can
    // equal, so a test that reads it before a report has run fails instead of matching zero.
    int saidasAntesDoRelatorio = -1;
    // What the test wants to happen while the report runs. An empty function is skipped by Roda,
    // so setting it to nullptr gives a report that simply ends.
    std::function<void()> durante;

private:
    // The count goes up before durante is called, so a run that throws is counted too.
    // AReportThatFailsClearsTheGuard relies on this: the failing run makes the counter 1 and the
    // next one makes it 2.
    void Roda(int& contador) {
        ++contador;
        saidasAntesDoRelatorio = saidasFiltro;
        if (durante) durante();
    }
};

class PrintForm5Test : public RelatorioFixture {
protected:
    // The base set-up comes first because it creates the library data module, connects the
    // database and installs the error recorder that the window's tests rely on.
    void SetUp() override {
        RelatorioFixture::SetUp();
        janela = rtl::New<TRelatorioTeste>(Application);
        janela->Show();
    }
    void TearDown() override {
        // The window goes before the base teardown detaches the database and removes the folder,
        // so it never outlives what the fixture set up for it.
        rtl::Free(janela);
        RelatorioFixture::TearDown();
    }

    // Valid only after a dialog has been shown, because back() needs a list that is not empty.
    // Tests call it after the export and read the last dialog, so an earlier question in the same
    // export is not what it returns.
    const rtl::DialogRequest& Ultimo() const { return dialogs.Calls().back().Request; }

    TRelatorioTeste* janela = nullptr;
};

// Pairs a button with the counter its handler raises. Both are pointers to members, so the table
// can be constant and exist before any window does; a test applies them to its own window with
// janela->*b.botao and janela->*b.contador.
struct BotaoRelatorio {
    const char* nome;
    rtl::TSpeedButton* TF_Print_Form5::*botao;
    int TRelatorioTeste::*contador;
};

const BotaoRelatorio kBotoes[] = {
    {"Visualiza", &TF_Print_Form5::B_Visualiza, &TRelatorioTeste::visualizacoes},
    {"Imprime", &TF_Print_Form5::B_Imprime, &TRelatorioTeste::impressoes},
};

TEST_F(PrintForm5Test, WindowAsDesigned) {
    EXPECT_EQ(janela->Caption(), "Relatorio");
    EXPECT_TRUE(janela->KeyPreview);
    EXPECT_EQ(janela->BorderStyle, rtl::bsSingle);
    struct Caso {
        rtl::TSpeedButton* botao;
        const char* titulo;
        const char* dica;
        bool visivel;
    };
    // Each row gives a button with its caption, its hint and whether it is shown. Exportar and
    // Envia are hidden in the base design, so a descendant that wants them has to make them
    // visible.
    for (const Caso& c :
         std::vector<Caso>{{janela->B_Visualiza, "&Visualiza", "Exibir o relatório em vídeo", true},
                           {janela->B_Imprime, "&Imprime", "Imprimir o relatório", true},
                           {janela->B_Exportar, "E&xportar", "Exportar", false},
                           {janela->B_Envia, "&Envia", "Enviar E-mail", false},
                           {janela->B_Sair, "&Sair", "Fechar a janela", true}}) {
        SCOPED_TRACE(c.titulo);
        EXPECT_EQ(c.botao->Caption(), c.titulo);
        EXPECT_EQ(c.botao->Hint(), c.dica);
        EXPECT_EQ(c.botao->Visible(), c.visivel);
    }
}

// The second click arrives while the first report still runs, as a click the report's own
// message processing delivers.
TEST_F(PrintForm5Test, ASecondClickWhileTheReportRunsIsDropped) {
    for (const BotaoRelatorio& b : kBotoes) {
        SCOPED_TRACE(b.nome);
        rtl::TSpeedButton* botao = janela->*b.botao;
        // The click is posted and then delivered by ProcessMessages, so it arrives inside the
        // first click's handler. If it were let through, Roda would run again and the counter
        // would pass 1.
        janela->durante = [&] {
            Application->Post([botao] { testsupport::Click(*botao); });
            Application->ProcessMessages();
        };
        testsupport::Click(*botao);
        EXPECT_EQ(janela->*b.contador, 1);

        // The action is removed before the next click, which must run as a plain report. It also
        // captured this turn's locals by reference, so it must not survive into the next turn.
        janela->durante = nullptr;
        testsupport::Click(*botao);
        EXPECT_EQ(janela->*b.contador, 2) << "the guard is cleared once the report is done";
    }
    EXPECT_TRUE(erros.empty());
}

// The exception leaves the click handler and ends in Application->OnException, which the fixture
// records in erros. That is why Click returns normally here and the test reads the message from
// the list.
TEST_F(PrintForm5Test, AReportThatFailsClearsTheGuard) {
    for (const BotaoRelatorio& b : kBotoes) {
        SCOPED_TRACE(b.nome);
        janela->durante = [] { throw rtl::Exception("Falha ao gerar o relatório"); };
        testsupport::Click(*(janela->*b.botao));
        // An ASSERT, since the next line indexes the first element and an empty list would make
        // that undefined.
        ASSERT_EQ(erros.size(), 1u);
        EXPECT_EQ(erros[0], "Falha ao gerar o relatório");
        // Emptied so that the second button again finds exactly one error.
        erros.clear();

        janela->durante = nullptr;
        testsupport::Click(*(janela->*b.botao));
        // One run that failed plus one that finished. If the guard had stayed set after the
        // exception, the second click would have been dropped and the counter would still be 1.
        EXPECT_EQ(janela->*b.contador, 2);
    }
}

TEST_F(PrintForm5Test, APendingEditReachesItsExitBeforeTheReport) {
    for (const BotaoRelatorio& b : kBotoes) {
        SCOPED_TRACE(b.nome);
        testsupport::Focus(*janela->Filtro);
        // Read again in each turn because the window, and so its counter, is shared by both
        // buttons.
        const int antes = janela->saidasFiltro;
        testsupport::Click(*(janela->*b.botao));
        // The snapshot was taken at the start of the report, so antes + 1 proves the edit's exit
        // had run exactly once by then. Comparing saidasFiltro itself would also accept an exit
        // that came too late.
        EXPECT_EQ(janela->saidasAntesDoRelatorio, antes + 1);
        EXPECT_EQ(janela->ActiveControl(), nullptr);
    }
}

// The set-up handler is called directly and its print dialog is answered with Cancel. Pending() at
// zero shows that the scripted dialog was really asked for.
TEST_F(PrintForm5Test, SetUpRunsThePrintDialogAndSairCloses) {
    dialogs.ExpectKind(rtl::TDialogKind::Print, rtl::mrCancel);
    janela->B_ConfiguraClick(janela);
    EXPECT_EQ(dialogs.Pending(), 0);

    testsupport::Click(*janela->B_Sair);
    EXPECT_FALSE(janela->Visible());
    // Shown again so that the second closing button, ToolButton6, has a visible window to close.
    janela->Show();
    testsupport::Click(*janela->ToolButton6);
    EXPECT_FALSE(janela->Visible());
}

TEST_F(PrintForm5Test, PreviewShowsTheReportAndReleasesTheWindow) {
    // At ten lines to a page, 25 lines take pages of 10, 10 and 5, hence the three pages expected
    // in the status.
    RelatorioPaginas rel(25);
    std::string status;
    // This runs while the preview is open. The status is copied into a local string because the
    // window is gone by the time Preview returns, and the click on B_Sair is what ends the modal
    // loop.
    modals.Expect("F_Preview", [&](rtl::TCustomForm& form) {
        auto& preview = dynamic_cast<TF_Preview&>(form);
        status = preview.L_Status->Caption();
        EXPECT_EQ(preview.NumEdit1->Text(), "1");
        testsupport::Click(*preview.B_Sair);
    });
    janela->Preview(janela, rel.report);
    EXPECT_EQ(status, "3 páginas");
    // Preview clears the global pointer as well as releasing the window, so later code can test it
    // for null.
    EXPECT_EQ(F_Preview, nullptr);
}

TEST_F(PrintForm5Test, PreviewReleasesTheWindowWhenTheReportFails) {
    RelatorioPaginas rel(5);
    rel.report.BeforePrint = [](rtl::TReport&) { throw rtl::Exception("Sem dados para o relatório"); };
    // The inner try checks the message and throws the same exception on, so that EXPECT_THROW can
    // check its type. No modal window is scripted, since the failure comes before there is a
    // preview to show.
    EXPECT_THROW(
        {
            try {
                janela->Preview(janela, rel.report);
            } catch (const rtl::Exception& e) {
                EXPECT_STREQ(e.what(), "Sem dados para o relatório");
                throw;
            }
        },
        rtl::Exception);
    EXPECT_EQ(F_Preview, nullptr);
}

// ---- exportar_excel2

const char* const kPergunta = "Exportação concluída! \r\nDeseja visualizar a planilha?";
const char* const kErroPlanilha =
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.";
const char* const kFalhaPrograma = "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique "
                                   "se algum destes softwares estão "
                                   "instalado!";

// Builds the bytes of an .xls file from an expected workbook. Comparing whole files catches any
// difference in cells, kinds of value, sheet names or sheet order, so an expected workbook must
// add its sheets in the same order as the export.
std::string Planilha(const rtl::Workbook& livro) {
    return rtl::BuildCompoundFile(rtl::BuildBiff8Stream(livro));
}

TEST_F(PrintForm5Test, EmptyQueryWritesOnlyTheHeaderRowAndAsks) {
    auto q =
        Consulta("SELECT CODIGO, DESCRICAO, PESO, EMISSAO FROM MORVA_VEN.ITEM_RELATORIO WHERE CODIGO < 0");
    // The header row takes the field's display label, which is the field name unless it is
    // changed. Only PESO is changed here, so both cases are seen.
    q->FieldByName("PESO")->DisplayLabel = "Peso (kg)";
    const auto arquivo = pasta / "vazio.xls";
    // Answering No ends the export after the question, so no program is looked for. The other
    // tests of file contents do the same.
    dialogs.Expect(kPergunta, rtl::IDNO);
    janela->exportar_excel2(q.get(), arquivo.string());

    EXPECT_EQ(Ultimo().Caption, ".:: Processo Concluído ::.");
    EXPECT_EQ(Ultimo().Icon, rtl::mtConfirmation);
    EXPECT_EQ(Ultimo().Buttons, rtl::mbYesNo);

    rtl::Workbook esperado;
    rtl::Worksheet& s = esperado.Add("Relatório");
    s.SetText(0, 0, "CODIGO");
    s.SetText(0, 1, "DESCRICAO");
    s.SetText(0, 2, "Peso (kg)");
    s.SetText(0, 3, "EMISSAO");
    // The export writes a second, empty sheet, so the byte comparison needs it too.
    esperado.Add("Sheet2");
    EXPECT_EQ(Le(arquivo), Planilha(esperado));
    EXPECT_EQ(janela->XLS.Sheets[0].RowCount(), 1);
}

TEST_F(PrintForm5Test, RecordsGoOutByTheirFieldKinds) {
    auto q =
        Consulta("SELECT CODIGO, DESCRICAO, PESO, EMISSAO FROM MORVA_VEN.ITEM_RELATORIO ORDER BY CODIGO");
    q->Next(); // the export starts from the first record wherever the query stands
    const auto arquivo = pasta / "itens.xls";
    dialogs.Expect(kPergunta, rtl::IDNO);
    janela->exportar_excel2(q.get(), arquivo.string());

    rtl::Workbook esperado;
    rtl::Worksheet& s = esperado.Add("Relatório");
    s.SetText(0, 0, "CODIGO");
    s.SetText(0, 1, "DESCRICAO");
    s.SetText(0, 2, "PESO");
    s.SetText(0, 3, "EMISSAO");
    s.SetNumber(1, 0, 1);
    s.SetText(1, 1, "Picanha resfriada");
    s.SetNumber(1, 2, 12.5);
    // The row was inserted as 03/02/2025 in day/month order, which is 3 February and not 2 March.
    s.SetDate(1, 3, rtl::EncodeDate(2025, 2, 3));
    s.SetNumber(2, 0, 2);
    s.SetText(2, 1, "Costela; rm -rf");
    s.SetNumber(3, 0, 3);
    // Record 3 has no DESCRICAO, so column 1 is skipped in this row, and its weight of 7 stays in
    // column 2 under its own header.
    s.SetNumber(3, 2, 7);
    s.SetDate(3, 3, rtl::EncodeDate(2025, 2, 28));
    esperado.Add("Sheet2");
    EXPECT_EQ(Le(arquivo), Planilha(esperado));
    // Null values leave their cells empty rather than writing zero or the date zero.
    EXPECT_EQ(janela->XLS.Sheets[0].Cell(2, 2), nullptr);
    EXPECT_EQ(janela->XLS.Sheets[0].Cell(2, 3), nullptr);
}

// A dataset of another kind, with integer, currency, logical and date fields of its own.
TEST_F(PrintForm5Test, IntegerAndOtherFieldKindsOfAMemoryDataset) {
    rtl::TClientDataSet dados;
    dados.FieldDefs.Add("QTDE", rtl::ftInteger);
    dados.FieldDefs.Add("LOTE", rtl::ftLargeint);
    dados.FieldDefs.Add("PRECO", rtl::ftCurrency);
    dados.FieldDefs.Add("ATIVO", rtl::ftBoolean);
    dados.FieldDefs.Add("ENTREGA", rtl::ftDate);
    dados.CreateDataSet();
    dados.Append();
    dados.FieldByName("QTDE")->SetAsInteger(42);
    // Too large for 32 bits, so a conversion through a plain int would change it. A double holds
    // it exactly, which lets the expected cell be written as 9000000001.0.
    dados.FieldByName("LOTE")->SetAsLargeInt(9000000001LL);
    dados.FieldByName("PRECO")->SetAsFloat(19.9);
    dados.FieldByName("ATIVO")->SetAsBoolean(true);
    dados.FieldByName("ENTREGA")->SetAsDateTime(rtl::EncodeDate(2025, 3, 1));
    dados.Post();
    // Taken from the field itself, so the test requires the display text in the cell without
    // fixing which words stand for true.
    const std::string logico = dados.FieldByName("ATIVO")->DisplayText();

    const auto arquivo = pasta / "memoria.xls";
    dialogs.Expect(kPergunta, rtl::IDNO);
    janela->exportar_excel2(&dados, arquivo.string());

    rtl::Workbook esperado;
    rtl::Worksheet& s = esperado.Add("Relatório");
    s.SetText(0, 0, "QTDE");
    s.SetText(0, 1, "LOTE");
    s.SetText(0, 2, "PRECO");
    s.SetText(0, 3, "ATIVO");
    s.SetText(0, 4, "ENTREGA");
    s.SetNumber(1, 0, 42);
    s.SetNumber(1, 1, 9000000001.0);
    s.SetNumber(1, 2, 19.9);
    s.SetText(1, 3, logico);
    s.SetDate(1, 4, rtl::EncodeDate(2025, 3, 1));
    esperado.Add("Sheet2");
    EXPECT_EQ(Le(arquivo), Planilha(esperado));
}

TEST_F(PrintForm5Test, ASecondExportOnTheSameWindowStillSaves) {
    auto q = Consulta("SELECT CODIGO FROM MORVA_VEN.ITEM_RELATORIO ORDER BY CODIGO");
    // The two answers are queued in order, one for each export.
    dialogs.Expect(kPergunta, rtl::IDNO).Expect(kPergunta, rtl::IDNO);
    janela->exportar_excel2(q.get(), (pasta / "um.xlsx").string());
    janela->exportar_excel2(q.get(), (pasta / "dois.xlsx").string());
    EXPECT_TRUE(std::filesystem::exists(pasta / "um.xlsx"));
    EXPECT_GT(std::filesystem::file_size(pasta / "dois.xlsx"), 0u);
    EXPECT_EQ(janela->XLS.Sheets[0].Name(), "Relatório");
    // Four rows are the header and three records. Rows added below those of the first export would
    // make eight.
    EXPECT_EQ(janela->XLS.Sheets[0].RowCount(), 4) << "the first sheet is cleared before each export";
}

TEST_F(PrintForm5Test, AFailedExportShowsItsMessageAndRaisesNothing) {
    auto q = Consulta("SELECT CODIGO FROM MORVA_VEN.ITEM_RELATORIO");
    dialogs.Expect(kErroPlanilha, rtl::mrOk);
    // The parent folder does not exist, so the file cannot be created. The export has to report
    // that in a dialog and return normally, and the check below makes sure it does not create the
    // folder either.
    EXPECT_NO_THROW(janela->exportar_excel2(q.get(), (pasta / "sem-pasta" / "x.xlsx").string()));
    EXPECT_EQ(Ultimo().Icon, rtl::mtInformation);
    EXPECT_EQ(Ultimo().Buttons, rtl::TMsgDlgButtons{rtl::mbOK});
    EXPECT_FALSE(std::filesystem::exists(pasta / "sem-pasta"));
}

TEST_F(PrintForm5Test, AnsweringYesHandsTheFileToTheDesktopOpener) {
    const auto registro = OpenerFalso(0);
    auto q = Consulta("SELECT CODIGO FROM MORVA_VEN.ITEM_RELATORIO");
    const auto arquivo = pasta / "itens de venda; echo x.xlsx";
    dialogs.Expect(kPergunta, rtl::IDYES);
    janela->exportar_excel2(q.get(), arquivo.string());
    // The fake opener writes one line per argument, so a single line with the whole name shows
    // that its spaces and semicolon did not split it. The log is read as soon as the export
    // returns, which requires the opener to have finished by then.
    EXPECT_EQ(Le(registro), arquivo.string() + "\n");
}

TEST_F(PrintForm5Test, AnsweringYesWithNoProgramShowsTheWarning) {
    SemProgramas();
    auto q = Consulta("SELECT CODIGO FROM MORVA_VEN.ITEM_RELATORIO");
    // Two dialogs in this order: the question, then the warning that no program could be started.
    dialogs.Expect(kPergunta, rtl::IDYES).Expect(kFalhaPrograma, rtl::IDOK);
    janela->exportar_excel2(q.get(), (pasta / "itens.xlsx").string());
    EXPECT_EQ(Ultimo().Caption, ".:: Advertência ::.");
    EXPECT_EQ(dialogs.Pending(), 0);
}

// ---- exportar_pdf

const char* const kSobrescrever =
    "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?";
const char* const kExportado = "Relatório exportado com sucesso";

TEST_F(PrintForm5Test, PdfExport) {
    struct Caso {
        const char* nome;
        bool existe;
        int resposta; // to the overwrite question, when asked
        bool grava;
    };
    for (const Caso& c : std::vector<Caso>{{"novo", false, 0, true},
                                           {"existente, sim", true, rtl::mrYes, true},
                                           {"existente, não", true, rtl::mrNo, false}}) {
        SCOPED_TRACE(c.nome);
        RelatorioPaginas rel(12);
        // A name of the caller's own, set so that the end of the loop can check that the export
        // puts it back.
        rel.report.FileName = "outro.pdf";
        const auto arquivo = pasta / (std::string(c.nome) + ".pdf");
        // The temporary stream is closed at the end of the statement, so the old content is on
        // disk before the export looks at the file.
        if (c.existe) std::ofstream(arquivo) << "conteudo anterior";
        if (c.existe) dialogs.Expect(kSobrescrever, c.resposta);
        if (c.grava) dialogs.Expect(kExportado, rtl::mrOk);
        // Calls() keeps growing over the cases, so this marks the first dialog of the current one.
        // The first case shows one dialog and the second shows two, giving 0, 1 and 3.
        const std::size_t antes = dialogs.Calls().size();

        janela->exportar_pdf(&rel.report, arquivo.string());

        EXPECT_EQ(dialogs.Pending(), 0);
        if (c.existe) {
            EXPECT_EQ(dialogs.Calls()[antes].Request.Icon, rtl::mtWarning);
            EXPECT_EQ(dialogs.Calls()[antes].Request.Buttons, rtl::mbYesNo);
        }
        if (c.grava) {
            // Every PDF file begins with these five characters, so the old text must have been
            // replaced.
            EXPECT_EQ(Le(arquivo).substr(0, 5), "%PDF-");
            EXPECT_EQ(Ultimo().Icon, rtl::mtInformation);
        } else {
            EXPECT_EQ(Le(arquivo), "conteudo anterior");
            EXPECT_EQ(dialogs.Calls().size(), antes + 1) << "nothing more is shown after No";
        }
        // The export may switch the report to a file device, but the caller gets it back on the
        // screen device with its own file name, also after No.
        EXPECT_EQ(rel.report.DeviceType, rtl::TReportDevice::dvScreen);
        EXPECT_EQ(rel.report.FileName, "outro.pdf");
    }
}

// ---- exportar_excel

TEST_F(PrintForm5Test, SpreadsheetOfTheFirstColumnsByWhatTheirTextsRead) {
    // DATA_TEXTO is a text column, yet its cells are expected as dates: this export decides by
    // what the text reads as, where exportar_excel2 goes by the field's kind.
    auto q = Consulta("SELECT DESCRICAO, TO_CHAR(EMISSAO, 'DD/MM/YYYY') DATA_TEXTO, PESO, CODIGO FROM "
                      "MORVA_VEN.ITEM_RELATORIO "
                      "ORDER BY CODIGO");
    const auto arquivo = pasta / "colunas.xls";
    dialogs.Expect(kExportado, rtl::mrOk);
    // The query has four fields and three are asked for, so CODIGO appears nowhere in the expected
    // sheet.
    janela->exportar_excel(q.get(), arquivo.string(), 3);

    rtl::Workbook esperado;
    // This export writes a single sheet, with no Sheet2 after it.
    rtl::Worksheet& s = esperado.Add("Plan1");
    s.SetText(0, 0, "DESCRICAO");
    s.SetText(0, 1, "DATA_TEXTO");
    s.SetText(0, 2, "PESO");
    s.SetText(1, 0, "Picanha resfriada");
    s.SetDate(1, 1, rtl::EncodeDate(2025, 2, 3));
    s.SetNumber(1, 2, 12.5);
    s.SetText(2, 0, "Costela; rm -rf");
    s.SetDate(3, 1, rtl::EncodeDate(2025, 2, 28));
    s.SetNumber(3, 2, 7);
    EXPECT_EQ(Le(arquivo), Planilha(esperado));
    EXPECT_EQ(rtl::Screen()->Cursor(), rtl::crDefault);
}

TEST_F(PrintForm5Test, SpreadsheetColumnCountsBeyondTheFieldsTakeEveryField) {
    auto q = Consulta("SELECT CODIGO, DESCRICAO FROM MORVA_VEN.ITEM_RELATORIO WHERE CODIGO = 1");
    // The query has two fields: 0 stands for all of them, 2 is the exact number and 9 is cut down
    // to what exists.
    for (int colunas : {0, 2, 9}) {
        SCOPED_TRACE(colunas);
        // A file name for each count, since an existing file would bring up the overwrite
        // question, which is not scripted here.
        const auto arquivo = pasta / ("todas" + std::to_string(colunas) + ".xls");
        dialogs.Expect(kExportado, rtl::mrOk);
        janela->exportar_excel(q.get(), arquivo.string(), colunas);
        rtl::Workbook esperado;
        rtl::Worksheet& s = esperado.Add("Plan1");
        s.SetText(0, 0, "CODIGO");
        s.SetText(0, 1, "DESCRICAO");
        s.SetNumber(1, 0, 1);
        s.SetText(1, 1, "Picanha resfriada");
        EXPECT_EQ(Le(arquivo), Planilha(esperado));
    }
}

TEST_F(PrintForm5Test, SpreadsheetOverAnExistingFileAnsweredNoLeavesIt) {
    auto q = Consulta("SELECT CODIGO FROM MORVA_VEN.ITEM_RELATORIO");
    const auto arquivo = pasta / "existente.xls";
    std::ofstream(arquivo) << "planilha anterior";
    dialogs.Expect(kSobrescrever, rtl::mrNo);
    janela->exportar_excel(q.get(), arquivo.string(), 0);
    EXPECT_EQ(Le(arquivo), "planilha anterior");
    // Only the overwrite question was shown, so no success message followed the No.
    EXPECT_EQ(dialogs.Calls().size(), 1u);
}

// ---- AbrePlanilha

class AbrePlanilhaTest : public RelatorioFixture {};

TEST_F(AbrePlanilhaTest, WithNoProgramAvailableTheWarningIsShown) {
    struct Caso {
        const char* nome;
        const char* programa; // the setting; "" for none
        int saidaOpener;      // -1: no opener on the PATH
    };
    // Nothing available, a configured program that does not exist, and an opener that starts but
    // ends with code 3. All three must lead to the same warning, so a nonzero exit code counts as
    // a failure to open.
    for (const Caso& c : std::vector<Caso>{{"nada", "", -1},
                                           {"programa configurado ausente", "/nao/existe/planilha", -1},
                                           {"opener que falha", "", 3}}) {
        SCOPED_TRACE(c.nome);
        if (c.saidaOpener < 0)
            SemProgramas();
        else
            OpenerFalso(c.saidaOpener);
        if (*c.programa != 0) rtl::Settings::Instance().Set("sheet.program", c.programa);
        dialogs.Expect(kFalhaPrograma, rtl::IDOK);
        AbrePlanilha((pasta / "itens.xlsx").string(), "");
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(dialogs.Calls().back().Request.Caption, ".:: Advertência ::.");
        EXPECT_EQ(dialogs.Calls().back().Request.Icon, rtl::mtWarning);
        rtl::Settings::Instance().Reset();
        // PATH still points at this folder, so it is emptied of any fake opener before the next
        // case builds its own.
        std::filesystem::remove_all(pasta / "bin");
    }
}

TEST_F(AbrePlanilhaTest, TheDesktopOpenerGetsTheFileAsOneArgument) {
    const auto registro = OpenerFalso(0);
    // The name holds a space, a command substitution and quotes, which a shell would interpret.
    const std::string arquivo = (pasta / "relatório $(touch x) 'a'.xlsx").string();
    AbrePlanilha(arquivo, "não usado");
    EXPECT_EQ(Le(registro), arquivo + "\n");
    EXPECT_TRUE(dialogs.Calls().empty());
    // The file x would appear in the current folder if the substitution in the name had been run.
    EXPECT_FALSE(std::filesystem::exists("x"));
}

// A name that starts with "-" reaches the opener as an absolute path, never as an option, and the
// opener's environment holds no setting of the system (the postal-code credential among them).
TEST_F(AbrePlanilhaTest, TheOpenerGetsAnAbsolutePathAndNoSecrets) {
    const auto registro = OpenerFalso(0);
    const std::filesystem::path ambiente = pasta / "ambiente.log";
    // Replaces the script's text but keeps the execute permission OpenerFalso gave the file. It
    // calls env by its full path because PATH holds only the test's own bin folder.
    std::ofstream(pasta / "bin" / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << registro.string()
                                              << "'\n/usr/bin/env > '" << ambiente.string() << "'\n";
    setenv("MORVA_ROLE_PASSWORD", "papel-secreto-1", 1);
    setenv("MORVA_REST_TOKEN", "token-secreto-2", 1);
    setenv("MORVA_PRINT_QUEUE", "fila-comum", 1);
    setenv("MORVA_WS_CEP_HASH_AUT", "hash-secreto-3", 1);
    setenv("OUTRA_VARIAVEL", "comum", 1);
    const auto antes = std::filesystem::current_path();
    // The relative name is resolved against the current folder, so this makes the expected
    // absolute path pasta / "-x.xlsx". The old folder is restored before the checks, as the
    // teardown deletes this one.
    std::filesystem::current_path(pasta);
    AbrePlanilha("-x.xlsx", "");
    std::filesystem::current_path(antes);
    // These variables belong to the whole process and would otherwise reach later tests.
    unsetenv("MORVA_ROLE_PASSWORD");
    unsetenv("MORVA_REST_TOKEN");
    unsetenv("MORVA_PRINT_QUEUE");
    unsetenv("MORVA_WS_CEP_HASH_AUT");
    unsetenv("OUTRA_VARIAVEL");
    EXPECT_EQ(Le(registro), (pasta / "-x.xlsx").string() + "\n");
    const std::string env = Le(ambiente);
    EXPECT_EQ(env.find("papel-secreto-1"), std::string::npos);
    EXPECT_EQ(env.find("token-secreto-2"), std::string::npos);
    EXPECT_EQ(env.find("hash-secreto-3"), std::string::npos);
    // The prefix is searched for as well as the values, so the print queue, whose value is
    // ordinary, must be missing too.
    EXPECT_EQ(env.find("MORVA_"), std::string::npos) << env;
    EXPECT_NE(env.find("OUTRA_VARIAVEL=comum"), std::string::npos) << "the rest of the environment stays";
}

TEST_F(AbrePlanilhaTest, TheConfiguredProgramComesBeforeTheOpener) {
    const auto registro = OpenerFalso(0);
    // A program that ends with success whatever its arguments, so no warning is due.
    rtl::Settings::Instance().Set("sheet.program", "/bin/true");
    AbrePlanilha((pasta / "itens.xlsx").string(), "");
    EXPECT_TRUE(dialogs.Calls().empty());
    // The fake opener creates its log only when it runs, so a missing log means it was not
    // started.
    EXPECT_FALSE(std::filesystem::exists(registro));
    // The program runs in a session of its own: this process is left with no child to reap.
    errno = 0;
    // With WNOHANG, waitpid gives 0 while a child is still running and its id once it has ended.
    // Only -1 with ECHILD means there is no child at all.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
} // namespace kortavo::testing
