// The main job's order list commands: an expedited demo order that a user without the right to
// alter expedited orders tries to alter, refused with its warning and no header window. The
// windows are reached by component names only.
#include "host/ConduzDemo.h"
#include "host/Demonstracao.h"
#include "host/PecasJanela.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ModalDriver.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

namespace {

constexpr int kPedidoExpedido = 1004;

// Drives the list: finds the order by its number, alters it and tells what came of it.
class ConduzComandos : public ConduzDemo {
public:
    explicit ConduzComandos(Transcricao& t) : ConduzDemo(t) {}

    void Run(rtl::TCustomForm& janela) override {
        if (janela.Name() == "F_DigitacaoPedido") return Lista(janela);
        if (janela.Name() == "F_DigitacaoPedidoDetalhe") {
            t_.Linha("janela do pedido aberta (não devia)");
            abriuCabecalho = true;
            janela.SetModalResult(rtl::mrCancel);
            return;
        }
        Passa(janela);
    }

    rtl::DialogAnswer Answer(const rtl::DialogRequest& pedido) override {
        t_.Linha("mensagem: " + pedido.Text);
        avisos.push_back(pedido.Text);
        return {pedido.Buttons.Contains(rtl::mbYes) ? rtl::mrNo : rtl::mrOk, {}};
    }

    bool achou = false;
    bool abriuCabecalho = false;
    bool alteraHabilitado = true;
    std::vector<std::string> avisos;

private:
    void Lista(rtl::TCustomForm& janela) {
        Peca<rtl::TComboBox>(janela, "ComboCampo").SetItemIndex(0);
        Peca<rtl::TComboBox>(janela, "ComboOperador").SetItemIndex(3);
        Peca<rtl::TEdit>(janela, "Word_Search").SetText(std::to_string(kPedidoExpedido));
        t_.Linha("lista: Número Pedido = " + std::to_string(kPedidoExpedido) + "; Localiza");
        Peca<rtl::TSpeedButton>(janela, "B_Localiza").Click();
        auto& view = Peca<rtl::TcxCustomGridTableView>(janela, "view_Pedido");
        achou = view.RecordCountShown() == 1;
        if (achou) {
            view.SetFocusedRowIndex(0);
            rtl::TcxCustomGridRecord r = view.Records(0);
            t_.Linha("pedido " + r.DisplayTexts(view.GetColumnByFieldName("NUMERO_PEDIDO")->Index()) +
                     ", situação " + r.DisplayTexts(view.GetColumnByFieldName("SITUACAO_PED")->Index()) +
                     "; Altera");
            Peca<rtl::TSpeedButton>(janela, "B_Altera").Click();
            alteraHabilitado = Peca<rtl::TSpeedButton>(janela, "B_Altera").Enabled();
            t_.Linha(std::string("Altera habilitado depois da recusa: ") +
                     (alteraHabilitado ? "sim" : "não"));
        } else {
            t_.Linha("o pedido não está na lista");
        }
        janela.SetModalResult(rtl::mrOk);
    }

};

// The user's right to alter expedited orders, taken away for the step and given back after it.
class SemDireitoExpedido {
public:
    SemDireitoExpedido(server::Session& s, std::string usuario) : s_(s), usuario_(std::move(usuario)) {
        const auto r = s_.execute("SELECT NVL(ALTERAR_PEDIDOS, 0) FROM MORVA_RH.FUNCIONARIO WHERE USERNAME = :U",
                                  {{"U", usuario_}});
        antes_ = r.result.rows.empty() ? 0 : r.result.rows[0][0].asInteger();
        Poe(0);
    }
    ~SemDireitoExpedido() {
        try {
            Poe(antes_);
        } catch (...) {
        }
    }
    SemDireitoExpedido(const SemDireitoExpedido&) = delete;
    SemDireitoExpedido& operator=(const SemDireitoExpedido&) = delete;

private:
    void Poe(std::int64_t valor) {
        s_.execute("UPDATE MORVA_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = :V WHERE USERNAME = :U",
                   {{"V", valor}, {"U", usuario_}});
        s_.execute("COMMIT");
    }
    server::Session& s_;
    std::string usuario_;
    std::int64_t antes_ = 0;
};

} // namespace

void DemoPedidoComandos(Demonstracao& d) {
    // Part of the order-entry step: the transcript's step numbers stay as they were.
    d.t.Linha("comandos da lista: alterar um pedido expedido sem o direito ALTERAR_PEDIDOS");
    auto* exDigitacao = d.kortavo->Simbolo<ExDigitacaoPedidoFn>("Ex_F_DigitacaoPedido");
    SemDireitoExpedido semDireito(Preparo(d), d.opcoes.usuario);
    ConduzComandos conduz(d.t);
    TentaNaSessao(d, "Ex_F_DigitacaoPedido", [&] { exDigitacao(nullptr, 1); });
    if (!conduz.achou) return;
    const bool recusou = conduz.avisos.size() == 1 && !conduz.abriuCabecalho && !conduz.alteraHabilitado;
    if (!recusou) d.t.FalhaSalvoSoLeitura("a alteração de um pedido expedido sem o direito não foi recusada como devia");
}

} // namespace host
