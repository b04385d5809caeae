// The cuts list: pending cuts with the stock that could serve them, discarded cuts, ticking, the
// discard of the ticked cuts and their rescue into the header window's order.
#include "kortavo/items/U_DigitacaoPedidoListaCortesProdutos.h"

#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <vector>

namespace kortavo {

// Two queries over the same order items feed two grids, one for cuts still open and one for
// discarded cuts, and both take their parameters from the current order each time they open. Ticks
// live in the FLAG column of the pending query. The two actions first call ListaMarcados, which
// stores the ticked item keys under list key 19, and then run a PL/SQL block that reads those keys
// back from MORVA.CLAUSULA_IN. The key list must therefore be rebuilt before either block runs.
// Reopening the pending query afterwards shows the new state and drops the ticks.
TF_DigitacaoPedidoListaCortesProdutos* F_DigitacaoPedidoListaCortesProdutos = nullptr;

namespace {

using montagem::Cria;

// The SQL in kDescarte and TextoResgate has this key written out as 19, so a change here must be
// made in both texts too.
constexpr int kChaveCortes = 19;

// What of an item's cut is still pending, in the item's unit, and how it reads in kilograms and in
// units. Aliases: IT the cut item, PR its product.
const std::string kPendente = "(NVL(IT.QUANTIDADE_CORTE, 0) - NVL(IT.QUANTIDADE_RESGATADA, 0))";
// The item's own unit type wins over the product's. When both are null the comparison is not true,
// so every CASE built on it takes its ELSE branch and treats the quantity as units.
const std::string kPorPeso = "NVL(IT.TIPO_UNIDADE_MEDIDA, PR.TIPO_UNIDADE_MEDIDA) = 'P'";
// The average weight recorded on the item comes first, with the product's net weight as the
// fallback. It can still be null or zero, which the expressions built on it have to handle.
const std::string kPesoMedio = "NVL(IT.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO)";
// A weight item already holds kilograms and passes through unchanged. A unit item is multiplied by
// the average weight: 4 units at 12.5 give 50 kg. A missing average gives 0 kg rather than null.
const std::string kPesoCorte =
    "CASE WHEN " + kPorPeso + " THEN " + kPendente + " ELSE ROUND(" + kPendente + " * NVL(" + kPesoMedio + ", 0), 3) END";
// Adding 0.499 before rounding turns a part unit into a whole one: 30 kg at 12.5 is 2.4, becomes
// 2.899 and rounds to 3, while 25 kg is exactly 2, becomes 2.499 and stays 2. NULLIF makes a zero
// average null, so there is no division by zero, and the outer NVL then yields 0 units.
const std::string kQtdeCorte = "CASE WHEN " + kPorPeso + " THEN NVL(ROUND(" + kPendente + " / NULLIF(" + kPesoMedio +
                               ", 0) + 0.499, 0), 0) ELSE " + kPendente + " END";

// The cuts of the customer (:CODIGO_CLIENTE), of all its orders or of the current one only.
std::string Cortes(bool pendentes) {
    // Both lists share this select so their columns and amounts agree. The PE, IT and PR aliases
    // must stay as they are, because the constants above are pasted in and refer to IT and PR.
    std::string s = "SELECT IT.SEQUENCIAL_ITEM_PEDIDO, PR.CODIGO_PRODUTO, PR.NOME DESCRICAO_PRODUTO,\n"
                    "       NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA_PRODUTO, "
                    "PE.NUMERO_PEDIDO,\n"
                    "       " +
                    kPesoCorte + " PESO_CORTE,\n       " + kQtdeCorte +
                    " QTDE_CORTE,\n"
                    "       CASE WHEN " +
                    kPorPeso +
                    " THEN 'KG' ELSE 'UN' END CODIGO_UNIDADE_MEDIDO, NVL(IT.VALOR_UNITARIO, 0) VALOR_UNITARIO,\n"
                    "       IT.DATA_CORTE, IT.USUARIO_CORTE, IT.JUSTIFICATIVA_CORTE, IT.DATA_DESCARTE, "
                    "IT.USUARIO_DESCARTE";
    // The stock columns exist in the pending variant alone, since they come from the S source that
    // is joined under the same condition below.
    if (pendentes)
        s += ",\n       S.QTDE_DISPONIVEL_PRODUCAO DISPONIVEL_CAIXA, S.PESO_DISPONIVEL_PRODUCAO DISPONIVEL_PESO";
    s += "\n  FROM MORVA_VEN.PEDIDO PE, MORVA_VEN.ITEM_PEDIDO IT, MORVA_VEN.PRODUTO PR";
    // The stock function takes PR.CODIGO_MATERIAL from the row being joined, so PRODUTO has to
    // come before it in the FROM list. This variant also brings in :CODIGO_EMPRESA, which the
    // discarded text does not have.
    if (pendentes)
        s += ",\n       TABLE(MORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(:CODIGO_EMPRESA, 0, "
             "PR.CODIGO_MATERIAL, TRUNC(SYSDATE))) S";
    // With :LISTA_PEDIDOS at 0 the first half of the OR is true and all the customer's orders
    // pass; with 1 the order number must match as well.
    s += "\n WHERE IT.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO AND PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
         "   AND PE.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
         "   AND (:LISTA_PEDIDOS = 0 OR PE.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)\n"
         "   AND NVL(IT.QUANTIDADE_CORTE, 0) > 0\n";
    // A pending cut has neither discard field set and something left to rescue: with 10 cut and 10
    // rescued it leaves the list. The join to S is an inner one, so a cut whose product has no
    // stock row is not listed. Discarded cuts need both fields, which kDescarte fills together,
    // and are listed whatever part of them was rescued.
    if (pendentes)
        s += "   AND IT.DATA_DESCARTE IS NULL AND IT.USUARIO_DESCARTE IS NULL\n"
             "   AND " +
             kPendente +
             " > 0\n"
             "   AND S.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO";
    else
        s += "   AND IT.DATA_DESCARTE IS NOT NULL AND IT.USUARIO_DESCARTE IS NOT NULL";
    return s;
}

std::string TextoPendentes() {
    // FLAG starts as a constant 0, so each opening begins with nothing ticked. The total prices
    // kilograms when the product's unit is KG and units otherwise: a cut of 3 units and 37.5 kg at
    // 8.00 comes to 300.00 in the first case and 24.00 in the second. TO_NUMBER sorts code 9
    // before 10 and requires every code to be numeric.
    return "/*PRG #8959*/ SELECT 0 FLAG, C.*,\n"
           "       ROUND(CASE WHEN C.UNIDADE_MEDIDA_PRODUTO = 'KG' THEN C.PESO_CORTE ELSE C.QTDE_CORTE END * "
           "C.VALOR_UNITARIO, 2) VALOR_TOTAL_ITEM\n"
           "  FROM (" +
           Cortes(true) + ") C\n ORDER BY TO_NUMBER(C.CODIGO_PRODUTO), C.DATA_CORTE";
}

std::string TextoDescartados() {
    // No tick, stock or total columns here, because this list is for reading; within a product the
    // latest discard comes first.
    return "/*PRG #8959*/ SELECT C.* FROM (" + Cortes(false) +
           ") C\n ORDER BY TO_NUMBER(C.CODIGO_PRODUTO), C.DATA_DESCARTE DESC";
}

// The keys come from the list table, so this text has no parameters, and whatever stands under key
// 19 when it runs is discarded. The block commits by itself, so the caller cannot undo it.
const char* const kDescarte = R"(/*PRG #8959*/ BEGIN
  UPDATE MORVA_VEN.ITEM_PEDIDO SET DATA_DESCARTE = SYSDATE, USUARIO_DESCARTE = USER
   WHERE SEQUENCIAL_ITEM_PEDIDO IN (SELECT C.NUMERO FROM MORVA.CLAUSULA_IN C WHERE C.CHAVE = 19);
  COMMIT;
END;)";

// The rescue of the cuts listed under key 19 into the order :SEQUENCIAL_PEDIDO. Only what is still
// pending is rescued, as far as the stock's units reach; the amount rescued goes once to the order's
// first item of the product (or a new one), in that item's unit, and adds to the cut's rescued part.
std::string TextoResgate() {
    // Units in stock set the limit. For 30 kg pending at 12.5 the cut counts as 3 units: with 3 in
    // stock all 30 kg are rescued, with 2 the rescue is 25 kg and 5 kg stay pending. Without an
    // average weight, the stock's kilograms are the limit. If the receiving item is kept in units,
    // it gains 2 instead of 25. Replication mode surrounds the cut's own update and is switched
    // off on errors too, before the error is raised again. The COMMIT comes after the loop, so the
    // cuts are saved together.
    return "/*PRG #8959*/ DECLARE\n"
           "  V_UNIDADES NUMBER;\n"
           "  V_RESGATE NUMBER;\n"
           "  V_QUILOS NUMBER;\n"
           "  V_DESTINO NUMBER;\n"
           "  V_TIPO VARCHAR2(1);\n"
           "  V_ACRESCIMO NUMBER;\n"
           "BEGIN\n"
           "  FOR R IN (SELECT IT.SEQUENCIAL_ITEM_PEDIDO, IT.SEQUENCIAL_PRODUTO, IT.VALOR_UNITARIO, IT.MODO_EMBARQUE,\n"
           "                   IT.VALOR_UNITARIO_TABELA, IT.TIPO_UNIDADE_MEDIDA,\n"
           "                   CASE WHEN " +
           kPorPeso + " THEN 'P' ELSE 'U' END TIPO,\n                   " + kPendente + " PENDENTE, " + kPesoMedio +
           " PESO_MEDIO,\n                   " + kPesoCorte + " PESO_CORTE,\n                   " + kQtdeCorte +
           " QTDE_CORTE,\n"
           "                   S.QTDE_DISPONIVEL_PRODUCAO DISPONIVEL_CAIXA, S.PESO_DISPONIVEL_PRODUCAO "
           "DISPONIVEL_PESO\n"
           "              FROM MORVA_VEN.PEDIDO PD, MORVA_VEN.ITEM_PEDIDO IT, MORVA_VEN.PRODUTO PR,\n"
           "                   TABLE(MORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(PD.CODIGO_EMPRESA, 0, "
           "PR.CODIGO_MATERIAL, TRUNC(SYSDATE))) S\n"
           "             WHERE PD.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
           "               AND IT.SEQUENCIAL_ITEM_PEDIDO IN (SELECT C.NUMERO FROM MORVA.CLAUSULA_IN C WHERE C.CHAVE = "
           "19)\n"
           "               AND PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
           "               AND S.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
           "               AND IT.DATA_DESCARTE IS NULL AND " +
           kPendente +
           " > 0\n"
           "             ORDER BY IT.SEQUENCIAL_ITEM_PEDIDO) LOOP\n"
           "    IF R.DISPONIVEL_CAIXA >= R.QTDE_CORTE THEN\n"
           "      V_UNIDADES := R.QTDE_CORTE;\n"
           "    ELSE\n"
           "      V_UNIDADES := GREATEST(R.DISPONIVEL_CAIXA, 0);\n"
           "    END IF;\n"
           "    IF R.TIPO = 'P' THEN\n"
           "      IF NVL(R.PESO_MEDIO, 0) <= 0 THEN\n"
           "        V_RESGATE := LEAST(R.PENDENTE, GREATEST(R.DISPONIVEL_PESO, 0));\n"
           "      ELSIF V_UNIDADES >= R.QTDE_CORTE THEN\n"
           "        V_RESGATE := R.PENDENTE;\n"
           "      ELSE\n"
           "        V_RESGATE := LEAST(R.PENDENTE, ROUND(V_UNIDADES * R.PESO_MEDIO, 3));\n"
           "      END IF;\n"
           "      V_QUILOS := V_RESGATE;\n"
           "    ELSE\n"
           "      V_RESGATE := V_UNIDADES;\n"
           "      V_QUILOS := ROUND(V_UNIDADES * NVL(R.PESO_MEDIO, 0), 3);\n"
           "    END IF;\n"
           "    IF V_RESGATE > 0 THEN\n"
           "      SELECT MIN(I.SEQUENCIAL_ITEM_PEDIDO) INTO V_DESTINO FROM MORVA_VEN.ITEM_PEDIDO I\n"
           "       WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND I.SEQUENCIAL_PRODUTO = R.SEQUENCIAL_PRODUTO\n"
           "         AND NVL(I.ROTULO, ' ') <> 'CANCELADO';\n"
           "      IF V_DESTINO IS NULL THEN\n"
           "        SELECT MORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL INTO V_DESTINO FROM DUAL;\n"
           "        INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PEDIDO,\n"
           "               QUANTIDADE, QUANTIDADE_ORIGINAL, VALOR_UNITARIO, MODO_EMBARQUE, VALOR_UNITARIO_TABELA,\n"
           "               TIPO_UNIDADE_MEDIDA, EXPEDIDO)\n"
           "        VALUES (V_DESTINO, R.SEQUENCIAL_PRODUTO, :SEQUENCIAL_PEDIDO, V_RESGATE, V_RESGATE, "
           "R.VALOR_UNITARIO,\n"
           "               R.MODO_EMBARQUE, R.VALOR_UNITARIO_TABELA, R.TIPO_UNIDADE_MEDIDA, 0);\n"
           "      ELSE\n"
           "        SELECT CASE WHEN NVL(I.TIPO_UNIDADE_MEDIDA, P.TIPO_UNIDADE_MEDIDA) = 'P' THEN 'P' ELSE 'U' END\n"
           "          INTO V_TIPO FROM MORVA_VEN.ITEM_PEDIDO I, MORVA_VEN.PRODUTO P\n"
           "         WHERE I.SEQUENCIAL_ITEM_PEDIDO = V_DESTINO AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO;\n"
           "        IF V_TIPO = R.TIPO THEN\n"
           "          V_ACRESCIMO := V_RESGATE;\n"
           "        ELSIF V_TIPO = 'P' THEN\n"
           "          V_ACRESCIMO := V_QUILOS;\n"
           "        ELSE\n"
           "          V_ACRESCIMO := V_UNIDADES;\n"
           "        END IF;\n"
           "        UPDATE MORVA_VEN.ITEM_PEDIDO\n"
           "           SET QUANTIDADE = NVL(QUANTIDADE, 0) + V_ACRESCIMO,\n"
           "               EXPEDIDO = CASE WHEN NVL(QUANTIDADE, 0) + V_ACRESCIMO = 0 THEN 1 ELSE 0 END\n"
           "         WHERE SEQUENCIAL_ITEM_PEDIDO = V_DESTINO;\n"
           "      END IF;\n"
           "      MORVA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
           "      BEGIN\n"
           "        UPDATE MORVA_VEN.ITEM_PEDIDO SET QUANTIDADE_RESGATADA = NVL(QUANTIDADE_RESGATADA, 0) + V_RESGATE\n"
           "         WHERE SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO;\n"
           "      EXCEPTION\n"
           "        WHEN OTHERS THEN\n"
           "          MORVA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
           "          RAISE;\n"
           "      END;\n"
           "      MORVA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
           "    END IF;\n"
           "  END LOOP;\n"
           "  COMMIT;\n"
           "END;";
}

rtl::TQuery& PedidoAtual() {
    // The header window must exist, as its pointer is used without a test. Its own table is
    // preferred, and the order window's table serves when the header has none assigned.
    TF_DigitacaoPedidoDetalhe& d = *F_DigitacaoPedidoDetalhe;
    return d.MainTable != nullptr ? *d.MainTable : *F_DigitacaoPedido->MainTable;
}

rtl::Variant Le(rtl::TDataSet& d, const char* campo) {
    return d.FieldByName(campo)->Value();
}

double Num(rtl::TDataSet& d, const char* campo) {
    const rtl::Variant v = Le(d, campo);
    // Null and empty read as 0, so callers can compare directly: a missing stock figure counts as
    // no stock and a missing FLAG as not ticked.
    return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
}

void Numero(rtl::TQuery& q, const char* nome, const rtl::Variant& v) {
    // The type is set before the value, so the parameter is declared numeric even when the order
    // field it comes from is null.
    q.ParamByName(nome).DataType = rtl::ftFloat;
    q.ParamByName(nome).SetValue(v);
}

void Formata(rtl::TDataSet& d, const char* campo, const char* formato) {
    // FindField lets a column absent from the result be passed over without an error.
    if (rtl::TField* f = d.FindField(campo)) f->DisplayFormat = formato;
}

// The grid's display frozen while an action walks the rows, released however the action ends.
class Congelado {
public:
    explicit Congelado(rtl::TDataSet& d) : d_(d) { d_.DisableControls(); }
    ~Congelado() { d_.EnableControls(); }
    // Copying is forbidden because each copy's destructor would call EnableControls again, against
    // a single DisableControls.
    Congelado(const Congelado&) = delete;
    Congelado& operator=(const Congelado&) = delete;

private:
    rtl::TDataSet& d_;
};

void Advertencia(const std::string& texto) {
    rtl::DialogRequest r;
    r.Kind = rtl::TDialogKind::MessageBox;
    r.Text = texto;
    r.Caption = ".:: Advertência ::.";
    r.Icon = rtl::mtWarning;
    r.Buttons = {rtl::mbOK};
    rtl::AskDialog(r);
    // Abort leaves by a silent exception, so this function does not return to its caller. A failed
    // limit check therefore stops the whole rescue without a return statement at the call.
    rtl::Abort();
}

} // namespace

