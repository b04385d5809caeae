// The main job's listing of the SOAP contracts: the loaded library's registries, reached by their
// symbol as the host reaches the library's application object, counted per contract unit.
#include "host/DemoContratos.h"

#include "host/Demonstracao.h"
#include "platform/soap/InvokeRegistry.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace host {

namespace {

// Turns the registration journal into one line of counts per contract unit and a closing total.
// DemoContratos walks the entries once and adds to the Contagem of each entry's unit; for type
// entries TipoDa finds the registered type, whose kind decides the counter. Linha formats both the
// unit lines and the total, which is summed with operator+=, so a new counter has to be added in
// all of these places.
struct Contagem {
    int interfaces = 0, operacoes = 0, classes = 0, arrays = 0, enumeracoes = 0, itens = 0;
    Contagem& operator+=(const Contagem& c) {
        interfaces += c.interfaces;
        operacoes += c.operacoes;
        classes += c.classes;
        arrays += c.arrays;
        enumeracoes += c.enumeracoes;
        itens += c.itens;
        return *this;
    }
};

std::string Linha(const std::string& unidade, const Contagem& c) {
    return unidade + ": " + std::to_string(c.interfaces) + " interface(s), " + std::to_string(c.operacoes) +
           " operações, " + std::to_string(c.classes) + " classes de registro, " + std::to_string(c.arrays) +
           " arrays, " + std::to_string(c.enumeracoes) + " enumerações, " + std::to_string(c.itens) +
           " nomes de item";
}

// The type a "{namespace}Name = Class" entry registered.
const rtl::TTypeInfo* TipoDa(const rtl::TSoapRegistries& r, const std::string& identidade) {
    // For "{urn:X}Foo = TFoo" the brace closes at 6 and " = " stands at 10, so the namespace is
    // "urn:X" and the name is the 3 characters "Foo". Text of another shape gives a null pointer.
    const auto fecha = identidade.find('}');
    const auto igual = identidade.find(" = ");
    if (identidade.empty() || identidade[0] != '{' || fecha == std::string::npos ||
        igual == std::string::npos)
        return nullptr;
    return r.Remotable.Find(identidade.substr(1, fecha - 1), identidade.substr(fecha + 1, igual - fecha - 1));
}

} // namespace

void DemoContratos(Demonstracao& d) {
    d.t.Passo("Contratos SOAP registrados na carga da biblioteca");
    // The symbol is a pointer variable, not the registries themselves, hence the dereference
    // before the null test.
    const rtl::TSoapRegistries* registros =
        *d.kortavo->Simbolo<const rtl::TSoapRegistries*>("_ZN7kortavo13RegistrosSOAPE");
    if (registros == nullptr) {
        d.t.Falha("a biblioteca não tem registros SOAP (a carga falhou)");
        return;
    }
    // The map sorts by name, so this list keeps the order in which units first appear.
    std::vector<std::string> ordem;
    std::map<std::string, Contagem> porUnidade;
    for (const auto& e : registros->Journal().Entries()) {
        if (porUnidade.find(e.Unit) == porUnidade.end()) ordem.push_back(e.Unit);
        Contagem& c = porUnidade[e.Unit];
        if (e.Kind == "interface") {
            ++c.interfaces;
            // Operations as the interface declares them: not every contract registers method
            // information for each.
            const auto* entrada = registros->Invokable.FindByName(e.Identity.substr(0, e.Identity.find(' ')));
            // An interface the registry does not find still counts as one, with no operations
            // added.
            if (entrada != nullptr) c.operacoes += static_cast<int>(entrada->Info->Operations.size());
        } else if (e.Kind == "class") {
            ++c.classes;
        } else if (e.Kind == "itemname") {
            ++c.itens;
        } else if (e.Kind == "type") {
            // A type that cannot be found counts as an array; a Word type goes into no counter.
            const auto* t = TipoDa(*registros, e.Identity);
            if (t != nullptr && t->Kind == rtl::TTypeKind::Enumeration)
                ++c.enumeracoes;
            else if (t == nullptr || t->Kind != rtl::TTypeKind::Word) // a byte stream is no array
                ++c.arrays;
        }
    }
    Contagem total;
    for (const auto& unidade : ordem) {
        d.t.Linha(Linha(unidade, porUnidade[unidade]));
        total += porUnidade[unidade];
    }
    d.t.Linha(Linha("total", total));
}

} // namespace host
