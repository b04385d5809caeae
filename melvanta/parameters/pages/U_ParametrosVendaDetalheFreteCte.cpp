// The page "Frete": the sub-tab "CT-e" of the group "Frete CTRC" (electronic freight bill, issuing
// carrier, collection instruction) and the natures of operation of freight inside and outside the
// state.
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

namespace paginas {

using T = TTipoCampo;
using F = TFormaValidador;

// Rows are read by position: kind of control, its name, data column, caption, parent name, and a
// last text that only the radio row fills. Parents are linked by name alone, so
// TabSheetNaturezaCtrc hangs under PageControl10 and that under TabSheet6. PageControl2, the
// parent of the CT-e sub-tab, has its row in CamposFreteCtrc, so renaming it there means renaming
// it here too.
std::vector<TCampoPagina> CamposFreteCte() {
    // A control name is the key that ties this list to MembrosFreteCte and to the lookups in
    // LigaFreteCte; a name changed in one place still compiles and just stops matching. A coded
    // value takes linked rows: DBEdit21 edits the code in CFOP_FRETE_DE, SpeedButton12 is its
    // button, and DBTextNaturezaDe shows DESC_NATUREZA_DE.
    return {
        {T::Paginas, "PageControl10", nullptr, nullptr, "TabSheet6", nullptr},
        {T::Aba, "TabSheetNaturezaCtrc", nullptr, "Natureza Operação - CTRC", "PageControl10", nullptr},
        {T::Aba, "TabSheetNaturezaNota", nullptr, "Natureza Operação - Nota de Entrada", "PageControl10",
         nullptr},
        {T::Aba, "tabFechamentoFreteVenda", nullptr, "Fechamento Frete de Venda", "PageControl10", nullptr},
        {T::Rotulo, "LabelNaturezaDe", nullptr, "Dentro do Estado", "TabSheetNaturezaCtrc", nullptr},
        {T::Edit, "DBEdit21", "CFOP_FRETE_DE", nullptr, "TabSheetNaturezaCtrc", nullptr},
        {T::Botao, "SpeedButton12", nullptr, nullptr, "TabSheetNaturezaCtrc", nullptr},
        {T::Texto, "DBTextNaturezaDe", "DESC_NATUREZA_DE", nullptr, "TabSheetNaturezaCtrc", nullptr},
        {T::Rotulo, "LabelNaturezaFe", nullptr, "Fora do Estado", "TabSheetNaturezaCtrc", nullptr},
        {T::Edit, "DBEdit22", "CFOP_FRETE_FE", nullptr, "TabSheetNaturezaCtrc", nullptr},
        {T::Botao, "SpeedButton10", nullptr, nullptr, "TabSheetNaturezaCtrc", nullptr},
        {T::Texto, "DBTextNaturezaFe", "DESC_NATUREZA_FE", nullptr, "TabSheetNaturezaCtrc", nullptr},
        {T::Rotulo, "LabelNaturezaDeNota", nullptr, "Dentro do Estado", "TabSheetNaturezaNota", nullptr},
        {T::Edit, "DBEdit24", "CFOP_NOTA_FRETE_DE", nullptr, "TabSheetNaturezaNota", nullptr},
        {T::Botao, "SpeedButton13", nullptr, nullptr, "TabSheetNaturezaNota", nullptr},
        {T::Texto, "DBTextNaturezaDeNota", "DESC_NATUREZA_DE_N", nullptr, "TabSheetNaturezaNota", nullptr},
        {T::Rotulo, "LabelNaturezaFeNota", nullptr, "Fora do Estado", "TabSheetNaturezaNota", nullptr},
        {T::Edit, "DBEdit25", "CFOP_NOTA_FRETE_FE", nullptr, "TabSheetNaturezaNota", nullptr},
        {T::Botao, "SpeedButton14", nullptr, nullptr, "TabSheetNaturezaNota", nullptr},
        {T::Texto, "DBTextNaturezaFeNota", "DESC_NATUREZA_FE_N", nullptr, "TabSheetNaturezaNota", nullptr},
        // The group's fourth sub-tab.
        {T::Aba, "TabSheetCte", nullptr, "CT-e", "PageControl2", nullptr},
        {T::Check, "DBCheckBox57", "UTILIZA_CTE", "Conhecimento de Transporte Eletrônico", "TabSheetCte",
         nullptr},
        {T::Grupo, "GroupBox25", nullptr, "", "TabSheetCte", nullptr},
        {T::Rotulo, "LabelVersaoProcessoCte", nullptr, "Versão Processo", "GroupBox25", nullptr},
        {T::Edit, "DBEdit77", "VERSAO_PROCESSO_CTE", nullptr, "GroupBox25", nullptr},
        {T::Rotulo, "LabelVersaoLayoutCte", nullptr, "Versão XML", "GroupBox25", nullptr},
        {T::Edit, "DBEdit76", "VERSAO_LAYOUT_CTE", nullptr, "GroupBox25", nullptr},
        {T::Radio, "cxDBRadioGroup5", "IDENTIFICACAO_AMBIENTE_CTE", "Identificação Ambiente", "GroupBox25",
         "1 - Produção=1|2 - Homologação=2"},
        {T::Check, "DBCheckBox58", "IMPRIME_DACTE_CONFERENCIA", "Imprime DACTE de Conferência", "GroupBox25",
         nullptr},
        {T::Rotulo, "LabelModeloCte", nullptr, "Modelo", "GroupBox25", nullptr},
        {T::Edit, "DBEdit80", "MODELO_CTE", nullptr, "GroupBox25", nullptr},
        {T::Grupo, "GroupBoxSerieCte", nullptr, "Série Frete CT-e", "GroupBox25", nullptr},
        {T::Rotulo, "LabelSerieCte", nullptr, "Série", "GroupBoxSerieCte", nullptr},
        {T::Edit, "DBEdit84", "SERIE_CTE", nullptr, "GroupBoxSerieCte", nullptr},
        {T::Check, "DBCheccValidaMotorista", "OBRIGATORIO_MOTORISTA_CTE",
         "Valida Campos Obrigatórios do Motorista", "TabSheetCte", nullptr},
        {T::Check, "DBCheckBox75", "OBRIGATORIO_VEICULO_CTE", "Valida Campos Obrigatórios do Veículo",
         "TabSheetCte", nullptr},
        {T::Rotulo, "LabelEmitente", nullptr, "Emitente", "TabSheetCte", nullptr},
        {T::Edit, "edtEmitente", "CODIGO_EMITENTE", nullptr, "TabSheetCte", nullptr},
        {T::Botao, "btnEmitente", nullptr, nullptr, "TabSheetCte", nullptr},
        {T::Texto, "DBTextRazaoEmitente", "RAZAO_EMITENTE", nullptr, "TabSheetCte", nullptr},
        {T::Rotulo, "LabelInstCobranca", nullptr, "Inst. de Cobrança", "TabSheetCte", nullptr},
        {T::Edit, "edtInstCobranca", "CODIGO_INSTRUCAO_COBRANCA", nullptr, "TabSheetCte", nullptr},
        {T::Botao, "btnInstCobranca", nullptr, nullptr, "TabSheetCte", nullptr},
        {T::Texto, "DBTextInstCobranca", "DESC_INSTRUCAO_COBRANCA", nullptr, "TabSheetCte", nullptr},
    };
}

// Ties each coded edit to its button, its code and description columns and its pick list. The four
// natures use F::Descricao and carry the table, name and key to look up; the issuer and the
// collection instruction use F::Propria and leave those null, because their exits are written out
// below.
std::vector<TMembroFamilia> MembrosFreteCte() {
    // One list serves all four natures, in state and out of state, for the freight bill and for
    // the entry note. It is a string literal, so a member that keeps its address stays valid after
    // this function returns.
    constexpr const char* natureza =
        "SELECT codigo_natureza_operacao \"Código\", nome \"Natureza Operação\"\n"
        "  FROM MORVA_MAT.NATUREZA_OPERACAO\n ORDER BY nome";
    // The four natures differ in edit, button and the two columns; whatever else changes here
    // changes for all four at once.
    auto membroNatureza = [&](const char* edit, const char* botao, const char* coluna,
                              const char* descricao) {
        // The values are matched to the struct by position. Neighbours of the same type, such as
        // the three integers or the three closing flags, can be swapped without a compile error.
        return TMembroFamilia{edit,
                              botao,
                              coluna,
                              descricao,
                              natureza,
                              1,
                              2,
                              1,
                              F::Descricao,
                              "MORVA_MAT.NATUREZA_OPERACAO",
                              "nome",
                              "codigo_natureza_operacao",
                              "",
                              nullptr,
                              false,
                              true,
                              true};
    };
    // The issuer's list joins the carriers and keeps those with GERAR_CONHECIMENTO_TRANSPORTE = 1.
    // edtEmitenteExit repeats that join and condition for a typed code, so a change to who may
    // issue belongs in both places.
    return {
        membroNatureza("DBEdit21", "SpeedButton12", "CFOP_FRETE_DE", "DESC_NATUREZA_DE"),
        membroNatureza("DBEdit22", "SpeedButton10", "CFOP_FRETE_FE", "DESC_NATUREZA_FE"),
        membroNatureza("DBEdit24", "SpeedButton13", "CFOP_NOTA_FRETE_DE", "DESC_NATUREZA_DE_N"),
        membroNatureza("DBEdit25", "SpeedButton14", "CFOP_NOTA_FRETE_FE", "DESC_NATUREZA_FE_N"),
        // Guarded by its button, through F3 as well.
        {"edtEmitente", "btnEmitente", "CODIGO_EMITENTE", "RAZAO_EMITENTE",
         "SELECT /*PRG# 4512*/ E.CODIGO_ENTIDADE \"Código\", E.NOME \"Razão Social\", E.CGC \"CNPJ\",\n"
         "       E.NOME_FANTASIA \"Nome Fantasia\"\n"
         "  FROM MORVA_VEN.V_ENTIDADE E, MORVA_VEN.TRANSPORTADORA TR\n"
         " WHERE E.ID_ENTIDADE = TR.ID_ENTIDADE\n   AND TR.GERAR_CONHECIMENTO_TRANSPORTE = 1\n ORDER BY "
         "E.NOME",
         1, 2, 3, F::Propria, nullptr, nullptr, nullptr, nullptr, nullptr, true, false, true},
        {"edtInstCobranca", "btnInstCobranca", "CODIGO_INSTRUCAO_COBRANCA", "DESC_INSTRUCAO_COBRANCA",
         "SELECT codigo_instrucao_cobranca \"Código\", descricao \"Descrição\"\n"
         "  FROM MORVA_FIN.INSTRUCAO_COBRANCA\n"
         " WHERE tipo_complemento = 'D'\n   AND campo_modificacao = 'D'\n   AND atualiza_titulo = 1\n"
         " ORDER BY codigo_instrucao_cobranca DESC",
         1, 2, 3, F::Propria, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, false},
    };
}

} // namespace paginas

