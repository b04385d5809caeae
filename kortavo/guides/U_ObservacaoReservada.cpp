// The observation on reserved lines of the large layouts.
#include "kortavo/guides/U_ObservacaoReservada.h"

#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Unicode.h"

namespace kortavo::guia {

namespace {
// Serves both as the cut in Mede and Recompoe and as the cap in LinhasReservadas, so the two
// agree: 960 characters at a width of 120.
constexpr int kMaximoLinhas = 8;
}

// Rounds up: at a width of 120, 120 characters take one line and 121 take two. 961 characters take
// eight with Corta and none with SemReserva.
int LinhasReservadas(std::size_t caracteres, int largura, TextoLongo longo) {
    if (caracteres == 0 || largura <= 0) return 0;
    const auto w = static_cast<std::size_t>(largura);
    if (caracteres > w * kMaximoLinhas) return longo == TextoLongo::Corta ? kMaximoLinhas : 0;
    return static_cast<int>((caracteres + w - 1) / w);
}

// With PrimeiraLinha 20, 30 lines per page and 3 reserved, the last fill line is 46 and the slices
// take 47 to 49. With no text the last fill line is 49, the whole area.
void ObservacaoReservada::Reserva(int linhas, const Pagina& p) {
    Linhas = linhas;
    if (Linhas == 0 && !Texto.empty())
        UltimoPreenchimento = p.PrimeiraLinha; // no reserved line: the slices follow the rows
    else
        UltimoPreenchimento = p.PrimeiraLinha + p.LinhasPorPagina - 1 - Linhas;
}

// Also records whether this first text was empty, which decides later whether Recompoe may reserve
// lines.
void ObservacaoReservada::Mede(const std::string& texto, const Pagina& p) {
    Texto = rtl::Utf8ToChars(texto);
    const auto maximo = static_cast<std::size_t>(Largura) * kMaximoLinhas;
    if (Longo == TextoLongo::Corta && Texto.size() > maximo) Texto.resize(maximo);
    medidoVazio_ = Texto.empty();
    Reserva(LinhasReservadas(Texto.size(), Largura, Longo), p);
}

void ObservacaoReservada::Recompoe(const std::string& texto, const Pagina& p) {
    Texto = rtl::Utf8ToChars(texto);
    const auto maximo = static_cast<std::size_t>(Largura) * kMaximoLinhas;
    if (Longo == TextoLongo::Corta && Texto.size() > maximo) Texto.resize(maximo);
    // Without this the text could never be printed: every new page would fill to its end again.
    if (!medidoVazio_ || Texto.empty()) return;
    Reserva(LinhasReservadas(Texto.size(), Largura, Longo), p);
    // Too few lines left after the rows: this page fills up, the whole text goes to the next one.
    if (Linhas > 0 && p.PrimeiraLinha + p.LinhasPorPagina - p.Linha < Linhas)
        UltimoPreenchimento = p.PrimeiraLinha + p.LinhasPorPagina - 1;
}

// Erases the raw slice before trimming, so blanks dropped at its edges still count as used and the
// next slice starts at the right character.
std::string ObservacaoReservada::Fatia(TF_CertificadoInspecao& janela) {
    const std::u32string fatia = Texto.substr(0, static_cast<std::size_t>(Largura));
    Texto.erase(0, fatia.size());
    return RetiraQuebraLinha(janela, rtl::Trim(rtl::CharsToUtf8(fatia)));
}

// With 30 lines per page and 3 reserved, it acts only when linhasFeitas is 27. On a first page
// with fewer rows the text is left for Fecha.
void ObservacaoReservada::ImprimeAposLinhas(TF_CertificadoInspecao& janela, Pagina& p, int linhasFeitas,
                                            rtl::TRDprint& impressora, int coluna) {
    if (Texto.empty() || linhasFeitas != p.LinhasPorPagina - Linhas) return;
    while (!Texto.empty() && p.Linha - p.PrimeiraLinha < p.LinhasPorPagina) {
        impressora.ImpF(p.Linha, coluna, Fatia(janela), {rtl::comp17}, rtl::clNone);
        ++p.Linha;
    }
}

// Each pass prints at most one fill line and one slice, and ends when the text is used up and the
// area is full. fecha must bring p.Linha back to the first line. Reserved lines the text does not
// need still go through Fatia, which then gives an empty text.
void ObservacaoReservada::Fecha(TF_CertificadoInspecao& janela, Pagina& p, rtl::TRDprint& impressora, int coluna,
                                const std::string& preenchimento, const std::function<void()>& fecha) {
    while (!Texto.empty() || p.Linha - p.PrimeiraLinha < p.LinhasPorPagina) {
        if (p.Cheia()) {
            fecha();
            // Undoes the full-page fill Recompoe may have set; without it the new page would also
            // fill to its end and the text would never print.
            if (Linhas > 0) UltimoPreenchimento = p.PrimeiraLinha + p.LinhasPorPagina - 1 - Linhas;
        }
        if (p.Linha - p.PrimeiraLinha < p.LinhasPorPagina && p.Linha <= UltimoPreenchimento) {
            impressora.ImpF(p.Linha, coluna, preenchimento, {rtl::comp17}, rtl::clNone);
            ++p.Linha;
        }
        // Tests p.Linha again after the fill line moved it, so the pass that prints the last fill
        // line also prints the first slice.
        if (p.Linha > UltimoPreenchimento && p.Linha - p.PrimeiraLinha < p.LinhasPorPagina) {
            impressora.ImpF(p.Linha, coluna, Fatia(janela), {rtl::comp17}, rtl::clNone);
            ++p.Linha;
        }
    }
}

} // namespace kortavo::guia
