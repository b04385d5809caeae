// TF_DigitacaoPedidoDetalhe: the "Distribuição Rede" page of a chain order: the switch, the store
// dialog, the grid of quantities per store with its checks, and the distribution rows kept complete
// and with the same stores in the same columns.
#include "kortavo/framework/Montagem.h"
#include "kortavo/items/U_DigitacaoPedidoDetalhesRedeLojas.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>

namespace kortavo {

namespace {

using detalhe::Le;
using detalhe::Num;
using montagem::Cria;

// Splits the items of a chain order over up to 50 stores, one grid row per item and one numbered
// column per store. AtualizaGradeDistribuicao is the central path: it completes the distribution
// rows, reopens Q_ItemDistribuicaoRede and shows the columns that have a store. A typed quantity
// is checked in its cell, the whole row again before the post, and after the post the cached
// change goes to the database. Store n must sit in the same column in all rows of the order,
// because the captions are read from a single row.
constexpr int kLojas = 50;

const char* const kExcedido =
    "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido. Por "
    "favor verifique.";

// Numbers start at 1, and the same text serves as field, column and parameter name: 7 gives
// QUANTIDADE_7.
std::string Quantidade(int i) {
    return "QUANTIDADE_" + std::to_string(i);
}

bool Editando(rtl::TDataSet& d) {
    return d.State() == rtl::dsEdit || d.State() == rtl::dsInsert;
}

// Quantities carry 3 decimals: sums and comparisons run in thousandths, so 0.1 + 0.2 is 0.3.
long long Milesimos(double v) {
    // Rounds rather than truncates: 1.005 * 1000 comes out just under 1005 in binary, and cutting
    // it would lose a thousandth.
    return std::llround(v * 1000.0);
}

// A typed cell: empty text or a cleared cell counts as 0; text is read as the user types numbers.
double ValorDigitado(const rtl::Variant& v) {
    if (v.IsNullOrEmpty()) return 0;
    if (v.IsString()) {
        const std::string t = rtl::Trim(v.AsString());
        return t.empty() ? 0 : rtl::StrToFloat(t);
    }
    return v.AsFloat();
}

} // namespace

// Builds the select behind the grid, one row per item even when the item has no distribution row
// yet, thanks to the LEFT JOIN on D. The numbered columns are generated, so kLojas must match the
// columns of the table.
std::string TF_DigitacaoPedidoDetalhe::TextoItemDistribuicaoRede() {
    const std::string unidade = "NVL(IT.TIPO_UNIDADE_MEDIDA, PR.TIPO_UNIDADE_MEDIDA)";
    const std::string pesoMedio = "NVL(IT.PESO_MEDIO_ESTOQUE, NVL(PR.PESO_LIQUIDO, 0))";
    std::string campos, total, junta;
    for (int i = 1; i <= kLojas; ++i) {
        const std::string n = std::to_string(i);
        campos += " D.CODIGO_CLIENTE_" + n + ", D.QUANTIDADE_" + n + ",";
        // Names stop at 15, so there is no RAZAO_SOCIAL_16 to read, while NOME_FANTASIA_n exists
        // for all stores and supplies the grid captions.
        if (i <= 15) campos += " C" + n + ".RAZAO_SOCIAL RAZAO_SOCIAL_" + n + ",";
        campos += " C" + n + ".NOME_FANTAZIA NOME_FANTASIA_" + n + ",\n";
        // In groups of ten: one flat sum of fifty terms is too deep for the server's parser.
        total += std::string(i % 10 == 1 ? (i > 1 ? " + (" : "(") : " + ") + "NVL(D.QUANTIDADE_" + n +
                 ", 0)" + (i % 10 == 0 ? ")" : "");
        // A left join per store keeps the row when a column has no store.
        junta += " LEFT JOIN MORVA_FIN.CLIENTE C" + n + " ON C" + n + ".CODIGO_CLIENTE = D.CODIGO_CLIENTE_" +
                 n + "\n";
    }
    // For unit U, 10 pieces at a mean weight of 2.5 give PESO_ITEM 25. For a weighed item the
    // count goes the other way: 25 / 2.5 gives 10, while 1 / 2.5 falls below 1 and becomes 1.
    // NULLIF turns a mean weight of 0 into null, so the division does not fail and the count is
    // also 1. The raw IT.QUANTIDADE is selected as well, since the checks compare against it.
    return "/*PRG#270*/ SELECT D.ID_PEDIDO_DISTRIBUICAO_REDE,\n" + campos + " " + total +
           " TOTAL_DISTRIBUIDO,\n"
           " PR.CODIGO_PRODUTO, PR.NOME DESCRICAO,\n"
           " CASE WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_PESO, 0), 0, IT.QUANTIDADE, "
           "IT.QUANTIDADE_PESO)\n"
           "  WHEN " +
           unidade + " = 'U' THEN IT.QUANTIDADE * " + pesoMedio +
           "\n"
           "  ELSE IT.QUANTIDADE END PESO_ITEM,\n"
           " CASE WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, IT.QUANTIDADE, "
           "IT.QUANTIDADE_EXPEDIDO)\n"
           "  WHEN " +
           unidade +
           " = 'U' THEN NVL(IT.QUANTIDADE, 1)\n"
           "  WHEN IT.QUANTIDADE / NULLIF(" +
           pesoMedio + ", 0) >= 1 THEN IT.QUANTIDADE / NULLIF(" + pesoMedio +
           ", 0)\n"
           "  ELSE 1 END QUANTIDADE_ITEM,\n"
           " IT.QUANTIDADE, DECODE(" +
           unidade + ", 'U', 'UN', 'P', 'KG', " + unidade +
           ") TIPO_UNIDADE_MEDIDA\n"
           "FROM MORVA_VEN.ITEM_PEDIDO IT\n"
           " JOIN MORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
           " LEFT JOIN MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D ON D.SEQUENCIAL_ITEM_PEDIDO = "
           "IT.SEQUENCIAL_ITEM_PEDIDO\n" +
           junta +
           "WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
           "ORDER BY IT.SEQUENCIAL_ITEM_PEDIDO";
}

// Expects the item query, its data source, the page and the checkbox to exist already. The row is
// a join, so edits are cached and written through UPD_ItemDistribuicaoRede, which updates the
// quantities alone; the store codes are written by CompletaDistribuicaoRede.
void TF_DigitacaoPedidoDetalhe::CriaDistribuicao() {
    rtl::TQuery& q = *Q_ItemDistribuicaoRede;
    std::string sets;
    for (int i = 1; i <= kLojas; ++i)
        sets += std::string(i > 1 ? ",\n " : " ") + Quantidade(i) + " = :" + Quantidade(i);
    UPD_ItemDistribuicaoRede = std::make_unique<rtl::TUpdateSQL>("UPD_ItemDistribuicaoRede");
    // The OLD_ prefix makes TUpdateSQL use the key as it was read, so the update finds its row by
    // the original value.
    UPD_ItemDistribuicaoRede->ModifySQL.SetText(
        "/*PRG#270*/ UPDATE MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET\n" + sets +
        "\nWHERE ID_PEDIDO_DISTRIBUICAO_REDE = :OLD_ID_PEDIDO_DISTRIBUICAO_REDE");
    q.SetCachedUpdates(true);
    q.UpdateObject = UPD_ItemDistribuicaoRede.get();
    q.BeforePost = [this](rtl::TDataSet* d) { Q_ItemDistribuicaoRedeBeforePost(d); };
    q.AfterPost = [this](rtl::TDataSet* d) { Q_ItemDistribuicaoRedeAfterPost(d); };
    q.AfterOpen = [this](rtl::TDataSet* d) { Q_ItemDistribuicaoRedeAfterOpen(d); };
    Q_LocalizaColuna = std::make_unique<rtl::TQuery>("Q_LocalizaColuna");
    Q_LocalizaColuna->DatabaseName = "Data_Base";
    Q_LocalizaColuna->SQL.SetText("/*PRG#270*/ " + TextoLocalizaColunaDistribuicao() + "\nORDER BY COLUNA");

    pnlDistribuicaoRede = Cria<rtl::TPanel>(this, "pnlDistribuicaoRede", tabDistribuicaoRede);
    pnlDistribuicaoRede->SetAlign(rtl::alTop);
    btnDestinos = CriaComLegenda<rtl::TSpeedButton>(this, pnlDistribuicaoRede, "btnDestinos", "Destinos");
    btnDestinos->SetHint("Adicionar Clientes Distribuição");
    btnDestinos->SetShowHint(true);
    btnDestinos->OnClick = [this](rtl::TObject* s) { btnDestinosClick(s); };

    cxGridDistribuicaoRede = Cria<rtl::TcxGrid>(this, "cxGridDistribuicaoRede", tabDistribuicaoRede);
    cxGridDistribuicaoRede->SetAlign(rtl::alClient);
    cxGridDistribuicaoRede->OnExit = [this](rtl::TObject* s) { cxGridDistribuicaoRedeExit(s); };
    auto* v = Cria<rtl::TcxGridDBBandedTableView>(this, "cxGridDistribuicaoRedeDBBTV", nullptr);
    cxGridDistribuicaoRedeDBBTV = v;
    v->AddBand("", rtl::fkLeft).Width = 531;
    v->AddBand("Distribuição");
    // Rows follow the items of the order, and the update object has a modify statement only, so
    // the grid neither inserts nor deletes.
    v->OptionsData.Inserting = false;
    v->OptionsData.Deleting = false;
    v->OptionsView.GroupByBox = false;
    v->OptionsView.HeaderHeight = 32;
    auto coluna = [&](const std::string& campo, const std::string& titulo, int banda) {
        rtl::TcxGridColumn* c = v->CreateColumn();
        c->SetName("cxGridDistribuicaoRedeDBBTV" + campo);
        c->DataBinding.FieldName = campo;
        c->Caption = titulo;
        c->Position.BandIndex = banda;
        return c;
    };
    for (const auto& [campo, titulo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"CODIGO_PRODUTO", "Produto"},
             {"DESCRICAO", "Descrição"},
             {"QUANTIDADE_ITEM", "Qtde"},
             {"PESO_ITEM", "Peso"},
             {"TIPO_UNIDADE_MEDIDA", "Und."},
             {"TOTAL_DISTRIBUIDO", "Total   Distribuido"}}) {
        rtl::TcxGridColumn* c = coluna(campo, titulo, 0);
        c->Options.Editing = false;
        c->Properties.ReadOnly = true;
        // The total stays read-only but can take the focus, so the step back in BeforePost can
        // land on it from the first store.
        c->Options.Focusing = std::string(campo) == "TOTAL_DISTRIBUIDO";
    }
    coluna("ID_PEDIDO_DISTRIBUICAO_REDE", "", 1)->Visible = false;
    // Store i sits at index i - 1; the list is emptied first so that this holds if the columns are
    // built again.
    colunasDistribuicao.clear();
    for (int i = 1; i <= kLojas; ++i) {
        rtl::TcxGridColumn* c = coluna(Quantidade(i), "", 1);
        c->Properties.DisplayFormat = "###,##0.000";
        c->Properties.ImmediatePost = true;
        c->HeaderAlignmentHorz = rtl::taCenter;
        c->Width = 100;
        c->Options.Moving = false;
        c->Options.Filtering = false;
        c->Visible = false;
        // i is captured by value, so each column keeps its own store number after the loop has
        // ended.
        c->Properties.OnValidate = [this, i](rtl::TObject*, rtl::Variant& valor, std::string& texto,
                                             bool& erro) {
            ValidaQuantidadeDistribuida(i, valor, texto, erro);
        };
        colunasDistribuicao.push_back(c);
    }
    v->DataController().SetDataSource(DS_ItemDistribuicaoRede.get());
    cxGridDistribuicaoRede->Levels().Add()->SetGridView(v);
    ckbDistribuicaoRede->OnClick = [this](rtl::TObject* s) { ckbDistribuicaoRedeClick(s); };
}

