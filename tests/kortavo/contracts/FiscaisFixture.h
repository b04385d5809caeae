// The NF-e, CT-e and MDF-e contracts over the cargo contract: registries filled by the units in
// their order of load, the closure of an interface's operations, and each unit's journal apart.
#pragma once

#include "kortavo/contracts/Contratos.h"
#include "kortavo/contracts/WSNFe.h"
#include "platform/soap/SOAPHTTPClient.h"
#include "tests/kortavo/contracts/CargasFixture.h"
#include "tests/support/http/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fiscaistest {

using cargastest::kArrays;
using cargastest::kBase;
using cargastest::Le;
inline const char* kMensagem = "http://schemas.microsoft.com/Message";

inline std::string Base(const std::string& caminho) {
    return kBase + caminho;
}

// Every record, array and enumeration reachable from the operations over members and array items,
// and the byte streams among their parameters and members (type words of their own).
struct Fecho {
    std::set<const rtl::TTypeInfo*> Tipos;
    std::set<const rtl::TTypeInfo*> Fluxos;
    std::map<rtl::TTypeKind, int> PorTipo;
    explicit Fecho(const rtl::TInterfaceInfo& intf) {
        for (const auto& op : intf.Operations) {
            for (const auto& p : op.Params)
                Visita(p.Type);
            Visita(op.Result);
        }
    }
    void Visita(const rtl::TTypeInfo* t) {
        if (t->Kind == rtl::TTypeKind::Word) {
            const auto& w = static_cast<const rtl::TWordInfo&>(*t);
            if (&w != &rtl::TypeWordInfo(w.Word)) Fluxos.insert(t);
            return;
        }
        if (!Tipos.insert(t).second) return;
        ++PorTipo[t->Kind];
        if (t->Kind == rtl::TTypeKind::Array) Visita(static_cast<const rtl::TArrayInfo*>(t)->Item);
        if (t->Kind == rtl::TTypeKind::Record)
            for (const auto& m : static_cast<const rtl::TRecordInfo*>(t)->Members)
                Visita(m.Type());
    }
};

// The types a journal's class and type entries registered, as the registries resolve them.
inline std::set<const rtl::TTypeInfo*> Registrados(const rtl::TSoapRegistries& r,
                                                   const std::vector<rtl::TJournalEntry>& entradas) {
    std::set<const rtl::TTypeInfo*> out;
    for (const auto& e : entradas) {
        if (e.Kind != "class" && e.Kind != "type") continue;
        const auto id = Le(e);
        const auto* t = r.Remotable.Find(id.Namespace, id.Xml);
        EXPECT_NE(t, nullptr) << e.Identity;
        if (t) out.insert(t);
    }
    return out;
}

inline std::vector<rtl::TJournalEntry> DaUnidade(const std::vector<rtl::TJournalEntry>& entradas,
                                                 const std::string& unidade) {
    std::vector<rtl::TJournalEntry> out;
    for (const auto& e : entradas)
        if (e.Unit == unidade) out.push_back(e);
    return out;
}

// The units of the library's list from the cargo contract on, up to the one named.
inline std::vector<rtl::TContractUnit> Ate(const std::string& ultima) {
    std::vector<rtl::TContractUnit> out;
    bool dentro = false;
    for (const auto& u : kortavo::UnidadesContrato()) {
        if (std::string(u.Name) == "WSCargas") dentro = true;
        if (dentro) out.push_back(u);
        if (std::string(u.Name) == ultima) break;
    }
    return out;
}

// The registries of a load up to the unit under test, and that unit's registrations run alone.
class Fiscal : public ::testing::Test {
protected:
    void Carrega(const std::string& unidade) {
        rtl::RegisterContracts(registros, Ate(unidade));
        entradas = registros.Journal().Entries();
        proprias = DaUnidade(entradas, unidade);
        for (const auto& u : kortavo::UnidadesContrato())
            if (std::string(u.Name) == unidade) rtl::RegisterContracts(sozinha, {u});
    }
    // Registered by the unit after the cargo contract: its own types.
    std::set<const rtl::TTypeInfo*> Proprios() const { return Registrados(registros, proprias); }
    // Registered by the unit on its own: every type it registers.
    std::set<const rtl::TTypeInfo*> Todos() const {
        return Registrados(sozinha, sozinha.Journal().Entries());
    }
    static std::map<rtl::TTypeKind, int> Conta(const std::set<const rtl::TTypeInfo*>& tipos) {
        std::map<rtl::TTypeKind, int> n;
        for (const auto* t : tipos)
            ++n[t->Kind];
        return n;
    }
    const rtl::TTypeInfo* Acha(const std::string& caminho, const std::string& xml) const {
        return registros.Remotable.Find(caminho == "{arrays}"    ? std::string(kArrays)
                                        : caminho == "{message}" ? std::string(kMensagem)
                                                                 : Base(caminho),
                                        xml);
    }

