// The cargo contract's unit: reads its settings, then hands the generated interface and type
// registrations to the SOAP registries of this load.
#include "kortavo/contracts/WSCargas.h"

#include "platform/core/Settings.h"

namespace kortavo::WSCargas {

namespace {

std::string Configurado(const std::string& chave, const char* padrao) {
    return rtl::Settings::Instance().Get("wscargas." + chave, padrao);
}

// Two values name a customer of the service: their texts are settings, checked against the rest.
void DefineTextos() {
    for (const auto& t : TextosConfigurados()) {
        auto& textos = t.Enumeracao().Texts;
        const std::string texto = Configurado(t.Setting, t.Default);
        for (std::size_t i = 0; i < textos.size(); ++i)
            if (static_cast<int>(i) != t.Ordinal && textos[i] == texto)
                throw rtl::ERegistrationError("A configuração wscargas." + std::string(t.Setting) +
                                              " repete o texto de outro valor de " + t.Enumeracao().Name +
                                              ".");
        if (texto.empty())
            throw rtl::ERegistrationError("A configuração wscargas." + std::string(t.Setting) +
                                          " está vazia.");
        textos[static_cast<std::size_t>(t.Ordinal)] = texto;
    }
}

} // namespace

Espacos EspacosConfigurados() {
    Espacos ns;
    ns.Alvo = Configurado("target_namespace", "http://tempuri.org/");
    ns.Base = Configurado("datacontract_base", "http://schemas.datacontract.org/2004/07/");
    ns.Arrays = Configurado("arrays_namespace", "http://schemas.microsoft.com/2003/10/Serialization/Arrays");
    ns.Cliente = Configurado("rest_cliente", "Cliente");
    ns.Mensagem = Configurado("message_namespace", "http://schemas.microsoft.com/Message");
    return ns;
}

void Registra(rtl::TSoapRegistries& registros) {
    const Espacos ns = EspacosConfigurados();
    DefineTextos();
    RegistraInterface(registros, ns);
    RegistraTipos(registros, ns);
}

rtl::TContractUnit Unidade() {
    return {"WSCargas", &Registra};
}

} // namespace kortavo::WSCargas
