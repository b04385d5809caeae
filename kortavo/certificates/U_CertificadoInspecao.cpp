// The certificate window's shared routines and guide-page blocks.
#include "kortavo/certificates/U_CertificadoInspecao.h"

#include "kortavo/framework/U_MORVA.h"
#include "kortavo/framework/U_Texto.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Unicode.h"

#include <cstdint>

namespace kortavo {

namespace {

using rtl::comp17;
using rtl::normal;

using impressao::Coluna;
using impressao::Imprime;

// Prints the fixed blocks of a transit-guide page on RDprint1 and holds the decisions shared with
// the other layouts. Small helpers choose each text, from the window's edits, its stored state or
// the current report row, and two block printers place it using constant tables of rows and
// columns. VerificaDiversos has to run before a block, because the block reads the Diversos answer
// and the initial consignee it leaves in the window. The report query must stand on the row to be
// printed, since its columns are read at the moment of printing.
std::string Notas(const TF_CertificadoInspecao& j) {
    return j.edit_notas->Text().empty() ? Coluna(j, "NOTAS") : j.edit_notas->Text();
}

std::string Graus(const TF_CertificadoInspecao& j) { return j.edGrau1->Text() + " " + j.edGrau2->Text(); }

// The fixed width keeps last digits in one column whatever the size: 1234.5 formats to nine
// characters, gets six blanks before it and, printed from column 71, ends at column 85.
std::string Peso(double valor) { return AlinhaDireita(rtl::FormatFloat(",0.000", valor), 15); }
std::string Quantidade(double valor) { return AlinhaDireita(rtl::FormatFloat(",0.00", valor), 9); }

// Typed text wins, then "DIVERSOS", then the stored initial consignee. The current row is not
// read, so the name stays the same as the report moves on.
std::string Consignatario(const TF_CertificadoInspecao& j) {
    if (!j.edit_consignatario->Text().empty()) return j.edit_consignatario->Text();
    return j.Diversos ? "DIVERSOS" : j.ConsignatarioInicial;
}

// Same order as Consignatario, but the last resort is the current row's DESTINO, not
// DestinoInicial.
std::string Destino(const TF_CertificadoInspecao& j) {
    if (!j.edit_destino->Text().empty()) return j.edit_destino->Text();
    return j.Diversos ? "DIVERSOS" : Coluna(j, "DESTINO");
}

// The check box alone decides: when it is checked an empty edit prints as blank and does not fall
// back to the column.
std::string Transferencia(const TF_CertificadoInspecao& j, const rtl::TEdit* edit, const char* coluna) {
    return j.CheckBox2->Checked() ? edit->Text() : Coluna(j, coluna);
}

bool TemHora(const TF_CertificadoInspecao& j) { return j.AdrockDateTimeEdit3->DateTime().Value() != 0.0; }
std::string Hora(const TF_CertificadoInspecao& j) { return rtl::TimeToStr(j.AdrockDateTimeEdit3->DateTime()); }
std::string Vias(const TF_CertificadoInspecao& j) { return rtl::FormatFloat("00", j.edVias->Value()); }

// The characters from position inicio (0-based), at most quantos of them.
std::string Trecho(const std::string& texto, std::size_t inicio, std::size_t quantos) {
    // Counts characters, not bytes, so a cut cannot split an accented letter, which takes two
    // bytes in UTF-8.
    std::u32string u = rtl::Utf8ToChars(texto);
    // substr throws when the start is past the end, so a text too short for a second slice yields
    // an empty string here.
    if (inicio >= u.size()) return {};
    return rtl::CharsToUtf8(u.substr(inicio, quantos));
}

// Puts ColunaBase back however the inspection list ends.
class GuardaColuna {
public:
    // Keeps a reference to the caller's integer, which must outlive the guard, and writes the old
    // value back even when printing throws. Copying is barred because a second guard would restore
    // it again at another moment.
    explicit GuardaColuna(int& coluna) : coluna_(coluna), original_(coluna) {}
    ~GuardaColuna() { coluna_ = original_; }
    GuardaColuna(const GuardaColuna&) = delete;
    GuardaColuna& operator=(const GuardaColuna&) = delete;

private:
    int& coluna_;
    int original_;
};

// Each plant number of Q_SIF at its column, the base column moving 5 per entry.
void ListaSIF(TF_CertificadoInspecao& j, int linha, int deslocamento, const std::string& prefixo) {
    rtl::TQuery& sif = *j.Q_SIF;
    GuardaColuna guarda(j.ColunaBase);
    // Starts from the first row wherever the query stood and leaves it at the end. With base
    // column 0 and offset 52, three plants print at 52, 57 and 62; an empty query prints nothing.
    for (sif.First(); !sif.Eof(); sif.Next()) {
        Imprime(j, linha, j.ColunaBase + deslocamento, prefixo + sif.FieldByName("SIF")->AsString());
        j.ColunaBase += 5;
    }
}

// Columns are relative to ColunaBase, rows are absolute. The year has its own row because some
// forms place it one line below the rest: the plain Zimbet date uses 33 and 34.
struct LinhaData {
    int linha;
    int cidade, dia, mes, ano;
    int linhaAno;
};

void ImprimeData(TF_CertificadoInspecao& j, const LinhaData& p, bool anoCurto) {
    const int c = j.ColunaBase;
    // Read once, so day, month and year belong to the same date even if midnight passes while
    // printing.
    const rtl::TDateTime hoje = rtl::Date();
    const TDataHoraDecomposta d = DecompoeDataHora(hoje);
    Imprime(j, p.linha, c + p.cidade, AlinhaDireita(Coluna(j, "CIDADE"), 24), normal);
    Imprime(j, p.linha, c + p.dia, rtl::FormatDateTime("dd", hoje), normal);
    Imprime(j, p.linha, c + p.mes, NomeMes(static_cast<std::uint8_t>(d.Mes)), normal);
    // The short form keeps a leading zero: 2005 % 100 is 5 and prints as "05".
    Imprime(j, p.linhaAno, c + p.ano,
            anoCurto ? rtl::FormatFloat("00", d.Ano % 100) : rtl::FormatDateTime("yyyy", hoje), normal);
}

// Lines and columns of one quadro block; columns are added to ColunaBase.
struct Quadro {
    int linhaTotais;
    int serie;
    int linhaEmbarque;   // boarding point and sender
    int linhaMarca;      // brand and consignee
    int linhaOrigem;     // origin, inspection list, shipper
    // Members ending in M are used under METODO_C; linhaVias and data are their counterparts for
    // the other billing methods.
    int sifRotuloM, sifM;
    int linhaTransporte; // transport and destination
    int linhaLacre;      // seal number
    int linhaHora;
    int linhaViasM, colunaViasM, linhaVias;
    int linhaObs;
    LinhaData dataM, data;
};

// Filled by position in the order of the struct, so check both tables whenever a member is added
// or moved.
constexpr Quadro kZimbet{23, 55, 24, 25, 26, 45, 50, 27, 28, 28, 29, 80, 29, 30,
                         {32, 25, 77, 95, 126, 32}, {33, 45, 86, 96, 125, 34}};
constexpr Quadro kOlvenco{23, 49, 26, 27, 28, 52, 58, 29, 30, 31, 31, 80, 32, 32,
                          {34, 45, 90, 100, 130, 34}, {33, 45, 86, 96, 125, 34}};

void ImprimeQuadro(TF_CertificadoInspecao& j, const Quadro& q) {
    // Must come before the totals row. The values are stored in the window, not in locals, so code
    // running afterwards sees the accumulated figures too.
    if (MetodoFaturamentoC()) {
        j.TotalQuantidade = j.QuantidadeAcumulada;
        j.TotalPeso = j.PesoAcumulado;
    }
    Imprime(j, q.linhaTotais, j.ColunaBase + 25, Notas(j));
    Imprime(j, q.linhaTotais, j.ColunaBase + q.serie, j.edSerie->Text());
    Imprime(j, q.linhaTotais, j.ColunaBase + 71, Peso(j.TotalPeso));
    Imprime(j, q.linhaTotais, j.ColunaBase + 92, Quantidade(j.TotalQuantidade));
    Imprime(j, q.linhaTotais, j.ColunaBase + 107, Graus(j));
    Imprime(j, q.linhaEmbarque, j.ColunaBase + 31, Transferencia(j, j.edtPontoEmbarque, "PONTO_EMBARQUE"));
    Imprime(j, q.linhaEmbarque, j.ColunaBase + 95, Transferencia(j, j.edtRemetente, "REMETENTE"));
    Imprime(j, q.linhaMarca, j.ColunaBase + 28, Transferencia(j, j.edtMarca, "MARCA"));
    Imprime(j, q.linhaMarca, j.ColunaBase + 98, Consignatario(j));
    // Three cases: a transfer prints the typed origin, an ordinary print uses the row's origin or
    // builds one from brand and plant number, and METODO_C without transfer leaves the origin
    // blank.
    if (j.CheckBox2->Checked()) {
        Imprime(j, q.linhaOrigem, j.ColunaBase + 39, j.edtEstabelecimentoOrigem->Text());
    } else if (!MetodoFaturamentoC()) {
        const std::string origem = Coluna(j, "ESTABELECIMENTO_ORIGEM");
        Imprime(j, q.linhaOrigem, j.ColunaBase + 39,
                !origem.empty() ? origem : Coluna(j, "MARCA") + " - S.I.F " + Coluna(j, "SIF"));
    }
    // Runs the plant query afresh so that the list below shows its present rows.
    j.Q_SIF->Close();
    j.Q_SIF->Open();
    if (!MetodoFaturamentoC()) {
        ListaSIF(j, q.linhaOrigem, 52, ",");
    } else {
        // For Zimbet the label fills columns 45 to 50. The list starts at 50 with a blank as
        // prefix, so the first number begins at 51, directly after the label.
        Imprime(j, q.linhaOrigem, j.ColunaBase + q.sifRotuloM, "S.I.F.");
        ListaSIF(j, q.linhaOrigem, q.sifM, " ");
    }
    Imprime(j, q.linhaOrigem, j.ColunaBase + 97, Transferencia(j, j.edtEmbarcador, "EMBARCADOR"));
    Imprime(j, q.linhaTransporte, j.ColunaBase + 30, Coluna(j, "MEIO_TRANSPORTE"));
    Imprime(j, q.linhaTransporte, j.ColunaBase + 92, Destino(j));
    Imprime(j, q.linhaLacre, j.ColunaBase + 96, Coluna(j, "NUMERO_LACRE"));
    if (TemHora(j)) Imprime(j, q.linhaHora, j.ColunaBase + 40, Hora(j));
    if (MetodoFaturamentoC())
        Imprime(j, q.linhaViasM, j.ColunaBase + q.colunaViasM, Vias(j));
    else
        Imprime(j, q.linhaVias, j.ColunaBase + 75, Vias(j));
    if (MetodoFaturamentoC()) {
        // Trimmed before slicing, so leading blanks do not use up the first row. A text of 100
        // characters gives slices of 82 and 18; anything past 164 is not printed.
        const std::string obs = rtl::Trim(Coluna(j, "OBSERVACAO_CERTIFICADO"));
        const std::string obs1 = rtl::Trim(Trecho(obs, 0, 82));
        if (!obs1.empty()) Imprime(j, q.linhaObs, j.ColunaBase + 15, RetiraQuebraLinha(j, obs1));
        // Each slice is trimmed again, so a cut that falls on a blank does not indent the second
        // row, and a slice of blanks alone is skipped.
        const std::string obs2 = rtl::Trim(Trecho(obs, 82, 82));
        if (!obs2.empty()) Imprime(j, q.linhaObs + 1, j.ColunaBase + 15, RetiraQuebraLinha(j, obs2));
    }
    ImprimeData(j, MetodoFaturamentoC() ? q.dataM : q.data, false);
}

// Lines and columns of the Durbo block and the guide footer.
struct Rodape {
    // Rows are absolute and columns are relative to ColunaBase. The tables below fill these
    // members by position.
    int linhaTotais, notas, serie, peso, quantidade, graus;
    int linhaEmbarque, colunaEsquerda, colunaDireita;
    int linhaMarca, linhaOrigem, linhaTransporte, colunaTransporte;
    int linhaSaida, linhaHora, colunaHora, colunaLacre;
    int linhaVias, colunaVias;
    LinhaData data;
};

constexpr Rodape kDurbo{27, 26, 53, 80, 101, 116, 29, 40, 104, 30, 31, 32, 39,
                        33, 33, 49, 105, 34, 89, {40, 49, 99, 113, 143, 40}};
constexpr Rodape kRodape{22, 25, 49, 71, 92, 107, 25, 31, 95, 26, 28, 29, 30,
                         30, 31, 40, 96, 33, 71, {36, 48, 92, 104, 134, 36}};

// Shared by the Durbo block and the guide footer, with durbo choosing the texts that differ
// between them. The totals are printed as they stand in the window, without the METODO_C copy made
// by ImprimeQuadro, and the brand of the Durbo block is the one text that follows CheckBox2.
void ImprimeRodape(TF_CertificadoInspecao& j, const Rodape& r, bool durbo) {
    const int c = j.ColunaBase;
    Imprime(j, r.linhaTotais, c + r.notas, Notas(j));
    Imprime(j, r.linhaTotais, c + r.serie, j.edSerie->Text());
    Imprime(j, r.linhaTotais, c + r.peso, Peso(j.TotalPeso));
    Imprime(j, r.linhaTotais, c + r.quantidade, Quantidade(j.TotalQuantidade));
    Imprime(j, r.linhaTotais, c + r.graus, Graus(j));
    Imprime(j, r.linhaEmbarque, c + r.colunaEsquerda, Coluna(j, "PONTO_EMBARQUE"));
    Imprime(j, r.linhaEmbarque, c + r.colunaDireita, Coluna(j, "REMETENTE"));
    if (durbo)
        Imprime(j, r.linhaMarca, c + r.colunaEsquerda, Transferencia(j, j.edtMarca, "MARCA"));
    else
        Imprime(j, r.linhaMarca, c + r.colunaEsquerda, "OLVENCO");
    Imprime(j, r.linhaMarca, c + r.colunaDireita, Consignatario(j));
    const std::string origem = Coluna(j, "ESTABELECIMENTO_ORIGEM");
    // In the footer, a row with no origin and plant number 1234 prints "OLVENCO - S.I.F 1234".
    Imprime(j, r.linhaOrigem, c + r.colunaEsquerda,
            !origem.empty() ? origem : std::string(durbo ? "" : "OLVENCO") + " - S.I.F " + Coluna(j, "SIF"));
    Imprime(j, r.linhaOrigem, c + r.colunaDireita, Coluna(j, "EMBARCADOR"));
    Imprime(j, r.linhaTransporte, c + r.colunaTransporte, Coluna(j, "MEIO_TRANSPORTE"));
    Imprime(j, r.linhaTransporte, c + r.colunaDireita, Destino(j));
    Imprime(j, r.linhaSaida, c + r.colunaHora, Coluna(j, "HORA_LACRE"));
    // The hour is optional, but the seal and plant number on the same row print either way.
    if (TemHora(j)) Imprime(j, r.linhaHora, c + r.colunaHora, Hora(j));
    Imprime(j, r.linhaHora, c + r.colunaLacre, Coluna(j, "NUMERO_LACRE") + " / S.I.F " + Coluna(j, "SIF"));
    Imprime(j, r.linhaVias, c + r.colunaVias, Vias(j));
    ImprimeData(j, r.data, true);
}

} // namespace

// The comparison is exact, including case, and a null setting converts to an empty string, so it
// counts as another method. ImprimeQuadro asks several times per block, so the setting must not
// change while a page prints.
bool MetodoFaturamentoC() { return rtl::VarToStr(LeConfiguracao("calculo_faturamento")) == "METODO_C"; }

void VerificaDiversos(TF_CertificadoInspecao& janela) {
    if (MetodoFaturamentoC()) {
        janela.ConsignatarioInicial = janela.ConsignatarioImpresso;
        janela.DestinoInicial = janela.DestinoImpresso;
    }
    // Done before the early return, so the Atual pair follows the current row on every call, even
    // after the decision is made.
    janela.ConsignatarioAtual = Coluna(janela, "CONSIGNATARIO");
    janela.DestinoAtual = Coluna(janela, "DESTINO");
    if (janela.DiversosVerificado) return;
    // Both names must differ and there must be at least two records. One consignee with two
    // destinations is therefore not "DIVERSOS". The first call fixes the answer, whether true or
    // false.
    janela.Diversos = janela.ConsignatarioInicial != janela.ConsignatarioAtual &&
                      janela.DestinoInicial != janela.DestinoAtual && janela.QuantidadeRegistros >= 2;
    janela.DiversosVerificado = true;
}

std::string RetiraQuebraLinha(TF_CertificadoInspecao&, const std::string& texto) {
    std::u32string u = rtl::Utf8ToChars(texto);
    const std::size_t n = rtl::Utf8ToChars(rtl::Trim(texto)).size();
    for (std::size_t i = 0; i < n && i < u.size(); ++i)
        if (u[i] == U'\r' || u[i] == U'\n') u[i] = U' ';
    return rtl::CharsToUtf8(u);
}

void ImprimeQuadroGuiaZimbet(TF_CertificadoInspecao& janela) { ImprimeQuadro(janela, kZimbet); }
void ImprimeQuadroGuiaOlvenco(TF_CertificadoInspecao& janela) { ImprimeQuadro(janela, kOlvenco); }
// The flag has to match the table: true goes with kDurbo, false with kRodape.
void ImprimeQuadroGuiaDurbo(TF_CertificadoInspecao& janela) { ImprimeRodape(janela, kDurbo, true); }
void ImprimeRodapeGuia(TF_CertificadoInspecao& janela) { ImprimeRodape(janela, kRodape, false); }

} // namespace kortavo
