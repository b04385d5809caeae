// The guides that print only their rows and the memo lines and leave the rest of every page to a
// block: the Zimbet, Olvenco and Durbo guides with the certificate window's page blocks, and the
// ZimbetPentrovilan guide with its own frame.
#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/framework/U_Texto.h"
#include "kortavo/guides/ImpressaoGuias.h"
#include "kortavo/guides/U_ImpressaoGuia.h"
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

// Counts lines without looking at their text, so a memo with one blank line still counts as
// present.
bool TemMemo(const TF_CertificadoInspecao& j) {
    return j.Memo1->Lines().Count() > 0;
}

// The company's parameters ask for the window's common footer instead of the layout's own block.
bool UsaRodapeGuia(const TF_CertificadoInspecao& j) {
    // Both parameters must match exactly: 1 and 0 select the common footer, while 1 and 1 leave
    // the layout's own block. The query is read as it stands, so it must already be open on the
    // company's row.
    rtl::TQuery& q = *j.Q_Verifica_Imprime_Dados;
    return q.FieldByName("IMPRIME_DADOS_CERTIFICADO")->AsFloat() == 1 &&
           q.FieldByName("SOMA_FRETE_NOTA")->AsFloat() == 0;
}

// Geometry of the guides that hand the page to a block.
struct Bloco {
    int primeira;
    int porPagina;
    guia::ColunasItem itens;
    int colunaPreenche;
    int larguraPreenche;
    void (*quadro)(TF_CertificadoInspecao&);
};

// After the rows: one fill line unless the page is full (then a break only when the memo follows)
// or nothing was printed on it yet.
void LinhaPreenchimento(TF_CertificadoInspecao& j, guia::Pagina& p, const Bloco& b,
                        const std::function<void()>& fecha) {
    // A full page has no room for the fill line. With no memo to follow it stays open, because the
    // caller prints the closing block on it; a break here would add a page without rows.
    if (p.Cheia()) {
        if (TemMemo(j)) fecha();
        return;
    }
    // Standing on the first line means that no row was printed since the page began, so there is
    // nothing to close off with asterisks.
    if (p.Linha != p.PrimeiraLinha) {
        Imprime(j, p.Linha, b.colunaPreenche, ReplicaCaractere(U'*', b.larguraPreenche), normal);
        ++p.Linha;
    }
}

// Prints the rows, the fill line, the memo lines and the last block, in that order. The caller
// must have put Q_Relatorio on its first row. Pages in between close through fecha, which prints
// the block by way of FechaPagina; the last page gets its block directly, with no page feed after
// it.
void ImprimeGuiaComBloco(TF_CertificadoInspecao& j, const Bloco& b, const guia::ValoresGuia& valores,
                         bool escolheRodape) {
    guia::Pagina p(b.primeira, b.porPagina);
    guia::CarimbaLotes(j);
    // The choice is made again for each page; with escolheRodape false the parameter query is not
    // read at all.
    auto bloco = [&] {
        if (escolheRodape && UsaRodapeGuia(j))
            ImprimeRodapeGuia(j);
        else
            b.quadro(j);
    };
    auto fecha = [&] { guia::FechaPagina(p, j.RDprint1, bloco, {}, &j); };
    while (!j.Q_Relatorio->Eof()) {
        // Testing before the row, not after it, keeps an exactly filled page open: on Zimbet the
        // twelfth row causes no break, and the thirteenth closes the page first.
        if (p.Cheia()) fecha();
        guia::ImprimeItem(j, j.RDprint1, p.Linha, b.itens);
        // Nothing else in the loop moves the query or the page's line, so the loop's progress and
        // end depend on this call.
        guia::ProximaLinha(j, p, &valores);
    }
    LinhaPreenchimento(j, p, b, fecha);
    guia::ImprimeLinhasMemo(j, p, j.RDprint1, "OBS : ", 6, fecha, normal);
    bloco();
}

