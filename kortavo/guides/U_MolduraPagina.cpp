// The page-frame run shared by the small guides and certificates.
#include "kortavo/guides/U_MolduraPagina.h"

#include "kortavo/framework/U_MORVA.h"
#include "kortavo/framework/U_Texto.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Unicode.h"

namespace kortavo::moldura {

namespace {

// With Fontes::SomenteMemo1 the "OBS: " prefix goes on only after the trimmed text proves
// non-empty. An empty memo therefore prints no slice, and Corre goes straight on to the fill
// lines.
std::string TextoObservacao(const TF_CertificadoInspecao& j, const Geometria& g) {
    if (g.Origem == Fontes::Unidas) return guia::TextoObservacaoUnido(j, g.Juncao);
    const std::string texto = rtl::Trim(JuntaLinhas(rtl::Trim(j.Memo1->Text())));
    return texto.empty() ? texto : "OBS: " + texto;
}

// The text followed by the fill character up to the width; a longer text stays whole.
std::string Completa(const std::string& texto, int largura, char32_t preenche) {
    // The width counts characters, not UTF-8 bytes, so an accented letter takes one column like
    // any other.
    std::u32string u = rtl::Utf8ToChars(texto);
    if (u.size() < static_cast<std::size_t>(largura))
        u.append(static_cast<std::size_t>(largura) - u.size(), preenche);
    return rtl::CharsToUtf8(u);
}

// Runs on one shared state: p.Linha is the next line to print, and p holds the sums of the current
// page. The loop over the rows has no Next of its own; guia::ProximaLinha has to move the query
// on.
void Corre(Execucao& e, const Prepara& prepara, const Moldura& moldura) {
    TF_CertificadoInspecao& j = e.Janela;
    const Geometria& g = e.Geo;
    guia::Pagina& p = e.Pagina;
    rtl::TQuery& r = *j.Q_Relatorio;

    r.First();
    e.Valores = guia::ValoresDaGuia(j);
    // Runs after the standard values and with the query still on the first row, so a layout can
    // overwrite them, as ValoresDaPrimeiraLinha does.
    if (prepara) prepara(e);
    guia::CarimbaLotes(j, g.Carimbo);

    auto fecha = [&](bool antesDeItem) {
        // The frame comes before the reset below, while p still holds the sums of the page being
        // closed.
        moldura(e);
        const int linha = antesDeItem && g.ContinuaUltimaItem ? e.UltimaLinhaItem : p.Linha;
        e.Imprime(linha, g.ColunaContinua, "CONTINUA...");
        p.Linha = g.PrimeiraLinha;
        e.Impressora.Novapagina();
        p.Quantidade = 0;
        p.Peso = 0;
    };

    while (!r.Eof()) {
        if (p.Linha - g.PrimeiraLinha >= g.LimiteItem) fecha(true);
        guia::ImprimeItem(j, e.Impressora, p.Linha, g.Colunas);
        if (g.LinhaValidade && j.CheckBox1->Checked()) {
            const std::string validade = rtl::Trim(e.Coluna("producao_validade_produto"));
            if (!validade.empty()) {
                ++p.Linha;
                e.Imprime(p.Linha, g.ColunaObservacao, Completa(validade, g.Largura, g.Preenche));
            }
        }
        // Taken after the optional validity line, so "CONTINUA..." can stand on the last line the
        // item used.
        e.UltimaLinhaItem = p.Linha;
        guia::ProximaLinha(j, p, &e.Valores);
    }

    std::u32string resto = rtl::Utf8ToChars(TextoObservacao(j, g));
    const auto w = static_cast<std::size_t>(g.Largura);
    while (!resto.empty()) {
        if (p.Linha - g.PrimeiraLinha >= g.LimiteObservacao) fecha(false);
        // With a width of 120, a text of 250 characters gives slices of 120, 120 and 10, the last
        // one padded with 110 fill characters. Largura has to be above zero, since an empty slice
        // would never shorten resto.
        std::u32string fatia = resto.substr(0, w);
        resto.erase(0, fatia.size());
        fatia.append(w - fatia.size(), g.Preenche);
        e.Imprime(p.Linha, g.ColunaObservacao, rtl::CharsToUtf8(fatia));
        ++p.Linha;
    }
    // Prints nothing when the observation ended exactly on the limit.
    while (p.Linha - g.PrimeiraLinha < g.LimiteObservacao) {
        e.Imprime(p.Linha, g.ColunaObservacao, ReplicaCaractere(g.Preenche, g.Largura));
        ++p.Linha;
    }
    moldura(e);
}

} // namespace

std::string Execucao::Coluna(const char* nome) const {
    return Janela.Q_Relatorio->FieldByName(nome)->AsString();
}

// The product check runs only when the geometry has a tag, and its result is not kept: Comestivel
// stays at its default of true.
void ImprimeMolduraPagina(TF_CertificadoInspecao& janela, const Geometria& g, const Prepara& prepara,
                          const Moldura& moldura) {
    if (g.TagProdutos) guia::VerificaProdutos(guia::PrimeiraLinhaProdutos(*g.TagProdutos));
    Execucao e(janela, g);
    Corre(e, prepara, moldura);
}

// The check has to come first, because its result chooses the geometry. Execucao keeps a reference
// to it, so escolhe must return an object that outlives the run.
void ImprimeMolduraPagina(TF_CertificadoInspecao& janela,
                          const std::function<const Geometria&(bool)>& escolhe,
                          const std::string& tagProdutos, const Prepara& prepara, const Moldura& moldura) {
    const bool comestivel = guia::VerificaProdutos(guia::PrimeiraLinhaProdutos(tagProdutos));
    Execucao e(janela, escolhe(comestivel));
    e.Comestivel = comestivel;
    Corre(e, prepara, moldura);
}

// Reads whatever row the query is on, so it belongs in the Prepara step, before the rows are
// walked.
void ValoresDaPrimeiraLinha(Execucao& e) {
    e.Valores.Consignatario = e.Coluna("CONSIGNATARIO");
    e.Valores.Destino = e.Coluna("DESTINO");
}

std::string Primeiros(const std::string& texto, std::size_t quantos) {
    const std::u32string u = rtl::Utf8ToChars(texto);
    return u.size() <= quantos ? texto : rtl::CharsToUtf8(u.substr(0, quantos));
}

// A quantity of 1234.5 becomes 1,234.500, with the separators of the current format settings.
std::string QuantidadeMoldura(double quantidade, int largura) {
    return AlinhaDireita(rtl::FormatFloat(",0.000", quantidade), largura);
}

} // namespace kortavo::moldura
