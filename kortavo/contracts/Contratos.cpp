// One explicit ordered list of the contract units, run by the library's load: static initializers
// across units would lose the order and could reach registries not built yet.
#include "kortavo/contracts/Contratos.h"

#ifndef KORTAVO_SEM_CONTRATOS
#include "kortavo/contracts/InvoiceCareServices1.h"
#include "kortavo/contracts/U_AverbacaoSeguroATM.h"
#include "kortavo/contracts/U_RoterizacaoVisilogWS.h"
#include "kortavo/contracts/WSCargas.h"
#include "kortavo/contracts/WSNFe.h"
#include "kortavo/contracts/WSCTe.h"
#include "kortavo/contracts/WSIntegracaoRavex.h"
#include "kortavo/contracts/WSIntegracaoSafeTrace.h"
#include "kortavo/contracts/WSMDFe.h"
#include "kortavo/contracts/WS_MDE.h"
#include "kortavo/contracts/WS_PamCard.h"
#include "kortavo/loading/WS_CEP.h"
#endif

#include <memory>

namespace kortavo {

rtl::TSoapRegistries* RegistrosSOAP = nullptr;

namespace {

std::unique_ptr<rtl::TSoapRegistries>& Registros() {
    static std::unique_ptr<rtl::TSoapRegistries> registros;
    return registros;
}

} // namespace

const std::vector<rtl::TContractUnit>& UnidadesContrato() {
    // The benchmark's baseline library is built without the units.
    static const std::vector<rtl::TContractUnit> unidades = {
#ifndef KORTAVO_SEM_CONTRATOS
        WSIntegracaoRavex::Unidade(),
        WSIntegracaoSafeTrace::Unidade(),
        WSCargas::Unidade(),
        WSNFe::Unidade(),
        WSCTe::Unidade(),
        WSMDFe::Unidade(),
        InvoiceCareServices1::Unidade(),
        WS_MDE::Unidade(),
        U_RoterizacaoVisilogWS::Unidade(),
        WS_PamCard::Unidade(),
        U_AverbacaoSeguroATM::Unidade(),
        WS_CEP::Unidade(),
#endif
    };
    return unidades;
}

void RegistraContratos() {
    LiberaContratos();
    auto registros = std::make_unique<rtl::TSoapRegistries>();
    rtl::RegisterContracts(*registros, UnidadesContrato());
    Registros() = std::move(registros);
    RegistrosSOAP = Registros().get();
}

void LiberaContratos() {
    RegistrosSOAP = nullptr;
    Registros().reset();
}

} // namespace kortavo