TF_DigitacaoPedidoListaCortesProdutos::TF_DigitacaoPedidoListaCortesProdutos(rtl::TComponent* owner)
    : TF_Single_Form5(owner) {
    SetName("F_DigitacaoPedidoListaCortesProdutos");
    SetCaption("Lista de Cortes de Produtos");
    SetBounds(0, 0, 1000, 560);

    Q_Pendentes = std::make_unique<rtl::TQuery>("Q_Pendentes");
    Q_Pendentes->DatabaseName = "Data_Base";
    Q_Pendentes->SQL.SetText(TextoPendentes());
    UpdQ_Pendentes = std::make_unique<rtl::TUpdateSQL>("UpdQ_Pendentes");
    // Cached updates with an update object let FLAG, a computed column, be edited and posted in
    // memory. The ticks themselves are not written to the order items; they take effect through
    // the keys that ListaMarcados collects.
    Q_Pendentes->SetCachedUpdates(true);
    Q_Pendentes->UpdateObject = UpdQ_Pendentes.get();
    DS_Pendentes = std::make_unique<rtl::TDataSource>("DS_Pendentes");
    DS_Pendentes->SetDataSet(Q_Pendentes.get());
    Q_Descartados = std::make_unique<rtl::TQuery>("Q_Descartados");
    Q_Descartados->DatabaseName = "Data_Base";
    Q_Descartados->SQL.SetText(TextoDescartados());
    DS_Descartados = std::make_unique<rtl::TDataSource>("DS_Descartados");
    DS_Descartados->SetDataSet(Q_Descartados.get());

    cxStyleRepository1 = Cria<rtl::TcxStyleRepository>(this, "cxStyleRepository1", nullptr);
    GridBandedTableViewStyleSheetWindowsStandard =
        cxStyleRepository1->CreateStyleSheet("GridBandedTableViewStyleSheetWindowsStandard", true);
    GridBandedTableViewStyleSheetWindowsStandard->Caption = "Windows Standard";
    GridTableViewStyleSheetWindowsStandard =
        cxStyleRepository1->CreateStyleSheet("GridTableViewStyleSheetWindowsStandard", false);
    GridTableViewStyleSheetWindowsStandard->Caption = "Windows Standard";

    btnRecuperar = montagem::BotaoBarra(this, ToolBar1, "btnRecuperar", "&Recuperar", "Recuperar Produto",
                                        ToolBar1->ButtonWidth);
    btnDescartar = montagem::BotaoBarra(this, ToolBar1, "btnDescartar", "&Descartar", "Descartar Produto",
                                        2 * ToolBar1->ButtonWidth);
    Recuperar1 = rtl::NewItem(this, PopupMenu3->Items(), "Recuperar ", 0, nullptr, "Recuperar1");
    Descartar1 = rtl::NewItem(this, PopupMenu3->Items(), "Descartar", 0, nullptr, "Descartar1");

    rdgTipoFiltro = CriaComLegenda<rtl::TRadioGroup>(this, this, "rdgTipoFiltro", "");
    rdgTipoFiltro->SetAlign(rtl::alTop);
    rdgTipoFiltro->Columns = 2;
    // The order of these two entries matters: Parametros sends the selected index as
    // :LISTA_PEDIDOS, so the first must mean all orders and the second the current one.
    rdgTipoFiltro->Items().Add("Todos");
    rdgTipoFiltro->Items().Add("Meu Pedido");
    rdgTipoFiltro->SetItemIndex(0);

    pgcCortes = Cria<rtl::TPageControl>(this, "pgcCortes", this);
    pgcCortes->SetAlign(rtl::alClient);
    auto pagina = [this](const char* nome, const char* legenda) {
        auto* t = Cria<rtl::TTabSheet>(this, nome, nullptr);
        t->SetPageControl(pgcCortes);
        t->SetCaption(legenda);
        return t;
    };
    tabPendentes = pagina("tabPendentes", "Pendentes");
    tabDescartados = pagina("tabDescartados", "Descartados");

    pnlSelecao = Cria<rtl::TPanel>(this, "pnlSelecao", tabPendentes);
    pnlSelecao->SetAlign(rtl::alTop);
    auto selecao = [this](const char* nome, const char* dica, int esquerda) {
        auto* b = Cria<rtl::TSpeedButton>(this, nome, pnlSelecao);
        b->SetBounds(esquerda, 2, 28, 26);
        b->SetHint(dica);
        b->SetShowHint(true);
        return b;
    };
    btnSelecionarTodos = selecao("btnSelecionarTodos", "Selecionar Todos", 4);
    btnDesmarcarTodos = selecao("btnDesmarcarTodos", "Desmarcar Todos", 34);
    btnInverterSelecao = selecao("btnInverterSelecao", "Inverter Seleção", 64);

    cxGridPendentes = Cria<rtl::TcxGrid>(this, "cxGridPendentes", tabPendentes);
    cxGridPendentes->SetAlign(rtl::alClient);
    auto* p = Cria<rtl::TcxGridDBBandedTableView>(this, "cxGridPendentesDBBTV", nullptr);
    cxGridPendentesDBBTV = p;
    // The bands are addressed by position, 0 to 4, in the ColunaDeBanda calls below, so inserting
    // one here shifts the columns of those after it.
    p->AddBand("");
    p->AddBand("Corte");
    p->AddBand("");
    p->AddBand("Estoque Diponível");
    p->AddBand("");
    rtl::TcxGridColumn* marca = ColunaDeBanda(p, 0, "FLAG", "...");
    marca->Options.Editing = true;
    // These values must match the tests on FLAG, where 1 means ticked and anything else does not.
    marca->Properties.ValueChecked = rtl::Variant(1.0);
    marca->Properties.ValueUnchecked = rtl::Variant(0.0);
    // The tick is posted as soon as it is clicked, so an action started right afterwards already
    // finds it in the dataset.
    marca->Properties.ImmediatePost = true;
    ColunaDeBanda(p, 0, "CODIGO_PRODUTO", "Código");
    ColunaDeBanda(p, 0, "DESCRICAO_PRODUTO", "Descrição");
    ColunaDeBanda(p, 0, "NUMERO_PEDIDO", "Pedido");
    rtl::TcxGridColumn* qtdeCorte = ColunaDeBanda(p, 1, "QTDE_CORTE", "Qtde");
    rtl::TcxGridColumn* pesoCorte = ColunaDeBanda(p, 1, "PESO_CORTE", "KG");
    ColunaDeBanda(p, 2, "CODIGO_UNIDADE_MEDIDO", "Unid.");
    ColunaDeBanda(p, 2, "VALOR_UNITARIO", "Vlr. Unit.");
    ColunaDeBanda(p, 2, "VALOR_TOTAL_ITEM", "Vlr. Total Item");
    rtl::TcxGridColumn* caixas = ColunaDeBanda(p, 3, "DISPONIVEL_CAIXA", "Qtde");
    rtl::TcxGridColumn* quilos = ColunaDeBanda(p, 3, "DISPONIVEL_PESO", "KG");
    ColunaDeBanda(p, 4, "DATA_CORTE", "Data Corte");
    ColunaDeBanda(p, 4, "USUARIO_CORTE", "Usuário Corte");
    // Hidden from the user but still needed: Marca reads this value for each displayed row to find
    // the same row in the query.
    ColunaDeBanda(p, 4, "SEQUENCIAL_ITEM_PEDIDO", "Item")->Visible = false;
    ColunaDeBanda(p, 4, "JUSTIFICATIVA_CORTE", "Justificativa Corte");
    p->OptionsView.Footer = true;
    p->DataController().KeyFieldNames = "SEQUENCIAL_ITEM_PEDIDO";
    p->DataController().AddFooterSummary(rtl::skSum, qtdeCorte, "###,##0");
    p->DataController().AddFooterSummary(rtl::skSum, pesoCorte, "###,##0.000");
    p->DataController().AddFooterSummary(rtl::skSum, caixas, "###,##0");
    p->DataController().AddFooterSummary(rtl::skSum, quilos, "###,##0.000");
    p->DataController().SetDataSource(DS_Pendentes.get());
    cxGridPendentes->Levels().Add()->SetGridView(p);

    cxGridDescartados = Cria<rtl::TcxGrid>(this, "cxGridDescartados", tabDescartados);
    cxGridDescartados->SetAlign(rtl::alClient);
    auto* d = Cria<rtl::TcxGridDBTableView>(this, "cxGridDescartadosDBTV", nullptr);
    cxGridDescartadosDBTV = d;
    ColunaDeBanda(d, 0, "CODIGO_PRODUTO", "Código");
    ColunaDeBanda(d, 0, "DESCRICAO_PRODUTO", "Descrição");
    ColunaDeBanda(d, 0, "NUMERO_PEDIDO", "Pedido");
    rtl::TcxGridColumn* qtdeDescarte = ColunaDeBanda(d, 0, "QTDE_CORTE", "Qtde");
    rtl::TcxGridColumn* pesoDescarte = ColunaDeBanda(d, 0, "PESO_CORTE", "KG");
    ColunaDeBanda(d, 0, "CODIGO_UNIDADE_MEDIDO", "Unid.");
    ColunaDeBanda(d, 0, "VALOR_UNITARIO", "Vlr. Unit.");
    ColunaDeBanda(d, 0, "DATA_DESCARTE", "Data Descarte");
    ColunaDeBanda(d, 0, "USUARIO_DESCARTE", "Usuário Descarte");
    d->OptionsView.Footer = true;
    d->DataController().AddFooterSummary(rtl::skSum, qtdeDescarte, "###,##0");
    d->DataController().AddFooterSummary(rtl::skSum, pesoDescarte, "###,##0.000");
    d->DataController().SetDataSource(DS_Descartados.get());
    cxGridDescartados->Levels().Add()->SetGridView(d);

    // Handlers are attached once the controls are built and the filter has its starting index, so
    // setting that index above cannot open the queries early.
    Q_Pendentes->BeforeOpen = [this](rtl::TDataSet* s) { Q_PendentesBeforeOpen(s); };
    Q_Pendentes->AfterOpen = [this](rtl::TDataSet* s) { Q_PendentesAfterOpen(s); };
    Q_Descartados->BeforeOpen = [this](rtl::TDataSet* s) { Q_DescartadosBeforeOpen(s); };
    Q_Descartados->AfterOpen = [this](rtl::TDataSet* s) { Q_DescartadosAfterOpen(s); };
    rdgTipoFiltro->OnClick = [this](rtl::TObject* s) { rdgTipoFiltroClick(s); };
    btnSelecionarTodos->OnClick = [this](rtl::TObject* s) { btnSelecionarTodosClick(s); };
    btnDesmarcarTodos->OnClick = [this](rtl::TObject* s) { btnDesmarcarTodosClick(s); };
    btnInverterSelecao->OnClick = [this](rtl::TObject* s) { btnInverterSelecaoClick(s); };
    btnRecuperar->OnClick = [this](rtl::TObject* s) { btnRecuperarClick(s); };
    btnDescartar->OnClick = [this](rtl::TObject* s) { btnDescartarClick(s); };
    // The menu entries go through the buttons, so both routes run the same handler and its check
    // that the button is enabled.
    Recuperar1->OnClick = [this](rtl::TObject*) { btnRecuperar->Click(); };
    Descartar1->OnClick = [this](rtl::TObject*) { btnDescartar->Click(); };
    F_DigitacaoPedidoListaCortesProdutos = this;
}

