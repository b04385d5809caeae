// The contracts outside the transport-management platform: the library's registries of one load, a
// unit's journal apart, its interfaces as registered, calls through a local endpoint and the round
// trip of its records (a dataset's schema given as a schema document).
#pragma once

#include "kortavo/contracts/Contratos.h"
#include "platform/soap/SOAPHTTPClient.h"
#include "platform/soap/XSBuiltIns.h"
#include "tests/kortavo/contracts/IdaVoltaFixture.h"
#include "tests/support/http/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace avulsostest {

// The arguments of a call, each named as its parameter (moved in: a value may own an object).
inline rtl::TSoapArg P(std::string nome, rtl::TSoapValue valor) {
    return {std::move(nome), std::move(valor)};
}
template <class... A> rtl::TSoapArgs Args(A... a) {
    rtl::TSoapArgs out;
    (out.push_back(std::move(a)), ...);
    return out;
}

// The contract units in the order the library loads them.
inline const std::vector<std::string> kOrdem = {"WSIntegracaoRavex",
                                                "WSIntegracaoSafeTrace",
                                                "WSCargas",
                                                "WSNFe",
                                                "WSCTe",
                                                "WSMDFe",
                                                "InvoiceCareServices1",
                                                "WS_MDE",
                                                "U_RoterizacaoVisilogWS",
                                                "WS_PamCard",
                                                "U_AverbacaoSeguroATM",
                                                "WS_CEP"};

inline std::vector<rtl::TJournalEntry> DaUnidade(const rtl::TSoapRegistries& r, const std::string& unidade) {
    std::vector<rtl::TJournalEntry> out;
    for (const auto& e : r.Journal().Entries())
        if (e.Unit == unidade) out.push_back(e);
    return out;
}

// The library's registries of one load, filled by every unit in order.
class Avulso : public ::testing::Test {
protected:
    Avulso() { rtl::RegisterContracts(registros, kortavo::UnidadesContrato()); }
    std::vector<rtl::TJournalEntry> Diario(const std::string& unidade) const {
        return DaUnidade(registros, unidade);
    }
    const rtl::TInterfaceEntry& Entrada(const rtl::TInterfaceInfo& intf) const {
        const auto* e = registros.Invokable.Find(intf);
        EXPECT_NE(e, nullptr) << intf.Name;
        return *e;
    }
    rtl::TSoapRegistries registros;
};

// One interface as registered: a row of the table the tests hold.
struct Registro {
    const rtl::TInterfaceInfo* Intf;
    std::string Namespace, Encoding, Acao; // Acao: the action of the operation named
    bool Documento;
    std::size_t Operacoes;
    std::string Operacao;
};

inline void ConfereInterfaces(const rtl::TSoapRegistries& r, const std::vector<Registro>& casos) {
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Intf->Name);
        const auto* e = r.Invokable.Find(*c.Intf);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Namespace, c.Namespace);
        EXPECT_EQ(e->Encoding, c.Encoding);
        EXPECT_EQ(e->Document(), c.Documento);
        EXPECT_TRUE(e->SOAPActionRegistered);
        EXPECT_EQ(c.Intf->Operations.size(), c.Operacoes);
        ASSERT_NE(c.Intf->Operation(c.Operacao), nullptr);
        EXPECT_EQ(r.Invokable.SOAPAction(*c.Intf, c.Operacao), c.Acao);
    }
}

// The journal's entries as "kind identity", in order.
inline std::vector<std::string> Linhas(const std::vector<rtl::TJournalEntry>& entradas) {
    std::vector<std::string> out;
    for (const auto& e : entradas)
        out.push_back(e.Kind + " " + e.Identity);
    return out;
}

// What a local endpoint received for one call, with the answer it read.
struct Chamada {
    std::vector<localhttp::RecordedRequest> Pedidos;
    rtl::TSoapAnswer Resposta;
    rtl::TSoapValue Resultado;
};

