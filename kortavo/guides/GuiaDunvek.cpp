// The Dunvek transit guide: ten rows a page from line 15, the frame from line 25, the plant's
// number in front of sender and shipper, memo lines justified to 72 characters.
#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "kortavo/framework/U_Texto.h"
#include "kortavo/guides/ImpressaoGuias.h"
#include "kortavo/guides/U_GuiaLinhasMemo.h"
#include "platform/core/SysUtils.h"

namespace kortavo {

namespace {

using guia::Pagina;

using guia::Campo;

// Holds the state of one guide while it prints: the party names, the issue date and the page
// totals. Imprime collects these values and hands the row and memo loop to the shared routine,
// which calls back Moldura for the frame.
class GuiaDunvek {
public:
    explicit GuiaDunvek(TF_CertificadoInspecao& j) : j_(j), imp_(j.RDprint2) {}

    void Imprime() {
        imp_.FonteTamanhoPadrao = rtl::TSize::S17cpp;
        rtl::TQuery& r = *j_.Q_Relatorio;
        r.First();
        // The three names are settled before printing because Moldura needs them whenever it is
        // called.
        consignatario_ = guia::EditOuAparado(j_.edit_consignatario, Campo(j_, "CONSIGNATARIO"));
        remetente_ = guia::EditOuAparado(j_.edit_remetente, Campo(j_, "REMETENTE"));
        embarcador_ = guia::EditOuAparado(j_.edit_embarcador, Campo(j_, "EMBARCADOR"));
        // The guard takes the memo's text before the next statement replaces it, so it has to stay
        // ahead of that statement.
        guia::GuardaMemo guarda(*j_.Memo1, j_.Memo1->Text());
        j_.Memo1->SetText(guia::MemoComObservacao(j_, rtl::Trim(j_.Memo1->Text())));
        const rtl::TDateTime emissao = j_.edit_data_emissao->DateTime();
        // An empty date edit, with a value not above zero, falls back to the issue date of the
        // query's first row.
        data_ = emissao.Value() > 0 ? emissao : r.FieldByName("DATA_EMISSAO")->AsDateTime();
        guia::LayoutLinhasMemo l;
        l.PrimeiraLinha = 15;
        l.LinhasPorPagina = 10;
        l.Item = {6, 70, 90, 110, 9};
        l.ColunaPreenchimento = 6;
        l.ColunaRotulo = 6;
        l.ColunaObservacao = 12;
        // A 70-character line with blanks gains two more to reach 72. A longer line is cut at 72,
        // and one without blanks stays short.
        l.AjustaLinha = [](const std::string& linha) { return JustificaTexto(linha, 72); };
        guia::ImprimeGuiaLinhasMemo(j_, imp_, p_, l, [this] { Moldura(); });
    }

private:
    void Imp(int linha, int coluna, const std::string& texto, rtl::TTipoFonte fonte = rtl::comp17) {
        imp_.ImpF(linha, coluna, texto, {fonte}, rtl::clNone);
    }

    // Transfer unfolding: the edit's text, even empty, when the box is ticked.
    std::string Desdobra(const rtl::TEdit* edit, const std::string& normal) const {
        // The edit replaces the whole text, including any plant number that the normal form puts
        // in front.
        return j_.CheckBox2->Checked() ? edit->Text() : normal;
    }

    // Prints the frame at fixed lines and columns of the form. The weight and quantity come from
    // p_, the same object the shared routine received.
    void Moldura() {
        const std::string sif = Campo(j_, "SIF_EMPRESA");
        Imp(25, 22, Campo(j_, "NOTAS"));
        Imp(25, 52, j_.edSerie->Text());
        Imp(25, 70, guia::PesoTotal(p_.Peso));
        Imp(25, 90, guia::QuantidadeTotal(p_.Quantidade, 9));
        Imp(25, 110, "Temp.: " + guia::Graus(j_));
        Imp(27, 90, Desdobra(j_.edtRemetente, sif + " - " + remetente_));
        Imp(28, 25, Desdobra(j_.edtMarca, Campo(j_, "NOME_FANTASIA") + " - S.I.F.: " + sif));
        // Diversos takes precedence over the consignee, and likewise over the destination below.
        Imp(28, 90, j_.Diversos ? std::string("DIVERSOS") : consignatario_);
        Imp(29, 35, Desdobra(j_.edtEstabelecimentoOrigem, Campo(j_, "ESTABELECIMENTO_ORIGEM")));
        Imp(29, 90, Desdobra(j_.edtEmbarcador, sif + " - " + embarcador_));
        Imp(30, 50, Campo(j_, "PLACA_VEICULO"));
        Imp(30, 90, j_.Diversos ? std::string("DIVERSOS") : Campo(j_, "DESTINO"));
        Imp(31, 35, guia::HoraLacre(j_, true));
        Imp(31, 90, Campo(j_, "NUMERO_LACRE") + " / S.I.F " + Campo(j_, "SIF"));
        // The limit of 21 is applied after unfolding, so a typed text is subject to it too.
        Imp(35, 54, guia::Primeiros(Desdobra(j_.edtPontoEmbarque, Campo(j_, "PONTO_EMBARQUE")), 21),
            rtl::normal);
        guia::ImprimeData(imp_, {35, 0, 91, 103, 132, 0, true, rtl::normal}, {}, data_);
    }

    TF_CertificadoInspecao& j_;
    rtl::TRDprint& imp_;
    // Repeats the first line and row count given to the layout in Imprime; the two must change
    // together.
    Pagina p_{15, 10};
    std::string consignatario_, remetente_, embarcador_;
    rtl::TDateTime data_;
};

} // namespace

// The printing object lasts only for this call and works on the caller's window by reference, so
// the pointer must not be null.
void ImprimeGuiaTransitoDunvek(TF_CertificadoInspecao*& janela) {
    GuiaDunvek(*janela).Imprime();
}

} // namespace kortavo
