// The large certificates and guides: every member's geometries and frame at their exact places on a
// one-page and a two-page shipment, the reserved observation lines, the members' own rules, and the
// batch stamping row by row.
#include "kortavo/certificates/ImpressaoCertificados.h"
#include "kortavo/guides/ImpressaoGuias.h"
#include "kortavo/guides/U_ObservacaoReservada.h"
#include "kortavo/framework/U_Texto.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "tests/support/CertificadoFixture.h"
#include "tests/support/PaginaImpressa.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kortavo {
namespace {

using testsupport::LinhaCertificado;
using testsupport::TextoEm;
using testsupport::TextoNaPosicao;
using Rotina = void (*)(host::TF_CertificadoInspecao*&);

// One place on a printed page, line first and then column. Both are stored as the tables give
// them, before a member's sideways shift is added in the checks.
struct Campo {
    int l = 0, c = 0;
};
using Frame = std::array<Campo, 20>;

// The twenty frame fields on eight lines, the columns in printing order.
Frame EmLinhas(std::array<int, 8> l, std::array<int, 20> c) {
    // For each of the twenty fields, the index of its line among the eight. Fields 0-4 share the
    // first line, 15 stands alone on the seventh and 16-19 share the last. With kKelmoraE, field
    // 15 takes l[6] = 47 and column 99, while field 16 takes l[7] = 50 and column 64.
    const int linha[20] = {0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 7, 7, 7, 7};
    Frame f;
    for (int i = 0; i < 20; ++i)
        f[static_cast<std::size_t>(i)] = {l[static_cast<std::size_t>(linha[i])], c[static_cast<std::size_t>(i)]};
    return f;
}

// The expected geometry of one path, edible or inedible, of a member.
struct Caminho {
    int B = 0, P = 0;
    // Columns of description, weight, quantity and the "CAIXA" text, in that order, before the
    // shift.
    std::array<int, 4> item{};
    Frame frame{};
};

// One member and what is expected of it. The constructor takes what differs in each member; the
// flags below it stay off unless Casos() sets them by index.
struct Caso {
    Caso(const char* n, Rotina r, bool g, int s, int w, Caminho e, Caminho i)
        : nome(n), rotina(r), guia(g), deslocamento(s), largura(w), comestivel(e), naoComestivel(i) {}
    // Also the first half of the generated test name, and EsperaMoldura compares it with
    // "CertBrimosa" to pick the overlay check, so renaming a case can change what is checked.
    const char* nome;
    Rotina rotina;
    bool guia;
    // Added to each expected column and to no line. A shift of -7 moves the item column 8 to
    // column 1.
    int deslocamento;
    // Number of x characters in a fill line.
    int largura;
    Caminho comestivel, naoComestivel;
    // The frame is expected to show just the first plate of the pair the rows carry.
    bool placaVeiculo = false;
    bool anoCurto = false;
    bool kuvelina = false;
    // The year moves from its table column to 148 on the last page of the edible path; other pages
    // keep the table's place.
    bool ano148 = false;
    // Sender expected in the frame. The default equals the REMETENTE that Linhas() puts in the
    // rows.
    const char* remetente = "REMETENTE R";
};

// The base table that SelvirE() and several cases reuse, so a changed number here moves the
// expectation of each of them. Its first line, 35, leaves one line free below an item area of 16
// to 33.
const Frame kKelmoraE = EmLinhas({35, 37, 39, 41, 43, 45, 47, 50},
                                 {30, 60, 80, 103, 122, 37, 106, 37, 106, 49, 106, 36, 106, 49, 106, 99, 64, 101, 115, 150});
const Frame kKelmoraI = EmLinhas({34, 36, 38, 40, 42, 45, 47, 49},
                                 {30, 60, 78, 100, 120, 37, 106, 37, 106, 49, 106, 36, 106, 49, 106, 95, 62, 101, 115, 150});

Frame SelvirE() {
    Frame f = kKelmoraE;
    f[16] = {49, 53};
    f[17] = {49, 92};
    f[18] = {49, 108};
    f[19] = {49, 142};
    return f;
}

Frame Brimosa(bool comestivel) {
    if (comestivel)
        return {{{37, 30}, {37, 60}, {37, 80}, {37, 103}, {37, 122}, {40, 37}, {40, 106}, {41, 37}, {41, 110}, {43, 49},
                 {43, 110}, {44, 36}, {44, 106}, {44, 49}, {45, 106}, {47, 88}, {53, 64}, {53, 101}, {53, 115},
                 {53, 150}}};
    return {{{36, 30}, {36, 60}, {36, 78}, {36, 100}, {39, 120}, {39, 37}, {39, 106}, {41, 37}, {41, 106}, {43, 49},
             {43, 106}, {45, 36}, {45, 106}, {45, 49}, {47, 110}, {50, 88}, {53, 52}, {53, 86}, {53, 105}, {53, 140}}};
}

// The order of this list matters: the flags below are set by position, and the test parameters
// pick a member by the same index. Insert a case in the middle and both must follow.
std::vector<Caso> Casos() {
    // The Osmerado tables of the two paths differ in one number, the column of the city: 64
    // edible, 62 inedible.
    const Frame osmE = EmLinhas({29, 33, 35, 37, 39, 41, 43, 47}, {30, 60, 85, 106, 132, 37, 106, 37, 106, 40, 106, 34,
                                                                  106, 49, 106, 85, 64, 101, 117, 150});
    const Frame osmI = EmLinhas({29, 33, 35, 37, 39, 41, 43, 47}, {30, 60, 85, 106, 132, 37, 106, 37, 106, 40, 106, 34,
                                                                  106, 49, 106, 85, 62, 101, 117, 150});
    // Both Kuvelina paths use the same lines. The item area 20 to 35 ends two lines above the
    // first of them.
    const std::array<int, 8> kuvL = {38, 40, 42, 44, 46, 48, 50, 53};
    const Frame kuvE =
        EmLinhas(kuvL, {30, 60, 77, 100, 132, 37, 110, 37, 112, 40, 112, 34, 112, 49, 112, 90, 64, 101, 117, 150});
    const Frame kuvI =
        EmLinhas(kuvL, {30, 60, 77, 100, 130, 37, 110, 37, 112, 40, 112, 34, 112, 49, 112, 90, 62, 101, 117, 150});
    const std::array<int, 4> ke = {8, 80, 103, 122}, ki = {8, 78, 100, 119};
    // Column 11, the plates, is left at 0 as a gap that com() fills, since it is the one column in
    // which the two paths of this guide differ.
    const std::array<int, 20> gk = {30, 60, 80, 103, 122, 37, 107, 37, 107, 49, 107, 0, 107, 49, 107, 104, 64, 101, 115, 150};
    // Takes the array by value, so the shared table stays untouched and can be filled with another
    // column for the other path.
    auto com = [](std::array<int, 20> c, int placa) {
        c[11] = placa;
        return c;
    };
    // Same gap at index 11 as in gk: 34 goes in for the edible path and 37 for the inedible one.
    const std::array<int, 20> go = {30, 60, 85, 106, 132, 37, 107, 37, 107, 40, 107, 0, 107, 49, 107, 85, 64, 101, 117, 150};
    const std::array<int, 20> gd = {30, 60, 80, 103, 122, 37, 106, 37, 106, 49, 106, 36, 106, 49, 106, 99, 64, 101, 115, 150};
    // Columns before Fenlusca's shift of -7. Day, month and year at 80, 90 and 130 are therefore
    // expected at 73, 83 and 123.
    const std::array<int, 20> gf = {25, 48, 75, 93, 122, 29, 90, 29, 90, 39, 90, 32, 90, 49, 90, 88, 40, 80, 90, 130};
    const std::array<int, 8> lo = {29, 33, 35, 37, 39, 41, 43, 47}, ld = {35, 37, 39, 41, 43, 45, 47, 50},
                             lf = {33, 36, 38, 40, 42, 44, 46, 49};
    // Each row gives name, routine, guide or not, shift, fill width, then the edible and the
    // inedible path. A path is first item line, item lines per page, the four item columns and the
    // frame.
    std::vector<Caso> c = {
        {"CertKelmora", ImprimeCertificadoSanitarioKelmora, false, 0, 120, {16, 18, ke, kKelmoraE}, {19, 14, ki, kKelmoraI}},
        {"CertKelmoraOsmerado", ImprimeCertificadoSanitarioKelmoraOsmerado, false, 0, 120,
         {17, 12, {8, 85, 106, 130}, osmE}, {17, 12, {8, 85, 106, 130}, osmI}},
        {"CertKelmoraKuvelina", ImprimeCertificadoSanitarioKelmoraKuvelina, false, 0, 120,
         {20, 16, {8, 77, 100, 130}, kuvE}, {20, 16, {8, 77, 100, 130}, kuvI}},
        {"CertKelmoraDurbo", ImprimeCertificadoSanitarioKelmoraDurbo, false, 0, 120, {16, 18, ke, kKelmoraE},
         {16, 18, ke, kKelmoraE}},
        {"CertSelvir", ImprimeCertificadoSanitarioSelvir, false, 4, 120, {18, 16, ke, SelvirE()}, {18, 14, ki, kKelmoraI}},
        {"CertBrimosa", ImprimeCertificadoSanitarioBrimosa, false, 0, 120, {20, 16, ke, Brimosa(true)},
         {24, 11, ki, Brimosa(false)}},
        {"GuiaKelmora", ImprimeGuiaTransitoKelmora, true, 0, 120,
         {17, 18, ke, EmLinhas({36, 38, 40, 42, 44, 47, 49, 51}, com(gk, 37))},
         {17, 17, ke, EmLinhas({35, 37, 39, 42, 44, 46, 48, 50}, com(gk, 36))}},
        {"GuiaKelmoraOsmerado", ImprimeGuiaTransitoKelmoraOsmerado, true, 0, 120,
         {17, 12, {8, 85, 106, 130}, EmLinhas(lo, com(go, 34))}, {17, 12, {8, 85, 106, 130}, EmLinhas(lo, com(go, 37))}},
        {"GuiaKelmoraDurbo", ImprimeGuiaTransitoKelmoraDurbo, true, 0, 120, {16, 18, ke, EmLinhas(ld, gd)},
         {16, 18, ke, EmLinhas(ld, gd)}},
        {"GuiaFenlusca", ImprimeGuiaTransitoFenlusca, true, -7, 131, {17, 14, {8, 75, 93, 115}, EmLinhas(lf, gf)},
         {17, 14, {8, 75, 93, 115}, EmLinhas(lf, gf)}},
    };
    // Indexes 1, 5 and 7 are CertKelmoraOsmerado, CertBrimosa and GuiaKelmoraOsmerado.
    c[1].placaVeiculo = c[5].placaVeiculo = c[7].placaVeiculo = true;
    c[2].anoCurto = c[2].kuvelina = true;
    // The rows still carry "REMETENTE R", so this expectation proves that Brimosa prints its own
    // fixed name and not the one from the data.
    c[5].remetente = "BRIMOSA ALIMENTOS S.A.";
    c[6].ano148 = c[7].ano148 = c[8].ano148 = true;
    return c;
}


// The alignment width of 15 belongs to the expected text, so a weight column such as 80 is where
// the padded block starts and not where the first digit stands. Quantities work the same way with
// 10.
std::string Peso(double v) { return AlinhaDireita(rtl::FormatFloat(",0.000", v), 15); }
std::string Quantidade(double v) { return AlinhaDireita(rtl::FormatFloat(",0.00", v), 10); }
// The x text of a fill line of n characters.
std::string Xis(int n) { return std::string(static_cast<std::size_t>(n), 'x'); }

// Orders 100 (edible product 10) and 300 (inedible product 11) of company 1, plant 123, each item
// with a batch of the plant; order 200 has no invoiced product.
class LayoutGrande : public testsupport::CertificadoFixture {
protected:
    // Builds the chain from order to item, to item batch and to plant batch. Order 100 leads
    // through item 1000 to batch 1, order 300 through item 3000 to batch 3. Each has an outgoing
    // invoice with its product; order 200 gets neither items nor invoice, which
    // NoProductsAbortsSilently relies on.
    void SetUp() override {
        CertificadoFixture::SetUp();
        for (const char* s : {
                 "INSERT INTO MORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF) VALUES (1, 'EMPRESA DEMO', 123)",
                 "INSERT INTO MORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, NOME, COMESTIVEL) VALUES (10, 'CARNE', 1)",
                 "INSERT INTO MORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, NOME, COMESTIVEL) VALUES (11, 'COURO', 0)",
                 "INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (100, 1)",
                 "INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (200, 1)",
                 "INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (300, 1)",
                 "INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) "
                 "VALUES (1000, 100, 10)",
                 "INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) "
                 "VALUES (3000, 300, 11)",
                 "INSERT INTO MORVA_VEN.ITEM_PEDIDO_LOTE (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE, ID_ITEM_PEDIDO_LOTE) "
                 "VALUES (1000, 1, 1)",
                 "INSERT INTO MORVA_VEN.ITEM_PEDIDO_LOTE (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE, ID_ITEM_PEDIDO_LOTE) "
                 "VALUES (3000, 3, 3)",
                 "INSERT INTO MORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (1, 1, '123')",
                 "INSERT INTO MORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_ITEM_PEDIDO_LOTE, CODIGO_SIF) VALUES (3, 3, '123')",
                 "INSERT INTO MORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO) "
                 "VALUES (500, 1, 100)",
                 "INSERT INTO MORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO) "
                 "VALUES (700, 1, 300)",
                 "INSERT INTO MORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
                 "SEQUENCIAL_PRODUTO) VALUES (1, 500, 10)",
                 "INSERT INTO MORVA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
                 "SEQUENCIAL_PRODUTO) VALUES (2, 700, 11)"})
            sessao->execute(s);
    }

