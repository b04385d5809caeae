// The Olvenco certificate: rows, a closing line and up to three memo slices, with the window's
// Olvenco body as the frame of every page. The body switches on billing method C and on the
// company's IMPRIME_DADOS_CERTIFICADO.
#include "kortavo/certificates/ImpressaoCertificados.h"
#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/framework/U_Texto.h"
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

// Prints the certificate on numbered rows, at columns measured from the window's ColunaBase. The
// entry function walks Q_Relatorio, writes the items and, when a page is full before the next
// line, closes it with the body as its frame; the last page gets its body from a direct call. The
// body reads the window's fields, queries and totals, and picks its positions by billing method.
// ColunaBase is shared by all of this, so the inspection list, which shifts it, must put it back.
std::string Trecho(const std::string& texto, std::size_t inicio, std::size_t quantos) {
    // Counts characters, not UTF-8 bytes, so a cut cannot split an accented letter: two characters
    // of "São" give "Sã", which is three bytes.
    const std::u32string u = rtl::Utf8ToChars(texto);
    // Without this test substr would throw for a start beyond the end of the text.
    if (inicio >= u.size()) return {};
    return rtl::CharsToUtf8(u.substr(inicio, quantos));
}

// A typed consignee wins; otherwise the Diversos flag prints the fixed word, and only then does
// the initial consignee count.
std::string Consignatario(const TF_CertificadoInspecao& j) {
    if (!j.edit_consignatario->Text().empty()) return j.edit_consignatario->Text();
    return j.Diversos ? "DIVERSOS" : j.ConsignatarioInicial;
}

// Puts ColunaBase back however the inspection list ends.
class GuardaColuna {
public:
    explicit GuardaColuna(int& coluna) : coluna_(coluna), original_(coluna) {}
    ~GuardaColuna() { coluna_ = original_; }
    GuardaColuna(const GuardaColuna&) = delete;
    GuardaColuna& operator=(const GuardaColuna&) = delete;

private:
    // A reference to the window's own field, so the destructor writes the saved value back into
    // the window.
    int& coluna_;
    int original_;
};

// Moves the base column itself by 5 for each row. With an offset of 58 the numbers start at 58, 63
// and 68 from the original base, each led by a blank. An empty query prints nothing.
void ListaSIF(TF_CertificadoInspecao& j, int linha, int deslocamento) {
    rtl::TQuery& sif = *j.Q_SIF;
    GuardaColuna guarda(j.ColunaBase);
    for (sif.First(); !sif.Eof(); sif.Next()) {
        Imprime(j, linha, j.ColunaBase + deslocamento, " " + sif.FieldByName("SIF")->AsString());
        j.ColunaBase += 5;
    }
}

// The current row's certificate observation in two lines of at most 82 characters.
void ObservacaoCertificado(TF_CertificadoInspecao& j, int linha, int coluna) {
    const std::string obs = rtl::Trim(Coluna(j, "OBSERVACAO_CERTIFICADO"));
    if (obs.empty()) return;
    Imprime(j, linha, coluna, RetiraQuebraLinha(j, rtl::Trim(Trecho(obs, 0, 82))));
    // The cut falls at character 82 even inside a word. Of an observation of 200 characters
    // without blanks at the cuts, 82 go on each line and the last 36 are not printed.
    const std::string resto = rtl::Trim(Trecho(obs, 82, std::string::npos));
    if (!resto.empty()) Imprime(j, linha + 1, coluna, RetiraQuebraLinha(j, rtl::Trim(Trecho(resto, 0, 82))));
}

} // namespace

