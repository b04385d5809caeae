// Text and date routines of the printed forms; texts are worked on as characters (UTF-32) so that
// accented letters count once.
#include "kortavo/framework/U_Texto.h"

#include "platform/core/Unicode.h"

#include <cmath>

namespace kortavo {
namespace {

std::u32string decode(const std::string& s) {
    return rtl::Utf8ToChars(s);
}
std::string encode(const std::u32string& s) {
    return rtl::CharsToUtf8(s);
}

constexpr char32_t kBlank = U' ';

} // namespace

std::string SomenteNumeros(const std::string& texto) {
    std::string out;
    for (char c : texto)
        if (c >= '0' && c <= '9') out.push_back(c);
    return out;
}

std::string AlinhaDireita(const std::string& texto, int largura) {
    // The padding is counted from the text as passed in, blanks included.
    int tamanho = static_cast<int>(decode(texto).size());
    return ReplicaCaractere(kBlank, largura - tamanho) + RemoveEspacos(texto);
}

std::string RemoveEspacos(const std::string& texto) {
    return RemoveEspacosEsquerda(RemoveEspacosDireita(texto));
}

std::string RemoveEspacosEsquerda(const std::string& texto) {
    auto p = texto.find_first_not_of(' ');
    return p == std::string::npos ? std::string() : texto.substr(p);
}

std::string RemoveEspacosDireita(const std::string& texto) {
    auto p = texto.find_last_not_of(' ');
    return p == std::string::npos ? std::string() : texto.substr(0, p + 1);
}

std::string ReplicaCaractere(char32_t caractere, int quantidade) {
    if (quantidade <= 0) return {};
    return encode(std::u32string(static_cast<size_t>(quantidade), caractere));
}

std::string ReplicaTexto(const std::string& texto, int quantidade) {
    std::string out;
    for (int i = 0; i < quantidade; ++i)
        out += texto;
    return out;
}

std::string NomeMes(std::uint8_t mes) {
    static const char* const nomes[] = {"Janeiro",  "Fevereiro", "Março",    "Abril",
                                        "Maio",     "Junho",     "Julho",    "Agosto",
                                        "Setembro", "Outubro",   "Novembro", "Dezembro"};
    if (mes < 1 || mes > 12) return {};
    return nomes[mes - 1];
}

TDataHoraDecomposta DecompoeDataHora(rtl::TDateTime dataHora) {
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    rtl::DecodeDateTime(dataHora, y, m, d, h, n, s, ms);
    auto u = [](int v) { return static_cast<std::uint16_t>(v); };
    return {u(y), u(m), u(d), u(h), u(n), u(s), u(ms)};
}

std::string JustificaTexto(const std::string& texto, int largura) {
    std::u32string t = decode(texto);
    const int tamanho = static_cast<int>(t.size());
    if (tamanho >= largura) return encode(t.substr(0, static_cast<size_t>(std::max(largura, 0))));
    if (t.find(kBlank) == std::u32string::npos) return texto;

    // Positions are 0-based here; each search looks at most as many characters as the text had.
    size_t atual = 0;
    for (int falta = largura - tamanho; falta > 0; --falta) {
        size_t fim = std::min(t.size(), atual + static_cast<size_t>(tamanho));
        size_t branco = std::u32string::npos;
        for (size_t i = atual; i < fim; ++i) {
            if (t[i] == kBlank) {
                branco = i;
                break;
            }
        }
        if (branco != std::u32string::npos) {
            t.insert(branco + 1, 1, kBlank);
            atual = branco + 2;
        } else {
            t.insert(std::min(atual, t.size()), 1, kBlank);
            atual += 1;
        }
    }
    return encode(t);
}

double ArredondaDecimais(std::uint8_t decimais, double valor) {
    // The product is taken in extended precision so it is exact for the usual decimals: the value
    // then rounds by its stored binary form (2.675 is stored below the half and goes down), and
    // nearbyint sends true halves to the even neighbour.
    const long double potencia = std::pow(10.0L, decimais);
    return static_cast<double>(std::nearbyint(static_cast<long double>(valor) * potencia) / potencia);
}

rtl::TDateTime PrimeiroDiaMes(rtl::TDateTime data) {
    int y = 0, m = 0, d = 0;
    rtl::DecodeDate(data, y, m, d);
    return rtl::EncodeDate(y, m, 1);
}

} // namespace kortavo
