// The default-products window: a read-only list of the products the release sheet always shows,
// with add (through the product lookup) and delete.
#include "kortavo/items/U_LiberacaoPrecoProdutoPadrao.h"

#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/orders/ConsultaPedido.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

// Shows the rows of one table in a grid that cannot be edited, and changes that table through
// separate INSERT and DELETE statements. The constructor only builds and binds the query, grid and
// buttons; data is first read when the window is shown. After each change the query is closed and
// opened again, so the grid shows what the database holds, not a local edit. This pointer follows
// the latest instance built.
TF_LiberacaoPrecoProdutoPadrao* F_LiberacaoPrecoProdutoPadrao = nullptr;

namespace {

using montagem::Cria;

// The ID is selected although the grid has no column for it, because the delete needs it. Sorting
// by number puts 9 before 10, where text order would put 10 first; codes that yield the same
// number are then ordered as text. A product without DESCRICAO shows its NOME.
constexpr const char* kProdutosPadrao =
    R"(SELECT /*PRG #6575*/ LP.ID_LIBERACAO_PRECO_PRODUTO, P.SEQUENCIAL_PRODUTO,
       P.CODIGO_PRODUTO, NVL(P.DESCRICAO, P.NOME) DESCRICAO
  FROM MORVA_VEN.LIBERACAO_PRECO_PRODUTO LP
  JOIN MORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LP.SEQUENCIAL_PRODUTO
 ORDER BY TO_NUMBER(SUBSTR(MORVA.SO_NUMERO(P.CODIGO_PRODUTO), 1, 50)), P.CODIGO_PRODUTO)";

} // namespace

TF_LiberacaoPrecoProdutoPadrao::TF_LiberacaoPrecoProdutoPadrao(rtl::TComponent* owner)
    : TF_Single_Form5(owner) {
    SetName("F_LiberacaoPrecoProdutoPadrao");
    SetCaption("Produtos Padrão");
    Q_ProdutosPadrao = std::make_unique<rtl::TQuery>("Q_ProdutosPadrao");
    Q_ProdutosPadrao->SQL.SetText(kProdutosPadrao);
    DS_ProdutosPadrao = std::make_unique<rtl::TDataSource>("DS_ProdutosPadrao");
    DS_ProdutosPadrao->SetDataSet(Q_ProdutosPadrao.get());
    DBGrid1 = Cria<rtl::TDBGrid>(this, "DBGrid1", this);
    DBGrid1->ReadOnly = true;
    DBGrid1->SetDataSource(DS_ProdutosPadrao.get());
    rtl::TColumn& produto = DBGrid1->Columns().Add();
    produto.FieldName = "CODIGO_PRODUTO";
    produto.Title.Caption = "Produto";
    rtl::TColumn& descricao = DBGrid1->Columns().Add();
    descricao.FieldName = "DESCRICAO";
    descricao.Title.Caption = "Descrição";
    B_Adiciona = Cria<rtl::TSpeedButton>(this, "B_Adiciona", this);
    B_Exclui = Cria<rtl::TSpeedButton>(this, "B_Exclui", this);
    B_Adiciona->OnClick = [this](rtl::TObject* s) { B_AdicionaClick(s); };
    B_Exclui->OnClick = [this](rtl::TObject* s) { B_ExcluiClick(s); };
    F_LiberacaoPrecoProdutoPadrao = this;
}

TF_LiberacaoPrecoProdutoPadrao::~TF_LiberacaoPrecoProdutoPadrao() {
    // Clears the pointer only if it still refers to this instance, so destroying an older window
    // does not drop a newer one.
    if (F_LiberacaoPrecoProdutoPadrao == this) F_LiberacaoPrecoProdutoPadrao = nullptr;
}

void TF_LiberacaoPrecoProdutoPadrao::FormShow(rtl::TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    // Close comes first because opening an already open dataset would not run the query again.
    Q_ProdutosPadrao->Close();
    Q_ProdutosPadrao->Open();
}

void TF_LiberacaoPrecoProdutoPadrao::B_AdicionaClick(rtl::TObject*) {
    // NOT EXISTS keeps products already in the list out of the lookup, so the same one is not
    // offered twice.
    const rtl::Variant codigo = F_PesquisaGlobal5->Open(
        "SELECT /*PRG #6575*/ P.CODIGO_PRODUTO \"Código\", NVL(P.DESCRICAO, P.NOME) \"Descrição\"\n"
        "  FROM MORVA_VEN.PRODUTO P\n"
        " WHERE NOT EXISTS (SELECT 1 FROM MORVA_VEN.LIBERACAO_PRECO_PRODUTO LP\n"
        "                    WHERE LP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)",
        1, 2, 1, pgWordSearch);
    // Nothing chosen: leaves before a sequence number is requested.
    if (codigo.IsNullOrEmpty()) return;
    // The lookup returns the product code, but the table stores SEQUENCIAL_PRODUTO, so the INSERT
    // reads it from PRODUTO. A code that matches no product inserts no row.
    pedido::Executa(
        "INSERT /*PRG #6575*/ INTO MORVA_VEN.LIBERACAO_PRECO_PRODUTO (ID_LIBERACAO_PRECO_PRODUTO,\n"
        "       SEQUENCIAL_PRODUTO)\n"
        "SELECT :ID, SEQUENCIAL_PRODUTO FROM MORVA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO",
        {{"ID", rtl::Variant(ProximoSequencial("MORVA_VEN.SQ_LIBERACAO_PRECO_PRODUTO"))},
         {"CODIGO_PRODUTO", rtl::Variant(rtl::VarToStr(codigo))}});
    Q_ProdutosPadrao->Close();
    Q_ProdutosPadrao->Open();
}

void TF_LiberacaoPrecoProdutoPadrao::B_ExcluiClick(rtl::TObject*) {
    // Without a current row there is no ID to delete, so not even the question is asked.
    if (!Q_ProdutosPadrao->Active() || Q_ProdutosPadrao->IsEmpty()) return;
    if (rtl::MessageDlg("Deseja excluir registro?", rtl::mtConfirmation, {rtl::mbYes, rtl::mbNo}) !=
        rtl::mrYes)
        return;
    // The ID is read from the current row, so this must run before the Close below. Only the list
    // entry goes; the row in PRODUTO stays.
    pedido::Executa("DELETE /*PRG #6575*/ FROM MORVA_VEN.LIBERACAO_PRECO_PRODUTO\n"
                    " WHERE ID_LIBERACAO_PRECO_PRODUTO = :ID",
                    {{"ID", Q_ProdutosPadrao->FieldByName("ID_LIBERACAO_PRECO_PRODUTO")->Value()}});
    Q_ProdutosPadrao->Close();
    Q_ProdutosPadrao->Open();
}

} // namespace kortavo
