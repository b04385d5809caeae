// The release sheet: its selection edits and lookups, the three sets of rows it lists, and the
// write block each posted row runs. Everything, listing and writing alike, is for the company of
// the company box; with "<Todas>" the sheet only shows the default products.
#include "kortavo/items/U_LiberacaoPrecoProduto.h"

#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/items/U_LiberacaoPrecoConsultas.h"
#include "kortavo/items/U_LiberacaoPrecoProdutoPadrao.h"
#include "kortavo/orders/ConsultaPedido.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>
#include <vector>

namespace kortavo {

// Points to the sheet that was built last. The constructor sets it as its final step and the
// destructor clears it only if it still points to the object being destroyed, so destroying an
// older sheet does not clear the pointer to a newer one.
TF_LiberacaoPrecoProduto* F_LiberacaoPrecoProduto = nullptr;

namespace {

using montagem::Cria;
using pedido::N;

// Shown in Panel1 only while the VENDA_LIBERADA column has the focus; DTVProdutoFocusedItemChanged
// sets it and takes it away again.
constexpr const char* kPanelVendaLiberada =
    "* Forçar Venda Liberada: A Venda para o produto ficará liberada independentemente de estar bloqueada na "
    "tabela de preço ";
// Used in two places: when the condition edit is left, and again when a row is posted, since the
// client or table may have changed in between.
constexpr const char* kCondicaoRecusada =
    "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !";

// The first row is a made-up company with key 0. Choosing it makes Empresa() return 0, which makes
// Escolhido() false and closes the grid for editing. The other rows are the companies the
// permission function admits. TO_CHAR with '09' keeps a place for the sign, so company 7 reads "(
// 07) " and then its name.
constexpr const char* kEmpresas = R"(SELECT /*PRG #6575*/ 0 CODIGO_EMPRESA, '<Todas>' RAZAO_SOCIAL FROM DUAL
UNION ALL
SELECT E.CODIGO_EMPRESA, '(' || TO_CHAR(E.CODIGO_EMPRESA, '09') || ') ' || E.RAZAO_SOCIAL
  FROM MORVA_FIS.EMPRESA E
 WHERE MORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
 ORDER BY 2)";

// A release of the selection whose condition (0 when null) is the chosen one and whose period
// holds both dates; L is the release, P the product.
constexpr const char* kLiberacaoDaSelecao = R"(L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO
   AND L.CODIGO_EMPRESA = :empresa AND L.CODIGO_REPRESENTANTE = :representante
   AND L.CODIGO_CLIENTE = :cliente AND L.SEQUENCIAL_TABELA_PRECO = :tabela_preco
   AND NVL(L.SEQUENCIAL_CONDICAO_PAGAMENTO, 0) = :condicao_pagamento
   AND :data_vencimento BETWEEN L.DATA_VENCIMENTO AND NVL(L.DATA_VENCIMENTO_FINAL, L.DATA_VENCIMENTO)
   AND :data_vencimento_final BETWEEN L.DATA_VENCIMENTO AND NVL(L.DATA_VENCIMENTO_FINAL, L.DATA_VENCIMENTO))";

// Builds one statement from three sets. Default products with a fitting release come first, then
// default products without one, priced by PRECO_MINIMO, then the other products that have a
// release. The EXISTS and NOT EXISTS tests exclude each other, so no product comes from two sets.
// PADRAO is 1 for the default products and 0 for the rest, and the delete button depends on that
// value.
std::string SqlProdutos() {
    // Several releases can fit one selection, for instance with overlapping periods. They are
    // folded into one row with the lowest prices and the highest commission and weight: releases
    // at 10.00 and 9.50 list as 9.50. The text stops after a comma because each set adds its own
    // PADRAO value.
    const std::string liberadas = R"(SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO,
       TO_NUMBER(SUBSTR(MORVA.SO_NUMERO(P.CODIGO_PRODUTO), 1, 50)) ORDEM, NVL(P.DESCRICAO, P.NOME) DESCRICAO,
       MIN(L.PRECO_ANTERIOR) PRECO_ANTERIOR, MIN(L.PRECO_LIBERADO) PRECO_LIBERADO,
       MAX(L.ALTERA_COMISSAO) ALTERA_COMISSAO, MAX(L.COMISSAO) COMISSAO,
       MAX(L.PESO_MINIMO_LIBERACAO) PESO_MINIMO_LIBERACAO, L.SEQUENCIAL_CONDICAO_PAGAMENTO,
       NVL(L.VENDA_LIBERADA, 0) VENDA_LIBERADA, )";
    // VENDA_LIBERADA is part of the grouping, so a product whose fitting releases differ in that
    // flag is listed on two rows. A column added to the select list without an aggregate has to be
    // added here too.
    const std::string agrupa = "\n GROUP BY P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO, P.NOME, "
                               "L.SEQUENCIAL_CONDICAO_PAGAMENTO, NVL(L.VENDA_LIBERADA, 0)";
    // Correlated on P, so it only works inside a query that names the product table P. The same
    // text serves all three sets, which keeps them from disagreeing on what a default product is.
    const std::string padrao =
        "SELECT 1 FROM MORVA_VEN.LIBERACAO_PRECO_PRODUTO LP WHERE LP.SEQUENCIAL_PRODUTO = "
        "P.SEQUENCIAL_PRODUTO";
    // The three sets must keep the same columns in the same order, as UNION ALL pairs them by
    // position and takes the names from the first. Sorting goes by the number made from the digits
    // of the code, so "A2" comes before "A10" where a text sort would reverse them; the full code
    // settles ties such as "A2" and "B2". UNION ALL needs no duplicate removal because the sets do
    // not overlap.
    return "SELECT /*PRG #6575*/ * FROM (\n" + liberadas + "1 PADRAO\n" +
           "  FROM MORVA_VEN.PRODUTO P, MORVA_VEN.LIBERACAO_PRECO L\n WHERE EXISTS (" + padrao +
           ")\n   AND " + kLiberacaoDaSelecao + agrupa +
           "\nUNION ALL\n"
           "SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO,\n"
           "       TO_NUMBER(SUBSTR(MORVA.SO_NUMERO(P.CODIGO_PRODUTO), 1, 50)) ORDEM, NVL(P.DESCRICAO, "
           "P.NOME) DESCRICAO,\n"
           "       MORVA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(:tabela_preco, P.SEQUENCIAL_PRODUTO, :empresa, "
           ":cliente,\n"
           "           :condicao_pagamento, :data_vencimento, P.SEQUENCIAL_LINHA, "
           "C.SEQUENCIAL_REGIAO_VENDA,\n"
           "           :representante) PRECO_ANTERIOR,\n"
           "       0 PRECO_LIBERADO, 0 ALTERA_COMISSAO, 0 COMISSAO, 0 PESO_MINIMO_LIBERACAO,\n"
           "       0 SEQUENCIAL_CONDICAO_PAGAMENTO, 0 VENDA_LIBERADA, 1 PADRAO\n"
           "  FROM MORVA_VEN.PRODUTO P\n"
           "  LEFT JOIN MORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = :cliente\n"
           " WHERE EXISTS (" +
           padrao +
           ")\n"
           "   AND NOT EXISTS (SELECT 1 FROM MORVA_VEN.LIBERACAO_PRECO L WHERE " +
           kLiberacaoDaSelecao +
           ")\n"
           "UNION ALL\n" +
           liberadas + "0 PADRAO\n" +
           "  FROM MORVA_VEN.PRODUTO P, MORVA_VEN.LIBERACAO_PRECO L\n WHERE NOT EXISTS (" + padrao +
           ")\n   AND " + kLiberacaoDaSelecao + agrupa + "\n) ORDER BY ORDEM, CODIGO_PRODUTO";
}

