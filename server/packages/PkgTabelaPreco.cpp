// MORVA_VEN.PKG_TABELA_PRECO: prices of a product in a price table.
// PRECO_LIBERADO(empresa, cliente, tabela, produto, data[, representante]): the lowest price of the
// releases of that company, customer, table and product (and representative, when given) valid on
// the date: from DATA_VENCIMENTO to DATA_VENCIMENTO_FINAL, or that one day without a final date,
// and not refused (VENDA_LIBERADA 0); 0 when there is none.
// PRECO_MINIMO(tabela, produto, empresa, cliente, condicao, data, linha, regiao[, representante]):
// the table's minimum price of the product (its price when no minimum is set), lowered to the
// released price when a valid release grants less; Null when the product is not in the table.
// PPL_TABELA_PRECO(tabela, produto, empresa, cliente, condicao, data, linha, regiao, representante,
// especie, secao, peso, quantidade_prevista, item_pedido, campanha_fifo): one row. PRECO_TABELA and
// PRECO_MINIMO_TABELA are the table's price and minimum, PRECO_MINIMO and PRECO_LIBERADO as above
// (for an item of a campaign with a price for the product, PRECO_MINIMO is that campaign price),
// PESO_MINIMO_NEGOCIADO the minimum weight of that release; agreement, promotion and maximum prices
// are the table row's (0 when none), the FIFO price the item's campaign's for the product; a table
// derived from a base gives the base's key and number and the product's price there, any other
// table 0 as its base. VENDA_LIBERADA is 1 when the product has a price in the active table and is active itself;
// a product outside the table gives a row of zeros with VENDA_LIBERADA 0.
#include "server/internal/TableFunctions.h"
#include "server/packages/PedidoPackages.h"

#include <algorithm>