    // Rows 1..n of one path: "ITEM i", weight 10 i, quantity i; the observation of the first and the
    // last row as given.
    static std::vector<LinhaCertificado> Linhas(int n, bool comestivel, const std::string& obs = {},
                                                const std::string& obsUltima = "-") {
        // With the default "-" for obsUltima the last row takes obs like the others. Another value
        // goes to the last row alone, while obs goes to all rows before it. With one row, that row
        // is also the last.
        std::vector<LinhaCertificado> linhas;
        // Counting from 1 makes the sums easy to derive: n rows weigh 10 * n * (n + 1) / 2 and
        // hold n * (n + 1) / 2 pieces. The order and product numbers point at the rows inserted in
        // SetUp, so stamping finds a batch.
        for (int i = 1; i <= n; ++i)
            linhas.push_back({{"DESCRICAO", "ITEM " + std::to_string(i)},
                              {"PESO", std::to_string(i * 10)},
                              {"QUANTIDADE", std::to_string(i)},
                              {"SEQUENCIAL_PEDIDO", comestivel ? "100" : "300"},
                              {"SEQUENCIAL_PRODUTO", comestivel ? "10" : "11"},
                              {"REMETENTE", "REMETENTE R"},
                              {"EMBARCADOR", "EMBARCADOR E"},
                              {"PLACAS", "ABC1234/XYZ9876"},
                              {"OBSERVACAO_CERTIFICADO", i == n && obsUltima != "-" ? obsUltima : obs}});
        return linhas;
    }

