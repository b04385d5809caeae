// Readers of the card checkout's JSON answers (links, payments, captures and voids) and the JSON
// objects the integration layer builds. They depend on the core and JSON only; amounts and statuses
// are read whether the acquirer sends them as JSON numbers or as digit texts.
#pragma once

#include "platform/core/DateUtils.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kortavo {

using TJSONObject = nlohmann::ordered_json;

// The first member named `value` (trimmed name, a-z case ignored), searched depth-first; arrays are
// searched in their first element. Empty when the text is no JSON object or nothing matches.
std::string getCamposJsonString(const std::string& json, const std::string& value);

// 1 pending, 2 paid, 3 refused, 4 expired, 5 cancelled, 6 not finished, 7 authorized, 8 chargeback,
// 0 anything else. Only a to z are upper-cased before comparing.
int RetornaStatusPagamento(const std::string& status);

// ISO 8601 ("2026-12-19T10:00:00.000Z", with or without an offset) as local time; a text without
// zone is taken as local. Raises Exception on anything else.
rtl::TDateTime ISO8601ParaLocal(const std::string& texto);
// Local time as "yyyy-mm-ddThh:nn:ss.zzzZ" in universal time.
std::string LocalParaISO8601UTC(rtl::TDateTime local);

struct TRetornoLink {
    std::string Id;
    std::string ShortUrl;
    long long PriceCentavos = 0;
    rtl::TDateTime Validade; // local
};
// Answer of creating, updating or reading a link; validity "expirationDate" or now + 360 hours.
TRetornoLink LeRetornoLink(const std::string& resposta, rtl::TDateTime agora);

struct TLetrasPagamento {
    char Situacao = ' '; // order state; ' ' leaves it
    char CartaoSituacao = ' ';
    char Operacao = ' ';
};

struct TRetornoPagamentoLink {
    std::string OrderNumber;
    rtl::TDateTime DataEvento;
    int Status = 0;
    long long PriceCentavos = 0;
    std::optional<TLetrasPagamento> Letras; // none: nothing is recorded
};
// Payments of a link; none when its "orders" array is empty.
std::optional<TRetornoPagamentoLink> LeRetornoPagamentoLink(const std::string& resposta);

struct TRetornoPagamentoOrderNumber {
    long long ValorCentavos = 0;
    rtl::TDateTime DataEvento;
    rtl::TDateTime Validade;
    int Status = 0;
    std::string CodigoAutorizacao;
    std::string Bandeira;
    std::optional<TLetrasPagamento> Letras; // Situacao stays ' '
};
TRetornoPagamentoOrderNumber LeRetornoPagamentoOrderNumber(const std::string& resposta);

// Status code of a capture ("U") or void ("D") answer; a capture whose code is not a success
// raises "Erro ao capturar a transação: " and the status text.
int LeRetornoTransacao(const std::string& resposta, bool captura);

// {"errorCode":"404","status":"Erro","message":...}
TJSONObject RetornaErroJson(const std::string& mensagem);
// The stand-in answer of an expired link, stamped with the given local time written in UTC.
TJSONObject RetornaPagamentoExpiradoJson(rtl::TDateTime agoraLocal);

} // namespace kortavo