    rtl::TSoapRegistries registros, sozinha;
    std::vector<rtl::TJournalEntry> entradas, proprias;
};

// Checks a unit's journal: its interface entries (one method per operation, followed by its
// parameters' and its return element's), then only its own types, each record before its element
// class and its item names right after it.
inline void ConfereDiario(const std::vector<rtl::TJournalEntry>& proprias, const rtl::TInterfaceInfo& intf,
                          int classes, int tipos, int itens) {
    const std::string n = intf.Name;
    std::size_t i = 0;
    ASSERT_GE(proprias.size(), 3u);
    EXPECT_EQ(proprias[i++].Kind, "interface");
    EXPECT_EQ(proprias[i++].Identity, n + " http://tempuri.org/" + n + "/%operationName%");
    EXPECT_EQ(proprias[i++].Identity, n + " document");
    for (const auto& op : intf.Operations) {
        ASSERT_LT(i, proprias.size());
        EXPECT_EQ(proprias[i].Kind, "method");
        EXPECT_EQ(proprias[i++].Identity, n + "." + op.Name);
        std::size_t anterior = 0;
        while (i < proprias.size() && proprias[i].Kind == "param" &&
               proprias[i].Identity != n + "." + op.Name + "." + op.Name + "Result") {
            const std::string p = proprias[i].Identity.substr((n + "." + op.Name + ".").size());
            const auto* decl = op.Param(p);
            EXPECT_NE(decl, nullptr) << proprias[i].Identity;
            if (decl) {
                const auto at = static_cast<std::size_t>(decl - op.Params.data()) + 1;
                EXPECT_GT(at, anterior) << "parameters in their order: " << proprias[i].Identity;
                anterior = at;
            }
            ++i;
        }
        ASSERT_LT(i, proprias.size());
        EXPECT_EQ(proprias[i++].Identity, n + "." + op.Name + "." + op.Name + "Result");
    }
    std::map<std::string, int> porTipo;
    std::map<std::string, int> porIdentidade;
    std::string ultimoRegistro;
    bool depoisDoRegistro = false;
    for (std::size_t k = i; k < proprias.size(); ++k) {
        const auto& e = proprias[k];
        ++porTipo[e.Kind];
        if (e.Kind == "class") {
            const auto r = Le(e);
            const int vez = ++porIdentidade[r.Namespace + "|" + r.Xml];
            ultimoRegistro = vez == 1 ? r.Name : std::string();
            depoisDoRegistro = vez == 1;
        } else if (e.Kind == "itemname") {
            EXPECT_TRUE(depoisDoRegistro) << e.Identity;
            EXPECT_TRUE(e.Identity.starts_with(ultimoRegistro + "."))
                << e.Identity << " after " << ultimoRegistro;
        } else {
            EXPECT_EQ(e.Kind, "type") << e.Identity;
            depoisDoRegistro = false;
        }
    }
    for (const auto& [id, vezes] : porIdentidade)
        EXPECT_EQ(vezes, 2) << "a record and its element class: " << id;
    EXPECT_EQ(porTipo["class"], classes);
    EXPECT_EQ(porTipo["type"], tipos);
    EXPECT_EQ(porTipo["itemname"], itens);
}

// One parameter's registration as a case of a table: absent, or its namespace, item name and flags.
struct CasoParametro {
    std::string Operacao, Parametro;
    bool Registrado;
    std::string Namespace, Item;
    unsigned Flags;
};

inline void ConfereParametros(const rtl::TSoapRegistries& r, const rtl::TInterfaceInfo& intf,
                              const std::vector<CasoParametro>& casos) {
    const auto* entry = r.Invokable.Find(intf);
    ASSERT_NE(entry, nullptr);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Operacao + "." + c.Parametro);
        const auto* m = entry->Method(c.Operacao);
        ASSERT_NE(m, nullptr);
        ASSERT_NE(intf.Operation(c.Operacao)->Param(c.Parametro), nullptr) << "declared";
        ASSERT_EQ(m->Params.count(c.Parametro) == 1, c.Registrado);
        if (!c.Registrado) continue;
        const auto& p = m->Params.at(c.Parametro);
        EXPECT_EQ(p.Namespace, c.Namespace);
        EXPECT_EQ(p.ItemName, c.Item);
        EXPECT_EQ(p.Flags, c.Flags);
        EXPECT_EQ(p.ExternalName, "");
    }
    for (const auto& op : intf.Operations) {
        const auto& m = *entry->Method(op.Name);
        EXPECT_EQ(m.ReturnName, op.Name + "Result");
        EXPECT_EQ(m.ReturnFlags, rtl::mfOptional | rtl::mfNillable);
        const auto& ret = m.Params.at(op.Name + "Result");
        EXPECT_EQ(ret.Namespace, Base("RUD.WebService")) << op.Name;
        EXPECT_EQ(ret.Flags, rtl::mfNillable) << op.Name;
        // Record, array and enumeration parameters carry their type's namespace.
        for (const auto& p : op.Params) {
            if (p.Type->Kind == rtl::TTypeKind::Word) continue;
            ASSERT_TRUE(m.Params.count(p.Name)) << op.Name << "." << p.Name;
            EXPECT_EQ(m.Params.at(p.Name).Namespace, r.Remotable.IdentityOf(*p.Type)->Namespace)
                << op.Name << "." << p.Name;
        }
    }
}