    // The window as the host fills it, with the company's city and the print-data parameter.
    host::TF_CertificadoInspecao& Prepara(const std::vector<LinhaCertificado>& linhas, int imprimeDados = 1) {
        // Called again before each further print in a test, so that the next run starts from its
        // own rows and settings. Edits a test needs must be set after this call and before
        // Imprime().
        auto& j = Janela(linhas);
        // A constant query stands in for the company table; its CIDADE is the city that the frame
        // check expects padded to 30.
        j.Q_Empresa->SQL.SetText("SELECT 'LAGES - SC' CIDADE FROM DUAL");
        j.Q_Empresa->Open();
        j.Q_Verifica_Imprime_Dados->SQL.SetText("SELECT " + std::to_string(imprimeDados) +
                                                " IMPRIME_DADOS_CERTIFICADO FROM DUAL");
        j.Q_Verifica_Imprime_Dados->Open();
        // Comes back in two places: as "L-77" in the frame and as the number stamped on the batch,
        // "C/77".
        j.NumeroDocumento = 77;
        return j;
    }

    // The routines take the window pointer by reference, so a local copy is handed over. The
    // fixture's own pointer keeps the window whatever a routine does to its argument.
    void Imprime(Rotina r) {
        host::TF_CertificadoInspecao* ref = janela.get();
        r(ref);
    }

    int Paginas() const { return static_cast<int>(Trabalho().pages.size()); }

    ::testing::AssertionResult Em(int pagina, int linha, int coluna, const std::string& texto) {
        // Takes page, line, column in that order, all counted from 1. Several expected texts end
        // in a blank on purpose: "M " also proves that nothing is printed right after the M.
        return TextoNaPosicao(Trabalho(), pagina, linha, coluna, texto);
    }

    // Type and number of a batch's stamp as one text, with "-" for a null, so "-/-" is an
    // unstamped batch and "C/77" a stamped one.
    std::string Lote(int id) {
        auto r = sessao->execute("SELECT NVL(TIPO_DOCUMENTO, '-') || '/' || NVL(TO_CHAR(NUMERO_DOCUMENTO), '-') "
                                 "FROM MORVA_PCP.LOTE_ENTRADA WHERE ID_LOTE_ENTRADA = :I",
                                 {{"I", id}});
        return r.result.rows.at(0).at(0).asText();
    }

