// The billing page's DANFE history button, its volume products (the product flag that makes a
// product's quantity the invoice's volume count, written at once) and the invoice notes' memos.
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheHistoricoDadosAdicionais.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

// Keeps the list of products whose ASSUME_VOLUME_NOTA is 1 and lets the user add or drop one. A
// single cached query, Q_VolumeProduto, does both jobs: opened with product 0 and flag 1 it fills
// the grid, opened with one product and flag 0 it fetches the row to be flagged. Both buttons
// change the flag and post, AfterPost sends the change to the database, and AtualizaProdutosVolume
// then reopens the list. This method creates the query, so it has to run before any of those
// handlers.
void TF_ParametrosVendaDetalhe::MontaDanfeVolume() {
    if (mmDados != nullptr) mmDados->ScrollBars = rtl::ssVertical;
    if (auto* m = Controle<rtl::TDBMemo>("DBMemo1")) {
        m->SetMaxLength(400);
        m->ScrollBars = rtl::ssVertical;
    }
    if (auto* b = Controle<rtl::TControl>("b_modificaDanfe")) {
        b->SetHint("Histórico");
        b->OnClick = [this](rtl::TObject* s) { b_modificaDanfeClick(s); };
    }
    if (auto* b = Controle<rtl::TControl>("bAdicionaVariavelDados"))
        b->SetHint("Campos de Substituição   F3 ");

    Q_VolumeProduto = std::make_unique<rtl::TFDQuery>("Q_VolumeProduto");
    Q_VolumeProduto->Connection = Global_Library != nullptr ? Global_Library->DBXConnection : nullptr;
    // With product 0 the DECODE compares the column with itself, so every product passes and only
    // the flag filters; with 57 only product 57 can come back.
    Q_VolumeProduto->SQL.SetText(
        "SELECT /*PRG#4512*/ sequencial_produto, codigo_produto, descricao, assume_volume_nota\n"
        "  FROM MORVA_VEN.PRODUTO\n"
        " WHERE sequencial_produto = DECODE(:sequencial_produto, 0, sequencial_produto, "
        ":sequencial_produto)\n"
        "   AND assume_volume_nota = :assume_volume_nota\n"
        " ORDER BY descricao");
    // Under cached updates a Post changes only the query's own buffer; nothing reaches the table
    // until AfterPost applies it.
    Q_VolumeProduto->SetCachedUpdates(true);
    Q_VolumeProduto->UpdateOptions.UpdateTableName = "MORVA_VEN.PRODUTO";
    Q_VolumeProduto->UpdateOptions.KeyFields = "SEQUENCIAL_PRODUTO";
    Q_VolumeProduto->AfterOpen = [](rtl::TDataSet* d) {
        SetFlagKey(*d, {"SEQUENCIAL_PRODUTO"});
        // Only the flag is written back; the product's code and name stay as the product table has them.
        SetFlagField(*d, {"CODIGO_PRODUTO", "DESCRICAO"}, {});
    };
    // ApplyUpdates sends the posted row and CommitUpdates then empties the change log, in that
    // order, so that the next post does not carry this row again. In a read-only window the post
    // is undone instead.
    Q_VolumeProduto->AfterPost = [this](rtl::TDataSet* d) {
        auto* q = static_cast<rtl::TFDQuery*>(d);
        if (NO_Update) {
            q->CancelUpdates();
            return;
        }
        q->ApplyUpdates();
        q->CommitUpdates();
    };
    DS_VolumeProduto = std::make_unique<rtl::TDataSource>("DS_VolumeProduto");
    DS_VolumeProduto->SetDataSet(Q_VolumeProduto.get());
    DS_VolumeProduto->AutoEdit = false;

    auto* aba = Controle<rtl::TWinControl>("tabVolumeProduto");
    cxVolumeProduto = new rtl::TcxGrid(this);
    cxVolumeProduto->SetName("cxVolumeProduto");
    if (aba != nullptr) cxVolumeProduto->SetParent(aba);
    cxVolumeProdutoDBTableView1 = new rtl::TcxGridDBTableView(this);
    cxVolumeProdutoDBTableView1->SetName("cxVolumeProdutoDBTableView1");
    cxVolumeProdutoDBTableView1->DataController().SetDataSource(DS_VolumeProduto.get());
    // Each row is a product of MORVA_VEN.PRODUTO, so deleting it in the grid would mean deleting
    // the product, not its flag.
    cxVolumeProdutoDBTableView1->OptionsData.Inserting = false;
    cxVolumeProdutoDBTableView1->OptionsData.Deleting = false;
    cxVolumeProdutoDBTableView1->OptionsView.GroupByBox = false;
    auto coluna = [this](const char* campo, const char* titulo) {
        rtl::TcxGridColumn* c = cxVolumeProdutoDBTableView1->CreateColumn();
        c->SetName(std::string("cxVolumeProdutoDBTableView1") + campo);
        c->DataBinding.FieldName = campo;
        c->Caption = titulo;
        return c;
    };
    coluna("CODIGO_PRODUTO", "Código");
    coluna("DESCRICAO", "Descrição")->Properties.ReadOnly = true;
    rtl::TcxGridLevel* nivel = cxVolumeProduto->Levels().Add();
    nivel->SetName("cxVolumeProdutoLevel1");
    nivel->SetGridView(cxVolumeProdutoDBTableView1);
    if (auto* b = Controle<rtl::TControl>("btnAdicionaVolume"))
        b->OnClick = [this](rtl::TObject* s) { btnAdicionaVolumeClick(s); };
    if (auto* b = Controle<rtl::TControl>("btnExcluirVolume"))
        b->OnClick = [this](rtl::TObject* s) { btnExcluirVolumeClick(s); };
}

