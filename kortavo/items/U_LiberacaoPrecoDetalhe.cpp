// TF_LiberacaoPrecoDetalhe: the exits, lookups, proposals and the order item's hand-over of one
// price release, all over the list window's MainTable.
#include "kortavo/items/U_LiberacaoPrecoDetalhe.h"

#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/items/U_LiberacaoPreco.h"
#include "kortavo/items/U_LiberacaoPrecoConsultas.h"
#include "kortavo/orders/ConsultaPedido.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>
#include <initializer_list>

namespace kortavo {

// Fills and checks the record of one price release while the user moves from field to field.
// Leaving a code field resolves it to its internal key and description, and the later steps depend
// on those keys: customer and representative lead to a table, the table to a condition, and table,
// product and condition to the table price. The lookup buttons write the chosen code into the
// record and then run the same exit handler that typing would. The handlers share the list
// window's dataset, so that window must exist and the dataset's state decides what may be written.
// Values handed over from an order item pass through the same exits, in that order of dependence.
TF_LiberacaoPrecoDetalhe* F_LiberacaoPrecoDetalhe = nullptr;

namespace {

using pedido::N;

// The menu colour of an edit that cannot be typed in.
constexpr rtl::TColor clMenu = static_cast<rtl::TColor>(0xFF000004);

// Runs while the base class is being constructed, so it tests the list window's pointer and gives
// a null source when there is no list window.
rtl::TDataSource* FonteDaLista() {
    return F_LiberacaoPreco != nullptr ? F_LiberacaoPreco->DS_MainTable.get() : nullptr;
}

rtl::TField& F(rtl::TDataSet& d, const std::string& campo) {
    return *d.FieldByName(campo);
}

bool Editando(const rtl::TDataSet& d) {
    return d.State() == rtl::dsInsert || d.State() == rtl::dsEdit;
}

// A code of a numeric column written into a lookup's text; NULL when there is none.
std::string Numero(const rtl::Variant& v) {
    if (v.IsNullOrEmpty()) return "NULL";
    return std::to_string(static_cast<long long>(std::llround(v.AsFloat())));
}

} // namespace

// The global pointer is set here and the handlers are bound to this instance. They capture this,
// so they must not be called after the window is destroyed.
TF_LiberacaoPrecoDetalhe::TF_LiberacaoPrecoDetalhe(rtl::TComponent* owner)
    : TCF_LiberacaoPrecoDetalhe(owner, FonteDaLista()) {
    SetName("F_LiberacaoPrecoDetalhe");
    F_LiberacaoPrecoDetalhe = this;
    DBEdit1->OnExit = [this](rtl::TObject* s) { DBEdit1Exit(s); };
    DBEdit2->OnExit = [this](rtl::TObject* s) { DBEdit2Exit(s); };
    DBEdit3->OnExit = [this](rtl::TObject* s) { DBEdit3Exit(s); };
    DBEdit4->OnExit = [this](rtl::TObject* s) { DBEdit4Exit(s); };
    DBEdit5->OnExit = [this](rtl::TObject* s) { DBEdit5Exit(s); };
    DBEdit6->OnExit = [this](rtl::TObject* s) { DBEdit6Exit(s); };
    DBEdit9->OnExit = [this](rtl::TObject* s) { DBEdit9Exit(s); };
    AdrockDBDateTimeEdit1->OnExit = [this](rtl::TObject* s) { AdrockDBDateTimeEdit1Exit(s); };
    // These five edits hold codes that have a lookup button, which F3 then opens through the
    // shared key handler.
    for (rtl::TDBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit5, DBEdit6})
        e->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) { DBEditKeyDown(s, k, sh); };
    SpeedButton1->OnClick = [this](rtl::TObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](rtl::TObject* s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](rtl::TObject* s) { SpeedButton3Click(s); };
    SpeedButton4->OnClick = [this](rtl::TObject* s) { SpeedButton4Click(s); };
    SpeedButton8->OnClick = [this](rtl::TObject* s) { SpeedButton8Click(s); };
    AdrockDBCheckBox1->OnClick = [this](rtl::TObject* s) { AdrockDBCheckBox1Click(s); };
    cxDBCheckBox1->OnClick = [this](rtl::TObject* s) { cxDBCheckBox1Click(s); };
}

TF_LiberacaoPrecoDetalhe::~TF_LiberacaoPrecoDetalhe() {
    // Clears the global pointer only when it still names this window. If a second instance has
    // taken it over, destroying the first leaves the newer pointer in place.
    if (F_LiberacaoPrecoDetalhe == this) F_LiberacaoPrecoDetalhe = nullptr;
}

// Dereferences the list window without a test, so every method that works on the record needs that
// window to be alive.
rtl::TQuery& TF_LiberacaoPrecoDetalhe::Liberacao() {
    return *F_LiberacaoPreco->MainTable;
}