void ImprimeCorpoCertificadoOlvenco(TF_CertificadoInspecao& j) {
    const bool dados = j.Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO")->AsFloat() == 1;
    // A function and not a stored number, so every use reads the current ColunaBase.
    const auto c = [&] { return j.ColunaBase; };
    const std::string notas = guia::EditOuColuna(j.edit_notas, Coluna(j, "NOTAS"));
    if (MetodoFaturamentoC()) {
        // Under method C the page shows the accumulated figures, and the window's totals are
        // overwritten with them. The other method prints the totals as they stand.
        j.TotalQuantidade = j.QuantidadeAcumulada;
        j.TotalPeso = j.PesoAcumulado;
        Imprime(j, 22, c() + 80, "Totais");
        Imprime(j, 22, c() + 88, guia::PesoTotal(j.TotalPeso));
        Imprime(j, 22, c() + 107, guia::QuantidadeTotal(j.TotalQuantidade, 12));
        Imprime(j, 23, c() + 25, notas);
        Imprime(j, 23, c() + 75, j.edSerie->Text());
        Imprime(j, 23, c() + 129, guia::Graus(j));
        Imprime(j, 24, c() + 5, j.edObsGeral->Text(), rtl::expandido);
        Imprime(j, 25, c() + 28, guia::Transferencia(j, j.edtPontoEmbarque, Coluna(j, "PONTO_EMBARQUE")));
        Imprime(j, 25, c() + 92,
                j.CheckBox2->Checked() ? j.edtRemetente->Text()
                                       : guia::EditOuColuna(j.edit_remetente, Coluna(j, "REMETENTE")));
    } else {
        Imprime(j, 23, c() + 30, notas);
        Imprime(j, 23, c() + 60, j.edSerie->Text());
        Imprime(j, 23, c() + 77, guia::PesoTotal(j.TotalPeso));
        Imprime(j, 23, c() + 97, guia::QuantidadeTotal(j.TotalQuantidade, 10));
        Imprime(j, 23, c() + 113, guia::Graus(j));
        Imprime(j, 25, c() + 15, j.edObsGeral->Text(), rtl::expandido);
    }
    if (dados) {
        Imprime(j, 26, c() + 37, j.Q_Empresa->FieldByName("CIDADE")->AsString());
        if (!MetodoFaturamentoC())
            Imprime(j, 26, c() + 103, j.Q_Empresa->FieldByName("NOME_EMPRESA")->AsString());
    }
    if (MetodoFaturamentoC()) {
        Imprime(j, 26, c() + 27, j.CheckBox2->Checked() ? j.edtMarca->Text() : std::string("OLVENCO"));
        Imprime(j, 26, c() + 96, Consignatario(j));
        Imprime(j, 27, c() + 36,
                j.CheckBox2->Checked() ? j.edtEstabelecimentoOrigem->Text()
                                       : Coluna(j, "ESTABELECIMENTO_ORIGEM"));
        Imprime(j, 27, c() + 93, guia::Transferencia(j, j.edtEmbarcador, Coluna(j, "EMBARCADOR")));
    } else {
        Imprime(j, 27, c() + 33, guia::Transferencia(j, j.edtMarca, Coluna(j, "MARCA")));
        Imprime(j, 27, c() + 103, Consignatario(j));
    }
    if (dados) {
        Imprime(j, 28, c() + 47, "S.I.F. " + Coluna(j, "SIF"));
        if (!MetodoFaturamentoC())
            Imprime(j, 28, c() + 103, j.Q_Empresa->FieldByName("NOME_EMPRESA")->AsString());
    }
    // Reopened on every call, so each page's list comes from a fresh run of the query.
    j.Q_SIF->Close();
    j.Q_SIF->Open();
    if (MetodoFaturamentoC()) {
        Imprime(j, 27, c() + 52, "S.I.F.");
        // The label's six characters fill columns 52 to 57, so the list starts right after it at
        // 58.
        ListaSIF(j, 27, 58);
    } else {
        ListaSIF(j, 28, 52);
    }
    if (MetodoFaturamentoC())
        Imprime(j, 28, c() + 27, Coluna(j, "MEIO_TRANSPORTE"));
    else if (dados)
        Imprime(j, 29, c() + 39, "Rodoviário - " + Coluna(j, "MEIO_TRANSPORTE"));
    else
        Imprime(j, 29, c() + 35, Coluna(j, "MEIO_TRANSPORTE"));
    const std::string destino = guia::DestinoMoldura(j, Coluna(j, "DESTINO"));
    if (MetodoFaturamentoC())
        Imprime(j, 28, c() + 88, destino);
    else
        Imprime(j, 29, c() + 96, destino);
    if (MetodoFaturamentoC()) ObservacaoCertificado(j, 29, c() + 74);
    if (MetodoFaturamentoC()) {
        Imprime(j, 29, c() + 39, guia::HoraLacre(j, true));
        Imprime(j, 30, c() + 20, Coluna(j, "NUMERO_LACRE"));
        Imprime(j, 31, c() + 93, guia::Vias(j, true));
    } else {
        Imprime(j, 30, c() + 47, guia::HoraLacre(j, true));
        Imprime(j, 30, c() + 100, Coluna(j, "NUMERO_LACRE"));
        Imprime(j, 31, c() + 87, guia::Vias(j, true));
    }
    // A date value of zero counts as not filled in, and the report's own issue date is used
    // instead.
    const rtl::TDateTime editada = j.edit_data_emissao->DateTime();
    const rtl::TDateTime emissao =
        editada.Value() > 0 ? editada : j.Q_Relatorio->FieldByName("DATA_EMISSAO")->AsDateTime();
    const TDataHoraDecomposta d = DecompoeDataHora(emissao);
    const bool metodoC = MetodoFaturamentoC();
    // Four layouts share these variables, and the defaults serve the case with neither company
    // data nor method C. In all four the month stands 12 columns after the day and the year 29
    // after the month, as in 94, 106 and 135.
    int linha = 34, dia = 94, mes = 106, ano = 135, cidade = 55;
    if (dados && metodoC) {
        // A city of -1 means not printed here; with company data on, the city already stands on
        // row 26.
        dia = 84, mes = 96, ano = 125, cidade = -1;
    } else if (dados) {
        cidade = -1;
    } else if (metodoC) {
        linha = 33, cidade = 71, dia = 109, mes = 121, ano = 150;
    }
    if (cidade >= 0) Imprime(j, linha, c() + cidade, j.Q_Empresa->FieldByName("CIDADE")->AsString(), normal);
    Imprime(j, linha, c() + dia, rtl::FormatDateTime("dd", emissao), normal);
    Imprime(j, linha, c() + mes, NomeMes(static_cast<std::uint8_t>(d.Mes)), normal);
    Imprime(j, linha, c() + ano, rtl::FormatDateTime("yyyy", emissao), normal);
}

