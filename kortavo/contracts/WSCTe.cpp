// The CT-e contract's unit: the platform's namespaces, then the generated interface and type
// registrations handed to the SOAP registries of this load.
#include "kortavo/contracts/WSCTe.h"

#include "kortavo/contracts/WSCargas.h"

namespace kortavo::WSCTe {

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
    return {"WSCTe", &Registra};
}

} // namespace kortavo::WSCTe