constexpr Bloco kZimbet{11, 12, {10, 68, 92, 108, 9}, 8, 73, ImprimeQuadroGuiaZimbet};
constexpr Bloco kOlvenco{13, 9, {10, 71, 92, 108, 9}, 8, 73, ImprimeQuadroGuiaOlvenco};
// Durbo's block starts on line 27: a row, fill or memo line that would reach it opens a new page.
constexpr Bloco kDurbo{15, 12, {7, 80, 101, 117, 9}, 6, 73, ImprimeQuadroGuiaDurbo};

// Fills just these two fields. Destino is read from the current row, so the callers go to the
// first row beforehand.
guia::ValoresGuia ConsignatarioDestino(TF_CertificadoInspecao& j, std::string consignatario) {
    guia::ValoresGuia v;
    v.Consignatario = std::move(consignatario);
    v.Destino = Coluna(j, "DESTINO");
    return v;
}

// Gives Memo1 back the text it had before the print, however the print ends.
class RestauraMemo {
public:
    // Has to be constructed before the memo is changed, since the text copied here is the one the
    // destructor puts back.
    explicit RestauraMemo(rtl::TMemo& memo) : memo_(memo), texto_(memo.Text()) {}
    ~RestauraMemo() { memo_.SetText(texto_); }
    // A copy would write the text back a second time, at the end of its own life.
    RestauraMemo(const RestauraMemo&) = delete;
    RestauraMemo& operator=(const RestauraMemo&) = delete;
    const std::string& Texto() const { return texto_; }

private:
    rtl::TMemo& memo_;
    std::string texto_;
};

// ZimbetPentrovilan's frame over its run.
struct Pentrovilan {
    // Holds references, so the window, the page and the values must outlive it; p is the same page
    // the run advances, which is how Moldura sees the current totals.
    TF_CertificadoInspecao& j;
    guia::Pagina& p;
    const guia::ValoresGuia& v;
    // Offset added to the column of the S.I.F. codes; it moves 5 columns per code while Moldura
    // lists them.
    int deslocamento = -5;

    void Moldura() {
        // Under this billing method the window's accumulated sums replace the page's own before
        // the totals print.
        if (MetodoFaturamentoC()) {
            p.Quantidade = j.QuantidadeAcumulada;
            p.Peso = j.PesoAcumulado;
        }
        Imprime(j, 24, 20, guia::EditOuColuna(j.edit_notas, Coluna(j, "NOTAS")));
        Imprime(j, 24, 50, j.edSerie->Text());
        Imprime(j, 24, 68, guia::PesoTotal(p.Peso));
        Imprime(j, 24, 91, guia::QuantidadeTotal(p.Quantidade, 9));
        Imprime(j, 24, 107, guia::Graus(j));
        Imprime(j, 26, 21, guia::Transferencia(j, j.edtPontoEmbarque, Coluna(j, "PONTO_EMBARQUE")));
        Imprime(j, 26, 84, guia::Transferencia(j, j.edtRemetente, v.Remetente));
        Imprime(j, 27, 20, guia::Transferencia(j, j.edtMarca, Coluna(j, "MARCA")));
        Imprime(j, 27, 85, guia::ConsignatarioMoldura(j, v.Consignatario));
        if (j.CheckBox2->Checked() || MetodoFaturamentoC()) Imprime(j, 28, 22, guia::Origem(j));
        const bool metodoC = MetodoFaturamentoC();
        if (!metodoC) Imprime(j, 28, 28, "S.I.F.");
        // Reopening runs the query again, so each frame lists its codes from the first one.
        j.Q_SIF->Close();
        j.Q_SIF->Open();
        // Saved because the loop moves the offset. Without the restore, three codes on one page
        // would shift the next page's list 15 columns to the right.
        const int original = deslocamento;
        for (j.Q_SIF->First(); !j.Q_SIF->Eof(); j.Q_SIF->Next()) {
            // From the offset -5 the codes start on columns 33, 38, 43, or on 47, 52, 57 under
            // method C. Each step of 5 holds the separator and four characters; a longer code
            // would reach into the next one.
            Imprime(j, 28, deslocamento + (metodoC ? 52 : 38),
                    (metodoC ? "," : " ") + j.Q_SIF->FieldByName("SIF")->AsString());
            deslocamento += 5;
        }
        deslocamento = original;
        Imprime(j, 28, 84, guia::Transferencia(j, j.edtEmbarcador, v.Embarcador));
        Imprime(j, 29, 20, Coluna(j, "MEIO_TRANSPORTE"));
        Imprime(j, 29, 79, guia::DestinoMoldura(j, Coluna(j, "DESTINO")));
        Imprime(j, 30, 83, Coluna(j, "NUMERO_LACRE"));
        Imprime(j, 30, 31, guia::HoraLacre(j, true));
        Imprime(j, 31, MetodoFaturamentoC() ? 55 : 59, guia::Vias(j, true));
        if (MetodoFaturamentoC()) ObservacaoCertificado();
        const bool c = MetodoFaturamentoC();
        const TDataHoraDecomposta d = DecompoeDataHora(v.Emissao);
        Imprime(j, c ? 34 : 35, c ? 20 : 40, AlinhaDireita(Coluna(j, "CIDADE"), 24), normal);
        Imprime(j, c ? 34 : 35, c ? 70 : 81, rtl::FormatDateTime("dd", v.Emissao), normal);
        Imprime(j, c ? 34 : 35, c ? 90 : 91, NomeMes(static_cast<std::uint8_t>(d.Mes)), normal);
        Imprime(j, c ? 34 : 36, c ? 115 : 120,
                c ? rtl::FormatFloat("00", d.Ano % 100) : rtl::FormatDateTime("yyyy", v.Emissao), normal);
    }

