// The freight-payment contract: execute's method and parameter information, the three types in their
// order, the unqualified request with its run of fields and the answer's optional return.
#include "kortavo/contracts/WS_PamCard.h"
#include "tests/kortavo/contracts/AvulsosFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace avulsostest;
namespace pc = kortavo::WS_PamCard;

// Checks the payment contract from its registered method information to complete execute calls,
// with this namespace shared by the expected journal and the canned answers. Campo builds fields,
// a request takes them over as a list, and Executa sends that request and returns what was
// captured. The same list type, responseTO, serves for the request's fields and for the answer's
// return, so both directions are expected to show the fields as a flat run. The closing tests
// cover ownership: freeing a request, and the round trip of the record types.
const std::string kNs = "http://pamcard.invalid/webservice";

class PamCard : public Avulso {
protected:
    // Borrows the request, so the caller keeps ownership and must hold it alive during the call.
    // Only the response wrapper gets the ns2 prefix; whatever is passed as resposta stays
    // unqualified, and an empty string yields a wrapper with no return in it.
    Chamada Executa(const pc::requestTO& pedido, const std::string& resposta) {
        rtl::TSoapArgs args = Args(P("arg0", rtl::TSoapValue::Borrow(&pedido)));
        return Chama(registros, pc::WSTransacional::Info(), "execute", args,
                     R"(<ns2:executeResponse xmlns:ns2=")" + kNs + R"(">)" + resposta +
                         "</ns2:executeResponse>");
    }
    static std::unique_ptr<pc::fieldTO> Campo(const std::string& chave, const std::string& valor) {
        auto f = std::make_unique<pc::fieldTO>();
        f->Setkey(chave);
        f->Setvalue(valor);
        return f;
    }
};

// Order counts here: the method and parameter lines precede the types, and the item name of fields
// follows the class it belongs to. Reordering the registrations breaks the comparison even if the
// set of lines stays the same.
TEST_F(PamCard, ItsJournalHoldsTheMethodInformationThenTheThreeTypes) {
    EXPECT_EQ(Linhas(Diario("WS_PamCard")), (std::vector<std::string>{
                                                "interface WSTransacional " + kNs,
                                                "soapaction WSTransacional ",
                                                "options WSTransacional document",
                                                "method WSTransacional.execute",
                                                "param WSTransacional.execute.arg0",
                                                "param WSTransacional.execute.return",
                                                "type {" + kNs + "}responseTO = responseTO",
                                                "class {" + kNs + "}requestTO = requestTO",
                                                "itemname requestTO.fields = fields",
                                                "class {" + kNs + "}fieldTO = fieldTO",
                                            }));
    const auto& e = Entrada(pc::WSTransacional::Info());
    EXPECT_EQ(e.Encoding, "");
    const auto& m = *e.Method("execute");
    EXPECT_EQ(m.ExternalName, "");
    EXPECT_EQ(m.ReturnName, "return");
    // The optional flag is what allows an answer without a return, the case exercised by the
    // empty-list test below.
    EXPECT_EQ(m.ReturnFlags, rtl::mfOptional | rtl::mfUnqualified);
    EXPECT_EQ(m.Params.at("arg0").Namespace, "");
    EXPECT_EQ(m.Params.at("arg0").Flags, rtl::mfUnqualified);
    // The return is described twice: its name and flags on the method, and its item name in the
    // parameter table under the key return.
    EXPECT_EQ(m.Params.at("return").ItemName, "fields");
    EXPECT_EQ(m.Params.at("return").Flags, rtl::mfUnqualified);
}