double TF_DigitacaoPedidoDetalhe::SequencialPedidoAtual() const {
    return Num(Pedido(), "SEQUENCIAL_PEDIDO");
}

// In the VCL, setting Checked from code fires OnClick too; while the box is disabled such a change
// touches neither the order nor the page. Otherwise the flag goes into the order only if it is in
// edit, and the query reopens or stays closed with the page hidden.
void TF_DigitacaoPedidoDetalhe::ckbDistribuicaoRedeClick(rtl::TObject*) {
    if (!ckbDistribuicaoRede->Enabled()) return;
    rtl::TQuery& p = Pedido();
    const bool ligado = ckbDistribuicaoRede->Checked();
    if (Editando(p)) p.FieldByName("DISTRIBUICAO_REDE")->SetAsFloat(ligado ? 1 : 0);
    rtl::TQuery& q = *Q_ItemDistribuicaoRede;
    q.Close();
    if (ligado) {
        tabDistribuicaoRede->SetTabVisible(true);
        q.ParamByName("SEQUENCIAL_PEDIDO").DataType = rtl::ftFloat;
        q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(p.FieldByName("SEQUENCIAL_PEDIDO")->Value());
        q.Open();
    } else {
        tabDistribuicaoRede->SetTabVisible(false);
    }
}