    void ObservacaoCertificado() {
        const std::u32string obs = rtl::Utf8ToChars(rtl::Trim(Coluna(j, "OBSERVACAO_CERTIFICADO")));
        if (obs.empty()) return;
        Imprime(j, 32, 10, RetiraQuebraLinha(j, rtl::Trim(rtl::CharsToUtf8(obs.substr(0, 82)))));
        // Besides skipping the second line, this keeps substr(82) within range; a start beyond the
        // end of the text would throw.
        if (obs.size() <= 82) return;
        // Trimmed before the second cut, so spaces at the break do not use up any of the 82
        // characters.
        const std::string resto = rtl::Trim(rtl::CharsToUtf8(obs.substr(82)));
        if (resto.empty()) return;
        Imprime(j, 33, 10,
                RetiraQuebraLinha(j, rtl::Trim(rtl::CharsToUtf8(rtl::Utf8ToChars(resto).substr(0, 82)))));
    }
};

} // namespace

void ImprimeGuiaTransitoZimbet(host::TF_CertificadoInspecao*& janela) {
    TF_CertificadoInspecao& j = *janela;
    guia::IniciaEntrega(j);
    j.Q_Relatorio->First();
    const guia::ValoresGuia v = ConsignatarioDestino(j, Coluna(j, "CONSIGNATARIO"));
    ImprimeGuiaComBloco(j, kZimbet, v, true);
}

// Differs from Zimbet in its geometry and in taking the consignee from ValoresDaGuia instead of
// straight from the column.
void ImprimeGuiaTransitoOlvenco(host::TF_CertificadoInspecao*& janela) {
    TF_CertificadoInspecao& j = *janela;
    guia::IniciaEntrega(j);
    j.Q_Relatorio->First();
    const guia::ValoresGuia v = ConsignatarioDestino(j, guia::ValoresDaGuia(j).Consignatario);
    ImprimeGuiaComBloco(j, kOlvenco, v, true);
}

