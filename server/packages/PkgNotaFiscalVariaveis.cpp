// MORVA_NFE.PKG_NOTA_FISCAL.PPL_VARIAVEIS_DADOS_INFCPL: the substitution variables the DANFE's
// additional data may hold, as a table function (CAMPO, SIGNIFICADO). MORVA_FIS.PKG_CONTA_CONTABIL.
// POSSUI_FILHOS(codigo_conta_contabil): 1 when another account has it as its parent, else 0.
#include "server/internal/TableFunctions.h"
#include "server/packages/Packages.h"

namespace server::internal {
namespace {

// Registers two lookups that share no state. One is a table function that returns this fixed list,
// a row per pair in the order written here, without reading the database. The other counts child
// accounts with a query and reduces the count to a flag.
const char* const kVariaveis[][2] = {
    {"<numero_pedido>", "Número do pedido de venda"},
    {"<numero_romaneio>", "Número do romaneio"},
    {"<nome_representante>", "Nome do agente de vendas"},
    {"<condicao_pagamento>", "Condição de pagamento do pedido"},
    {"<data_entrega>", "Data de entrega do pedido"},
    {"<peso_liquido_total>", "Peso líquido total da nota"},
    {"<trecho_observacoes_consumidor_final>",
     "Trecho impresso somente quando o destinatário for consumidor final"},
};

} // namespace

void registerPkgNotaFiscalVariaveis() {
    TableFunctionInfo variaveis;
    variaveis.columns = {{"CAMPO", "VARCHAR2(100)"}, {"SIGNIFICADO", "VARCHAR2(400)"}};
    variaveis.body = [](StatementRunner&, std::vector<Value>&) {
        TableRows linhas;
        // The first text of a pair goes to CAMPO and the second to SIGNIFICADO, so the order
        // inside a pair must match the columns declared above.
        for (const auto& v : kVariaveis)
            linhas.push_back({Value(std::string(v[0])), Value(std::string(v[1]))});
        return linhas;
    };
    registerTableFunction("MORVA_NFE.PKG_NOTA_FISCAL.PPL_VARIAVEIS_DADOS_INFCPL", std::move(variaveis));

    RoutineInfo filhos;
    filhos.isFunction = true;
    filhos.minArgs = filhos.maxArgs = 1;
    filhos.params = {"P_CODIGO_CONTA_CONTABIL"};
    filhos.body = [](RoutineCall& call) -> Value {
        // A null account ends here with 0 and no query; an equality test with null would match no
        // row anyway.
        if (call.args.at(0).isNull()) return Value(std::int64_t(0));
        ExecResult res = call.runner.runSql(
            "SELECT COUNT(*) FROM MORVA_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL_PAI = :CONTA",
            {Bind{"CONTA", call.args.at(0)}});
        // COUNT(*) without grouping gives one row even when nothing matches, so at(0) holds; a
        // count of 3 becomes 1, a count of 0 stays 0.
        return Value(std::int64_t(res.result.rows.at(0).at(0).asInteger() > 0 ? 1 : 0));
    };
    registerRoutine("MORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS", std::move(filhos));
}

} // namespace server::internal