// One row written as a release, committed alone; a released price of 0 writes nothing and
// commits nothing, so it never ends a caller's transaction.
constexpr const char* kAtualiza = R"(BEGIN /*PRG #6575*/
  IF :preco_liberado <> 0 THEN
    UPDATE MORVA_VEN.LIBERACAO_PRECO L
       SET PRECO_ANTERIOR = :preco_anterior, PRECO_LIBERADO = :preco_liberado,
           PESO_MINIMO_LIBERACAO = DECODE(:rede, 1, NULL, :peso_minimo_liberacao),
           DATA_VENCIMENTO = :data_vencimento, DATA_VENCIMENTO_FINAL = :data_vencimento_final,
           COMISSAO = :comissao, ALTERA_COMISSAO = :altera_comissao, REDE = :rede,
           VENDA_LIBERADA = :venda_liberada, LIBERADO_PRECO_FORA_ALCADA = :fora_alcada
     WHERE L.SEQUENCIAL_PRODUTO = :produto
       AND L.CODIGO_EMPRESA = :empresa AND L.CODIGO_REPRESENTANTE = :representante
       AND L.CODIGO_CLIENTE = :cliente AND L.SEQUENCIAL_TABELA_PRECO = :tabela_preco
       AND NVL(L.SEQUENCIAL_CONDICAO_PAGAMENTO, 0) = :condicao_pagamento
       AND :data_vencimento BETWEEN L.DATA_VENCIMENTO AND NVL(L.DATA_VENCIMENTO_FINAL, L.DATA_VENCIMENTO)
       AND :data_vencimento_final BETWEEN L.DATA_VENCIMENTO AND NVL(L.DATA_VENCIMENTO_FINAL, L.DATA_VENCIMENTO);
    IF SQL%ROWCOUNT = 0 THEN
      INSERT INTO MORVA_VEN.LIBERACAO_PRECO
        (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA, CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO,
         SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO, PESO_MINIMO_LIBERACAO,
         DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL, COMISSAO, ALTERA_COMISSAO, REDE, VENDA_LIBERADA,
         LIBERADO_PRECO_FORA_ALCADA)
      VALUES
        (:id_liberacao_preco, :cliente, :empresa, :representante, :tabela_preco,
         DECODE(:condicao_pagamento, 0, NULL, :condicao_pagamento), :produto, :preco_anterior, :preco_liberado,
         DECODE(:rede, 1, NULL, :peso_minimo_liberacao), :data_vencimento, :data_vencimento_final, :comissao,
         :altera_comissao, :rede, :venda_liberada, :fora_alcada);
    END IF;
    COMMIT;
  END IF;
END;)";

// Matches by the same selection and period test as the listing, so a row that was folded from
// several releases loses all of them at once. A release for 1 to 31 is hit when 10 to 20 is
// selected, but not when the selection runs past the 31st.
constexpr const char* kExclui = R"(DELETE /*PRG #6575*/ FROM MORVA_VEN.LIBERACAO_PRECO L
 WHERE L.SEQUENCIAL_PRODUTO = :produto
   AND L.CODIGO_EMPRESA = :empresa AND L.CODIGO_REPRESENTANTE = :representante
   AND L.CODIGO_CLIENTE = :cliente AND L.SEQUENCIAL_TABELA_PRECO = :tabela_preco
   AND NVL(L.SEQUENCIAL_CONDICAO_PAGAMENTO, 0) = :condicao_pagamento
   AND :data_vencimento BETWEEN L.DATA_VENCIMENTO AND NVL(L.DATA_VENCIMENTO_FINAL, L.DATA_VENCIMENTO)
   AND :data_vencimento_final BETWEEN L.DATA_VENCIMENTO AND NVL(L.DATA_VENCIMENTO_FINAL, L.DATA_VENCIMENTO))";

// Gives a reference to the dataset's own field, so it should not be kept across a close and reopen
// of the dataset.
rtl::TField& F(rtl::TDataSet& d, const std::string& campo) {
    return *d.FieldByName(campo);
}

// Tells whether a row is open for changes. Handlers ask this before writing to fields, which a
// dataset refuses while browsing, and before reloading, so that a row being typed is posted first.
bool Editando(const rtl::TDataSet& d) {
    return d.State() == rtl::dsInsert || d.State() == rtl::dsEdit;
}

// A key of the program's own selection written into a lookup's text; never typed text.
std::string Numero(double v) {
    // Keys are held as doubles, and std::to_string on the double itself would give "123.000000".
    // Rounding to an integer first gives "123".
    return std::to_string(std::llround(v));
}

// Handlers compare the focused column with the pointers returned here, so the form must keep the
// pointer for each column it wants to recognise later.
rtl::TcxGridColumn* Coluna(rtl::TcxGridDBTableView* v, const std::string& nome, const std::string& campo,
                           const std::string& titulo) {
    rtl::TcxGridColumn* c = v->CreateColumn();
    c->SetName(nome);
    c->DataBinding.FieldName = campo;
    c->Caption = titulo;
    return c;
}

// The flags are numeric in the table, so the box has to read and write 1 and 0 rather than true
// and false.
void Caixa(rtl::TcxGridColumn* c) {
    c->Properties.ValueChecked = rtl::Variant(1);
    c->Properties.ValueUnchecked = rtl::Variant(0);
}

// Only shows the text. A caller that must stop the action has to call Abort itself, as the exit
// handlers do for inactive entities.
void MensagemErro(const std::string& texto) {
    rtl::MessageDlg(texto, rtl::mtError, {rtl::mbOK});
}

} // namespace

