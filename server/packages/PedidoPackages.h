// Private to the server packages of order entry: their registration and the small query helpers
// they share.
#pragma once

#include "server/packages/Packages.h"

#include <string>

namespace server::internal {

void registerPermissaoEmpresa();
void registerSoNumero();
void registerPkgRpl();
void registerPkgCliente();
void registerPkgClienteCredito();
void registerPkgItemPreco();
void registerPkgItemPedido();
void registerPkgPedido();
void registerPkgTabelaPreco();
void registerPkgEspecieCobranca();
void registerPkgSaldoEstoque();
void registerAtualizaHistCreditoCliente();
void registerPkgItemPedidoJanela();
void registerPkgCondicaoDesconto();
void registerPkgPedidoCancelamento();

// Every order-entry package above.
inline void registerPedidoPackages() {
    registerPermissaoEmpresa();
    registerSoNumero();
    registerPkgRpl();
    registerPkgCliente();
    registerPkgClienteCredito();
    registerPkgItemPreco();
    registerPkgItemPedido();
    registerPkgPedido();
    registerPkgTabelaPreco();
    registerPkgEspecieCobranca();
    registerPkgSaldoEstoque();
    registerAtualizaHistCreditoCliente();
    registerPkgItemPedidoJanela();
    registerPkgCondicaoDesconto();
    registerPkgPedidoCancelamento();
}

// The first column of the first row, Null when there is none.
inline Value primeiroValor(StatementRunner& runner, const std::string& sql, const Binds& binds) {
    ExecResult res = runner.runSql(sql, binds);
    if (res.result.rows.empty() || res.result.rows[0].empty()) return {};
    return res.result.rows[0][0];
}

// A number argument: Null stays Null; text goes through the server's own conversion.
inline Value numeroArg(StatementRunner& runner, const Value& v) {
    if (v.isNull() || v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Real) return v;
    return primeiroValor(runner, "SELECT TO_NUMBER(:V) FROM DUAL", {Bind{"V", v}});
}

inline double numeroOuZero(const Value& v) {
    return v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Real ? v.asReal() : 0.0;
}

inline RoutineInfo funcao(int minArgs, int maxArgs, Routine body) {
    RoutineInfo info;
    info.isFunction = true;
    info.minArgs = minArgs;
    info.maxArgs = maxArgs;
    info.body = std::move(body);
    return info;
}

} // namespace server::internal
