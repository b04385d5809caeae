// The page-frame certificates of the Pelvoro, Dorvanil, WqnBeef and QztAlimentos plants: each is
// its geometry and its nested frame over the page-frame run the small guides share.
#include "kortavo/certificates/ImpressaoCertificados.h"
#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "kortavo/framework/U_Texto.h"
#include "kortavo/guides/U_MolduraPagina.h"

namespace kortavo {

namespace {

using moldura::Execucao;
using moldura::Geometria;
using rtl::normal;

// Prints the certificates of four plants by giving one shared page run a geometry, an optional
// hook over the values to print, and a callback that draws the frame below the items. The
// geometries start from the same base call, are adjusted field by field and live as function-local
// statics. The run hands its state to the callback as an Execucao: window, values, page totals and
// current line. Frame rows are offsets from that line, which a callback may first move down, so
// the starting line and the offsets have to be changed together.
Geometria Certificado(int primeira, int porPagina, guia::ColunasItem itens, int largura, int coluna) {
    return moldura::GeometriaSimples(primeira, porPagina, itens, largura, coluna);
}

// Pelvoro: the edible page and the inedible one, chosen by the product check.
const Geometria& GeometriaPelvoro(bool comestivel) {
    // Both pages are built on the first call, whichever is asked for, and the returned reference
    // stays valid afterwards because it names a static.
    static const Geometria comestivelG = [] {
        Geometria x = Certificado(15, 10, {4, 72, 92, 109, 9}, 132, 4);
        x.ColunaContinua = 124;
        return x;
    }();
    static const Geometria naoComestivel = [] {
        Geometria x = Certificado(12, 12, {4, 76, 96, 113, 9}, 132, 4);
        x.ColunaContinua = 124;
        return x;
    }();
    return comestivel ? comestivelG : naoComestivel;
}

const Geometria& GeometriaDorvanil() {
    static const Geometria g = [] {
        Geometria x = Certificado(15, 22, {7, 93, 113, 130, 12}, 150, 7);
        x.Carimbo.Select = "/*PRG# 6111*/";
        x.LinhaValidade = true;
        x.Origem = moldura::Fontes::SomenteMemo1;
        x.ColunaContinua = 135;
        x.ContinuaUltimaItem = true;
        return x;
    }();
    return g;
}

const Geometria& GeometriaWqnBeef() {
    static const Geometria g = [] {
        Geometria x = Certificado(14, 10, {5, 78, 95, 111, 9}, 132, 5);
        x.TagProdutos = "8936";
        x.Juncao = " ";
        return x;
    }();
    return g;
}

const Geometria& GeometriaQztAlimentos() {
    static const Geometria g = [] {
        Geometria x = Certificado(12, 11, {7, 75, 95, 120, 9}, 130, 7);
        x.TagProdutos = "8992";
        x.Juncao = " ";
        return x;
    }();
    return g;
}

// Inedible pages end two lines higher: the frame steps down one to stand where the edible one does.
void ImprimeMolduraCertificadoPelvoro(Execucao& e) {
    TF_CertificadoInspecao& j = e.Janela;
    if (!e.Comestivel) ++e.Pagina.Linha;
    const int b = e.Pagina.Linha;
    // Moves the totals under the item columns of the edible geometry: 76 - 4 = 72, 96 - 4 = 92 and
    // 113 - 4 = 109. The inedible geometry already has 76, 96 and 113, so its shift is 0. A column
    // changed there must change here too.
    const int o = e.Comestivel ? -4 : 0;
    e.Imprime(b, 22, guia::EditOuColuna(j.edit_notas, e.Coluna("NOTAS")));
    e.Imprime(b, 55, j.edSerie->Text());
    e.Imprime(b, 76 + o, guia::PesoTotal(e.Pagina.Peso));
    e.Imprime(b, 96 + o, moldura::QuantidadeMoldura(e.Pagina.Quantidade, 9));
    e.Imprime(b, 113 + o, guia::Graus(j));
    // The inedible frame leaves the left side of rows b + 2 to b + 5 blank; the right side of
    // those rows prints on both pages.
    if (e.Comestivel) {
        e.Imprime(b + 2, 33, guia::Transferencia(j, j.edtPontoEmbarque, e.Coluna("PONTO_EMBARQUE")));
        e.Imprime(b + 3, 33, guia::Transferencia(j, j.edtMarca, e.Coluna("MARCA")));
        e.Imprime(b + 4, 33, guia::Origem(j));
        e.Imprime(b + 5, 33, "RODOVIARIO - " + e.Coluna("PLACA_VEICULO"));
    }
    e.Imprime(b + 6, 33, guia::HoraLacre(j, true));
    e.Imprime(b + 6, 89, e.Coluna("NUMERO_LACRE"));
    e.Imprime(b + 2, 89, guia::Transferencia(j, j.edtRemetente, e.Coluna("REMETENTE")));
    e.Imprime(b + 3, 89, guia::ConsignatarioMoldura(j, e.Valores.Consignatario));
    // Reopening runs the query again and puts it back on its first row, dropping whatever position
    // an earlier reader left.
    j.Q_SIF->Close();
    j.Q_SIF->Open();
    e.Imprime(b + 4, 89, guia::Transferencia(j, j.edtEmbarcador, e.Coluna("EMBARCADOR")));
    e.Imprime(b + 5, 89, guia::DestinoMoldura(j, e.Coluna("DESTINO")));
    if (e.Comestivel) {
        e.Imprime(b + 8, 71, guia::Vias(j, false));
        // Right-aligned in 30 characters from column 62, the city ends at column 91, just before
        // the day at 94. Its comma is added before aligning so that it stays next to the name.
        e.Imprime(b + 10, 62, AlinhaDireita(j.Q_Empresa->FieldByName("CIDADE")->AsString() + ",", 30));
        guia::ImprimeData(e.Impressora, {b + 10, 0, 94, 107, 130, 24, true, normal}, {}, rtl::Date());
    } else {
        guia::ImprimeData(e.Impressora, {b + 10, 0, 75, 103, 121, 24, true, normal}, {}, rtl::Date());
    }
}

void ImprimeMolduraCertificadoDorvanil(Execucao& e) {
    moldura::ImprimeMolduraDorvanil(e, false);
}

// The lines below the totals row of the WqnBeef and QztAlimentos frames, and their columns.
struct Quadro {
    // The two constants below fill these fields by position, so a field added or moved here shifts
    // every later value unless both lists change as well.
    int notas, serie, peso, quantidade, graus;
    int embarque, remetente, marca, consignatario, origem, embarcador, transporte, destino;
    int hora, lacre, vias;
    int dataDesvio, dia, mes, ano;
    // Zero means no limit; it applies to a consignee typed in the window.
    std::size_t consignatarioMaximo;
};

// Weight, quantity and temperature at 78, 95 and 111 repeat the item columns of GeometriaWqnBeef,
// which keeps the totals under their items. The QztAlimentos row does the same with 75, 95 and
// 120.
constexpr Quadro kWqnBeef{20, 54, 78, 95, 111, 25, 93, 24,  94,  28, 93,
                          25, 92, 29, 93, 61,  8,  95, 105, 134, 0};
constexpr Quadro kQztAlimentos{25, 55, 75, 95, 120, 25, 87, 23, 89,  32, 88,
                               25, 84, 32, 87, 64,  9,  87, 95, 132, 34};

// The totals row on line t; the rest from line l + 1 down, the date at l + its own distance.
void ImprimeQuadro(Execucao& e, const Quadro& q, int t, int l) {
    TF_CertificadoInspecao& j = e.Janela;
    e.Imprime(t, q.notas, guia::EditOuColuna(j.edit_notas, e.Coluna("NOTAS")));
    e.Imprime(t, q.serie, j.edSerie->Text());
    e.Imprime(t, q.peso, guia::PesoTotal(e.Pagina.Peso));
    e.Imprime(t, q.quantidade, moldura::QuantidadeMoldura(e.Pagina.Quantidade, 9));
    e.Imprime(t, q.graus, guia::Graus(j));
    e.Imprime(l + 1, q.embarque, guia::Transferencia(j, j.edtPontoEmbarque, e.Coluna("PONTO_EMBARQUE")));
    e.Imprime(l + 1, q.remetente, guia::Transferencia(j, j.edtRemetente, e.Valores.Remetente));
    e.Imprime(l + 2, q.marca, guia::Transferencia(j, j.edtMarca, e.Coluna("MARCA")));
    std::string consignatario = guia::ConsignatarioMoldura(j, e.Valores.Consignatario);
    // The cut here is for typed text. The consignee in Valores is shortened to the same 34 by
    // CortaConsignatario, so neither source overruns the field.
    if (q.consignatarioMaximo > 0 && !j.edit_consignatario->Text().empty())
        consignatario = moldura::Primeiros(consignatario, q.consignatarioMaximo);
    e.Imprime(l + 2, q.consignatario, consignatario);
    e.Imprime(l + 3, q.origem, guia::Origem(j));
    e.Imprime(l + 3, q.embarcador, guia::Transferencia(j, j.edtEmbarcador, e.Valores.Embarcador));
    e.Imprime(l + 4, q.transporte, "RODOVIARIO - " + e.Coluna("PLACA_VEICULO"));
    e.Imprime(l + 4, q.destino, guia::DestinoMoldura(j, e.Coluna("DESTINO")));
    e.Imprime(l + 5, q.hora, guia::HoraLacre(j, true));
    e.Imprime(l + 5, q.lacre, e.Coluna("NUMERO_LACRE"));
    e.Imprime(l + 6, q.vias, guia::Vias(j, true));
    // Dated with the issue date from the run's values, where the Pelvoro frame uses today's date.
    guia::ImprimeData(e.Impressora, {l + q.dataDesvio, 0, q.dia, q.mes, q.ano, 24, true, normal}, {},
                      e.Valores.Emissao);
}

void ImprimeMolduraCertificadoWqnBeef(Execucao& e) {
    const int t = e.Pagina.Linha;
    // With the page line at 24, the totals print on 24, l becomes 25, the next block starts on 26
    // and the date falls on 25 + 8 = 33.
    const int l = ++e.Pagina.Linha;
    ImprimeQuadro(e, kWqnBeef, t, l);
}

void ImprimeMolduraCertificadoQztAlimentos(Execucao& e) {
    const int t = ++e.Pagina.Linha;
    const int l = ++e.Pagina.Linha;
    ImprimeQuadro(e, kQztAlimentos, t, l);
}

void CortaConsignatario(Execucao& e) {
    // Keep this 34 equal to the last value of kQztAlimentos, which limits the typed consignee.
    e.Valores.Consignatario = moldura::Primeiros(e.Valores.Consignatario, 34);
}

} // namespace

void ImprimeCertificadoSanitarioPelvoro(host::TF_CertificadoInspecao*& janela) {
    // The geometry function itself is passed, not its result, so the run can call it once it knows
    // whether the product is edible. The other plants have a single geometry and pass it ready
    // made.
    moldura::ImprimeMolduraPagina(*janela, GeometriaPelvoro, "8641", moldura::ValoresDaPrimeiraLinha,
                                  ImprimeMolduraCertificadoPelvoro);
}

void ImprimeCertificadoSanitarioDorvanil(host::TF_CertificadoInspecao*& janela) {
    moldura::ImprimeMolduraPagina(*janela, GeometriaDorvanil(), {}, ImprimeMolduraCertificadoDorvanil);
}

void ImprimeCertificadoSanitarioWqnBeef(host::TF_CertificadoInspecao*& janela) {
    moldura::ImprimeMolduraPagina(*janela, GeometriaWqnBeef(), {}, ImprimeMolduraCertificadoWqnBeef);
}

void ImprimeCertificadoSanitarioQztAlimentos(host::TF_CertificadoInspecao*& janela) {
    moldura::ImprimeMolduraPagina(*janela, GeometriaQztAlimentos(), CortaConsignatario,
                                  ImprimeMolduraCertificadoQztAlimentos);
}

} // namespace kortavo