// Pending order changes are saved before the dialog opens, because the SQL that completes the
// distribution reads the tables, not the form's dataset. The grid is refreshed even when the
// dialog throws, and the exception then travels on.
void TF_DigitacaoPedidoDetalhe::btnDestinosClick(rtl::TObject*) {
    rtl::TQuery& p = Pedido();
    if (Editando(p)) {
        Grava();
        p.Edit();
    }
    F_DigitacaoPedidoDetalhesRedeLojas = rtl::New<TF_DigitacaoPedidoDetalhesRedeLojas>(this);
    try {
        F_DigitacaoPedidoDetalhesRedeLojas->ShowModal();
    } catch (...) {
        rtl::FreeAndNil(F_DigitacaoPedidoDetalhesRedeLojas);
        AtualizaGradeDistribuicao();
        throw;
    }
    rtl::FreeAndNil(F_DigitacaoPedidoDetalhesRedeLojas);
    AtualizaGradeDistribuicao();
}

// The rows are completed before the reopen, so the query already returns the new rows and stores.
// The columns are hidden first, so one whose store was removed does not stay on screen.
void TF_DigitacaoPedidoDetalhe::AtualizaGradeDistribuicao() {
    CompletaDistribuicaoRede();
    rtl::TQuery& q = *Q_ItemDistribuicaoRede;
    q.Close();
    q.ParamByName("SEQUENCIAL_PEDIDO").DataType = rtl::ftFloat;
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(SequencialPedidoAtual());
    q.Open();
    rtl::TcxGridDBBandedTableView& v = *cxGridDistribuicaoRedeDBBTV;
    for (rtl::TcxGridColumn* c : colunasDistribuicao)
        c->Visible = false;
    v.Bands()[0].Width = 531;
    v.Bands()[1].Visible = false;
    int lojas = 0;
    if (q.Active() && !q.IsEmpty()) {
        for (int i = 1; i <= kLojas; ++i) {
            const rtl::Variant loja = Le(q, ColunaLojaDistribuicao(i));
            // Skips instead of stopping, since an empty column may lie between two used ones.
            if (loja.IsNullOrEmpty()) continue;
            rtl::TcxGridColumn* c = colunasDistribuicao[static_cast<std::size_t>(i - 1)];
            // The code and the first 11 characters of the name go on two header lines: store 1204
            // SUPERMERCADO shows 1204 over SUPERMERCAD.
            c->Caption = rtl::VarToStr(loja) + "\r" +
                         rtl::Copy(rtl::VarToStr(Le(q, "NOME_FANTASIA_" + std::to_string(i))), 1, 11);
            c->Visible = true;
            ++lojas;
        }
    }
    if (lojas > 0) {
        v.Bands()[1].Visible = true;
        v.OptionsView.ColumnAutoWidth = false;
        // Three stores give a band of 240.
        v.Bands()[1].Width = 80 * lojas;
    }
}