void ImprimeCertificadoSanitarioOlvenco(host::TF_CertificadoInspecao*& janela) {
    TF_CertificadoInspecao& j = *janela;
    // Method C shifts the item columns ten to the left, so 20, 98, 117 and 137 become 10, 88, 107
    // and 127. The body has its own positions and does not use this shift.
    const int s = MetodoFaturamentoC() ? -10 : 0;
    guia::Pagina p(12, 10);
    int ultima = 0;
    int linhas = 0;
    guia::IniciaEntrega(j);
    j.Q_Relatorio->First();
    guia::ValoresGuia v;
    // Read while the query stands on its first row, before the loop moves on.
    v.Consignatario = Coluna(j, "CONSIGNATARIO");
    v.Destino = Coluna(j, "DESTINO");
    guia::CarimbaLotes(j, {"/*PRG# 6111*/", ""});
    // Captures by reference, so each closing uses the value ultima has at that moment.
    auto fecha = [&] {
        guia::FechaPagina(
            p, j.RDprint1, [&] { ImprimeCorpoCertificadoOlvenco(j); }, {140 + s, ultima}, &j);
    };
    while (!j.Q_Relatorio->Eof()) {
        // Tested before printing, not after, so a list that ends exactly on a full page does not
        // start an empty one here.
        if (p.Cheia()) fecha();
        guia::ImprimeItem(j, j.RDprint1, p.Linha, {20 + s, 98 + s, 117 + s, 137 + s, 12});
        // Kept before ProximaLinha runs, so it holds the row of the item just printed.
        ultima = p.Linha;
        guia::ProximaLinha(j, p, &v);
        ++linhas;
    }
    // The count runs over the whole list, not over one page.
    if (linhas >= 10) Imprime(j, ultima, 140 + s, "FINALIZADO   ");
    // A full page without memo lines gets no closing line. With memo lines it is closed first, and
    // the asterisks are left out when printing stands at the top row of a page.
    if (j.Memo1->Lines().Count() > 0 || p.Linha - p.PrimeiraLinha < p.LinhasPorPagina) {
        if (p.Cheia()) fecha();
        if (p.Linha != p.PrimeiraLinha) {
            Imprime(j, p.Linha, 15 + s, ReplicaCaractere(U'*', 89), normal);
            ++p.Linha;
        }
    }
    // Three slices at most; the third from a text longer than two whole slices.
    const std::string texto = j.Memo1->Text();
    const std::size_t n = rtl::Utf8ToChars(rtl::Trim(texto)).size();
    // Slice k is printed only when the text is longer than limit k. With 200 characters, the first
    // slice takes 126 and the second 74, and the loop stops because 200 does not exceed 252.
    const std::size_t limites[] = {1, 126, 252};
    for (std::size_t k = 0; k < 3; ++k) {
        if (n <= limites[k]) break;
        if (p.Cheia()) fecha();
        Imprime(j, p.Linha, 15 + s, RetiraQuebraLinha(j, rtl::Trim(Trecho(texto, 126 * k, 126))));
        ++p.Linha;
    }
    // Frames the last page, which fecha has not closed, and does so even when the report had no
    // rows.
    ImprimeCorpoCertificadoOlvenco(j);
}

} // namespace kortavo