// Builds the controls first, then the queries, and assigns the handlers last, so an event raised
// while building cannot reach a control that does not exist yet. The base form must already have
// made PopupMenu3, because the F9 item is added to it. Queries and data sources are held by
// unique_ptr, while the controls are created with the form as owner.
TF_LiberacaoPrecoProduto::TF_LiberacaoPrecoProduto(rtl::TComponent* owner) : TF_Single_Form5(owner) {
    SetName("F_LiberacaoPrecoProduto");
    SetCaption("Planilha de Liberação");
    QEmpresa = std::make_unique<rtl::TQuery>("QEmpresa");
    QEmpresa->SQL.SetText(kEmpresas);
    DS_Empresa = std::make_unique<rtl::TDataSource>("DS_Empresa");
    DS_Empresa->SetDataSet(QEmpresa.get());

    Panel2 = Cria<rtl::TPanel>(this, "Panel2", this);
    dblEmpresa = Cria<rtl::TDBLookupComboBox>(this, "dblEmpresa", Panel2);
    dblEmpresa->ListSource = DS_Empresa.get();
    dblEmpresa->KeyField = "CODIGO_EMPRESA";
    dblEmpresa->ListField = "RAZAO_SOCIAL";
    NumEdit1 = Cria<morva::TNumEdit>(this, "NumEdit1", Panel2);
    SpeedButton2 = Cria<rtl::TSpeedButton>(this, "SpeedButton2", Panel2);
    Label2 = Cria<rtl::TLabel>(this, "Label2", Panel2);
    NumEdit2 = Cria<morva::TNumEdit>(this, "NumEdit2", Panel2);
    SpeedButton8 = Cria<rtl::TSpeedButton>(this, "SpeedButton8", Panel2);
    Label5 = Cria<rtl::TLabel>(this, "Label5", Panel2);
    // These two edits hold entity codes, so they take whole numbers and show 1234 without a
    // thousands separator.
    for (morva::TNumEdit* e : {NumEdit1, NumEdit2}) {
        e->SetDecimals(0);
        e->SetShowSeparator(false);
    }
    // Table and condition codes are plain text edits: they are looked up as text and may be left
    // empty, which the number edits above do not express.
    NumEdit3 = Cria<rtl::TEdit>(this, "NumEdit3", Panel2);
    SpeedButton3 = Cria<rtl::TSpeedButton>(this, "SpeedButton3", Panel2);
    Label6 = Cria<rtl::TLabel>(this, "Label6", Panel2);
    NumEdit4 = Cria<rtl::TEdit>(this, "NumEdit4", Panel2);
    SpeedButton4 = Cria<rtl::TSpeedButton>(this, "SpeedButton4", Panel2);
    Label9 = Cria<rtl::TLabel>(this, "Label9", Panel2);
    for (rtl::TLabel* l : {Label2, Label5, Label6, Label9})
        l->SetCaption("");
    AdrockDateTimeEdit1 = Cria<rtl::TDateTimePicker>(this, "AdrockDateTimeEdit1", Panel2);
    AdrockDateTimeEdit2 = Cria<rtl::TDateTimePicker>(this, "AdrockDateTimeEdit2", Panel2);
    CheckBox1 = CriaComLegenda<rtl::TCheckBox>(this, Panel2, "CheckBox1", "Rede");
    b_execute = Cria<rtl::TSpeedButton>(this, "b_execute", Panel2);
    Execute1 =
        rtl::NewItem(this, PopupMenu3->Items(), "Execute", rtl::TextToShortCut("F9"), nullptr, "Execute1");

    Q_Produtos = std::make_unique<rtl::TQuery>("Q_Produtos");
    Q_Produtos->SQL.SetText(SqlProdutos());
    // No statements: rows reach the database only through the write block of the post check.
    UPD_Produtos = std::make_unique<rtl::TUpdateSQL>("UPD_Produtos");
    Q_Produtos->UpdateObject = UPD_Produtos.get();
    // With cached updates a post stays in memory and the dataset does not try to store the row
    // itself. Closing and reopening the query drops that cache and reads back what the write block
    // stored.
    Q_Produtos->SetCachedUpdates(true);
    DS_Produtos = std::make_unique<rtl::TDataSource>("DS_Produtos");
    DS_Produtos->SetDataSet(Q_Produtos.get());
    cxGrid1 = Cria<rtl::TcxGrid>(this, "cxGrid1", this);
    // Has no parent control; it becomes visible when it is set as the view of the grid's level
    // further down.
    DTVProduto = Cria<rtl::TcxGridDBTableView>(this, "DTVProduto", nullptr);
    DTVProduto->OptionsView.NewItemRow.Visible = true;
    DTVProduto->OptionsView.NewItemRow.InfoText = "Clique aqui para incluir um novo registro";
    DTVProduto->OptionsView.Footer = true;
    DTVProduto->OptionsView.GroupByBox = false;
    DTVProduto->OptionsData.Appending = true;
    DTVProdutoCODIGO_PRODUTO = Coluna(DTVProduto, "DTVProdutoCODIGO_PRODUTO", "CODIGO_PRODUTO", "Código");
    DTVProdutoDESCRICAO = Coluna(DTVProduto, "DTVProdutoDESCRICAO", "DESCRICAO", "Descrição");
    DTVProdutoDESCRICAO->Properties.ReadOnly = true;
    DTVProdutoPESO_MINIMO =
        Coluna(DTVProduto, "DTVProdutoPESO_MINIMO", "PESO_MINIMO_LIBERACAO", "Peso Mínimo");
    DTVProdutoPESO_MINIMO->Properties.DisplayFormat = "###,##0.000";
    DTVProdutoPRECO_ANTERIOR =
        Coluna(DTVProduto, "DTVProdutoPRECO_ANTERIOR", "PRECO_ANTERIOR", "Preço Tabela");
    // The table price is worked out, never typed: it comes from the listing, from CarregaProduto
    // or from the quantity check. The discount check compares the released price with it.
    DTVProdutoPRECO_ANTERIOR->Properties.ReadOnly = true;
    DTVProdutoPRECO_LIBERADO =
        Coluna(DTVProduto, "DTVProdutoPRECO_LIBERADO", "PRECO_LIBERADO", "Preço Liberado");
    DTVProdutoVENDA_LIBERADA =
        Coluna(DTVProduto, "DTVProdutoVENDA_LIBERADA", "VENDA_LIBERADA", "Forçar Venda Liberada");
    Caixa(DTVProdutoVENDA_LIBERADA);
    DTVProdutoALTERA_COMISSAO = Coluna(DTVProduto, "DTVProdutoALTERA_COMISSAO", "ALTERA_COMISSAO", "");
    Caixa(DTVProdutoALTERA_COMISSAO);
    DTVProdutoCOMISSAO = Coluna(DTVProduto, "DTVProdutoCOMISSAO", "COMISSAO", "Comissão");
    DTVProduto->DataController().SetDataSource(DS_Produtos.get());
    cxGrid1->Levels().Add()->SetGridView(DTVProduto);
    cxGrid1->Levels().Items(0)->Caption = " Produtos ";
    B_Adiciona = Cria<rtl::TSpeedButton>(this, "B_Adiciona", this);
    B_Exclui = Cria<rtl::TSpeedButton>(this, "B_Exclui", this);
    // Stays off until a scroll or an open finds a current row that is not a default product under
    // a complete selection.
    B_Exclui->SetEnabled(false);
    b_produtos = Cria<rtl::TSpeedButton>(this, "b_produtos", this);
    b_produtos->SetHint("Produtos Padrão");
    b_produtos->SetShowHint(true);
    PopupMenu1 = new rtl::TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    cxGrid1->SetPopupMenu(PopupMenu1);
    Incluir1 = rtl::NewItem(this, PopupMenu1->Items(), "&Incluir", rtl::TextToShortCut("Ctrl+Ins"), nullptr,
                            "Incluir1");
    Excluir1 = rtl::NewItem(this, PopupMenu1->Items(), "&Excluir", rtl::TextToShortCut("Ctrl+Del"), nullptr,
                            "Excluir1");
    ProdutosPadrao1 =
        rtl::NewItem(this, PopupMenu1->Items(), "&Produtos Padrão", 0, nullptr, "ProdutosPadrao1");
    Panel1 = Cria<rtl::TPanel>(this, "Panel1", this);

    Q_Entidade = std::make_unique<rtl::TQuery>("Q_Entidade");
    Q_Entidade->SQL.SetText("SELECT /*PRG #6575*/ ID_ENTIDADE, NOME_FANTASIA FROM MORVA_VEN.ENTIDADE\n"
                            " WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE");
    Q_Parametros = std::make_unique<rtl::TQuery>("Q_Parametros");
    Q_Parametros->SQL.SetText("SELECT /*PRG #6575*/ LIBERAR_PRECO_ACORDO_QTDE_NEG FROM MORVA_VEN.PARAMETROS\n"
                              " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    Q_PermissaoUsuario = std::make_unique<rtl::TQuery>("Q_PermissaoUsuario");
    Q_PermissaoUsuario->SQL.SetText("SELECT /*PRG #6575*/ PERMITE_PREC_FORA_FX_LIBERACAO\n"
                                    "  FROM MORVA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO");
    Q_Atualiza = std::make_unique<rtl::TQuery>("Q_Atualiza");
    Q_Atualiza->SQL.SetText(kAtualiza);

    // From here on only events are wired. Buttons and their menu items share one handler each, so
    // a rule placed in the handler holds for mouse, menu and shortcut alike.
    OnKeyUp = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) { FormKeyUp(s, k, sh); };
    NumEdit1->OnExit = [this](rtl::TObject* s) { NumEdit1Exit(s); };
    NumEdit2->OnExit = [this](rtl::TObject* s) { NumEdit2Exit(s); };
    NumEdit3->OnExit = [this](rtl::TObject* s) { NumEdit3Exit(s); };
    NumEdit4->OnExit = [this](rtl::TObject* s) { NumEdit4Exit(s); };
    // The element type has to be written out: the number edits and the text edits are of different
    // classes, and a bare brace list would not deduce a common pointer type.
    for (rtl::TCustomEdit* e : std::vector<rtl::TCustomEdit*>{NumEdit1, NumEdit2, NumEdit3, NumEdit4})
        e->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) {
            NumEditKeyDown(s, k, sh);
        };
    SpeedButton2->OnClick = [this](rtl::TObject* s) { SpeedButton2Click(s); };
    SpeedButton8->OnClick = [this](rtl::TObject* s) { SpeedButton8Click(s); };
    SpeedButton3->OnClick = [this](rtl::TObject* s) { SpeedButton3Click(s); };
    SpeedButton4->OnClick = [this](rtl::TObject* s) { SpeedButton4Click(s); };
    b_execute->OnClick = [this](rtl::TObject* s) { b_executeClick(s); };
    Execute1->OnClick = [this](rtl::TObject* s) { b_executeClick(s); };
    b_produtos->OnClick = [this](rtl::TObject* s) { b_produtosClick(s); };
    ProdutosPadrao1->OnClick = [this](rtl::TObject* s) { b_produtosClick(s); };
    B_Adiciona->OnClick = [this](rtl::TObject* s) { B_AdicionaClick(s); };
    Incluir1->OnClick = [this](rtl::TObject* s) { B_AdicionaClick(s); };
    B_Exclui->OnClick = [this](rtl::TObject* s) { B_ExcluiClick(s); };
    Excluir1->OnClick = [this](rtl::TObject* s) { B_ExcluiClick(s); };
    CheckBox1->OnClick = [this](rtl::TObject* s) { CheckBox1Click(s); };
    AdrockDateTimeEdit2->OnExit = [this](rtl::TObject* s) { AdrockDateTimeEdit2Exit(s); };
    dblEmpresa->OnClick = [this](rtl::TObject* s) { dblEmpresaClick(s); };
    // Binding the parameters in BeforeOpen means that callers only close and open the query; each
    // reload then takes the selection as it stands at that moment.
    Q_Produtos->BeforeOpen = [this](rtl::TDataSet* d) { Q_ProdutosBeforeOpen(d); };
    Q_Produtos->AfterOpen = [this](rtl::TDataSet* d) { Q_ProdutosAfterOpen(d); };
    Q_Produtos->AfterInsert = [this](rtl::TDataSet* d) { Q_ProdutosAfterInsert(d); };
    Q_Produtos->AfterScroll = [this](rtl::TDataSet* d) { Q_ProdutosAfterScroll(d); };
    Q_Produtos->BeforePost = [this](rtl::TDataSet* d) { Q_ProdutosBeforePost(d); };
    cxGrid1->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) {
        DTVProdutoKeyDown(s, k, sh);
    };
    DTVProduto->OnFocusedItemChanged = [this](rtl::TcxCustomGridTableView* v, rtl::TcxGridColumn* a,
                                              rtl::TcxGridColumn* b) {
        DTVProdutoFocusedItemChanged(v, a, b);
    };
    // Moving through the grid runs the same check as the dataset's own scroll, so the delete
    // button follows the focused record. The query is passed because the check reads the dataset
    // and needs none of the grid's arguments.
    DTVProduto->OnFocusedRecordChanged = [this](rtl::TcxCustomGridTableView*, rtl::TcxCustomGridRecord*,
                                                rtl::TcxCustomGridRecord*,
                                                bool) { Q_ProdutosAfterScroll(Q_Produtos.get()); };
    DTVProduto->OnDblClick = [this](rtl::TObject* s) { SpeedButton8Click(s); };
    DTVProdutoCODIGO_PRODUTO->Properties.OnButtonClick = [this](rtl::TObject* s, int i) {
        DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(s, i);
    };
    DTVProdutoCODIGO_PRODUTO->Properties.OnEditValueChanged = [this](rtl::TObject* s) {
        DTVProdutoCODIGO_PRODUTOPropertiesValidate(s);
    };
    DTVProdutoPESO_MINIMO->Properties.OnValidate = [this](rtl::TObject* s, rtl::Variant& v, std::string& t,
                                                          bool& e) {
        DTVProdutoPESO_MINIMOPropertiesValidate(s, v, t, e);
    };
    F_LiberacaoPrecoProduto = this;
}

