// The suppliers-per-state dialog: its list, the lookup that offers only unused states and
// suppliers, and the checks before a row is posted.
#include "melvanta/parameters/U_ParametrosVendaDetalheFornecedorUF.h"

#include "components/C_PesquisaGlobalXE.h"
#include "components/Montagem.h"
#include "melvanta/framework/C_DetailGridXE.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheFamilias.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>

namespace melvanta {

// Edits, inside a cached dataset, which supplier serves each state for one company, the company
// being read from the owner window's current row. FormShow opens the list for that company. An add
// goes from the lookup through the active-entity check to Insert, retornaUF and Post, where
// Q_parametros_ufBeforePost can still refuse the row, and a delete goes straight to the cache.
// Both end in Aplica, which writes the cached change to the database and puts the list back when
// the write fails.
TF_ParametrosVendaDetalheFornecedorUF* F_ParametrosVendaDetalheFornecedorUF = nullptr;

namespace {

using morva::montagem::Cria;

const char* const kUfRepetida =
    "Atenção! Já existe um fornecedor cadastrado com esta UF, por favor Verifique!";

// Gives the number as plain digits for use inside SQL text: 12.0 becomes "12", where
// std::to_string on the double would give "12.000000".
std::string Inteiro(double valor) {
    return std::to_string(static_cast<long long>(std::llround(valor)));
}

// The caller gives only the top: with a height of 25, buttons at 4 and 32 leave a gap of 3 between
// them.
rtl::TSpeedButton* BotaoLateral(rtl::TComponent* dono, rtl::TWinControl* pai, const char* nome,
                                const char* dica, int topo) {
    auto* b = Cria<rtl::TSpeedButton>(dono, nome, pai);
    b->Flat = true;
    b->SetHint(dica);
    b->SetShowHint(true);
    b->SetBounds(4, topo, 25, 25);
    return b;
}

} // namespace

TF_ParametrosVendaDetalheFornecedorUF::TF_ParametrosVendaDetalheFornecedorUF(rtl::TComponent* owner)
    : TF_Print_FormXE(owner) {
    SetName("F_ParametrosVendaDetalheFornecedorUF");
    SetCaption("Fornecedores por UF");
    // The size follows the side panel below: 527 + 33 gives the width of 560, and 32 + 309 the
    // height.
    SetBounds(Left(), Top(), 560, 309 + 32);

    Panel1 = Cria<rtl::TPanel>(this, "Panel1", this);
    Panel1->SetAlign(rtl::alRight);
    Panel1->SetCaption("");
    Panel1->SetBounds(527, 32, 33, 309);
    btnAdiciona =
        BotaoLateral(this, Panel1, "btnAdiciona", "Adiciona Fornecedor de UF ainda não utilizada", 4);
    btnExcluir = BotaoLateral(this, Panel1, "btnExcluir", "Exclui Fornecedor", 32);

    Q_parametros_uf = std::make_unique<rtl::TFDQuery>("Q_parametros_uf");
    // The connection is taken once, here; the checks, retornaUF and Aplica all reuse the one
    // stored in this query.
    Q_parametros_uf->Connection = Global_Library != nullptr ? Global_Library->DBXConnection : nullptr;
    // The inner join brings the supplier's name into the grid, and also hides a row whose supplier
    // no longer exists.
    Q_parametros_uf->SQL.SetText("SELECT U.ID_PARAMETROS_FORNECEDOR_UF,\n"
                                 "       U.CODIGO_EMPRESA,\n"
                                 "       U.UF,\n"
                                 "       U.CODIGO_FORNECEDOR,\n"
                                 "       F.RAZAO_SOCIAL\n"
                                 "  FROM MORVA_VEN.PARAMETROS_FORNECEDOR_UF U, MORVA_MAT.FORNECEDOR F\n"
                                 " WHERE F.CODIGO_FORNECEDOR = U.CODIGO_FORNECEDOR\n"
                                 "   AND U.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                                 " ORDER BY U.ID_PARAMETROS_FORNECEDOR_UF");
    // With cached updates, Post and Delete change only memory until Aplica runs, which is what
    // lets CancelUpdates undo a refused write.
    Q_parametros_uf->SetCachedUpdates(true);
    // The SELECT joins two tables, so the one to write to and its key have to be named for the
    // generated statements.
    Q_parametros_uf->UpdateOptions.UpdateTableName = "MORVA_VEN.PARAMETROS_FORNECEDOR_UF";
    Q_parametros_uf->UpdateOptions.KeyFields = "ID_PARAMETROS_FORNECEDOR_UF";
    Q_parametros_uf->AfterOpen = [this](rtl::TDataSet* d) { Q_parametros_ufAfterOpen(d); };
    Q_parametros_uf->AfterInsert = [this](rtl::TDataSet* d) { Q_parametros_ufAfterInsert(d); };
    Q_parametros_uf->BeforePost = [this](rtl::TDataSet* d) { Q_parametros_ufBeforePost(d); };
    DS_parametros_uf = std::make_unique<rtl::TDataSource>("DS_parametros_uf");
    DS_parametros_uf->SetDataSet(Q_parametros_uf.get());

    cxGrid1 = Cria<rtl::TcxGrid>(this, "cxGrid1", this);
    cxGrid1->SetAlign(rtl::alClient);
    cxGrid1DBTableView1 = new rtl::TcxGridDBTableView(this);
    cxGrid1DBTableView1->SetName("cxGrid1DBTableView1");
    cxGrid1DBTableView1->DataController().SetDataSource(DS_parametros_uf.get());
    // Rows come and go only through the two side buttons, so the lookup, the entity check and
    // Aplica cannot be bypassed from the grid.
    cxGrid1DBTableView1->OptionsData.Deleting = false;
    cxGrid1DBTableView1->OptionsData.Inserting = false;
    cxGrid1DBTableView1->OptionsView.GroupByBox = false;
    // The component name is the view's name plus the field, as in "cxGrid1DBTableView1UF", the
    // same as the member that holds the column.
    auto coluna = [this](const char* campo, const char* titulo) {
        rtl::TcxGridColumn* c = cxGrid1DBTableView1->CreateColumn();
        c->SetName(std::string("cxGrid1DBTableView1") + campo);
        c->DataBinding.FieldName = campo;
        c->Caption = titulo;
        c->HeaderAlignmentHorz = rtl::taCenter;
        c->Options.Editing = false;
        return c;
    };
    cxGrid1DBTableView1UF = coluna("UF", "UF");
    cxGrid1DBTableView1CODIGO_FORNECEDOR = coluna("CODIGO_FORNECEDOR", "Código");
    cxGrid1DBTableView1RAZAO_SOCIAL = coluna("RAZAO_SOCIAL", "Razão Social");
    cxGrid1Level1 = cxGrid1->Levels().Add();
    cxGrid1Level1->SetName("cxGrid1Level1");
    cxGrid1Level1->SetGridView(cxGrid1DBTableView1);

    btnAdiciona->OnClick = [this](rtl::TObject* s) { btnAdicionaClick(s); };
    btnExcluir->OnClick = [this](rtl::TObject* s) { btnExcluirClick(s); };
}

// Clears the global pointer only when it refers to this instance, so destroying one dialog does
// not lose another.
TF_ParametrosVendaDetalheFornecedorUF::~TF_ParametrosVendaDetalheFornecedorUF() {
    if (F_ParametrosVendaDetalheFornecedorUF == this) F_ParametrosVendaDetalheFornecedorUF = nullptr;
}

// The cast gives null when there is no owner or it is of another class, and callers must allow for
// that.
rtl::TDataSet* TF_ParametrosVendaDetalheFornecedorUF::Linha() const {
    auto* detalhe = dynamic_cast<TCF_DetailGridXE*>(Owner());
    return detalhe != nullptr ? detalhe->MainTable : nullptr;
}

// Answers 0 when there is no row, no such field or a null company, so the list is then opened for
// company 0.
double TF_ParametrosVendaDetalheFornecedorUF::Empresa() const {
    rtl::TDataSet* linha = Linha();
    rtl::TField* f = linha != nullptr ? linha->FindField("CODIGO_EMPRESA") : nullptr;
    return f != nullptr && !f->IsNull() ? f->AsFloat() : 0;
}

// A user without the update right sees the list and changes nothing.
bool TF_ParametrosVendaDetalheFornecedorUF::SomenteLeitura() const {
    // Read from the owner at each call, so the button state set on show and the guards in the
    // click handlers follow the same flag.
    auto* detalhe = dynamic_cast<TCF_DetailGridXE*>(Owner());
    return detalhe != nullptr && detalhe->NO_Update;
}

void TF_ParametrosVendaDetalheFornecedorUF::FormShow(rtl::TObject* Sender) {
    TF_Print_FormXE::FormShow(Sender);
    B_Visualiza->SetVisible(false);
    B_Imprime->SetVisible(false);
    B_Envia->SetVisible(false);
    ToolButton1->SetVisible(false);
    B_Sair->SetLeft(0);
    btnAdiciona->SetEnabled(!SomenteLeitura());
    btnExcluir->SetEnabled(!SomenteLeitura());
    // Closing first makes each show read the list again with the company of the row that is
    // current now.
    Q_parametros_uf->Close();
    Q_parametros_uf->ParamByName("CODIGO_EMPRESA").SetAsFloat(Empresa());
    Q_parametros_uf->Open();
}

void TF_ParametrosVendaDetalheFornecedorUF::Q_parametros_ufAfterOpen(rtl::TDataSet* DataSet) {
    // The print base is no record base: the dialog carries the flag routines of the record bases.
    TCF_Global_FormXE::SetFlagKey(*DataSet, {"ID_PARAMETROS_FORNECEDOR_UF"});
    // RAZAO_SOCIAL is the one selected column that comes from FORNECEDOR and not from the table
    // being updated.
    TCF_Global_FormXE::SetFlagField(*DataSet, {"RAZAO_SOCIAL"}, {});
}

// Fires inside Insert, before the click handler fills in the supplier; the number set here is the
// one the duplicate check uses to leave the row itself out.
void TF_ParametrosVendaDetalheFornecedorUF::Q_parametros_ufAfterInsert(rtl::TDataSet* DataSet) {
    DataSet->FieldByName("ID_PARAMETROS_FORNECEDOR_UF")
        ->SetAsFloat(ProximoSequencial("morva_ven.seq_parametros_fornecedor_uf"));
    DataSet->FieldByName("CODIGO_EMPRESA")->SetAsFloat(Empresa());
}

// Runs two checks in turn, state not yet used and state equal to the supplier's own. Abort raises
// an exception, so a refusal stops the Post and the caller never reaches Aplica.
void TF_ParametrosVendaDetalheFornecedorUF::Q_parametros_ufBeforePost(rtl::TDataSet* DataSet) {
    const std::string uf = DataSet->FieldByName("UF")->AsString();
    {
        rtl::TFDQuery q;
        q.Connection = Q_parametros_uf->Connection;
        q.SQL.SetText("SELECT COUNT(*)\n"
                      "  FROM MORVA_VEN.PARAMETROS_FORNECEDOR_UF U, MORVA_MAT.FORNECEDOR F\n"
                      " WHERE F.CODIGO_FORNECEDOR = U.CODIGO_FORNECEDOR\n"
                      "   AND U.UF = :UF\n"
                      "   AND U.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                      "   AND U.ID_PARAMETROS_FORNECEDOR_UF <> :ID_PARAMETROS_FORNECEDOR_UF");
        q.ParamByName("UF").SetAsString(uf);
        q.ParamByName("CODIGO_EMPRESA").SetAsFloat(DataSet->FieldByName("CODIGO_EMPRESA")->AsFloat());
        // Without this exclusion, a stored row that is edited and posted again would count itself
        // as a duplicate.
        q.ParamByName("ID_PARAMETROS_FORNECEDOR_UF")
            .SetAsFloat(DataSet->FieldByName("ID_PARAMETROS_FORNECEDOR_UF")->AsFloat());
        q.Open();
        // COUNT(*) returns one row even when nothing matches, so the first field can be read
        // without testing for an empty result.
        if (q.Fields[0]->AsInteger() > 0) {
            rtl::MessageDlg(kUfRepetida, rtl::mtError, rtl::TMsgDlgButtons{rtl::mbOK});
            rtl::Abort();
        }
    }
    rtl::TFDQuery q;
    q.Connection = Q_parametros_uf->Connection;
    q.SQL.SetText("SELECT uf FROM MORVA_MAT.FORNECEDOR WHERE codigo_fornecedor = :codigo_fornecedor");
    q.ParamByName("codigo_fornecedor").SetAsFloat(DataSet->FieldByName("CODIGO_FORNECEDOR")->AsFloat());
    q.Open();
    // With no supplier record there is no state to compare, and the post goes on.
    if (q.IsEmpty()) return;
    const std::string ufFornecedor = q.Fields[0]->AsString();
    // The comparison is exact, so a difference in case or blanks also refuses the row. On an add,
    // retornaUF has just copied the state from this same table.
    if (ufFornecedor != uf) {
        rtl::MessageDlg("UF escolhida " + uf + " é diferente da UF " + ufFornecedor +
                            " do Fornecedor! Por Favor Verifique!",
                        rtl::mtError, rtl::TMsgDlgButtons{rtl::mbOK});
        rtl::Abort();
    }
}

// Writes into the current row, so the dataset must already be in insert or edit state. The name is
// filled in so that the grid shows it without a new read.
void TF_ParametrosVendaDetalheFornecedorUF::retornaUF(double codigo) {
    rtl::TFDQuery q;
    q.Connection = Q_parametros_uf->Connection;
    q.SQL.SetText(
        "SELECT uf, razao_social FROM MORVA_MAT.FORNECEDOR WHERE codigo_fornecedor = :codigo_fornecedor");
    q.ParamByName("codigo_fornecedor").SetAsFloat(codigo);
    q.Open();
    const bool achou = !q.IsEmpty();
    Q_parametros_uf->FieldByName("UF")->SetAsString(achou ? q.Fields[0]->AsString() : "");
    Q_parametros_uf->FieldByName("RAZAO_SOCIAL")->SetAsString(achou ? q.Fields[1]->AsString() : "");
}

void TF_ParametrosVendaDetalheFornecedorUF::Aplica() {
    // In a transaction of its own, so a refused write leaves no lock behind for the other users.
    rtl::TFDConnection& conexao = *Q_parametros_uf->Connection;
    // When a transaction is already open, the write joins it and the commit or rollback is left to
    // whoever started it.
    const bool propria = !conexao.InTransaction();
    if (propria) conexao.StartTransaction();
    try {
        Q_parametros_uf->ApplyUpdates();
        if (propria) conexao.Commit();
        // The cached change is forgotten only after the database commit; done earlier, a failed
        // commit would leave CancelUpdates nothing to undo.
        Q_parametros_uf->CommitUpdates();
    } catch (const rtl::EDBEngineError& e) {
        if (propria && conexao.InTransaction()) conexao.Rollback();
        // Puts the list back as it was: an added row disappears and a deleted one returns.
        Q_parametros_uf->CancelUpdates();
        // Native error 1 is Oracle's unique-constraint refusal, which can still occur when another
        // user stores the same state after the count in BeforePost. Other errors go on to the
        // caller.
        if (e.NativeError() != 1) throw;
        rtl::MessageDlg(kUfRepetida, rtl::mtError, rtl::TMsgDlgButtons{rtl::mbOK});
        rtl::Abort();
    } catch (...) {
        // Takes exceptions of other types; the Abort raised in the handler above does not pass
        // through here.
        if (propria && conexao.InTransaction()) conexao.Rollback();
        Q_parametros_uf->CancelUpdates();
        throw;
    }
}

void TF_ParametrosVendaDetalheFornecedorUF::btnAdicionaClick(rtl::TObject*) {
    if (SomenteLeitura() || !Q_parametros_uf->Active()) return;
    // The company comes from the row's number, written twice into the text.
    const std::string empresa = Inteiro(Empresa());
    // Suppliers already listed and all suppliers of a state already listed are left out: once a
    // row for SP exists, no SP supplier is offered for this company.
    const rtl::Variant escolhido = F_PesquisaGlobalXE->Open(
        "SELECT F.CODIGO_FORNECEDOR \"Código\", F.UF, F.RAZAO_SOCIAL \"Razão Social\"\n"
        "  FROM MORVA_MAT.FORNECEDOR F, MORVA_VEN.V_ENTIDADE E\n"
        " WHERE E.ID_ENTIDADE = F.ID_ENTIDADE\n"
        "   AND F.CODIGO_FORNECEDOR NOT IN (SELECT U.CODIGO_FORNECEDOR\n"
        "                                     FROM MORVA_VEN.PARAMETROS_FORNECEDOR_UF U\n"
        "                                    WHERE U.CODIGO_EMPRESA = " +
            empresa +
            ")\n"
            "   AND F.UF NOT IN (SELECT U.UF\n"
            "                      FROM MORVA_VEN.PARAMETROS_FORNECEDOR_UF U\n"
            "                     WHERE U.CODIGO_EMPRESA = " +
            empresa +
            ")\n"
            " ORDER BY 1",
        1, 3, 3, morva::pgWordSearch, "");
    // Nothing was chosen, and since no row has been inserted yet there is nothing to undo.
    if (escolhido.IsNull()) return;
    const double codigo = escolhido.AsFloat();
    const rtl::Variant entidade =
        BuscaValor("MORVA_MAT.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR", "", rtl::Variant(codigo));
    // A supplier without an entity is checked as entity 0. The check comes before Insert, so a
    // refusal leaves the list untouched.
    const double idEntidade = entidade.IsNull() ? 0 : ConverteTextoNumero(entidade.AsString(), 0);
    if (EntidadeAtiva(idEntidade) == 0) {
        rtl::MessageDlg("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de "
                        "Entidades! ",
                        rtl::mtError, rtl::TMsgDlgButtons{rtl::mbOK});
        rtl::Abort();
    }
    // The order matters: Insert sets key and company, the supplier code follows, retornaUF fills
    // in the state, and only then can Post run its checks on a complete row.
    Q_parametros_uf->Insert();
    Q_parametros_uf->FieldByName("CODIGO_FORNECEDOR")->SetAsFloat(codigo);
    retornaUF(codigo);
    Q_parametros_uf->Post();
    Aplica();
}

void TF_ParametrosVendaDetalheFornecedorUF::btnExcluirClick(rtl::TObject*) {
    if (SomenteLeitura() || !Q_parametros_uf->Active() || Q_parametros_uf->IsEmpty()) return;
    if (rtl::MessageDlg("Deseja Realmente excluir este fornecedor?", rtl::mtConfirmation, rtl::mbYesNo) !=
        rtl::mrYes)
        return;
    // Removes the row from the cache only; if the database refuses the delete, Aplica brings it
    // back into the list.
    Q_parametros_uf->Delete();
    Aplica();
}

} // namespace melvanta
