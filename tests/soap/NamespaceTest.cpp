// Answers read by their namespaces: a member, an item, a result or a Body of another namespace is
// not the one expected; an answer with a DTD or with bytes that are not UTF-8 is not read at all.
#include "tests/soap/SoapHarness.h"

namespace {

using namespace soaptest;
using rtl::TSoapArgs;
using rtl::TSoapValue;

// The tests share one path: hand the endpoint an answer, call an operation through rio, then look
// at the record read or at the exception. The two helpers cover the Cadastro operation: Resposta
// builds its response element around the members under test and Cadastro makes the call.
class Namespaces : public SoapTest {
protected:
    // Gives null, with a failure already recorded, when the result is not a Cadastro2, so callers
    // use ASSERT_TRUE before touching a field. EXPECT is used because gtest's ASSERT macros need a
    // function returning void.
    std::unique_ptr<Cadastro2> Cadastro() {
        TSoapArgs none;
        auto object = rio.Invoke(IServicoTeste(), "Cadastro", none).TakeObject();
        auto* typed = dynamic_cast<Cadastro2*>(object.get());
        EXPECT_NE(typed, nullptr);
        // Ownership moves from the base pointer to the typed one; without the release both would
        // delete the same object.
        object.release();
        return std::unique_ptr<Cadastro2>(typed);
    }
    // The default namespace here is the service's, so an unprefixed element in membros belongs to
    // it and not to the data namespace. Write a: for a real member, o: for a foreign one, and
    // xmlns="" for an element in no namespace.
    static std::string Resposta(const std::string& membros) {
        return "<CadastroResponse xmlns=\"" + kNsServico + "\"><CadastroResult xmlns:a=\"" + kNsDados +
               "\" xmlns:o=\"urn:outro\">" + membros + "</CadastroResult></CadastroResponse>";
    }
};

TEST_F(Namespaces, AMemberOfAnotherNamespaceIsNotTheMember) {
    // Linhas comes three times: foreign, in the inherited default namespace, and in none. Only the
    // last, l1, may reach FLinhas.
    Answer(Resposta("<o:Nome>Outro</o:Nome><a:Quantidade>3</a:Quantidade><Ativo xmlns=\"\">true</Ativo>"
                    "<o:Linhas>x</o:Linhas><Linhas>tempuri</Linhas><Linhas xmlns=\"\">l1</Linhas>"));
    auto c = Cadastro();
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->FNome_Specified) << "o:Nome is no member";
    EXPECT_TRUE(c->FQuantidade_Specified);
    EXPECT_EQ(c->FQuantidade, 3);
    EXPECT_FALSE(c->FAtivo_Specified) << "an unqualified Ativo is no member of a qualified record";
    // An unqualified member is read only when it comes without a namespace (not in the default one).
    EXPECT_EQ(c->FLinhas, (std::vector<std::string>{"l1"}));
}

TEST_F(Namespaces, TheSameNameInTheRightNamespaceAfterAWrongOneIsRead) {
    // The foreign element comes first on purpose: a reader matching on the local name alone would
    // take "Outro", and one that gave up after the first mismatch would leave Nome unset.
    Answer(Resposta("<o:Nome>Outro</o:Nome><a:Nome>Ana</a:Nome>"));
    auto c = Cadastro();
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->FNome_Specified);
    EXPECT_EQ(c->FNome, "Ana");
}

TEST_F(Namespaces, ItemsOfAnotherNamespaceAreNotItems) {
    // The foreign item stands between two good ones, so ignoring namespaces would give 1, 7, 2 and
    // stopping at the stranger would give only 1.
    Answer(Resposta("<a:Codigos><b:int xmlns:b=\"" + kNsArrays +
                    "\">1</b:int><o:int>7</o:int><b:int xmlns:b=\"" + kNsArrays +
                    "\">2</b:int></a:Codigos>"));
    auto c = Cadastro();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->FCodigos, (std::vector<int>{1, 2}));
}

