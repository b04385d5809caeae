// The InvoiceCareServices1 unit: its namespaces, then the generated interface and type registrations handed
// to the SOAP registries of this load.
#include "kortavo/contracts/InvoiceCareServices1.h"

#include "kortavo/contracts/WSCargas.h"

namespace kortavo::InvoiceCareServices1 {

Espacos EspacosConfigurados() {
    // The service's target namespace is the same placeholder as the cargo contract's.
    Espacos ns;
    ns.Alvo = WSCargas::EspacosConfigurados().Alvo;
    return ns;
}

void Registra(rtl::TSoapRegistries& registros) {
    const Espacos ns = EspacosConfigurados();
    RegistraInterface(registros, ns);
    RegistraTipos(registros, ns);
}

rtl::TContractUnit Unidade() {
    return {"InvoiceCareServices1", &Registra};
}

} // namespace kortavo::InvoiceCareServices1