// ---- exits ---------------------------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::DBEdit1Exit(rtl::TObject*) {
    // Turns the typed entity code into the customer's own code in two steps: entity code to
    // ID_ENTIDADE, then ID_ENTIDADE to CODIGO_CLIENTE. An entity that is not found gives a null
    // id, which matches no customer, so both failures end in the same refusal.
    rtl::TQuery& d = Liberacao();
    const rtl::Variant codigo = F(d, "CODIGO_ENTIDADE_CLIENTE").Value();
    if (!codigo.IsNullOrEmpty() && RegistroAlterado(&d)) {
        Q_Entidade->Close();
        pedido::Liga(*Q_Entidade, {{"CODIGO_ENTIDADE", codigo}});
        Q_Entidade->Open();
        const rtl::Variant id = Q_Entidade->IsEmpty() ? rtl::Variant::Null() : Q_Entidade->FieldByName("ID_ENTIDADE")->Value();
        const rtl::Variant cliente = pedido::Valor(
            "SELECT /*PRG#295*/ CODIGO_CLIENTE FROM MORVA_FIN.CLIENTE WHERE ID_ENTIDADE = :ID_ENTIDADE",
            {{"ID_ENTIDADE", id}});
        // Written before the test, so that a failed lookup leaves the field empty and not holding
        // the previous customer's code, which the table and condition queries bind.
        F(d, "CODIGO_CLIENTE").SetValue(cliente);
        if (cliente.IsNullOrEmpty()) pedido::Recusa(rtl::mtWarning, "Cliente não cadastrado!", DBEdit1);
        F(d, "Cliente").SetValue(Q_Entidade->FieldByName("FANTASIA")->Value());
        // A code of 0 is still looked up as a customer but skips the check for inactive entities.
        // The representative's exit differs: there a 0 skips the whole lookup.
        if (codigo.AsFloat() != 0 && EntidadeAtiva(id.AsFloat()) == 0)
            pedido::Recusa(rtl::mtError,
                           "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    }
    // Called even when the code did not change; the proposal itself stops if either of the two
    // codes is still missing.
    SugereTabelaCondicao();
}

void TF_LiberacaoPrecoDetalhe::DBEdit3Exit(rtl::TObject*) {
    // Follows the same two steps as the customer's exit, through REPRESENTANTE. It reuses
    // Q_Entidade, which is therefore closed and bound again before each use.
    rtl::TQuery& d = Liberacao();
    const rtl::Variant codigo = F(d, "CODIGO_ENTIDADE_REPRESENTANTE").Value();
    if (!codigo.IsNullOrEmpty() && codigo.AsFloat() != 0 && RegistroAlterado(&d)) {
        Q_Entidade->Close();
        pedido::Liga(*Q_Entidade, {{"CODIGO_ENTIDADE", codigo}});
        Q_Entidade->Open();
        const rtl::Variant id = Q_Entidade->IsEmpty() ? rtl::Variant::Null() : Q_Entidade->FieldByName("ID_ENTIDADE")->Value();
        const rtl::Variant representante = pedido::Valor(
            "SELECT /*PRG#295*/ CODIGO_REPRESENTANTE FROM MORVA_FIN.REPRESENTANTE WHERE ID_ENTIDADE = :ID_ENTIDADE",
            {{"ID_ENTIDADE", id}});
        F(d, "CODIGO_REPRESENTANTE").SetValue(representante);
        if (representante.IsNullOrEmpty()) pedido::Recusa(rtl::mtWarning, "Representante não cadastrado!", DBEdit3);
        F(d, "Representante").SetValue(Q_Entidade->FieldByName("FANTASIA")->Value());
        if (EntidadeAtiva(id.AsFloat()) == 0)
            pedido::Recusa(rtl::mtError,
                           "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    }
    SugereTabelaCondicao();
}

void TF_LiberacaoPrecoDetalhe::SugereTabelaCondicao() {
    rtl::TQuery& d = Liberacao();
    // Both codes are needed because the customer's tables are tried first and the representative's
    // second. Whichever of the two fields is left last triggers the proposal.
    if (F(d, "CODIGO_ENTIDADE_REPRESENTANTE").IsNull() || F(d, "CODIGO_ENTIDADE_CLIENTE").IsNull()) return;
    // The table must come first, since the condition query binds the SEQUENCIAL_TABELA_PRECO that
    // this call may have just written.
    SugereTabelaPreco();
    SugereCondicaoPagamento();
}

// Proposes a table from the customer's links and falls back on the representative's. Cancelled
// tables are left out of both queries, and a CANCELADO of null counts as not cancelled.
void TF_LiberacaoPrecoDetalhe::SugereTabelaPreco() {
    rtl::TQuery& d = Liberacao();
    // One flag decides both the company filter in the SQL text and the matching bind in abre. They
    // must stay together, or the statement and its parameters would no longer agree.
    const bool porEmpresa = F_LiberacaoPreco->TabelaDescentralizada();
    const std::string empresa = porEmpresa ? "\n   AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA" : "";
    auto abre = [&](rtl::TQuery& q, const std::string& sql, const pedido::Binds& binds) {
        q.DatabaseName = "Data_Base";
        q.SQL.SetText(sql);
        pedido::Binds todos = binds;
        if (porEmpresa) todos.emplace_back("CODIGO_EMPRESA", F(d, "CODIGO_EMPRESA").Value());
        pedido::Liga(q, todos);
        q.Open();
    };
    auto copia = [&](rtl::TQuery& q) {
        F(d, "SEQUENCIAL_TABELA_PRECO").SetValue(q.FieldByName("SEQUENCIAL_TABELA_PRECO")->Value());
        F(d, "Número Tabela").SetValue(q.FieldByName("NUMERO_TABELA")->Value());
        F(d, "Tabela Preço").SetValue(q.FieldByName("DESCRICAO")->Value());
    };
    rtl::TQuery cliente("Q_TabelaCliente");
    abre(cliente,
         "SELECT /*PRG#295*/ T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO\n"
         "  FROM MORVA_FIN.CLIENTE_TABELA_PRECO CT\n"
         "  JOIN MORVA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = CT.SEQUENCIAL_TABELA_PRECO\n"
         " WHERE CT.CODIGO_CLIENTE = :CODIGO_CLIENTE AND NVL(T.CANCELADO, 0) <> 1" +
             empresa + "\n ORDER BY NVL(CT.PADRAO, 0) DESC",
         {{"CODIGO_CLIENTE", F(d, "CODIGO_CLIENTE").Value()}});
    // Rows are ordered with the highest PADRAO first, so the first row is the customer's default
    // table if one is marked, and otherwise one of the linked tables. It replaces a table already
    // in the record.
    if (!cliente.IsEmpty()) copia(cliente);
    // The representative is consulted only while the record has no table number. A number that was
    // there before counts too, even if the customer has no linked table.
    if (!F(d, "Número Tabela").IsNull() || F(d, "CODIGO_REPRESENTANTE").IsNull()) return;
    rtl::TQuery representante("Q_TabelaRepresentante");
    abre(representante,
         "SELECT /*PRG#295*/ T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO\n"
         "  FROM MORVA_VEN.TABELA_PRECO_REPRESENTANTE TR\n"
         "  JOIN MORVA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = TR.SEQUENCIAL_TABELA_PRECO\n"
         " WHERE TR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE AND NVL(T.CANCELADO, 0) <> 1" +
             empresa,
         {{"CODIGO_REPRESENTANTE", F(d, "CODIGO_REPRESENTANTE").Value()}});
    // Only a single table is unambiguous enough to propose. With two or more, as with none, the
    // fields stay as they were and the user has to choose.
    if (representante.RecordCount() == 1) copia(representante);
}

// Proposes a condition in two tries: the only admitted one, or else the one marked as principal.
// With three admitted conditions of which one has PRINCIPAL = 1, that one is copied; with none
// marked, the record keeps what it had.
void TF_LiberacaoPrecoDetalhe::SugereCondicaoPagamento() {
    rtl::TQuery& d = Liberacao();
    auto abre = [&](rtl::TQuery& q, const std::string& extra) {
        q.DatabaseName = "Data_Base";
        // The extra filter is appended as plain text, so SqlCondicoesTabela has to end inside its
        // WHERE clause and keep the alias CS that the second call refers to.
        q.SQL.SetText(liberacao::SqlCondicoesTabela() + extra);
        pedido::Liga(q, {{"CODIGO_CLIENTE", F(d, "CODIGO_CLIENTE").Value()},
                         {"SEQUENCIAL_TABELA_PRECO", F(d, "SEQUENCIAL_TABELA_PRECO").Value()}});
        q.Open();
    };
    auto copia = [&](rtl::TQuery& q) {
        F(d, "CODIGO_CONDICAO_PAGAMENTO").SetValue(q.FieldByName("CODIGO_CONDICAO_PAGAMENTO")->Value());
        F(d, "Condição Pagamento").SetValue(q.FieldByName("DESCRICAO")->Value());
        F(d, "SEQUENCIAL_CONDICAO_PAGAMENTO").SetValue(q.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
    };
    rtl::TQuery todas("Q_CondicoesTabela");
    abre(todas, "");
    if (todas.RecordCount() == 1) {
        copia(todas);
        return;
    }
    rtl::TQuery principal("Q_CondicaoPrincipal");
    abre(principal, "\n   AND CS.PRINCIPAL = 1");
    if (!principal.IsEmpty()) copia(principal);
}

// Resolves the table number and then adapts the window to the table: whether a payment condition
// applies and whether a quantity is asked for. An empty text, a 0 or an unchanged record leaves
// everything as it is.
void TF_LiberacaoPrecoDetalhe::DBEdit5Exit(rtl::TObject*) {
    rtl::TQuery& d = Liberacao();
    const std::string texto = rtl::Trim(DBEdit5->Text());
    if (texto.empty() || texto == "0" || !RegistroAlterado(&d)) return;
    rtl::TQuery q("Q_Tabela");
    q.DatabaseName = "Data_Base";
    // The number is compared as text, so input that is not numeric finds no row and does not raise
    // a conversion error. The match is literal: "007" does not find table 7.
    std::string sql = "SELECT /*PRG#295*/ SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO,\n"
                      "       NVL(VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA\n"
                      "  FROM MORVA_VEN.TABELA_PRECO WHERE TO_CHAR(NUMERO_TABELA) = :NUMERO_TABELA";
    pedido::Binds binds{{"NUMERO_TABELA", rtl::Variant(texto)}};
    // With tables kept per company, the number alone does not decide; the record's own company
    // narrows the search.
    if (F_LiberacaoPreco->TabelaDescentralizada()) {
        sql += " AND CODIGO_EMPRESA = :CODIGO_EMPRESA";
        binds.emplace_back("CODIGO_EMPRESA", F(d, "CODIGO_EMPRESA").Value());
    }
    q.SQL.SetText(sql);
    pedido::Liga(q, binds);
    q.Open();
    if (q.IsEmpty()) pedido::Recusa(rtl::mtWarning, "Tabela de preço não cadastrada!", DBEdit5);
    F(d, "SEQUENCIAL_TABELA_PRECO").SetValue(q.FieldByName("SEQUENCIAL_TABELA_PRECO")->Value());
    F(d, "Tabela Preço").SetValue(q.FieldByName("DESCRICAO")->Value());
    // A table whose TIPO_PRECO is "UN" takes no payment condition: the call clears the three
    // condition fields and locks the edit with its button. Any other type unlocks them.
    AtivaCondicaoPagamento(q.FieldByName("TIPO_PRECO")->AsString() != "UN");
    ExibeQuantidadePrevista(q.FieldByName("VARIACAO_UNIDADE_VENDIDA")->AsFloat() == 1);
}

void TF_LiberacaoPrecoDetalhe::AtivaCondicaoPagamento(bool Ativa) {
    rtl::TQuery& d = Liberacao();
    if (!Ativa) {
        // Clearing fields needs a dataset in insert or edit state, so a record that is only being
        // browsed is put into edit first. Activating writes nothing and leaves the state alone.
        if (!Editando(d)) d.Edit();
        for (const char* c : {"CODIGO_CONDICAO_PAGAMENTO", "Condição Pagamento", "SEQUENCIAL_CONDICAO_PAGAMENTO"})
            F(d, c).Clear();
    }
    DBEdit6->SetReadOnly(!Ativa);
    DBEdit6->SetColor(Ativa ? rtl::clWindow : clMenu);
    SpeedButton4->SetEnabled(Ativa);
    CondicaoAtiva = Ativa;
}

// Shows or hides the quantity panel and keeps the record in step with it. Hiding also clears the
// quantity, so no amount stays behind that the user cannot see. The fields are written only in
// insert or edit state, so merely showing a stored release does not change it.
void TF_LiberacaoPrecoDetalhe::ExibeQuantidadePrevista(bool Exibe) {
    rtl::TQuery& d = Liberacao();
    Panel2->SetVisible(Exibe);
    if (!Exibe && Editando(d)) F(d, "PESO_MINIMO_LIBERACAO").Clear();
    if (Editando(d)) F(d, "VARIACAO_UNIDADE_VENDIDA").SetAsFloat(Exibe ? 1 : 0);
}

// Resolves a changed condition code and then checks the result against the conditions admitted for
// this customer and table. A record without a code leaves before the check, so the condition may
// stay empty.
void TF_LiberacaoPrecoDetalhe::DBEdit6Exit(rtl::TObject*) {
    rtl::TQuery& d = Liberacao();
    if (F(d, "CODIGO_CONDICAO_PAGAMENTO").IsNull()) {
        F(d, "CODIGO_CONDICAO_PAGAMENTO").Clear();
        return;
    }
    const std::string texto = rtl::Trim(DBEdit6->Text());
    if (!texto.empty() && texto != "0" && RegistroAlterado(&d)) {
        rtl::TQuery q("Q_Condicao");
        q.DatabaseName = "Data_Base";
        q.SQL.SetText("SELECT /*PRG#295*/ SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO FROM MORVA_VEN.CONDICAO_PAGAMENTO\n"
                      " WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO_CONDICAO_PAGAMENTO");
        q.ParamByName("CODIGO_CONDICAO_PAGAMENTO").SetAsString(texto);
        q.Open();
        // An unknown code empties the key and the description here without a message of its own;
        // the admission check below then decides on the empty key.
        F(d, "SEQUENCIAL_CONDICAO_PAGAMENTO")
            .SetValue(q.IsEmpty() ? rtl::Variant::Null() : q.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
        F(d, "Condição Pagamento").SetValue(q.IsEmpty() ? rtl::Variant::Null() : q.FieldByName("DESCRICAO")->Value());
    }
    // Stands outside the block above, so it also runs when the code itself is unchanged: the
    // customer or the table may have changed since the condition was accepted.
    if (!liberacao::CondicaoAdmitida(F(d, "CODIGO_CLIENTE").Value(), F(d, "SEQUENCIAL_TABELA_PRECO").Value(),
                                     F(d, "SEQUENCIAL_CONDICAO_PAGAMENTO").Value())) {
        rtl::MessageDlg("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !",
                        rtl::mtWarning, {rtl::mbOK});
        for (const char* c : {"SEQUENCIAL_CONDICAO_PAGAMENTO", "Condição Pagamento", "CODIGO_CONDICAO_PAGAMENTO"})
            F(d, c).Clear();
        // Raises the silent exception that stops the current action, after the three fields are
        // cleared, so the rejected condition does not remain in the record.
        rtl::Abort();
    }
}

void TF_LiberacaoPrecoDetalhe::DBEdit2Exit(rtl::TObject*) {
    rtl::TQuery& d = Liberacao();
    const std::string texto = rtl::Trim(DBEdit2->Text());
    if (!texto.empty()) {
        rtl::TQuery q("Q_Produto");
        q.DatabaseName = "Data_Base";
        q.SQL.SetText("SELECT /*PRG#295*/ SEQUENCIAL_PRODUTO, NVL(DESCRICAO, NOME) DESCRICAO FROM MORVA_VEN.PRODUTO\n"
                      " WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO");
        q.ParamByName("CODIGO_PRODUTO").SetAsString(texto);
        q.Open();
        // As with the customer, the key is written before the refusal, so an unknown product code
        // does not leave the previous product's key for the price lookup.
        F(d, "SEQUENCIAL_PRODUTO")
            .SetValue(q.IsEmpty() ? rtl::Variant::Null() : q.FieldByName("SEQUENCIAL_PRODUTO")->Value());
        if (q.IsEmpty()) pedido::Recusa(rtl::mtWarning, "Produto não cadastrado!", DBEdit2);
        F(d, "Produto").SetValue(q.FieldByName("DESCRICAO")->Value());
    }
    // The table price depends on the product, so it is taken again here through the date's exit,
    // which holds the one price computation. The quantity's exit does the same.
    AdrockDBDateTimeEdit1Exit(AdrockDBDateTimeEdit1);
}

void TF_LiberacaoPrecoDetalhe::DBEdit9Exit(rtl::TObject*) {
    AdrockDBDateTimeEdit1Exit(AdrockDBDateTimeEdit1);
}

// Only a new release takes the table price again: an existing one keeps the price it was made on.
void TF_LiberacaoPrecoDetalhe::AdrockDBDateTimeEdit1Exit(rtl::TObject*) {
    rtl::TQuery& d = Liberacao();
    if (d.State() != rtl::dsInsert) return;
    // The quantity counts only while its panel is shown; for a table without it the price is asked
    // for with 0.
    const double quantidade = Panel2->Visible() ? N(F(d, "PESO_MINIMO_LIBERACAO").Value()) : 0;
    const auto preco = liberacao::PrecoTabela(F(d, "SEQUENCIAL_TABELA_PRECO").Value(), F(d, "SEQUENCIAL_PRODUTO").Value(),
                                              F(d, "SEQUENCIAL_CONDICAO_PAGAMENTO").Value(), quantidade);
    // Without a table price the three fields below keep their values, including those handed over
    // by an order item.
    if (!preco) return;
    F(d, "Preço Anterior").SetAsFloat(preco->PRECO);
    F(d, "PRECO_CUSTO_ANTERIOR").SetAsFloat(preco->PRECO_CUSTO);
    F(d, "VENDA_LIBERADA").SetValue(preco->VENDA_LIBERADA);
}

// The band rule on leaving the price: it only warns.
void TF_LiberacaoPrecoDetalhe::DBEdit4Exit(rtl::TObject*) {
    rtl::TQuery& d = Liberacao();
    const double anterior = N(F(d, "Preço Anterior").Value());
    const double liberado = N(F(d, "Preço Liberado").Value());
    // Only a reduction is checked. An equal or higher released price needs no right and ends here,
    // before the bands are read.
    if (!(anterior > liberado)) return;
    const liberacao::TDesconto desconto = liberacao::Desconto(anterior, liberado);
    const std::vector<liberacao::TFaixa> faixas = liberacao::FaixasUsuario();
    // A user without bands depends entirely on the right to release outside them, and there is no
    // band to quote, so the message is the general one.
    if (faixas.empty()) {
        if (!liberacao::PermiteForaFaixa(*F_LiberacaoPreco->Q_PermissaoUsuario))
            rtl::MessageDlg(liberacao::kSemPermissao, rtl::mtWarning, {rtl::mbOK});
        return;
    }
    // One admitting band is enough, and both limits count as inside. Each band tests its own
    // measure: for a discount of 5 percent and 12.00, a band from 0 to 10 of type "V" tests 12 and
    // refuses, while one of another type tests 5 and admits.
    for (const liberacao::TFaixa& faixa : faixas)
        if (faixa.Admite(faixa.Valor() ? desconto.V : desconto.P)) return;
    // The right is read only after every band has refused. The message quotes the last band, which
    // is the one with the highest minimum because the list is ordered by it.
    if (!liberacao::PermiteForaFaixa(*F_LiberacaoPreco->Q_PermissaoUsuario))
        rtl::MessageDlg(liberacao::MensagemForaFaixa(faixas.back(), desconto, liberado), rtl::mtWarning, {rtl::mbOK});
}

// ---- lookups -------------------------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::DBEditKeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState) {
    if (Key != rtl::VK_F3) return;
    rtl::TSpeedButton* botao = Sender == DBEdit1   ? SpeedButton8
                               : Sender == DBEdit2 ? SpeedButton1
                               : Sender == DBEdit3 ? SpeedButton2
                               : Sender == DBEdit5 ? SpeedButton3
                               : Sender == DBEdit6 ? SpeedButton4
                                                   : nullptr;
    // The button's state is respected, so F3 cannot open a lookup on a release whose keys are
    // locked.
    if (botao != nullptr && botao->Enabled()) botao->Click();
}

// Common path of the five lookups: focus the edit, let the user choose, store the value in campo
// and run saida so that the dependent fields follow. resultado is the position, counted from 1, of
// the column whose value comes back: the condition lookup passes 2 because its code is the second
// column.
void TF_LiberacaoPrecoDetalhe::Pesquisa(rtl::TDBEdit* edit, const std::string& campo, const std::string& sql,
                                        int resultado, int coluna, int operador,
                                        void (TF_LiberacaoPrecoDetalhe::*saida)(rtl::TObject*)) {
    pedido::Foca(edit);
    const rtl::Variant v = F_PesquisaGlobal5->Open(sql, resultado, coluna, operador, pgWordSearch);
    // Nothing chosen leaves the record untouched and does not even put it into edit.
    if (v.IsNullOrEmpty()) return;
    rtl::TQuery& d = Liberacao();
    if (!Editando(d)) d.Edit();
    F(d, campo).SetValue(v);
    (this->*saida)(edit);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton8Click(rtl::TObject*) {
    rtl::TQuery& d = Liberacao();
    const rtl::Variant representante = F(d, "CODIGO_REPRESENTANTE").Value();
    // Customers are offered only for the chosen representative. Without one, the condition that is
    // never true gives an empty list and not all customers.
    const std::string filtro = representante.IsNullOrEmpty()
                                   ? "1 = 0"
                                   : "CR.CODIGO_REPRESENTANTE = " + Numero(representante);
    Pesquisa(DBEdit1, "CODIGO_ENTIDADE_CLIENTE",
             "SELECT /*PRG#295*/ DISTINCT VE.CODIGO_ENTIDADE \"Código\", VE.NOME_FANTASIA \"Fantasia\",\n"
             "       C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\"\n"
             "  FROM MORVA_FIN.CLIENTE_REPRESENTANTE CR\n"
             "  JOIN MORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE\n"
             "  JOIN MORVA_VEN.V_ENTIDADE VE ON VE.ID_ENTIDADE = C.ID_ENTIDADE\n"
             " WHERE " + filtro + "\n ORDER BY 2",
             1, 2, 3, &TF_LiberacaoPrecoDetalhe::DBEdit1Exit);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton2Click(rtl::TObject*) {
    Pesquisa(DBEdit3, "CODIGO_ENTIDADE_REPRESENTANTE",
             "SELECT /*PRG#295*/ VE.CODIGO_ENTIDADE \"Código\", VE.NOME_FANTASIA \"Nome Fantasia\"\n"
             "  FROM MORVA_VEN.V_ENTIDADE VE JOIN MORVA_FIN.REPRESENTANTE R ON R.ID_ENTIDADE = VE.ID_ENTIDADE\n"
             " ORDER BY 2",
             1, 2, 3, &TF_LiberacaoPrecoDetalhe::DBEdit3Exit);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton3Click(rtl::TObject*) {
    rtl::TQuery& d = Liberacao();
    std::string sql = "SELECT /*PRG#295*/ T.NUMERO_TABELA \"Número Tabela\", T.DESCRICAO \"Descrição\"\n"
                      "  FROM MORVA_VEN.TABELA_PRECO T\n"
                      "  JOIN MORVA_VEN.TABELA_PRECO_REPRESENTANTE TR ON TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
                      " WHERE TR.CODIGO_REPRESENTANTE = " +
                      Numero(F(d, "CODIGO_REPRESENTANTE").Value()) + " AND NVL(T.CANCELADO, 0) <> 1";
    if (F_LiberacaoPreco->TabelaDescentralizada())
        sql += " AND T.CODIGO_EMPRESA = " + Numero(F_LiberacaoPreco->EmpresaSelecionada());
    Pesquisa(DBEdit5, "Número Tabela", sql, 1, 1, 3, &TF_LiberacaoPrecoDetalhe::DBEdit5Exit);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton4Click(rtl::TObject*) {
    rtl::TQuery& d = Liberacao();
    // The search window receives SQL text without binds, so both parameters are replaced by
    // literal numbers. The replacement relies on the exact bind names used in SqlCondicoesTabela.
    std::string admitidas = liberacao::SqlCondicoesTabela();
    admitidas = SubstituiTexto(admitidas, ":SEQUENCIAL_TABELA_PRECO", Numero(F(d, "SEQUENCIAL_TABELA_PRECO").Value()));
    admitidas = SubstituiTexto(admitidas, ":CODIGO_CLIENTE", Numero(F(d, "CODIGO_CLIENTE").Value()));
    Pesquisa(DBEdit6, "CODIGO_CONDICAO_PAGAMENTO",
             "SELECT /*PRG#295*/ DISTINCT A.DESCRICAO \"Descrição\", A.CODIGO_CONDICAO_PAGAMENTO \"Código\"\n"
             "  FROM (" + admitidas + ") A",
             2, 1, 3, &TF_LiberacaoPrecoDetalhe::DBEdit6Exit);
}

void TF_LiberacaoPrecoDetalhe::SpeedButton1Click(rtl::TObject*) {
    rtl::TQuery& d = Liberacao();
    // Joins the table's items, so only products listed in the record's price table are offered;
    // without a table the comparison with NULL gives an empty list.
    Pesquisa(DBEdit2, "CODIGO_PRODUTO",
             "SELECT /*PRG#295*/ P.CODIGO_PRODUTO \"Código\", NVL(P.DESCRICAO, P.NOME) \"Descrição\"\n"
             "  FROM MORVA_VEN.PRODUTO P JOIN MORVA_VEN.ITEM_PRECO I ON I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
             " WHERE I.SEQUENCIAL_TABELA_PRECO = " +
                 Numero(F(d, "SEQUENCIAL_TABELA_PRECO").Value()),
             1, 2, 1, &TF_LiberacaoPrecoDetalhe::DBEdit2Exit);
}

// ---- check boxes ---------------------------------------------------------------------------------

void TF_LiberacaoPrecoDetalhe::AjustaCaixa(rtl::TDBCheckBox* caixa, rtl::TDBEdit* edit, const std::string& campo) {
    if (caixa->Checked()) {
        edit->SetEnabled(true);
        edit->SetColor(rtl::clWindow);
        pedido::Foca(edit);
        return;
    }
    edit->SetEnabled(false);
    edit->SetColor(rtl::clBtnFace);
    rtl::TQuery& d = Liberacao();
    if (Editando(d)) F(d, campo).SetAsFloat(0);
}

void TF_LiberacaoPrecoDetalhe::AdrockDBCheckBox1Click(rtl::TObject*) {
    // Clicks count only between showing and closing. Outside that span a change of the box must
    // neither move the focus nor zero the field; FormShow calls AjustaCaixa directly for the first
    // setting.
    if (Ativo) AjustaCaixa(AdrockDBCheckBox1, DBEdit7, "COMISSAO");
}

void TF_LiberacaoPrecoDetalhe::cxDBCheckBox1Click(rtl::TObject*) {
    if (Ativo) AjustaCaixa(cxDBCheckBox1, DBEdit8, "PRECO_CUSTO_LIBERADO");
}

// ---- showing and closing -------------------------------------------------------------------------

// The key edits: read-only for an existing release; a new one gets them back, also enabled and
// coloured again after an order item's release disabled them.
void TF_LiberacaoPrecoDetalhe::LiberaEdicao(bool livre) {
    // The date edit is cast because a braced list in a range loop needs one common pointer type.
    for (rtl::TDBEdit* e : {DBEdit1, DBEdit2, DBEdit3, DBEdit5, DBEdit6, DBEdit9,
                            static_cast<rtl::TDBEdit*>(AdrockDBDateTimeEdit1)}) {
        e->SetReadOnly(!livre);
        if (livre) {
            e->SetEnabled(true);
            e->SetColor(rtl::clWindow);
        }
    }
    for (rtl::TSpeedButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton8})
        b->SetEnabled(livre);
}

// Sets the window up from the dataset's state. The order matters: the edits are unlocked first,
// because PreencheDadosPedido tests whether the condition edit is read-only and disables the keys
// at its end, which a later LiberaEdicao would undo.
void TF_LiberacaoPrecoDetalhe::FormShow(rtl::TObject* Sender) {
    TCF_LiberacaoPrecoDetalhe::FormShow(Sender);
    rtl::TQuery& d = Liberacao();
    LiberaEdicao(d.State() == rtl::dsInsert);
    B_Novo->SetEnabled(true);
    CondicaoAtiva = true;
    Ativo = true;
    AjustaCaixa(AdrockDBCheckBox1, DBEdit7, "COMISSAO");
    AjustaCaixa(cxDBCheckBox1, DBEdit8, "PRECO_CUSTO_LIBERADO");
    // Must come before the order item's values, since the price and quantity steps there look at
    // whether Panel2 is visible.
    ExibeQuantidadePrevista(N(F(d, "VARIACAO_UNIDADE_VENDIDA").Value()) == 1);
    if (!vLiberacaoTelaPedido.empty()) PreencheDadosPedido();
    // A release tied to an order item is locked when opened from the visible list. It stays
    // editable when the list window is hidden, or when the record has no order item.
    const bool livre = !F_LiberacaoPreco->Visible() || F(d, "SEQUENCIAL_ITEM_PEDIDO").IsNull();
    for (rtl::TPanel* p : {Panel1, Panel2, Panel3})
        p->SetEnabled(livre);
    pedido::Foca(DBEdit3);
}

// Takes over the first element only; the caller has checked that the array is not empty. Each code
// is followed by its exit handler, since setting a field from code does not resolve its
// dependents.
void TF_LiberacaoPrecoDetalhe::PreencheDadosPedido() {
    rtl::TQuery& d = Liberacao();
    const TLiberacaoTelaPedido& r = vLiberacaoTelaPedido[0];
    // An existing release takes only the new released price; its keys and earlier prices stay as
    // stored.
    if (d.State() == rtl::dsEdit) {
        F(d, "Preço Liberado").SetAsFloat(r.PRECO_LIBERADO);
    } else {
        // The company goes first because the table queries that follow bind it when tables are
        // kept per company.
        F(d, "CODIGO_EMPRESA").SetAsFloat(r.CODIGO_EMPRESA);
        // The value named CODIGO_REPRESENTANTE goes into the entity code field; the exit then
        // derives the record's own CODIGO_REPRESENTANTE from it. The customer is handled alike.
        F(d, "CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(r.CODIGO_REPRESENTANTE);
        DBEdit3Exit(DBEdit3);
        F(d, "CODIGO_ENTIDADE_CLIENTE").SetAsFloat(r.CODIGO_CLIENTE);
        DBEdit1Exit(DBEdit1);
        // Replaces the table that the customer's exit may just have proposed: the order's own
        // table prevails.
        F(d, "Número Tabela").SetAsFloat(r.NUMERO_TABELA);
        DBEdit5Exit(DBEdit5);
        F(d, "CODIGO_PRODUTO").SetAsString(rtl::FloatToStr(r.CODIGO_PRODUTO));
        DBEdit2Exit(DBEdit2);
        F(d, "Preço Anterior").SetAsFloat(r.PRECO_ANTERIOR);
        F(d, "Preço Liberado").SetAsFloat(r.PRECO_LIBERADO);
        F(d, "Data").SetValue(rtl::Variant(r.DATA));
        F(d, "COMISSAO").SetAsFloat(r.COMISSAO);
        F(d, "ALTERA_COMISSAO").SetAsFloat(r.ALTERA_COMISSAO);
        F(d, "PRECO_CUSTO_ANTERIOR").SetAsFloat(r.PRECO_CUSTO_ANTERIOR);
        F(d, "PRECO_CUSTO_LIBERADO").SetAsFloat(r.PRECO_CUSTO_LIBERADO);
        F(d, "ALTERA_PRECO_CUSTO").SetAsFloat(r.ALTERA_PRECO_CUSTO);
        F(d, "VENDA_LIBERADA").SetAsFloat(r.VENDA_LIBERADA);
        F(d, "LIBERADO_PRECO_FORA_ALCADA").SetAsFloat(r.LIBERADO_PRECO_FORA_ALCADA);
        F(d, "SEQUENCIAL_ITEM_PEDIDO").SetAsFloat(r.SEQUENCIAL_ITEM_PEDIDO);
        // The table's exit above makes this edit read-only for a table without payment conditions;
        // the order's condition is then left out.
        if (!DBEdit6->ReadOnly()) {
            F(d, "SEQUENCIAL_CONDICAO_PAGAMENTO").SetAsFloat(r.SEQUENCIAL_CONDICAO_PAGAMENTO);
            F(d, "CODIGO_CONDICAO_PAGAMENTO").SetAsString(r.CODIGO_CONDICAO_PAGAMENTO);
            DBEdit6Exit(DBEdit6);
        }
        // In a new release a table price that is found now replaces the earlier price, the earlier
        // cost and VENDA_LIBERADA copied above; they stand only where the table has none.
        AdrockDBDateTimeEdit1Exit(AdrockDBDateTimeEdit1);
        if (Panel2->Visible()) F(d, "PESO_MINIMO_LIBERACAO").SetAsFloat(r.PESO_MINIMO_LIBERACAO);
        // Prices once more, now with the handed-over quantity. The pass before could not use it,
        // because it is written only after that.
        DBEdit9Exit(DBEdit9);
        DBEdit4Exit(DBEdit4);
        // Blocks starting another release from this window while it serves an order item; the next
        // FormShow enables the button again.
        B_Novo->SetEnabled(false);
    }
    // Applies to both branches: the order item fixes these keys, so they are disabled and greyed,
    // while the released price stays open.
    for (rtl::TDBEdit* e : {DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2, DBEdit9,
                            static_cast<rtl::TDBEdit*>(AdrockDBDateTimeEdit1)}) {
        e->SetEnabled(false);
        e->SetColor(rtl::clBtnFace);
    }
    DBEdit4->SetEnabled(true);
    Label4->SetEnabled(true);
    DBChk_VendaLiberada->SetEnabled(true);
    for (rtl::TSpeedButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton8})
        b->SetEnabled(false);
}

void TF_LiberacaoPrecoDetalhe::FormClose(rtl::TObject* Sender, rtl::TCloseAction& Action) {
    TCF_LiberacaoPrecoDetalhe::FormClose(Sender, Action);
    // From here on check box clicks are ignored until the window is shown again.
    Ativo = false;
}

} // namespace kortavo
