// MORVA_VEN.PKG_ALCADA_LIMITE_CREDITO.COPIAR_REGRAS_ANALISE_CREDITO(empresa, alcada, inativos,
// inadimplentes): the company's credit-analysis rules go to its branches (MORVA_FIS.FILIAL): the
// three approval choices of their sales parameters and their list of credit-analysis users, which
// becomes a copy of the company's. The approval ranges are one list for all and stay as they are.
#include "server/packages/Packages.h"
#include "server/packages/PedidoPackages.h"

namespace server::internal {

namespace {

constexpr const char* kFiliais = "SELECT F.CODIGO_EMPRESA_FILIAL FROM MORVA_FIS.FILIAL F "
                                 "WHERE F.CODIGO_EMPRESA = :EMPRESA AND F.CODIGO_EMPRESA_FILIAL <> :EMPRESA";

Value copiar(RoutineCall& call) {
    auto& r = call.runner;
    const Value empresa = numeroArg(r, call.args.at(0));
    if (empresa.isNull())
        raiseApplicationError(20001, "Empresa não informada.",
                              packageLine("MORVA_VEN.PKG_ALCADA_LIMITE_CREDITO", 8));
    const Value alcada = numeroArg(r, call.args.at(1));
    const Value inativos = numeroArg(r, call.args.at(2));
    const Value inadimplentes = numeroArg(r, call.args.at(3));
    const std::string filiais = std::string("(") + kFiliais + ")";
    r.runSql("UPDATE MORVA_VEN.PARAMETROS SET ALCADA_APROVAR_AVFINANCEIRA = :ALCADA, "
             "APROVAR_DESBLOQUEIO_INATIVOS = :INATIVOS, APROVAR_DESBLOQ_INADIMPLENTE = :INADIMPLENTES "
             "WHERE CODIGO_EMPRESA IN " +
                 filiais,
             {Bind{"ALCADA", alcada}, Bind{"INATIVOS", inativos}, Bind{"INADIMPLENTES", inadimplentes},
              Bind{"EMPRESA", empresa}});
    r.runSql("DELETE FROM MORVA_VEN.PERMISSAO_ANALISE_CREDITO WHERE CODIGO_EMPRESA IN " + filiais,
             {Bind{"EMPRESA", empresa}});
    r.runSql("INSERT INTO MORVA_VEN.PERMISSAO_ANALISE_CREDITO (ID_PERMISSAO_CREDITO, CODIGO_EMPRESA, USUARIO, "
             "SOLICITAR_CREDITO, APROVAR_CREDITO) "
             "SELECT MORVA_VEN.SQ_PERMISSAO_ANALISE_CREDITO.NEXTVAL, F.CODIGO_EMPRESA_FILIAL, P.USUARIO, "
             "NVL(P.SOLICITAR_CREDITO, 0), NVL(P.APROVAR_CREDITO, 0) "
             "FROM MORVA_VEN.PERMISSAO_ANALISE_CREDITO P, MORVA_FIS.FILIAL F "
             "WHERE P.CODIGO_EMPRESA = :EMPRESA AND F.CODIGO_EMPRESA = :EMPRESA "
             "AND F.CODIGO_EMPRESA_FILIAL <> :EMPRESA",
             {Bind{"EMPRESA", empresa}});
    return {};
}

} // namespace

void registerPkgAlcadaLimiteCredito() {
    RoutineInfo info;
    info.minArgs = info.maxArgs = 4;
    info.body = copiar;
    registerRoutine("MORVA_VEN.PKG_ALCADA_LIMITE_CREDITO.COPIAR_REGRAS_ANALISE_CREDITO", std::move(info));
}

} // namespace server::internal
