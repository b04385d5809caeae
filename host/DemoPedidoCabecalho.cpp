// The main job's typing of a new order's header: the representative chosen in the lookup, then the
// customer, whose exit fills region, category, price table, species and freight; the condition is
// typed, and item entry starts by itself. The windows are reached by component names only.
#include "host/DemoPedidos.h"
#include "host/Demonstracao.h"
#include "host/PecasJanela.h"
#include "platform/data/DB.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ModalDriver.h"
#include "platform/vcl/StdCtrls.h"

namespace host {

namespace {

// Drives the list, the header window and the lookups it opens; every message goes into the
// transcript and is answered with OK (No to a question).
class ConduzCabecalho : public rtl::ModalDriver, public rtl::DialogResponder {
public:
    ConduzCabecalho(Transcricao& t, std::string representante, std::string cliente)
        : t_(t), representante_(std::move(representante)), cliente_(std::move(cliente)) {
        modalAnterior_ = rtl::InstallModalDriver(this);
        dialogoAnterior_ = rtl::InstallDialogResponder(this);
    }
    ~ConduzCabecalho() override {
        rtl::InstallModalDriver(modalAnterior_);
        rtl::InstallDialogResponder(dialogoAnterior_);
    }
    ConduzCabecalho(const ConduzCabecalho&) = delete;
    ConduzCabecalho& operator=(const ConduzCabecalho&) = delete;

    void Run(rtl::TCustomForm& janela) override {
        if (janela.Name() == "F_DigitacaoPedido") return Lista(janela);
        if (janela.Name() == "F_DigitacaoPedidoDetalhe") return Cabecalho(janela);
        if (janela.Name() == "F_PesquisaGlobal5") return Pesquisa(janela);
        if (modalAnterior_ != nullptr) modalAnterior_->Run(janela);
    }

    rtl::DialogAnswer Answer(const rtl::DialogRequest& pedido) override {
        std::string texto = pedido.Text;
        for (char& c : texto)
            if (c == '\r' || c == '\n') c = ' ';
        t_.Linha("mensagem: " + texto);
        return {pedido.Buttons.Contains(rtl::mbYes) ? rtl::mrNo : rtl::mrOk, {}};
    }

    bool itensIniciados = false;

private:
    void Lista(rtl::TCustomForm& janela) {
        t_.Linha("lista: Novo");
        Peca<rtl::TSpeedButton>(janela, "B_Novo").Click();
        janela.SetModalResult(rtl::mrOk);
    }

    // Picks the row whose first column is the code wanted.
    void Pesquisa(rtl::TCustomForm& janela) {
        auto& grade = Peca<rtl::TDBGrid>(janela, "DBGrid1");
        rtl::TDataSet* q = grade.DataSource() != nullptr ? grade.DataSource()->DataSet() : nullptr;
        if (q == nullptr || q->IsEmpty()) {
            t_.Linha("pesquisa vazia; cancelada");
            janela.SetModalResult(rtl::mrCancel);
            return;
        }
        for (q->First(); !q->Eof(); q->Next())
            if (q->Fields[0]->AsString() == procurado_) break;
        if (q->Eof()) q->First();
        t_.Linha("pesquisa: escolhe " + q->Fields[0]->AsString() + " - " + q->Fields[1]->AsString());
        janela.SetModalResult(rtl::mrOk);
    }

    void Mostra(rtl::TCustomForm& janela) {
        t_.Linha("cabeçalho: representante " + TextoDoCampo(janela, "DBEdit1") + ", cliente " +
                 TextoDoCampo(janela, "DBEdit4") + ", região " + TextoDoCampo(janela, "DBTextRegiao") +
                 ", categoria " + TextoDoCampo(janela, "DBEdit3") + ", tabela " +
                 TextoDoCampo(janela, "DBEdit5") + ", condição " + TextoDoCampo(janela, "DBEdit6") +
                 ", espécie " + TextoDoCampo(janela, "DBEdit11") + ", modalidade de frete " +
                 rtl::VarToStr(Peca<rtl::TDBLookupComboBox>(janela, "dblkModalidadeFrete").KeyValue()));
    }

    void Cabecalho(rtl::TCustomForm& janela) {
        Peca<rtl::TSpeedButton>(janela, "B_Adiciona").OnClick = [this](rtl::TObject*) {
            itensIniciados = true;
            t_.Linha("Adiciona: a entrada de itens começa sozinha");
        };
        t_.Linha("janela nova: pedido " + TextoDoCampo(janela, "DBTextNumeroPedido"));
        try {
            procurado_ = representante_;
            t_.Linha("F3 no representante");
            Peca<rtl::TSpeedButton>(janela, "b_representante").Click();
            Mostra(janela);
            procurado_ = cliente_;
            t_.Linha("F3 no cliente");
            Peca<rtl::TSpeedButton>(janela, "B_Cliente").Click();
            Mostra(janela);
            if (!itensIniciados) {
                auto& condicao = Peca<rtl::TDBEdit>(janela, "DBEdit6");
                if (condicao.Field() != nullptr && condicao.Field()->IsNull()) {
                    t_.Linha("digita: condição 028");
                    condicao.Field()->SetAsString("028");
                    if (condicao.OnExit) condicao.OnExit(&condicao);
                    Mostra(janela);
                }
            }
        } catch (const rtl::EAbort&) {
            t_.Linha("campo recusado");
        }
        // The demo leaves the new order without saving it.
        if (auto* m = dynamic_cast<rtl::TDBBinding*>(janela.FindComponent("DBEdit4")); m && m->Field())
            if (rtl::TDataSet* d = m->Field()->DataSet(); d != nullptr && d->State() != rtl::dsBrowse)
                d->Cancel();
        t_.Linha("Sair sem gravar");
        Peca<rtl::TSpeedButton>(janela, "B_Sair").Click();
        if (janela.Visible()) janela.SetModalResult(rtl::mrCancel);
    }

    Transcricao& t_;
    std::string representante_, cliente_, procurado_;
    rtl::ModalDriver* modalAnterior_ = nullptr;
    rtl::DialogResponder* dialogoAnterior_ = nullptr;
};

} // namespace

void DemoPedidoCabecalho(Demonstracao& d) {
    d.t.Linha("cabeçalho de um pedido novo: representante e cliente pela pesquisa, o resto pelo cliente");
    // Customer 101 sells with its own table, so the customer brings it.
    d.sessao->execute("COMMIT");
    const auto r =
        d.sessao->execute("SELECT COUNT(*) FROM MORVA_FIN.CLIENTE_TABELA_PRECO WHERE CODIGO_CLIENTE = 101");
    if (!r.result.rows.empty() && r.result.rows[0][0].asInteger() == 0) {
        d.sessao->execute(
            "INSERT INTO MORVA_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) "
            "VALUES (101, 2)");
        d.sessao->execute("COMMIT");
    }
    auto* exDigitacao = d.kortavo->Simbolo<ExDigitacaoPedidoFn>("Ex_F_DigitacaoPedido");
    ConduzCabecalho conduz(d.t, "201", "101");
    Tenta(d.t, [&] { exDigitacao(nullptr, 1); });
    if (!conduz.itensIniciados) d.t.Falha("o cabeçalho completo não iniciou a entrada de itens");
}

} // namespace host
