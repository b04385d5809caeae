// The load-list picker: OK takes only a key among the candidates; Cancel and the window border
// leave nothing chosen.
#include "kortavo/loading/U_DigitacaoPedidoSelecionaRomaneio.h"

#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/framework/Montagem.h"
#include "kortavo/loading/U_Adiciona_Pedido_Romaneio.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>

namespace kortavo {

// Holds the window constructed last, and is null once that window is destroyed.
TF_DigitacaoPedidoSelecionaRomaneio* F_DigitacaoPedidoSelecionaRomaneio = nullptr;

TF_DigitacaoPedidoSelecionaRomaneio::TF_DigitacaoPedidoSelecionaRomaneio(rtl::TComponent* owner)
    : TF_Single_Form5(owner) {
    SetName("F_DigitacaoPedidoSelecionaRomaneio");
    SetCaption("Selecione o Romaneio");
    SetBounds(0, 0, 300, 130);
    // The inherited exit button serves as OK in this window, so leaving without a choice needs the
    // separate SpeedButton3.
    B_Sair->SetCaption("&Ok");
    SpeedButton3 = montagem::BotaoBarra(this, ToolBar1, "SpeedButton3", "&Cancel", "Sair do programa", 60);
    Sair1->Caption = "C&onfirma";
    Sair1->ShortCut = rtl::TextToShortCut("Enter");
    Label1 = CriaComLegenda<rtl::TLabel>(this, this, "Label1", "Romaneio");
    Label1->SetBounds(12, 56, 60, 13);
    NumEdit1 = montagem::Cria<TNumEdit>(this, "NumEdit1", this);
    NumEdit1->SetBounds(80, 52, 120, 21);
    NumEdit1->SetDecimals(0);
    SpeedButton1 = montagem::Cria<rtl::TSpeedButton>(this, "SpeedButton1", this);
    SpeedButton1->SetBounds(204, 52, 23, 22);
    SpeedButton1->OnClick = [this](rtl::TObject* s) { SpeedButton1Click(s); };
    SpeedButton3->OnClick = [this](rtl::TObject* s) { SpeedButton3Click(s); };
    F_DigitacaoPedidoSelecionaRomaneio = this;
}

TF_DigitacaoPedidoSelecionaRomaneio::~TF_DigitacaoPedidoSelecionaRomaneio() {
    // Cleared only if it still points here: when a second window has been opened meanwhile,
    // destroying the first must not lose the second.
    if (F_DigitacaoPedidoSelecionaRomaneio == this) F_DigitacaoPedidoSelecionaRomaneio = nullptr;
}

void TF_DigitacaoPedidoSelecionaRomaneio::FormCreate(rtl::TObject* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    // "R" selects the sales-region statement in Candidatos; any other value selects the sales-team
    // one. A caller that wants the team list must set it after this has run.
    vFiltroDigitacaoPedido = "R";
}

// The search window and the check made by OK share this text, so a key is accepted by the same
// conditions that list it.
std::string TF_DigitacaoPedidoSelecionaRomaneio::Candidatos(bool restrito) const {
    std::string s;
    // The team is reached through the orders, giving a row for each order of a list. DISTINCT
    // reduces a list with five orders of one team to one row; orders of two teams still give two.
    if (vFiltroDigitacaoPedido != "R")
        s = "SELECT /*PRG# 0274*/ DISTINCT r.sequencial_romaneio \"Romaneio\", r.data \"Data\", "
            "eqp.descricao "
            "\"Equipe de Venda\"\n"
            "  FROM morva_ven.romaneio r, morva_ven.pedido p, morva_ven.equipe_venda eqp, "
            "morva_ven.equipe_venda_usuario eqp_u\n"
            " WHERE p.sequencial_romaneio = r.sequencial_romaneio\n"
            "   AND eqp.id_equipe_venda = p.id_equipe_venda\n"
            "   AND eqp_u.id_equipe_venda = eqp.id_equipe_venda\n"
            "   AND eqp_u.username = r.usuario_visto\n";
    else
        s = "SELECT /*PRG# 0274*/ DISTINCT r.sequencial_romaneio \"Romaneio\", r.data \"Data\", re.nome "
            "\"Região de "
            "Venda\"\n"
            "  FROM morva_ven.romaneio r, morva_fin.regiao_venda re, morva_fin.regiao_usuario ru\n"
            " WHERE re.sequencial_regiao_venda = r.sequencial_regiao_venda\n"
            "   AND ru.sequencial_regiao_venda = re.sequencial_regiao_venda\n"
            "   AND ru.username = r.usuario_visto\n";
    // Truncating both dates removes the time of day, so a list dated exactly 90 days ago counts
    // whatever its hour. On 31 March of a non-leap year the oldest day accepted is 31 December.
    s += "   AND r.numero_lacre IS NULL\n"
         "   AND trunc(r.data) >= trunc(sysdate) - 90\n";
    // The parameter exists only in the restricted text, so it may be bound only after
    // Candidatos(true).
    if (restrito) s += "   AND r.sequencial_romaneio = :sequencial_romaneio\n";
    return s;
}

void TF_DigitacaoPedidoSelecionaRomaneio::SpeedButton1Click(rtl::TObject*) {
    FocusControl(NumEdit1);
    auto* pesquisa = rtl::New<TF_PesquisaGlobal5>(this);
    rtl::Variant v;
    try {
        v = pesquisa->Open(Candidatos(false), 1, 2, 3, pgWordSearch, "");
    } catch (...) {
        // The search window is freed on both paths, here before the exception goes on and below
        // after a normal return.
        rtl::Free(pesquisa);
        throw;
    }
    rtl::Free(pesquisa);
    // An empty result leaves the number already in the field as it was.
    if (!v.IsNullOrEmpty()) NumEdit1->SetValue(v.AsFloat());
}

void TF_DigitacaoPedidoSelecionaRomaneio::B_SairClick(rtl::TObject* Sender) {
    // A blank field is looked up as key 0 and goes through the same query as a typed key.
    const double chave = rtl::Trim(NumEdit1->Text()).empty() ? 0 : NumEdit1->Value();
    rtl::TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(Candidatos(true));
    q.ParamByName("sequencial_romaneio").SetAsFloat(chave);
    q.Open();
    if (q.IsEmpty()) {
        rtl::MessageDlg("Atenção! Romaneio não encontrado.", rtl::mtInformation, {rtl::mbOK});
        // Returns before the base class's exit step, so the window stays open for another key and
        // neither Escolhido nor the owner is changed.
        return;
    }
    Escolhido = std::round(chave);
    // Only a load-list window as owner is given the choice directly; with another owner the result
    // is found in Escolhido and cancela.
    if (auto* janela = dynamic_cast<TF_AdicionaPedidoRomaneio*>(Owner())) {
        janela->sequencial_romaneio = rtl::FloatToStr(Escolhido);
        janela->existe_romaneio = true;
    }
    // Set before the base class's exit step, so the outcome is already in place when that step
    // runs.
    cancela = false;
    TF_Single_Form5::B_SairClick(Sender);
}

// Resets Escolhido as well, so a key from an earlier OK does not survive a cancel. The owner's
// fields are not touched.
void TF_DigitacaoPedidoSelecionaRomaneio::SpeedButton3Click(rtl::TObject*) {
    cancela = true;
    Escolhido = 0;
    Close();
}

} // namespace kortavo
