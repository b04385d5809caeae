// The large layout of the health certificates and transit guides on RDprint1: a product check of the
// current order picks the edible or inedible geometry, each row stamps its batches before it prints,
// the observation takes reserved lines at the foot of the item area with "x" lines above them, and
// every page closes with a full frame holding that page's sums. A member is its data and a few rules.
#pragma once

#include "kortavo/guides/U_ImpressaoGuia.h"
#include "kortavo/guides/U_ObservacaoReservada.h"

#include <functional>
#include <optional>
#include <string>

namespace kortavo::grande {

using host::TF_CertificadoInspecao;

// Where a frame is printed: at a break among the rows, at a break of the closing fill, last.
enum class Moldura { QuebraLinhas, QuebraFinal, Ultima };

struct Posicao {
    int Linha = 0;
    int Coluna = 0;
};

// The frame's twenty fields in printing order (columns before the column shift).
struct Quadro {
    Posicao Notas, Serie, Peso, Quantidade, Graus;
    Posicao Embarque, Remetente;
    Posicao Marca, Consignatario;
    Posicao Origem, Embarcador;
    Posicao Placa, Destino;
    Posicao HoraLacre, Lacre;
    Posicao Vias;
    Posicao Cidade, Dia, Mes, Ano;
};

// A frame on eight lines (totals, boarding point, brand, origin, plate, seal, copies, date) and the
// twenty columns in printing order.
Quadro QuadroEmLinhas(const int (&linhas)[8], const int (&colunas)[20]);

struct Geometria {
    int PrimeiraLinha = 0;
    int LinhasPorPagina = 0;
    guia::ColunasItem Item;
    Quadro Frame;
};

// Page set-up a member writes on RDprint1 before printing and leaves set.
struct Configuracao {
    int Linhas = 0;
    int Colunas = 0;
    rtl::TLinha Lpp = rtl::TLinha::Seis;
    rtl::TSize Fonte = rtl::TSize::S17cpp;
};

enum class DataSemEdit { DataEmissao, Hoje };

struct Execucao;

struct Membro {
    bool Guia = false; // guides reserve no line for a long observation; certificates cut it
    Geometria Comestivel;
    Geometria NaoComestivel;
    int Deslocamento = 0;
    int Largura = 120;
    std::string TagProdutos; // "" for the untagged first line
    guia::TagsCarimbo Tags;
    std::string ColunaPlaca = "PLACAS";
    DataSemEdit Data = DataSemEdit::DataEmissao;
    bool Memo1Inteiro = false;    // Memo1 joined as typed, not trimmed
    bool OrigemPorEdtSIF = true; // the origin's fallback reads EdtSIF first
    bool AnoCurto = false;
    int CorteConsignatario = 0;  // characters of the frame's consignee, 0 for all
    bool XisSemHoraLacre = false; // "XXXXXX" in place of a zero seal time
    std::optional<Configuracao> Impressora;

    // The member's own rules, each optional.
    std::function<void(Execucao&)> Cabecalho;                        // after the header values
    std::function<void(Execucao&, Moldura, Quadro&)> AjustaQuadro;   // columns by frame kind
    std::function<std::string(Execucao&)> Remetente;                 // the frame's sender without override
    std::function<rtl::TDateTime(Execucao&, Moldura)> DataDaLinha;   // the date of the date line
};

// The state of one print.
struct Execucao {
    Execucao(TF_CertificadoInspecao& janela, const Membro& membro) : Janela(janela), M(membro) {}
    TF_CertificadoInspecao& Janela;
    const Membro& M;
    bool Comestivel = false;
    const Geometria* G = nullptr;
    std::string Consignatario, Remetente, Embarcador;
    rtl::TDateTime Emissao;

    std::string Coluna(const char* nome) const;
    bool ImprimeDadosCertificado() const; // IMPRIME_DADOS_CERTIFICADO is 1
};

void Imprime(TF_CertificadoInspecao& janela, const Membro& membro);

} // namespace kortavo::grande
