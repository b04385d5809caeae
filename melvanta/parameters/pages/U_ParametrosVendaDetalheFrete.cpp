// The billing sub-tab "Frete": the freight settings billing uses, the default modality, the ICMS
// withholding on interstate freight with its exit-nature CFOP, and the shared freight modalities.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheFrete.h"

#include "components/Montagem.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

// Runs the freight sub-tab and the small dialog in which a freight modality is entered. The page
// loads the modalities into a lookup for the default and a grid for maintenance; the dialog edits
// the grid's own dataset through the shared data source. Settings belong to the window's main
// record, where closing freight at billing governs automatic calculation and ICMS withholding, and
// withholding in turn governs the rate and CFOP. Named steps apply the same rules when a record is
// shown, so those calls avoid writing values that have not changed.
TF_ParametrosVendaDetalheModalidadeFrete* F_ParametrosVendaDetalheModalidadeFrete = nullptr;

using morva::montagem::Cria;

// Builds the dialog's controls in code and binds them to the data source it is given, so it works
// on whichever row is current there and holds no data of its own.
TF_ParametrosVendaDetalheModalidadeFrete::TF_ParametrosVendaDetalheModalidadeFrete(rtl::TComponent* owner,
                                                                                   rtl::TDataSource* fonte)
    : TCF_DetailGridXE(owner) {
    SetName("F_ParametrosVendaDetalheModalidadeFrete");
    SetCaption("Detalhes Modalidade Frete");
    Cria<rtl::TLabel>(this, "LabelCodigo", this)->SetCaption("Código");
    DBEdit18 = Cria<rtl::TDBEdit>(this, "DBEdit18", this);
    DBEdit18->SetDataSource(fonte);
    DBEdit18->SetDataField("CODIGO_MODALIDADE_FRETE");
    Cria<rtl::TLabel>(this, "LabelDescricao", this)->SetCaption("Descrição");
    DBEdit1 = Cria<rtl::TDBEdit>(this, "DBEdit1", this);
    DBEdit1->SetDataSource(fonte);
    DBEdit1->SetDataField("DESCRICAO");
    cxDBRadioGroup1 = Cria<rtl::TDBRadioGroup>(this, "cxDBRadioGroup1", this);
    cxDBRadioGroup1->SetCaption("Tipo Transporte");
    // Captions and stored values are matched by position, so both must be added in the same pass:
    // "Próprio" stores P, "Terceiro" T and "-" X. The DECODE in Q_ModalidadeFrete translates the
    // same three letters for the grid.
    for (auto [titulo, valor] :
         {std::pair{"Próprio", "P"}, std::pair{"Terceiro", "T"}, std::pair{"-", "X"}}) {
        cxDBRadioGroup1->Items().Add(titulo);
        cxDBRadioGroup1->Values().Add(valor);
    }
    cxDBRadioGroup1->SetDataSource(fonte);
    cxDBRadioGroup1->SetDataField("TIPO_TRANSPORTE");
    F_ParametrosVendaDetalheModalidadeFrete = this;
}

TF_ParametrosVendaDetalheModalidadeFrete::~TF_ParametrosVendaDetalheModalidadeFrete() {
    // The global is cleared only when it still points here. If a second dialog was created after
    // this one, the pointer belongs to that one and has to survive this destruction.
    if (F_ParametrosVendaDetalheModalidadeFrete == this) F_ParametrosVendaDetalheModalidadeFrete = nullptr;
}

} // namespace melvanta

