// Records: presence flags decide what is written; owned objects move in, the replaced one comes back,
// and freeing goes arrays first (items in order), then objects, each once.
#include "tests/soap/TestContract.h"

#include <gtest/gtest.h>
#include <map>
#include <type_traits>

namespace {

using namespace soaptest;
using rtl::TSoapArgs;

// Checked while compiling, so making Pacote2 copyable stops this test from building.
static_assert(!std::is_copy_constructible_v<Pacote2> && !std::is_copy_assignable_v<Pacote2>,
              "a record owns its objects: holding one twice must not compile");

// Works on the request text alone, with no endpoint: the registries hold the whole test contract
// and Write turns one record into the XML of an Enviar call.
class Records : public ::testing::Test {
protected:
    // Registration has to come before Seal, since sealed registries refuse further entries.
    Records() {
        RegistraContrato(registries);
        registries.Seal();
    }
    // Takes the record over and frees it with args on return, so anything to be checked on the
    // record itself must be checked before the call.
    std::string Write(std::unique_ptr<Cadastro2> c) {
        TSoapArgs args;
        args.push_back({"cadastro", std::move(c)});
        return rtl::BuildSoapRequest(registries, IServicoTeste(), "Enviar", args);
    }
    rtl::TSoapRegistries registries;
};

TEST_F(Records, NeverWrittenWritesOnlyItsRequiredMembers) {
    const std::string xml = Write(std::make_unique<Cadastro2>());
    // The text runs from the opening to the closing tag of cadastro, so any optional member
    // written by mistake would break the match.
    EXPECT_NE(xml.find("<NS1:cadastro><NS2:Obrigatorio></NS2:Obrigatorio><NS2:Vencimento xsi:nil=\"true\"/>"
                       "</NS1:cadastro>"),
              std::string::npos)
        << xml;
}

// Each value could pass for "nothing there"; the setter call, not the value, is what gets a member
// written. The expected text has no gaps, so it also fixes the order from Nome to Obrigatorio.
TEST_F(Records, EmptyZeroAndFalseOnceSetAreWritten) {
    auto c = std::make_unique<Cadastro2>();
    c->SetNome("");
    c->SetQuantidade(0);
    c->SetAtivo(false);
    c->SetTotal(0);
    c->SetConta(TipoConta::Corrente);
    const std::string xml = Write(std::move(c));
    EXPECT_NE(xml.find("<NS2:Nome></NS2:Nome><NS2:Quantidade>0</NS2:Quantidade><NS2:Ativo>false</NS2:Ativo>"
                       "<NS2:Total>0</NS2:Total><NS2:Conta>Corrente</NS2:Conta><NS2:Obrigatorio>"),
              std::string::npos)
        << xml;
}

TEST_F(Records, WritingTwiceKeepsTheSecondValue) {
    auto c = std::make_unique<Cadastro2>();
    c->SetQuantidade(5);
    c->SetQuantidade(7);
    EXPECT_TRUE(c->FQuantidade_Specified);
    EXPECT_NE(Write(std::move(c)).find("<NS2:Quantidade>7</NS2:Quantidade>"), std::string::npos);
}

// Collects the names of freed objects in the order of their release. The address serves only as a
// map key and is not dereferenced.
class Observer : public rtl::TReleaseObserver {
public:
    void Name(const rtl::TRemotable* object, std::string name) { names_[object] = std::move(name); }
    void Released(const rtl::TRemotable* object) override {
        const auto it = names_.find(object);
        // An object nobody named shows up as "?", so an unexpected release makes the comparison
        // fail instead of passing unnoticed.
        seen.push_back(it == names_.end() ? "?" : it->second);
    }
    std::vector<std::string> seen;

private:
    std::map<const rtl::TRemotable*, std::string> names_;
};

TEST_F(Records, ReleaseGoesArraysThenObjectsInDeclarationOrder) {
    Observer observer;
    // Declared after the observer, so it is destroyed first and does not outlive the observer it
    // refers to.
    rtl::TRemotable::ObserverScope scope(observer);
    auto pacote = std::make_unique<Pacote2>();
    observer.Name(pacote.get(), "pacote");
    // Naming before the move is fine: moving a unique_ptr leaves the object at the same address.
    auto item = [&](const char* name) {
        auto i = std::make_unique<Item2>();
        observer.Name(i.get(), name);
        return i;
    };
    // Set out of declaration order on purpose.
    auto principal = item("principal");
    pacote->SetPrincipal(std::move(principal));
    std::vector<std::unique_ptr<Item2>> extras;
    extras.push_back(item("extra0"));
    pacote->SetExtras(std::move(extras));
    auto valor = rtl::TXSDecimal::FromXS("1.50");
    observer.Name(valor.get(), "valor");
    pacote->SetValor(std::move(valor));
    auto data = rtl::TXSDateTime::FromXS("2024-01-02T03:04:05");
    observer.Name(data.get(), "data");
    pacote->SetData(std::move(data));
    std::vector<std::unique_ptr<Item2>> itens;
    itens.push_back(item("item0"));
    itens.push_back(item("item1"));
    itens.push_back(item("item2"));
    pacote->SetItens(std::move(itens));

    // Freed by hand so that the releases are complete before the list is compared. Principal was
    // set first yet goes after every array and after data and valor; the package itself comes
    // last.
    pacote.reset();
    EXPECT_EQ(observer.seen, (std::vector<std::string>{"item0", "item1", "item2", "extra0", "data", "valor",
                                                       "principal", "pacote"}));
}

TEST_F(Records, NothingSetNothingFreed) {
    Observer observer;
    rtl::TRemotable::ObserverScope scope(observer);
    auto pacote = std::make_unique<Pacote2>();
    observer.Name(pacote.get(), "pacote");
    pacote.reset();
    EXPECT_EQ(observer.seen, std::vector<std::string>{"pacote"});
}

TEST_F(Records, AnObjectSetterHandsBackWhatItReplaces) {
    Observer observer;
    rtl::TRemotable::ObserverScope scope(observer);
    Pacote2 pacote;
    auto first = std::make_unique<Item2>();
    // The address is kept because first is null once it has been moved from.
    const Item2* firstAddress = first.get();
    EXPECT_EQ(pacote.SetPrincipal(std::move(first)), nullptr);
    // The result has to be held: dropping it would destroy the old Item2 at once and the observer
    // would no longer be empty.
    auto back = pacote.SetPrincipal(std::make_unique<Item2>());
    EXPECT_EQ(back.get(), firstAddress);
    EXPECT_TRUE(observer.seen.empty()) << "the replaced object is the caller's, not freed";
}

} // namespace
