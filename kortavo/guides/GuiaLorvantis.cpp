// The Lorvantis transit guide: a 68-line page at 8 lines per inch, rows on 19 to 37, a frame whose
// middle prints in the 20-pitch type, the memo justified line by line and the billing date.
#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "kortavo/framework/U_DataFaturamento.h"
#include "kortavo/framework/U_Texto.h"
#include "kortavo/guides/ImpressaoGuias.h"
#include "kortavo/guides/U_GuiaLinhasMemo.h"
#include "platform/core/SysUtils.h"

namespace kortavo {

namespace {

using guia::Pagina;

// The plant's registration number after "S.I.F.: ".
constexpr const char* kSifLorvantis = "2317";

using guia::Campo;

// Imprime sets up the page, fixes the names and the date from the first row, and lets
// ImprimeGuiaLinhasMemo print rows and memo, with Moldura as the callback for the frame. Moldura
// takes its totals from p_ and its names from the members, so these must be filled before the run
// starts.
class GuiaLorvantis {
public:
    explicit GuiaLorvantis(TF_CertificadoInspecao& j) : j_(j), imp_(j.RDprint2) {}

    void Imprime() {
        // 68 lines at 8 per inch make a page of 68 / 8 = 8.5 inches; the two settings have to
        // change together.
        imp_.TamanhoQteLinhas = 68;
        imp_.TamanhoQteLPP = rtl::TLinha::Oito;
        imp_.FonteTamanhoPadrao = rtl::TSize::S17cpp;
        rtl::TQuery& r = *j_.Q_Relatorio;
        r.First();
        consignatario_ = guia::EditOuAparado(j_.edit_consignatario, Campo(j_, "CONSIGNATARIO"));
        remetente_ = guia::EditOuAparado(j_.edit_remetente, Campo(j_, "REMETENTE"));
        embarcador_ = guia::EditOuAparado(j_.edit_embarcador, Campo(j_, "EMBARCADOR"));
        guia::GuardaMemo guarda(*j_.Memo1, rtl::Trim(j_.Memo1->Text()));
        j_.Memo1->SetText(guia::MemoComObservacao(j_, j_.Memo1->Text()));
        const rtl::TDateTime emissao = j_.edit_data_emissao->DateTime();
        // The edit's date wins when it is above zero; otherwise the date comes from
        // DataFaturamentoOuHoje for the company code of the first row.
        data_ = emissao.Value() > 0 ? emissao : DataFaturamentoOuHoje(Campo(j_, "CODIGO_EMPRESA"));
        guia::LayoutLinhasMemo l;
        l.PrimeiraLinha = 19;
        l.LinhasPorPagina = 19;
        l.Item = {4, 73, 95, 115, 9};
        l.Volumes = true;
        l.ColunaPreenchimento = 2;
        l.LarguraPreenchimento = 78;
        l.ColunaRotulo = 4;
        l.ColunaObservacao = 8;
        l.AjustaLinha = [](const std::string& linha) { return JustificaTexto(linha, 74); };
        guia::ImprimeGuiaLinhasMemo(j_, imp_, p_, l, [this] { Moldura(); });
        // The flags are cleared after the run because Moldura still reads Diversos in the last
        // frame; cleared earlier, that frame would print the consignee and the destination instead
        // of DIVERSOS.
        j_.DiversosVerificado = false;
        j_.Diversos = false;
    }

private:
    void Imp(int linha, int coluna, const std::string& texto, rtl::TTipoFonte fonte) {
        imp_.ImpF(linha, coluna, texto, {fonte}, rtl::clNone);
    }

    void Moldura() {
        using rtl::comp17;
        using rtl::comp20;
        Imp(39, 19, Campo(j_, "NOTAS"), comp17);
        Imp(39, 56, j_.edSerie->Text(), comp17);
        // Both totals use the columns 73 and 95 given in l.Item, so they line up with the rows
        // above.
        Imp(39, 73, guia::PesoTotal(p_.Peso), comp17);
        Imp(39, 95, guia::QuantidadeTotal(p_.Quantidade, 10), comp17);
        Imp(42, 23, Campo(j_, "PONTO_EMBARQUE"), comp20);
        Imp(42, 84, remetente_, comp20);
        Imp(44, 23, "LORVANTIS", comp20);
        Imp(44, 88, j_.Diversos ? std::string("DIVERSOS") : consignatario_, comp20);
        Imp(46, 33, std::string("S.I.F.: ") + kSifLorvantis, comp20);
        Imp(46, 88, embarcador_, comp20);
        Imp(48, 26, Campo(j_, "MEIO_TRANSPORTE"), comp20);
        Imp(48, 84, j_.Diversos ? std::string("DIVERSOS") : Campo(j_, "DESTINO"), comp20);
        Imp(50, 23, guia::HoraLacre(j_, true), comp20);
        const std::string lacre = Campo(j_, "NUMERO_LACRE");
        // Without a seal number the whole field stays blank, instead of a lone " / S.I.F " with
        // the plant's number.
        if (!lacre.empty()) Imp(50, 84, lacre + " / S.I.F " + Campo(j_, "SIF"), comp20);
        Imp(51, 71, guia::Vias(j_, false), comp17);
        // The cut to 20 characters ends the city on column 66 + 20 - 1 = 85, before the date's
        // first part at 97. ImprimeData gets an empty text because the city is already printed
        // here.
        Imp(54, 66, guia::Primeiros(Campo(j_, "CIDADE"), 20), comp17);
        guia::ImprimeData(imp_, {54, 0, 97, 107, 127, 0, false, comp17}, {}, data_);
    }

    TF_CertificadoInspecao& j_;
    rtl::TRDprint& imp_;
    Pagina p_{19, 19};
    std::string consignatario_, remetente_, embarcador_;
    rtl::TDateTime data_;
};

} // namespace

void ImprimeGuiaTransitoLorvantis(TF_CertificadoInspecao*& janela) {
    GuiaLorvantis(*janela).Imprime();
}

} // namespace kortavo
