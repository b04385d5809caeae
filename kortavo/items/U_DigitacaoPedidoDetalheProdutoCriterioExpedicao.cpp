// TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao: layout, today's dates for a new date
// criterion, and the save's refusals of a missing or inverted date and of a missing lot.
#include "kortavo/items/U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"

#include "kortavo/framework/Montagem.h"
#include "kortavo/items/ItemPedidoExpedicao.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

// Offers one record of the item window's criteria query for typing, as a date range or as a lot.
// The constructor binds the controls of both panels to the same data source, FormShow then leaves
// one panel visible according to the item window's radio buttons, and B_GravaClick checks the
// fields of that visible panel before the base class saves. The dataset belongs to the item
// window, which has to outlive this one. The global pointer keeps the first living instance and is
// cleared only by that instance.
TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao* F_DigitacaoPedidoDetalheProdutoCriterioExpedicao = nullptr;

namespace {

using montagem::Cria;

// Does not return: Abort raises the silent exception, so a caller needs no return after a refusal
// and nothing below the call runs.
void Recusa(const std::string& texto, rtl::TWinControl* foco) {
    rtl::MessageDlg(texto, rtl::mtInformation, {rtl::mbOK});
    // SetFocus raises an error on a hidden or disabled control, which would replace the refusal,
    // hence the test.
    if (foco->CanFocus()) foco->SetFocus();
    rtl::Abort();
}

} // namespace

TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(
    rtl::TComponent* owner, TItemPedidoExpedicao& item)
    : TF_DetailGrid5(owner), item_(item) {
    SetName("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao");
    SetCaption("Detalhes Critério Expedição");
    rtl::TDataSource* fonte = item.DS_CriterioExpedicao.get();
    pnlData = Cria<rtl::TPanel>(this, "pnlData", this);
    AdrockDBDateTimeEdit1 =
        CriaLigado<rtl::TDBDateEdit>(this, pnlData, "AdrockDBDateTimeEdit1", fonte, "DATA_INICIAL");
    AdrockDBDateTimeEdit2 =
        CriaLigado<rtl::TDBDateEdit>(this, pnlData, "AdrockDBDateTimeEdit2", fonte, "DATA_FINAL");
    pnlNumeroLote = Cria<rtl::TPanel>(this, "pnlNumeroLote", this);
    DBEdit1 = CriaLigado<rtl::TDBEdit>(this, pnlNumeroLote, "DBEdit1", fonte, "NUMERO_LOTE");
    DBEdit4 = CriaLigado<rtl::TDBEdit>(this, this, "DBEdit4", fonte, "QUANTIDADE");
    if (F_DigitacaoPedidoDetalheProdutoCriterioExpedicao == nullptr)
        F_DigitacaoPedidoDetalheProdutoCriterioExpedicao = this;
}

TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::~TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao() {
    if (F_DigitacaoPedidoDetalheProdutoCriterioExpedicao == this)
        F_DigitacaoPedidoDetalheProdutoCriterioExpedicao = nullptr;
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::FormShow(rtl::TObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    const bool datas = item_.RBDataProducao->Checked() || item_.RbDataValidade->Checked();
    pnlData->SetVisible(datas);
    pnlNumeroLote->SetVisible(!datas);
    rtl::TQuery& c = *item_.Q_CriterioExpedicao;
    // Today's date goes only into a record being inserted; one opened for editing keeps its stored
    // range.
    if (c.State() == rtl::dsInsert && datas) {
        c.FieldByName("DATA_INICIAL")->SetAsDateTime(rtl::Date());
        c.FieldByName("DATA_FINAL")->SetAsDateTime(rtl::Date());
    }
}

void TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao::B_GravaClick(rtl::TObject* Sender) {
    ExecutaOnExit();
    rtl::TQuery& c = *item_.Q_CriterioExpedicao;
    if (pnlData->Visible()) {
        rtl::TField* inicial = c.FieldByName("DATA_INICIAL");
        rtl::TField* final = c.FieldByName("DATA_FINAL");
        // Both null tests come before the comparison, because a null date has no meaningful value
        // to compare.
        if (inicial->IsNull()) Recusa("Data Inicial Deve Ser Preenchida.", AdrockDBDateTimeEdit1);
        if (final->IsNull()) Recusa("Data Final Deve Ser Preenchida.", AdrockDBDateTimeEdit2);
        // Equal dates pass: 10 May to 10 May is a one-day range, while 10 May to 9 May is refused.
        if (final->AsDateTime() < inicial->AsDateTime())
            Recusa("Data Inicial Deve Ser Menor Que a Data Final", AdrockDBDateTimeEdit1);
    } else if (pnlNumeroLote->Visible()) {
        // Trimmed first, so a lot made only of blanks counts as missing.
        if (rtl::Trim(c.FieldByName("NUMERO_LOTE")->AsString()).empty())
            Recusa("Número do Lote dev ser Preenchido.", DBEdit1);
    }
    TF_DetailGrid5::B_GravaClick(Sender);
}

} // namespace kortavo