    // Every field of one frame at its place.
    void EsperaMoldura(const Caso& c, const Caminho& g, bool comestivel, int pagina, bool ultima, double peso,
                       double quantidade) {
        SCOPED_TRACE("frame of page " + std::to_string(pagina));
        // A copy, because the adjustments below depend on the page and must not leak into the
        // member's table.
        Frame f = g.frame;
        // Kuvelina moves single fields to column 115 depending on path and page. On the last
        // edible page these are destination and field 14; on the inedible path it is field 14 on
        // earlier pages and the consignee on the last.
        if (c.kuvelina) {
            if (comestivel && ultima) f[12].c = f[14].c = 115;
            if (!comestivel && !ultima) f[14].c = 115;
            if (!comestivel && ultima) f[8].c = 115;
        }
        if (c.ano148 && comestivel && ultima) f[19].c = 148;
        // The expected texts in the same order as the places in the frame. Degrees, seal time and
        // date match what the parameterized test types into the edits, so a caller must set those
        // first: grade "1", 8:30 and 10 February 2026. Weight and quantity are the sums of the
        // given page and not of the shipment.
        const std::string textos[20] = {"1001",
                                        "0",
                                        Peso(peso),
                                        Quantidade(quantidade),
                                        "1 GRAUS",
                                        "SEDE - SP",
                                        c.remetente,
                                        "MARCA",
                                        "CLIENTE A",
                                        "SIF - 123",
                                        "EMBARCADOR E",
                                        c.placaVeiculo ? "ROD: ABC1234" : "ROD: ABC1234/XYZ9876",
                                        "CIDADE A - SP",
                                        rtl::TimeToStr(rtl::EncodeTime(8, 30, 0, 0)),
                                        "L-77",
                                        "01",
                                        AlinhaDireita("LAGES - SC", 30),
                                        "10",
                                        "Fevereiro",
                                        c.anoCurto ? "26" : "2026"};
        // Brimosa's inedible degrees stand on the sender's line inside a long sender: both are
        // printed at their places, the page shows them overlaid.
        const bool sobrepostos = std::string(c.nome) == "CertBrimosa" && !comestivel;
        // Field numbers in a failure message are indexes into both the texts and the frame.
        for (std::size_t i = 0; i < 20; ++i) {
            // Overlaid text cannot be read back from the page, so for these two fields the
            // recorded print calls are searched for one with the exact page, line, column and
            // text.
            if (sobrepostos && (i == 4 || i == 6)) {
                bool chamado = false;
                for (const auto& k : Trabalho().calls)
                    chamado = chamado || (k.page == pagina && k.line == f[i].l &&
                                          k.column == f[i].c + c.deslocamento && k.text == textos[i]);
                EXPECT_TRUE(chamado) << "field " << i;
                continue;
            }
            // The table holds unshifted columns; the member's shift is added here and in the
            // overlay check above, never in the frame itself.
            EXPECT_TRUE(Em(pagina, f[i].l, f[i].c + c.deslocamento, textos[i])) << "field " << i;
        }
    }

