// The checkout's answer readers: JSON text in, the values and letters to record out.
#include "kortavo/loading/Cielo.API.Respostas.h"

#include "platform/core/SysUtils.h"

#include <cmath>
#include <ctime>

namespace kortavo {

using rtl::Exception;
using rtl::TDateTime;

namespace {

const char* const kVazio = "Retorno da API vazio. Por favor verifique.";

// The trimmed set is space, tab, CR and LF. A text made only of these comes back empty, which lets
// Objeto treat a blank answer like no answer at all.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Works byte by byte without the locale, so the bytes of an accented UTF-8 character pass through
// unchanged.
std::string MaiusculasAZ(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Shared entry of the LeRetorno readers: what it returns is an object, though its members are
// still unchecked. With exceptions switched off, a syntax error yields a discarded value, which is
// no object, so broken JSON and a top-level array or number end in the same message.
TJSONObject Objeto(const std::string& resposta) {
    if (Trim(resposta).empty()) throw Exception(kVazio);
    TJSONObject json = TJSONObject::parse(resposta, nullptr, false);
    if (!json.is_object()) throw Exception("Retorno da API não é um objeto JSON.");
    return json;
}

// The reference points into objeto, so the parsed document must outlive it. Only absence raises: a
// member present with null passes and Texto turns it into an empty string.
const TJSONObject& Membro(const TJSONObject& objeto, const char* nome) {
    const auto it = objeto.find(nome);
    if (it == objeto.end()) throw Exception(std::string("Campo \"") + nome + "\" ausente no retorno da API.");
    return *it;
}

// A string loses its JSON quotes; a number, boolean or nested value is given as its JSON text, so
// 1250 and "1250" both read as 1250.
std::string Texto(const TJSONObject& valor) {
    if (valor.is_string()) return valor.get<std::string>();
    if (valor.is_null()) return "";
    return valor.dump();
}

std::string TextoOpcional(const TJSONObject& objeto, const char* nome) {
    const auto it = objeto.find(nome);
    return it == objeto.end() ? std::string() : Texto(*it);
}

// A whole number given as a JSON number or as a text of digits.
long long Inteiro(const TJSONObject& objeto, const char* nome) {
    const TJSONObject& v = Membro(objeto, nome);
    if (v.is_number_integer()) return v.get<long long>();
    // A float counts only when it is whole: 1250.0 gives 1250, while 1250.5 falls through to the
    // exception. Below 9e15 a double still holds whole numbers exactly, so the cast loses nothing.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15) return static_cast<long long>(d);
    }
    if (v.is_string()) {
        const std::string t = Trim(v.get<std::string>());
        std::size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
        // At most 17 digits after an optional minus always fit in a long long, so stoll cannot
        // overflow. An empty text or a lone minus has no digit and is rejected.
        bool ok = t.size() > i && t.size() - i <= 17;
        for (std::size_t k = i; ok && k < t.size(); ++k)
            ok = t[k] >= '0' && t[k] <= '9';
        if (ok) return std::stoll(t);
    }
    throw Exception(std::string("\"") + Texto(v) + "\" não é um número válido em \"" + nome + "\".");
}

const TJSONObject& ObjetoMembro(const TJSONObject& objeto, const char* nome) {
    const TJSONObject& v = Membro(objeto, nome);
    if (!v.is_object()) throw Exception(std::string("Campo \"") + nome + "\" inválido no retorno da API.");
    return v;
}

// Members are visited in document order and a nested match wins over a later outer one: in
// {"orders":[{"id":"7"}],"id":"9"} the search for id finds 7. A member holding an object or array
// is entered but its own name is not compared, so only plain values can be found. The pointer is
// valid only as long as the searched document.
const TJSONObject* Busca(const TJSONObject& objeto, const std::string& alvo) {
    for (const auto& [nome, valor] : objeto.items()) {
        if (valor.is_object()) {
            if (const auto* achado = Busca(valor, alvo)) return achado;
        } else if (valor.is_array()) {
            if (!valor.empty() && valor.front().is_object())
                if (const auto* achado = Busca(valor.front(), alvo)) return achado;
        } else if (MaiusculasAZ(Trim(nome)) == MaiusculasAZ(alvo)) {
            return &valor;
        }
    }
    return nullptr;
}

// timegm reads the fields as universal time; mktime would apply the machine's zone and shift the
// instant before the offset is taken off.
std::time_t ParaTempo(int ano, int mes, int dia, int hora, int minuto, int segundo) {
    std::tm t{};
    t.tm_year = ano - 1900;
    t.tm_mon = mes - 1;
    t.tm_mday = dia;
    t.tm_hour = hora;
    t.tm_min = minuto;
    t.tm_sec = segundo;
    return timegm(&t);
}

// std::tm counts years from 1900 and months from 0, and has no milliseconds, hence the corrections
// and the separate ms.
TDateTime DeTm(const std::tm& t, int ms) {
    return TDateTime(
        rtl::EncodeDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, ms));
}

} // namespace