void TF_ParametrosVendaDetalhe::b_modificaDanfeClick(rtl::TObject*) {
    if (historico_ == nullptr) return;
    rtl::TFDQuery& q = *historico_->Q_historico;
    // Open does nothing on a query that is already open, so it is closed first to let the new
    // company take effect.
    q.Close();
    // Numero gives a double, whose text would be "12.000000" for company 12; the cast makes it
    // "12".
    q.ParamByName("EMPRESA").SetAsString(std::to_string(static_cast<long long>(Numero("CODIGO_EMPRESA"))));
    q.Open();
    historico_->ShowModal();
}

void TF_ParametrosVendaDetalhe::AtualizaProdutosVolume() {
    auto* aba = Controle<rtl::TTabSheet>("tabVolumeProduto");
    // The list is read only while its tab is the one shown.
    if (PageControl4 == nullptr || aba == nullptr || PageControl4->ActivePage() != aba) return;
    rtl::TFDQuery& q = *Q_VolumeProduto;
    q.Close();
    q.ParamByName("sequencial_produto").SetAsFloat(0);
    q.ParamByName("assume_volume_nota").SetAsFloat(1);
    q.Open();
}

void TF_ParametrosVendaDetalhe::btnAdicionaVolumeClick(rtl::TObject*) {
    // The flag is shared by every company: a read-only window leaves it alone.
    if (NO_Update) return;
    const rtl::Variant escolhido = F_PesquisaGlobalXE->Open(
        "SELECT /*PRG#4512*/ SEQUENCIAL_PRODUTO \"Produto\", CODIGO_PRODUTO \"Código\",\n"
        "       DESCRICAO \"Descrição\"\n"
        "  FROM MORVA_VEN.PRODUTO\n WHERE ASSUME_VOLUME_NOTA = 0",
        1, 1, 2, morva::pgWordSearch, "");
    if (escolhido.IsNull()) return;
    rtl::TFDQuery& q = *Q_VolumeProduto;
    q.Close();
    q.ParamByName("sequencial_produto").SetAsFloat(escolhido.AsFloat());
    // The flag is tested again here: if the product was flagged after the search read it, the
    // query comes back empty and nothing is written.
    q.ParamByName("assume_volume_nota").SetAsFloat(0);
    q.Open();
    if (!q.IsEmpty()) {
        q.Edit();
        q.FieldByName("ASSUME_VOLUME_NOTA")->SetValue(rtl::Variant(std::int64_t(1)));
        q.Post();
    }
    // The query still holds the single product just flagged, so the full list has to be loaded
    // again.
    AtualizaProdutosVolume();
}

void TF_ParametrosVendaDetalhe::btnExcluirVolumeClick(rtl::TObject*) {
    if (NO_Update) return;
    rtl::TFDQuery& q = *Q_VolumeProduto;
    // The row to unflag is the list's current one, so the list must be open and not empty.
    if (!q.Active() || q.IsEmpty()) return;
    if (rtl::MessageDlg("Deseja excluir o registro?", rtl::mtConfirmation, {rtl::mbYes, rtl::mbNo}) !=
        rtl::mrYes)
        return;
    // The product stays; only its flag goes.
    q.Edit();
    q.FieldByName("ASSUME_VOLUME_NOTA")->SetValue(rtl::Variant(std::int64_t(0)));
    q.Post();
    AtualizaProdutosVolume();
}

} // namespace melvanta
