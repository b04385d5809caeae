// The main job's typing of a new order's header in both typing modes (by sales region, by sales
// team): team, representative and customer chosen in the lookups, the customer's exit filling region,
// category, price table, species and freight, the rest picked in its lookup, until item entry starts
// by itself. The windows are reached by component names only.
#include "host/ConduzDemo.h"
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

// One way of typing a new order's header: the company (and so its typing mode), the codes picked in
// the lookups, and what is typed when the customer's cascade leaves a field open.
struct ModoDigitacao {
    const char* titulo;
    int empresa;
    const char* equipe;        // picked in the team lookup; empty: the window's own default
    const char* representante; // picked in the representative lookup
    const char* cliente;       // picked in the customer lookup
    const char* tabela;        // picked in the price-table lookup when the customer brings none
    const char* condicao;      // picked in the condition lookup when the customer brings none
};

// Drives the list, the header window and the lookups it opens; every message goes into the
// transcript and is answered with OK (No to a question).
class ConduzCabecalho : public ConduzDemo {
public:
    ConduzCabecalho(Transcricao& t, const ModoDigitacao& modo) : ConduzDemo(t), modo_(modo) {}

    void Run(rtl::TCustomForm& janela) override {
        if (janela.Name() == "F_DigitacaoPedido") return Lista(janela);
        if (janela.Name() == "F_DigitacaoPedidoDetalhe") return Cabecalho(janela);
        if (janela.Name() == "F_PesquisaGlobal5") return Pesquisa(janela);
        Passa(janela);
    }

    rtl::DialogAnswer Answer(const rtl::DialogRequest& pedido) override {
        return MensagemNao(pedido);
    }