// The handlers capture this form. They are taken off before the members are destroyed, because a
// query that closes or scrolls during its own destruction would otherwise call into a form that is
// partly gone.
TF_LiberacaoPrecoProduto::~TF_LiberacaoPrecoProduto() {
    for (auto* evento : {&Q_Produtos->BeforeOpen, &Q_Produtos->AfterOpen, &Q_Produtos->AfterInsert,
                         &Q_Produtos->AfterScroll, &Q_Produtos->BeforePost})
        *evento = nullptr;
    if (F_LiberacaoPrecoProduto == this) F_LiberacaoPrecoProduto = nullptr;
}

double TF_LiberacaoPrecoProduto::Empresa() const {
    return N(dblEmpresa->KeyValue());
}

// The payment condition is left out on purpose of the test: 0 is a valid choice and stands for
// releases without a condition. The exit handlers set their key to 0 before looking anything up,
// so a failed lookup makes this false at the next check.
bool TF_LiberacaoPrecoProduto::Escolhido() const {
    return Empresa() != 0 && v_codigo_representante != 0 && v_codigo_cliente != 0 &&
           v_sequencial_tabela_preco != 0;
}

// Runs before each opening of the listing, so the parameter that opens or locks the weight column
// belongs to the company whose rows are shown.
void TF_LiberacaoPrecoProduto::LeParametros() {
    Q_Parametros->Close();
    Q_Parametros->ParamByName("CODIGO_EMPRESA").SetAsFloat(Empresa());
    Q_Parametros->Open();
}

// A closed query or a company without a parameter row counts as "no". Both tests have to come
// before the field is read.
bool TF_LiberacaoPrecoProduto::AcordoQuantidade() const {
    return Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
           N(Q_Parametros->FieldByName("LIBERAR_PRECO_ACORDO_QTDE_NEG")->Value()) == 1;
}

// ---- opening -------------------------------------------------------------------------------------

void TF_LiberacaoPrecoProduto::FormCreate(rtl::TObject* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    DTVProduto->OptionsView.ColumnAutoWidth = true;
}

// The order matters. The dates and the company box must have their values before Q_Produtos opens,
// because its BeforeOpen handler reads them; and the company list is opened before its key is set,
// so that the key can be found in it.
void TF_LiberacaoPrecoProduto::FormShow(rtl::TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    v_codigo_empresa = N(EmpresaAtual());
    // The day comes from the server rather than from the workstation clock, and the time is cut
    // off. Both ends of the period start on that same day.
    AdrockDateTimeEdit1->SetDate(rtl::DateOf(DataServidor()));
    AdrockDateTimeEdit2->SetDate(AdrockDateTimeEdit1->Date());
    QEmpresa->Close();
    QEmpresa->Open();
    dblEmpresa->SetKeyValue(rtl::Variant(v_codigo_empresa));
    Q_Produtos->Close();
    Q_Produtos->Open();
    pedido::Foca(dblEmpresa);
    LeParametros();
    Panel1->SetCaption("");
}

// Lets rows be typed one after another: when Tab or Enter is released on the commission column of
// a new row, the row is posted, an empty one is appended and the focus goes back to the code. If
// BeforePost refuses the row, its exception leaves this method before Append, so the refused row
// is not buried under a new one. Rows that already existed are not affected.
void TF_LiberacaoPrecoProduto::FormKeyUp(rtl::TObject*, rtl::Word& Key, rtl::TShiftState) {
    if (Key != rtl::VK_TAB && Key != rtl::VK_RETURN) return;
    if (DTVProduto->FocusedColumn() != DTVProdutoCOMISSAO || Q_Produtos->State() != rtl::dsInsert) return;
    Q_Produtos->Post();
    Q_Produtos->Append();
    DTVProduto->SetFocusedColumn(DTVProdutoCODIGO_PRODUTO);
}

void TF_LiberacaoPrecoProduto::B_SairClick(rtl::TObject* Sender) {
    // The post writes the pending row to the database. If it is refused, the exception also skips
    // the base handler, and the sheet does not go on to close.
    if (Editando(*Q_Produtos)) Q_Produtos->Post();
    TF_Single_Form5::B_SairClick(Sender);
}

// ---- selection -----------------------------------------------------------------------------------