    // Expects row i as Linhas() builds it, so i is the row's number in the shipment and not its
    // position on the page. On a second page the first line holds row P + 1.
    void EsperaLinha(const Caso& c, const Caminho& g, int pagina, int linha, int i) {
        const int s = c.deslocamento;
        EXPECT_TRUE(Em(pagina, linha, g.item[0] + s, "ITEM " + std::to_string(i)));
        EXPECT_TRUE(Em(pagina, linha, g.item[1] + s, Peso(i * 10)));
        EXPECT_TRUE(Em(pagina, linha, g.item[2] + s, Quantidade(i)));
        EXPECT_TRUE(Em(pagina, linha, g.item[3] + s, "CAIXA"));
    }
};

// The parameter is the index in Casos() and the path, true for edible.
class TodoMembro : public LayoutGrande, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

// One page of two rows and fill lines, and a page more than the item area holds: the rows, the fill
// lines, both frames with their own sums, and the PDF with the same words.
TEST_P(TodoMembro, OneAndTwoPagesAtTheirPlaces) {
    const auto [indice, comestivel] = GetParam();
    const Caso c = Casos().at(static_cast<std::size_t>(indice));
    const Caminho& g = comestivel ? c.comestivel : c.naoComestivel;
    SCOPED_TRACE(c.nome);
    for (const int linhas : {2, g.P + 1}) {
        SCOPED_TRACE(linhas);
        // Prepared anew for each row count, which is why the edits are filled inside the loop.
        auto& j = Prepara(Linhas(linhas, comestivel));
        // These three inputs are what EsperaMoldura expects as "1 GRAUS", the seal time and 10
        // Fevereiro of the year.
        j.edGrau1->SetText("1");
        j.AdrockDateTimeEdit3->SetDateTime(rtl::EncodeTime(8, 30, 0, 0));
        j.edit_data_emissao->SetDateTime(rtl::EncodeDate(2026, 2, 10));
        Imprime(c.rotina);
        const int s = c.deslocamento;
        if (linhas == 2) {
            ASSERT_EQ(Paginas(), 1);
            EsperaLinha(c, g, 1, g.B, 1);
            EsperaLinha(c, g, 1, g.B + 1, 2);
            for (int l = g.B + 2; l < g.B + g.P; ++l)
                EXPECT_TRUE(Em(1, l, 8 + s, Xis(c.largura))) << "fill line " << l;
            // Four characters are enough, and a wider window would fail: in the Osmerado members
            // the line below the area is already the frame's first line, whose first field starts
            // at column 30.
            EXPECT_EQ(TextoEm(Trabalho(), 1, g.B + g.P, 8 + s, 4), "    ") << "nothing below the item area";
            // Rows 1 and 2 weigh 10 + 20 and hold 1 + 2 pieces.
            EsperaMoldura(c, g, comestivel, 1, true, 30, 3);
        } else {
            ASSERT_EQ(Paginas(), 2);
            for (int i = 1; i <= g.P; ++i)
                EsperaLinha(c, g, 1, g.B + i - 1, i);
            // The first frame sums the rows of page 1 alone. With P = 18 that is 1710 in weight
            // and 171 pieces.
            EsperaMoldura(c, g, comestivel, 1, false, 10.0 * g.P * (g.P + 1) / 2, g.P * (g.P + 1) / 2.0);
            EsperaLinha(c, g, 2, g.B, g.P + 1);
            for (int l = g.B + 1; l < g.B + g.P; ++l)
                EXPECT_TRUE(Em(2, l, 8 + s, Xis(c.largura))) << "fill line " << l;
            // The sums start again on page 2, which holds a single row: 190 and 19 for P = 18.
            EsperaMoldura(c, g, comestivel, 2, true, 10.0 * (g.P + 1), g.P + 1);
        }
        testsupport::EsperaPdfIgualPaginas(Trabalho());
    }
}

// Ten members by two paths give twenty tests. The upper bound must follow the length of Casos():
// too high makes at() throw, too low leaves the last members unchecked.
INSTANTIATE_TEST_SUITE_P(LayoutGrande, TodoMembro,
                         ::testing::Combine(::testing::Range(0, 10), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& i) {
                             // The name joins member and path, such as CertKelmoraComestivel. Test
                             // names must be unique and may hold no blanks or punctuation, which
                             // the case names have to respect.
                             return std::string(Casos().at(static_cast<std::size_t>(std::get<0>(i.param))).nome) +
                                    (std::get<1>(i.param) ? "Comestivel" : "NaoComestivel");
                         });

TEST(ObservacaoReservada, LineCountsByLengthAndWidth) {
    struct Linha {
        std::size_t caracteres;
        int largura;
        // Expected number of lines with TextoLongo::Corta and with TextoLongo::SemReserva.
        int cortando, semReserva;
    };
    // Lengths on both sides of each step. Lines are the length divided by the width, rounded up,
    // as long as the text fits eight lines: 121 / 120 gives 2. One character past 8 * 120 = 960 or
    // 8 * 131 = 1048, cutting stays at 8 and the other mode falls to 0.
    for (const Linha& l : std::vector<Linha>{{0, 120, 0, 0},
                                              {1, 120, 1, 1},
                                              {120, 120, 1, 1},
                                              {121, 120, 2, 2},
                                              {960, 120, 8, 8},
                                              {961, 120, 8, 0},
                                              {131, 131, 1, 1},
                                              {132, 131, 2, 2},
                                              {1048, 131, 8, 8},
                                              {1049, 131, 8, 0}}) {
        SCOPED_TRACE(l.caracteres);
        EXPECT_EQ(guia::LinhasReservadas(l.caracteres, l.largura, guia::TextoLongo::Corta), l.cortando);
        EXPECT_EQ(guia::LinhasReservadas(l.caracteres, l.largura, guia::TextoLongo::SemReserva), l.semReserva);
    }
}

// Notes of 130 characters take two lines: 16 rows, the notes, a frame with the sums of rows 1-16;
// row 17 on page 2, fill lines, the notes again and a frame with row 17's sums. Every row stamped.
TEST_F(LayoutGrande, KelmoraCertificateSeventeenRowsWithNotes) {
    // Cut at 120 characters this gives a full slice of A and a short one of B, so two of the 18
    // item lines are reserved and 16 remain for rows.
    const std::string notas = std::string(120, 'A') + std::string(10, 'B');
    auto& j = Prepara(Linhas(17, true, notas));
    j.edit_data_emissao->SetDateTime(rtl::EncodeDate(2026, 2, 10));
    // Reset after the window is prepared, so the count below covers the statements of the print
    // alone.
    spy.Reset();
    Imprime(ImprimeCertificadoSanitarioKelmora);
    ASSERT_EQ(Paginas(), 2);
    for (int i = 1; i <= 16; ++i)
        EXPECT_TRUE(Em(1, 15 + i, 8, "ITEM " + std::to_string(i)));
    EXPECT_TRUE(Em(1, 32, 8, std::string(120, 'A')));
    EXPECT_TRUE(Em(1, 33, 8, "BBBBBBBBBB "));
    // 10 * 16 * 17 / 2 = 1360 in weight and 136 pieces; row 17 is left to the second frame.
    EXPECT_TRUE(Em(1, 35, 80, Peso(1360)));
    EXPECT_TRUE(Em(1, 35, 103, Quantidade(136)));
    EXPECT_TRUE(Em(1, 50, 150, "2026"));
    EXPECT_TRUE(Em(2, 16, 8, "ITEM 17"));
    for (int l = 17; l <= 31; ++l)
        EXPECT_TRUE(Em(2, l, 8, Xis(120)));
    EXPECT_TRUE(Em(2, 32, 8, std::string(120, 'A')));
    EXPECT_TRUE(Em(2, 33, 8, "BBBBBBBBBB "));
    EXPECT_TRUE(Em(2, 35, 80, Peso(170)));
    EXPECT_TRUE(Em(2, 35, 103, Quantidade(17)));
    // Counts the statements that carry the stamping mark. There must be one for each of the 17
    // rows, even though all of them belong to batch 1.
    int blocos = 0;
    for (const std::string& st : spy.Statements())
        blocos += st.find("/*PRG# 6111*/") != std::string::npos ? 1 : 0;
    EXPECT_EQ(blocos, 17);
    EXPECT_EQ(Lote(1), "C/77");
    testsupport::EsperaPdfIgualPaginas(Trabalho());
}

// 961 characters: the certificate prints the first 960 on eight lines; the guide reserves none and
// prints the slices after the rows.
TEST_F(LayoutGrande, LongNotesCutInCertificatesAndFollowTheRowsInGuides) {
    // Eight blocks of 120 characters, A to H, and one Z. A different letter in each block shows
    // which slice landed on which line.
    std::string texto;
    for (int i = 0; i < 8; ++i)
        texto += std::string(120, static_cast<char>('A' + i));
    texto += "Z";
    Prepara(Linhas(1, true, texto));
    Imprime(ImprimeCertificadoSanitarioKelmora);
    ASSERT_EQ(Paginas(), 1);
    // Eight reserved lines leave ten of the 18 for rows, 16 to 25. One row takes 16, fill lines
    // the other nine, and the slices follow from 26 to 33.
    for (int l = 17; l <= 25; ++l)
        EXPECT_TRUE(Em(1, l, 8, Xis(120))) << l;
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Em(1, 26 + i, 8, std::string(120, static_cast<char>('A' + i))));
    // Where a ninth slice would stand there is nothing, so the Z was dropped.
    EXPECT_EQ(TextoEm(Trabalho(), 1, 34, 8, 1), " ");

    // Guide, inedible: no reserved line, the slices follow the one row, fill lines never come.
    Prepara(Linhas(1, false, texto));
    Imprime(ImprimeGuiaTransitoKelmora);
    ASSERT_EQ(Paginas(), 1);
    // The same text keeps its Z here: the row is on 17, the eight full slices on 18 to 25 and the
    // Z on 26.
    EXPECT_TRUE(Em(1, 17, 8, "ITEM 1"));
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Em(1, 18 + i, 8, std::string(120, static_cast<char>('A' + i))));
    EXPECT_TRUE(Em(1, 26, 8, "Z "));
    // A blank instead of an x shows that lines left after the slices are not filled.
    EXPECT_EQ(TextoEm(Trabalho(), 1, 27, 8, 1), " ");
}