namespace server::internal {
namespace {

double precoLiberado(StatementRunner& r, const Value& empresa, const Value& cliente, const Value& tabela,
                     const Value& produto, const Value& data, const Value& representante) {
    const Value v = primeiroValor(
        r,
        "SELECT MIN(L.PRECO_LIBERADO) FROM MORVA_VEN.LIBERACAO_PRECO L WHERE L.CODIGO_EMPRESA = :EMPRESA "
        "AND L.CODIGO_CLIENTE = :CLIENTE AND L.SEQUENCIAL_TABELA_PRECO = :TABELA "
        "AND L.SEQUENCIAL_PRODUTO = :PRODUTO AND NVL(L.VENDA_LIBERADA, 1) = 1 "
        "AND (:REPRESENTANTE IS NULL OR L.CODIGO_REPRESENTANTE = :REPRESENTANTE) "
        "AND TRUNC(:DATA) BETWEEN TRUNC(L.DATA_VENCIMENTO) AND TRUNC(NVL(L.DATA_VENCIMENTO_FINAL, "
        "L.DATA_VENCIMENTO))",
        {Bind{"EMPRESA", empresa}, Bind{"CLIENTE", cliente}, Bind{"TABELA", tabela}, Bind{"PRODUTO", produto},
         Bind{"REPRESENTANTE", representante}, Bind{"DATA", data}});
    return numeroOuZero(v);
}

Value dataArg(const Value& v) {
    // a date read back through SQL may arrive as its bare day number
    if (v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Real) return Value(Date{v.asReal()});
    return v;
}

double pesoMinimoLiberado(StatementRunner& r, const Value& empresa, const Value& cliente, const Value& tabela,
                          const Value& produto, const Value& data, const Value& representante) {
    return numeroOuZero(primeiroValor(
        r,
        "SELECT MAX(L.PESO_MINIMO_LIBERACAO) FROM MORVA_VEN.LIBERACAO_PRECO L WHERE L.CODIGO_EMPRESA = "
        ":EMPRESA "
        "AND L.CODIGO_CLIENTE = :CLIENTE AND L.SEQUENCIAL_TABELA_PRECO = :TABELA "
        "AND L.SEQUENCIAL_PRODUTO = :PRODUTO AND NVL(L.VENDA_LIBERADA, 1) = 1 "
        "AND (:REPRESENTANTE IS NULL OR L.CODIGO_REPRESENTANTE = :REPRESENTANTE) "
        "AND TRUNC(:DATA) BETWEEN TRUNC(L.DATA_VENCIMENTO) AND TRUNC(NVL(L.DATA_VENCIMENTO_FINAL, "
        "L.DATA_VENCIMENTO))",
        {Bind{"EMPRESA", empresa}, Bind{"CLIENTE", cliente}, Bind{"TABELA", tabela}, Bind{"PRODUTO", produto},
         Bind{"REPRESENTANTE", representante}, Bind{"DATA", data}}));
}

TableRows pplTabelaPreco(StatementRunner& r, std::vector<Value>& a) {
    const Value tabela = numeroArg(r, a.at(0));
    const Value produto = numeroArg(r, a.at(1));
    const Value empresa = numeroArg(r, a.at(2));
    const Value cliente = numeroArg(r, a.at(3));
    const Value data = dataArg(a.at(5));
    const Value representante = a.size() > 8 ? numeroArg(r, a[8]) : Value();
    ExecResult res = r.runSql(
        "SELECT I.PRECO, NVL(I.PRECO_MINIMO, I.PRECO), T.NUMERO_TABELA, "
        "CASE WHEN I.PRECO IS NOT NULL AND NVL(T.ATIVA, 1) = 1 AND NVL(P.ATIVO, 1) = 1 THEN 1 ELSE 0 END, "
        "NVL(I.PRECO_ACORDO, 0), NVL(I.PRECO_PROMOCAO, 0), NVL(I.PRECO_MAXIMO, 0), NVL(T.TABELA_PRECO_BASE, 0), "
        "(SELECT B.NUMERO_TABELA FROM MORVA_VEN.TABELA_PRECO B WHERE B.SEQUENCIAL_TABELA_PRECO = "
        "T.TABELA_PRECO_BASE), "
        "(SELECT IB.PRECO FROM MORVA_VEN.ITEM_PRECO IB WHERE IB.SEQUENCIAL_TABELA_PRECO = T.TABELA_PRECO_BASE "
        "AND IB.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO) "
        "FROM MORVA_VEN.ITEM_PRECO I, MORVA_VEN.TABELA_PRECO T, MORVA_VEN.PRODUTO P "
        "WHERE I.SEQUENCIAL_TABELA_PRECO = :TABELA AND I.SEQUENCIAL_PRODUTO = :PRODUTO "
        "AND T.SEQUENCIAL_TABELA_PRECO = I.SEQUENCIAL_TABELA_PRECO AND P.SEQUENCIAL_PRODUTO = "
        "I.SEQUENCIAL_PRODUTO",
        {Bind{"TABELA", tabela}, Bind{"PRODUTO", produto}});
    const Value zero(static_cast<std::int64_t>(0));
    if (res.result.rows.empty())
        return {{zero, zero, zero, zero, zero, zero, zero, zero, zero, zero, produto, Value(), zero, zero}};
    const auto& row = res.result.rows[0];
    const double precoTabela = numeroOuZero(row[0]);
    const double minimoTabela = numeroOuZero(row[1]);
    const double liberado = precoLiberado(r, empresa, cliente, tabela, produto, data, representante);
    const double pesoMinimo =
        liberado > 0 ? pesoMinimoLiberado(r, empresa, cliente, tabela, produto, data, representante) : 0.0;
    // A campaign of the item brings its own price for the product.
    const Value campanha = a.size() > 14 ? numeroArg(r, a[14]) : Value();
    const double fifo = campanha.isNull()
                            ? 0.0
                            : numeroOuZero(primeiroValor(r,
                                                         "SELECT PRECO_FIFO FROM MORVA_VEN.CAMPANHA_FIFO_ITEM WHERE "
                                                         "ID_CAMPANHA_FIFO = :CAMPANHA AND SEQUENCIAL_PRODUTO = :PRODUTO",
                                                         {Bind{"CAMPANHA", campanha}, Bind{"PRODUTO", produto}}));
    // A campaign item is sold at its campaign's price: the item window prices it by the minimum.
    const double minimo =
        fifo > 0 ? fifo : (liberado > 0 ? std::min(liberado, minimoTabela) : minimoTabela);
    // A table derived from a base names it, with the product's price there (no product: Null).
    const bool derivada = numeroOuZero(row[7]) != 0;
    const Value produtoBase = !derivada ? produto : (row[9].isNull() ? Value() : produto);
    return {{Value(precoTabela), Value(minimo), Value(minimoTabela), Value(liberado), Value(numeroOuZero(row[4])),
             Value(fifo), Value(numeroOuZero(row[5])), Value(numeroOuZero(row[6])),
             Value(derivada ? numeroOuZero(row[9]) : 0.0), Value(numeroOuZero(row[7])), produtoBase,
             derivada ? row[8] : row[2], Value(pesoMinimo), row[3]}};
}

} // namespace

void registerPkgTabelaPreco() {
    TableFunctionInfo ppl;
    ppl.columns = {{"PRECO_TABELA", "NUMBER(15,4)"},
                   {"PRECO_MINIMO", "NUMBER(15,4)"},
                   {"PRECO_MINIMO_TABELA", "NUMBER(15,4)"},
                   {"PRECO_LIBERADO", "NUMBER(15,4)"},
                   {"PRECO_ACORDO", "NUMBER(15,4)"},
                   {"PRECO_FIFO", "NUMBER(15,4)"},
                   {"PRECO_PROMOCAO", "NUMBER(15,4)"},
                   {"PRECO_MAXIMO", "NUMBER(15,4)"},
                   {"PRECO_BASE", "NUMBER(15,4)"},
                   {"TABELA_PRECO_BASE", "NUMBER(10)"},
                   {"SEQUENCIAL_PRODUTO_BASE", "NUMBER(10)"},
                   {"NUMERO_TABELA_BASE", "NUMBER(10)"},
                   {"PESO_MINIMO_NEGOCIADO", "NUMBER(15,3)"},
                   {"VENDA_LIBERADA", "NUMBER(1)"}};
    ppl.params = {"P_SEQ_TABELA_PRECO",       "P_SEQ_PRODUTO",
                  "P_CODIGO_EMPRESA",         "P_CODIGO_CLIENTE",
                  "P_SEQ_CONDICAO_PAGAMENTO", "P_DATA",
                  "P_SEQUENCIAL_LINHA",       "P_SEQUENCIAL_REGIAO_VENDA",
                  "P_CODIGO_REPRESENTANTE",   "P_SEQ_ESPECIE_COBRANCA",
                  "P_ID_SECAO_COMERCIAL",     "P_PESO",
                  "P_QUANTIDADE_PREVISTA",    "P_SEQUENCIAL_ITEM_PEDIDO",
                  "P_ID_CAMPANHA_FIFO"};
    ppl.minArgs = 6;
    ppl.body = pplTabelaPreco;
    registerTableFunction("MORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO", std::move(ppl));

    RoutineInfo liberado = funcao(5, 6, [](RoutineCall& call) -> Value {
        auto& r = call.runner;
        auto& a = call.args;
        const Value representante = a.size() > 5 ? numeroArg(r, a[5]) : Value();
        return Value(precoLiberado(r, numeroArg(r, a.at(0)), numeroArg(r, a.at(1)), numeroArg(r, a.at(2)),
                                   numeroArg(r, a.at(3)), a.at(4), representante));
    });
    liberado.params = {"P_CODIGO_EMPRESA", "P_CODIGO_CLIENTE", "P_SEQ_TABELA_PRECO",
                       "P_SEQ_PRODUTO",    "P_DATA",           "P_CODIGO_REPRESENTANTE"};
    registerRoutine("MORVA_VEN.PKG_TABELA_PRECO.PRECO_LIBERADO", std::move(liberado));

    registerRoutine("MORVA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO", funcao(8, 9, [](RoutineCall& call) -> Value {
                        auto& r = call.runner;
                        auto& a = call.args;
                        const Value tabela = numeroArg(r, a.at(0));
                        const Value produto = numeroArg(r, a.at(1));
                        const Value minimo = primeiroValor(
                            r,
                            "SELECT NVL(PRECO_MINIMO, PRECO) FROM MORVA_VEN.ITEM_PRECO "
                            "WHERE SEQUENCIAL_TABELA_PRECO = :TABELA AND SEQUENCIAL_PRODUTO = :PRODUTO",
                            {Bind{"TABELA", tabela}, Bind{"PRODUTO", produto}});
                        if (minimo.isNull()) return {};
                        const Value representante = a.size() > 8 ? numeroArg(r, a[8]) : Value();
                        const double liberado = precoLiberado(r, numeroArg(r, a.at(2)), numeroArg(r, a.at(3)),
                                                              tabela, produto, a.at(5), representante);
                        if (liberado > 0) return Value(std::min(liberado, minimo.asReal()));
                        return minimo;
                    }));
}

} // namespace server::internal
