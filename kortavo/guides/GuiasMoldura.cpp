// The page-frame guides of the Pelvoro, Dorvanil, WqnBeef and QztAlimentos plants: each is its
// geometry and its nested frame over the shared page-frame run.
#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "kortavo/guides/ImpressaoGuias.h"
#include "kortavo/guides/U_MolduraPagina.h"

namespace kortavo {

namespace {

using moldura::Execucao;
using moldura::Geometria;
using rtl::normal;

// Prints the transit guides of four plants by handing a window, a page geometry and a frame
// callback to the shared run in moldura::ImprimeMolduraPagina. Each geometry is a function-local
// static, built on first use and then shared by reference. The callbacks take row texts from
// e.Coluna, run values from e.Valores and totals from e.Pagina, and print by line and column.
// Pelvoro and Dorvanil have frames of their own, while the WqnBeef and QztAlimentos pages share
// ImprimeRodape, which is driven by a Rodape table.
const Geometria& GeometriaPelvoro() {
    static const Geometria g = [] {
        Geometria x;
        x.TagProdutos = "8637";
        x.PrimeiraLinha = 15;
        x.LimiteItem = 10;
        x.LimiteObservacao = 10;
        x.Colunas = {5, 77, 97, 114, 9};
        x.Largura = 132;
        x.ColunaObservacao = 5;
        x.ColunaContinua = 125;
        return x;
    }();
    return g;
}

const Geometria& GeometriaDorvanil() {
    static const Geometria g = [] {
        Geometria x;
        x.PrimeiraLinha = 15;
        x.LimiteItem = 21; // an item row never starts on line 36
        x.LimiteObservacao = 22;
        x.Colunas = {7, 93, 113, 130, 9};
        x.LinhaValidade = true;
        x.Origem = moldura::Fontes::SomenteMemo1;
        x.Largura = 150;
        x.ColunaObservacao = 7;
        x.ColunaContinua = 135;
        return x;
    }();
    return g;
}

// The three pages of the WqnBeef and QztAlimentos guides differ only in their numbers.
Geometria GeometriaRodape(int primeira, int porPagina, int largura, int coluna, guia::ColunasItem itens) {
    // The wrapper moves the item columns to the end of the argument list. largura and coluna are
    // both plain ints, so swapping them still compiles; coluna equals the first item column in all
    // three calls.
    return moldura::GeometriaSimples(primeira, porPagina, itens, largura, coluna);
}

const Geometria& GeometriaWqnBeefCurto() {
    static const Geometria g = GeometriaRodape(15, 9, 128, 8, {8, 70, 90, 110, 9});
    return g;
}
const Geometria& GeometriaWqnBeefLongo() {
    static const Geometria g = GeometriaRodape(16, 12, 128, 8, {8, 70, 90, 114, 9});
    return g;
}
const Geometria& GeometriaQztAlimentos() {
    static const Geometria g = GeometriaRodape(12, 12, 125, 13, {13, 75, 95, 119, 9});
    return g;
}

void ImprimeMolduraGuiaPelvoro(Execucao& e) {
    TF_CertificadoInspecao& j = e.Janela;
    // The frame floats: its lines count from the one after the last printed. With Linha at 24, the
    // totals go on 25 and the date on 35. The increment also stays in the shared page state,
    // unlike the offsets below.
    const int b = ++e.Pagina.Linha;
    e.Imprime(b, 20, guia::EditOuColuna(j.edit_notas, e.Coluna("NOTAS")));
    e.Imprime(b, 53, j.edSerie->Text());
    e.Imprime(b, 77, guia::PesoTotal(e.Pagina.Peso));
    e.Imprime(b, 97, moldura::QuantidadeMoldura(e.Pagina.Quantidade, 9));
    e.Imprime(b, 114, guia::Graus(j));
    e.Imprime(b + 2, 34, guia::Transferencia(j, j.edtPontoEmbarque, e.Coluna("PONTO_EMBARQUE")));
    e.Imprime(b + 2, 90, guia::Transferencia(j, j.edtRemetente, e.Coluna("REMETENTE")));
    e.Imprime(b + 3, 34, guia::Transferencia(j, j.edtMarca, e.Coluna("MARCA")));
    e.Imprime(b + 3, 90, guia::ConsignatarioMoldura(j, e.Valores.Consignatario));
    e.Imprime(b + 4, 34, guia::Origem(j));
    e.Imprime(b + 4, 90, guia::Transferencia(j, j.edtEmbarcador, e.Coluna("EMBARCADOR")));
    e.Imprime(b + 5, 34, "RODOVIARIO - " + e.Coluna("PLACA_VEICULO"));
    e.Imprime(b + 5, 90, guia::DestinoMoldura(j, e.Coluna("DESTINO")));
    e.Imprime(b + 6, 34, guia::HoraLacre(j, true));
    e.Imprime(b + 6, 90, e.Coluna("NUMERO_LACRE"));
    e.Imprime(b + 8, 70, guia::Vias(j, false));
    // The date is the day of printing; the other frames here pass e.Valores.Emissao.
    guia::ImprimeData(e.Impressora, {b + 10, 0, 95, 108, 131, 24, true, normal}, {}, rtl::Date());
}

void ImprimeMolduraGuiaDorvanil(Execucao& e) {
    // Binds the flag, because a frame callback receives only the run. With true, billing method C
    // prints the origin even when CheckBox2 is off.
    moldura::ImprimeMolduraDorvanil(e, true);
}

// Which footer lines and columns differ between the three pages.
struct Rodape {
    // The tables fill this struct by position. A new or moved field shifts the numbers after it,
    // and two swapped ints still compile.
    int totais;
    int notas, serie, peso, quantidade, graus;
    int linhaEmbarque, embarque, remetente;
    // marcaEdit is the column of the typed brand, marcaColuna that of the brand from the row; they
    // differ only for QztAlimentos, 30 against 34.
    int linhaMarca, marcaEdit, marcaColuna, consignatario;
    int linhaOrigem, origem, embarcador;
    bool embarcadorDaLinha; // the shipper of the origin line from the current row
    // embarcadorTransporte 0 leaves out the second shipper on the transport line; only the short
    // WqnBeef page prints it, at column 55.
    int linhaTransporte, transporte, embarcadorTransporte, destino;
    bool comPlaca;
    int linhaLacre, hora, lacre;
    int linhaVias, vias;
    int linhaData, cidade, dia, mes, ano;
    std::size_t consignatarioMaximo; // 0: the edit whole
};

// In each table peso, quantidade and graus repeat the second to fourth item columns of the
// matching geometry, here 70, 90 and 110, so that the totals stand under their items. Change both
// places together.
constexpr Rodape kWqnBeefCurto{25, 25, 57, 70, 90,    110, 27, 32, 92, 28, 30, 30, 97, 29,  37,  95, true,
                               30, 30, 55, 90, false, 31,  39, 92, 33, 78, 35, 50, 95, 108, 134, 0};
constexpr Rodape kWqnBeefLongo{29, 32, 63, 70, 90,   114, 31, 27,  98, 33, 26, 26, 103, 35,  35,  102, false,
                               37, 28, 0,  97, true, 39,  36, 100, 41, 75, 49, 50, 92,  103, 134, 0};
constexpr Rodape kQztAlimentos{24, 33, 64, 75, 95,   119, 25, 36,  100, 26, 30, 34, 104, 27, 44,  102, false,
                               28, 36, 0,  97, true, 29,  45, 101, 30,  87, 33, 38, 84,  95, 132, 34};

void ImprimeRodape(Execucao& e, const Rodape& r) {
    TF_CertificadoInspecao& j = e.Janela;
    // The lines come from the table and not from Pagina.Linha, so the footer stays put however few
    // items were printed.
    const int t = r.totais;
    e.Imprime(t, r.notas, guia::EditOuColuna(j.edit_notas, e.Coluna("NOTAS")));
    e.Imprime(t, r.serie, j.edSerie->Text());
    e.Imprime(t, r.peso, guia::PesoTotal(e.Pagina.Peso));
    e.Imprime(t, r.quantidade, moldura::QuantidadeMoldura(e.Pagina.Quantidade, 9));
    e.Imprime(t, r.graus, guia::Graus(j));
    e.Imprime(r.linhaEmbarque, r.embarque,
              guia::Transferencia(j, j.edtPontoEmbarque, e.Coluna("PONTO_EMBARQUE")));
    e.Imprime(r.linhaEmbarque, r.remetente, guia::Transferencia(j, j.edtRemetente, e.Valores.Remetente));
    // The brand is chosen here and not through Transferencia because its two sources can start at
    // different columns.
    if (j.CheckBox2->Checked())
        e.Imprime(r.linhaMarca, r.marcaEdit, j.edtMarca->Text());
    else
        e.Imprime(r.linhaMarca, r.marcaColuna, e.Coluna("MARCA"));
    std::string consignatario = guia::ConsignatarioMoldura(j, e.Valores.Consignatario);
    // The cut applies only when a consignee was typed into the edit and the table sets a maximum,
    // 34 for QztAlimentos; otherwise the text goes out whole.
    if (r.consignatarioMaximo > 0 && !j.edit_consignatario->Text().empty())
        consignatario = moldura::Primeiros(consignatario, r.consignatarioMaximo);
    e.Imprime(r.linhaMarca, r.consignatario, consignatario);
    e.Imprime(r.linhaOrigem, r.origem, guia::Origem(j));
    e.Imprime(r.linhaOrigem, r.embarcador,
              guia::Transferencia(j, j.edtEmbarcador,
                                  r.embarcadorDaLinha ? e.Coluna("EMBARCADOR") : e.Valores.Embarcador));
    e.Imprime(r.linhaTransporte, r.transporte,
              r.comPlaca ? "RODOVIARIO - " + e.Coluna("PLACA_VEICULO") : std::string("RODOVIARIO"));
    if (r.embarcadorTransporte > 0)
        e.Imprime(r.linhaTransporte, r.embarcadorTransporte, e.Valores.Embarcador);
    e.Imprime(r.linhaTransporte, r.destino, guia::DestinoMoldura(j, e.Coluna("DESTINO")));
    e.Imprime(r.linhaLacre, r.hora, guia::HoraLacre(j, true));
    e.Imprime(r.linhaLacre, r.lacre, e.Coluna("NUMERO_LACRE"));
    e.Imprime(r.linhaVias, r.vias, guia::Vias(j, true));
    guia::ImprimeData(e.Impressora, {r.linhaData, r.cidade, r.dia, r.mes, r.ano, 24, true, normal},
                      e.Coluna("CIDADE") + ",", e.Valores.Emissao);
}

// The WqnBeef footers print their totals one line below the item area and leave the current line
// one further down, where "CONTINUA..." goes.
void ImprimeRodapeGuiaWqnBeefCurto(Execucao& e) {
    // This does not move the footer, whose lines are fixed; it only updates the page line the
    // shared run sees.
    e.Pagina.Linha += 2;
    ImprimeRodape(e, kWqnBeefCurto);
}
void ImprimeRodapeGuiaWqnBeefLongo(Execucao& e) {
    e.Pagina.Linha += 2;
    ImprimeRodape(e, kWqnBeefLongo);
}
void ImprimeRodapeGuiaQztAlimentos(Execucao& e) {
    ImprimeRodape(e, kQztAlimentos);
}

} // namespace

namespace moldura {

// Not in the unnamed namespace, so code elsewhere can print this frame with the other flag value.
// The lines are fixed and Pagina.Linha is left alone.
void ImprimeMolduraDorvanil(Execucao& e, bool origemNoMetodoC) {
    TF_CertificadoInspecao& j = e.Janela;
    e.Imprime(38, 20, guia::EditOuColuna(j.edit_notas, e.Coluna("NOTAS")));
    e.Imprime(38, 78, j.edSerie->Text());
    e.Imprime(38, 93, guia::PesoTotal(e.Pagina.Peso));
    e.Imprime(38, 130, guia::Graus(j));
    e.Imprime(41, 29, guia::Transferencia(j, j.edtPontoEmbarque, e.Coluna("PONTO_EMBARQUE")));
    e.Imprime(41, 96, guia::Transferencia(j, j.edtRemetente, e.Valores.Remetente));
    e.Imprime(42, 28, guia::Transferencia(j, j.edtMarca, e.Coluna("MARCA")));
    e.Imprime(42, 98, guia::ConsignatarioMoldura(j, e.Valores.Consignatario));
    // With CheckBox2 off, the origin prints only if the method C test equals the flag: true prints
    // under method C, false under the others. With it on, the flag does not matter.
    if (j.CheckBox2->Checked() || MetodoFaturamentoC() == origemNoMetodoC) e.Imprime(43, 35, guia::Origem(j));
    e.Imprime(43, 95, guia::Transferencia(j, j.edtEmbarcador, e.Valores.Embarcador));
    e.Imprime(44, 28, e.Coluna("MEIO_TRANSPORTE"));
    e.Imprime(44, 93, guia::DestinoMoldura(j, e.Coluna("DESTINO")));
    e.Imprime(45, 43, guia::HoraLacre(j, true));
    e.Imprime(46, 25, e.Coluna("NUMERO_LACRE"));
    e.Imprime(47, 94, guia::Vias(j, true));
    // Line 51 and column 152 lie beyond the printer's page: the job flags them, nothing moves them.
    guia::ImprimeData(e.Impressora, {51, 67, 115, 124, 152, 24, false, normal}, e.Coluna("CIDADE"),
                      e.Valores.Emissao);
}

} // namespace moldura

void ImprimeGuiaTransitoPelvoro(host::TF_CertificadoInspecao*& janela) {
    // The only guide here that supplies a values function; the others pass an empty one.
    moldura::ImprimeMolduraPagina(*janela, GeometriaPelvoro(), moldura::ValoresDaPrimeiraLinha,
                                  ImprimeMolduraGuiaPelvoro);
}

void ImprimeGuiaTransitoDorvanil(host::TF_CertificadoInspecao*& janela) {
    moldura::ImprimeMolduraPagina(*janela, GeometriaDorvanil(), {}, ImprimeMolduraGuiaDorvanil);
}

void ImprimeGuiaTransitoWqnBeef(host::TF_CertificadoInspecao*& janela) {
    if (janela->LayoutAlternativo)
        moldura::ImprimeMolduraPagina(*janela, GeometriaWqnBeefLongo(), {}, ImprimeRodapeGuiaWqnBeefLongo);
    else
        moldura::ImprimeMolduraPagina(*janela, GeometriaWqnBeefCurto(), {}, ImprimeRodapeGuiaWqnBeefCurto);
}

void ImprimeGuiaTransitoQztAlimentos(host::TF_CertificadoInspecao*& janela) {
    moldura::ImprimeMolduraPagina(*janela, GeometriaQztAlimentos(), {}, ImprimeRodapeGuiaQztAlimentos);
}

} // namespace kortavo
