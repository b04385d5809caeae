// The order list in the main job: the window is reached by its component names only, as a host
// that does not link the library sees it.
#include "host/ConduzDemo.h"
#include "host/DemoPedidos.h"

#include "host/BancoDemo.h"
#include "host/DemoImpressaoPedido.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ModalDriver.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace host {

namespace {

// Looks a component up by name and casts it to T. A name the window lacks and a component of
// another class both end as a null pointer and so in the same exception, which lets callers use
// the reference without a test.
template <class T> T& Componente(rtl::TCustomForm& janela, const std::string& nome) {
    auto* c = dynamic_cast<T*>(janela.FindComponent(nome));
    if (c == nullptr) throw rtl::Exception("A janela " + janela.Name() + " não tem " + nome + ".");
    return *c;
}

// A TColor keeps red in its lowest byte and blue in the third, so the bytes are printed from the
// lowest up: 0x000000FF becomes "#FF0000". Anything above the third byte is dropped.
std::string Cor(rtl::TColor c) {
    char s[16];
    std::snprintf(s, sizeof s, "#%02X%02X%02X", static_cast<unsigned>(c) & 0xFF,
                  (static_cast<unsigned>(c) >> 8) & 0xFF, (static_cast<unsigned>(c) >> 16) & 0xFF);
    return s;
}

// A name of the folder that no other run takes: the file is created exclusively (pedidos.xlsx,
// pedidos-2.xlsx, ...), so runs sharing a folder never overwrite each other's export.
std::filesystem::path ReservaNome(const std::filesystem::path& desejado) {
    // The first turn tries the wanted name itself; the suffix starts with the second, so a taken
    // pedidos.xlsx leads to pedidos-2.xlsx.
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path p = desejado;
        if (n > 1)
            p.replace_filename(desejado.stem().string() + "-" + std::to_string(n) +
                               desejado.extension().string());
        // O_EXCL makes the test for the name and its creation one step, so two runs cannot both
        // get it. The descriptor is closed at once and the empty file stays behind as the
        // reservation, which is why the export later finds a file to replace.
        const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return p;
        }
        // Only a taken name is worth another number. A missing folder or a denied permission would
        // fail the same way for each name, so the loop ends there and the exception follows.
        if (errno != EEXIST) break;
    }
    throw rtl::Exception("Não foi possível criar o arquivo de exportação em " +
                         desejado.parent_path().string());
}

// Drives the list while it is modal and answers the export's file dialogs; the host's own
// responder and driver take everything else and come back afterwards.
class ConduzLista : public ConduzDemo {
public:
    ConduzLista(std::filesystem::path arquivo, Transcricao& t) : ConduzDemo(t), arquivo_(std::move(arquivo)) {}

