// The order list's print options and stock balance driven by their component names, as a host that
// does not link the library sees them; the print folder's new files are checked and listed.
#include "host/ConduzDemo.h"
#include "host/DemoImpressaoPedido.h"

#include "platform/data/DB.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ModalDriver.h"
#include "platform/vcl/StdCtrls.h"

#include <fstream>
#include <sstream>

namespace host {

namespace {

// Runs the print options (one layout a time) and the stock balance while they are modal and
// answers the printer dialog; the host's own driver and responder take everything else.
class ConduzImpressao : public ConduzDemo {
public:
    explicit ConduzImpressao(Transcricao& t) : ConduzDemo(t) {}

    // Index of the option to pick in RadioGroup1. The caller sets it before each click on the
    // list's print button, because the options window opens inside that click.
    int layout = 0;

    void Run(rtl::TCustomForm& janela) override {
        if (janela.Name() == "F_DigitacaoPedidoParametroRelatorio") return Opcoes(janela);
        if (janela.Name() == "F_DigitacaoPedidoConsultaSaldo") return Saldo(janela);
        Passa(janela);
    }

    rtl::DialogAnswer Answer(const rtl::DialogRequest& pedido) override {
        if (pedido.Kind == rtl::TDialogKind::Print) {
            t_.Linha("diálogo de impressão: OK");
            return {rtl::mrOk, {}};
        }
        // Other dialogs go to the responder that was there before this one. With none, a default
        // answer is returned.
        if (dialogoAnterior_ != nullptr) return dialogoAnterior_->Answer(pedido);
        return {};
    }

private:
    void Opcoes(rtl::TCustomForm& janela) {
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\"");
        t_.Linha("Empresa: " + Peca<rtl::TLabel>(janela, "Label2").Caption());
        auto& layouts = Peca<rtl::TRadioGroup>(janela, "RadioGroup1");
        auto& formatos = Peca<rtl::TRadioGroup>(janela, "RadioGroup2");
        // The same index picks the layout and names it in the transcript, so it must be within the
        // group's items. The page format is left as the window proposes it.
        layouts.Pick(layout);
        t_.Linha("Layout: " + layouts.Items()[layout] +
                 "; Formato Página: " + formatos.Items()[formatos.ItemIndex()] + "; clica Imprime");
        Peca<rtl::TSpeedButton>(janela, "B_Imprime").Click();
        // Ends the modal window after the print, so that the click on the list's button can
        // return. An exception from the print skips this line and goes up to DemoImpressaoPedido.
        janela.SetModalResult(rtl::mrOk);
    }

    void Saldo(rtl::TCustomForm& janela) {
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\"");
        auto& grade = Peca<rtl::TDBGrid>(janela, "DBGrid1");
        // The grid may have no data source, or one without a data set. Those cases and a closed
        // data set are reported as 0 products instead of failing.
        rtl::TDataSet* dados = grade.DataSource() != nullptr ? grade.DataSource()->DataSet() : nullptr;
        const int produtos = dados != nullptr && dados->Active() ? dados->RecordCount() : 0;
        t_.Linha("produtos com saldo alocado: " + std::to_string(produtos));
        janela.SetModalResult(rtl::mrCancel);
    }

};

// Line 2 of a text page file, from column 1.
std::string SegundaLinha(const std::filesystem::path& arquivo) {
    // Opened in binary, so a carriage return before the line feed stays in the string and is
    // removed below. A file that cannot be opened gives an empty string, which the caller's
    // comparison rejects.
    std::ifstream in(arquivo, std::ios::binary);
    std::string linha;
    std::getline(in, linha);
    std::getline(in, linha);
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    return linha;
}

} // namespace

void DemoImpressaoPedido(rtl::TCustomForm& lista, const std::string& numero, Transcricao& t) {
    const std::string esperado = "PEDIDO " + numero;
    ConduzImpressao conduz(t);
    // One driver serves both passes. Each pass handles its own errors, so a failed print in the
    // first layout does not keep the second from being tried.
    for (int layout : {0, 1}) {
        conduz.layout = layout;
        // Both counts are taken before the click to tell this print's results from earlier ones.
        // With 3 documents on record, antes is 3 and the new files start at index 3.
        const std::size_t antes = t.Documentos().size();
        const int falhasAntes = t.FalhasDeImpressao();
        t.Linha("pedido " + numero + ": clica Imprime na lista");
        try {
            Peca<rtl::TSpeedButton>(lista, "B_Print").Click();
        } catch (const std::exception& e) {
            // A delivery that failed is on record already: the print is listed once.
            if (t.FalhasDeImpressao() != falhasAntes)
                t.Linha(std::string("impressão do pedido ") + numero + " não saiu: " + e.what());
            else
                t.FalhaOuRecusa(std::string("impressão do pedido ") + numero + ": " + e.what());
            continue;
        }
        // A failed delivery can also be recorded without an exception. It is already reported, so
        // the check for missing files would list the same print twice.
        if (t.FalhasDeImpressao() != falhasAntes) continue;
        if (t.Documentos().size() == antes) t.Falha("a impressão do pedido " + numero + " não gravou arquivos");
        // The second layout is the one that writes text pages, so its check is limited to this
        // pass and to files from index antes on.
        if (layout == 1) ConferePaginasTexto(antes, numero, t);
        t.Impressos();
    }
}

int ConferePaginasTexto(std::size_t desde, const std::string& numero, Transcricao& t) {
    const std::string esperado = "PEDIDO " + numero;
    const auto& documentos = t.Documentos();
    int conferidas = 0;
    for (std::size_t i = desde; i < documentos.size(); ++i) {
        // rfind with position 0 matches at the start of the name only, so this is a prefix test.
        // The PDF files and text files with other names are passed over and not counted.
        if (documentos[i].extension() != ".txt" ||
            documentos[i].filename().string().rfind("Impressão de Pedidos", 0) != 0)
            continue;
        ++conferidas;
        const std::string linha = SegundaLinha(documentos[i]);
        // Column 2 is index 1. The size test makes sure the whole text fits after the first
        // character: "PEDIDO 1003" has 11 characters, so the line needs at least 12.
        const bool certo = linha.size() > esperado.size() && linha.compare(1, esperado.size(), esperado) == 0;
        // substr is called only when there is something after the first character, because a start
        // position beyond the end of an empty line would throw.
        t.Linha("página de texto " + documentos[i].filename().string() + ", linha 2, coluna 2: \"" +
                (linha.size() > 1 ? linha.substr(1, esperado.size()) : "") + "\"");
        if (!certo) t.Falha("a página de texto não mostra \"" + esperado + "\" na linha 2, coluna 2");
    }
    return conferidas;
}

void DemoSaldoEstoque(rtl::TCustomForm& lista, Transcricao& t) {
    // The driver must exist before the click: the balance window is modal inside it, and Saldo is
    // what reads and closes it.
    ConduzImpressao conduz(t);
    t.Linha("clica Estoque na lista");
    try {
        Peca<rtl::TSpeedButton>(lista, "B_Pesquisa_Principal").Click();
    } catch (const std::exception& e) {
        // The error is recorded as a failure and not passed on, so the caller continues with the
        // list.
        t.Falha(std::string("saldo de estoque: ") + e.what());
    }
}

} // namespace host
