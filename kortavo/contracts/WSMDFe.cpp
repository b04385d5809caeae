// The MDF-e contract's unit: the platform's namespaces, then the generated interface and type
// registrations handed to the SOAP registries of this load.
#include "kortavo/contracts/WSMDFe.h"

#include "kortavo/contracts/WSCargas.h"

namespace kortavo::WSMDFe {

Espacos EspacosConfigurados() {
    const auto c = WSCargas::EspacosConfigurados();
    return {c.Alvo, c.Base, c.Arrays, c.Cliente, c.Mensagem};
}

void Registra(rtl::TSoapRegistries& registros) {
    const Espacos ns = EspacosConfigurados();
    RegistraInterface(registros, ns);
    RegistraTipos(registros, ns);
}

rtl::TContractUnit Unidade() {
    return {"WSMDFe", &Registra};
}

} // namespace kortavo::WSMDFe
