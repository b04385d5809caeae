// MORVA_VEN.PKG_PEDIDO: the server's order validation and the store orders of a chain order.
// VALIDAR_PEDIDO(pedido): Null for a valid order, else the first refusal: unknown order, no
// items, an item without quantity or price, a customer whose situation blocks sales, or a value
// under the representative's minimum for the species without the company's automatic cut.
// GERA_PEDIDO_DISTRIBUICAO_REDE(pedido): for a chain order (DISTRIBUICAO_REDE 1) one store order
// per customer of MORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO and per store with a quantity in the store
// columns of the items' MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE rows, a copy of the header with that
// customer, SEQUENCIAL_PEDIDO_ORIGEM = the chain order and the distributed quantities as items; run
// again it first removes the previous ones. DESFAZ_PEDIDO_DISTRIB_REDE(pedido) removes them, and
// only them: the items' distribution rows stay.
#include "server/packages/PedidoPackages.h"

#include <map>
#include <string>
#include <vector>

namespace server::internal {
namespace {

// Columns of the header copied to a store order (its key, number, customer and origin are new).
constexpr const char* kCabecalho =
    "CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_TABELA_PRECO, "
    "SEQUENCIAL_CONDICAO_PAGAMENTO, CODIGO_REPRESENTANTE, DESCONTO_PROMOCIONAL, DESCONTO_CONCEDIDO, "
    "DESCONTO_DUPLICATA, DESCONTO_ESPECIAL, PEDIDO_CLIENTE, USUARIO_DIGITACAO, FORMA_PEDIDO, "
    "ID_ESPECIE_COBRANCA, SITUACAO, MERCADO, SEQUENCIAL_REGIAO_VENDA, DATA_ENTREGA, TIPO_FRETE, "
    "ID_SECAO_COMERCIAL, ID_EQUIPE_VENDA, VALOR_FRETE, SITUACAO_SINTEGRA, ORIGEM, FECHADO, "
    "CODIGO_MODALIDADE_FRETE, DATA_CRIACAO";

Value texto(const char* t) {
    return Value(std::string(t));
}

Value validar(StatementRunner& r, const Value& pedido) {
    ExecResult cab = r.runSql(
        "SELECT P.CODIGO_EMPRESA, P.CODIGO_REPRESENTANTE, P.ID_ESPECIE_COBRANCA, "
        "NVL(S.BLOQUEIA_VENDA, 0), NVL(PA.CORTE_AUTOMATICO_PEDIDO, 0) "
        "FROM MORVA_VEN.PEDIDO P, MORVA_FIN.CLIENTE C, MORVA_FIN.SITUACAO_CLIENTE S, MORVA_VEN.PARAMETROS PA "
        "WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO AND C.CODIGO_CLIENTE(+) = P.CODIGO_CLIENTE "
        "AND S.SEQUENCIAL_SITUACAO_CLIENTE(+) = C.SEQUENCIAL_SITUACAO_CLIENTE AND PA.CODIGO_EMPRESA(+) = P.CODIGO_EMPRESA",
        {Bind{"PEDIDO", pedido}});
    if (cab.result.rows.empty()) return texto("Pedido não encontrado!");
    const auto& linha = cab.result.rows[0];
    ExecResult itens = r.runSql("SELECT COUNT(*), SUM(CASE WHEN NVL(QUANTIDADE, 0) <= 0 OR "
                                "NVL(VALOR_UNITARIO, 0) <= 0 THEN 1 ELSE 0 END), "
                                "SUM(ROUND(NVL(QUANTIDADE, 0) * NVL(VALOR_UNITARIO, 0), 2)) "
                                "FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                                {Bind{"PEDIDO", pedido}});
    const auto& soma = itens.result.rows.at(0);
    if (numeroOuZero(soma[0]) == 0) return texto("Pedido sem itens!");
    if (numeroOuZero(soma[1]) > 0) return texto("Pedido com item sem quantidade ou sem preço!");
    if (numeroOuZero(linha[3]) == 1) return texto("Cliente com situação que bloqueia a venda!");
    const Value minimo =
        primeiroValor(r,
                      "SELECT VALOR_PEDIDO_MINIMO FROM MORVA_FIN.ESPECIE_COBRANCA_REPRES "
                      "WHERE CODIGO_REPRESENTANTE = :REPRESENTANTE AND ID_ESPECIE_COBRANCA = :ESPECIE",
                      {Bind{"REPRESENTANTE", linha[1]}, Bind{"ESPECIE", linha[2]}});
    if (numeroOuZero(linha[4]) != 1 && numeroOuZero(soma[2]) < numeroOuZero(minimo))
        return texto("Valor do pedido abaixo do pedido mínimo do representante!");
    return {};
}

void desfazer(StatementRunner& r, const Value& pedido) {
    const Binds b{Bind{"PEDIDO", pedido}};
    r.runSql("DELETE FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO IN (SELECT SEQUENCIAL_PEDIDO FROM "
             "MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :PEDIDO)",
             b);
    r.runSql("DELETE FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :PEDIDO", b);
    r.runSql("DELETE FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_PEDIDO = :PEDIDO "
             "AND SEQUENCIAL_PEDIDO_LOJA IS NOT NULL",
             b);
}

// One item of a store order: product, quantity, price and average weight.
struct ItemLoja {
    Value produto, quantidade, valor, peso;
};

struct Loja {
    Value codigo;
    std::vector<ItemLoja> itens;
};

// The stores of the chain order by code, each with its items: the item distribution first, then
// the store columns of the items' distribution rows.
std::map<double, Loja> LojasDaDistribuicao(StatementRunner& r, const Value& pedido) {
    std::map<double, Loja> lojas;
    ExecResult antigos = r.runSql(
        "SELECT D.CODIGO_CLIENTE, IT.SEQUENCIAL_PRODUTO, D.QUANTIDADE, IT.VALOR_UNITARIO, "
        "IT.PESO_MEDIO_ESTOQUE "
        "FROM MORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO D, MORVA_VEN.ITEM_PEDIDO IT "
        "WHERE D.SEQUENCIAL_PEDIDO = :PEDIDO AND IT.SEQUENCIAL_ITEM_PEDIDO = D.SEQUENCIAL_ITEM_PEDIDO "
        "ORDER BY D.ID_ITEM_DISTRIBUICAO",
        {Bind{"PEDIDO", pedido}});
    for (const auto& l : antigos.result.rows) {
        Loja& loja = lojas[numeroOuZero(l[0])];
        loja.codigo = l[0];
        loja.itens.push_back({l[1], l[2], l[3], l[4]});
    }
    std::string colunas;
    for (int i = 1; i <= 50; ++i)
        colunas += ", D.CODIGO_CLIENTE_" + std::to_string(i) + ", D.QUANTIDADE_" + std::to_string(i);
    ExecResult linhas =
        r.runSql("SELECT IT.SEQUENCIAL_PRODUTO, IT.VALOR_UNITARIO, IT.PESO_MEDIO_ESTOQUE" + colunas +
                     " FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE D, MORVA_VEN.ITEM_PEDIDO IT "
                     "WHERE IT.SEQUENCIAL_PEDIDO = :PEDIDO AND IT.SEQUENCIAL_ITEM_PEDIDO = "
                     "D.SEQUENCIAL_ITEM_PEDIDO ORDER BY IT.SEQUENCIAL_ITEM_PEDIDO",
                 {Bind{"PEDIDO", pedido}});
    for (const auto& l : linhas.result.rows)
        for (std::size_t i = 0; i < 50; ++i) {
            const Value& codigo = l[3 + 2 * i];
            const Value& quantidade = l[4 + 2 * i];
            if (codigo.isNull() || numeroOuZero(quantidade) <= 0) continue;
            Loja& loja = lojas[numeroOuZero(codigo)];
            loja.codigo = codigo;
            loja.itens.push_back({l[0], quantidade, l[1], l[2]});
        }
    return lojas;
}

void gerar(StatementRunner& r, const Value& pedido) {
    const Value rede = primeiroValor(
        r, "SELECT NVL(DISTRIBUICAO_REDE, 0) FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
        {Bind{"PEDIDO", pedido}});
    if (numeroOuZero(rede) != 1) return;
    desfazer(r, pedido);
    for (const auto& par : LojasDaDistribuicao(r, pedido)) {
        const Loja& loja = par.second;
        const Value novo = primeiroValor(r, "SELECT MORVA_VEN.SQ_PEDIDO.NEXTVAL FROM DUAL", {});
        r.runSql(
            std::string("INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_CLIENTE, "
                        "SEQUENCIAL_PEDIDO_ORIGEM, DISTRIBUICAO_REDE, ") +
                kCabecalho + ") SELECT :NOVO, :NOVO, :LOJA, SEQUENCIAL_PEDIDO, 0, " + kCabecalho +
                " FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
            {Bind{"NOVO", novo}, Bind{"LOJA", loja.codigo}, Bind{"PEDIDO", pedido}});
        for (const ItemLoja& it : loja.itens)
            r.runSql(
                "INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                "SEQUENCIAL_PRODUTO, QUANTIDADE, QUANTIDADE_ORIGINAL, VALOR_UNITARIO, PESO_MEDIO_ESTOQUE, "
                "EXPEDIDO) VALUES (MORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL, :NOVO, :PRODUTO, :QTDE, :QTDE, "
                ":VALOR, :PESO, 0)",
                {Bind{"NOVO", novo}, Bind{"PRODUTO", it.produto}, Bind{"QTDE", it.quantidade},
                 Bind{"VALOR", it.valor}, Bind{"PESO", it.peso}});
        r.runSql(
            "INSERT INTO MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_PEDIDO, "
            "SEQUENCIAL_PEDIDO_LOJA, CODIGO_CLIENTE) VALUES (MORVA_VEN.SQ_PEDIDO_DISTRIBUICAO_REDE.NEXTVAL, "
            ":PEDIDO, :NOVO, :LOJA)",
            {Bind{"PEDIDO", pedido}, Bind{"NOVO", novo}, Bind{"LOJA", loja.codigo}});
    }
}

RoutineInfo procedimento(void (*corpo)(StatementRunner&, const Value&)) {
    RoutineInfo info;
    info.minArgs = info.maxArgs = 1;
    info.body = [corpo](RoutineCall& call) -> Value {
        corpo(call.runner, numeroArg(call.runner, call.args.at(0)));
        return {};
    };
    return info;
}

} // namespace

void registerPkgPedido() {
    registerRoutine("MORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO", funcao(1, 1, [](RoutineCall& call) -> Value {
                        return validar(call.runner, numeroArg(call.runner, call.args.at(0)));
                    }));
    registerRoutine("MORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE", procedimento(&gerar));
    registerRoutine("MORVA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE", procedimento(&desfazer));
    // The scheduled cancellation of pending orders: its call is recorded.
    registerRoutine("MORVA_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES",
                    recordedRoutine("MORVA_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES", 0, 0));
}

} // namespace server::internal
