// The library's print base, its preview and its export dialog: the click guard, the page field that
// produces the pages once, the PDF export's overwrite question and the spreadsheet hand-over.
#include "melvanta/Melvanta.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/print/C_Print_FormXE.h"
#include "melvanta/print/U_PreviewXE.h"
#include "melvanta/print/U_RelatorioExportarXE.h"
#include "platform/core/Settings.h"
#include "platform/data/DBClient.h"
#include "tests/support/Ui.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace melvanta::testing {
namespace {

using testsupport::Click;

// Expected when the target file already exists. The PDF test answers it once with Yes and once
// with No.
const char* const kSobrescrever =
    "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?";
// Shared by the direct PDF export and by the dialog's "PDF" case.
const char* const kExportado = "Relatório exportado com sucesso";
const char* const kPergunta = "Exportação concluída! \r\nDeseja visualizar a planilha?";
const char* const kSemCaminho = "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!";
const char* const kSemPrograma =
    "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se "
    "algum destes softwares estão instalado!";

// A band report of n detail lines, ten to a page, counting how often its pages are produced.
struct Relatorio {
    // The report keeps the address of fonte and its BeforePrint handler keeps this, so a Relatorio
    // must stay where it was built: a copy would still read the rows and raise the counter of the
    // first one.
    explicit Relatorio(int linhas) : fonte({"LINHA"}, Linhas(linhas)) {
        report.Name = "ppRelatorio";
        report.DataSource = &fonte;
        report.PaperHeight = 297;
        report.MarginTop = report.MarginBottom = 10;
        // The paper leaves 297 - 10 - 10 = 277 for the bands, and 277 / 27.7 is ten. With 25 rows
        // the pages hold 10, 10 and 5 lines, the three pages the preview test expects.
        report.Detail.Height = 27.7;
        report.Detail.Add<rtl::TReportDBText>("DBTexto").DataField = "LINHA";
        report.BeforePrint = [this](rtl::TReport&) { ++producoes; };
    }
    // One row per line with a single value, matching the one column LINHA; an n of 0 gives no
    // rows.
    static std::vector<std::vector<rtl::Variant>> Linhas(int n) {
        std::vector<std::vector<rtl::Variant>> r;
        for (int i = 1; i <= n; ++i)
            r.push_back({rtl::Variant("linha " + std::to_string(i))});
        return r;
    }
    // Declared before report so that it is built first and destroyed last, which keeps the
    // report's DataSource pointer valid for the report's whole life.
    rtl::MemoryDataSource fonte;
    rtl::TReport report;
    int producoes = 0;
};

// A print window as a descendant writes one, its handlers counting their runs.
class TImpressaoTeste : public TF_Print_FormXE {
public:
    explicit TImpressaoTeste(rtl::TComponent* owner) : TF_Print_FormXE(owner) { SetName("F_ImpressaoTeste"); }
    // The base handler runs first, so a click is counted only when that handler returns normally;
    // an exception leaving it skips Roda.
    void B_VisualizaClick(rtl::TObject* Sender) override {
        TF_Print_FormXE::B_VisualizaClick(Sender);
        Roda(visualizacoes);
    }
    void B_ImprimeClick(rtl::TObject* Sender) override {
        TF_Print_FormXE::B_ImprimeClick(Sender);
        Roda(impressoes);
    }
    int visualizacoes = 0;
    int impressoes = 0;
    // What a test wants to happen while a click is still being handled: deliver a second click, or
    // throw. Left empty, the handler only counts.
    std::function<void()> durante;

private:
    // Counts before calling durante, so a run that throws is counted too.
    // AFailingReportClearsTheGuard relies on this: the failed click and the good one after it add
    // up to 2.
    void Roda(int& contador) {
        ++contador;
        if (durante) durante();
    }
};

// Gives each test a shown print window, a temporary folder of its own and a PATH made of that
// folder's bin alone. Exceptions that reach Application are gathered in erros, while dialogs and
// modal windows are answered from the two scripts. PATH, the settings and OnException belong to
// the whole process, so TearDown has to put them back.
class ImpressaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The library is started once per process; later tests find Global_Library set and reuse
        // it.
        if (Global_Library == nullptr) IniciaBiblioteca();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep parallel runs and the tests of one run out of
        // each other's files.
        pasta = std::filesystem::temp_directory_path() /
                ("melvanta-imp-" + std::to_string(getpid()) + "-" + info->name());
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta / "bin");
        // Copied before setenv, which may invalidate the pointer getenv returned. The null check
        // is needed because a std::string cannot be built from a null pointer.
        if (const char* p = std::getenv("PATH")) pathOriginal = p;
        // No spreadsheet program or desktop opener but the ones a test puts here.
        setenv("PATH", (pasta / "bin").c_str(), 1);
        // An exception leaving a click handler does not come back through Click; tests find its
        // message in erros instead.
        Application->OnException = [this](rtl::TObject*, const rtl::Exception& e) {
            erros.push_back(e.what());
        };
        janela = rtl::New<TImpressaoTeste>(Application);
        janela->Show();
    }
    void TearDown() override {
        rtl::Free(janela);
        // The handler captured the fixture's this and must not outlive it.
        Application->OnException = nullptr;
        rtl::Settings::Instance().Reset();
        setenv("PATH", pathOriginal.c_str(), 1);
        // With an error code remove_all reports a failure there instead of throwing, so a file
        // that cannot be removed does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(pasta, ec);
    }

    // Reads the file as raw bytes. A file that does not exist gives an empty string, which the
    // export test uses to show that the opener was never started.
    static std::string Le(const std::filesystem::path& arquivo) {
        std::ifstream in(arquivo, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // A program that writes each argument on a line of its own into a log, then ends with 0.
    std::filesystem::path Programa(const std::string& nome) {
        // The log lies outside bin, so emptying bin does not remove it; a test that reuses the
        // name must delete the log itself.
        const std::filesystem::path registro = pasta / (nome + ".log");
        const std::filesystem::path script = pasta / "bin" / nome;
        // The stream is a temporary, closed at the end of this statement, so the script is
        // complete before anyone can run it. Its log is created by the first argument written, and
        // later runs append to it.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                              << registro.string() << "'; done\nexit 0\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return registro;
    }

    // A memory dataset of two records.
    void Dados(rtl::TClientDataSet& dados) {
        dados.FieldDefs.Add("CODIGO", rtl::ftInteger);
        dados.FieldDefs.Add("UF", rtl::ftString, 2);
        // The dataset is built from FieldDefs, so both fields must be defined before this call and
        // records can be added only after it.
        dados.CreateDataSet();
        for (const auto& [codigo, uf] : {std::pair{11, "GO"}, std::pair{12, "SP"}}) {
            dados.Append();
            dados.FieldByName("CODIGO")->SetAsInteger(codigo);
            dados.FieldByName("UF")->SetAsString(uf);
            dados.Post();
        }
    }

    std::filesystem::path pasta;
    std::string pathOriginal;
    std::vector<std::string> erros;
    TImpressaoTeste* janela = nullptr;
    testsupport::ScriptedDialogs dialogos;
    testsupport::ScriptedModals modais;
};

TEST_F(ImpressaoTest, ThePrintBaseAsDesigned) {
    EXPECT_EQ(janela->Caption(), "Relatorio");
    EXPECT_TRUE(janela->KeyPreview);
    EXPECT_EQ(janela->BorderStyle, rtl::bsSingle);
    EXPECT_EQ(janela->Position, rtl::poScreenCenter);
    struct Caso {
        rtl::TSpeedButton* botao;
        const char* titulo;
        const char* dica;
        bool visivel;
    };
    // Two of the five buttons, B_Exportar and B_Envia, are expected hidden although the window
    // itself has been shown.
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

// Members are named by pointer, not by address, so the table can exist before any window does and
// be applied to the janela of the running test.
struct BotaoImpressao {
    const char* nome;
    rtl::TSpeedButton* TF_Print_FormXE::*botao;
    int TImpressaoTeste::*contador;
};
const BotaoImpressao kBotoes[] = {
    {"Visualiza", &TF_Print_FormXE::B_Visualiza, &TImpressaoTeste::visualizacoes},
    {"Imprime", &TF_Print_FormXE::B_Imprime, &TImpressaoTeste::impressoes},
};

// The second click is delivered by the report's own message processing while the first still runs.
TEST_F(ImpressaoTest, ASecondClickWhileOneRunsDoesNothing) {
    for (const BotaoImpressao& b : kBotoes) {
        SCOPED_TRACE(b.nome);
        rtl::TSpeedButton* botao = janela->*b.botao;
        // Runs inside the first click: the second one is queued and then processed while the first
        // handler is still on the stack. If it got through, Roda would call this function again
        // and queue yet another click.
        janela->durante = [&] {
            Application->Post([botao] { Click(*botao); });
            Application->ProcessMessages();
        };
        Click(*botao);
        EXPECT_EQ(janela->*b.contador, 1);
        // Cleared so that the next click runs plainly, and before botao, captured by reference,
        // goes out of scope.
        janela->durante = nullptr;
        Click(*botao);
        EXPECT_EQ(janela->*b.contador, 2) << "the guard is cleared once the report is done";
    }
    // The refused clicks must also be silent: no exception may have reached Application.
    EXPECT_TRUE(erros.empty());
}

TEST_F(ImpressaoTest, AFailingReportClearsTheGuard) {
    for (const BotaoImpressao& b : kBotoes) {
        SCOPED_TRACE(b.nome);
        janela->durante = [] { throw rtl::Exception("Falha ao gerar o relatório"); };
        Click(*(janela->*b.botao));
        ASSERT_EQ(erros.size(), 1u);
        // Emptied so that the next button's check for exactly one error starts from zero.
        erros.clear();
        janela->durante = nullptr;
        Click(*(janela->*b.botao));
        EXPECT_EQ(janela->*b.contador, 2);
    }
}

TEST_F(ImpressaoTest, ThePreviewsPageFieldProducesThePagesOnce) {
    Relatorio rel(25);
    bool visto = false;
    // Registered before Preview is called, because the modal window is shown and handled inside
    // that call.
    modais.Expect("CF_PreviewXE", [&](rtl::TCustomForm& form) {
        auto& p = dynamic_cast<TCF_PreviewXE&>(form);
        visto = true;
        EXPECT_EQ(p.Caption(), "Visualização");
        EXPECT_EQ(p.WindowState, rtl::wsMaximized);
        EXPECT_EQ(p.NumEdit1->Hint(), "Ir para a página ...");
        EXPECT_EQ(p.AdrockComboBox1->ItemIndex(), 0);
        // Already 1 before the field is touched: showing "3 páginas" took one production, and the
        // moves below must not add another.
        EXPECT_EQ(rel.producoes, 1);
        EXPECT_EQ(p.NumEdit1->Text(), "1");
        EXPECT_EQ(p.L_Status->Caption(), "3 páginas");
        // Leaving the field and entering it again moves between pages, never produces them again.
        for (int vez = 0; vez < 2; ++vez) {
            testsupport::Focus(*p.AdrockComboBox1);
            p.NumEdit1->SetText("3");
            testsupport::Focus(*p.NumEdit1);
        }
        EXPECT_EQ(rel.producoes, 1);
        // The loop ends with the field focused, so it is left once more before the viewer's page
        // is read.
        testsupport::Focus(*p.AdrockComboBox1);
        EXPECT_EQ(p.ppViewer1->AbsolutePageNo(), 3);
        Click(*p.B_Sair);
    });
    janela->Preview(janela, rel.report);
    // Proves that the checks inside the handler ran at all.
    EXPECT_TRUE(visto);
    EXPECT_EQ(CF_PreviewXE, nullptr) << "the preview is released after its showing";
}

TEST_F(ImpressaoTest, PdfExportOntoAnExistingFile) {
    struct Caso {
        const char* nome;
        bool existe;
        int resposta;
        bool grava;
    };
    // A new file brings no question, so its answer of 0 is never used. Yes replaces the old
    // content, and No leaves it untouched.
    for (const Caso& c : std::vector<Caso>{{"novo", false, 0, true},
                                           {"existente-sim", true, rtl::mrYes, true},
                                           {"existente-nao", true, rtl::mrNo, false}}) {
        SCOPED_TRACE(c.nome);
        Relatorio rel(12);
        const auto arquivo = pasta / (std::string(c.nome) + ".pdf");
        if (c.existe) std::ofstream(arquivo) << "conteudo anterior";
        if (c.existe) dialogos.Expect(kSobrescrever, c.resposta);
        if (c.grava) dialogos.Expect(kExportado, rtl::mrOk);
        // The script's calls add up over the cases, so the No case compares with the count taken
        // here: one call more means the question alone.
        const std::size_t antes = dialogos.Calls().size();

        janela->exportar_pdf(&rel.report, arquivo.string());

        EXPECT_EQ(dialogos.Pending(), 0);
        if (c.grava) {
            // These five bytes open a PDF file, so in the Yes case they also show that the
            // previous text is gone.
            EXPECT_EQ(Le(arquivo).substr(0, 5), "%PDF-");
        } else {
            EXPECT_EQ(Le(arquivo), "conteudo anterior");
            EXPECT_EQ(rel.producoes, 0) << "No produces no page";
            EXPECT_EQ(dialogos.Calls().size(), antes + 1) << "nothing more is shown after No";
        }
        // Holds after an export and after a refusal alike: the caller's report is left set to the
        // screen.
        EXPECT_EQ(rel.report.DeviceType, rtl::TReportDevice::dvScreen);
    }
}

// The export dialog as the print base opens it: the path is required, "PDF" appends ".pdf", and
// the spreadsheet goes to the program of the settings, else to the desktop's opener, else the
// failure text.
TEST_F(ImpressaoTest, TheExportDialogSavesInTheChosenFormat) {
    struct Caso {
        const char* nome;
        int formato;
        const char* arquivo;
        const char* programa; // the setting "sheet.program"; empty: none
        bool opener;          // a desktop opener on the PATH
    };
    // The second case offers both a program and an opener to show which one wins; the last offers
    // neither and must end in the failure text.
    for (const Caso& c : std::vector<Caso>{{"pdf", 1, "relatorio.pdf", "", false},
                                           {"planilha no programa", 0, "itens.xlsx", "/bin/true", true},
                                           {"planilha no opener", 0, "itens.xlsx", "", true},
                                           {"planilha sem programa", 0, "itens.xlsx", "", false}}) {
        SCOPED_TRACE(c.nome);
        // Bin and log are cleared so that an opener or a record from the previous case cannot
        // influence this one.
        std::filesystem::remove_all(pasta / "bin");
        std::filesystem::create_directories(pasta / "bin");
        std::filesystem::remove(pasta / "xdg-open.log");
        rtl::Settings::Instance().Set("sheet.program", c.programa);
        // Always created, because the log's path is needed in every case; the script is then
        // removed where no opener should be found.
        const auto registroOpener = Programa("xdg-open");
        if (!c.opener) std::filesystem::remove(pasta / "bin" / "xdg-open");

        Relatorio rel(5);
        rtl::TClientDataSet dados;
        Dados(dados);
        const auto destino = pasta / c.arquivo;
        // The spreadsheet cases share one file name, so a file left by the case before would
        // satisfy the existence check below.
        std::filesystem::remove(destino);
        modais.Expect("F_RelatorioExportarXE", [&](rtl::TCustomForm& form) {
            auto& e = dynamic_cast<TF_RelatorioExportarXE&>(form);
            EXPECT_EQ(e.Caption(), "Exportar");
            EXPECT_EQ(e.B_Localiza->Caption(), "&Salvar");
            EXPECT_FALSE(e.b_detalhe->Visible());
            EXPECT_FALSE(e.b_imprime->Visible());
            EXPECT_EQ(e.cxComboFormaExportar->ItemIndex(), 0);
            // The path is still empty at this first click: the message must appear, the dialog
            // stay open and the focus land on the path field.
            dialogos.Expect(kSemCaminho, rtl::mrOk);
            Click(*e.B_Localiza);
            EXPECT_EQ(e.ActiveControl(), e.caminho);

            e.cxComboFormaExportar->SetItemIndex(c.formato);
            // "PDF" appends the extension to the path as typed.
            e.caminho->SetText(c.formato == 1 ? (pasta / "relatorio").string() : destino.string());
            if (c.formato == 1) {
                dialogos.Expect(kExportado, rtl::mrOk);
            } else {
                dialogos.Expect(kPergunta, rtl::IDYES);
                // Reached only for a spreadsheet: after Yes, with neither a program nor an opener,
                // the failure text follows.
                if (!c.opener) dialogos.Expect(kSemPrograma, rtl::IDOK);
            }
            Click(*e.B_Localiza);
            Click(*e.B_Sair);
        });
        janela->exportar_relatorio(&dados, &rel.report, 0);
        EXPECT_EQ(modais.Pending(), 0);
        EXPECT_EQ(dialogos.Pending(), 0);
        EXPECT_EQ(F_RelatorioExportarXE, nullptr);
        if (c.formato == 1) {
            EXPECT_EQ(Le(destino).substr(0, 5), "%PDF-");
            continue;
        }
        // Expected even when no program could be started: the file is written whether or not it
        // can be shown. The opener's log then holds the path only in the case without a configured
        // program.
        EXPECT_TRUE(std::filesystem::exists(destino));
        // The configured program comes before the opener.
        EXPECT_EQ(Le(registroOpener), *c.programa == '\0' && c.opener ? destino.string() + "\n" : "");
    }
}

} // namespace
} // namespace melvanta::testing