// Can be repeated: NOT EXISTS limits the insert to items without a row. New rows start without
// stores, so the loop then writes each store found by Q_LocalizaColuna into its column for all
// rows of the order. In situation C the insert still runs, but the stores are not rewritten.
void TF_DigitacaoPedidoDetalhe::CompletaDistribuicaoRede() {
    rtl::TQuery& p = Pedido();
    const double pedido = SequencialPedidoAtual();
    ExecutaBlocoDistribuicao(
        "/*PRG#270*/ BEGIN\n"
        " INSERT INTO MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_PEDIDO,\n"
        "  SEQUENCIAL_ITEM_PEDIDO)\n"
        " SELECT MORVA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, IT.SEQUENCIAL_PEDIDO, "
        "IT.SEQUENCIAL_ITEM_PEDIDO\n"
        "  FROM MORVA_VEN.ITEM_PEDIDO IT WHERE IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
        "   AND NOT EXISTS (SELECT 1 FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D\n"
        "                    WHERE D.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO);\n"
        "END;",
        pedido);
    rtl::TQuery& l = *Q_LocalizaColuna;
    l.Close();
    l.ParamByName("SEQUENCIAL_PEDIDO").DataType = rtl::ftFloat;
    l.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
    l.Open();
    if (rtl::VarToStr(Le(p, "SITUACAO")) != "C") {
        for (; !l.Eof(); l.Next()) {
            const int coluna = static_cast<int>(Num(l, "COLUNA"));
            // The number becomes part of a column name in the SQL text, so a value outside 1 to 50
            // is skipped.
            if (coluna < 1 || coluna > kLojas) continue;
            ExecutaBlocoDistribuicao("/*PRG#270*/ BEGIN\n UPDATE MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE SET " +
                        ColunaLojaDistribuicao(coluna) +
                        " = :CODIGO_CLIENTE\n  WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT "
                        "SEQUENCIAL_ITEM_PEDIDO FROM "
                        "MORVA_VEN.ITEM_PEDIDO\n   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO);\n "
                        "COMMIT;\nEND;",
                    pedido, Le(l, "CODIGO_CLIENTE"));
        }
    }
    l.Close();
}

