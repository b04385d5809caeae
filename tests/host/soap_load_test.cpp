// The SOAP registries of libkortavo.so's load, read through the library's own variable: every load
// builds fresh sealed registries with the same journal, and nothing registers after the load.
#include "host/Biblioteca.h"
#include "platform/soap/InvokeRegistry.h"

#include <gtest/gtest.h>

namespace {

const rtl::TArrayInfo& Tardio() {
    static const rtl::TArrayInfo info("ArrayOfTardio", rtl::TypeWordInfo(rtl::TTypeWord::Int));
    return info;
}

std::vector<rtl::TJournalEntry> Carrega() {
    host::Biblioteca biblioteca(MORVA_KORTAVO_LIBRARY);
    rtl::TSoapRegistries* registros =
        *biblioteca.Simbolo<rtl::TSoapRegistries*>("_ZN7kortavo13RegistrosSOAPE");
    EXPECT_NE(registros, nullptr);
    if (registros == nullptr) return {};
    EXPECT_TRUE(registros->Invokable.Sealed());
    EXPECT_TRUE(registros->Remotable.Sealed());
    EXPECT_THROW(registros->Remotable.RegisterXSInfo(Tardio(), "urn:tardio", "ArrayOfTardio"),
                 rtl::ERegistrationError);
    return registros->Journal().Entries();
}

TEST(SoapRegistriesOfALoad, TwoLoadsGiveFreshRegistriesWithTheSameJournal) {
    const auto primeira = Carrega();
    const auto segunda = Carrega();
    EXPECT_EQ(primeira, segunda);
}

} // namespace
