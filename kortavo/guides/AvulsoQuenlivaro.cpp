// The standalone window's guide and certificate of the Quenlivaro plant on its matrix printer: the
// typed item rows of the session's work table, the frame from the window's edits, the memo cut into
// 126-character slices padded with "X" down to the last observation line.
#include "kortavo/framework/U_Texto.h"
#include "kortavo/guides/ImpressaoGuias.h"
#include "kortavo/guides/U_ImpressaoGuia.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Unicode.h"

namespace kortavo {

namespace {

using host::TF_CertificadoInspecaoAvulsa;

struct Geometria {
    bool Certificado;
    int PrimeiraLinha, LinhasPorPagina, LinhasObservacao;
    int Produto, Peso, Volume, Embalagem, LarguraVolume;
    int Separador, ColunaObservacao;
};
constexpr Geometria kGuia{false, 12, 15, 14, 5, 76, 96, 115, 9, 74, 5};
constexpr Geometria kCertificado{true, 11, 12, 12, 9, 76, 97, 110, 10, 73, 9};

class ImpressaoAvulsa {
public:
    ImpressaoAvulsa(TF_CertificadoInspecaoAvulsa& j, const Geometria& g)
        : j_(j), g_(g), imp_(j.RDprint1), linha_(g.PrimeiraLinha) {}

    void Imprime() {
        std::string obs = rtl::Trim(j_.Memo1->Text());
        if (!g_.Certificado && !obs.empty()) obs = "OBS:" + obs;
        observacao_ = rtl::Utf8ToChars(obs);
        rtl::TQuery& q = *j_.Q_Certificado_Avulsa;
        q.First();
        while (!q.Eof()) {
            if (Usadas() == g_.LinhasPorPagina) Fecha();
            // Equal typed rows come out as one: their summed weight and volume are what was loaded.
            const double peso = q.FieldByName("PESO_TOTAL")->AsFloat();
            const double volume = q.FieldByName("VOLUME_TOTAL")->AsFloat();
            Imp(linha_, g_.Produto, q.FieldByName("DESCRICAO")->AsString());
            Imp(linha_, g_.Peso, guia::PesoTotal(peso));
            Imp(linha_, g_.Volume, guia::QuantidadeTotal(volume, g_.LarguraVolume));
            Imp(linha_, g_.Embalagem, q.FieldByName("NATUREZA")->AsString());
            volume_ += volume;
            peso_ += peso;
            q.Next();
            ultimaLinhaItem_ = linha_;
            ++linha_;
        }
        if (j_.Memo1->Lines().Count() >= 1 || Usadas() < g_.LinhasPorPagina) {
            if (Usadas() == g_.LinhasPorPagina) Fecha();
            if (linha_ != g_.PrimeiraLinha) {
                Imp(linha_, g_.ColunaObservacao, ReplicaCaractere(U'*', g_.Separador), rtl::normal);
                ++linha_;
            }
        }
        // A typed observation always prints: when the last rows leave no observation line, it goes
        // on after a frame on a further page.
        if (Usadas() < g_.LinhasObservacao || !observacao_.empty()) {
            do {
                if (Usadas() >= g_.LinhasObservacao) Fecha();
                const std::string fatia = guia::CortaFatia(observacao_, 126, "X");
                Imp(linha_, g_.ColunaObservacao, j_.RetiraQuebraLinha(fatia));
                observacaoNaPagina_ = true;
                ++linha_;
            } while (!observacao_.empty() || Usadas() < g_.LinhasObservacao);
        }
        Moldura();
    }

private:
    int Usadas() const { return linha_ - g_.PrimeiraLinha; }

    void Imp(int linha, int coluna, const std::string& texto, rtl::TTipoFonte fonte = rtl::comp17) {
        imp_.ImpF(linha, coluna, texto, {fonte}, rtl::clNone);
    }

    void Fecha() {
        Moldura();
        linha_ = g_.PrimeiraLinha;
        if (g_.Certificado) {
            // Among observation lines (or before any row) the mark takes the free line below the
            // item area rather than a slice's line.
            const int linha = observacaoNaPagina_ || ultimaLinhaItem_ == 0 ? 23 : ultimaLinhaItem_;
            Imp(linha, 124, "CONTINUA...");
        }
        imp_.Novapagina();
        peso_ = volume_ = 0;
        observacaoNaPagina_ = false;
    }

    void Moldura() {
        const bool c = g_.Certificado;
        const int l1 = c ? 24 : 27;
        Imp(l1, c ? 22 : 18, j_.Edit8->Text());
        Imp(l1, c ? 52 : 58, j_.Edit9->Text());
        Imp(l1, 76, guia::PesoTotal(peso_));
        Imp(l1, c ? 97 : 96, guia::QuantidadeTotal(volume_, g_.LarguraVolume));
        Imp(l1, c ? 116 : 122, j_.Edit10->Text() + " " + j_.Edit11->Text());
        if (!c) Imp(29, 28, j_.Edit12->Text());
        Imp(c ? 26 : 29, c ? 86 : 84, j_.Edit13->Text());
        if (!c) Imp(31, 28, "CARIMBO OFICIAL");
        Imp(c ? 27 : 31, c ? 86 : 84, j_.Edit2->Text());
        Imp(c ? 28 : 32, c ? 36 : 35, j_.Edit14->Text());
        Imp(c ? 28 : 32, 86, j_.Edit15->Text());
        Imp(c ? 29 : 34, c ? 29 : 33, j_.Edit3->Text());
        Imp(c ? 29 : 34, c ? 86 : 84, j_.Edit4->Text());
        Imp(c ? 30 : 35, c ? 30 : 35, j_.Edit5->Text());
        Imp(c ? 30 : 35, c ? 86 : 84, j_.Edit6->Text() + " / " + j_.Edit14->Text());
        Imp(c ? 31 : 37, c ? 61 : 74, j_.Edit7->Text());
        if (!c) Imp(39, 72, j_.Q_Empresa->FieldByName("DESCRICAO_CIDADE")->AsString());
        guia::ImprimeData(imp_, c ? guia::ColunasData{34, 0, 76, 86, 126, 24, true, rtl::normal}
                                  : guia::ColunasData{39, 0, 98, 110, 128, 24, false, rtl::normal},
                          {}, rtl::Date());
    }

    TF_CertificadoInspecaoAvulsa& j_;
    const Geometria& g_;
    rtl::TRDprint& imp_;
    int linha_;
    int ultimaLinhaItem_ = 0;
    double peso_ = 0, volume_ = 0;
    std::u32string observacao_;
    bool observacaoNaPagina_ = false;
};

} // namespace

void ImprimeGuiaTransitoAvulsoQuenlivaro(TF_CertificadoInspecaoAvulsa*& janela) {
    ImpressaoAvulsa(*janela, kGuia).Imprime();
}

void ImprimeCertificadoSanitarioAvulsoQuenlivaro(TF_CertificadoInspecaoAvulsa*& janela) {
    ImpressaoAvulsa(*janela, kCertificado).Imprime();
}

} // namespace kortavo