// A long observation whose slices reach past the item area: a frame, then one fill line on the
// first item line and the slices from the next.
TEST_F(LayoutGrande, GuideLongObservationGoesOnAfterAFrame) {
    // Nine slices make 1080 characters, more than the 960 that eight lines hold, so the guide
    // reserves nothing for them.
    std::string texto;
    for (int i = 0; i < 9; ++i)
        texto += std::string(120, static_cast<char>('A' + i));
    Prepara(Linhas(12, false, texto));
    Imprime(ImprimeGuiaTransitoKelmora);
    ASSERT_EQ(Paginas(), 2);
    for (int l = 17; l <= 28; ++l)
        EXPECT_TRUE(Em(1, l, 8, "ITEM " + std::to_string(l - 16)));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Em(1, 29 + i, 8, std::string(120, static_cast<char>('A' + i))));
    // Twelve rows sum to 10 * 12 * 13 / 2 = 780.
    EXPECT_TRUE(Em(1, 35, 80, Peso(780)));
    EXPECT_TRUE(Em(2, 17, 8, Xis(120)));
    for (int i = 5; i < 9; ++i)
        EXPECT_TRUE(Em(2, 13 + i, 8, std::string(120, static_cast<char>('A' + i))));
    EXPECT_EQ(TextoEm(Trabalho(), 2, 22, 8, 1), " ") << "used up: empty slices to the end of the area";
    // The second page holds no rows, so its frame must show a zero sum and not repeat the 780.
    EXPECT_TRUE(Em(2, 35, 80, Peso(0)));
}

// Kelmora guide, edible, observation of 1 and of 120 characters: 17 rows fill one page with the
// slice on 34; 18 rows put the 18th on page 2 with fill lines and the observation again.
TEST_F(LayoutGrande, KelmoraGuideEdibleObservationOnItsReservedLine) {
    // Both lengths need one reserved line, the shortest and the longest text that do. The area of
    // 18 lines then holds 17 rows.
    for (const std::string& obs : {std::string("O"), std::string(120, 'O')}) {
        SCOPED_TRACE(obs.size());
        Prepara(Linhas(17, true, obs));
        Imprime(ImprimeGuiaTransitoKelmora);
        ASSERT_EQ(Paginas(), 1);
        EXPECT_TRUE(Em(1, 33, 8, "ITEM 17"));
        EXPECT_TRUE(Em(1, 34, 8, obs));
        EXPECT_TRUE(Em(1, 36, 80, Peso(1530)));
        // No date is typed in this test, and the guide is expected to print today's day. That is
        // why the expectation is computed and not a constant.
        EXPECT_TRUE(Em(1, 51, 101, rtl::FormatDateTime("dd", rtl::Date())));

        // One row more than fits beside the reserved line. The observation has to appear on both
        // pages.
        Prepara(Linhas(18, true, obs));
        Imprime(ImprimeGuiaTransitoKelmora);
        ASSERT_EQ(Paginas(), 2);
        EXPECT_TRUE(Em(1, 34, 8, obs));
        EXPECT_TRUE(Em(2, 17, 8, "ITEM 18"));
        for (int l = 18; l <= 33; ++l)
            EXPECT_TRUE(Em(2, l, 8, Xis(120)));
        EXPECT_TRUE(Em(2, 34, 8, obs));
        // Row 18 alone: 10 * 18.
        EXPECT_TRUE(Em(2, 36, 80, Peso(180)));
    }
    // Inedible, no observation, 18 rows.
    Prepara(Linhas(18, false));
    // Without an observation no line is reserved, and the inedible area of 17 lines is filled by
    // rows alone.
    Imprime(ImprimeGuiaTransitoKelmora);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 33, 8, "ITEM 17"));
    EXPECT_TRUE(Em(1, 35, 80, Peso(1530)));
    EXPECT_TRUE(Em(2, 17, 8, "ITEM 18"));
    for (int l = 18; l <= 33; ++l)
        EXPECT_TRUE(Em(2, l, 8, Xis(120)));
}

// The first row without observation and the last with one: the text is printed once, on its own
// lines at the foot of the last page, and the print ends.
TEST_F(LayoutGrande, ObservationOnlyOnTheLastRowPrintsOnceAndEnds) {
    // 121 characters, so a full line of L and a second line with the M.
    const std::string obs = std::string(120, 'L') + "M";
    // Both ways of reserving lines must handle a text that the first row does not announce; the
    // numbers that differ are chosen by comparing the routine.
    for (const Rotina r : {ImprimeGuiaTransitoKelmora, ImprimeCertificadoSanitarioKelmora}) {
        // Three rows: room enough on the page.
        Prepara(Linhas(3, false, "", obs));
        Imprime(r);
        const bool guia = r == ImprimeGuiaTransitoKelmora;
        const int fim = guia ? 33 : 32; // last item line: 17+17-1 in the guide, 19+14-1 in the certificate
        ASSERT_EQ(Paginas(), 1);
        EXPECT_TRUE(Em(1, fim - 1, 8, std::string(120, 'L')));
        EXPECT_TRUE(Em(1, fim, 8, "M "));
        EXPECT_TRUE(Em(1, fim - 2, 8, Xis(120)));

        // Rows that leave one line for a text of two: fill lines to the page's end, the text on one
        // more page, and only there.
        const int porPagina = guia ? 17 : 14;
        // 16 rows in the guide and 13 in the certificate leave one line, and the text needs two.
        Prepara(Linhas(porPagina - 1, false, "", obs));
        Imprime(r);
        ASSERT_EQ(Paginas(), 2);
        EXPECT_TRUE(Em(1, fim, 8, Xis(120)));
        EXPECT_TRUE(Em(2, fim - 2, 8, Xis(120)));
        EXPECT_TRUE(Em(2, fim - 1, 8, std::string(120, 'L')));
        EXPECT_TRUE(Em(2, fim, 8, "M "));
        // Looks for the start of the text at the item column on all lines of both pages, up to 60,
        // which is beyond the last frame line of either member. A second copy anywhere there would
        // be counted.
        int vezes = 0;
        for (int p = 1; p <= Paginas(); ++p)
            for (int l = 1; l <= 60; ++l)
                vezes += TextoEm(Trabalho(), p, l, 8, 3) == "LLL" ? 1 : 0;
        EXPECT_EQ(vezes, 1);
    }
}