TEST_F(Namespaces, AResultOrAnAnswerOfAnotherNamespaceIsRefused) {
    struct Caso {
        const char* nome;
        std::string corpo;
    };
    // Both bodies carry a readable 3 and the expected local names, so the namespace alone causes
    // the refusal. In the first the default namespace makes the whole answer foreign; in the
    // second only the result element is.
    const std::vector<Caso> casos = {
        {"answer element",
         "<ContarResponse xmlns=\"urn:outro\"><ContarResult>3</ContarResult></ContarResponse>"},
        {"result element",
         "<ContarResponse xmlns=\"" + kNsServico +
             "\"><o:ContarResult xmlns:o=\"urn:outro\">3</o:ContarResult></ContarResponse>"},
    };
    for (const Caso& c : casos) {
        Answer(c.corpo);
        TSoapArgs args;
        args.push_back({"inicio", 0});
        args.push_back({"limite", 10});
        EXPECT_THROW(rio.Invoke(IServicoTeste(), "Contar", args), rtl::ESOAPResponseError) << c.nome;
    }
}

TEST_F(Namespaces, ABodyOfAnotherNamespaceIsNoBody) {
    // The envelope is spelled out because its Body is what has to be foreign; the Envelope element
    // and the ContarResponse inside keep their right namespaces.
    server.Reply(
        {200, "text/xml; charset=utf-8",
         "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><o:Body xmlns:o=\"urn:outro\">"
         "<ContarResponse xmlns=\"" +
             kNsServico + "\"><ContarResult>3</ContarResult></ContarResponse></o:Body></s:Envelope>",
         0});
    TSoapArgs args;
    args.push_back({"inicio", 0});
    args.push_back({"limite", 10});
    try {
        rio.Invoke(IServicoTeste(), "Contar", args);
        FAIL() << "read";
    } catch (const rtl::ESOAPResponseError& e) {
        // Other unreadable answers raise the same exception type, so the text is checked to show
        // that the Body was the thing not found.
        EXPECT_NE(e.Message().find("sem Body"), std::string::npos) << e.Message();
    }
}

// An answer that could not be read: a document type declaration (its entities never expanded) or
// text that is not UTF-8, whatever element holds it.
TEST_F(Namespaces, AnAnswerWithADtdOrInvalidUtf8IsNotRead) {
    const std::string envelope = Envelope(Resposta("<a:Nome>&nome;</a:Nome>"));
    // A DOCTYPE must stand between the XML declaration and the root element, so the envelope's own
    // declaration is cut off after its "?>" and a new one is written with the DOCTYPE behind it.
    // This relies on Envelope starting its text with a declaration.
    const std::string comDtd =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE s:Envelope [<!ENTITY nome "
        "\"Ana\">]>" +
        envelope.substr(envelope.find("?>") + 2);
    struct Caso {
        const char* nome;
        std::string corpo;
        const char* motivo;
    };
    // C3 opens a two-byte sequence but 28 is no continuation byte; FF occurs nowhere in UTF-8; E2
    // 82 is a three-byte sequence lacking its last byte. The attribute case shows that bytes
    // outside any member's text count too.
    const std::vector<Caso> casos = {
        {"DTD", comDtd, "DTD"},
        {"invalid UTF-8 in a text", Envelope(Resposta("<a:Nome>Jo\xC3\x28o</a:Nome>")), "UTF-8"},
        {"invalid UTF-8 in an attribute", Envelope(Resposta("<a:Nome o:x=\"\xFF\">Ana</a:Nome>")), "UTF-8"},
        {"truncated sequence", Envelope(Resposta("<a:Nome>A\xE2\x82</a:Nome>")), "UTF-8"},
    };
    for (const Caso& c : casos) {
        server.Reply({200, "text/xml; charset=utf-8", c.corpo, 0});
        TSoapArgs none;
        try {
            rio.Invoke(IServicoTeste(), "Cadastro", none);
            // ADD_FAILURE does not return, unlike FAIL, so the remaining cases still run.
            ADD_FAILURE() << c.nome << " read";
        } catch (const rtl::ESOAPResponseError& e) {
            EXPECT_NE(e.Message().find("Resposta inválida de Cadastro"), std::string::npos) << c.nome;
            EXPECT_NE(e.Message().find(c.motivo), std::string::npos) << c.nome << ": " << e.Message();
        }
    }
    // The same answer without the declaration and with valid text is read.
    Answer(Resposta("<a:Nome>João</a:Nome>"));
    auto lido = Cadastro();
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->FNome, "João");
}

} // namespace
