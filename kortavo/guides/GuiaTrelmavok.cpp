// The Trelmavok transit guide: ten rows a page from line 14, the frame from line 24, memo lines cut
// to 72 characters, the plant's fixed mark and the document dated by the company's billing date.
#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "kortavo/framework/U_DataFaturamento.h"
#include "kortavo/framework/U_Texto.h"
#include "kortavo/guides/ImpressaoGuias.h"
#include "kortavo/guides/U_GuiaLinhasMemo.h"
#include "platform/core/SysUtils.h"

namespace kortavo {

namespace {

using guia::Pagina;

// The plant's registration number in the fixed mark.
constexpr const char* kMarcaTrelmavok = "TRELMAVOK - S.I.F.: 3684";

using guia::Campo;

// The print runs through ImprimeGuiaLinhasMemo, which receives the layout, the page p_ and Moldura
// as the frame's callback. Only the consignee and the date are fixed beforehand, from the first
// row; sender, shipper and the other columns are read anew whenever Moldura runs, and Desdobra may
// replace some of them with the window's edits.
class GuiaTrelmavok {
public:
    explicit GuiaTrelmavok(TF_CertificadoInspecao& j) : j_(j), imp_(j.RDprint2) {}

    void Imprime() {
        imp_.FonteTamanhoPadrao = rtl::TSize::S17cpp;
        rtl::TQuery& r = *j_.Q_Relatorio;
        r.First();
        consignatario_ = Campo(j_, "CONSIGNATARIO");
        guia::GuardaMemo guarda(*j_.Memo1, j_.Memo1->Text());
        // The guard above gets the memo's untrimmed text; the printed version is built from the
        // trimmed one.
        j_.Memo1->SetText(guia::MemoComObservacao(j_, rtl::Trim(j_.Memo1->Text())));
        data_ = DataFaturamentoOuHoje(Campo(j_, "CODIGO_EMPRESA"));
        guia::LayoutLinhasMemo l;
        l.PrimeiraLinha = 14;
        l.LinhasPorPagina = 10;
        l.Item = {6, 70, 90, 110, 9};
        l.ColunaPreenchimento = 6;
        l.ColunaRotulo = 6;
        l.ColunaObservacao = 12;
        // Cuts where the other memo guides justify: a line of 80 characters loses its last 8.
        l.AjustaLinha = [](const std::string& linha) { return guia::Primeiros(linha, 72); };
        guia::ImprimeGuiaLinhasMemo(j_, imp_, p_, l, [this] { Moldura(); });
    }

private:
    void Imp(int linha, int coluna, const std::string& texto, rtl::TTipoFonte fonte = rtl::comp17) {
        imp_.ImpF(linha, coluna, texto, {fonte}, rtl::clNone);
    }

    // Transfer unfolding: the edit's text when the box is ticked and the edit holds text.
    std::string Desdobra(const rtl::TEdit* edit, const std::string& normal) const {
        // The test does not trim, so an edit holding just spaces counts as text and prints blank;
        // an empty one falls back to the normal value.
        return j_.CheckBox2->Checked() && !edit->Text().empty() ? edit->Text() : normal;
    }

    void Moldura() {
        Imp(24, 25, Campo(j_, "NOTAS"));
        Imp(24, 52, j_.edSerie->Text());
        Imp(24, 70, guia::PesoTotal(p_.Peso));
        Imp(24, 90, guia::QuantidadeTotal(p_.Quantidade, 9));
        Imp(24, 110, "Temp.: " + guia::Graus(j_));
        // The cut wraps Desdobra, so it limits the edit's text as well as the column's: 21
        // characters from 31 end on column 51.
        Imp(27, 31, guia::Primeiros(Desdobra(j_.edtPontoEmbarque, Campo(j_, "PONTO_EMBARQUE")), 21));
        Imp(27, 90, Desdobra(j_.edtRemetente, Campo(j_, "REMETENTE")));
        Imp(28, 25, Desdobra(j_.edtMarca, kMarcaTrelmavok));
        Imp(28, 90, j_.Diversos ? std::string("DIVERSOS") : consignatario_);
        Imp(29, 35, Desdobra(j_.edtEstabelecimentoOrigem, Campo(j_, "ESTABELECIMENTO_ORIGEM")));
        Imp(29, 90, Desdobra(j_.edtEmbarcador, Campo(j_, "EMBARCADOR")));
        Imp(30, 50, Campo(j_, "PLACA_VEICULO"));
        Imp(30, 90, j_.Diversos ? std::string("DIVERSOS") : Campo(j_, "DESTINO"));
        Imp(31, 39, guia::HoraLacre(j_, true));
        Imp(31, 90, Campo(j_, "NUMERO_LACRE") + " / S.I.F " + Campo(j_, "SIF"));
        Imp(32, 80, j_.edVias->Text());
        // The city comes from the company's query here, not from the report row.
        guia::ImprimeData(imp_, {35, 33, 88, 99, 126, 30, true, rtl::normal},
                          j_.Q_Empresa->FieldByName("CIDADE")->AsString(), data_);
    }

    TF_CertificadoInspecao& j_;
    rtl::TRDprint& imp_;
    Pagina p_{14, 10};
    std::string consignatario_;
    rtl::TDateTime data_;
};

} // namespace

void ImprimeGuiaTransitoTrelmavok(TF_CertificadoInspecao*& janela) {
    GuiaTrelmavok(*janela).Imprime();
}

} // namespace kortavo