TF_DigitacaoPedidoListaCortesProdutos::~TF_DigitacaoPedidoListaCortesProdutos() {
    // The global is cleared only if it still points here, so destroying an older window does not
    // lose a newer one.
    if (F_DigitacaoPedidoListaCortesProdutos == this) F_DigitacaoPedidoListaCortesProdutos = nullptr;
}

void TF_DigitacaoPedidoListaCortesProdutos::FormShow(rtl::TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    EstiloPendentes = GridBandedTableViewStyleSheetWindowsStandard;
    EstiloDescartados = GridTableViewStyleSheetWindowsStandard;
    // Each showing starts on the pending page and reads both lists afresh, since the current order
    // may have changed since the last time.
    pgcCortes->SetActivePage(tabPendentes);
    AbreConsultas();
}

void TF_DigitacaoPedidoListaCortesProdutos::AbreConsultas() {
    // Open on an active query would change nothing, so each is closed first. Reopening runs the
    // BeforeOpen handlers, which bind the current order and filter again. Ticks made so far are
    // lost.
    Q_Pendentes->Close();
    Q_Pendentes->Open();
    Q_Descartados->Close();
    Q_Descartados->Open();
}

void TF_DigitacaoPedidoListaCortesProdutos::Parametros(rtl::TQuery& q) {
    // Binds the three parameters that both texts share. They are read from the order at each
    // opening, so the lists follow whichever order is current then.
    rtl::TQuery& pedido = PedidoAtual();
    Numero(q, "CODIGO_CLIENTE", Le(pedido, "CODIGO_CLIENTE"));
    Numero(q, "SEQUENCIAL_PEDIDO", Le(pedido, "SEQUENCIAL_PEDIDO"));
    Numero(q, "LISTA_PEDIDOS", rtl::Variant(static_cast<double>(rdgTipoFiltro->ItemIndex())));
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_PendentesBeforeOpen(rtl::TDataSet*) {
    Parametros(*Q_Pendentes);
    // Bound here and not in Parametros because the discarded text has no such parameter.
    Numero(*Q_Pendentes, "CODIGO_EMPRESA", Le(PedidoAtual(), "CODIGO_EMPRESA"));
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_PendentesAfterOpen(rtl::TDataSet*) {
    rtl::TQuery& q = *Q_Pendentes;
    Formata(q, "VALOR_UNITARIO", "###,##0.0000");
    Formata(q, "VALOR_TOTAL_ITEM", "###,##0.00");
    Formata(q, "PESO_CORTE", "###,##0.000");
    Formata(q, "DISPONIVEL_PESO", "###,##0.000");
    // With no pending rows there is nothing to tick or act on, so the two actions and the three
    // selection buttons are switched off together; the next opening that finds rows switches them
    // on again.
    const bool linhas = !q.IsEmpty();
    for (rtl::TControl* c : std::vector<rtl::TControl*>{btnRecuperar, btnDescartar, btnSelecionarTodos,
                                                         btnDesmarcarTodos, btnInverterSelecao})
        c->SetEnabled(linhas);
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_DescartadosBeforeOpen(rtl::TDataSet*) {
    Parametros(*Q_Descartados);
}

void TF_DigitacaoPedidoListaCortesProdutos::Q_DescartadosAfterOpen(rtl::TDataSet*) {
    Formata(*Q_Descartados, "VALOR_UNITARIO", "###,##0.0000");
    Formata(*Q_Descartados, "PESO_CORTE", "###,##0.000");
}

void TF_DigitacaoPedidoListaCortesProdutos::rdgTipoFiltroClick(rtl::TObject*) {
    AbreConsultas();
}

void TF_DigitacaoPedidoListaCortesProdutos::btnSelecionarTodosClick(rtl::TObject*) {
    Marca(1);
}

void TF_DigitacaoPedidoListaCortesProdutos::btnDesmarcarTodosClick(rtl::TObject*) {
    Marca(0);
}

void TF_DigitacaoPedidoListaCortesProdutos::btnInverterSelecaoClick(rtl::TObject*) {
    Marca(-1);
}

// Takes 1 to tick, 0 to untick and a negative value to invert. It works on the rows the grid
// displays, not on every row of the query.
void TF_DigitacaoPedidoListaCortesProdutos::Marca(int valor) {
    rtl::TQuery& q = *Q_Pendentes;
    if (!q.Active()) return;
    // The keys of the rows the grid shows, in its order, before any row moves.
    std::vector<rtl::Variant> chaves;
    rtl::TcxDataController& dados = cxGridPendentesDBBTV->DataController();
    for (int r : dados.DisplayOrder())
        chaves.push_back(dados.FieldValue(r, "SEQUENCIAL_ITEM_PEDIDO"));
    for (const rtl::Variant& chave : chaves) {
        // A key that can no longer be found is passed over, and the remaining rows are still
        // handled.
        if (!q.Locate("SEQUENCIAL_ITEM_PEDIDO", chave)) continue;
        const double atual = Num(q, "FLAG") == 1 ? 1 : 0;
        // Inverting turns 1 into 0 and 0 into 1, which is why the current value is first reduced
        // to exactly one of these. Rows that already have the wanted value are then skipped,
        // sparing an edit and a post.
        const double novo = valor < 0 ? 1 - atual : valor;
        if (novo == atual) continue;
        q.Edit();
        q.FieldByName("FLAG")->SetAsFloat(novo);
        q.Post();
    }
}

// The result counts every ticked row, while the key list and the value cover those that pass the
// stock filter. With three ticked and one of them out of stock, a call with soComEstoque returns
// 3, stores two keys and adds up two totals. Callers use the count to tell whether anything was
// ticked at all.
int TF_DigitacaoPedidoListaCortesProdutos::ListaMarcados(bool soComEstoque, double& valor) {
    rtl::TQuery& q = *Q_Pendentes;
    valor = 0;
    int marcados = 0;
    // The walk moves the query's current row, so the user's place is kept here and restored after
    // the loop.
    const rtl::TBookmark atual = q.GetBookmark();
    // Keys left by an earlier call, such as a discard the user declined, must go first, or the
    // next block would act on them as well.
    LimpaClausulaIn(kChaveCortes);
    for (q.First(); !q.Eof(); q.Next()) {
        if (Num(q, "FLAG") != 1) continue;
        ++marcados;
        // Both figures must be above zero: stock with kilograms but no units, or the reverse,
        // keeps the row off the list.
        if (soComEstoque && (Num(q, "DISPONIVEL_PESO") <= 0 || Num(q, "DISPONIVEL_CAIXA") <= 0)) continue;
        InsereClausulaIn(kChaveCortes, Le(q, "SEQUENCIAL_ITEM_PEDIDO"));
        // The row's full pending total is added, even when stock will cover just part of it, so
        // the limit checks work with the largest value the rescue could reach.
        valor += Num(q, "VALOR_TOTAL_ITEM");
    }
    q.GotoBookmark(atual);
    return marcados;
}

void TF_DigitacaoPedidoListaCortesProdutos::btnDescartarClick(rtl::TObject*) {
    if (!btnDescartar->Enabled() || !Q_Pendentes->Active()) return;
    // Created before the rows are walked and released on every way out, including the early
    // returns and the exception raised by Advertencia.
    Congelado congelado(*Q_Pendentes);
    double valor = 0;
    // Stock plays no part in a discard, so the filter is off and each ticked row is listed. The
    // value is not used here.
    if (ListaMarcados(false, valor) == 0) {
        rtl::MessageDlg("Não há itens selecionados para realizar o descarte!", rtl::mtWarning, {rtl::mbOK});
        return;
    }
    if (rtl::MessageDlg("Os itens selecionados serão descartados e não aparecerão mais como corte a ser "
                        "resgatado. Confirma Operação?",
                        rtl::mtConfirmation, {rtl::mbYes, rtl::mbNo}) != rtl::mrYes)
        return;
    rtl::TQuery b("Q_DescartaCortes");
    b.DatabaseName = "Data_Base";
    b.SQL.SetText(kDescarte);
    b.ExecSQL();
    // Both lists are read again because the discarded rows move from one to the other.
    AbreConsultas();
}

void TF_DigitacaoPedidoListaCortesProdutos::btnRecuperarClick(rtl::TObject*) {
    if (!btnRecuperar->Enabled() || !Q_Pendentes->Active()) return;
    Congelado congelado(*Q_Pendentes);
    // 1
    double valor = 0;
    // Listing comes first because the limit checks below need the total value of the ticked cuts
    // that have stock.
    const int marcados = ListaMarcados(true, valor);
    // 2
    TF_DigitacaoPedidoDetalhe& d = *F_DigitacaoPedidoDetalhe;
    rtl::TQuery& pedido = PedidoAtual();
    // The customer query is reopened for the current order's customer and company, so the limit
    // type read from it below belongs to this order and not to one viewed earlier.
    d.Q_Cliente->Close();
    d.Q_Cliente->ParamByName("CODIGO_ENTIDADE").SetValue(Le(pedido, "CODIGO_ENTIDADE_CLIENTE"));
    d.Q_Cliente->ParamByName("CODIGO_EMPRESA").SetValue(Le(pedido, "CODIGO_EMPRESA"));
    d.Q_Cliente->Open();
    // 3
    if (d.UltrapassouLimiteCredito(valor, true))
        Advertencia("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
    // The credit limit applies to every customer, and then one further limit does: type D is
    // checked by day, and any other value, a null one included, by order.
    if (rtl::VarToStr(Le(*d.Q_Cliente, "TIPO_LIMITE_PEDIDO")) != "D") {
        if (d.UltrapassouLimitePedido(valor))
            Advertencia("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
    } else if (d.UltrapassouLimiteDia(valor)) {
        Advertencia("Valor do Pedido Ultrapassou o limite por Dia do Cliente !");
    }
    // 4
    if (marcados == 0) {
        rtl::MessageDlg("Não há itens selecionados para recuperar!", rtl::mtWarning, {rtl::mbOK});
        return;
    }
    // 5
    rtl::TQuery b("Q_ResgataCortes");
    b.DatabaseName = "Data_Base";
    b.SQL.SetText(TextoResgate());
    // The name appears several times in the block, for reading the company, finding the receiving
    // item and inserting a new one; binding it once by name serves all of them.
    Numero(b, "SEQUENCIAL_PEDIDO", Le(pedido, "SEQUENCIAL_PEDIDO"));
    b.ExecSQL();
    // A rescue leaves the discard fields alone, so the pending list is the one reread before the
    // window closes.
    Q_Pendentes->Close();
    Q_Pendentes->Open();
    Close();
}

} // namespace kortavo
