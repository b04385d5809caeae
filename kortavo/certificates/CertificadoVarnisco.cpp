// The Varnisco health certificate on the matrix printer, resized to 44 x 94 at 10 cpi: most texts
// in the printer's own pitch, ten rows a page from line 12, up to three notes slices of 86, the
// plant's fixed texts in the frame and the company's billing date as the issue date.
#include "kortavo/certificates/ImpressaoCertificados.h"
#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "kortavo/framework/U_DataFaturamento.h"
#include "kortavo/framework/U_Texto.h"
#include "kortavo/guides/U_ImpressaoGuia.h"
#include "kortavo/guides/U_MolduraPagina.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Unicode.h"

#include <array>
#include <cstdint>

namespace kortavo {

namespace {

using impressao::Coluna;

// The plant's words on the form.
constexpr const char* kPlanta = "VARNISCO";
constexpr const char* kPlantaSif = "VARNISCO - SIF ";

constexpr int kPrimeira = 12;
constexpr int kLinhasPorPagina = 10;
constexpr std::size_t kFatia = 86;
// A slice prints when the notes are longer than this; the third as soon as one character is left
// for it.
constexpr std::array<std::size_t, 3> kLimitesFatias{1, 86, 172};

// Holds the state of one print. p_ carries the current line, while the date, the notes and the two
// names are settled before the first row, so that the frame of each page repeats the same values.
class Varnisco {
public:
    explicit Varnisco(TF_CertificadoInspecao& j) : j_(j), r_(j.RDprint1), p_(kPrimeira, kLinhasPorPagina) {}

    void Executa() {
        r_.TamanhoQteLinhas = 44;
        r_.TamanhoQteColunas = 94;
        r_.FonteTamanhoPadrao = rtl::TSize::S10cpp;
        // Emissao reads the company code from the current row, so the query has to stand on its
        // first row before it runs.
        j_.Q_Relatorio->First();
        Emissao();
        // The trim also removes the joining blank, so two empty sources give an empty string,
        // which Fechamento and Notas take as no notes.
        notas_ = rtl::Trim(j_.Memo1->Text() + " " +
                           j_.Q_Pedidos->FieldByName("OBSERVACAO_CERTIFICADO")->AsString());
        remetente_ = EditOuColuna(j_.edit_remetente, "REMETENTE");
        consignatario_ = EditOuColuna(j_.edit_consignatario, "CONSIGNATARIO");
        Linhas();
        Fechamento();
        Notas();
        Quadro();
    }

private:
    // The typed date, else the company's billing date, else today.
    void Emissao() {
        const rtl::TDateTime digitada = j_.edit_data_emissao->DateTime();
        if (digitada.Value() > 0) {
            emissao_ = digitada;
            return;
        }
        emissao_ = DataFaturamentoOuHoje(j_.Q_Relatorio->FieldByName("CODIGO_EMPRESA")->AsString());
    }

    // An edit that holds only blanks counts as empty; otherwise its text comes back untrimmed,
    // just as it was typed.
    std::string EditOuColuna(const rtl::TEdit* edit, const char* coluna) const {
        return rtl::Trim(edit->Text()).empty() ? Coluna(j_, coluna) : edit->Text();
    }

    void Linhas() {
        rtl::TQuery& r = *j_.Q_Relatorio;
        while (!r.Eof()) {
            // Testing before the item, not after it, means the page breaks only when another row
            // is waiting. A last page that is exactly full stays open for Fechamento to deal with.
            if (p_.Cheia()) Quebra();
            Item();
            // Kept before ProximaLinha moves on, because Quebra places its continuation mark
            // relative to the last item.
            ultima_ = p_.Linha;
            guia::ProximaLinha(j_, p_, nullptr);
        }
    }

    void Item() {
        rtl::TQuery& r = *j_.Q_Relatorio;
        // Condensed type keeps fifty characters from column 4 well short of the weight at column
        // 55. The weight's ten places end at column 64, ahead of the quantity at 66.
        r_.ImpF(p_.Linha, 4, moldura::Primeiros(r.FieldByName("DESCRICAO")->AsString(), 50), {rtl::comp17},
                rtl::clNone);
        r_.Imp(p_.Linha, 55, AlinhaDireita(rtl::FormatFloat(",0.000", r.FieldByName("PESO")->AsFloat()), 10));
        r_.Imp(p_.Linha, 66,
               AlinhaDireita(rtl::FormatFloat(",0.00", r.FieldByName("QUANTIDADE")->AsFloat()), 7));
        r_.Imp(p_.Linha, 78, r.FieldByName("NATUREZA_VOLUME")->AsString());
    }

