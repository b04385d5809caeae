// Stand-ins for the finance routines the order windows' credit position and delivery limit call:
// MORVA_FIN.PKG_CLIENTE.LIMITE_CREDITO / VALOR_DEBITO (the customer's credit rows of every company),
// PEDIDOS_PENDENTES (the value of the customer's open orders), MORVA_FIN.PKG_FINANCEIRO.
// VENCIMENTO_PRORROGADO (a due date moved past Saturday and Sunday) and MORVA_VEN.PKG_PEDIDO.
// VENCIMENTO_TITULOS (the due dates of a condition's instalments from a date).
#include "server/packages/PedidoPackages.h"

#include <cmath>
#include <cstdio>

namespace server::internal {

namespace {

// The value of one item, with the product's own unit and net weight, rounded to cents.
const char* const kValorItem =
    "ROUND(CASE WHEN IT.EXPEDIDO = 1 AND PR.TIPO_UNIDADE_MEDIDA = 'U'"
    " AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'"
    " THEN DECODE(NVL(IT.QUANTIDADE_PESO, 0), 0, IT.QUANTIDADE * PR.PESO_LIQUIDO, IT.QUANTIDADE_PESO)"
    " WHEN IT.EXPEDIDO = 1 AND PR.TIPO_UNIDADE_MEDIDA = 'U'"
    " THEN DECODE(NVL(IT.QUANTIDADE_EXPEDIDO, 0), 0, IT.QUANTIDADE, IT.QUANTIDADE_EXPEDIDO)"
    " WHEN IT.EXPEDIDO = 1 THEN DECODE(NVL(IT.QUANTIDADE_PESO, 0), 0, IT.QUANTIDADE, IT.QUANTIDADE_PESO)"
    " WHEN PR.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'"
    " THEN IT.QUANTIDADE * PR.PESO_LIQUIDO"
    " ELSE NVL(IT.QUANTIDADE, 0) END * IT.VALOR_UNITARIO, 2)";

Value somaDoCliente(StatementRunner& r, const char* coluna, const Value& cliente) {
    if (cliente.isNull()) return Value(0);
    const Value v = primeiroValor(r,
                                  std::string("SELECT NVL(SUM(") + coluna +
                                      "), 0) FROM MORVA_FIN.LIMITE_CREDITO_CLIENTE WHERE CODIGO_CLIENTE = :C",
                                  {Bind{"C", cliente}});
    return v.isNull() ? Value(0) : v;
}

// A date argument: a date as it is; text through the session's date format.
Value dataArg(StatementRunner& r, const Value& v) {
    if (v.isNull() || v.kind() == Value::Kind::Date) return v;
    return primeiroValor(r, "SELECT TO_DATE(:V) FROM DUAL", {Bind{"V", v}});
}

// Days count from 1899-12-30, a Saturday.
double diaUtil(double dias) {
    const auto semana = static_cast<long long>(std::floor(dias)) % 7;
    if (semana == 0) return dias + 2; // Saturday -> Monday
    if (semana == 1) return dias + 1; // Sunday -> Monday
    return dias;
}

std::string dataTexto(double dias) {
    // civil date from the day count (1899-12-30 = day 0)
    long long z = static_cast<long long>(std::floor(dias)) - 25569 + 719468; // to days since 0000-03-01
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char buf[72];
    std::snprintf(buf, sizeof buf, "%02lld/%02lld/%04lld", d, m, y);
    return buf;
}

} // namespace

void registerPkgClienteCredito() {
    registerRoutine("MORVA_FIN.PKG_CLIENTE.LIMITE_CREDITO", funcao(1, 1, [](RoutineCall& call) -> Value {
                        return somaDoCliente(call.runner, "LIMITE_CREDITO",
                                             numeroArg(call.runner, call.args.at(0)));
                    }));
    registerRoutine("MORVA_FIN.PKG_CLIENTE.VALOR_DEBITO", funcao(1, 1, [](RoutineCall& call) -> Value {
                        return somaDoCliente(call.runner, "SALDO_DEVEDOR",
                                             numeroArg(call.runner, call.args.at(0)));
                    }));
    // (customer, order left out or 0, company or 0): open ("A") and approved ("E") orders
    registerRoutine(
        "MORVA_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES", funcao(1, 3, [](RoutineCall& call) -> Value {
            auto& r = call.runner;
            const Value cliente = numeroArg(r, call.args.at(0));
            const Value pedido = call.args.size() > 1 ? numeroArg(r, call.args[1]) : Value(0);
            const Value empresa = call.args.size() > 2 ? numeroArg(r, call.args[2]) : Value(0);
            if (cliente.isNull()) return Value(0);
            const Value v = primeiroValor(
                r,
                std::string("SELECT NVL(SUM(") + kValorItem +
                    "), 0) FROM MORVA_VEN.ITEM_PEDIDO IT, MORVA_VEN.PRODUTO PR, MORVA_VEN.PEDIDO PE"
                    " WHERE PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO"
                    " AND PE.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO AND PE.CODIGO_CLIENTE = :C"
                    " AND PE.SITUACAO IN ('A', 'E')"
                    " AND (NVL(:P, 0) = 0 OR PE.SEQUENCIAL_PEDIDO <> :P)"
                    " AND (NVL(:E, 0) = 0 OR PE.CODIGO_EMPRESA = :E)",
                {Bind{"C", cliente}, Bind{"P", pedido}, Bind{"E", empresa}});
            return v.isNull() ? Value(0) : v;
        }));
    // (company, date): the date, or the Monday after it when it falls on a weekend
    registerRoutine("MORVA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO",
                    funcao(2, 2, [](RoutineCall& call) -> Value {
                        const Value data = dataArg(call.runner, call.args.at(1));
                        if (data.isNull()) return {};
                        return Value(Date{diaUtil(data.asDate().days)});
                    }));
    // (date, condition, company): "dd/mm/yyyy" of each instalment, in order, separated by " - "
    registerRoutine(
        "MORVA_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS", funcao(2, 3, [](RoutineCall& call) -> Value {
            auto& r = call.runner;
            const Value data = dataArg(r, call.args.at(0));
            const Value condicao = numeroArg(r, call.args.at(1));
            if (data.isNull() || condicao.isNull()) return {};
            ExecResult parcelas =
                r.runSql("SELECT NVL(DIAS, 0) FROM MORVA_VEN.PARCELA_CONDICAO"
                         " WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = :C ORDER BY NUMERO_PARCELA",
                         {Bind{"C", condicao}});
            std::string out;
            for (const auto& linha : parcelas.result.rows) {
                if (!out.empty()) out += " - ";
                out += dataTexto(diaUtil(std::floor(data.asDate().days) + numeroOuZero(linha[0])));
            }
            if (out.empty()) return {};
            return Value(out);
        }));
}

} // namespace server::internal
