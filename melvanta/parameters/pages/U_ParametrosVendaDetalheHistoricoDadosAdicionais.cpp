// The DANFE history dialog: the log rows of the company's additional data, newest first; returning
// one puts its text into the detail window's memo, saved only with the company's row.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheHistoricoDadosAdicionais.h"

#include "components/Montagem.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"

namespace melvanta {

// Builds a browse-only grid over the log query and hands the chosen row back through the owner,
// which has to be the detail window for anything to be copied. Data runs from Q_historico through
// DS_historico to the grid view; a double click on the view and the renamed save button both end
// in B_GravaClick. The constructor prepares the query but neither binds :EMPRESA nor opens it, so
// both must happen before rows can appear.
TF_ParametrosVendaDetalheHistoricoDadosAdicionais* F_ParametrosVendaDetalheHistoricoDadosAdicionais = nullptr;

using morva::montagem::Cria;

TF_ParametrosVendaDetalheHistoricoDadosAdicionais::TF_ParametrosVendaDetalheHistoricoDadosAdicionais(
    rtl::TComponent* owner)
    : TCF_DetailGridXE(owner) {
    SetName("F_ParametrosVendaDetalheHistoricoDadosAdicionais");
    SetCaption("Detalhe Vendas  Histórico Dados Adicionais");
    B_Novo->SetVisible(false);
    B_Grava->SetCaption("&Retornar Observação para o Valor Selecionado");

    Q_historico = std::make_unique<rtl::TFDQuery>("Q_historico");
    // Without the global library the connection stays null and the window is still built. For
    // company 3 the key compared in the statement is 'CODIGO_EMPRESA: 3', so the prefix must match
    // the logged text exactly, space included.
    Q_historico->Connection = Global_Library != nullptr ? Global_Library->DBXConnection : nullptr;
    // Versions logged in the same second keep the order they were written in.
    Q_historico->SQL.SetText("SELECT /*PRG 8882*/ USUARIO, DATA_ALTERACAO,\n"
                             "       SUBSTR(VALOR_ATUAL, 1, 255) VALOR_ANTERIOR, VALOR_ATUAL VERSAO\n"
                             "  FROM MORVA.PARAMETRO_LOG\n"
                             " WHERE NOME_TABELA = 'MORVA_VEN.PARAMETROS'\n"
                             "   AND NOME_CAMPO = 'DADOS_ADICIONAIS_DANFE'\n"
                             "   AND CHAVE_TABELA = 'CODIGO_EMPRESA: ' || :EMPRESA\n"
                             " ORDER BY DATA_ALTERACAO DESC, ID_PARAMETRO_LOG DESC");
    DS_historico = std::make_unique<rtl::TDataSource>("DS_historico");
    DS_historico->SetDataSet(Q_historico.get());

    cxGrid1 = Cria<rtl::TcxGrid>(this, "cxGrid1", this);
    cxGrid1->SetAlign(rtl::alClient);
    cxGrid1DBTableView1 = new rtl::TcxGridDBTableView(this);
    cxGrid1DBTableView1->SetName("cxGrid1DBTableView1");
    cxGrid1DBTableView1->DataController().SetDataSource(DS_historico.get());
    // The rows belong to the log, so they can be picked here but not changed, added or removed.
    cxGrid1DBTableView1->OptionsData.Editing = false;
    cxGrid1DBTableView1->OptionsData.Inserting = false;
    cxGrid1DBTableView1->OptionsData.Deleting = false;
    cxGrid1DBTableView1->OptionsView.GroupByBox = false;
    cxGrid1DBTableView1->OnDblClick = [this](rtl::TObject* s) { cxGrid1DBTableView1DblClick(s); };
    // Returns the new column so that a caller can adjust it further, as the version column does
    // with its width.
    auto coluna = [this](const char* nome, const char* campo, const char* titulo) {
        rtl::TcxGridColumn* c = cxGrid1DBTableView1->CreateColumn();
        c->SetName(nome);
        c->DataBinding.FieldName = campo;
        c->Caption = titulo;
        c->Options.Grouping = false;
        return c;
    };
    coluna("cxGrid1DBTableView1USUARIO", "USUARIO", "Usuário");
    coluna("cxGrid1DBTableView1DATA_ALTERACAO", "DATA_ALTERACAO", "Data Alteração");
    coluna("cxGrid1DBTableView1VERSAO", "VERSAO", "Versão Anterior")->Width = 436;
    cxGrid1Level1 = cxGrid1->Levels().Add();
    cxGrid1Level1->SetName("cxGrid1Level1");
    cxGrid1Level1->SetGridView(cxGrid1DBTableView1);
}

// The history closes before the grid that shows it goes.
TF_ParametrosVendaDetalheHistoricoDadosAdicionais::~TF_ParametrosVendaDetalheHistoricoDadosAdicionais() {
    DS_historico.reset();
    Q_historico.reset();
    // Cleared only when it points at this instance, so destroying one dialog leaves a pointer to
    // another untouched.
    if (F_ParametrosVendaDetalheHistoricoDadosAdicionais == this)
        F_ParametrosVendaDetalheHistoricoDadosAdicionais = nullptr;
}

void TF_ParametrosVendaDetalheHistoricoDadosAdicionais::B_GravaClick(rtl::TObject*) {
    // Gives null when the owner is some other component; the dialog then closes without copying
    // anything.
    auto* detalhe = dynamic_cast<TF_ParametrosVendaDetalhe*>(Owner());
    // A read-only window takes no text back; the dialog still closes.
    if (detalhe != nullptr && detalhe->mmDados != nullptr && !detalhe->NO_Update && Q_historico->Active() &&
        !Q_historico->IsEmpty()) {
        // Reads the full VERSAO column, not the 255-character cut the query also selects. A null
        // version empties the memo, which fits Oracle's storing of empty text as NULL.
        const rtl::TField* versao = Q_historico->FieldByName("VERSAO");
        detalhe->mmDados->SetText(versao->IsNull() ? "" : versao->AsString());
    }
    Close();
}

void TF_ParametrosVendaDetalheHistoricoDadosAdicionais::cxGrid1DBTableView1DblClick(rtl::TObject*) {
    // Goes through the button, so a double click and a press of B_Grava share one path.
    B_Grava->Click();
}

void TF_ParametrosVendaDetalheHistoricoDadosAdicionais::DBGrid1DblClick(rtl::TObject*) {
    B_Grava->Click();
}

} // namespace melvanta
