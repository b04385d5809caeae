// The DunvekPara transit guide: fourteen rows a page from line 15, a short frame from line 30 with
// the plant's number in front of sender and shipper, memo lines justified to 72 characters.
#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "kortavo/framework/U_Texto.h"
#include "kortavo/guides/ImpressaoGuias.h"
#include "kortavo/guides/U_GuiaLinhasMemo.h"
#include "platform/core/SysUtils.h"

namespace kortavo {

namespace {

using guia::Pagina;

using guia::Campo;

// Imprime settles the values that stay fixed for the whole print, then hands the run to
// ImprimeGuiaLinhasMemo with the layout l, the page p_ and a callback to Moldura. The three names
// and data_ are therefore fixed from the first row, while the Campo reads inside Moldura take the
// row the query stands on when a frame prints.
class GuiaDunvekPara {
public:
    explicit GuiaDunvekPara(TF_CertificadoInspecao& j) : j_(j), imp_(j.RDprint2) {}

    void Imprime() {
        imp_.FonteTamanhoPadrao = rtl::TSize::S17cpp;
        rtl::TQuery& r = *j_.Q_Relatorio;
        r.First();
        const std::string memo = rtl::Trim(j_.Memo1->Text());
        // Built while Memo1 still has its old text, from the trimmed copy; the next line replaces
        // that text with the version that includes the observation.
        guia::GuardaMemo guarda(*j_.Memo1, memo);
        j_.Memo1->SetText(guia::MemoComObservacao(j_, memo));
        consignatario_ = guia::EditOuAparado(j_.edit_consignatario, Campo(j_, "CONSIGNATARIO"));
        remetente_ = guia::EditOuAparado(j_.edit_remetente, Campo(j_, "REMETENTE"));
        embarcador_ = guia::EditOuAparado(j_.edit_embarcador, Campo(j_, "EMBARCADOR"));
        const rtl::TDateTime emissao = j_.edit_data_emissao->DateTime();
        // A zero date in the edit counts as not given, and DATA_EMISSAO of the first row then
        // dates the guide.
        data_ = emissao.Value() > 0 ? emissao : r.FieldByName("DATA_EMISSAO")->AsDateTime();
        guia::LayoutLinhasMemo l;
        l.PrimeiraLinha = 15;
        l.LinhasPorPagina = 14;
        l.Item = {4, 66, 85, 108, 9};
        l.ColunaPreenchimento = 4;
        l.ColunaRotulo = 4;
        l.ColunaObservacao = 10;
        l.FonteObservacao = rtl::normal;
        l.AjustaLinha = [](const std::string& linha) { return JustificaTexto(linha, 72); };
        guia::ImprimeGuiaLinhasMemo(j_, imp_, p_, l, [this] { Moldura(); });
    }

private:
    void Imp(int linha, int coluna, const std::string& texto, rtl::TTipoFonte fonte = rtl::comp17) {
        imp_.ImpF(linha, coluna, texto, {fonte}, rtl::clNone);
    }

    // Transfer unfolding: the edit's text, even empty, when the box is ticked.
    std::string Desdobra(const rtl::TEdit* edit, const std::string& normal) const {
        return j_.CheckBox2->Checked() ? edit->Text() : normal;
    }

    void Moldura() {
        const std::string sif = Campo(j_, "SIF_EMPRESA");
        Imp(30, 23, Campo(j_, "NOTAS"));
        Imp(30, 53, j_.edSerie->Text());
        Imp(30, 108, "Temp.: " + guia::Graus(j_));
        // Columns 66 and 85 repeat those in l.Item, so the totals stand under the figures of the
        // rows; change them together.
        Imp(30, 66, guia::PesoTotal(p_.Peso));
        Imp(30, 85, guia::QuantidadeTotal(p_.Quantidade, 10));
        // The plant's number belongs to the normal value, so a ticked box prints the edit's text
        // without that prefix.
        Imp(32, 88, Desdobra(j_.edtRemetente, sif + " - " + remetente_));
        Imp(33, 88, j_.Diversos ? std::string("DIVERSOS") : consignatario_);
        Imp(34, 90, Desdobra(j_.edtEmbarcador, sif + " - " + embarcador_));
        Imp(35, 50, Campo(j_, "PLACA_VEICULO"));
        Imp(35, 88, j_.Diversos ? std::string("DIVERSOS") : Campo(j_, "DESTINO"));
        Imp(36, 35, guia::HoraLacre(j_, true));
        Imp(36, 88, Campo(j_, "NUMERO_LACRE") + " / S.I.F " + Campo(j_, "SIF"));
        guia::ImprimeData(imp_, {40, 0, 75, 98, 125, 0, false, rtl::normal}, {}, data_);
    }

    TF_CertificadoInspecao& j_;
    rtl::TRDprint& imp_;
    Pagina p_{15, 14};
    std::string consignatario_, remetente_, embarcador_;
    rtl::TDateTime data_;
};

} // namespace

// janela is dereferenced at once and must point to a live window; the guide keeps references into
// it and ends with the call.
void ImprimeGuiaTransitoDunvekPara(TF_CertificadoInspecao*& janela) {
    GuiaDunvekPara(*janela).Imprime();
}

} // namespace kortavo