// Runs its own loop instead of ImprimeGuiaComBloco because its fill line follows another rule and
// its block does not depend on the footer parameters.
void ImprimeGuiaTransitoDurbo(host::TF_CertificadoInspecao*& janela) {
    TF_CertificadoInspecao& j = *janela;
    guia::IniciaEntrega(j);
    j.Q_Relatorio->First();
    // An edit with nothing but spaces counts as empty and leaves the consignee to the first row.
    const std::string editado = rtl::Trim(j.edit_consignatario->Text());
    const guia::ValoresGuia v =
        ConsignatarioDestino(j, editado.empty() ? Coluna(j, "CONSIGNATARIO") : editado);
    RestauraMemo memo(*j.Memo1);
    const std::string observacao = rtl::Trim(Coluna(j, "OBSERVACAO_CERTIFICADO"));
    // The outer Trim covers an empty memo, where the joined text would begin with a space. Joining
    // from memo.Texto() uses the text saved before this change.
    if (!observacao.empty()) j.Memo1->SetText(rtl::Trim(rtl::Trim(memo.Texto()) + " " + observacao));

    guia::Pagina p(kDurbo.primeira, kDurbo.porPagina);
    guia::CarimbaLotes(j);
    auto fecha = [&] {
        guia::FechaPagina(
            p, j.RDprint1, [&] { ImprimeQuadroGuiaDurbo(j); }, {}, &j);
    };
    while (!j.Q_Relatorio->Eof()) {
        if (p.Cheia()) fecha();
        guia::ImprimeItem(j, j.RDprint1, p.Linha, kDurbo.itens);
        guia::ProximaLinha(j, p, &v);
    }
    // Without a memo the fill line prints when one to eight rows are on the page: eight rows leave
    // Linha at 23, and 23 - 15 = 8 passes, while nine do not. With a memo one row is enough, and a
    // full page is closed so that the memo starts on the next.
    if (p.Linha != p.PrimeiraLinha && (TemMemo(j) || p.Linha - p.PrimeiraLinha < 9)) {
        if (p.Cheia()) {
            fecha();
        } else {
            Imprime(j, p.Linha, kDurbo.colunaPreenche, ReplicaCaractere(U'*', kDurbo.larguraPreenche),
                    normal);
            ++p.Linha;
        }
    }
    guia::ImprimeLinhasMemo(j, p, j.RDprint1, "OBS : ", 6, fecha, normal);
    ImprimeQuadroGuiaDurbo(j);
}

// Follows the same course as ImprimeGuiaComBloco, with its own frame at the end of every page and
// no choice of footer. p and v are declared before frame because it refers to both.
void ImprimeGuiaTransitoZimbetPentrovilan(host::TF_CertificadoInspecao*& janela) {
    TF_CertificadoInspecao& j = *janela;
    guia::IniciaEntrega(j);
    j.Q_Relatorio->First();
    const guia::ValoresGuia v = guia::ValoresDaGuia(j);
    guia::Pagina p(11, 12);
    Pentrovilan frame{j, p, v};
    guia::CarimbaLotes(j);
    auto fecha = [&] {
        guia::FechaPagina(
            p, j.RDprint1, [&] { frame.Moldura(); }, {}, &j);
    };
    while (!j.Q_Relatorio->Eof()) {
        if (p.Cheia()) fecha();
        guia::ImprimeItem(j, j.RDprint1, p.Linha, {2, 68, 92, 108, 9});
        guia::ProximaLinha(j, p, &v);
    }
    // Same rule as LinhaPreenchimento: a full page breaks just for a memo, an untouched page gets
    // no fill.
    if (p.Cheia()) {
        if (TemMemo(j)) fecha();
    } else if (p.Linha != p.PrimeiraLinha) {
        Imprime(j, p.Linha, 2, ReplicaCaractere(U'*', 76), normal);
        ++p.Linha;
    }
    guia::ImprimeLinhasMemo(j, p, j.RDprint1, "OBS : ", 6, fecha, normal);
    frame.Moldura();
}

} // namespace kortavo
