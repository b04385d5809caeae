// The parts both credit-figure dialogs share: the customer field, its lookup and label, and the
// run of the server's block with the waiting panel shown.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheReprocessar.h"

#include "components/Montagem.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheFamilias.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/data/FireDAC.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>

namespace melvanta {

using morva::montagem::Cria;

// Builds the controls common to both dialogs and holds the path a recomputation takes. A derived
// window adds its date edits with EditData, fills them with PoeData when shown, and on OK reads
// them with LeData, checks them against Hoje and passes them to Reprocessa. The customer field is
// shared state: lookup, key and exit handlers all end in the same label refresh, and Reprocessa
// reads the field itself.
TF_ParametrosVendaDetalheReprocessar::TF_ParametrosVendaDetalheReprocessar(rtl::TComponent* owner)
    : TCF_Single_FormXE(owner) {
    B_OK = morva::montagem::BotaoBarra(this, ToolBar1, "B_OK", "&Reprocessar", 0);
    Cria<rtl::TLabel>(this, "lblCliente", this)->SetCaption("Cliente");
    edtClienteMac = Cria<morva::TNumEdit>(this, "edtClienteMac", this);
    edtClienteMac->SetDecimals(0);
    edtClienteMac->SetValue(0);
    btn_ClienteMac = Cria<rtl::TSpeedButton>(this, "btn_ClienteMac", this);
    lblClienteMac = Cria<rtl::TLabel>(this, "lblClienteMac", this);
    lblClienteMac->SetCaption("<Todos>");
    pnlReprocesso = Cria<rtl::TPanel>(this, "pnlReprocesso", this);
    pnlReprocesso->SetCaption("Reprocessando, aguarde...");
    pnlReprocesso->SetColor(rtl::clWhite);
    pnlReprocesso->SetBounds(0, 0, 250, 40);
    pnlReprocesso->SetVisible(false);
    // FormShow and B_OKClick are pure virtual here. The lambdas call them only when the event
    // fires, once the derived constructor is done; a direct call from this constructor would not
    // reach the derived body.
    OnShow = [this](rtl::TObject* s) { FormShow(s); };
    B_OK->OnClick = [this](rtl::TObject* s) { B_OKClick(s); };
    btn_ClienteMac->OnClick = [this](rtl::TObject* s) { btn_ClienteMacClick(s); };
    edtClienteMac->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) {
        edtClienteMacKeyDown(s, k, sh);
    };
    edtClienteMac->OnExit = [this](rtl::TObject* s) { edtClienteMacExit(s); };
}

rtl::TMaskEdit* TF_ParametrosVendaDetalheReprocessar::EditData(const char* nome, const char* rotulo) {
    Cria<rtl::TLabel>(this, std::string("lbl") + nome, this)->SetCaption(rotulo);
    auto* e = Cria<rtl::TMaskEdit>(this, nome, this);
    // The "1" in the mask keeps the slashes in Text, so LeData receives "05/03/2024" and not
    // "05032024".
    e->SetEditMask("!99/99/9999;1;_");
    return e;
}

rtl::TDateTime TF_ParametrosVendaDetalheReprocessar::LeData(const rtl::TMaskEdit& e) {
    // Raises when the text is no valid date, which ends the caller's click handler before anything
    // is sent to the server.
    return rtl::StrToDate(e.Text());
}

void TF_ParametrosVendaDetalheReprocessar::PoeData(rtl::TMaskEdit& e, rtl::TDateTime d) {
    e.SetText(rtl::FormatDateTime("dd/mm/yyyy", d));
}

rtl::TDateTime TF_ParametrosVendaDetalheReprocessar::DiaServidor() {
    // The whole part of a TDateTime is the day and the fraction its time, so 45000.75 becomes
    // 45000.
    return rtl::TDateTime(std::floor(DataServidor().Value()));
}

rtl::TDateTime TF_ParametrosVendaDetalheReprocessar::Hoje() {
    // Formatting and parsing again drops the time. With it, a date typed as today would compare as
    // earlier than now.
    return rtl::StrToDate(rtl::FormatDateTime("dd/mm/yyyy", rtl::Now()));
}

void TF_ParametrosVendaDetalheReprocessar::btn_ClienteMacClick(rtl::TObject*) {
    // SetFocus raises on a control that can't take the focus, hence the test first.
    if (edtClienteMac->CanFocus()) edtClienteMac->SetFocus();
    const rtl::Variant escolhido = F_PesquisaGlobalXE->Open(
        "SELECT C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Razão Social\", C.NOME_FANTAZIA \"Fantasia\"\n"
        "  FROM MORVA_FIN.CLIENTE C\n ORDER BY C.CODIGO_CLIENTE",
        1, 2, 3, morva::pgWordSearch, "");
    // A null choice leaves the number and its label as they were.
    if (escolhido.IsNull()) return;
    edtClienteMac->SetValue(ConverteTextoNumero(escolhido.AsString(), 0));
    // Setting the value by code doesn't leave the field, so the exit handler is called by hand to
    // refresh the label. It ignores the sender.
    edtClienteMacExit(btn_ClienteMac);
}

void TF_ParametrosVendaDetalheReprocessar::edtClienteMacKeyDown(rtl::TObject*, rtl::Word& Key, rtl::TShiftState) {
    // Goes through the button's click, so keyboard and mouse share one lookup path.
    if (Key == 114) btn_ClienteMac->Click();
}

void TF_ParametrosVendaDetalheReprocessar::edtClienteMacExit(rtl::TObject*) {
    const double cliente = edtClienteMac->Value();
    // Zero needs no query: it means all customers.
    if (cliente == 0) {
        lblClienteMac->SetCaption("<Todos>");
        return;
    }
    const rtl::Variant nome = BuscaValor("MORVA_FIN.CLIENTE", "NOME_FANTAZIA", "CODIGO_CLIENTE", "",
                                         rtl::Variant(cliente));
    // A null answer blanks the label; the number typed stays in the field.
    lblClienteMac->SetCaption(nome.IsNull() ? "" : nome.AsString());
}

// The first line must open the block with BEGIN and end its call with a semicolon, as the text
// added here only commits and closes it. It must contain :CLIENTE, and each name in the date list
// must match one of its placeholders.
void TF_ParametrosVendaDetalheReprocessar::Reprocessa(
    const std::string& primeiraLinha, const std::vector<std::pair<std::string, rtl::TDateTime>>& datas) {
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    // Centred again at each run from the current window size: at a width of 614 the panel of 250
    // gets left 307 - 125 = 182.
    pnlReprocesso->SetLeft(Width() / 2 - pnlReprocesso->Width() / 2);
    pnlReprocesso->SetTop(Height() / 2 - pnlReprocesso->Height() / 2);
    pnlReprocesso->SetVisible(true);
    // Hides the panel in its destructor, so it also disappears when a parameter or ExecSQL raises.
    struct Esconde {
        rtl::TPanel* p;
        ~Esconde() { p->SetVisible(false); }
    } esconde{pnlReprocesso};
    // The commit sits inside the block, so it is reached only if the call before it raised no
    // error.
    q.SQL.SetText(primeiraLinha + "\nCOMMIT; end;");
    q.ParamByName("CLIENTE").SetAsFloat(ConverteTextoNumero(edtClienteMac->Text(), 0));
    for (const auto& [nome, data] : datas)
        q.ParamByName(nome).SetAsDate(data);
    // An exception leaves from here to the click handler, which then skips its success message.
    q.ExecSQL();
}

} // namespace melvanta
