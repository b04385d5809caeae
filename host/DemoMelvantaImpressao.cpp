// The main job's step for the sales-parameters library's print base: company 1's detail window
// opens the suppliers-per-state dialog built on that base, which lists the demo suppliers and adds
// one through its lookup; then the PDF export the print base shares with the order library writes
// the list read back from the demo database.
#include "components/C_PesquisaGlobalXE.h"
#include "components/ExportaRelatorio.h"
#include "host/BancoDemo.h"
#include "host/Biblioteca.h"
#include "host/Demonstracao.h"
#include "platform/core/CodePage.h"
#include "platform/print/Report.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/ModalDriver.h"
#include "platform/vcl/cxGrid.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace host {

namespace {


// Two suppliers of states company 1 has none for yet, and one state already taken.
const char* const kFornecedoresDemo = R"(
DELETE FROM MORVA_VEN.PARAMETROS_FORNECEDOR_UF WHERE CODIGO_FORNECEDOR IN (9101, 9102, 9103);
DELETE FROM MORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR IN (9101, 9102, 9103);
DELETE FROM MORVA_VEN.ENTIDADE WHERE ID_ENTIDADE IN (9101, 9102, 9103);
INSERT INTO MORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (9101, 'Embalagens Cerrado', 1);
INSERT INTO MORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (9102, 'Sal Grosso Paulista', 1);
INSERT INTO MORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (9103, 'Frio Mineiro', 1);
INSERT INTO MORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, UF, SITUACAO, ID_ENTIDADE)
  VALUES (9101, 'Embalagens Cerrado Ltda', 'GO', 'A', 9101);
INSERT INTO MORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, UF, SITUACAO, ID_ENTIDADE)
  VALUES (9102, 'Sal Grosso Paulista S.A.', 'SP', 'A', 9102);
INSERT INTO MORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, UF, SITUACAO, ID_ENTIDADE)
  VALUES (9103, 'Frio Mineiro Ltda', 'MG', 'A', 9103);
INSERT INTO MORVA_VEN.PARAMETROS_FORNECEDOR_UF (ID_PARAMETROS_FORNECEDOR_UF, CODIGO_EMPRESA, UF, CODIGO_FORNECEDOR)
  VALUES (MORVA_VEN.SEQ_PARAMETROS_FORNECEDOR_UF.NEXTVAL, 1, 'GO', 9101);
)";

void Clica(Transcricao& t, rtl::TCustomForm& f, const char* nome) {
    auto* c = dynamic_cast<rtl::TControl*>(f.FindComponent(nome));
    const bool ok = c != nullptr && rtl::Input::Click(*c);
    t.Linha(std::string("  clica ") + nome + (ok ? "" : " (não foi possível)"));
}

void Linhas(Transcricao& t, rtl::TCustomForm& f, const char* grade) {
    auto* view = dynamic_cast<rtl::TcxCustomGridTableView*>(f.FindComponent(grade));
    if (view == nullptr) return;
    view->ForEachShownRecord([&](rtl::TcxCustomGridRecord& r) {
        std::string linha;
        for (int i = 0; i < view->ColumnCount(); ++i)
            linha += (i ? " | " : "") + r.DisplayTexts(i);
        t.Linha("    " + linha);
    });
}

// Which buttons of the print base's bar the dialog keeps.
void Barra(Transcricao& t, rtl::TCustomForm& f) {
    std::string visiveis;
    for (const char* nome : {"B_Visualiza", "B_Imprime", "B_Exportar", "B_Envia", "B_Sair"}) {
        auto* b = dynamic_cast<rtl::TSpeedButton*>(f.FindComponent(nome));
        if (b != nullptr && b->Visible()) visiveis += (visiveis.empty() ? "" : ", ") + b->Caption();
    }
    t.Linha("  barra da base de impressão: " + visiveis);
}

// Runs the list, the detail window, the suppliers dialog and its lookup, in the order they show.
class PilotoImpressao : public rtl::ModalDriver {
public:
    explicit PilotoImpressao(Transcricao& t) : t_(t), anterior_(rtl::InstallModalDriver(this)) {}
    ~PilotoImpressao() override { rtl::InstallModalDriver(anterior_); }
    PilotoImpressao(const PilotoImpressao&) = delete;
    PilotoImpressao& operator=(const PilotoImpressao&) = delete;