// Runs once the controls exist, since each is found by name and a missing one is skipped silently.
// An event holds a single handler, so an assignment here replaces an earlier one, and clearing the
// key handler of DBEdit84 works only if nothing assigns it again later.
void TF_ParametrosVendaDetalhe::LigaFreteCte() {
    if (auto* c = Controle<rtl::TControl>("DBCheckBox57"))
        c->OnClick = [this](rtl::TObject* s) { DBCheckBox57Click(s); };
    // OnExit needs no more than a TWinControl, while the character case belongs to TDBEdit; hence
    // the second cast, which leaves another kind of control with its exit but without the
    // upper-casing.
    if (auto* e = Controle<rtl::TWinControl>("edtInstCobranca")) {
        if (auto* d = dynamic_cast<rtl::TDBEdit*>(e)) d->SetCharCase(rtl::ecUpperCase);
        e->OnExit = [this](rtl::TObject* s) { edtInstCobrancaExit(s); };
    }
    if (auto* e = Controle<rtl::TWinControl>("edtEmitente"))
        e->OnExit = [this](rtl::TObject* s) { edtEmitenteExit(s); };
    // The series has no lookup of its own: F3 there does nothing.
    if (auto* e = Controle<rtl::TWinControl>("DBEdit84")) e->OnKeyDown = nullptr;
}

