// Reading the NF-e gateway's answers into TXMLCadastro.
#include "kortavo/loading/SEFAZ.Respostas.h"
#include "platform/core/Unicode.h"

#include <cctype>
#include <cstdint>
#include <string_view>
#include <utility>

namespace kortavo {

namespace {

// A reference to no character (nothing, a surrogate, past Unicode) reads as U+FFFD.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    // CharsToUtf8 takes a view of char32_t, a type distinct from uint32_t, so the code point is
    // copied into a local that the one-character view can point to.
    const char32_t c = cp;
    out += rtl::CharsToUtf8(std::u32string_view(&c, 1));
}

// The named references of HTML 4 for ASCII and Latin-1, the ones Portuguese names use.
constexpr std::pair<std::string_view, std::uint32_t> kNamed[] = {
    {"amp", '&'},     {"lt", '<'},      {"gt", '>'},      {"quot", '"'},    {"apos", '\''},
    {"nbsp", 0xA0},   {"iexcl", 0xA1},  {"cent", 0xA2},   {"pound", 0xA3},  {"copy", 0xA9},
    {"ordf", 0xAA},   {"laquo", 0xAB},  {"reg", 0xAE},    {"deg", 0xB0},    {"acute", 0xB4},
    {"middot", 0xB7}, {"ordm", 0xBA},   {"raquo", 0xBB},  {"Agrave", 0xC0}, {"Aacute", 0xC1},
    {"Acirc", 0xC2},  {"Atilde", 0xC3}, {"Auml", 0xC4},   {"Ccedil", 0xC7}, {"Egrave", 0xC8},
    {"Eacute", 0xC9}, {"Ecirc", 0xCA},  {"Euml", 0xCB},   {"Igrave", 0xCC}, {"Iacute", 0xCD},
    {"Icirc", 0xCE},  {"Iuml", 0xCF},   {"Ntilde", 0xD1}, {"Ograve", 0xD2}, {"Oacute", 0xD3},
    {"Ocirc", 0xD4},  {"Otilde", 0xD5}, {"Ouml", 0xD6},   {"Ugrave", 0xD9}, {"Uacute", 0xDA},
    {"Ucirc", 0xDB},  {"Uuml", 0xDC},   {"agrave", 0xE0}, {"aacute", 0xE1}, {"acirc", 0xE2},
    {"atilde", 0xE3}, {"auml", 0xE4},   {"ccedil", 0xE7}, {"egrave", 0xE8}, {"eacute", 0xE9},
    {"ecirc", 0xEA},  {"euml", 0xEB},   {"igrave", 0xEC}, {"iacute", 0xED}, {"icirc", 0xEE},
    {"iuml", 0xEF},   {"ntilde", 0xF1}, {"ograve", 0xF2}, {"oacute", 0xF3}, {"ocirc", 0xF4},
    {"otilde", 0xF5}, {"ouml", 0xF6},   {"ugrave", 0xF9}, {"uacute", 0xFA}, {"ucirc", 0xFB},
    {"uuml", 0xFC},   {"sup1", 0xB9},   {"sup2", 0xB2},
};

// Works byte by byte, so punctuation, blanks and the bytes of accented UTF-8 letters are all
// dropped.
std::string SoDigitos(const std::string& s) {
    std::string out;
    for (const char c : s)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

// Removes in place. After a removal i stays put, so back-to-back occurrences are all taken; text
// that joins up across an earlier position is not looked at again. alvo must not be empty, since
// an empty one would match forever without advancing.
void RemoveSemCaixa(std::string& texto, std::string_view alvo) {
    // std::tolower is undefined for negative values, which the bytes of UTF-8 letters can be where
    // char is signed; hence the cast to unsigned char.
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    for (std::size_t i = 0; i + alvo.size() <= texto.size();) {
        bool igual = true;
        for (std::size_t k = 0; k < alvo.size() && igual; ++k)
            igual = lower(texto[i + k]) == lower(alvo[k]);
        if (igual)
            texto.erase(i, alvo.size());
        else
            ++i;
    }
}

// The name in the answer wins; the lookup by cMun is used when that name is missing, empty or "-".
// Without a lookup function, or without cMun, a "-" is returned as it came. Callers must have read
// the state first, as it is passed on to the lookup.
std::string Cidade(const std::string& trecho, const std::string& uf, const TBuscaCidade& buscaCidade) {
    std::string cidade;
    if (FindString("<xMun>", trecho)) cidade = DecodificaHTML(GetValueTag("xMun", trecho));
    if ((cidade.empty() || cidade == "-") && FindString("<cMun>", trecho) && buscaCidade)
        cidade = buscaCidade(GetValueTag("cMun", trecho), uf);
    return cidade;
}

// A street "Rua A" with the complement "Sala 2" gives "Rua A, Sala 2". The number is not part of
// it; callers read "nro" into its own field.
std::string Endereco(const std::string& trecho) {
    std::string endereco = DecodificaHTML(GetValueTag("xLgr", trecho));
    const std::string complemento = DecodificaHTML(GetValueTag("xCpl", trecho));
    if (!complemento.empty()) endereco += ", " + complemento;
    return endereco;
}

} // namespace

std::string NomeDocumento(TTipoDocumentoConsulta tipo) {
    switch (tipo) {
    case TTipoDocumentoConsulta::tdCNPJ:
        return "CNPJ";
    case TTipoDocumentoConsulta::tdIE:
        return "IE";
    case TTipoDocumentoConsulta::tdCPF:
        return "CPF";
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets the
    // compiler warn when a new enumerator is not handled.
    return "";
}

// The text sought comes first. The match is case-sensitive, and an empty substring is always
// found.
bool FindString(const std::string& sSubString, const std::string& sString) {
    return sString.find(sSubString) != std::string::npos;
}

// The tag has to match to the letter, so an opening tag with attributes is not found. In
// "<UF>SP</UF>" the opening is at 0, the text starts at 4 and the closing is at 6, which gives
// "SP".
std::string GetValueTag(const std::string& sTag, const std::string& sXML) {
    const std::string abre = "<" + sTag + ">";
    const auto inicio = sXML.find(abre);
    const auto fim = sXML.find("</" + sTag + ">");
    if (inicio == std::string::npos || fim == std::string::npos) return "";
    const auto de = inicio + abre.size();
    // The closing tag is searched from the start of the text, so it may lie before the opening
    // one. The test keeps the unsigned difference from wrapping in that case and returns empty, as
    // it does for an empty element.
    return fim > de ? sXML.substr(de, fim - de) : std::string();
}

// One pass over the text; what was decoded is not read again, so "&amp;lt;" becomes "&lt;" and not
// "<".
std::string DecodificaHTML(const std::string& texto) {
    std::string out;
    out.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size();) {
        if (texto[i] != '&') {
            out += texto[i++];
            continue;
        }
        const auto fim = texto.find(';', i + 1);
        // The semicolon may be at most 12 bytes after the "&", which allows names of up to 11
        // characters. A bare "&" in a company name, with a semicolon far behind it or none, is
        // copied as it is.
        if (fim == std::string::npos || fim - i > 12) {
            out += texto[i++];
            continue;
        }
        // The view points into texto, which does not change, so appending to out cannot invalidate
        // it.
        const std::string_view nome(texto.data() + i + 1, fim - i - 1);
        bool lido = false;
        // The size test makes nome[1] readable. A lone "#" falls through to the named list, where
        // it is not found.
        if (nome.size() > 1 && nome[0] == '#') {
            const bool hexa = nome[1] == 'x' || nome[1] == 'X';
            const std::string_view digitos = nome.substr(hexa ? 2 : 1);
            std::uint32_t cp = 0;
            bool valido = !digitos.empty();
            for (const char c : digitos) {
                int v = -1;
                if (c >= '0' && c <= '9')
                    v = c - '0';
                else if (hexa && c >= 'a' && c <= 'f')
                    v = c - 'a' + 10;
                else if (hexa && c >= 'A' && c <= 'F')
                    v = c - 'A' + 10;
                // The bound is tested before multiplying, so cp stays within 32 bits. "&#xE7;"
                // gives 14 * 16 + 7 = 231. "&#x110000;" passes the limit only on its last digit
                // and reads as U+FFFD, while one more digit makes the reference invalid and leaves
                // it as text.
                if (v < 0 || cp > 0x10FFFF) {
                    valido = false;
                    break;
                }
                cp = cp * (hexa ? 16 : 10) + static_cast<std::uint32_t>(v);
            }
            if (valido) {
                AppendUtf8(out, cp);
                lido = true;
            }
        } else {
            // Names are compared with their case, since "Agrave" and "agrave" are different
            // letters.
            for (const auto& [n, cp] : kNamed)
                if (n == nome) {
                    AppendUtf8(out, cp);
                    lido = true;
                    break;
                }
        }
        if (lido) {
            i = fim + 1;
        } else {
            // Only the "&" is copied and the scan goes on right after it, so in "&x &amp;" the
            // second reference is still decoded.
            out += texto[i++];
        }
    }
    return out;
}

std::string FormataCEP(const std::string& cep) {
    std::string digitos = SoDigitos(cep);
    // With five digits or fewer there is no sixth to separate, so "12345" stays as it is and a
    // missing CEP stays empty.
    if (digitos.size() > 5) digitos.insert(5, "-");
    return digitos;
}

// Searches the whole answer, case-sensitively, so either marker inside a field's text also makes
// the answer a failure. LeRespostaCadastro therefore tests it before reading a single tag.
bool RespostaComExcecao(const std::string& resposta) {
    return FindString("EXCEPTION", resposta) || FindString("EspdManNFeException", resposta);
}

std::string LimpaExcecaoGateway(const std::string& resposta) {
    std::string texto = resposta;
    // The longer marker must go first: matching ignores case, so removing "EXCEPTION" first would
    // cut the tail off "EspdManNFeException" and leave "EspdManNFe" in the user's message.
    for (const std::string_view alvo : {"EspdManNFeException", "EXCEPTION", "|", ";"})
        RemoveSemCaixa(texto, alvo);
    return texto;
}

bool RespostaComFormato(const std::string& xml) {
    const std::string situacao = GetValueTag("cStat", xml);
    if (situacao.empty()) return false;
    // A status that announces registrations must bring them: one with its situation for "111", at
    // least one whole element for "112".
    if (situacao == "111") return !GetValueTag("cSit", GetValueTag("infCad", xml)).empty();
    if (situacao == "112") {
        // The closing tag is searched only from the opening one on, so a stray closing tag before
        // it does not count as a registration.
        const auto abre = xml.find("<infCad>");
        return abre != std::string::npos && xml.find("</infCad>", abre) != std::string::npos;
    }
    return true;
}

// Exactly one of the two results is filled: Falha with the reason on the early returns, Cadastro
// at the end. A missing cStat also fails RespostaComFormato, but is tested first so that it gets
// its own message.
TRespostaCadastro LeRespostaCadastro(const std::string& xml, const TBuscaCidade& buscaCidade) {
    TRespostaCadastro resposta;
    if (RespostaComExcecao(xml)) {
        resposta.Falha = LimpaExcecaoGateway(xml);
        return resposta;
    }
    TXMLCadastro c;
    c.XML = xml;
    c.SituacaoRetorno = GetValueTag("cStat", xml);
    if (c.SituacaoRetorno.empty()) {
        resposta.Falha = "Resposta do eDoc sem situação (cStat).";
        return resposta;
    }
    if (!RespostaComFormato(xml)) {
        resposta.Falha = "Resposta do eDoc com situação " + c.SituacaoRetorno + " sem o cadastro (infCad).";
        return resposta;
    }
    c.MotivoRetorno = GetValueTag("xMotivo", xml);
    // For a status other than "111" and "112" there may be no infCad. inf is then empty, and so
    // are the fields read from it, but the answer still counts as read, with its status and
    // reason.
    const std::string inf = GetValueTag("infCad", xml);
    c.SituacaoCadastro = GetValueTag("cSit", inf);
    c.Nome = DecodificaHTML(GetValueTag("xNome", inf));
    c.Fantasia = DecodificaHTML(GetValueTag("xFant", inf));
    c.CNPJ = GetValueTag("CNPJ", inf);
    c.IE = GetValueTag("IE", inf);
    c.Endereco = Endereco(inf);
    c.Numero = GetValueTag("nro", inf);
    c.Bairro = DecodificaHTML(GetValueTag("xBairro", inf));
    c.UF = GetValueTag("UF", inf);
    // c.UF has to be filled before this line, because the city lookup needs the state.
    c.Cidade = Cidade(inf, c.UF, buscaCidade);
    c.CEP = FormataCEP(GetValueTag("CEP", inf));
    c.RegimeApuracao = GetValueTag("xRegApur", inf);
    c.CNAE = GetValueTag("CNAE", inf);
    resposta.Cadastro = std::move(c);
    return resposta;
}

// Writes straight into the caller's record and leaves XML, SituacaoRetorno and MotivoRetorno
// alone. If the first element has another IE and is not enabled, and the second is enabled, the
// walk sets 1, then 0, and stops with the second one's fields.
int PercorreCadastros(const std::string& xml, const std::string& ieCliente, const TBuscaCidade& buscaCidade,
                      TXMLCadastro& cadastro) {
    static const std::string abre = "<infCad>";
    static const std::string fecha = "</infCad>";
    int resultado = kCadastroSemResposta;
    std::string resto = xml;
    for (;;) {
        // The closing tag is looked for first, so an element cut off at the end of the answer is
        // not read. A closing tag with no opening before it gives an empty elemento and is
        // skipped.
        const auto fim = resto.find(fecha);
        if (fim == std::string::npos) break;
        const auto inicio = resto.find(abre);
        const std::string elemento = inicio != std::string::npos && inicio < fim
                                         ? resto.substr(inicio, fim + fecha.size() - inicio)
                                         : std::string();
        if (FindString(abre, elemento)) {
            cadastro.SituacaoCadastro = GetValueTag("cSit", elemento);
            cadastro.Nome = DecodificaHTML(GetValueTag("xNome", elemento));
            cadastro.Fantasia = DecodificaHTML(GetValueTag("xFant", elemento));
            cadastro.CNPJ = GetValueTag("CNPJ", elemento);
            cadastro.IE = GetValueTag("IE", elemento);
            cadastro.RegimeApuracao = GetValueTag("xRegApur", elemento);
            cadastro.CNAE = GetValueTag("CNAE", elemento);
            cadastro.UF = GetValueTag("UF", elemento);
            if (FindString("<ender>", elemento)) {
                cadastro.Endereco = Endereco(elemento);
                cadastro.Numero = GetValueTag("nro", elemento);
                cadastro.Bairro = DecodificaHTML(GetValueTag("xBairro", elemento));
                cadastro.Cidade = Cidade(elemento, cadastro.UF, buscaCidade);
                cadastro.CEP = FormataCEP(GetValueTag("CEP", elemento));
            }
            resultado = cadastro.SituacaoCadastro == "1" ? kCadastroHabilitado : kCadastroNaoHabilitado;
            // The IE is compared as plain text, so ieCliente must be written as the gateway writes
            // it: "123.456" does not match "123456".
            if (cadastro.IE == ieCliente || resultado == kCadastroHabilitado) break;
        }
        // Cutting through the closing tag shortens resto on each pass, which is what ends the
        // loop.
        resto.erase(0, fim + fecha.size());
    }
    return resultado;
}

} // namespace kortavo