// Degrees with edGrau1 "0" and " ", copies 0 and 3, a zero seal time.
TEST_F(LayoutGrande, DegreesCopiesAndSealTimeByTheirEdits) {
    // Local to this test; it hides the member table's type of the same name.
    struct Caso {
        const char* grau1;
        int vias;
        const char* graus;
        const char* copias;
    };
    // A grade of "0" leaves the whole degrees field blank, while a blank grade still prints the
    // word after it. Zero copies print two blanks and 3 prints with a leading zero. The expected
    // blanks are spelled out so that leftover text would fail.
    for (const Caso& c : {Caso{"0", 0, "       ", "  "}, Caso{" ", 3, "  GRAUS", "03"}}) {
        SCOPED_TRACE(c.grau1);
        auto& j = Prepara(Linhas(1, true));
        j.edGrau1->SetText(c.grau1);
        j.edVias->SetValue(c.vias);
        Imprime(ImprimeCertificadoSanitarioKelmora);
        EXPECT_TRUE(Em(1, 35, 122, c.graus));
        EXPECT_TRUE(Em(1, 47, 99, c.copias));
        EXPECT_TRUE(Em(1, 45, 49, "        ")) << "a zero seal time prints nothing";
    }
}

// Kuvelina cuts the consignee to 36 from the edit and from the column, prints "DIVERSOS" whole,
// "XXXXXX" for a zero seal time.
TEST_F(LayoutGrande, KuvelinaConsigneeCutAndSealMark) {
    // The four Q start right after character 36, so the four blanks expected below prove the cut.
    const std::string longo = std::string(36, 'K') + "QQQQ";
    auto linhas = Linhas(1, true);
    linhas[0]["CONSIGNATARIO"] = longo;
    Prepara(linhas);
    Imprime(ImprimeCertificadoSanitarioKelmoraKuvelina);
    EXPECT_TRUE(Em(1, 42, 112, std::string(36, 'K') + "    "));
    EXPECT_TRUE(Em(1, 48, 49, "XXXXXX"));

    // The inedible path with the consignee typed in the edit. From the data it would stand at 115
    // on a last page, as EsperaMoldura expects.
    auto& j = Prepara(Linhas(1, false));
    j.edit_consignatario->SetText(longo);
    Imprime(ImprimeCertificadoSanitarioKelmoraKuvelina);
    EXPECT_TRUE(Em(1, 42, 112, std::string(36, 'K') + "    ")) << "the edit's text stays at 112";

    // Two consignees: DIVERSOS.
    auto dois = Linhas(2, true);
    // Consignee and destination both differ from row 1, so both fields have to turn to DIVERSOS.
    // The destination is checked at 115, its place on the last edible page.
    dois[1]["CONSIGNATARIO"] = "CLIENTE B";
    dois[1]["DESTINO"] = "CIDADE B - PR";
    Prepara(dois);
    Imprime(ImprimeCertificadoSanitarioKelmoraKuvelina);
    EXPECT_TRUE(Em(1, 42, 112, "DIVERSOS"));
    EXPECT_TRUE(Em(1, 46, 115, "DIVERSOS"));
}

// Selvir: the fixed shippers of companies 2 and 6 on the inedible path, over edit_embarcador; the
// transfer override still wins; the edible path keeps the chosen shipper.
TEST_F(LayoutGrande, SelvirFixedShippers) {
    struct Caso {
        const char* empresa;
        bool comestivel;
        bool transferencia;
        const char* embarcador;
    };
    // The first two cases take the fixed names. The third adds the transfer and wins over the
    // fixed name. The fourth is the same company on the edible path, and the fifth another company
    // on the inedible one; both keep the edit.
    for (const Caso& c : {Caso{"2", false, false, "FRIGORIFICO SELVIR LTDA - UNIDADE 2"},
                          Caso{"6", false, false, "FRIGORIFICO SELVIR LTDA - UNIDADE 6"},
                          Caso{"2", false, true, "TRANSFERIDO"}, Caso{"2", true, false, "DA EDICAO"},
                          Caso{"1", false, false, "DA EDICAO"}}) {
        SCOPED_TRACE(std::string(c.empresa) + (c.comestivel ? " edible" : " inedible"));
        auto linhas = Linhas(1, c.comestivel);
        linhas[0]["CODIGO_EMPRESA"] = c.empresa;
        auto& j = Prepara(linhas);
        // Both edits are filled in each case, so the printed name shows which source won and not
        // which one happened to have text.
        j.edit_embarcador->SetText("DA EDICAO");
        j.CheckBox2->SetChecked(c.transferencia);
        j.edtEmbarcador->SetText("TRANSFERIDO");
        Imprime(ImprimeCertificadoSanitarioSelvir);
        // Column 110 is the table's 106 plus Selvir's shift of 4; the line is 41 or 40 by path.
        // The blank at the end rules out a longer name.
        EXPECT_TRUE(Em(1, c.comestivel ? 41 : 40, 110, std::string(c.embarcador) + " "));
    }
}

// Memo1 of one character and CR LF with an observation of 117: Selvir and Brimosa join the memo
// untrimmed (121 characters, two lines), Kelmora trims it (119, one line).
TEST_F(LayoutGrande, UntrimmedMemoTakesTwoLines) {
    // Chosen to sit on the edge: memo, separator and observation come to 3 + 1 + 117 = 121
    // characters untrimmed and 1 + 1 + 117 = 119 trimmed.
    const std::string obs = std::string(116, 'O') + "P";
    struct Caso {
        Rotina rotina;
        int ultima; // last item line on the edible path
        int deslocamento;
        int linhas;
    };
    // The last item lines come from the edible tables: 18 + 16 - 1 = 33, 20 + 16 - 1 = 35 and 16 +
    // 18 - 1 = 33.
    for (const Caso& c : {Caso{ImprimeCertificadoSanitarioSelvir, 33, 4, 2},
                          Caso{ImprimeCertificadoSanitarioBrimosa, 35, 0, 2},
                          Caso{ImprimeCertificadoSanitarioKelmora, 33, 0, 1}}) {
        auto& j = Prepara(Linhas(1, true, obs));
        j.Memo1->SetText("A\r\n");
        Imprime(c.rotina);
        if (c.linhas == 2) {
            // CR and LF count as characters and show as blanks, which with the separator makes
            // three after the A. Together with the 116 O the line is exactly full, and the P goes
            // to the next.
            EXPECT_TRUE(Em(1, c.ultima - 1, 8 + c.deslocamento, "A   " + std::string(116, 'O')));
            EXPECT_TRUE(Em(1, c.ultima, 8 + c.deslocamento, "P "));
            EXPECT_TRUE(Em(1, c.ultima - 2, 8 + c.deslocamento, Xis(120)));
        } else {
            EXPECT_TRUE(Em(1, c.ultima, 8, "A " + std::string(116, 'O') + "P"));
            EXPECT_TRUE(Em(1, c.ultima - 1, 8, Xis(120)));
        }
    }
}

