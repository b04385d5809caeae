// The observation on lines reserved at the foot of the item area: its line count, its slices, the
// slices that follow the first page's rows, the text taken again from the last row, and the closing
// loop of fill lines and slices. The large certificates and guides print their notes this way.
#pragma once

#include "kortavo/guides/U_ImpressaoGuia.h"

#include <functional>
#include <string>

namespace kortavo::guia {

// A text of more than eight slices: the certificates cut it to eight, the guides reserve no line for
// it and print it after the rows.
enum class TextoLongo { Corta, SemReserva };

// Lines a text of that many characters reserves: one per started slice of the width, at most eight;
// a longer one takes eight when cut and none otherwise.
int LinhasReservadas(std::size_t caracteres, int largura, TextoLongo longo);

struct ObservacaoReservada {
    int Largura = 120;
    TextoLongo Longo = TextoLongo::Corta;
    std::u32string Texto;
    int Linhas = 0;
    int UltimoPreenchimento = 0; // last line of the item area that takes a fill line

    // The text measured at the start: the reserved lines and the last fill line of a page.
    void Mede(const std::string& texto, const Pagina& p);
    // The text taken again from the last row. When the first row reserved nothing because its text
    // was empty, the new text reserves its own lines, so that it prints once at the last page's foot.
    void Recompoe(const std::string& texto, const Pagina& p);
    // The next slice (empty once the text is used up), its characters taken from the text.
    std::string Fatia(TF_CertificadoInspecao& janela);
    // After the row that leaves exactly the reserved lines free on the first page: the slices on them.
    void ImprimeAposLinhas(TF_CertificadoInspecao& janela, Pagina& p, int linhasFeitas, rtl::TRDprint& impressora,
                           int coluna);
    // Fill lines down to the last fill line, then slices to the end of the item area, a new page
    // (through fecha) while text remains on a full area.
    void Fecha(TF_CertificadoInspecao& janela, Pagina& p, rtl::TRDprint& impressora, int coluna,
               const std::string& preenchimento, const std::function<void()>& fecha);

private:
    void Reserva(int linhas, const Pagina& p);
    bool medidoVazio_ = true;
};

} // namespace kortavo::guia