// An answer of the service: the operation's wrapper with its status (and a text object when given).
inline std::string Resposta(const std::string& op, const std::string& objeto = "") {
    return R"(<?xml version="1.0" encoding="utf-8"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">)"
           "<s:Body><" +
           op + R"(Response xmlns="http://tempuri.org/"><)" + op +
           R"(Result xmlns:a="http://schemas.datacontract.org/2004/07/RUD.WebService" )"
           R"(xmlns:i="http://www.w3.org/2001/XMLSchema-instance">)" +
           (objeto.empty() ? std::string() : "<a:Objeto>" + objeto + "</a:Objeto>") +
           "<a:Status>true</a:Status></" + op + "Result></" + op + "Response></s:Body></s:Envelope>";
}

// An argument of a call written in a list: a text, an int or nothing.
struct Arg {
    std::string Nome;
    int Tipo = 0; // 0 nothing, 1 text, 2 int
    std::string Texto;
    std::int64_t Numero = 0;
    Arg(const char* nome) : Nome(nome) {}
    Arg(const char* nome, const char* texto) : Nome(nome), Tipo(1), Texto(texto) {}
    Arg(const char* nome, int numero) : Nome(nome), Tipo(2), Numero(numero) {}
};

inline rtl::TSoapArgs Argumentos(std::initializer_list<Arg> lista) {
    rtl::TSoapArgs out;
    for (const auto& a : lista)
        out.push_back({a.Nome, a.Tipo == 1   ? rtl::TSoapValue(a.Texto)
                               : a.Tipo == 2 ? rtl::TSoapValue(a.Numero)
                                             : rtl::TSoapValue()});
    return out;
}

// What the runtime sent to a local endpoint for one call, with the answer it read.
struct Chamada {
    localhttp::RecordedRequest Pedido;
    rtl::TSoapValue Resultado;
};

inline Chamada Chama(const rtl::TSoapRegistries& r, const rtl::TInterfaceInfo& intf, const std::string& op,
                     rtl::TSoapArgs args, const std::string& objeto = "") {
    testsupport::LocalHttpServer servidor;
    servidor.Reply({200, "text/xml; charset=utf-8", Resposta(op, objeto), 0});
    rtl::THTTPRIO rio(r);
    rio.SetURL(servidor.Url("/" + intf.Name + ".svc"));
    Chamada c;
    c.Resultado = rio.Invoke(intf, op, args);
    const auto pedidos = servidor.Requests();
    EXPECT_EQ(pedidos.size(), 1u);
    if (!pedidos.empty()) c.Pedido = pedidos[0];
    return c;
}

// The request holds one element per parameter, in the operation's parameter order.
inline void ConfereOrdem(const std::string& corpo, const rtl::TInterfaceInfo& intf, const std::string& op) {
    std::size_t anterior = corpo.find(":" + op + ">");
    ASSERT_NE(anterior, std::string::npos) << corpo;
    for (const auto& p : intf.Operation(op)->Params) {
        const auto at = corpo.find(":" + p.Name, anterior);
        ASSERT_NE(at, std::string::npos) << op << "." << p.Name << ": " << corpo;
        const char depois = corpo[at + 1 + p.Name.size()];
        EXPECT_TRUE(depois == '>' || depois == ' ' || depois == '/') << p.Name << ": " << corpo;
        anterior = at;
    }
}

// The prefix the request binds to a namespace.
inline std::string Prefixo(const std::string& corpo, const std::string& ns) {
    const auto at = corpo.find("=\"" + ns + "\"");
    if (at == std::string::npos) return {};
    const auto inicio = corpo.rfind("xmlns:", at);
    return corpo.substr(inicio + 6, at - inicio - 6);
}

} // namespace fiscaistest