TEST_F(PamCard, ThreeFieldsGoAsThreeUnqualifiedFieldsStraightInsideArg0) {
    pc::requestTO pedido;
    pedido.Setcontext("FreteCartao");
    pc::responseTO campos;
    campos.push_back(Campo("viagem.id", "1"));
    campos.push_back(Campo("viagem.valor", "10.50"));
    campos.push_back(Campo("viagem.placa", "ABC1234"));
    // The list holds unique pointers, so it can only be moved; from here on the request owns the
    // three fields.
    pedido.Setfields(std::move(campos));
    const auto c = Executa(pedido, "<return><fields><key>mensagem</key><value>ok</value></fields>"
                                   "<fields><key>codigo</key><value>0</value></fields></return>");
    ASSERT_EQ(c.Pedidos.size(), 1u);
    const std::string& corpo = c.Pedidos[0].Body;
    EXPECT_EQ(c.Pedidos[0].Header("SOAPAction"), "\"\"");
    // One unbroken string is searched for, which fixes several things together: context comes
    // first, the fields keep their insertion order, no element wraps the run, and no prefix or
    // attribute appears on any of them.
    EXPECT_NE(
        corpo.find("<arg0><context>FreteCartao</context><fields><key>viagem.id</key><value>1</value></fields>"
                   "<fields><key>viagem.valor</key><value>10.50</value></fields>"
                   "<fields><key>viagem.placa</key><value>ABC1234</value></fields></arg0>"),
        std::string::npos)
        << corpo;
    ASSERT_NE(c.Resultado.Items(), nullptr);
    ASSERT_EQ(c.Resultado.Items()->size(), 2u);
    const auto* f = dynamic_cast<const pc::fieldTO*>((*c.Resultado.Items())[1].Object());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->key(), "codigo");
    EXPECT_EQ(f->value(), "0");
}

TEST_F(PamCard, NoFieldsSendNoFieldsAndAnAnswerWithoutReturnIsAnEmptyList) {
    pc::requestTO pedido;
    pedido.Setcontext("Consulta");
    const auto c = Executa(pedido, "");
    ASSERT_EQ(c.Pedidos.size(), 1u);
    // Searching the whole body for the bare word works because nothing else in this request
    // contains it; an empty list must leave no element behind, not even an empty one.
    EXPECT_EQ(c.Pedidos[0].Body.find("fields"), std::string::npos) << c.Pedidos[0].Body;
    EXPECT_NE(c.Pedidos[0].Body.find("<arg0><context>Consulta</context></arg0>"), std::string::npos)
        << c.Pedidos[0].Body;
    // No value: read into the result's list it is an empty one.
    EXPECT_TRUE(c.Resultado.IsEmpty());
    pc::responseTO lista;
    // The list starts with one entry so that being empty afterwards proves the conversion cleared
    // it; a list that was empty from the start would pass even if nothing happened.
    lista.push_back(std::make_unique<pc::fieldTO>());
    rtl::soapdetail::FromValue(lista, rtl::TSoapValue());
    EXPECT_TRUE(lista.empty());
}

TEST(PamCardLiberacao, FreeingARequestFreesEachOfItsFields) {
    idavolta::Liberacoes liberados;
    {
        // The observer has to be active when the request is freed, hence the explicit reset inside
        // this block. The tally is declared outside so it can be read after the observer is gone.
        rtl::TRemotable::ObserverScope escopo(liberados);
        auto pedido = std::make_unique<pc::requestTO>();
        pc::responseTO campos;
        for (int i = 0; i < 3; ++i)
            campos.push_back(std::make_unique<pc::fieldTO>());
        pedido->Setfields(std::move(campos));
        pedido.reset();
    }
    // Three fields plus the request itself make four. A repeated release would mean that a field
    // had two owners, for example if Setfields left the moved list still holding its pointers.
    EXPECT_EQ(liberados.vistos.size(), 4u);
    EXPECT_EQ(liberados.repetidos, 0);
}

TEST(PamCardIdaVolta, EachRecordTypeWritesReadsBackEqualAndFreesEachObjectOnce) {
    // Only the two record classes are passed; responseTO is a list of fieldTO and is not given
    // separately.
    IdaEVoltaDe({pc::Unidade()}, {&pc::requestTO::Info(), &pc::fieldTO::Info()});
}

} // namespace