    bool itensIniciados = false;
    bool janelaAberta = false;

private:
    void Lista(rtl::TCustomForm& janela) {
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\"");
        auto& empresa = Peca<rtl::TDBLookupComboBox>(janela, "ComboEmpresa");
        if (rtl::VarToStr(empresa.KeyValue()) != std::to_string(modo_.empresa)) {
            t_.Linha("lista: empresa " + std::to_string(modo_.empresa));
            empresa.Pick(modo_.empresa);
        }
        t_.Linha("lista: Novo");
        Peca<rtl::TSpeedButton>(janela, "B_Novo").Click();
        janela.SetModalResult(rtl::mrOk);
    }

    // Picks the row that holds the code wanted in any column; the first row when none does.
    void Pesquisa(rtl::TCustomForm& janela) {
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\"");
        auto& grade = Peca<rtl::TDBGrid>(janela, "DBGrid1");
        rtl::TDataSet* q = grade.DataSource() != nullptr ? grade.DataSource()->DataSet() : nullptr;
        if (q == nullptr || q->IsEmpty()) {
            t_.Linha("pesquisa vazia; cancelada");
            janela.SetModalResult(rtl::mrCancel);
            return;
        }
        auto tem = [&] {
            for (int i = 0; i < q->FieldCount(); ++i)
                if (rtl::Trim(q->Fields[i]->AsString()) == procurado_) return true;
            return false;
        };
        int linhas = 0;
        for (q->First(); !q->Eof(); q->Next())
            ++linhas;
        for (q->First(); !q->Eof(); q->Next())
            if (tem()) break;
        if (q->Eof()) q->First();
        std::string linha;
        for (int i = 0; i < q->FieldCount() && i < 3; ++i)
            linha += (i == 0 ? "" : " - ") + q->Fields[i]->AsString();
        t_.Linha("pesquisa: " + std::to_string(linhas) + " linha(s); escolhe " + linha);
        janela.SetModalResult(rtl::mrOk);
    }

    void Mostra(rtl::TCustomForm& janela) {
        std::string equipe;
        if (auto* p = dynamic_cast<rtl::TControl*>(janela.FindComponent("Panel_EquipeVenda"));
            p && p->Visible())
            equipe = "equipe " + TextoDoCampo(janela, "dbEquipeVenda") + ", ";
        t_.Linha("cabeçalho: " + equipe + "representante " + TextoDoCampo(janela, "DBEdit1") + ", cliente " +
                 TextoDoCampo(janela, "DBEdit4") + ", região " + TextoDoCampo(janela, "DBTextRegiao") +
                 ", categoria " + TextoDoCampo(janela, "DBEdit3") + ", tabela " +
                 TextoDoCampo(janela, "DBEdit5") + ", condição " + TextoDoCampo(janela, "DBEdit6") +
                 ", espécie " + TextoDoCampo(janela, "DBEdit11") + ", modalidade de frete " +
                 rtl::VarToStr(Peca<rtl::TDBLookupComboBox>(janela, "dblkModalidadeFrete").KeyValue()));
    }

    // A lookup button of the header, as F3 in its edit would click it, while item entry has not begun.
    void Escolhe(rtl::TCustomForm& janela, const char* botao, const char* edicao, const std::string& codigo,
                 const std::string& rotulo) {
        if (itensIniciados || codigo.empty()) return;
        if (!TextoDoCampo(janela, edicao).empty()) return;
        auto& b = Peca<rtl::TSpeedButton>(janela, botao);
        if (!b.Enabled()) {
            t_.Linha(rotulo + ": fechado");
            return;
        }
        procurado_ = codigo;
        t_.Linha("F3 em " + rotulo + " (" + codigo + ")");
        b.Click();
        Mostra(janela);
    }

    // A mix table asks for the quantity negotiated per order; leaving it starts item entry.
    void QuantidadePrevista(rtl::TCustomForm& janela) {
        if (itensIniciados) return;
        auto* grupo = dynamic_cast<rtl::TControl*>(janela.FindComponent("gbQtdeNegociadaMixProduto"));
        auto* e = dynamic_cast<rtl::TDBEdit*>(janela.FindComponent("edtQuantidadePrevista"));
        if (grupo == nullptr || !grupo->Visible() || e == nullptr || e->Field() == nullptr) return;
        t_.Linha("quantidade prevista do mix: 100");
        e->Field()->SetAsFloat(100);
        if (e->OnExit) e->OnExit(e);
        Mostra(janela);
    }

    void Cabecalho(rtl::TCustomForm& janela) {
        janelaAberta = true;
        Peca<rtl::TSpeedButton>(janela, "B_Adiciona").OnClick = [this](rtl::TObject*) {
            itensIniciados = true;
            t_.Linha("Adiciona: a entrada de itens começa sozinha");
        };
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\", pedido novo " +
                 TextoDoCampo(janela, "DBTextNumeroPedido"));
        Mostra(janela);
        try {
            if (modo_.equipe[0] != '\0') {
                auto* equipe = dynamic_cast<rtl::TControl*>(janela.FindComponent("Panel_EquipeVenda"));
                if (equipe != nullptr && equipe->Visible() &&
                    TextoDoCampo(janela, "dbEquipeVenda") != modo_.equipe) {
                    procurado_ = modo_.equipe;
                    t_.Linha(std::string("F3 na equipe de venda (") + modo_.equipe + ")");
                    Peca<rtl::TSpeedButton>(janela, "b_EquipeVenda").Click();
                    Mostra(janela);
                }
            }
            procurado_ = modo_.representante;
            t_.Linha(std::string("F3 no representante (") + modo_.representante + ")");
            Peca<rtl::TSpeedButton>(janela, "b_representante").Click();
            Mostra(janela);
            procurado_ = modo_.cliente;
            t_.Linha(std::string("F3 no cliente (") + modo_.cliente +
                     "): a saída do cliente preenche o resto");
            Peca<rtl::TSpeedButton>(janela, "B_Cliente").Click();
            Mostra(janela);
            Escolhe(janela, "B_TabelaPreco", "DBEdit5", modo_.tabela, "tabela de preço");
            Escolhe(janela, "B_CondicaoPagamento", "DBEdit6", modo_.condicao, "condição de pagamento");
            QuantidadePrevista(janela);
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

    const ModoDigitacao& modo_;
    std::string procurado_;
};