// Adds up the current row as if the typed value were already stored: with 10 and 5 in the row and
// 7.5 typed over the 5, the result is 17.5. The dataset itself still holds the old value at this
// moment. A closed or empty query gives 0.
double TF_DigitacaoPedidoDetalhe::calculaTotalDistribuido(const rtl::Variant& novoValor, int coluna) {
    const double novo = ValorDigitado(novoValor);
    rtl::TQuery& q = *Q_ItemDistribuicaoRede;
    if (!q.Active() || q.IsEmpty()) return 0;
    long long total = 0;
    for (int i = 1; i <= kLojas; ++i)
        total += Milesimos(i == coluna ? novo : Num(q, Quantidade(i)));
    return static_cast<double>(total) / 1000.0;
}

// Runs for each cell before its value is accepted. With 100 ordered and 60 already given, 40
// passes and 40.001 fails, as 100001 thousandths exceed 100000.
void TF_DigitacaoPedidoDetalhe::ValidaQuantidadeDistribuida(int coluna, rtl::Variant& DisplayValue,
                                                            std::string& ErrorText, bool& Error) {
    const double total = calculaTotalDistribuido(DisplayValue, coluna);
    if (Milesimos(total) > Milesimos(Num(*Q_ItemDistribuicaoRede, "QUANTIDADE"))) {
        ErrorText = kExcedido;
        Error = true;
    }
}

// Checks the row as a whole once more, whatever way its values came in. Abort stops the post, so
// the row stays in edit with the typed values.
void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeBeforePost(rtl::TDataSet* DataSet) {
    rtl::TDataSet& q = *DataSet;
    long long soma = 0;
    for (int i = 1; i <= kLojas; ++i)
        soma += Milesimos(Num(q, Quantidade(i)));
    if (Milesimos(Num(q, "QUANTIDADE")) < soma) {
        rtl::MessageDlg(kExcedido, rtl::mtError, {rtl::mbOK});
        // Back to the cell before the one that was left.
        rtl::TcxGridDBBandedTableView& v = *cxGridDistribuicaoRedeDBBTV;
        const std::vector<rtl::TcxGridColumn*> visiveis = v.VisibleColumns();
        // Starts at 1 because the first visible column has none before it; the focus then stays
        // where it is.
        for (std::size_t k = 1; k < visiveis.size(); ++k)
            if (visiveis[k] == v.FocusedColumn()) {
                v.SetFocusedColumn(visiveis[k - 1]);
                break;
            }
        rtl::Abort();
    }
    // The total is computed by the select, so it is set here to keep the grid right without a
    // reopen. The update statement does not include it.
    q.FieldByName("TOTAL_DISTRIBUIDO")->SetAsFloat(static_cast<double>(soma) / 1000.0);
}

// ApplyUpdates writes the row and CommitUpdates then clears the cache. The order matters: if the
// write throws, the change is still pending.
void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeAfterPost(rtl::TDataSet* DataSet) {
    if (!DataSet->UpdatesPending()) return;
    DataSet->ApplyUpdates();
    DataSet->CommitUpdates();
}

void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeAfterOpen(rtl::TDataSet* DataSet) {
    for (const char* campo : {"TOTAL_DISTRIBUIDO", "PESO_ITEM"})
        if (rtl::TField* f = DataSet->FindField(campo)) f->DisplayFormat = "###,###0.000";
    if (rtl::TField* f = DataSet->FindField("QUANTIDADE_ITEM")) f->DisplayFormat = "###,##0.#";
}

void TF_DigitacaoPedidoDetalhe::cxGridDistribuicaoRedeExit(rtl::TObject*) {
    PostaDistribuicaoPendente();
}

// Posting runs the BeforePost check, so this can end in Abort when the row exceeds the ordered
// quantity; code after a call must not count on being reached.
void TF_DigitacaoPedidoDetalhe::PostaDistribuicaoPendente() {
    rtl::TQuery& q = *Q_ItemDistribuicaoRede;
    if (q.Active() && Editando(q)) q.Post();
}

} // namespace kortavo