void TF_LiberacaoPrecoProduto::NumEdit1Exit(rtl::TObject*) {
    // Cleared before the lookup, so that an unknown code or an early return leaves no
    // representative chosen. The code typed is an entity code: it leads to ID_ENTIDADE, and that
    // in turn to the representative's key, which is what the releases store.
    v_codigo_representante = 0;
    Q_Entidade->Close();
    Q_Entidade->ParamByName("CODIGO_ENTIDADE").SetAsFloat(NumEdit1->Value());
    Q_Entidade->Open();
    const rtl::Variant id =
        Q_Entidade->IsEmpty() ? rtl::Variant::Null() : Q_Entidade->FieldByName("ID_ENTIDADE")->Value();
    const rtl::Variant representante =
        pedido::Valor("SELECT /*PRG #6575*/ CODIGO_REPRESENTANTE FROM MORVA_FIN.REPRESENTANTE WHERE "
                      "ID_ENTIDADE = :ID_ENTIDADE",
                      {{"ID_ENTIDADE", id}});
    // Filled from the entity, before it is known whether that entity is a representative. A name
    // may therefore show while the key stays 0.
    Label2->SetCaption(Q_Entidade->IsEmpty() ? "" : Q_Entidade->FieldByName("NOME_FANTASIA")->AsString());
    if (representante.IsNullOrEmpty()) return;
    v_codigo_representante = representante.AsFloat();
    // An inactive representative is dropped again. Abort raises a silent exception, so when
    // NumEdit2Exit made the call, its table lookup is not reached either.
    if (EntidadeAtiva(id.AsFloat()) == 0) {
        MensagemErro(
            "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
        v_codigo_representante = 0;
        rtl::Abort();
    }
}

void TF_LiberacaoPrecoProduto::NumEdit2Exit(rtl::TObject*) {
    // The client leads the rest of the selection. With the client known, this method fills in the
    // representative, then the table, and NumEdit3Exit goes on to the condition; when that is
    // accepted, NumEdit4Exit reloads the listing. One client code can thus fill the whole
    // selection.
    v_codigo_cliente = 0;
    Q_Entidade->Close();
    Q_Entidade->ParamByName("CODIGO_ENTIDADE").SetAsFloat(NumEdit2->Value());
    Q_Entidade->Open();
    const rtl::Variant id =
        Q_Entidade->IsEmpty() ? rtl::Variant::Null() : Q_Entidade->FieldByName("ID_ENTIDADE")->Value();
    const rtl::Variant cliente = pedido::Valor(
        "SELECT /*PRG #6575*/ CODIGO_CLIENTE FROM MORVA_FIN.CLIENTE WHERE ID_ENTIDADE = :ID_ENTIDADE",
        {{"ID_ENTIDADE", id}});
    if (!cliente.IsNullOrEmpty()) v_codigo_cliente = cliente.AsFloat();
    Label5->SetCaption(Q_Entidade->IsEmpty() ? "" : Q_Entidade->FieldByName("NOME_FANTASIA")->AsString());
    // Checked only for an entity that really is a client. The key is cleared before Abort, so the
    // inactive client cannot be used by a later reload.
    if (!cliente.IsNullOrEmpty() && EntidadeAtiva(id.AsFloat()) == 0) {
        MensagemErro(
            "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
        v_codigo_cliente = 0;
        rtl::Abort();
    }
    // The highest linked representative, then a table of the box's company that he sells.
    const rtl::Variant representante =
        pedido::Valor("SELECT /*PRG #6575*/ E.CODIGO_ENTIDADE FROM MORVA_FIN.CLIENTE_REPRESENTANTE CR\n"
                      "  JOIN MORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE\n"
                      "  JOIN MORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE\n"
                      " WHERE CR.CODIGO_CLIENTE = :CODIGO_CLIENTE AND CR.DATA_EXCLUSAO IS NULL AND "
                      "CR.USUARIO_EXCLUSAO IS NULL\n"
                      " ORDER BY E.CODIGO_ENTIDADE DESC",
                      {{"CODIGO_CLIENTE", rtl::Variant(v_codigo_cliente)}});
    if (representante.IsNullOrEmpty()) {
        MensagemErro(
            "Atenção! O cliente informado não está parametrizado em nenhum Representante. Por favor, "
            "verifique!");
        rtl::Abort();
    }
    // Setting the value does not raise OnExit, so the handler is called by hand. It turns the
    // entity code into v_codigo_representante, which the table query below needs.
    NumEdit1->SetValue(representante.AsFloat());
    NumEdit1Exit(NumEdit1);
    const rtl::Variant tabela = pedido::Valor(
        "SELECT /*PRG #6575*/ T.NUMERO_TABELA FROM MORVA_VEN.TABELA_PRECO_REPRESENTANTE TR\n"
        "  JOIN MORVA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = TR.SEQUENCIAL_TABELA_PRECO\n"
        " WHERE TR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "   AND NVL(T.CANCELADO, 0) <> 1",
        {{"CODIGO_REPRESENTANTE", rtl::Variant(v_codigo_representante)},
         {"CODIGO_EMPRESA", rtl::Variant(Empresa())}});
    // When the representative has no live table in this company the text becomes empty. An empty
    // number matches no table, so NumEdit3Exit moves on to the tables linked to the client.
    NumEdit3->SetText(rtl::VarToStr(tabela));
    NumEdit3Exit(NumEdit3);
}

void TF_LiberacaoPrecoProduto::NumEdit3Exit(rtl::TObject*) {
    // Looks for the table in two steps: first by the typed number within the chosen company, then,
    // if that finds nothing, among the client's own tables in the same company. Only when both
    // fail does the key stay 0, which leaves the selection incomplete.
    v_sequencial_tabela_preco = 0;
    rtl::TQuery q("Q_Tabela");
    q.SQL.SetText("SELECT /*PRG #6575*/ SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO,\n"
                  "       NVL(VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA\n"
                  "  FROM MORVA_VEN.TABELA_PRECO\n"
                  " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND TO_CHAR(NUMERO_TABELA) = :NUMERO_TABELA");
    // The number is compared as text, so letters typed here simply match nothing instead of
    // raising a number conversion error in the database.
    pedido::Liga(q, {{"CODIGO_EMPRESA", rtl::Variant(Empresa())},
                     {"NUMERO_TABELA", rtl::Variant(rtl::Trim(NumEdit3->Text()))}});
    q.Open();
    if (q.IsEmpty()) {
        rtl::TQuery c("Q_TabelaCliente");
        c.SQL.SetText(
            "SELECT /*PRG #6575*/ T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO\n"
            "  FROM MORVA_FIN.CLIENTE_TABELA_PRECO CT\n"
            "  JOIN MORVA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = CT.SEQUENCIAL_TABELA_PRECO\n"
            " WHERE CT.CODIGO_CLIENTE = :CODIGO_CLIENTE AND NVL(T.CANCELADO, 0) <> 1\n"
            "   AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA");
        c.ParamByName("CODIGO_CLIENTE").SetAsFloat(v_codigo_cliente);
        c.ParamByName("CODIGO_EMPRESA").SetAsFloat(Empresa());
        c.Open();
        if (c.IsEmpty()) {
            Label6->SetCaption("");
            return;
        }
        v_sequencial_tabela_preco = c.FieldByName("SEQUENCIAL_TABELA_PRECO")->AsFloat();
        // The number that was typed or filled in is replaced, so the edit shows the table that is
        // really in use.
        NumEdit3->SetText(c.FieldByName("NUMERO_TABELA")->AsString());
        Label6->SetCaption(c.FieldByName("DESCRICAO")->AsString());
        return;
    }
    v_sequencial_tabela_preco = q.FieldByName("SEQUENCIAL_TABELA_PRECO")->AsFloat();
    Label6->SetCaption(q.FieldByName("DESCRICAO")->AsString());
    // Decides how the weight column behaves: non-zero opens it for typing, and 1 also turns it
    // into a quantity that sets the table price.
    v_variacao_unidade_vendida = q.FieldByName("VARIACAO_UNIDADE_VENDIDA")->AsFloat();
    if (q.FieldByName("TIPO_PRECO")->AsString() == "UN") {
        // A unit-priced table takes no condition: the one chosen before goes as well.
        NumEdit4->SetText("");
        NumEdit4->SetEnabled(false);
        SpeedButton4->SetEnabled(false);
        v_sequencial_condicao_pagamento = 0;
        Label9->SetCaption("");
        // This way out does not reload the listing, unlike the way through NumEdit4Exit with an
        // accepted condition. The rows follow at the next reload, for example with F9 or on
        // leaving the second date.
        return;
    }
    NumEdit4->SetEnabled(true);
    SpeedButton4->SetEnabled(true);
    // Proposes a condition from the client's situation. It is only a proposal: NumEdit4Exit still
    // tests it against the client and the table, as it does a typed one, and with none found the
    // edit is left empty.
    const rtl::Variant condicao =
        pedido::Valor("SELECT /*PRG #6575*/ CP.CODIGO_CONDICAO_PAGAMENTO FROM MORVA_FIN.CLIENTE C\n"
                      "  JOIN MORVA_FIN.CONDICAO_SITUACAO CS ON CS.SEQUENCIAL_SITUACAO_CLIENTE = "
                      "C.SEQUENCIAL_SITUACAO_CLIENTE\n"
                      "  JOIN MORVA_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = "
                      "CS.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
                      " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE",
                      {{"CODIGO_CLIENTE", rtl::Variant(v_codigo_cliente)}});
    NumEdit4->SetText(rtl::VarToStr(condicao));
    NumEdit4Exit(NumEdit4);
}

void TF_LiberacaoPrecoProduto::NumEdit4Exit(rtl::TObject*) {
    // The key is set only after the condition has been found and admitted, so each earlier return
    // means "no condition". An empty edit is a valid choice and gives no message, but it does not
    // reload the listing either.
    v_sequencial_condicao_pagamento = 0;
    const std::string codigo = rtl::Trim(NumEdit4->Text());
    if (codigo.empty()) return;
    const rtl::Variant condicao =
        pedido::Valor("SELECT /*PRG #6575*/ SEQUENCIAL_CONDICAO_PAGAMENTO FROM MORVA_VEN.CONDICAO_PAGAMENTO\n"
                      " WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO_CONDICAO_PAGAMENTO",
                      {{"CODIGO_CONDICAO_PAGAMENTO", rtl::Variant(codigo)}});
    if (condicao.IsNullOrEmpty()) {
        rtl::DialogRequest aviso;
        aviso.Kind = rtl::TDialogKind::MessageBox;
        aviso.Caption = "Atenção";
        aviso.Icon = rtl::mtWarning;
        aviso.Text = "Condição não informada ou não cadastrada!";
        aviso.Buttons = {rtl::mbOK};
        rtl::AskDialog(aviso);
        pedido::Foca(NumEdit4);
        return;
    }
    // Being registered is not enough; the condition must also be admitted for this client with
    // this table. BeforePost repeats the test.
    if (!liberacao::CondicaoAdmitida(rtl::Variant(v_codigo_cliente), rtl::Variant(v_sequencial_tabela_preco),
                                     condicao)) {
        // The refused condition is dropped; the table stays chosen.
        rtl::MessageDlg(kCondicaoRecusada, rtl::mtWarning, {rtl::mbOK});
        pedido::Foca(NumEdit4);
        Label9->SetCaption("");
        return;
    }
    v_sequencial_condicao_pagamento = condicao.AsFloat();
    Label9->SetCaption(
        rtl::VarToStr(pedido::Valor("SELECT /*PRG #6575*/ DESCRICAO FROM MORVA_VEN.CONDICAO_PAGAMENTO WHERE "
                                    "SEQUENCIAL_CONDICAO_PAGAMENTO = :S",
                                    {{"S", condicao}})));
    // Goes through the button so that the reload follows the same path as a click: an open row is
    // posted first, then the query is opened again.
    b_execute->Click();
}

void TF_LiberacaoPrecoProduto::NumEditKeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState) {
    // F3 presses the lookup button that belongs to the edit. The button's enabled state is
    // respected, so the condition lookup stays shut for a unit-priced table.
    if (Key != rtl::VK_F3) return;
    rtl::TSpeedButton* botao = Sender == NumEdit1   ? SpeedButton2
                               : Sender == NumEdit2 ? SpeedButton8
                               : Sender == NumEdit3 ? SpeedButton3
                               : Sender == NumEdit4 ? SpeedButton4
                                                    : nullptr;
    if (botao != nullptr && botao->Enabled()) botao->Click();
}

// ---- lookups -------------------------------------------------------------------------------------

void TF_LiberacaoPrecoProduto::Pesquisa(rtl::TCustomEdit* edit, const std::string& sql, int resultado,
                                        int coluna, int operador,
                                        void (TF_LiberacaoPrecoProduto::*saida)(rtl::TObject*)) {
    // Runs the search, writes the chosen value into the edit and calls the edit's exit handler,
    // since setting the text does not raise OnExit and the key would otherwise stay that of the
    // old text. A search closed without a choice changes neither text nor key.
    pedido::Foca(edit);
    const rtl::Variant v = F_PesquisaGlobal5->Open(sql, resultado, coluna, operador, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    edit->SetText(rtl::VarToStr(v));
    (this->*saida)(edit);
}

void TF_LiberacaoPrecoProduto::SpeedButton2Click(rtl::TObject*) {
    // Offers only representatives with a live link to the chosen client, so the client has to be
    // resolved first.
    Pesquisa(NumEdit1,
             "SELECT /*PRG #6575*/ E.CODIGO_ENTIDADE \"Código\", E.NOME_FANTASIA \"Fantasia\",\n"
             "       R.RAZAO_SOCIAL \"Razão Social\", R.CGC \"CNPJ\"\n"
             "  FROM MORVA_FIN.CLIENTE_REPRESENTANTE CR\n"
             "  JOIN MORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE\n"
             "  JOIN MORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE\n"
             " WHERE CR.CODIGO_CLIENTE = " +
                 Numero(v_codigo_cliente) +
                 "\n"
                 "   AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL\n"
                 " ORDER BY 2",
             1, 2, 3, &TF_LiberacaoPrecoProduto::NumEdit1Exit);
}

void TF_LiberacaoPrecoProduto::SpeedButton8Click(rtl::TObject*) {
    // The query goes through the links, where a client with three representatives appears three
    // times; DISTINCT brings that down to one row. Clients without a live link are not offered, in
    // line with NumEdit2Exit, which refuses them.
    Pesquisa(NumEdit2,
             "SELECT /*PRG #6575*/ DISTINCT E.CODIGO_ENTIDADE \"Código\", E.NOME_FANTASIA \"Fantasia\",\n"
             "       C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\"\n"
             "  FROM MORVA_FIN.CLIENTE_REPRESENTANTE CR\n"
             "  JOIN MORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE\n"
             "  JOIN MORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE\n"
             " WHERE CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL\n"
             " ORDER BY 2",
             1, 2, 3, &TF_LiberacaoPrecoProduto::NumEdit2Exit);
}

void TF_LiberacaoPrecoProduto::SpeedButton3Click(rtl::TObject*) {
    // Uses the same limits as the table proposed by NumEdit2Exit: sold by the representative, of
    // the chosen company and not cancelled.
    Pesquisa(NumEdit3,
             "SELECT /*PRG #6575*/ T.NUMERO_TABELA \"Número Tabela\", T.DESCRICAO \"Descrição\"\n"
             "  FROM MORVA_VEN.TABELA_PRECO T\n"
             "  JOIN MORVA_VEN.TABELA_PRECO_REPRESENTANTE TR ON TR.SEQUENCIAL_TABELA_PRECO = "
             "T.SEQUENCIAL_TABELA_PRECO\n"
             " WHERE TR.CODIGO_REPRESENTANTE = " +
                 Numero(v_codigo_representante) + " AND T.CODIGO_EMPRESA = " + Numero(Empresa()) +
                 " AND NVL(T.CANCELADO, 0) <> 1",
             1, 1, 3, &TF_LiberacaoPrecoProduto::NumEdit3Exit);
}

void TF_LiberacaoPrecoProduto::SpeedButton4Click(rtl::TObject*) {
    // The search window takes finished text and no parameters, so the two markers are replaced by
    // the keys themselves. Both keys are numbers held by the form, written through Numero.
    std::string admitidas = liberacao::SqlCondicoesTabela();
    admitidas = SubstituiTexto(admitidas, ":SEQUENCIAL_TABELA_PRECO", Numero(v_sequencial_tabela_preco));
    admitidas = SubstituiTexto(admitidas, ":CODIGO_CLIENTE", Numero(v_codigo_cliente));
    Pesquisa(
        NumEdit4,
        "SELECT /*PRG #6575*/ DISTINCT A.DESCRICAO \"Descrição\", A.CODIGO_CONDICAO_PAGAMENTO \"Código\"\n"
        "  FROM (" +
            admitidas + ") A",
        2, 1, 3, &TF_LiberacaoPrecoProduto::NumEdit4Exit);
}

void TF_LiberacaoPrecoProduto::DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(rtl::TObject*, int) {
    // Default products are left out because the listing already shows them; what can be added are
    // the others. The chosen code goes into the row by hand, and CarregaProduto then fills the
    // fields that depend on it.
    const rtl::Variant v = F_PesquisaGlobal5->Open(
        "SELECT /*PRG #6575*/ P.CODIGO_PRODUTO \"Código\", NVL(P.DESCRICAO, P.NOME) \"Descrição\"\n"
        "  FROM MORVA_VEN.PRODUTO P\n"
        " WHERE NOT EXISTS (SELECT 1 FROM MORVA_VEN.LIBERACAO_PRECO_PRODUTO LP\n"
        "                    WHERE LP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)",
        1, 2, 1, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    if (!Editando(*Q_Produtos)) Q_Produtos->Edit();
    F(*Q_Produtos, "CODIGO_PRODUTO").SetValue(v);
    CarregaProduto();
}

void TF_LiberacaoPrecoProduto::DTVProdutoCODIGO_PRODUTOPropertiesValidate(rtl::TObject*) {
    // CarregaProduto writes to the row's fields, so a change of value reported while no row is
    // open must not reach it.
    if (Editando(*Q_Produtos)) CarregaProduto();
}

void TF_LiberacaoPrecoProduto::DTVProdutoKeyDown(rtl::TObject*, rtl::Word& Key, rtl::TShiftState) {
    if (Key == rtl::VK_F3 && DTVProduto->FocusedColumn() == DTVProdutoCODIGO_PRODUTO)
        DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(DTVProdutoCODIGO_PRODUTO, 0);
}

void TF_LiberacaoPrecoProduto::DTVProdutoFocusedItemChanged(rtl::TcxCustomGridTableView*, rtl::TcxGridColumn*,
                                                            rtl::TcxGridColumn* AFocusedItem) {
    Panel1->SetCaption(AFocusedItem == DTVProdutoVENDA_LIBERADA ? kPanelVendaLiberada : "");
}

// Both the listed rows and a product typed here are priced with the representative, so one
// product never shows two table prices.
void TF_LiberacaoPrecoProduto::CarregaProduto() {
    // Completes the row from its product code: key, description and table price. Pricing takes the
    // first date of the period, as the listing does for default products without a release.
    rtl::TQuery q("Q_Produto");
    q.SQL.SetText(
        "SELECT /*PRG #6575*/ P.SEQUENCIAL_PRODUTO, NVL(P.DESCRICAO, P.NOME) DESCRICAO,\n"
        "       MORVA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(:TABELA, P.SEQUENCIAL_PRODUTO, :EMPRESA, :CLIENTE,\n"
        "           :CONDICAO, :DATA, P.SEQUENCIAL_LINHA, C.SEQUENCIAL_REGIAO_VENDA, :REPRESENTANTE) "
        "PRECO_MINIMO\n"
        "  FROM MORVA_VEN.PRODUTO P\n"
        "  LEFT JOIN MORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = :CLIENTE\n"
        " WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
    pedido::Liga(q, {{"TABELA", rtl::Variant(v_sequencial_tabela_preco)},
                     {"EMPRESA", rtl::Variant(Empresa())},
                     {"CLIENTE", rtl::Variant(v_codigo_cliente)},
                     {"CONDICAO", rtl::Variant(v_sequencial_condicao_pagamento)},
                     {"DATA", rtl::Variant(rtl::DateOf(AdrockDateTimeEdit1->Date()))},
                     {"REPRESENTANTE", rtl::Variant(v_codigo_representante)}});
    // Bound as text, since product codes may hold characters other than digits.
    q.ParamByName("CODIGO_PRODUTO").SetAsString(F(*Q_Produtos, "CODIGO_PRODUTO").AsString());
    q.Open();
    if (q.IsEmpty()) {
        MensagemErro("Produto não encontrado!");
        F(*Q_Produtos, "CODIGO_PRODUTO").Clear();
        // With the code cleared, this post runs into BeforePost, which cancels the row and aborts.
        // An unknown code therefore drops a new row, or restores the old values of an existing
        // one, instead of leaving a half-filled row open.
        Q_Produtos->Post();
        return;
    }
    F(*Q_Produtos, "DESCRICAO").SetValue(q.FieldByName("DESCRICAO")->Value());
    F(*Q_Produtos, "SEQUENCIAL_PRODUTO").SetValue(q.FieldByName("SEQUENCIAL_PRODUTO")->Value());
    F(*Q_Produtos, "PRECO_ANTERIOR").SetValue(q.FieldByName("PRECO_MINIMO")->Value());
    // Values typed for the former product must not carry over to the new one. A released price of
    // 0 also means that posting writes nothing until a price is typed.
    for (const char* c : {"PRECO_LIBERADO", "COMISSAO", "ALTERA_COMISSAO"})
        F(*Q_Produtos, c).SetAsFloat(0);
}

void TF_LiberacaoPrecoProduto::DTVProdutoPESO_MINIMOPropertiesValidate(rtl::TObject*,
                                                                       rtl::Variant& DisplayValue,
                                                                       std::string&, bool&) {
    // Acts only for tables whose price depends on the quantity, and only while a row is open. The
    // typed quantity is used to look up the table price again, and that price becomes the one the
    // discount is measured from.
    if (v_variacao_unidade_vendida != 1 || !Editando(*Q_Produtos)) return;
    double q = 0;
    if (!DisplayValue.IsNullOrEmpty()) {
        try {
            q = DisplayValue.AsFloat();
        } catch (const std::exception&) {
            // Text that is not a number counts as 0: typing "abc" looks up the price for quantity
            // 0, and if there is one the cell then shows 0.
            q = 0;
        }
    }
    const auto preco = liberacao::PrecoTabela(rtl::Variant(v_sequencial_tabela_preco),
                                              F(*Q_Produtos, "SEQUENCIAL_PRODUTO").Value(),
                                              rtl::Variant(v_sequencial_condicao_pagamento), q);
    // Without a price for this quantity the row keeps the table price it had, and the typed text
    // is left as it is.
    if (!preco) return;
    F(*Q_Produtos, "PRECO_ANTERIOR").SetAsFloat(preco->PRECO);
    DisplayValue = rtl::Variant(q);
}

// ---- refresh -------------------------------------------------------------------------------------

void TF_LiberacaoPrecoProduto::b_executeClick(rtl::TObject*) {
    // Closing the query would lose a row that is still being typed, so it is posted first. If
    // BeforePost refuses it, the exception stops the reload and the rows on screen stay.
    if (Editando(*Q_Produtos)) Q_Produtos->Post();
    Q_Produtos->Close();
    Q_Produtos->Open();
}

void TF_LiberacaoPrecoProduto::AdrockDateTimeEdit2Exit(rtl::TObject*) {
    // Leaving the second date completes the period and lists it. The first date has no such
    // handler; a change to it shows at the next reload.
    b_execute->Click();
}

// A table belongs to one company: the typed number is looked up again in the company chosen, so
// a release is never written with another company's table.
void TF_LiberacaoPrecoProduto::dblEmpresaClick(rtl::TObject*) {
    if (!rtl::Trim(NumEdit3->Text()).empty()) NumEdit3Exit(NumEdit3);
    // Needed even after NumEdit3Exit, which reloads by itself only when it ends in an accepted
    // condition. With an empty table edit or a unit-priced table this click is what shows the new
    // company's rows.
    b_execute->Click();
}

void TF_LiberacaoPrecoProduto::Q_ProdutosBeforeOpen(rtl::TDataSet*) {
    // Times are cut from both dates because the periods are compared with BETWEEN: 14:30 on the
    // last day would fall after a period that ends at midnight of that day. A condition of 0
    // matches the releases stored without one, as the SQL turns their NULL into 0.
    pedido::Liga(*Q_Produtos,
                 {{"empresa", rtl::Variant(Empresa())},
                  {"representante", rtl::Variant(v_codigo_representante)},
                  {"cliente", rtl::Variant(v_codigo_cliente)},
                  {"tabela_preco", rtl::Variant(v_sequencial_tabela_preco)},
                  {"condicao_pagamento", rtl::Variant(v_sequencial_condicao_pagamento)},
                  {"data_vencimento", rtl::Variant(rtl::DateOf(AdrockDateTimeEdit1->Date()))},
                  {"data_vencimento_final", rtl::Variant(rtl::DateOf(AdrockDateTimeEdit2->Date()))}});
    // Must happen before the opening ends, since AfterOpen asks AcordoQuantidade() about the
    // company just bound.
    LeParametros();
}

void TF_LiberacaoPrecoProduto::Q_ProdutosAfterOpen(rtl::TDataSet* DataSet) {
    // With an incomplete selection the grid is disabled, and the default products that are still
    // listed can only be looked at.
    const bool escolhido = Escolhido();
    B_Adiciona->SetEnabled(escolhido);
    Incluir1->Enabled = escolhido;
    cxGrid1->SetEnabled(escolhido);
    // Judges the row that is current right after opening. The test for an empty listing comes
    // before PADRAO is read.
    B_Exclui->SetEnabled(escolhido && !DataSet->IsEmpty() && N(F(*DataSet, "PADRAO").Value()) == 0);
    // Formats belong to the field objects, which exist only once the query is open, so they are
    // set again at each opening.
    for (const char* c : {"PRECO_ANTERIOR", "PRECO_LIBERADO", "COMISSAO"})
        F(*DataSet, c).DisplayFormat = ",0.00";
    F(*DataSet, "PESO_MINIMO_LIBERACAO").DisplayFormat = ",0.000";
    AjustaPesoMinimo();
    // For a table priced by quantity the weight column holds an expected quantity: it gets another
    // caption and no decimals, so 1500 shows with a thousands separator and nothing after it.
    if (v_variacao_unidade_vendida == 1) {
        DTVProdutoPESO_MINIMO->Caption = "Qtde Prevista";
        F(*DataSet, "PESO_MINIMO_LIBERACAO").DisplayFormat = ",0";
    } else if (!CheckBox1->Checked() && AcordoQuantidade()) {
        DTVProdutoPESO_MINIMO->Caption = "Peso Mínimo";
        F(*DataSet, "PESO_MINIMO_LIBERACAO").DisplayFormat = ",0.000";
    }
}

void TF_LiberacaoPrecoProduto::AjustaPesoMinimo() {
    // Two independent ways open the column: the company's parameter while "Rede" is not ticked, or
    // a table with a quantity variation. With the parameter on, ticking "Rede" locks the column
    // for an ordinary table but not for a table priced by quantity.
    const bool editavel = (!CheckBox1->Checked() && AcordoQuantidade()) || v_variacao_unidade_vendida != 0;
    DTVProdutoPESO_MINIMO->Options.Editing = editavel;
}

// ---- rows ----------------------------------------------------------------------------------------

void TF_LiberacaoPrecoProduto::Q_ProdutosAfterInsert(rtl::TDataSet* DataSet) {
    // Without these values the flags of a new row would be null. PADRAO 0 marks it as a row
    // outside the default list, and the other two show as unticked boxes.
    for (const char* c : {"PADRAO", "ALTERA_COMISSAO", "VENDA_LIBERADA"})
        F(*DataSet, c).SetAsFloat(0);
}

void TF_LiberacaoPrecoProduto::Q_ProdutosAfterScroll(rtl::TDataSet* DataSet) {
    // Default products cannot be deleted here, because they come from their own list and not from
    // a release. The first two tests keep PADRAO from being read while the query is closed or
    // empty, which happens during reloads.
    const bool outro = DataSet->Active() && !DataSet->IsEmpty() && N(F(*DataSet, "PADRAO").Value()) == 0;
    B_Exclui->SetEnabled(outro && Escolhido());
    Excluir1->Enabled = B_Exclui->Enabled();
}

// The same rule as on opening: a table priced by quantity keeps its quantity open under "Rede" too.
void TF_LiberacaoPrecoProduto::CheckBox1Click(rtl::TObject*) {
    AjustaPesoMinimo();
}

void TF_LiberacaoPrecoProduto::B_AdicionaClick(rtl::TObject*) {
    // The menu item and its shortcut arrive here as well, so the button's state is tested again. A
    // pending row is posted before the new one is appended, and a refusal stops the append.
    if (!B_Adiciona->Enabled()) return;
    if (Editando(*Q_Produtos)) Q_Produtos->Post();
    Q_Produtos->Append();
    pedido::Foca(cxGrid1);
}

void TF_LiberacaoPrecoProduto::Q_ProdutosBeforePost(rtl::TDataSet* DataSet) {
    // The gate for each row, whoever calls Post. It drops rows that cannot be written, clears a
    // commission without a price, tests the condition again, checks the discount and only then
    // runs the write block. The write happens before the dataset accepts the post, so an error
    // from the database also keeps the post from completing.
    rtl::TDataSet& d = *DataSet;
    // A row without a product, or one posted while "<Todas>" is chosen, goes away unwritten.
    if (F(d, "CODIGO_PRODUTO").IsNull() || !Escolhido()) {
        // Cancel puts the dataset back to browsing, and Abort then ends the post that is under
        // way. The silent exception also leaves the caller, so a reload or append that triggered
        // this post does not continue.
        d.Cancel();
        rtl::Abort();
    }
    // A commission belongs to a release, and a released price of 0 means that there is none.
    if (N(F(d, "PRECO_LIBERADO").Value()) == 0) {
        F(d, "COMISSAO").SetAsFloat(0);
        F(d, "ALTERA_COMISSAO").SetAsFloat(0);
    }
    if (v_sequencial_condicao_pagamento != 0 &&
        !liberacao::CondicaoAdmitida(rtl::Variant(v_codigo_cliente), rtl::Variant(v_sequencial_tabela_preco),
                                     rtl::Variant(v_sequencial_condicao_pagamento)))
        pedido::Recusa(rtl::mtWarning, kCondicaoRecusada);
    // Reset for each row, so that an exception granted on one row does not mark the next. It
    // becomes 1 only in FaixasDaPlanilha and is stored with the release.
    v_fora_alcada = 0;
    const double anterior = N(F(d, "PRECO_ANTERIOR").Value());
    const double liberado = N(F(d, "PRECO_LIBERADO").Value());
    // Only a price below the table price is a discount to be checked: 10.00 released at 9.00 goes
    // through the bands, while 10.50 passes without them.
    if (anterior > liberado) FaixasDaPlanilha(anterior, liberado);
    const bool escreve = liberado != 0;
    // Everything is bound on each post. The block uses several names more than once, and its
    // update and its insert share these same values.
    Q_Atualiza->Close();
    pedido::Liga(
        *Q_Atualiza,
        {{"id_liberacao_preco",
          escreve ? rtl::Variant(ProximoSequencial("MORVA_VEN.SQ_LIBERACAO_PRECO")) : rtl::Variant(0)},
         {"cliente", rtl::Variant(v_codigo_cliente)},
         {"empresa", rtl::Variant(Empresa())},
         {"representante", rtl::Variant(v_codigo_representante)},
         {"tabela_preco", rtl::Variant(v_sequencial_tabela_preco)},
         {"condicao_pagamento", rtl::Variant(v_sequencial_condicao_pagamento)},
         {"produto", F(d, "SEQUENCIAL_PRODUTO").Value()},
         {"preco_anterior", rtl::Variant(anterior)},
         {"preco_liberado", rtl::Variant(liberado)},
         {"peso_minimo_liberacao", F(d, "PESO_MINIMO_LIBERACAO").Value()},
         {"data_vencimento", rtl::Variant(rtl::DateOf(AdrockDateTimeEdit1->Date()))},
         {"data_vencimento_final", rtl::Variant(rtl::DateOf(AdrockDateTimeEdit2->Date()))},
         {"comissao", rtl::Variant(N(F(d, "COMISSAO").Value()))},
         {"altera_comissao", rtl::Variant(N(F(d, "ALTERA_COMISSAO").Value()))},
         {"rede", rtl::Variant(CheckBox1->Checked() ? 1.0 : 0.0)},
         {"venda_liberada", rtl::Variant(N(F(d, "VENDA_LIBERADA").Value()))},
         {"fora_alcada", rtl::Variant(v_fora_alcada)}});
    // The block commits each row by itself, so rows posted earlier stay stored when a later one is
    // refused. An update also sets the period to the selected dates: a release for 1 to 31, posted
    // with 10 to 20 selected, covers 10 to 20 afterwards. If no release covers both dates, a new
    // one is inserted.
    Q_Atualiza->ExecSQL();
}

// The bands grouped by type; the last group that does not admit refuses without the right.
void TF_LiberacaoPrecoProduto::FaixasDaPlanilha(double precoAnterior, double precoLiberado) {
    const liberacao::TDesconto desconto = liberacao::Desconto(precoAnterior, precoLiberado);
    const std::vector<liberacao::TFaixa> grupos = liberacao::GruposFaixas(liberacao::FaixasUsuario());
    // A user without bands has no discount of his own to give, so the special right alone decides.
    // The code relies on Recusa not returning; if it did, the row would be flagged and written.
    if (grupos.empty()) {
        if (!liberacao::PermiteForaFaixa(*Q_PermissaoUsuario))
            pedido::Recusa(rtl::mtWarning, liberacao::kSemPermissao);
        v_fora_alcada = 1;
        return;
    }
    for (std::size_t i = 0; i < grupos.size(); ++i) {
        const liberacao::TFaixa& grupo = grupos[i];
        // Each group is measured either by value or by percentage, depending on its type. The
        // second half of the test skips groups before the last, so the last one settles the
        // matter: with two groups, a price outside the first but inside the second passes.
        if (grupo.Admite(grupo.Valor() ? desconto.V : desconto.P) || i + 1 < grupos.size()) continue;
        if (!liberacao::PermiteForaFaixa(*Q_PermissaoUsuario))
            pedido::Recusa(rtl::mtWarning, liberacao::MensagemForaFaixa(grupo, desconto, precoLiberado));
        // The price is outside the band but the user holds the right, so the release goes through
        // and is marked as granted beyond the normal limits.
        v_fora_alcada = 1;
    }
}

// ---- delete and default products -----------------------------------------------------------------

void TF_LiberacaoPrecoProduto::B_ExcluiClick(rtl::TObject*) {
    // Shortcut and menu come here too, and the button's state carries the rule that only a row
    // outside the default list, under a complete selection, may be deleted.
    if (!B_Exclui->Enabled()) return;
    if (rtl::MessageDlg("Deseja excluir registro?", rtl::mtConfirmation, {rtl::mbYes, rtl::mbNo}) !=
        rtl::mrYes)
        return;
    if (Q_Produtos->State() == rtl::dsInsert) Q_Produtos->Cancel();
    if (Q_Produtos->State() == rtl::dsEdit) Q_Produtos->Post();
    pedido::Executa(kExclui,
                    {{"produto", F(*Q_Produtos, "SEQUENCIAL_PRODUTO").Value()},
                     {"empresa", rtl::Variant(Empresa())},
                     {"representante", rtl::Variant(v_codigo_representante)},
                     {"cliente", rtl::Variant(v_codigo_cliente)},
                     {"tabela_preco", rtl::Variant(v_sequencial_tabela_preco)},
                     {"condicao_pagamento", rtl::Variant(v_sequencial_condicao_pagamento)},
                     {"data_vencimento", rtl::Variant(rtl::DateOf(AdrockDateTimeEdit1->Date()))},
                     {"data_vencimento_final", rtl::Variant(rtl::DateOf(AdrockDateTimeEdit2->Date()))}});
    // A product outside the default list is listed only because of its release, so it disappears
    // from the reloaded rows once the release is gone.
    Q_Produtos->Close();
    Q_Produtos->Open();
}

void TF_LiberacaoPrecoProduto::b_produtosClick(rtl::TObject*) {
    // Opens the list of default products as a modal window. The global pointer is valid only while
    // the window is shown; it is freed and set to null on both ways out, and an exception is
    // passed on after the cleanup.
    F_LiberacaoPrecoProdutoPadrao = rtl::New<TF_LiberacaoPrecoProdutoPadrao>(this);
    try {
        F_LiberacaoPrecoProdutoPadrao->ShowModal();
    } catch (...) {
        rtl::FreeAndNil(F_LiberacaoPrecoProdutoPadrao);
        throw;
    }
    rtl::FreeAndNil(F_LiberacaoPrecoProdutoPadrao);
    // The window may have changed which products are default ones, and that decides the set each
    // product is listed in and its PADRAO value.
    Q_Produtos->Close();
    Q_Produtos->Open();
}

} // namespace kortavo