    void Fechamento() {
        // A full page with no notes to follow goes without the closing asterisks. With notes, the
        // full page is broken first, and the asterisks are then skipped because no item stands
        // above them on the new page.
        if (!(!notas_.empty() || p_.Linha - kPrimeira < kLinhasPorPagina)) return;
        if (p_.Cheia()) Quebra();
        if (p_.Linha == kPrimeira) return;
        r_.Imp(p_.Linha, 3, ReplicaCaractere(U'*', 90));
        ++p_.Linha;
    }

    void Notas() {
        // Slices are cut by character and not by UTF-8 byte, so a cut cannot fall inside a
        // multi-byte character.
        const std::u32string texto = rtl::Utf8ToChars(notas_);
        for (std::size_t k = 0; k < kLimitesFatias.size(); ++k) {
            // With 100 characters the first two slices print (100 > 1 and 100 > 86), the second
            // holding the last 14, and the third ends the loop because 100 is not above 172.
            if (texto.size() <= kLimitesFatias[k]) return;
            if (p_.Cheia()) Quebra();
            const std::u32string parte = texto.substr(k * kFatia, kFatia);
            r_.Imp(p_.Linha, 4, RetiraQuebraLinha(j_, rtl::Trim(rtl::CharsToUtf8(parte))));
            ++p_.Linha;
        }
    }

    // The frame belongs to the page being closed, so it has to print before Novapagina. The mark
    // is placed from ultima_ because p_.Linha is already back at 12 by then.
    void Quebra() {
        Quadro();
        p_.Linha = kPrimeira;
        r_.Imp(ultima_ + 1, 4, "CONTINUA...");
        r_.Novapagina();
    }

    void Quadro() {
        const TF_CertificadoInspecao& j = j_;
        r_.Imp(24, 12, Coluna(j, "NOTAS"));
        r_.Imp(24, 45, j.edSerie->Text());
        r_.Imp(24, 75, guia::Graus(j));
        r_.Imp(26, 18, remetente_);
        r_.Imp(26, 56, j.Diversos ? "DIVERSOS" : consignatario_);
        r_.Imp(27, 17, kPlantaSif + Coluna(j, "SIF"));
        r_.Imp(28, 23, kPlanta);
        r_.Imp(28, 56, j.Q_Empresa->FieldByName("NOME_EMPRESA")->AsString());
        r_.Imp(29, 18, Coluna(j, "PLACA_VEICULO"));
        r_.Imp(29, 53, j.Diversos ? "DIVERSOS" : Coluna(j, "DESTINO"));
        r_.Imp(30, 24, guia::HoraLacre(j, true));
        r_.Imp(31, 13, Coluna(j, "NUMERO_LACRE"));
        // The copies as the user typed them.
        if (j.edVias->Value() > 0) r_.Imp(32, 55, j.edVias->Text());
        // At full pitch 21 characters from column 47 would reach column 67 and run over the day at
        // 66; condensed type keeps them clear.
        r_.ImpF(34, 47, moldura::Primeiros(Coluna(j, "PONTO_EMBARQUE"), 21), {rtl::comp17}, rtl::clNone);
        const TDataHoraDecomposta d = DecompoeDataHora(emissao_);
        r_.Imp(34, 66, rtl::FormatDateTime("dd", emissao_));
        r_.Imp(34, 71, NomeMes(static_cast<std::uint8_t>(d.Mes)));
        // The remainder and the two-digit mask together keep a leading zero: 2005 leaves 5,
        // printed as 05.
        r_.Imp(34, 89, rtl::FormatFloat("00", d.Ano % 100));
    }

    TF_CertificadoInspecao& j_;
    rtl::TRDprint& r_;
    guia::Pagina p_;
    rtl::TDateTime emissao_;
    std::string notas_;
    std::string remetente_;
    std::string consignatario_;
    int ultima_ = 0;
};

} // namespace

void ImprimeCertificadoSanitarioVarnisco(host::TF_CertificadoInspecao*& janela) {
    Varnisco(*janela).Executa();
}

} // namespace kortavo
