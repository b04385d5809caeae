// The contracts outside the transport-management platform side by side: their interfaces as
// registered, and the order in which every contract unit of the library loads.
#include "kortavo/contracts/InvoiceCareServices1.h"
#include "kortavo/contracts/U_AverbacaoSeguroATM.h"
#include "kortavo/contracts/U_RoterizacaoVisilogWS.h"
#include "kortavo/contracts/WSIntegracaoRavex.h"
#include "kortavo/contracts/WSIntegracaoSafeTrace.h"
#include "kortavo/contracts/WS_MDE.h"
#include "kortavo/contracts/WS_PamCard.h"
#include "platform/core/Settings.h"
#include "tests/kortavo/contracts/AvulsosFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace avulsostest;

// Checks the stand-alone contract units together after a shared load: what each interface is
// registered with, the order in which units first appear in the journal, and that a unit counts as
// run afterwards. Those tests read the registros of the base fixture. The settings test uses no
// fixture, since it needs loads that fail, and so it makes its own registries and resets the
// settings itself.
class Avulsos : public Avulso {};

TEST_F(Avulsos, EachInterfaceIsRegisteredWithItsNamespaceEncodingStyleAndAction) {
    const std::string ravex = "http://ravex.invalid/SiviraFullWebService.asmx";
    const std::string alvo = "http://tempuri.org/";
    const std::string pamcard = "http://pamcard.invalid/webservice";
    const std::string safetrace = "http://safetrace.invalid/";
    namespace rx = kortavo::WSIntegracaoRavex;
    // Each row ends with the operation its expected action is built for. The separator differs:
    // alvo already ends in a slash, the ravex action adds one, and the two urn namespaces join
    // with a # sign.
    ConfereInterfaces(
        registros,
        {
            {&rx::SiviraFullWebServiceSoap::Info(), ravex, "utf-8", ravex + "/Autenticar", true, 27,
             "Autenticar"},
            {&rx::SiviraFullWebServiceHttpGet::Info(), ravex, "utf-8", "", false, 11, "Autenticar"},
            {&rx::SiviraFullWebServiceHttpPost::Info(), ravex, "utf-8", "", false, 11, "Autenticar"},
            {&kortavo::InvoiceCareServices1::InvoiceCareServicesSoap::Info(), alvo, "utf-8",
             alvo + "ObterDadosNFe", true, 2, "ObterDadosNFe"},
            {&kortavo::WS_MDE::IQDL::Info(), "urn:U_QDL-IQDL", "utf-8",
             "urn:U_QDL-IQDL#ConsultaNotasDestinadas", false, 9, "ConsultaNotasDestinadas"},
            {&kortavo::U_RoterizacaoVisilogWS::VisiLog_Rotas_PRO_WSSoap::Info(), alvo, "utf-8",
             alvo + "getRotas", true, 3, "getRotas"},
            {&kortavo::WS_PamCard::WSTransacional::Info(), pamcard, "", "", true, 1, "execute"},
            {&kortavo::U_AverbacaoSeguroATM::ATMWebSvrPortType::Info(), "urn:ATMWebSvr", "ISO-8859-1",
             "urn:ATMWebSvr#listaErros", false, 7, "listaErros"},
            {&kortavo::WSIntegracaoSafeTrace::LeitorCarnesWS::Info(), safetrace, "UTF-8", "", true, 1, "xml"},
        });
}

TEST_F(Avulsos, TheUnitsFirstEntriesFollowTheOrderOfTheContracts) {
    std::vector<std::string> vistas;
    for (const auto& e : registros.Journal().Entries())
        if (vistas.empty() || vistas.back() != e.Unit) {
            EXPECT_EQ(std::count(vistas.begin(), vistas.end(), e.Unit), 0)
                << e.Unit << " registers in one run";
            vistas.push_back(e.Unit);
        }
    // A subsequence of the fixed order, whichever contract units the library holds.
    std::size_t at = 0;
    for (const auto& u : vistas) {
        // The position only moves forward. With an order A, B, C, the units A, C stop at 0 and 2
        // and pass; C, A stops at 2 and then runs off the end.
        while (at < kOrdem.size() && kOrdem[at] != u)
            ++at;
        ASSERT_LT(at, kOrdem.size()) << u << " out of its place";
    }
    // The subsequence check would accept a missing unit, so these are required by name, once each.
    for (const std::string u : {"WSIntegracaoRavex", "WSIntegracaoSafeTrace", "InvoiceCareServices1",
                                "WS_MDE", "U_RoterizacaoVisilogWS", "WS_PamCard", "U_AverbacaoSeguroATM"})
        EXPECT_EQ(std::count(vistas.begin(), vistas.end(), u), 1) << u;
    EXPECT_EQ(vistas.front(), "WSIntegracaoRavex");
}

TEST_F(Avulsos, RunningTheUnitsAgainAddsNothing) {
    const auto antes = registros.Journal().Entries().size();
    // Asks the registries directly instead of loading again: false means the unit has already run
    // in them. The journal's length then shows that asking registers nothing.
    for (const auto& u : kortavo::UnidadesContrato())
        EXPECT_FALSE(registros.FirstRun(u.Name)) << u.Name;
    EXPECT_EQ(registros.Journal().Entries().size(), antes);
}

TEST(AvulsosConfiguracao, AnEmptyNamespaceSettingIsRefusedAtLoad) {
    for (const std::string chave :
         {"wsintegracaoravex.namespace", "wsintegracaosafetrace.namespace", "ws_pamcard.namespace"}) {
        SCOPED_TRACE(chave);
        rtl::Settings::Instance().Set(chave, "");
        // Fresh registries per setting, so that nothing from the previous failed load can affect
        // this one.
        rtl::TSoapRegistries r;
        EXPECT_THROW(rtl::RegisterContracts(r, kortavo::UnidadesContrato()), rtl::ERegistrationError);
        // Inside the loop, so that the next setting is tried alone. EXPECT_THROW does not leave
        // the test on failure, so this line is reached either way.
        rtl::Settings::Instance().Reset();
    }
}

} // namespace