// Raw non-ASCII bytes are replaced before parsing, so text that is not valid UTF-8 does not make
// the parse fail. The price is that values lose their accents: São comes back as S?o. A null value
// and a missing name both give an empty result.
std::string getCamposJsonString(const std::string& json, const std::string& value) {
    std::string ascii;
    ascii.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto c = static_cast<unsigned char>(json[i]);
        if (c < 0x80) {
            ascii += static_cast<char>(c);
        } else {
            ascii += '?'; // one per character: skip its continuation bytes
            while (i + 1 < json.size() && (static_cast<unsigned char>(json[i + 1]) & 0xC0) == 0x80)
                ++i;
        }
    }
    const TJSONObject parsed = TJSONObject::parse(ascii, nullptr, false);
    if (!parsed.is_object()) return "";
    const TJSONObject* achado = Busca(parsed, value);
    return achado == nullptr ? std::string() : Texto(*achado);
}

// The comparison is on the whole text, without trimming. The payment readers choose their letters
// from this code; 0, 1 and 6 leave them unset.
int RetornaStatusPagamento(const std::string& status) {
    const std::string s = MaiusculasAZ(status);
    if (s == "PENDENTE" || s == "PENDING") return 1;
    if (s == "PAGO" || s == "PAID") return 2;
    if (s == "NEGADO" || s == "DENIED") return 3;
    if (s == "EXPIRADO" || s == "EXPIRED") return 4;
    if (s == "CANCELADO" || s == "CANCELED" || s == "ANULADO" || s == "VOIDED") return 5;
    if (s == "NÃO FINALIZADO" || s == "NOT FINISHED") return 6;
    if (s == "AUTORIZADO" || s == "AUTHORIZED") return 7;
    if (s == "CHARGEBACK") return 8;
    return 0;
}

TDateTime ISO8601ParaLocal(const std::string& texto) {
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0, ms = 0;
    const std::string t = Trim(texto);
    // Reads exactly n digits at pos and checks the length first, so callers may ask beyond the end
    // of the text and simply get false.
    auto digitos = [&](std::size_t pos, std::size_t n, int& into) {
        if (pos + n > t.size()) return false;
        into = 0;
        for (std::size_t k = pos; k < pos + n; ++k) {
            if (t[k] < '0' || t[k] > '9') return false;
            into = into * 10 + (t[k] - '0');
        }
        return true;
    };
    const auto invalida = [&] { return Exception("\"" + texto + "\" não é uma data ISO 8601 válida."); };
    // The length test comes before t[4] and t[7] are read; reordering these conditions could index
    // past the end of a short text.
    if (!digitos(0, 4, ano) || t.size() < 10 || t[4] != '-' || !digitos(5, 2, mes) || t[7] != '-' ||
        !digitos(8, 2, dia))
        throw invalida();
    std::size_t p = 10;
    if (p < t.size() && (t[p] == 'T' || t[p] == ' ')) {
        if (!digitos(p + 1, 2, hora) || p + 3 >= t.size() || t[p + 3] != ':' || !digitos(p + 4, 2, minuto))
            throw invalida();
        p += 6;
        if (p < t.size() && t[p] == ':') {
            if (!digitos(p + 1, 2, segundo)) throw invalida();
            p += 3;
            if (p < t.size() && (t[p] == '.' || t[p] == ',')) {
                std::size_t q = p + 1;
                int casas = 0;
                while (q < t.size() && t[q] >= '0' && t[q] <= '9') {
                    // Only the first three decimals count and the rest are dropped, not rounded:
                    // .1239 gives 123. Shorter fractions are scaled up below, so .5 becomes 5 and
                    // then 500.
                    if (casas < 3) ms = ms * 10 + (t[q] - '0');
                    ++casas;
                    ++q;
                }
                if (casas == 0) throw invalida();
                for (int k = casas; k < 3; ++k)
                    ms *= 10;
                p = q;
            }
        }
    }
    if (mes < 1 || mes > 12 || dia < 1 || dia > 31 || hora > 23 || minuto > 59 || segundo > 59)
        throw invalida();
    // Stays empty when the text names no zone, which differs from an offset of zero: the first is
    // already local time, the second must be converted.
    std::optional<int> deslocamento; // minutes east of UTC
    if (p < t.size()) {
        if (t[p] == 'Z' && p + 1 == t.size()) {
            deslocamento = 0;
        } else if ((t[p] == '+' || t[p] == '-') && p + 3 <= t.size()) {
            int h = 0, m = 0;
            if (!digitos(p + 1, 2, h)) throw invalida();
            std::size_t q = p + 3;
            if (q < t.size() && t[q] == ':') ++q;
            if (q < t.size() && !digitos(q, 2, m)) throw invalida();
            if (q < t.size() && q + 2 != t.size()) throw invalida();
            deslocamento = (t[p] == '-' ? -1 : 1) * (h * 60 + m);
        } else {
            throw invalida();
        }
    }
    if (!deslocamento) return TDateTime(rtl::EncodeDateTime(ano, mes, dia, hora, minuto, segundo, ms));
    // Local time minus its offset is universal time: 10:00-03:00 has offset -180, so 10800 seconds
    // are added and the instant is 13:00 UTC. localtime_r then moves it to the machine's zone.
    const std::time_t utc = ParaTempo(ano, mes, dia, hora, minuto, segundo) - *deslocamento * 60;
    std::tm local{};
    localtime_r(&utc, &local);
    return DeTm(local, ms);
}

