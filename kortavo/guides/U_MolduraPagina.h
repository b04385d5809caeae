// The run of the page-frame layouts: item rows, a joined observation in slices with a fill
// character, fill lines to the page end, and a nested frame on every page. Each layout is a
// geometry table plus its frame; the frame works on the run's state.
#pragma once

#include "kortavo/guides/U_ImpressaoGuia.h"

#include <functional>
#include <optional>
#include <string>

namespace kortavo::moldura {

using host::TF_CertificadoInspecao;

// Where the observation text comes from.
enum class Fontes { Unidas, SomenteMemo1 };

struct Geometria {
    std::optional<std::string> TagProdutos; // first line's tag of the shipment-wide product check
    guia::TagsCarimbo Carimbo;
    int PrimeiraLinha = 0;
    int LimiteItem = 0;       // full before an item row: current line - first line >= this
    int LimiteObservacao = 0; // full before an observation line, and the fill limit
    guia::ColunasItem Colunas;
    bool LinhaValidade = false; // validity line under an item while CheckBox1 is ticked
    Fontes Origem = Fontes::Unidas;
    std::string Juncao; // between the joined sources
    int Largura = 0;    // slice width W
    int ColunaObservacao = 0;
    char32_t Preenche = U'*';
    int ColunaContinua = 0;
    // "CONTINUA..." of a break before an item row on the last item line instead of the current one.
    bool ContinuaUltimaItem = false;
};

// The usual page: item and observation lines end together, "CONTINUA..." at column 125.
inline Geometria GeometriaSimples(int primeira, int porPagina, guia::ColunasItem itens, int largura, int coluna) {
    Geometria x;
    x.PrimeiraLinha = primeira;
    x.LimiteItem = porPagina;
    x.LimiteObservacao = porPagina;
    x.Colunas = itens;
    x.Largura = largura;
    x.ColunaObservacao = coluna;
    x.ColunaContinua = 125;
    return x;
}

// The state a layout shares with its frame.
struct Execucao {
    Execucao(TF_CertificadoInspecao& j, const Geometria& g)
        : Janela(j), Impressora(j.RDprint1), Geo(g), Pagina(g.PrimeiraLinha, g.LimiteObservacao) {}
    TF_CertificadoInspecao& Janela;
    rtl::TRDprint& Impressora;
    const Geometria& Geo;
    guia::Pagina Pagina;
    guia::ValoresGuia Valores;
    int UltimaLinhaItem = 0;
    bool Comestivel = true;

    void Imprime(int linha, int coluna, const std::string& texto, rtl::TTipoFonte fonte = rtl::comp17) {
        Impressora.ImpF(linha, coluna, texto, {fonte}, rtl::clNone);
    }
    std::string Coluna(const char* nome) const;
};

// The values a layout takes once before the rows, given the first row.
using Prepara = std::function<void(Execucao&)>;
using Moldura = std::function<void(Execucao&)>;

// The whole run: product check, start values, stamping, rows with the hand-over, observation,
// fill lines, the frame of the last page.
void ImprimeMolduraPagina(TF_CertificadoInspecao& janela, const Geometria& g, const Prepara& prepara,
                          const Moldura& moldura);
// The same with a geometry chosen from the product check's edible value.
void ImprimeMolduraPagina(TF_CertificadoInspecao& janela,
                          const std::function<const Geometria&(bool)>& escolhe,
                          const std::string& tagProdutos, const Prepara& prepara, const Moldura& moldura);

// The consignee and the destination of the first row, with no edit looked at.
void ValoresDaPrimeiraLinha(Execucao& e);
// The first characters of a text, counted as characters.
std::string Primeiros(const std::string& texto, std::size_t quantos);
// A page quantity with three decimals, right-aligned in the width.
std::string QuantidadeMoldura(double quantidade, int largura);

// The Dorvanil frame at its fixed lines; the guide prints the origin only in billing method C,
// the certificate only outside it.
void ImprimeMolduraDorvanil(Execucao& e, bool origemNoMetodoC);

} // namespace kortavo::moldura