namespace melvanta::paginas {

using T = TTipoCampo;
using F = TFormaValidador;

// Lists the controls of both inner tabs, with the page control and tabs ahead of what they
// contain. The lookup for the default modality and the modality grid are absent, because the
// constructor creates them. In the radio entry each option is written as caption=value, so
// "Pedido" stores 1.
std::vector<TCampoPagina> CamposFrete() {
    return {
        {T::Paginas, "PageControl9", nullptr, nullptr, "tabFrete", nullptr},
        {T::Aba, "tabFreteGeral", nullptr, "Geral", "PageControl9", nullptr},
        {T::Rotulo, "LabelModalidadePadrao", nullptr, "Modalidade de Frete Padrão", "tabFreteGeral", nullptr},
        {T::Radio, "cxDBRAtribuirModFrete", "ATRIBUIR_MOD_FRETE", "Atribuir Modalidade Frete",
         "tabFreteGeral", "Romaneio=0|Pedido=1"},
        {T::Check, "DBCheckBox37", "FECHAMENTO_FRETE_FATURAMENTO",
         "Realizar Fechamento de Frete no Faturamento", "tabFreteGeral", nullptr},
        {T::Check, "DBCheckBox17", "UTILIZA_FRETE_PEDIDO",
         "Informar valor Frete no Pedido (Aplicável somente para Modalidade igual 0 e 3)", "tabFreteGeral",
         nullptr},
        {T::Check, "DBCheckBox6", "EXIBE_VALOR_FRETE_NFE",
         "Imprimir Valor Frete nas Observações Adicionais da NFe", "tabFreteGeral", nullptr},
        {T::Check, "DBCheckBox51", "VALIDAR_TIPO_FRETE_ROMANEIO",
         "Validar Modalidade Frete ao montar Romaneio", "tabFreteGeral", nullptr},
        {T::Check, "chkSomaFreteBaseIPI", "DESCONSIDERA_FRETE_BASE_IPI",
         "Desconsiderar o Valor do Frete na Base de Cálculo do IPI", "tabFreteGeral", nullptr},
        {T::Grupo, "grpbxFreteFaturamento", nullptr, nullptr, "tabFreteGeral", nullptr},
        {T::Check, "chkRetencaoICMSFrete", "RETENCAO_ICMS_FRETE",
         "Gerar Retenção ICMS Frete sobre operações Interestaduais", "grpbxFreteFaturamento", nullptr},
        {T::Rotulo, "LabelAliquota", nullptr, "Aliquota", "grpbxFreteFaturamento", nullptr},
        {T::Edit, "edtAliquotaICMSFrete", "RETENCAO_ICMS_FRETE_ALIQUOTA", nullptr, "grpbxFreteFaturamento",
         nullptr},
        {T::Rotulo, "LabelPercentual", nullptr, "%", "grpbxFreteFaturamento", nullptr},
        {T::Rotulo, "LabelCFOP", nullptr, "CFOP", "grpbxFreteFaturamento", nullptr},
        {T::Edit, "edtCFOPICMSFrete", "RETENCAO_ICMS_FRETE_CFOP", nullptr, "grpbxFreteFaturamento", nullptr},
        {T::Botao, "btnCFOPICMSFrete", nullptr, nullptr, "grpbxFreteFaturamento", nullptr},
        {T::Texto, "DBText45", "RETENCAO_ICMS_FRETE_CFOP_DESC", nullptr, "grpbxFreteFaturamento", nullptr},
        {T::Check, "DBCheckBox55", "IMPRIME_ICMS_FRETE_NOTA", "Imprime ICMS Frete nas Observações da Nota",
         "grpbxFreteFaturamento", nullptr},
        {T::Check, "DBCheckBox52", "CALCULA_FRETE_AUTOMATICO",
         "Calcular valor Frete Automáticamente conforme Tabela de Preço Frete", "grpbxFreteFaturamento",
         nullptr},
        {T::Aba, "tabFreteModalidade", nullptr, "Modalidade", "PageControl9", nullptr},
        {T::Botao, "btnNovaModalidadeFrete", nullptr, nullptr, "tabFreteModalidade", nullptr},
        {T::Botao, "btnExcluirModalidadeFrete", nullptr, nullptr, "tabFreteModalidade", nullptr},
    };
}

TPaginaFrete::TPaginaFrete(TF_ParametrosVendaDetalhe& j) : TPaginaDetalhe(j) {
    // The default can be chosen only from these six codes, even if the table holds more. The key
    // is converted to text, and the visible text joins code and description, so code 0 reads "0 -
    // " followed by at most 120 characters.
    Consulta(
        Q_ModalidadePadrao, DS_ModalidadePadrao, "Q_ModalidadePadrao",
        "SELECT TO_CHAR(M.CODIGO_MODALIDADE_FRETE) CODIGO_MODALIDADE_FRETE,\n"
        "       M.CODIGO_MODALIDADE_FRETE || ' - ' || SUBSTR(M.DESCRICAO, 1, 120) DESC_MODALIDADE\n"
        "  FROM MORVA_FIS.MODALIDADE_FRETE_NFE M\n WHERE M.CODIGO_MODALIDADE_FRETE IN (0, 1, 2, 3, 4, 9)\n"
        " ORDER BY M.CODIGO_MODALIDADE_FRETE");
    // Brings every modality for the grid. Sorting by TO_NUMBER puts 10 after 9, where a text sort
    // would put it after 1; it also means that each code must be numeric for the query to run.
    Consulta(
        Q_ModalidadeFrete, DS_ModalidadeFrete, "Q_ModalidadeFrete",
        "SELECT M.CODIGO_MODALIDADE_FRETE, M.DESCRICAO, M.TIPO_TRANSPORTE,\n"
        "       DECODE(M.TIPO_TRANSPORTE, 'P', 'Próprio', 'T', 'Terceiro', 'X', '-') TIPO_TRANSPORTE_DESC\n"
        "  FROM MORVA_FIS.MODALIDADE_FRETE_NFE M\n ORDER BY TO_NUMBER(M.CODIGO_MODALIDADE_FRETE) ASC");
    rtl::TFDQuery& m = *Q_ModalidadeFrete;
    EmCache(m, "MORVA_FIS.MODALIDADE_FRETE_NFE", "CODIGO_MODALIDADE_FRETE");
    // Set on each opening, once the fields exist. The code is marked as the key, and
    // TIPO_TRANSPORTE_DESC gets an empty set of flags because it is a DECODE result and not a
    // column that could be written.
    m.AfterOpen = [](rtl::TDataSet* d) {
        TCF_Global_FormXE::SetFlagKey(*d, {"CODIGO_MODALIDADE_FRETE"});
        TCF_Global_FormXE::SetFlagField(*d, {"TIPO_TRANSPORTE_DESC"}, {});
    };
    // Refuses a row that lacks code, description or transport type. The tests stop at the first
    // gap, so one message appears at a time, and Abort inside BeforePost keeps the row from being
    // posted. Choosing "-" passes, since it stores X.
    m.BeforePost = [](rtl::TDataSet* d) {
        auto vazio = [d](const char* c) {
            const rtl::TField* f = d->FieldByName(c);
            return f->IsNull() || rtl::Trim(f->AsString()).empty();
        };
        auto recusa = [](const char* texto) {
            rtl::MessageDlg(texto, rtl::mtError, {rtl::mbOK});
            rtl::Abort();
        };
        if (vazio("CODIGO_MODALIDADE_FRETE"))
            recusa("Atenção! É necessário informar a Código da Modalidade do Frete.");
        if (vazio("DESCRICAO")) recusa("Atenção! É necessário informar a Descrição da Modalidade do Frete.");
        if (vazio("TIPO_TRANSPORTE"))
            recusa("Atenção! É necessário informar a Tipo Transporte da Modalidade do Frete.");
    };
    // A modality is handed to AplicaJa right after it is posted or deleted, separately from the
    // settings in the main record.
    m.AfterPost = [](rtl::TDataSet* d) { AplicaJa(d); };
    m.AfterDelete = [](rtl::TDataSet* d) { AplicaJa(d); };

    // The lookup borrows the data source of DBCheckBox37, so FRETE_PADRAO is written to the same
    // record as the other settings. This needs the controls from CamposFrete to exist already;
    // without that check box the lookup stays unbound.
    auto* combo = morva::montagem::Cria<rtl::TDBLookupComboBox>(&janela, "dblkModalidadeFrete",
                                                                C<rtl::TWinControl>("tabFreteGeral"));
    combo->SetDataSource(C<rtl::TDBCheckBox>("DBCheckBox37") != nullptr
                             ? C<rtl::TDBCheckBox>("DBCheckBox37")->DataSource()
                             : nullptr);
    combo->SetDataField("FRETE_PADRAO");
    combo->ListSource = DS_ModalidadePadrao.get();
    combo->KeyField = "CODIGO_MODALIDADE_FRETE";
    combo->ListField = "DESC_MODALIDADE";
    if (auto* k = C<rtl::TControl>("DBCheckBox17"))
        k->SetHint(
            "Neste caso o Frete será destacado na Nota Fiscal e só será solicitado para os casos em que o "
            "Frete é cobrado do cliente.");
    if (auto* k = C<rtl::TControl>("DBCheckBox6"))
        k->SetHint("Imprimir Frete nas Observações Adicionais da NFe");
    Grade("cxGridModalidadeFrete", "tabFreteModalidade", DS_ModalidadeFrete.get(),
          {"CODIGO_MODALIDADE_FRETE=Código", "DESCRICAO=Descrição", "TIPO_TRANSPORTE_DESC=Tipo Transporte"});

    // The list holds exit natures only ('S'), the same condition that edtCFOPICMSFreteExit applies
    // to a typed code. F::Propria and the null entries leave the check to that handler.
    cfop_ = {"edtCFOPICMSFrete",
             "btnCFOPICMSFrete",
             "RETENCAO_ICMS_FRETE_CFOP",
             nullptr,
             "SELECT /*PRG# 4489*/ CODIGO_NATUREZA_OPERACAO \"Código\", UPPER(NOME) \"Descrição\"\n"
             "  FROM MORVA_MAT.NATUREZA_OPERACAO\n WHERE OPERACAO = 'S'\n ORDER BY NOME",
             1,
             2,
             1,
             F::Propria,
             nullptr,
             nullptr,
             nullptr,
             nullptr,
             nullptr,
             false,
             false,
             false};
    // The button and F3 open the same lookup. cfop_ is a member, so it is still there when the
    // handlers run later.
    Clique("btnCFOPICMSFrete", [this] { janela.ClicaBotao(cfop_); });
    TeclaF3("edtCFOPICMSFrete", [this] { janela.ClicaBotao(cfop_); });
    Saida("edtCFOPICMSFrete", [this] { edtCFOPICMSFreteExit(); });
    Clique("DBCheckBox37", [this] { DBCheckBox37Click(); });
    Clique("chkRetencaoICMSFrete", [this] { chkRetencaoICMSFreteClick(); });
    Clique("btnNovaModalidadeFrete", [this] { btnNovaModalidadeFreteClick(); });
    Clique("btnExcluirModalidadeFrete", [this] { btnExcluirModalidadeFreteClick(); });
}

// Each data source is released before its query, so neither is left referring to a destroyed
// dataset.
TPaginaFrete::~TPaginaFrete() {
    DS_ModalidadePadrao.reset();
    Q_ModalidadePadrao.reset();
    DS_ModalidadeFrete.reset();
    Q_ModalidadeFrete.reset();
}

// Applies the page's rules at the moments named by the window. The withholding rule is called with
// true, so showing a record that has withholding on keeps its saved rate instead of setting it to
// zero.
void TPaginaFrete::Passo(const std::string& passo) {
    if (passo == "FechamentoFrete") DBCheckBox37Click();
    if (passo == "LayoutIntegracao") chkRetencaoICMSFreteClick(true);
    if (passo == "ModalidadesFrete") {
        Reabre(*Q_ModalidadePadrao);
        Reabre(*Q_ModalidadeFrete);
    }
}

// Only these buttons are handled here; the handlers that write test SomenteLeituraAtivo
// themselves.
void TPaginaFrete::SomenteLeitura() {
    Habilita({"btnNovaModalidadeFrete", "btnExcluirModalidadeFrete", "btnCFOPICMSFrete"}, false,
             rtl::clBtnFace);
}

// Entering the freight tab returns to its general page, whichever inner tab was open before.
void TPaginaFrete::MudouSubAba(const std::string& aba) {
    if (aba == "tabFrete")
        if (auto* pg = C<rtl::TPageControl>("PageControl9"))
            pg->SetActivePage(C<rtl::TTabSheet>("tabFreteGeral"));
}

// Only a real change is written: applying a rule at show time leaves an untouched row unchanged.
void TPaginaFrete::PoeSeDiferente(const char* coluna, const rtl::Variant& valor) {
    rtl::TField* f = Campo(coluna);
    if (f == nullptr) return;
    // Values are compared as text, and two nulls count as equal. With a new value of 0, a field
    // holding 1 is written and one holding 0 is skipped; with a new null, a field holding 12 is
    // cleared.
    if (valor.IsNull() ? f->IsNull() : (!f->IsNull() && f->AsString() == valor.AsString())) return;
    // A switch read as off stays as it is: Null already means 0.
    if (f->IsNull() && !valor.IsNull() && valor.AsString() == "0") return;
    Poe(coluna, valor);
}

// Freight closing is the master switch. Ticked, it only makes its two dependents available;
// unticked, it turns both off, empties what belongs to withholding and disables them.
void TPaginaFrete::DBCheckBox37Click() {
    auto* caixa = C<rtl::TDBCheckBox>("DBCheckBox37");
    const bool ligado = caixa != nullptr && caixa->Checked();
    if (ligado) {
        Habilita({"DBCheckBox52", "chkRetencaoICMSFrete"}, !SomenteLeituraAtivo(), rtl::clBtnFace);
        return;
    }
    // Outside edit mode no value is touched, but the boxes below are still disabled, so a record
    // that is merely displayed looks right without being changed.
    if (EmEdicao(janela.MainTable) && !SomenteLeituraAtivo()) {
        PoeSeDiferente("CALCULA_FRETE_AUTOMATICO", rtl::Variant(std::int64_t(0)));
        PoeSeDiferente("RETENCAO_ICMS_FRETE", rtl::Variant(std::int64_t(0)));
        PoeSeDiferente("RETENCAO_ICMS_FRETE_ALIQUOTA", rtl::Variant());
        PoeSeDiferente("RETENCAO_ICMS_FRETE_CFOP", rtl::Variant());
    }
    Habilita({"DBCheckBox52"}, false, rtl::clBtnFace);
    // Called after RETENCAO_ICMS_FRETE has been set to 0, so the withholding box reads as off; the
    // call then locks the rate and CFOP edits and clears the CFOP description, which the block
    // above leaves alone.
    chkRetencaoICMSFreteClick(true);
    Habilita({"chkRetencaoICMSFrete"}, false, rtl::clBtnFace);
}

// Opens or locks the rate and CFOP edits according to the withholding box. It returns at once when
// the record is not being edited, so in that case even the colours stay as they were.
void TPaginaFrete::chkRetencaoICMSFreteClick(bool mantemAliquota) {
    if (!EmEdicao(janela.MainTable) || SomenteLeituraAtivo()) return;
    auto* caixa = C<rtl::TDBCheckBox>("chkRetencaoICMSFrete");
    const bool ligado = caixa != nullptr && caixa->Checked();
    for (const char* nome : {"edtAliquotaICMSFrete", "edtCFOPICMSFrete"})
        if (auto* e = C<rtl::TDBEdit>(nome)) {
            e->SetReadOnly(!ligado);
            e->SetColor(ligado ? rtl::clWindow : rtl::clBtnFace);
        }
    if (ligado) {
        // Ticking the box by hand starts the rate at 0.0, while a call with true keeps the stored
        // one. A saved rate of 12 therefore survives the display of the record but not unticking
        // and ticking the box again.
        if (!mantemAliquota) Poe("RETENCAO_ICMS_FRETE_ALIQUOTA", rtl::Variant(0.0));
        return;
    }
    PoeSeDiferente("RETENCAO_ICMS_FRETE_ALIQUOTA", rtl::Variant());
    PoeSeDiferente("RETENCAO_ICMS_FRETE_CFOP", rtl::Variant());
    PoeSeDiferente("RETENCAO_ICMS_FRETE_CFOP_DESC", rtl::Variant());
}

// Accepts a CFOP only if it is an exit nature, then shows its name. An empty field passes without
// a query.
void TPaginaFrete::edtCFOPICMSFreteExit() {
    if (!EmEdicao(janela.MainTable) || SomenteLeituraAtivo()) return;
    rtl::TField* cfop = Campo("RETENCAO_ICMS_FRETE_CFOP");
    if (cfop == nullptr || cfop->IsNull()) return;
    auto* e = C<rtl::TDBEdit>("edtCFOPICMSFrete");
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText("SELECT TIPO_NATUREZA, UPPER(NOME) NOME\n  FROM MORVA_MAT.NATUREZA_OPERACAO\n"
                  " WHERE CODIGO_NATUREZA_OPERACAO = :CODIGO\n   AND OPERACAO = 'S'");
    // The text in the edit takes precedence over the field, which serves as the source only when
    // the control is missing.
    q.ParamByName("CODIGO").SetAsFloat(ConverteTextoNumero(e != nullptr ? e->Text() : cfop->AsString(), 0));
    q.Open();
    if (q.IsEmpty()) {
        rtl::MessageDlg("Natureza de Operação de Saída informada não foi encontrada!", rtl::mtError,
                        {rtl::mbOK});
        // Unlike a refused destination or movement type on the invoice page, a refused CFOP is
        // cleared along with its description, so leaving the empty edit afterwards raises no
        // further message.
        Limpa({"RETENCAO_ICMS_FRETE_CFOP_DESC", "RETENCAO_ICMS_FRETE_CFOP"});
        if (e != nullptr && e->CanFocus()) e->SetFocus();
        rtl::Abort();
    }
    Poe("RETENCAO_ICMS_FRETE_CFOP_DESC", q.FieldByName("NOME")->Value());
}

// Adds a modality through the dialog, opening the query first if no step has done so yet.
void TPaginaFrete::btnNovaModalidadeFreteClick() {
    if (SomenteLeituraAtivo()) return;
    rtl::TFDQuery& q = *Q_ModalidadeFrete;
    if (!q.Active()) q.Open();
    std::unique_ptr<TF_ParametrosVendaDetalheModalidadeFrete> dialogo(
        new TF_ParametrosVendaDetalheModalidadeFrete(&janela, DS_ModalidadeFrete.get()));
    // On failure, which includes the silent exception from Abort, the dialog is destroyed before
    // the query is reopened, because its controls are bound to that query. The exception then
    // continues to the caller.
    try {
        dialogo->NovoRegistro(q);
    } catch (...) {
        dialogo.reset();
        Reabre(q);
        throw;
    }
    dialogo.reset();
    // Reading the table again puts the new row in its numeric place and fills
    // TIPO_TRANSPORTE_DESC, which the database computes and the dialog does not set.
    Reabre(q);
}

// Deletes the current modality through the same dialog class. The guards come first, since a
// closed or empty query has no row to delete; the AfterDelete handler then passes the deletion on
// to AplicaJa.
void TPaginaFrete::btnExcluirModalidadeFreteClick() {
    rtl::TFDQuery& q = *Q_ModalidadeFrete;
    if (SomenteLeituraAtivo() || !q.Active() || q.IsEmpty()) return;
    std::unique_ptr<TF_ParametrosVendaDetalheModalidadeFrete> dialogo(
        new TF_ParametrosVendaDetalheModalidadeFrete(&janela, DS_ModalidadeFrete.get()));
    dialogo->ExcluiRegistro(q, true, 0);
}

// Creates the page as its base type and passes ownership to the caller.
std::unique_ptr<TPaginaDetalhe> CriaPaginaFrete(TF_ParametrosVendaDetalhe& janela) {
    return std::make_unique<TPaginaFrete>(janela);
}

} // namespace melvanta::paginas