std::string LocalParaISO8601UTC(TDateTime local) {
    const double dias = std::floor(local.Value());
    const double fracao = local.Value() - dias;
    // Rounding to whole milliseconds absorbs the binary error of the day fraction: 0.4375 gives
    // 37800000, that is 10:30. If a fraction rounds up to a full day, the hour becomes 24 and
    // mktime carries it to the next day.
    long long msDia = std::llround(fracao * 86400000.0);
    std::tm t{};
    // 25569 is the day value of 1970-01-01, so the subtraction gives days since the Unix epoch.
    const std::time_t base = static_cast<std::time_t>((dias - 25569.0) * 86400.0);
    gmtime_r(&base, &t); // the local calendar day
    t.tm_hour = static_cast<int>(msDia / 3600000);
    t.tm_min = static_cast<int>(msDia / 60000 % 60);
    t.tm_sec = static_cast<int>(msDia / 1000 % 60);
    // -1 lets mktime decide whether daylight saving applies on that date; the 0 left by gmtime_r
    // would force standard time.
    t.tm_isdst = -1;
    const std::time_t instante = mktime(&t);
    std::tm utc{};
    gmtime_r(&instante, &utc);
    char texto[96];
    std::snprintf(texto, sizeof texto, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(msDia % 1000));
    return texto;
}

TRetornoLink LeRetornoLink(const std::string& resposta, TDateTime agora) {
    const TJSONObject json = Objeto(resposta);
    TRetornoLink r;
    r.Id = Texto(Membro(json, "id"));
    r.ShortUrl = Texto(Membro(json, "shortUrl"));
    r.PriceCentavos = Inteiro(json, "price");
    const auto validade = json.find("expirationDate");
    // The fallback applies only when the key is absent. An expirationDate that is null or
    // malformed raises in ISO8601ParaLocal.
    r.Validade = validade != json.end() ? ISO8601ParaLocal(Texto(*validade)) : TDateTime(agora + 15.0);
    return r;
}

std::optional<TRetornoPagamentoLink> LeRetornoPagamentoLink(const std::string& resposta) {
    const TJSONObject json = Objeto(resposta);
    const TJSONObject& pedidos = Membro(json, "orders");
    if (!pedidos.is_array()) throw Exception("Campo \"orders\" inválido no retorno da API.");
    // An empty array is a normal answer with no payment yet, unlike a missing or wrongly typed
    // orders, which raises. When there are several orders only the first is read.
    if (pedidos.empty()) return std::nullopt;
    const TJSONObject& pedido = pedidos.front();
    if (!pedido.is_object()) throw Exception("Campo \"orders\" inválido no retorno da API.");
    TRetornoPagamentoLink r;
    r.OrderNumber = TextoOpcional(pedido, "orderNumber");
    const TJSONObject& pagamento = ObjetoMembro(pedido, "payment");
    r.DataEvento = ISO8601ParaLocal(Texto(Membro(pagamento, "createdDate")));
    r.Status = RetornaStatusPagamento(Texto(Membro(pagamento, "status")));
    r.PriceCentavos = Inteiro(pagamento, "price");
    switch (r.Status) {
    case 3:
        r.Letras = TLetrasPagamento{'C', 'R', 'C'};
        break;
    case 4:
    case 5:
    case 8:
        r.Letras = TLetrasPagamento{'C', 'C', 'C'};
        break;
    case 2:
    case 7:
        r.Letras = TLetrasPagamento{'A', 'A', 'P'};
        break;
    // Pending, not finished and unknown statuses leave Letras empty, but date, status and price
    // are still returned.
    default:
        break;
    }
    return r;
}

