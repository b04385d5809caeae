// The checks the NF-e, CT-e and MDF-e contracts' tests make alike: a unit's registered set against the
// closure of its interface's operations, the counts of its own types and the round trip of its own records.
#pragma once

#include "kortavo/contracts/WSNFe.h"
#include "tests/kortavo/contracts/FiscaisFixture.h"
#include "tests/kortavo/contracts/IdaVoltaFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fiscaistest {

// How many records, enumerations, arrays and type words.
struct Contagem {
    int Registros, Enumeracoes, Arrays, Palavras;
};

// The unit's registered set, byte streams apart, is the closure of the interface's operations, with
// the records, enumerations and arrays counted; the only byte stream is the NF-e contract's.
inline void ConfereFecho(const std::set<const rtl::TTypeInfo*>& todos, const rtl::TInterfaceInfo& intf,
                         std::size_t operacoes, const Contagem& fechados) {
    ASSERT_EQ(intf.Operations.size(), operacoes);
    const Fecho fecho(intf);
    std::set<const rtl::TTypeInfo*> semFluxo, fluxos;
    for (const auto* t : todos)
        (t->Kind == rtl::TTypeKind::Word ? fluxos : semFluxo).insert(t);
    EXPECT_EQ(semFluxo, fecho.Tipos);
    EXPECT_EQ(fluxos, fecho.Fluxos);
    EXPECT_EQ(fecho.PorTipo.at(rtl::TTypeKind::Record), fechados.Registros);
    EXPECT_EQ(fecho.PorTipo.at(rtl::TTypeKind::Enumeration), fechados.Enumeracoes);
    // The byte stream is counted apart from the arrays, and is the NF-e contract's.
    EXPECT_EQ(fecho.PorTipo.at(rtl::TTypeKind::Array), fechados.Arrays);
    EXPECT_EQ(fluxos, (std::set<const rtl::TTypeInfo*>{&kortavo::WSNFe::descritores::StreamBody()}));
}

// The types counted by kind against the numbers given.
inline void ConfereContagem(std::map<rtl::TTypeKind, int> n, const Contagem& esperada) {
    EXPECT_EQ(n[rtl::TTypeKind::Record], esperada.Registros);
    EXPECT_EQ(n[rtl::TTypeKind::Enumeration], esperada.Enumeracoes);
    EXPECT_EQ(n[rtl::TTypeKind::Array], esperada.Arrays);
    EXPECT_EQ(n[rtl::TTypeKind::Word], esperada.Palavras);
}

// Each of the unit's own records (as many as given) filled, written, read back and written again
// through an echo interface loaded after the units up to this one.
inline void IdaEVoltaDosProprios(const std::set<const rtl::TTypeInfo*>& tipos, const std::string& unidade,
                                 std::size_t quantos) {
    std::vector<const rtl::TRecordInfo*> proprios;
    for (const auto* t : tipos)
        if (t->Kind == rtl::TTypeKind::Record) proprios.push_back(static_cast<const rtl::TRecordInfo*>(t));
    ASSERT_EQ(proprios.size(), quantos);
    const auto eco = idavolta::InterfaceEco(proprios);
    rtl::TSoapRegistries r;
    idavolta::RegistraComEco(r, Ate(unidade), eco);
    for (const auto* t : proprios)
        idavolta::IdaEVolta(r, eco, *t);
}

} // namespace fiscaistest
