// The memo-line guide run.
#include "kortavo/guides/U_GuiaLinhasMemo.h"

#include "kortavo/certificates/U_CertificadoInspecao.h"
#include "kortavo/framework/U_Texto.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Unicode.h"

namespace kortavo::guia {

// Reads the observation from the row the report stands on, so it has to run before the report
// moves on. A blank observation returns the memo exactly as given, untrimmed; otherwise the joined
// text is trimmed at both ends, so an empty memo with "A" gives "A" without the joining blank.
std::string MemoComObservacao(const TF_CertificadoInspecao& janela, const std::string& memo) {
    const std::string obs = janela.Q_Relatorio->FieldByName("OBSERVACAO_CERTIFICADO")->AsString();
    if (rtl::Trim(obs).empty()) return memo;
    return rtl::Trim(memo + " " + obs);
}

std::string EditOuAparado(const rtl::TEdit* edit, const std::string& coluna) {
    return rtl::Trim(edit->Text()).empty() ? coluna : edit->Text();
}

// Counts characters rather than bytes by going through the decoded form, so an accented letter is
// never split. A text shorter than n comes back whole.
std::string Primeiros(const std::string& texto, int n) {
    return rtl::CharsToUtf8(rtl::Utf8ToChars(texto).substr(0, static_cast<std::size_t>(n)));
}

void ImprimeGuiaLinhasMemo(TF_CertificadoInspecao& janela, rtl::TRDprint& impressora, Pagina& p,
                           const LayoutLinhasMemo& l, const std::function<void()>& moldura) {
    rtl::TQuery& r = *janela.Q_Relatorio;
    // The frame runs inside FechaPagina before the page totals go to zero, so it still sees the
    // sums of the page it closes.
    const auto fecha = [&] { FechaPagina(p, impressora, moldura, {}); };
    const char* quantidade = l.Volumes ? "NUMERO_VOLUMES" : "QUANTIDADE";
    while (!r.Eof()) {
        // Fullness is tested before a row prints, not after, so rows that exactly fill a page do
        // not open an empty one behind them.
        if (p.Cheia()) fecha();
        const ColunasItem& c = l.Item;
        impressora.ImpF(p.Linha, c.Produto, r.FieldByName("DESCRICAO")->AsString(), {rtl::comp17},
                        rtl::clNone);
        impressora.ImpF(p.Linha, c.Peso, PesoTotal(r.FieldByName("PESO")->AsFloat()), {rtl::comp17},
                        rtl::clNone);
        impressora.ImpF(p.Linha, c.Quantidade,
                        QuantidadeTotal(r.FieldByName(quantidade)->AsFloat(), c.LarguraQuantidade),
                        {rtl::comp17}, rtl::clNone);
        impressora.ImpF(p.Linha, c.Embalagem,
                        r.FieldByName(l.Volumes ? "EMBALAGEM" : "NATUREZA_VOLUME")->AsString(), {rtl::comp17},
                        rtl::clNone);
        // Added before Next, while the report still stands on the printed row, and from the same
        // column that was printed, so the frame's total matches the rows above it.
        p.Quantidade += r.FieldByName(quantidade)->AsFloat();
        p.Peso += r.FieldByName("PESO")->AsFloat();
        r.Next();
        ++p.Linha;
        VerificaDiversos(janela);
    }
    const std::vector<std::string> linhas = janela.Memo1->Lines().ToVector();
    // An empty memo on a full page leaves the last frame on that page.
    if (!linhas.empty() || !p.Cheia()) {
        if (p.Cheia()) fecha();
        // The fill line only separates rows from the memo. If the page has just been closed, or no
        // row was printed, the line is still the first one and the memo starts there directly.
        if (p.Linha != p.PrimeiraLinha) {
            impressora.ImpF(p.Linha, l.ColunaPreenchimento, ReplicaCaractere(U'*', l.LarguraPreenchimento),
                            {rtl::normal}, rtl::clNone);
            ++p.Linha;
        }
    }
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        if (p.Cheia()) fecha();
        // The second test repeats the label at the top of each page the memo runs over to.
        if (i == 0 || p.Linha == p.PrimeiraLinha)
            impressora.ImpF(p.Linha, l.ColunaRotulo, "OBS:", {l.FonteObservacao}, rtl::clNone);
        impressora.ImpF(p.Linha, l.ColunaObservacao, " " + l.AjustaLinha(linhas[i]), {l.FonteObservacao},
                        rtl::clNone);
        ++p.Linha;
    }
    // The last page gets its frame directly instead of through fecha, which would start another
    // page and clear the totals.
    moldura();
}

} // namespace kortavo::guia
