// Server functions the order item window reads.
// MORVA_VEN.PKG_PEDIDO.COMISSAO(pedido, produto, tabela): the commission of the order's
// representative on the product's line (MORVA_VEN.LINHA_REPRESENTANTE.COMISSAO); Null when the line
// is not granted to him or carries no commission. The table does not change the answer.
// MORVA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO(produto, empresa, data, almoxarifado): the average weight of a
// unit of the product in the company's stock (warehouse 0 or Null: all of them); Null without units.
// MORVA_VEN.PKG_DISPONIBILIDADE_PRODUTO.ESTOQUE_DISPONIVEL_COTA(empresa, produto, regiao, setor,
// data, campanha): what the company's sales quotas of that day still hold of the product, a quota
// tied to regions counting only for its regions; 0 when there is none.
// MORVA_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA(tabela, produto, linha, condicao, cliente,
// regiao): one row, VALOR_TABELA, the product's price in the table (0 when not there).
#include "server/internal/TableFunctions.h"
#include "server/packages/PedidoPackages.h"

namespace server::internal {

void registerPkgItemPedidoJanela() {
    registerRoutine("MORVA_VEN.PKG_PEDIDO.COMISSAO", funcao(3, 3, [](RoutineCall& call) -> Value {
                        auto& r = call.runner;
                        return primeiroValor(
                            r,
                            "SELECT LR.COMISSAO FROM MORVA_VEN.PEDIDO P, MORVA_VEN.PRODUTO PR, "
                            "MORVA_VEN.LINHA_REPRESENTANTE LR WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO "
                            "AND PR.SEQUENCIAL_PRODUTO = :PRODUTO AND LR.SEQUENCIAL_LINHA = PR.SEQUENCIAL_LINHA "
                            "AND LR.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
                            {Bind{"PEDIDO", numeroArg(r, call.args.at(0))},
                             Bind{"PRODUTO", numeroArg(r, call.args.at(1))}});
                    }));
    registerRoutine("MORVA_VEN.PKG_ITEM_PEDIDO.PESO_MEDIO", funcao(4, 4, [](RoutineCall& call) -> Value {
                        auto& r = call.runner;
                        return primeiroValor(
                            r,
                            "SELECT SUM(S.PESO) / NULLIF(SUM(S.QUANTIDADE), 0) FROM MORVA_MAT.SALDO_ESTOQUE S "
                            "WHERE S.SEQUENCIAL_PRODUTO = :PRODUTO AND S.CODIGO_EMPRESA = :EMPRESA "
                            "AND (NVL(:ALMOXARIFADO, 0) = 0 OR S.CODIGO_ALMOXARIFADO = :ALMOXARIFADO)",
                            {Bind{"PRODUTO", numeroArg(r, call.args.at(0))},
                             Bind{"EMPRESA", numeroArg(r, call.args.at(1))},
                             Bind{"ALMOXARIFADO", numeroArg(r, call.args.at(3))}});
                    }));
    registerRoutine(
        "MORVA_VEN.PKG_DISPONIBILIDADE_PRODUTO.ESTOQUE_DISPONIVEL_COTA", funcao(5, 6, [](RoutineCall& call) -> Value {
            auto& r = call.runner;
            Value data = call.args.at(4);
            if (data.kind() == Value::Kind::Integer || data.kind() == Value::Kind::Real) data = Value(Date{data.asReal()});
            const Value v = primeiroValor(
                r,
                "SELECT SUM(NVL(DP.QUANTIDADE_INICIAL, 0) - NVL(DP.QUANTIDADE_VENDIDA, 0)) FROM "
                "MORVA_VEN.DISPONIBILIDADE_PRODUTO DP, MORVA_VEN.DISPONIBILIDADE_VENDA DV "
                "WHERE DV.ID_DISPONIBILIDADE_VENDA = DP.ID_DISPONIBILIDADE_VENDA AND DV.CODIGO_EMPRESA = :EMPRESA "
                "AND DP.SEQUENCIAL_PRODUTO = :PRODUTO AND TRUNC(DV.DATA) = TRUNC(:DATA) "
                "AND (NOT EXISTS (SELECT 1 FROM MORVA_VEN.DISPONIBILIDADE_REGIAO DR WHERE "
                "DR.ID_DISPONIBILIDADE_PRODUTO = DP.ID_DISPONIBILIDADE_PRODUTO) OR EXISTS (SELECT 1 FROM "
                "MORVA_VEN.DISPONIBILIDADE_REGIAO DR WHERE DR.ID_DISPONIBILIDADE_PRODUTO = "
                "DP.ID_DISPONIBILIDADE_PRODUTO AND DR.SEQUENCIAL_REGIAO_VENDA = :REGIAO))",
                {Bind{"EMPRESA", numeroArg(r, call.args.at(0))}, Bind{"PRODUTO", numeroArg(r, call.args.at(1))},
                 Bind{"REGIAO", numeroArg(r, call.args.at(2))}, Bind{"DATA", data}});
            return Value(numeroOuZero(v));
        }));

    TableFunctionInfo tabela;
    tabela.columns = {{"VALOR_TABELA", "NUMBER(15,4)"}};
    tabela.params = {"P_SEQ_TABELA_PRECO", "P_SEQ_PRODUTO",  "P_SEQUENCIAL_LINHA",
                     "P_SEQ_CONDICAO",     "P_CODIGO_CLIENTE", "P_SEQUENCIAL_REGIAO_VENDA"};
    tabela.minArgs = 2;
    tabela.body = [](StatementRunner& r, std::vector<Value>& a) -> TableRows {
        const Value v = primeiroValor(r,
                                      "SELECT PRECO FROM MORVA_VEN.ITEM_PRECO WHERE SEQUENCIAL_TABELA_PRECO = :TABELA "
                                      "AND SEQUENCIAL_PRODUTO = :PRODUTO",
                                      {Bind{"TABELA", numeroArg(r, a.at(0))}, Bind{"PRODUTO", numeroArg(r, a.at(1))}});
        return {{Value(numeroOuZero(v))}};
    };
    registerTableFunction("MORVA_VEN.PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA", std::move(tabela));
}

} // namespace server::internal
