// TF_DigitacaoPedidoDetalheProdutoExportacao: layout, the entry-invoice lookup and the check of a
// typed invoice, which applies the lookup's balance rule so a spent invoice is refused either way.
#include "kortavo/items/U_DigitacaoPedidoDetalheProdutoExportacao.h"

#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/framework/Montagem.h"
#include "kortavo/items/ItemPedidoExpedicao.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>

namespace kortavo {

namespace {

using montagem::Cria;

// The quantity still free on an invoice item: bought, less what issued export invoices carried,
// less what export rows of orders not cancelled reference (the row X_ID excluded, when given).
std::string Saldo(const std::string& linhaExcluida) {
    // The expression refers to the aliases NE and IE, so it fits only a query that has both. Each
    // NVL turns a sum over no rows into 0; otherwise the balance would be null and fail the test
    // for more than zero. With 100 bought, 30 on issued export invoices and 20 on export rows the
    // result is 50. An order without a status is read as a blank, so it counts as not cancelled.
    // The text in linhaExcluida lands inside the second subquery and must begin with its own AND.
    return "(IE.QUANTIDADE\n"
           "   - NVL((SELECT SUM(INE.QUANTIDADE) FROM MORVA_MAT.ITEM_NOTA_EXPORTACAO INE,\n"
           "            MORVA_MAT.ITEM_NOTA_SERVICO INS, MORVA_MAT.NOTA_SAIDA NS\n"
           "          WHERE INS.ID_ITEM_NOTA_SERVICO = INE.ID_ITEM_NOTA_SERVICO\n"
           "            AND NS.SEQUENCIAL_NOTA_SAIDA = INS.SEQUENCIAL_NOTA_SAIDA AND NS.SITUACAO = 'I'\n"
           "            AND INE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA\n"
           "            AND INE.CODIGO_MATERIAL = IE.CODIGO_MATERIAL), 0)\n"
           "   - NVL((SELECT SUM(X.QUANTIDADE_EXPORTADA) FROM MORVA_VEN.ITEM_PEDIDO_EXPORTACAO X,\n"
           "            MORVA_VEN.ITEM_PEDIDO I, MORVA_VEN.PEDIDO P\n"
           "          WHERE I.SEQUENCIAL_ITEM_PEDIDO = X.SEQUENCIAL_ITEM_PEDIDO\n"
           "            AND P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO AND NVL(P.SITUACAO, ' ') <> 'C'\n"
           "            AND X.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA\n"
           "            AND X.CODIGO_MATERIAL = IE.CODIGO_MATERIAL" +
           linhaExcluida + "), 0))";
}

// Invoices with their electronic invoice and supplier and an item of operation 1501 or 2501 (the
// variation after the point does not count).
std::string NotaComFornecedor(const std::string& outras = "") {
    // The extra tables follow the last table name directly, so outras must begin with a comma. The
    // text ends inside the WHERE clause, which lets callers go on with AND. An item with code
    // 1501.02 is truncated to 1501 and accepted.
    return "  FROM MORVA_MAT.NOTA_ENTRADA NE, MORVA_NFE.NOTA_FISCAL NF, MORVA_MAT.FORNECEDOR F,\n"
           "       MORVA_MAT.ITEM_ENTRADA IE" +
           outras +
           "\n"
           " WHERE NF.ID_NOTA_FISCAL = NE.ID_NOTA_FISCAL\n"
           "   AND F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR\n"
           "   AND IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA\n"
           "   AND TRUNC(IE.CODIGO_FISCAL_OPERACAO) IN (1501, 2501)\n";
}

// Drops any fraction and writes plain digits, so the key enters the SQL text without a decimal
// separator or an exponent.
std::string NumeroSQL(double v) {
    return rtl::FormatFloat("0", std::trunc(v));
}

} // namespace

// The product code leads to the material through PRODUTO, and the material to the invoice items.
// The balance is written out twice because Oracle does not accept a select alias in the WHERE
// clause. NOT EXISTS leaves out an invoice that this order item already references for the same
// material, so the lookup does not offer it a second time.
std::string TextoNotasEntradaExportacao(double sequencialItemPedido, const std::string& codigoProduto) {
    return "/*PRG#270*/ SELECT NE.SEQUENCIAL_NOTA_ENTRADA \"Código\", NE.DATA_ENTRADA \"Data Entrada\",\n"
           "       NE.ESPECIE \"Espécie\", NE.SERIE \"Série\", NE.NUMERO_NOTA \"Documento\",\n"
           "       F.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL \"Fornecedor\",\n"
           "       IE.QUANTIDADE \"Quantidade Compra\", PR.CODIGO_UNIDADE_MEDIDA \"Unidade Medida\",\n"
           "       " +
           Saldo("") + " \"Saldo\"\n" + NotaComFornecedor(", MORVA_VEN.PRODUTO PR") +
           "   AND IE.CODIGO_MATERIAL = PR.CODIGO_MATERIAL\n"
           "   AND PR.CODIGO_PRODUTO = " +
           rtl::QuotedStr(codigoProduto) + "\n   AND " + Saldo("") +
           " > 0\n"
           "   AND NOT EXISTS (SELECT 1 FROM MORVA_VEN.ITEM_PEDIDO_EXPORTACAO XI\n"
           "                    WHERE XI.SEQUENCIAL_ITEM_PEDIDO = " +
           NumeroSQL(sequencialItemPedido) +
           "\n"
           "                      AND XI.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA\n"
           "                      AND XI.CODIGO_MATERIAL = IE.CODIGO_MATERIAL)";
}

// The edits and the texts share the item window's export-rows source. The four DBText controls
// show fields that nobody types: DBEditnotaExit fills them once the invoice is accepted.
TF_DigitacaoPedidoDetalheProdutoExportacao::TF_DigitacaoPedidoDetalheProdutoExportacao(
    rtl::TComponent* owner, TItemPedidoExpedicao& item)
    : TF_DetailGrid5(owner), item_(item) {
    SetName("F_DigitacaoPedidoDetalheProdutoExportacao");
    SetCaption("Detalhe Itens Exportação");
    rtl::TDataSource* fonte = item.DS_ItemPedidoExportacao.get();
    Label1 = CriaComLegenda<rtl::TLabel>(this, this, "Label1", "Número R.E.");
    DBEditRE = CriaLigado<rtl::TDBEdit>(this, this, "DBEditRE", fonte, "NUMERO_RE");
    Label2 = CriaComLegenda<rtl::TLabel>(this, this, "Label2", "Chave Nota de Entrada");
    DBEditnota = CriaLigado<rtl::TDBEdit>(this, this, "DBEditnota", fonte, "SEQUENCIAL_NOTA_ENTRADA");
    btnNE = CriaComLegenda<rtl::TSpeedButton>(this, this, "btnNE", "");
    DBTextNota = CriaLigado<rtl::TDBText>(this, this, "DBTextNota", fonte, "NOTA_ENTRADA");
    DBTextSerie = CriaLigado<rtl::TDBText>(this, this, "DBTextSerie", fonte, "SERIE");
    DBTextDataEntrada = CriaLigado<rtl::TDBText>(this, this, "DBTextDataEntrada", fonte, "DATA_ENTRADA");
    DBTextFornecedor = CriaLigado<rtl::TDBText>(this, this, "DBTextFornecedor", fonte, "FORNECEDOR");
    Label3 = CriaComLegenda<rtl::TLabel>(this, this, "Label3", "Quantidade Exportada");
    DBEditqtd = CriaLigado<rtl::TDBEdit>(this, this, "DBEditqtd", fonte, "QUANTIDADE_EXPORTADA");
    Label1->FocusControl = DBEditRE;
    Label2->FocusControl = DBEditnota;
    Label3->FocusControl = DBEditqtd;
    btnNE->OnClick = [this](rtl::TObject* s) { btnNEClick(s); };
    // Leaving the field runs the same check that btnNEClick calls after a lookup, so typed and
    // chosen keys meet one rule.
    DBEditnota->OnExit = [this](rtl::TObject* s) { DBEditnotaExit(s); };
    DBEditnota->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) {
        DBEditnotaKeyDown(s, k, sh);
    };
}