    // The steps depend on their order: the search fills the grid before its rows are read, the
    // records are marked before the export, and the modal result comes last because it closes the
    // list.
    void Run(rtl::TCustomForm& janela) override {
        // Other windows can open while the list is modal, so the name decides which one is driven
        // here.
        if (janela.Name() != "F_DigitacaoPedido") {
            Passa(janela);
            return;
        }
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\"");
        // The period has to be chosen before the click on B_Localiza, since the search runs with
        // what the combo holds then. Index 4 is the fifth entry.
        Componente<rtl::TComboBox>(janela, "ComboPeriodo").SetItemIndex(4);
        t_.Linha("período: Este Mês; clica Localiza");
        Componente<rtl::TSpeedButton>(janela, "B_Localiza").Click();
        auto& view = Componente<rtl::TcxCustomGridTableView>(janela, "view_Pedido");
        const auto coluna = [&](const char* campo) { return view.GetColumnByFieldName(campo); };
        rtl::TcxGridColumn* numero = coluna("NUMERO_PEDIDO");
        rtl::TcxGridColumn* situacao = coluna("SITUACAO_PED");
        rtl::TcxGridColumn* cliente = coluna("NOME_CLIENTE");
        rtl::TcxGridColumn* valor = coluna("VALOR_TOTAL_GRID");
        t_.Linha("Nº Pedido | Situação | Cliente | Valor Total | Cor");
        for (int i = 0; i < view.RecordCountShown(); ++i) {
            rtl::TcxCustomGridRecord r = view.Records(i);
            // The cell is painted only to learn its font colour; the texts come from the record.
            // Below, a row with an empty status prints "padrão" instead of that colour.
            const rtl::TcxCellPaint p = view.DrawCell(i, cliente);
            t_.Linha(r.DisplayTexts(numero->Index()) + " | " + r.DisplayTexts(situacao->Index()) + " | " +
                     r.DisplayTexts(cliente->Index()) + " | " + r.DisplayTexts(valor->Index()) + " | " +
                     (r.DisplayTexts(situacao->Index()).empty() ? "padrão" : Cor(p.FontColor)));
        }
        t_.Linha("rodapé: " + view.DataController().FooterText(numero) + ", " +
                 view.DataController().FooterText(valor));
        ImprimePedidoFechado(janela, view);
        Componente<rtl::TButton>(janela, "B_SelecionarTodos").Click();
        int marcados = 0;
        // This loop goes over the data controller's records, not the rows shown, and reads the
        // SELECIONA field itself, so it checks what the button did to the data.
        for (int i = 0; i < view.DataController().RecordCount(); ++i)
            if (rtl::VarToStr(view.DataController().FieldValue(i, "SELECIONA")) == "1") ++marcados;
        t_.Linha("Selecionar Todos: " + std::to_string(marcados) + " pedidos marcados");
        // The dialogs raised by the export are answered by Answer below while this click is still
        // running.
        Componente<rtl::TButton>(janela, "B_Exportar").Click();
        DemoMoverPedido(janela, t_);
        janela.SetModalResult(rtl::mrOk);
    }

    // The first closed order shown, printed through the list's print options; then the stock balance.
    void ImprimePedidoFechado(rtl::TCustomForm& janela, rtl::TcxCustomGridTableView& view) {
        // Two numberings meet here: i is the position on screen and RecordIndex the position in
        // the data. In a sorted list row 0 may be record 5, so fields are read by registro while
        // the focus is set by i.
        for (int i = 0; i < view.RecordCountShown(); ++i) {
            const int registro = view.Records(i).RecordIndex;
            if (rtl::VarToStr(view.DataController().FieldValue(registro, "FECHADO")) != "1") continue;
            // The order is focused before its printing is driven, so that the list's current row
            // is the one whose number is passed on.
            view.SetFocusedRowIndex(i);
            const std::string numero = rtl::VarToStr(view.DataController().FieldValue(registro, "NUMERO_PEDIDO"));
            t_.Linha("pedido fechado " + numero + " selecionado");
            DemoImpressaoPedido(janela, numero, t_);
            // One order is enough. When no closed order is shown, nothing is printed and the stock
            // balance still runs.
            break;
        }
        DemoSaldoEstoque(janela, t_);
    }

    // Questions are recognised by their exact text. A changed wording in the library would fall
    // through to the earlier responder or, without one, to an empty answer.
    rtl::DialogAnswer Answer(const rtl::DialogRequest& pedido) override {
        if (pedido.Kind == rtl::TDialogKind::SaveFile) {
            const std::filesystem::path livre = ReservaNome(arquivo_);
            t_.Linha("exportar para: " + livre.filename().string());
            return {rtl::mrOk, livre.string()};
        }
        // The file to be replaced is the empty one ReservaNome has just created, so the yes costs
        // no earlier export.
        if (pedido.Text == "Arquivo já existe. Deseja substituí-lo?") return {rtl::mrYes, {}};
        if (pedido.Text == "Exportação do grid concluída.") {
            t_.Linha("mensagem: " + pedido.Text);
            return {rtl::mrOk, {}};
        }
        if (dialogoAnterior_ != nullptr) return dialogoAnterior_->Answer(pedido);
        return {};
    }

private:
    std::filesystem::path arquivo_;
};

} // namespace

void InstalaDemoPedidos(server::Database& db, server::Session& sessao, Transcricao& t) {
    // The session's company, as the host's own connection sets it after connecting.
    sessao.execute("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(1); END;");
    // A single employee row counts as proof that the demo data is in place, so the script is not
    // run twice. The company above is set in both cases, since the session needs it either way.
    const auto r = sessao.execute("SELECT COUNT(*) FROM MORVA_RH.FUNCIONARIO");
    if (!r.result.rows.empty() && r.result.rows[0][0].asInteger() > 0) return;
    std::ifstream in(PastaDemo() / "demo_pedidos.sql", std::ios::binary);
    if (!in) throw rtl::Exception("Não foi possível ler os pedidos de demonstração.");
    std::stringstream s;
    s << in.rdbuf();
    db.runScript(s.str());
    t.Linha("dados de demonstração: pedidos, clientes, preços e direitos de venda");
}

void DemoPedidos(ExDigitacaoPedidoFn* exDigitacao, const std::filesystem::path& impressos, Transcricao& t) {
    t.Linha("modal:");
    try {
        // The driver lives only inside this try block, so it is gone before the non-modal call
        // below, also when the modal call throws.
        ConduzLista conduz(impressos / "pedidos.xlsx", t);
        exDigitacao(nullptr, 1);
        t.Linha("Ex_F_DigitacaoPedido (modal) retornou sem erro");
    } catch (const std::exception& e) {
        // The error is written to the transcript and goes no further, so the printed documents are
        // still listed and the non-modal call is still made.
        t.Linha(std::string("erro devolvido ao programa: ") + e.what());
    }
    t.Impressos();
    t.Linha("não modal:");
    try {
        // The second argument selects the mode: 1 above for modal, 0 here for non-modal.
        exDigitacao(nullptr, 0);
        t.Linha("Ex_F_DigitacaoPedido (não modal) retornou sem erro; a lista fica aberta até o LibExit");
    } catch (const std::exception& e) {
        t.Linha(std::string("erro devolvido ao programa: ") + e.what());
    }
}

} // namespace host