const ModoDigitacao kModos[] = {
    {"por região de venda (empresa 1)", 1, "", "201", "101", "101", "028"},
    {"por equipe de venda (empresa 2)", 2, "10", "202", "104", "200", "028"},
};

} // namespace

void DemoPedidoCabecalho(Demonstracao& d) {
    d.t.Linha("cabeçalho de um pedido novo nos dois modos de digitação: equipe, representante e cliente pela "
              "pesquisa, o resto pela saída do cliente");
    // Customer 101 sells with its own table, so the customer brings it.
    Preparo(d).commit();
    const auto r =
        Preparo(d).execute("SELECT COUNT(*) FROM MORVA_FIN.CLIENTE_TABELA_PRECO WHERE CODIGO_CLIENTE = 101");
    if (!r.result.rows.empty() && r.result.rows[0][0].asInteger() == 0) {
        Preparo(d).execute(
            "INSERT INTO MORVA_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) "
            "VALUES (101, 2)");
        Preparo(d).commit();
    }
    // The team's representative 202 also serves region 1, where the team's customer 104 lies: a
    // customer's representative is looked for in the customer's own region.
    const auto rr = Preparo(d).execute("SELECT COUNT(*) FROM MORVA_FIN.REGIAO_REPRESENTANTE "
                                      "WHERE SEQUENCIAL_REGIAO_VENDA = 1 AND CODIGO_REPRESENTANTE = 202");
    if (!rr.result.rows.empty() && rr.result.rows[0][0].asInteger() == 0) {
        Preparo(d).execute(
            "INSERT INTO MORVA_FIN.REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_VENDA, CODIGO_REPRESENTANTE) "
            "VALUES (1, 202)");
        Preparo(d).commit();
    }
    // The invoice's freight modalities, from which the customer's cascade takes the order's.
    const auto fm = Preparo(d).execute("SELECT COUNT(*) FROM MORVA_FIS.MODALIDADE_FRETE_NFE");
    if (!fm.result.rows.empty() && fm.result.rows[0][0].asInteger() == 0) {
        for (const char* linha :
             {"0, 'Contratação do Frete por conta do Remetente (CIF)'",
              "1, 'Contratação do Frete por conta do Destinatário (FOB)'",
              "2, 'Contratação do Frete por conta de Terceiros'",
              "3, 'Transporte Próprio por conta do Remetente'",
              "4, 'Transporte Próprio por conta do Destinatário'", "9, 'Sem Ocorrência de Transporte'"})
            Preparo(d).execute(
                std::string("INSERT INTO MORVA_FIS.MODALIDADE_FRETE_NFE (CODIGO_MODALIDADE_FRETE, "
                            "DESCRICAO) VALUES (") +
                linha + ")");
        Preparo(d).commit();
    }
    auto* exDigitacao = d.kortavo->Simbolo<ExDigitacaoPedidoFn>("Ex_F_DigitacaoPedido");
    for (const ModoDigitacao& modo : kModos) {
        d.t.Linha(std::string("digitação ") + modo.titulo);
        ConduzCabecalho conduz(d.t, modo);
        TentaNaSessao(d, "Ex_F_DigitacaoPedido", [&] { exDigitacao(nullptr, 1); });
        if (!conduz.janelaAberta)
            d.t.FalhaSalvoSoLeitura(std::string("a janela do pedido novo não abriu na digitação ") + modo.titulo);
        else if (!conduz.itensIniciados)
            d.t.FalhaSalvoSoLeitura(std::string("o cabeçalho completo não iniciou a entrada de itens na digitação ") +
                      modo.titulo);
        else
            d.t.Linha(std::string("cabeçalho digitado até a entrada de itens: ") + modo.titulo);
    }
}

} // namespace host