TF_DigitacaoPedidoDetalheProdutoExportacao::~TF_DigitacaoPedidoDetalheProdutoExportacao() = default;

void TF_DigitacaoPedidoDetalheProdutoExportacao::btnNEClick(rtl::TObject*) {
    // A speed button does not take the focus itself, so the key field is given it here. Leaving
    // that field later runs the check again.
    if (DBEditnota->CanFocus()) DBEditnota->SetFocus();
    rtl::TQuery& i = item_.Item().ItemPedido();
    const std::string sql = TextoNotasEntradaExportacao(i.FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsFloat(),
                                                        i.FieldByName("CODIGO_PRODUTO")->AsString());
    // Without the shared search window the lookup ends here and the row stays as it was.
    if (F_PesquisaGlobal5 == nullptr) return;
    const rtl::Variant v = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgSingle);
    // Nothing chosen: the key already in the row is kept.
    if (v.IsNullOrEmpty()) return;
    // A field can be assigned only while its dataset is in edit or insert state, so the row must
    // already be open for typing.
    item_.Q_ItemPedidoExportacao->FieldByName("SEQUENCIAL_NOTA_ENTRADA")->SetValue(v);
    // Setting the field from code does not fire the control's exit event, so the check is called
    // directly.
    DBEditnotaExit(DBEditnota);
}

