// The postal-code lookup's tests: the library's database, the postal-code service stood in on
// 127.0.0.1 and named by the settings, and the addresses it knows.
#pragma once

#include "kortavo/loading/U_CEP.h"
#include "kortavo/loading/WS_CEP.h"
#include "platform/core/Settings.h"
#include "tests/kortavo/framework/morva_fixture.h"
#include "tests/support/http/ServicoCEP.h"

namespace kortavo::testing {

// Sample addresses and the fixture that connects the lookup to a local service. SetUp writes the
// service's address, key and time-out into the settings and teaches it one code, 01001000;
// TearDown clears the settings.
inline testsupport::EnderecoCEP Se() {
    return {"3550308", "01001000", "PRACA DA SE", "SP", "SAO PAULO", "SE"};
}
inline testsupport::EnderecoCEP Paulista() {
    return {"3550308", "01310100", "AVENIDA PAULISTA", "SP", "SAO PAULO", "BELA VISTA"};
}
inline testsupport::EnderecoCEP Candelaria() {
    return {"3304557", "20040002", "RUA DA CANDELARIA", "RJ", "RIO DE JANEIRO", "CENTRO"};
}

class CEPFixture : public MorvaFixture {
protected:
    void SetUp() override {
        MorvaFixture::SetUp();
        rtl::Settings::Instance().Set(WS_CEP::kConfiguracaoServidor, servico.Servidor());
        rtl::Settings::Instance().Set(WS_CEP::kConfiguracaoHashAut, "chave-de-teste");
        // Long enough for a local answer; the time-out case lowers it.
        rtl::Settings::Instance().Set("http.timeout_ms", "2000");
        servico.Conhece("01001000", {Se()});
    }
    void TearDown() override {
        // The settings are one object for the whole process, so values left here would reach later
        // tests.
        rtl::Settings::Instance().Reset();
        MorvaFixture::TearDown();
    }
    int Cidades() { return Count("SELECT COUNT(*) FROM MORVA_FIN.CIDADE"); }
    int Ceps() { return Count("SELECT COUNT(*) FROM MORVA_FIN.CEP"); }

    // Built with the fixture object, so it already has an address when SetUp asks for it.
    testsupport::ServicoCEPLocal servico;
};

} // namespace kortavo::testing