inline std::string Envelope(const std::string& corpo) {
    return R"(<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/" )"
           R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">)"
           R"(<soap:Body>)" +
           corpo + "</soap:Body></soap:Envelope>";
}

inline Chamada Chama(const rtl::TSoapRegistries& r, const rtl::TInterfaceInfo& intf, const std::string& op,
                     rtl::TSoapArgs& args, const std::string& resposta,
                     const std::string& tipo = "text/xml; charset=utf-8") {
    testsupport::LocalHttpServer servidor;
    servidor.Reply({200, tipo, Envelope(resposta), 0});
    rtl::THTTPRIO rio(r);
    rio.SetURL(servidor.Url("/" + intf.Name));
    Chamada c;
    c.Resultado = rio.Invoke(intf, op, args);
    c.Pedidos = servidor.Requests();
    return c;
}

// A reference member holds a dataset: a schema and the rows after it.
inline rtl::TXMLDocumentRef Dataset() {
    return rtl::TXMLDocument::Parse(
        R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" id="NewDataSet"/>)");
}

// Filled as the shared round trip fills, with every reference member holding a dataset.
inline void DaConjuntos(const rtl::TRecordInfo& r, rtl::TRemotable& objeto, int nivel) {
    for (const auto& m : r.Members) {
        if (m.Flags & rtl::mfReference) {
            m.Set(objeto, rtl::TSoapValue(Dataset()));
            continue;
        }
        if (m.Type()->Kind != rtl::TTypeKind::Record || nivel >= 1) continue;
        if (!m.Stored(objeto)) continue;
        auto v = m.Get(objeto);
        if (auto* filho = const_cast<rtl::TRemotable*>(v.Object()))
            DaConjuntos(*filho->RecordInfo(), *filho, nivel + 1);
    }
}

// Each record filled, written, read back as its record type, written again unchanged; every object
// freed exactly once.
inline void IdaEVolta(const rtl::TSoapRegistries& registros, const rtl::TInterfaceInfo& eco,
                      const rtl::TRecordInfo& r) {
    SCOPED_TRACE(r.Name);
    const std::string op = "Eco" + r.Name;
    idavolta::Liberacoes liberados;
    std::string primeiro, segundo;
    {
        rtl::TRemotable::ObserverScope escopo(liberados);
        auto original = idavolta::Preenche(r, 0);
        DaConjuntos(r, *original, 0);
        rtl::TSoapArgs args;
        args.push_back({"valor", rtl::TSoapValue::Borrow(original.get())});
        primeiro = rtl::BuildSoapRequest(registros, eco, op, args);
        auto resposta =
            rtl::ReadSoapResponse(registros, eco, op, idavolta::ComoResposta(primeiro, op), "http://local/");
        auto lido = resposta.Result.TakeObject();
        ASSERT_TRUE(lido);
        EXPECT_EQ(lido->RecordInfo(), &r);
        for (const auto& m : r.Members)
            EXPECT_TRUE(m.Stored(*lido)) << m.Name;
        rtl::TSoapArgs de_novo;
        de_novo.push_back({"valor", rtl::TSoapValue::Borrow(lido.get())});
        segundo = rtl::BuildSoapRequest(registros, eco, op, de_novo);
    }
    EXPECT_EQ(primeiro, segundo);
    EXPECT_EQ(liberados.repetidos, 0);
    EXPECT_GE(liberados.vistos.size(), 2u);
}

// The registries of the units given with the echo interface of their records, and the round trip of
// each record.
inline void IdaEVoltaDe(const std::vector<rtl::TContractUnit>& unidades,
                        const std::vector<const rtl::TRecordInfo*>& registros) {
    const rtl::TInterfaceInfo eco = idavolta::InterfaceEco(registros);
    rtl::TSoapRegistries r;
    idavolta::RegistraComEco(r, unidades, eco);
    for (const auto* info : registros)
        IdaEVolta(r, eco, *info);
}

} // namespace avulsostest