// Looks the typed key up under the lookup's conditions and copies the invoice's details into the
// row, or warns and aborts.
void TF_DigitacaoPedidoDetalheProdutoExportacao::DBEditnotaExit(rtl::TObject*) {
    rtl::TQuery& x = *item_.Q_ItemPedidoExportacao;
    // A blank key is not looked up, so the user can leave the field empty.
    if (x.FieldByName("SEQUENCIAL_NOTA_ENTRADA")->IsNull()) return;
    rtl::TQuery q("Q_NotaEntrada");
    // The balance leaves out the row being edited. If a saved row already takes all 100 of an
    // invoice of 100, counting it would give 0 and refuse the row its own invoice; without it the
    // balance is 100. The material is fixed too, so an invoice that lacks this item's material is
    // not found.
    q.SQL.SetText("/*PRG#270*/ SELECT NE.NUMERO_NOTA, NE.DATA_ENTRADA, NE.SERIE,\n"
                  "       F.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL FORNECEDOR\n" +
                  NotaComFornecedor() +
                  "   AND NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
                  "   AND IE.CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
                  "   AND " +
                  Saldo("\n            AND X.ID_ITEM_PEDIDO_EXPORTACAO <> :ID_ITEM_PEDIDO_EXPORTACAO") +
                  " > 0");
    // The type is set before the value, so the parameter stays numeric even when the field is
    // null.
    auto numero = [&q](const char* nome, const rtl::Variant& v) {
        q.ParamByName(nome).DataType = rtl::ftFloat;
        q.ParamByName(nome).SetValue(v);
    };
    numero("SEQUENCIAL_NOTA_ENTRADA", x.FieldByName("SEQUENCIAL_NOTA_ENTRADA")->Value());
    numero("CODIGO_MATERIAL", x.FieldByName("CODIGO_MATERIAL")->Value());
    numero("ID_ITEM_PEDIDO_EXPORTACAO", x.FieldByName("ID_ITEM_PEDIDO_EXPORTACAO")->Value());
    q.Open();
    // One message covers every cause of an empty result: an unknown key, another material, an
    // operation other than 1501 or 2501, or no balance left.
    if (q.IsEmpty()) {
        rtl::MessageDlg(
            "Atenção, nota não encontrada no sistema ou já foi exportado todo o saldo deste item! "
            "Por favor verifique!",
            rtl::mtWarning, {rtl::mbOK});
        // Stops before the copies below, so the descriptive fields do not take values from a
        // refused invoice.
        rtl::Abort();
    }
    // The item join may return several rows for one invoice, but these four values come from the
    // invoice and its supplier, so the first row is enough.
    x.FieldByName("NOTA_ENTRADA")->SetValue(q.FieldByName("NUMERO_NOTA")->Value());
    x.FieldByName("DATA_ENTRADA")->SetValue(q.FieldByName("DATA_ENTRADA")->Value());
    x.FieldByName("SERIE")->SetValue(q.FieldByName("SERIE")->Value());
    x.FieldByName("FORNECEDOR")->SetValue(q.FieldByName("FORNECEDOR")->Value());
}

void TF_DigitacaoPedidoDetalheProdutoExportacao::DBEditnotaKeyDown(rtl::TObject*, rtl::Word& Key,
                                                                   rtl::TShiftState) {
    // Click called from code would run the handler even on a disabled button, so the shortcut
    // tests Enabled itself.
    if (Key == rtl::VK_F3 && btnNE->Enabled()) btnNE->Click();
}

} // namespace kortavo