    void Run(rtl::TCustomForm& form) override {
        t_.Linha("janela: " + form.Name() + " (" + form.ClassName() + ") \"" + form.Caption() + "\"");
        if (form.Name() == "F_ParametrosVenda") {
            if (auto* view =
                    dynamic_cast<rtl::TcxCustomGridTableView*>(form.FindComponent("cxGridParametrosDBTV")))
                if (view->RecordCountShown() > 0)
                    rtl::Dispatch(view, [view] { view->SetFocusedRowIndex(0); });
            Clica(t_, form, "btnAltera");
            Clica(t_, form, "btnSair");
        } else if (form.Name() == "F_ParametrosVendaDetalhe") {
            auto* dialogo =
                dynamic_cast<rtl::TCustomForm*>(form.FindComponent("F_ParametrosVendaDetalheFornecedorUF"));
            t_.Linha(std::string("  \"&Configurar por UF...\"") +
                     (dialogo != nullptr ? "" : " (não foi possível)"));
            if (dialogo != nullptr) dialogo->ShowModal();
            Clica(t_, form, "B_Sair");
        } else if (form.Name() == "F_ParametrosVendaDetalheFornecedorUF") {
            Barra(t_, form);
            Linhas(t_, form, "cxGrid1DBTableView1");
            Clica(t_, form, "btnAdiciona");
            t_.Linha("  depois de adicionar:");
            Linhas(t_, form, "cxGrid1DBTableView1");
            Clica(t_, form, "B_Sair");
        } else if (auto* pesquisa = dynamic_cast<morva::TF_PesquisaGlobalXE*>(&form)) {
            rtl::TDataSet& dados = *pesquisa->cdsMain;
            std::string oferecidos;
            for (dados.First(); !dados.Eof(); dados.Next())
                oferecidos += (oferecidos.empty() ? "" : ", ") + dados.Fields[0]->AsString() + " (" +
                              dados.Fields[1]->AsString() + ")";
            t_.Linha("  oferecidos: " + oferecidos);
            dados.First();
            Clica(t_, form, "B_OK");
        }
        if (!form.ModalCheck()) form.AbortModal();
    }

private:
    Transcricao& t_;
    rtl::ModalDriver* anterior_;
};

// The export's title, which names its files as every print's title names its own.
constexpr const char* kTituloExportacao = "Fornecedores por UF";

// A name of the folder no other run takes, as the prints name theirs: <title>-<n>.pdf with its
// <title>-<n>.txt beside, both created exclusively, so runs sharing a folder keep each their own.
std::filesystem::path ReservaArquivo(const std::filesystem::path& desejado) {
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path p = desejado;
        p.replace_filename(desejado.stem().string() + "-" + std::to_string(n) + ".pdf");
        std::filesystem::path txt = p;
        txt.replace_extension(".txt");
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            break;
        }
        ::close(fd);
        const int fdTxt = ::open(txt.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fdTxt >= 0) {
            ::close(fdTxt);
            return p;
        }
        const int erro = errno;
        ::unlink(p.c_str());
        if (erro != EEXIST) break;
    }
    throw std::runtime_error("Não foi possível criar o arquivo de exportação em " +
                             desejado.parent_path().string());
}

// The suppliers of company 1, as the dialog stored them, on a report of one line each. The export
// writes a file of this run's own and takes the reserved name afterwards: onto the reserved (empty)
// file it would first ask whether to replace it.
void ExportaLista(Demonstracao& d, const std::filesystem::path& desejado) {
    auto s = server::Session::connect(d.banco, d.opcoes.usuario, SenhaDemo());
    const auto r = s->execute("SELECT U.UF, U.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL\n"
                              "  FROM MORVA_VEN.PARAMETROS_FORNECEDOR_UF U, MORVA_MAT.FORNECEDOR F\n"
                              " WHERE F.CODIGO_FORNECEDOR = U.CODIGO_FORNECEDOR AND U.CODIGO_EMPRESA = 1\n"
                              " ORDER BY U.UF");
    std::vector<std::vector<rtl::Variant>> linhas;
    std::string texto = std::string(kTituloExportacao) + "\n";
    for (const auto& l : r.result.rows) {
        const std::string linha = l.at(0).asText() + "  " + std::to_string(l.at(1).asInteger()) + "  " +
                                  (l.at(2).isNull() ? std::string() : l.at(2).asText());
        linhas.push_back({rtl::Variant(linha)});
        texto += linha + "\n";
        d.t.Linha("    " + linha);
    }
    rtl::MemoryDataSource fonte({"LINHA"}, linhas);
    rtl::TReport relatorio;
    relatorio.Name = "ppRelatorio";
    relatorio.DataSource = &fonte;
    relatorio.Detail.Height = 6;
    relatorio.Detail.Add<rtl::TReportDBText>("DBTexto").DataField = "LINHA";
    const std::filesystem::path arquivo = ReservaArquivo(desejado);
    const std::filesystem::path proprio =
        std::filesystem::temp_directory_path() / ("morva-melvanta-" + std::to_string(::getpid()) + ".pdf");
    std::filesystem::remove(proprio);
    morva::ExportaPdf(&relatorio, proprio.string());
    std::filesystem::copy_file(proprio, arquivo, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(proprio);
    std::filesystem::path paginaTexto = arquivo;
    paginaTexto.replace_extension(".txt");
    std::ofstream(paginaTexto, std::ios::binary | std::ios::trunc) << texto;
    d.t.DocumentWritten(paginaTexto);
    d.t.DocumentWritten(arquivo);
    d.t.Linha("PDF " + arquivo.string() + ": " + std::to_string(std::filesystem::file_size(arquivo)) +
              " bytes");
}

} // namespace

void DemoMelvantaImpressao(Demonstracao& d) {
    Transcricao& t = d.t;
    t.Passo("Base de impressão de libmelvanta.so: fornecedores por UF da empresa 1");
    d.banco->runScript(kFornecedoresDemo);
    t.Linha("fornecedores de demonstração: GO já configurado, SP e MG livres");

    ListaParametrosVenda(d, 1, [&](const std::function<void()>& abreLista) {
        PilotoImpressao piloto(t);
        abreLista();
    });

    t.Linha("a exportação em PDF da base de impressão, com a lista gravada:");
    Tenta(t, "a exportação em PDF", [&] { ExportaLista(d, d.opcoes.impressos / (std::string(kTituloExportacao) + ".pdf")); });
}

} // namespace host
