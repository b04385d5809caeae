// Reading the registry gateway's answers: tags, HTML references, postal codes, the city by code,
// gateway exceptions and the several-registrations walk.
#include "kortavo/loading/U_SEFAZ.h"

#include <gtest/gtest.h>

namespace {

using namespace kortavo;

// The address block goes inside the infCad, after the name, so it belongs to this registration
// alone.
std::string Elemento(const std::string& ie, const std::string& cSit, const std::string& nome,
                     const std::string& ender = "") {
    return "<infCad><IE>" + ie + "</IE><CNPJ>11222333000181</CNPJ><UF>SP</UF><cSit>" + cSit +
           "</cSit><xNome>" + nome + "</xNome>" + ender + "</infCad>";
}

// The reason keeps a character reference on purpose, so that a test can tell whether it was
// decoded or left as sent.
std::string Resposta(const std::string& cStat, const std::string& corpo) {
    return "<retConsCad><infCons><cStat>" + cStat +
           "</cStat><xMotivo>Consulta cadastro com uma ocorr&ecirc;ncia" + "</xMotivo>" + corpo +
           "</infCons></retConsCad>";
}

// Stands in for the city table and knows a single pair, 3550308 in SP; everything else gives an
// empty name. When a string is passed it records the last question as code/state, and that string
// must outlive the returned function.
TBuscaCidade Cidades(std::string* pedida = nullptr) {
    return [pedida](const std::string& cMun, const std::string& uf) -> std::string {
        if (pedida != nullptr) *pedida = cMun + "/" + uf;
        return cMun == "3550308" && uf == "SP" ? "SAO PAULO" : "";
    };
}

// A second infCad and an xFant follow the first registration, so a reader that searched the whole
// text would pick up values that belong to no one here.
TEST(SefazLeitura, ReadsTheFieldsOfTheFirstRegistrationDecoded) {
    // Mixes named, decimal and hexadecimal references: &#227; is ã and &#x31; is the digit 1,
    // which gives "Sala 1". The complement is joined to the street after a comma.
    const std::string ender =
        "<ender><xLgr>R. S&atilde;o Jo&#227;o &amp; Cia</xLgr><nro>10</nro><xCpl>Sala &#x31;</xCpl>"
        "<xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>Campinas</xMun><CEP>13010-000</CEP></ender>";
    const auto lido =
        LeRespostaCadastro(Resposta("111", Elemento("123", "1", "A&ccedil;ougue &quot;Bom&quot;", ender) +
                                               "<xFant>x</xFant><infCad><cSit>0</cSit></infCad>"),
                           Cidades());
    ASSERT_TRUE(lido.Cadastro) << lido.Falha;
    const TXMLCadastro& c = *lido.Cadastro;
    EXPECT_EQ(c.SituacaoRetorno, "111");
    EXPECT_EQ(c.MotivoRetorno, "Consulta cadastro com uma ocorr&ecirc;ncia"); // the reason as sent
    EXPECT_EQ(c.SituacaoCadastro, "1");
    EXPECT_EQ(c.Nome, "Açougue \"Bom\"");
    EXPECT_EQ(c.Endereco, "R. São João & Cia, Sala 1");
    EXPECT_EQ(c.Numero, "10");
    // The code 3550308 would give SAO PAULO, but a city name that is present wins over its code.
    EXPECT_EQ(c.Cidade, "Campinas");
    EXPECT_EQ(c.CEP, "13010-000");
    EXPECT_EQ(c.IE, "123");
    EXPECT_EQ(c.UF, "SP");
    EXPECT_EQ(c.Fantasia, ""); // outside the first infCad
}

// Eight digits get the hyphen after the fifth, whatever punctuation they came with; a shorter
// value such as 123 is neither padded nor split.
TEST(SefazLeitura, PostalCodesKeepTheirDigitsWithOneHyphen) {
    for (const auto& [dado, esperado] :
         std::vector<std::pair<std::string, std::string>>{{"12345678", "12345-678"},
                                                          {"12345-678", "12345-678"},
                                                          {"12.345-678", "12345-678"},
                                                          {"", ""},
                                                          {"123", "123"}})
        EXPECT_EQ(FormataCEP(dado), esperado) << dado;
}

TEST(SefazLeitura, ACityGivenAsHyphenIsTakenByItsCode) {
    std::string pedida;
    const auto lido = LeRespostaCadastro(
        Resposta("111", Elemento("1", "1", "N", "<ender><cMun>3550308</cMun><xMun>-</xMun></ender>")),
        Cidades(&pedida));
    ASSERT_TRUE(lido.Cadastro);
    EXPECT_EQ(lido.Cadastro->Cidade, "SAO PAULO");
    // The state goes along with the code in the question, taken from the registration's own UF.
    EXPECT_EQ(pedida, "3550308/SP");
    // Without a code the search finds nothing, and the hyphen stays as the city instead of being
    // emptied.
    const auto semCodigo = LeRespostaCadastro(
        Resposta("111", Elemento("1", "1", "N", "<ender><xMun>-</xMun></ender>")), Cidades());
    EXPECT_EQ(semCodigo.Cadastro->Cidade, "-");
}

// An unusable text leaves Cadastro empty and always explains itself in Falha.
TEST(SefazLeitura, GatewayExceptionsAndAnswersWithoutStatusAreNoAnswer) {
    const auto excecao =
        LeRespostaCadastro("EspdManNFeException|UF nao possui servico; de consulta|exception", Cidades());
    EXPECT_FALSE(excecao.Cadastro);
    // The message is the part between the first two bars, with its inner semicolon removed.
    EXPECT_EQ(excecao.Falha, "UF nao possui servico de consulta");
    // The last text has a status but no closing tag, which counts as no status at all.
    for (const std::string texto : {"", "<html><body>502 Bad Gateway</body></html>", "{\"cStat\":111}",
                                    "<retConsCad><xMotivo>x</xMotivo></retConsCad>", "<cStat>111"}) {
        const auto lido = LeRespostaCadastro(texto, Cidades());
        EXPECT_FALSE(lido.Cadastro) << texto;
        EXPECT_FALSE(lido.Falha.empty()) << texto;
    }
}

// The tag search compares plain text, not XML: the first match wins, an opening tag with
// attributes is not recognised, a closing tag only counts after the opening one, and case matters.
TEST(SefazLeitura, TagsAreMatchedLiterally) {
    EXPECT_EQ(GetValueTag("a", "<a>1</a><a>2</a>"), "1");
    EXPECT_EQ(GetValueTag("a", "<a x=\"1\">1</a>"), "");
    EXPECT_EQ(GetValueTag("a", "</a><a>"), "");
    EXPECT_EQ(GetValueTag("a", "<a>"), "");
    EXPECT_TRUE(FindString("EXC", "xEXCx"));
    EXPECT_FALSE(FindString("exc", "xEXCx"));
}

// A reference is replaced only when it is known and ends in a semicolon, so the bare &amp at the
// end of the text stays.
TEST(SefazLeitura, HtmlReferencesUnknownOrBrokenStayAsWritten) {
    EXPECT_EQ(DecodificaHTML("a &bogus; b &#; c &#xZZ; d & e &amp"), "a &bogus; b &#; c &#xZZ; d & e &amp");
    EXPECT_EQ(DecodificaHTML("&lt;&#60;&#x3C;&Atilde;"), "<<<Ã");
}

struct Walk {
    const char* caso;
    std::string xml;
    // The customer's state registration number, the one that ends the walk when no enabled
    // registration comes before it.
    std::string ieCliente;
    int resultado;
    // The name left in the record, which shows where the walk stopped; empty means that nothing
    // was read.
    std::string nome;
};

TEST(SefazLeitura, TheSeveralRegistrationsWalk) {
    // The walk ends at the first registration that is enabled or is the customer's, otherwise at
    // the last one. In the first case the customer's number is 3, but the enabled 2 comes earlier
    // and gives B; in the third, number 2 ends it although 3 is enabled.
    const std::vector<Walk> casos = {
        {"stops at the enabled second",
         Elemento("1", "0", "A") + Elemento("2", "1", "B") + Elemento("3", "0", "C"), "3",
         kCadastroHabilitado, "B"},
        {"none enabled, none the customer's: the last", Elemento("1", "0", "A") + Elemento("2", "0", "B"),
         "9", kCadastroNaoHabilitado, "B"},
        {"stops at the customer's number",
         Elemento("1", "0", "A") + Elemento("2", "0", "B") + Elemento("3", "1", "C"), "2",
         kCadastroNaoHabilitado, "B"},
        {"no complete element", "<infCad><IE>1</IE>", "1", kCadastroSemResposta, ""},
        {"no element", "<retConsCad/>", "1", kCadastroSemResposta, ""},
    };
    for (const auto& c : casos) {
        // A fresh record for each case, so an empty name cannot be hidden by the case before.
        TXMLCadastro cadastro;
        EXPECT_EQ(PercorreCadastros(Resposta("112", c.xml), c.ieCliente, Cidades(), cadastro), c.resultado)
            << c.caso;
        EXPECT_EQ(cadastro.Nome, c.nome) << c.caso;
    }
}

// The registration is enabled, so the walk stops at once and the empty customer number plays no
// part. Both spellings must give one hyphen, and the missing city name is found by its code.
TEST(SefazLeitura, TheWalkFormatsPostalCodesWithoutDoubleHyphens) {
    for (const std::string cep : {"12345-678", "12345678"}) {
        TXMLCadastro cadastro;
        const std::string ender = "<ender><xLgr>R</xLgr><CEP>" + cep + "</CEP><cMun>3550308</cMun></ender>";
        EXPECT_EQ(PercorreCadastros(Resposta("112", Elemento("1", "1", "A", ender)), "", Cidades(), cadastro),
                  kCadastroHabilitado);
        EXPECT_EQ(cadastro.CEP, "12345-678") << cep;
        EXPECT_EQ(cadastro.Cidade, "SAO PAULO");
    }
}

} // namespace