TRetornoPagamentoOrderNumber LeRetornoPagamentoOrderNumber(const std::string& resposta) {
    const TJSONObject json = Objeto(resposta);
    TRetornoPagamentoOrderNumber r;
    const auto carrinho = json.find("cart");
    bool comItem = false;
    if (carrinho != json.end() && carrinho->is_object()) {
        const auto itens = carrinho->find("items");
        if (itens != carrinho->end() && itens->is_array() && !itens->empty() && itens->front().is_object()) {
            comItem = true;
            const TJSONObject& item = itens->front();
            // The amount is the first item's unitPrice. An item without that member counts as 0,
            // whereas a cart without an item raises before the payment is read.
            r.ValorCentavos = item.contains("unitPrice") ? Inteiro(item, "unitPrice") : 0;
        }
    }
    if (!comItem) throw Exception("Retorno da API sem itens no carrinho: valor não informado.");
    const TJSONObject& pagamento = ObjetoMembro(json, "payment");
    r.DataEvento = ISO8601ParaLocal(Texto(Membro(pagamento, "createdDate")));
    // Validity is 15 days after finishedDate, so an answer without that date raises even if its
    // status is known.
    r.Validade = TDateTime(ISO8601ParaLocal(Texto(Membro(pagamento, "finishedDate"))) + 15.0);
    r.Status = RetornaStatusPagamento(Texto(Membro(pagamento, "status")));
    r.CodigoAutorizacao = TextoOpcional(pagamento, "authorizationCode");
    r.Bandeira = TextoOpcional(pagamento, "brand");
    switch (r.Status) {
    case 3:
        r.Letras = TLetrasPagamento{' ', 'R', 'C'};
        break;
    case 4:
    case 5:
    case 8:
        r.Letras = TLetrasPagamento{' ', 'C', 'C'};
        break;
    case 2:
    case 7:
        r.Letras = TLetrasPagamento{' ', 'A', 'F'};
        break;
    default:
        break;
    }
    return r;
}

int LeRetornoTransacao(const std::string& resposta, bool captura) {
    const TJSONObject json = Objeto(resposta);
    const int codigo = static_cast<int>(Inteiro(json, "status"));
    // Only a capture turns these codes into exceptions. Any other code, such as 2, is returned,
    // and a void returns its code whatever it is.
    if (captura) {
        const char* texto = nullptr;
        switch (codigo) {
        case 1:
        case 6:
            texto = "Transação em processamento";
            break;
        case 3:
            texto = "Transação não autorizada";
            break;
        case 4:
            texto = "Transação expirada";
            break;
        case 5:
            texto = "Transação cancelada pelo logista";
            break;
        case 8:
            texto = "Transação cancelada pelo cliente";
            break;
        default:
            break;
        }
        if (texto != nullptr) throw Exception(std::string("Erro ao capturar a transação: ") + texto);
    }
    return codigo;
}

// The code is the text "404" for every message. The ordered JSON type keeps the members in the
// order they are assigned.
TJSONObject RetornaErroJson(const std::string& mensagem) {
    TJSONObject erro = TJSONObject::object();
    erro["errorCode"] = "404";
    erro["status"] = "Erro";
    erro["message"] = mensagem;
    return erro;
}

// Shaped so that LeRetornoPagamentoLink can read it like a real answer: the price text "0" becomes
// 0, EXPIRED becomes status 4 with letters C, C, C, and the UTC stamp is turned back into local
// time.
TJSONObject RetornaPagamentoExpiradoJson(TDateTime agoraLocal) {
    const std::string t = LocalParaISO8601UTC(agoraLocal);
    TJSONObject pagamento = TJSONObject::object();
    pagamento["$id"] = "3";
    pagamento["price"] = "0";
    pagamento["numberOfPayments"] = "1";
    pagamento["createdDate"] = t;
    pagamento["status"] = "EXPIRED";
    TJSONObject pedido = TJSONObject::object();
    pedido["$id"] = "2";
    pedido["orderNumber"] = "";
    pedido["createdDate"] = t;
    pedido["payment"] = pagamento;
    TJSONObject raiz = TJSONObject::object();
    raiz["$id"] = "1";
    raiz["productId"] = "";
    raiz["createdDate"] = t;
    raiz["orders"] = TJSONObject::array({pedido});
    return raiz;
}

} // namespace kortavo
