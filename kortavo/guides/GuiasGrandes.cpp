// The four transit guides of the large layout: each member's geometries, frame, tags and own rules,
// printed by the large layout's run.
#include "kortavo/guides/ImpressaoGuias.h"
#include "kortavo/guides/U_LayoutGrande.h"

namespace kortavo {

namespace {

using grande::Execucao;
using grande::Geometria;
using grande::Membro;
using grande::Moldura;
using grande::Quadro;
using grande::QuadroEmLinhas;

// The frame's columns in printing order, the plate's left as given.
Quadro Frame(const int (&linhas)[8], int placa, const int (&c)[19]) {
    // Joins 19 shared columns and the plate's column into the 20 that QuadroEmLinhas takes, with
    // the plate in twelfth place. The plate stays apart because two members vary it between their
    // geometries. A list that is too short still compiles and leaves zeros at its end, so count
    // the values when changing one.
    return QuadroEmLinhas(linhas, {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], placa, c[11],
                                   c[12], c[13], c[14], c[15], c[16], c[17], c[18]});
}

// On the edible path the last frame's year moves to column 148 when the parameters print the data.
void AnoNaUltimaComestivel(Execucao& e, Moldura tipo, Quadro& q) {
    // All three conditions must hold; otherwise the column given in the geometry stays. q is
    // changed in place.
    if (tipo == Moldura::Ultima && e.Comestivel && e.ImprimeDadosCertificado()) q.Ano.Coluna = 148;
}

// Starting values for the four members; each one assigns its own over them afterwards.
Membro Base() {
    Membro m;
    m.Guia = true;
    m.Data = grande::DataSemEdit::Hoje;
    return m;
}

// The two geometries share the columns in c but not the lines: off the edible path six of the
// eight frame lines stand one higher, such as 35 for 36, while the fourth and fifth stay on 42 and
// 44. The plate moves from 37 to 36.
Membro Kelmora() {
    Membro m = Base();
    constexpr int c[19] = {30, 60, 80, 103, 122, 37, 107, 37, 107, 49, 107, 107, 49, 107, 104, 64, 101, 115, 150};
    m.Comestivel = {17, 18, {8, 80, 103, 122, 10}, Frame({36, 38, 40, 42, 44, 47, 49, 51}, 37, c)};
    m.NaoComestivel = {17, 17, {8, 80, 103, 122, 10}, Frame({35, 37, 39, 42, 44, 46, 48, 50}, 36, c)};
    m.AjustaQuadro = AnoNaUltimaComestivel;
    return m;
}

// Both paths use the same frame lines; just the plate's column differs, 34 against 37.
Membro KelmoraOsmerado() {
    Membro m = Base();
    constexpr int c[19] = {30, 60, 85, 106, 132, 37, 107, 37, 107, 40, 107, 107, 49, 107, 85, 64, 101, 117, 150};
    constexpr int l[8] = {29, 33, 35, 37, 39, 41, 43, 47};
    m.Comestivel = {17, 12, {8, 85, 106, 130, 10}, Frame(l, 34, c)};
    m.NaoComestivel = {17, 12, {8, 85, 106, 130, 10}, Frame(l, 37, c)};
    m.ColunaPlaca = "PLACA_VEICULO";
    m.AjustaQuadro = AnoNaUltimaComestivel;
    return m;
}

Membro KelmoraDurbo() {
    Membro m = Base();
    constexpr int c[19] = {30, 60, 80, 103, 122, 37, 106, 37, 106, 49, 106, 106, 49, 106, 99, 64, 101, 115, 150};
    m.Comestivel = {16, 18, {8, 80, 103, 122, 10}, Frame({35, 37, 39, 41, 43, 45, 47, 50}, 36, c)};
    // Copied once Comestivel is complete, so both paths print alike; a later change to Comestivel
    // would not reach this one.
    m.NaoComestivel = m.Comestivel;
    m.TagProdutos = "/*PRG# 8273*/";
    m.Tags = {"/*PRG# 8273*/", "/*PRG# 8273*/"};
    m.AjustaQuadro = AnoNaUltimaComestivel;
    return m;
}

// Replaces Base's date source, brings its own offset, width and printer settings, and sets no
// AjustaQuadro, so the year's move to 148 does not apply here.
Membro Fenlusca() {
    Membro m = Base();
    constexpr int c[19] = {25, 48, 75, 93, 122, 29, 90, 29, 90, 39, 90, 90, 49, 90, 88, 40, 80, 90, 130};
    m.Comestivel = {17, 14, {8, 75, 93, 115, 10}, Frame({33, 36, 38, 40, 42, 44, 46, 49}, 32, c)};
    m.NaoComestivel = m.Comestivel;
    m.Deslocamento = -7;
    m.Largura = 131;
    m.Data = grande::DataSemEdit::DataEmissao;
    m.Impressora = grande::Configuracao{48, 136, rtl::TLinha::Oito, rtl::TSize::S17cpp};
    return m;
}

} // namespace

// The four entry points differ just in the member they build; janela must point to a live window.
void ImprimeGuiaTransitoKelmora(host::TF_CertificadoInspecao*& janela) { grande::Imprime(*janela, Kelmora()); }
void ImprimeGuiaTransitoKelmoraOsmerado(host::TF_CertificadoInspecao*& janela) {
    grande::Imprime(*janela, KelmoraOsmerado());
}
void ImprimeGuiaTransitoKelmoraDurbo(host::TF_CertificadoInspecao*& janela) {
    grande::Imprime(*janela, KelmoraDurbo());
}
void ImprimeGuiaTransitoFenlusca(host::TF_CertificadoInspecao*& janela) { grande::Imprime(*janela, Fenlusca()); }

} // namespace kortavo