// Switches the whole group at once: versions, environment, model and series lie inside GroupBox25
// and follow it. The driver and vehicle checks, the issuer and the collection instruction sit
// directly on the sub-tab and stay usable. Stored values are kept when the box is unticked, and a
// missing check box counts as unticked.
void TF_ParametrosVendaDetalhe::DBCheckBox57Click(rtl::TObject*) {
    auto* caixa = Controle<rtl::TDBCheckBox>("DBCheckBox57");
    if (auto* g = Controle<rtl::TControl>("GroupBox25")) g->SetEnabled(caixa != nullptr && caixa->Checked());
}

// Looks the typed code up among the instructions with CAMPO_MODIFICACAO = 'D' and stores the
// description found, or Null.
void TF_ParametrosVendaDetalhe::edtInstCobrancaExit(rtl::TObject*) {
    // MainTable is tested before any column is read. An empty code ends here too, without a lookup
    // or a warning.
    if (NO_Update || MainTable == nullptr || Texto("CODIGO_INSTRUCAO_COBRANCA").empty()) return;
    const rtl::Variant descricao =
        BuscaValor("MORVA_FIN.INSTRUCAO_COBRANCA", "DESCRICAO", "CODIGO_INSTRUCAO_COBRANCA",
                   "CAMPO_MODIFICACAO = 'D'", MainTable->FieldByName("CODIGO_INSTRUCAO_COBRANCA")->Value());
    // The dataset must be in edit state before a field is written, otherwise the assignment raises
    // an error.
    PoeEmEdicao();
    // Written before the result is tested, so an unknown code also wipes the description of the
    // previous one.
    MainTable->FieldByName("DESC_INSTRUCAO_COBRANCA")->SetValue(descricao);
    if (!descricao.IsNull()) return;
    rtl::MessageDlg("Instrução de Cobrança inválida ou não cadastrada.", rtl::mtWarning, {rtl::mbOK});
    // SetFocus raises an error on a hidden or disabled control, hence CanFocus. There is no Abort
    // here: after the warning the exit ends normally and the typed code stays in the field.
    if (auto* e = Controle<rtl::TWinControl>("edtInstCobranca"); e != nullptr && e->CanFocus()) e->SetFocus();
}

