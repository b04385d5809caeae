// One explicit ordered list of the contract units, run by the library's load: static initializers
// across units would lose the order and could reach registries not built yet.
#include "kortavo/contracts/Contratos.h"

#ifndef KORTAVO_SEM_CONTRATOS
#include "kortavo/contracts/WSCargas.h"
#include "kortavo/contracts/WSNFe.h"
#include "kortavo/contracts/WSCTe.h"
#include "kortavo/contracts/WSMDFe.h"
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
        WSCargas::Unidade(),
        WSNFe::Unidade(),
        WSCTe::Unidade(),
        WSMDFe::Unidade(),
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
