// Registries filled by the cargo contract alone, and the journal read back as records, arrays,
// enumerations and item names.
#pragma once

#include "kortavo/contracts/WSCargas.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace cargastest {

// Stem of the data-contract namespaces; the .NET namespace follows it directly, hence the closing
// slash.
inline const char* kBase = "http://schemas.datacontract.org/2004/07/";
inline const char* kArrays = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";

// "{ns}Xml = Name" split in its parts.
struct Registro {
    std::string Kind, Namespace, Xml, Name;
};

// Takes "{urn:a}CTe = CTe3" apart as Namespace urn:a, Xml CTe, Name CTe3; the 3 added to eq skips
// " = ". Without a leading brace the left side is all Xml and Namespace stays empty. An identity
// with no " = " yields the Kind alone.
inline Registro Le(const rtl::TJournalEntry& e) {
    Registro r{e.Kind, {}, {}, {}};
    const auto close = e.Identity.find('}');
    const auto eq = e.Identity.find(" = ");
    if (e.Identity.starts_with("{") && close != std::string::npos && eq != std::string::npos) {
        r.Namespace = e.Identity.substr(1, close - 1);
        r.Xml = e.Identity.substr(close + 1, eq - close - 1);
        r.Name = e.Identity.substr(eq + 3);
    } else if (eq != std::string::npos) {
        r.Xml = e.Identity.substr(0, eq);
        r.Name = e.Identity.substr(eq + 3);
    }
    return r;
}

inline void RegistraCargas(rtl::TSoapRegistries& r) {
    rtl::RegisterContracts(r, {kortavo::WSCargas::Unidade()});
}

class Cargas : public ::testing::Test {
protected:
    void SetUp() override {
        // The entries are copied once the unit is registered, so DoTipo and Registros do not see
        // what a test registers later.
        RegistraCargas(registros);
        entradas = registros.Journal().Entries();
    }
    std::vector<rtl::TJournalEntry> DoTipo(const std::string& kind) const {
        std::vector<rtl::TJournalEntry> out;
        for (const auto& e : entradas)
            if (e.Kind == kind) out.push_back(e);
        return out;
    }
    // Within the fixture this method hides the struct of the same name. The cast relies on the
    // Kind checked just before it.
    const rtl::TRecordInfo& Registro(const std::string& ns, const std::string& xml) const {
        const auto* t = registros.Remotable.Find(ns, xml);
        EXPECT_NE(t, nullptr) << ns << " " << xml;
        EXPECT_EQ(t->Kind, rtl::TTypeKind::Record);
        return static_cast<const rtl::TRecordInfo&>(*t);
    }
    // The record types (first class of each identity) in registration order.
    std::vector<const rtl::TRecordInfo*> Registros() const {
        // Several classes may share one identity; only the first sighting of a namespace and XML
        // name adds a record, so the result has no duplicates.
        std::vector<const rtl::TRecordInfo*> out;
        std::set<std::string> vistos;
        for (const auto& e : DoTipo("class")) {
            const auto r = Le(e);
            if (vistos.insert(r.Namespace + "|" + r.Xml).second) out.push_back(&Registro(r.Namespace, r.Xml));
        }
        return out;
    }

    rtl::TSoapRegistries registros;
    std::vector<rtl::TJournalEntry> entradas;
};

} // namespace cargastest