// Checks the issuer in two steps: the code must belong to a carrier that issues freight bills,
// then its entity must be active. An unknown code warns and returns, while an inactive entity
// stops the action under way.
void TF_ParametrosVendaDetalhe::edtEmitenteExit(rtl::TObject*) {
    if (NO_Update || MainTable == nullptr) return;
    // FindField gives null for an absent column where FieldByName would raise, so a dataset
    // without the issuer's code passes through quietly.
    rtl::TField* codigo = MainTable->FindField("CODIGO_EMITENTE");
    if (codigo == nullptr) return;
    // Edit state comes before the empty test because that branch writes as well: it clears the
    // name.
    PoeEmEdicao();
    if (codigo->IsNull() || codigo->AsString().empty()) {
        MainTable->FieldByName("RAZAO_EMITENTE")->Clear();
        return;
    }
    // Two tables go in as one FROM text, so the columns asked for below need their E. prefix;
    // ID_ENTIDADE exists in both tables.
    constexpr const char* tabelas = "MORVA_VEN.ENTIDADE E, MORVA_VEN.TRANSPORTADORA TR";
    constexpr const char* condicao =
        "E.ID_ENTIDADE = TR.ID_ENTIDADE AND TR.GERAR_CONHECIMENTO_TRANSPORTE = 1";
    const rtl::Variant nome = BuscaValor(tabelas, "E.NOME", "E.CODIGO_ENTIDADE", condicao, codigo->Value());
    if (nome.IsNull()) {
        MainTable->FieldByName("RAZAO_EMITENTE")->Clear();
        rtl::MessageDlg("ATENÇÃO! Emitente não localizado, por favor verifique!", rtl::mtWarning,
                        {rtl::mbOK});
        if (auto* e = Controle<rtl::TWinControl>("edtEmitente"); e != nullptr && e->CanFocus()) e->SetFocus();
        return;
    }
    // The name is stored before the activity check, so an inactive issuer still shows who it is
    // when the error appears.
    MainTable->FieldByName("RAZAO_EMITENTE")->SetValue(nome);
    // BuscaValor returns one value per call, so the entity's id takes a second lookup with the
    // same tables, condition and code.
    const rtl::Variant entidade =
        BuscaValor(tabelas, "E.ID_ENTIDADE", "E.CODIGO_ENTIDADE", condicao, codigo->Value());
    if (!entidade.IsNull() && EntidadeAtiva(ConverteTextoNumero(entidade.AsString(), 0)) == 0) {
        rtl::MessageDlg("Atenção! Esse Emitente (Guia Frete) encontra-se inativado no Sistema. Verificar o "
                        "Cadastro de Entidades! ",
                        rtl::mtError, {rtl::mbOK});
        // Abort raises a silent exception, so the caller's remaining steps are skipped without a
        // second message.
        rtl::Abort();
    }
}

} // namespace melvanta
