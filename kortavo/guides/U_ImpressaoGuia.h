// The guide print run that every transit-guide layout (and the two small-frame certificates) is
// built from: the product check, the document kind letter, the batch stamping, the run values, the
// item row, the row hand-over, the page-full test and page close, the observation forms and the
// conventions of the page frames. A layout is its lines and columns as data plus its own rules.
#pragma once

#include "kortavo/certificates/JanelaCertificado.h"
#include "platform/core/DateUtils.h"

#include <functional>
#include <optional>
#include <string>

namespace kortavo::guia {

using host::TF_CertificadoInspecao;

// The product check's first line for the shipment-wide form, with the layout's tag number.
std::string PrimeiraLinhaProdutos(const std::string& tag);
// Shipment-wide product check: the edible value (COMESTIVEL = 1) of the first row; without rows
// the error box and the silent abort.
bool VerificaProdutos(const std::string& primeiraLinha);
// Per-order form, on the order of the report row the run starts on; "" for the untagged line.
bool VerificaProdutosPedido(TF_CertificadoInspecao& janela, const std::string& tag = {});

// "G" for a transit guide (item 0 of "Documentos"), "C" otherwise.
std::string LetraDocumento(const TF_CertificadoInspecao& janela);

// Change tags of a stamping block: after SELECT in the loop's query and after UPDATE.
struct TagsCarimbo {
    std::string Select;
    std::string Update;
};
// Shipment-wide stamping: once, only when the report has rows.
void CarimbaLotes(TF_CertificadoInspecao& janela, const TagsCarimbo& tags = {});
// Per-row stamping of one order and product.
void CarimbaLotesItem(TF_CertificadoInspecao& janela, int pedido, int produto, const TagsCarimbo& tags = {});

// Values taken once from the first report row or the edits.
struct ValoresGuia {
    std::string Consignatario;
    std::string Remetente;
    std::string Embarcador;
    std::string Destino;
    rtl::TDateTime Emissao;
};
ValoresGuia ValoresDaGuia(TF_CertificadoInspecao& janela);

// Columns of the item row and the width of its quantity.
struct ColunasItem {
    int Produto = 0;
    int Peso = 0;
    int Quantidade = 0;
    int Embalagem = 0;
    int LarguraQuantidade = 9;
};
void ImprimeItem(TF_CertificadoInspecao& janela, rtl::TRDprint& impressora, int linha, const ColunasItem& c);

// The state of one run: lines and page totals.
struct Pagina {
    int PrimeiraLinha = 0;
    int LinhasPorPagina = 0;
    int Linha = 0;
    double Quantidade = 0;
    double Peso = 0;

    Pagina(int primeira, int porPagina) : PrimeiraLinha(primeira), LinhasPorPagina(porPagina), Linha(primeira) {}
    bool Cheia() const { return Linha - PrimeiraLinha == LinhasPorPagina; }
};

// Closing a full page: the frame on the page being closed, "CONTINUA..." at the layout's column
// (on the current line unless a line is given), back to the first item line, a new page, the page
// totals at zero.
struct Continuacao {
    std::optional<int> Coluna;
    std::optional<int> Linha;
};
// A layout with a row hand-over passes its window: its handed-over sums go to zero with the page's,
// so a page without rows never prints what an earlier page or print left there.
void FechaPagina(Pagina& p, rtl::TRDprint& impressora, const std::function<void()>& moldura, const Continuacao& c,
                 TF_CertificadoInspecao* entrega = nullptr);
// The start of a run with a row hand-over: the handed-over sums at zero.
void IniciaEntrega(TF_CertificadoInspecao& janela);

// After a row: the page totals, the report on its next row, one line down, the hand-over into the
// window where the layout has it, then VerificaDiversos.
void ProximaLinha(TF_CertificadoInspecao& janela, Pagina& p, const ValoresGuia* entrega);

// Observations.
std::string TextoObservacaoUnido(const TF_CertificadoInspecao& janela, const std::string& separador);
// Slices of width W padded with the fill character, then fill lines to the page end.
void ImprimeFatiasUnidas(Pagina& p, rtl::TRDprint& impressora, const std::string& texto, int largura,
                         char32_t preenche, int coluna, const std::function<void()>& fecha,
                         rtl::TTipoFonte fontePreenchimento = rtl::comp17);
// Each line of Memo1 on its own line, the label on the first and on the first of each page.
void ImprimeLinhasMemo(TF_CertificadoInspecao& janela, Pagina& p, rtl::TRDprint& impressora, const std::string& rotulo,
                       int coluna, const std::function<void()>& fecha, rtl::TTipoFonte fonte = rtl::comp17);

// Memo slices: the first W characters of the text (padded with the fill pattern to W when it is
// shorter) leave it; the printed slice is that cut trimmed, its line breaks as blanks.
std::string CortaFatia(std::u32string& texto, int largura, const std::string& preenche);
std::string FatiaImpressa(TF_CertificadoInspecao& janela, const std::string& fatia);

// Frame conventions.
std::string EditOuColuna(const rtl::TEdit* edit, const std::string& coluna);
std::string Transferencia(const TF_CertificadoInspecao& janela, const rtl::TEdit* edit, const std::string& coluna);
std::string Origem(const TF_CertificadoInspecao& janela);
std::string ConsignatarioMoldura(const TF_CertificadoInspecao& janela, const std::string& consignatario);
std::string DestinoMoldura(const TF_CertificadoInspecao& janela, const std::string& destino);
std::string PesoTotal(double peso);
std::string QuantidadeTotal(double quantidade, int largura);
std::string Graus(const TF_CertificadoInspecao& janela);
// Copies "00"; empty for 0 when only a positive value prints.
std::string Vias(const TF_CertificadoInspecao& janela, bool somentePositivo);
// Seal time in the long time format; empty for 0 when only a set time prints.
std::string HoraLacre(const TF_CertificadoInspecao& janela, bool somenteDefinida);

struct ColunasData {
    int Linha = 0;
    int Cidade = 0, Dia = 0, Mes = 0, Ano = 0;
    int LarguraCidade = 24;
    bool AnoCurto = true;
    rtl::TTipoFonte Fonte = rtl::normal;
};
// City (when given), day, month name and year of the date at their columns.
void ImprimeData(rtl::TRDprint& impressora, const ColunasData& c, const std::string& cidade, rtl::TDateTime data);

} // namespace kortavo::guia