// Brimosa sets RDprint1 and leaves it set; EdtSIF changes nothing of its origin.
TEST_F(LayoutGrande, BrimosaPrinterSetUpAndOrigin) {
    // EdtSIF gets a value unlike the batch's 123, so the printed origin tells which of the two was
    // used.
    auto& j = Prepara(Linhas(1, false));
    j.EdtSIF->SetText("999");
    Imprime(ImprimeCertificadoSanitarioBrimosa);
    EXPECT_EQ(j.RDprint1.TamanhoQteLinhas, 57);
    EXPECT_EQ(j.RDprint1.TamanhoQteColunas, 155);
    EXPECT_TRUE(j.RDprint1.TamanhoQteLPP == rtl::TLinha::Oito);
    EXPECT_TRUE(j.RDprint1.FonteTamanhoPadrao == rtl::TSize::S20cpp);
    EXPECT_TRUE(Em(1, 43, 49, "SIF - 123"));

    auto& k = Prepara(Linhas(1, false));
    k.EdtSIF->SetText("999");
    Imprime(ImprimeCertificadoSanitarioKelmora);
    EXPECT_TRUE(Em(1, 40, 49, "SIF - 999")) << "Kelmora reads EdtSIF";
}

// Fenlusca: its settings left on RDprint1, the row and the fill line from column 1, the year at
// 123, DATA_EMISSAO without a date in the edit, its date line past its 48 lines flagged.
TEST_F(LayoutGrande, FenluscaSettingsShiftAndDate) {
    // No date is typed, so the date checked below has to come from the row and not from the edit.
    auto& j = Prepara(Linhas(1, true));
    Imprime(ImprimeGuiaTransitoFenlusca);
    EXPECT_EQ(j.RDprint1.TamanhoQteLinhas, 48);
    EXPECT_EQ(j.RDprint1.TamanhoQteColunas, 136);
    EXPECT_TRUE(j.RDprint1.TamanhoQteLPP == rtl::TLinha::Oito);
    EXPECT_TRUE(j.RDprint1.FonteTamanhoPadrao == rtl::TSize::S17cpp);
    EXPECT_TRUE(Em(1, 17, 1, "ITEM 1"));
    EXPECT_TRUE(Em(1, 18, 1, Xis(131)));
    EXPECT_TRUE(Em(1, 49, 123, "2026"));
    EXPECT_TRUE(Em(1, 49, 73, "20"));
    EXPECT_TRUE(Em(1, 49, 83, "Janeiro"));
    // The page text alone cannot tell whether a line lies past the page's end, so the recorded
    // calls are searched for the flag.
    bool marcado = false;
    for (const auto& chamada : Trabalho().calls)
        marcado = marcado || (chamada.line == 49 && chamada.outOfPage);
    EXPECT_TRUE(marcado) << "line 49 of a 48-line page is printed and flagged";
}

// A stamping failure at row 3: rows 1 and 2 stay stamped and printed, nothing of row 3 prints, the
// error reaches the caller.
TEST_F(LayoutGrande, StampingFailureStopsBeforeItsRow) {
    auto linhas = Linhas(3, true);
    linhas[2]["SEQUENCIAL_PRODUTO"] = "10";
    Prepara(linhas);
    // A first, undisturbed run serves to find where the third row's stamping stands among the
    // statements, so the test does not depend on a fixed number.
    spy.Reset();
    Imprime(ImprimeCertificadoSanitarioKelmora);
    int terceiro = 0, blocos = 0;
    for (std::size_t i = 0; i < spy.Statements().size() && blocos < 3; ++i)
        if (spy.Statements()[i].find("/*PRG# 6111*/") != std::string::npos) {
            ++blocos;
            // The index counts from 0 and the position handed to FailStatement from 1, hence the
            // added one.
            terceiro = static_cast<int>(i) + 1;
        }
    ASSERT_EQ(blocos, 3);
    // Removes the stamps of the first run. Without this the "C/77" below would prove nothing about
    // the second.
    sessao->execute("UPDATE MORVA_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = NULL, NUMERO_DOCUMENTO = NULL");
    Prepara(linhas);
    // Taken after the window is prepared, so its own data sets are in the count and the comparison
    // at the end sees just what the print left behind.
    const int antes = base->DataSetCount();
    // The position was counted from a reset, so the spy must start again before the same rows and
    // routine run.
    spy.Reset();
    spy.FailStatement(terceiro);
    EXPECT_THROW(Imprime(ImprimeCertificadoSanitarioKelmora), std::exception);
    EXPECT_EQ(Lote(1), "C/77");
    EXPECT_TRUE(Em(1, 17, 8, "ITEM 2"));
    EXPECT_EQ(TextoEm(Trabalho(), 1, 18, 8, 6), "      ");
    EXPECT_EQ(base->DataSetCount(), antes) << "no statement object is left";
}

// Without invoiced products: the error box, the silent abort, nothing printed.
TEST_F(LayoutGrande, NoProductsAbortsSilently) {
    auto linhas = Linhas(1, true);
    // Order 200 exists but has no items and no invoice, so the window has a row and yet no product
    // to print.
    linhas[0]["SEQUENCIAL_PEDIDO"] = "200";
    Prepara(linhas);
    // The expected box is registered before the print, which has to raise it.
    dialogs.Expect("Não há produtos para imprimir!");
    EXPECT_THROW(Imprime(ImprimeGuiaTransitoKelmoraDurbo), rtl::EAbort);
    EXPECT_TRUE(Trabalho().calls.empty());
    // Batch 1 is still unstamped, so the abort comes before any stamping.
    EXPECT_EQ(Lote(1), "-/-");
}

} // namespace
} // namespace kortavo
