// The registry window shown modally: the state picked, the lookup run, the postal code checked by
// a postal-code double, and the address confirmed; the window's result for each postal-code answer.
#include "kortavo/loading/U_SEFAZ.h"
#include "platform/core/Settings.h"
#include "tests/kortavo/framework/morva_fixture.h"
#include "tests/support/Ui.h"
#include "tests/support/http/LocalHttpServer.h"

namespace kortavo::testing {
namespace {

using testsupport::LocalHttpServer;
using testsupport::ScriptedDialogs;
using testsupport::Click;
using testsupport::ScriptedModals;

// The city comes by name here, so these tests need no CIDADE row. The postal code is what the
// window then passes to the double.
std::string Resposta111(const std::string& cSit, const std::string& cep = "01001000") {
    return "<retConsCad><infCons><cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrencia</xMotivo>"
           "<infCad><IE>123</IE><CNPJ>11222333000181</CNPJ><UF>SP</UF><cSit>" +
           cSit +
           "</cSit><xNome>Frigorifico A</xNome><ender><xLgr>Rua A</xLgr><nro>5</nro><xBairro>Centro</xBairro>"
           "<xMun>SAO PAULO</xMun><CEP>" +
           cep + "</CEP></ender></infCad></infCons></retConsCad>";
}

// The postal-code lookup a test scripts: one answer, the codes it was asked for.
class CEPDuble : public TConsultaCEP {
public:
    // The list is the fixture's, held by reference: the window takes ownership of the double, and
    // the test still has to read the codes asked for afterwards.
    CEPDuble(int resposta, std::vector<std::string>& pedidos) : resposta_(resposta), pedidos_(pedidos) {}
    int Consulta(const std::string& pCEP) override {
        pedidos_.push_back(pCEP);
        // Cleared on every call so that an answer other than 0 leaves no address from an earlier
        // one.
        Dados = TDadosCEP();
        if (resposta_ == 0) {
            Dados.CEP = pCEP;
            Dados.Endereco = "PRACA DA SE";
            Dados.Bairro = "SE";
            Dados.Municipio = "SAO PAULO";
            Dados.UF = "SP";
        }
        return resposta_;
    }

private:
    int resposta_;
    std::vector<std::string>& pedidos_;
};

// Opens the window against a local gateway. A test first scripts the replies, the postal-code
// answer, the expected dialogs and what to do inside the window, and only then calls
// ConsultaNovoCNPJ, which runs that script while the window is open.
class SefazJanelaTest : public MorvaFixture {
protected:
    void SetUp() override {
        MorvaFixture::SetUp();
        rtl::Settings::Instance().Set("http.timeout_ms", "1500");
        Run("INSERT INTO MORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Emp', "
            "'99888777000166')");
        Run("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(1); END;");
        Run("INSERT INTO MORVA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
            "EDOC_USUARIO, "
            "EDOC_SENHA) VALUES (1, '127.0.0.1', :P, 'G', 'edoc', 'senha-edoc')",
            {{"P", std::to_string(servidor.Port())}});
        sefaz = new TF_SEFAZ(nullptr);
    }
    // The window goes first: it owns the double, which refers to pedidosCEP, and that list is only
    // destroyed with the fixture.
    void TearDown() override {
        delete sefaz;
        rtl::Settings::Instance().Reset();
        MorvaFixture::TearDown();
    }
    // Has to be called before the window opens, since the lookup button uses whatever postal-code
    // object is in place at that moment.
    void UsaCEP(int resposta) { sefaz->TrocaConsultaCEP(std::make_unique<CEPDuble>(resposta, pedidosCEP)); }
    // The assertion leaves only this helper when the state is missing; the test is marked as
    // failed but its next step still runs.
    static void EscolheUF(TF_SEFAZ& f, const std::string& uf) {
        const int i = f.cmbUF->Items().IndexOf(uf);
        ASSERT_GE(i, 0) << uf;
        f.cmbUF->Pick(i);
    }

    LocalHttpServer servidor;
    TF_SEFAZ* sefaz = nullptr;
    std::vector<std::string> pedidosCEP;
    ScriptedModals modals;
    ScriptedDialogs dialogs;
};

// Checks the window before any lookup, then closes it untouched, which must give -1 and send
// nothing.
TEST_F(SefazJanelaTest, TheWindowOpensSmallWithTheDocumentAndTheStates) {
    modals.Expect("F_SEFAZ", [&](rtl::TCustomForm& f) {
        auto& s = dynamic_cast<TF_SEFAZ&>(f);
        EXPECT_EQ(s.LTipoDocumento->Caption(), "CNPJ");
        EXPECT_EQ(s.edDocumento->Text(), "11.222.333/0001-81");
        EXPECT_TRUE(s.edDocumento->ReadOnly());
        EXPECT_FALSE(s.Panel1->Visible());
        // The address panel is hidden and its height taken off the full 330; a successful lookup
        // brings both back.
        EXPECT_EQ(s.Height(), 330 - s.Panel1->Height());
        // The 26 states and the Federal District, in alphabetical order from AC to TO.
        EXPECT_EQ(s.cmbUF->Items().Count(), 27);
        EXPECT_EQ(s.cmbUF->Items()[0], "AC");
        EXPECT_EQ(s.cmbUF->Items()[26], "TO");
        EXPECT_EQ(s.LProgresso->Caption(),
                  "Selecione a UF do cadastro que deseja consultar e clique em \"Prosseguir\".");
        s.Close();
    });
    EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, "11.222.333/0001-81"), -1);
    EXPECT_TRUE(servidor.Requests().empty());
}

// The base class stands in when no real lookup is installed: it reports 9, the same answer as a
// service failure, and fills no address.
TEST_F(SefazJanelaTest, WithoutThePostalCodeWindowEveryPostalCodeLookupAnswersNine) {
    TConsultaCEP semJanela;
    EXPECT_EQ(semJanela.Consulta("01001-000"), 9);
    EXPECT_EQ(semJanela.Dados.CEP, "");
}

// The postal-code answer decides the window's result; an inactive registration is no different.
struct CasoCEP {
    const char* name;
    const char* cSit;
    // What the double returns: 0 for an address found, -1 for a postal code not found, 9 for a
    // failure of the service.
    int respostaCEP;
    // What ConsultaNovoCNPJ must return: 0 stays 0, -1 becomes 3 and 9 stays 9.
    int resultado;
};

// Adds the parameter to the window fixture, so each case gets its own database setup, server and
// window.
class SefazJanelaCEP : public SefazJanelaTest, public ::testing::WithParamInterface<CasoCEP> {};

// The registry answers well in every case, so only the postal-code answer can change the result.
TEST_P(SefazJanelaCEP, ThePostalCodeAnswerGivesTheResult) {
    const CasoCEP& c = GetParam();
    UsaCEP(c.respostaCEP);
    servidor.Reply({200, "text/xml", Resposta111(c.cSit), 0});
    // Only a service failure asks whether to try again. Scripting the dialog for the other cases
    // would leave it pending and fail the check at the end.
    if (c.respostaCEP == 9) dialogs.Expect("Deseja efetuar nova consulta?", rtl::mrNo);
    modals.Expect("F_SEFAZ", [&](rtl::TCustomForm& f) {
        auto& s = dynamic_cast<TF_SEFAZ&>(f);
        EscolheUF(s, "SP");
        Click(*s.cxButton1);
        if (c.respostaCEP == 9) {
            EXPECT_EQ(s.LProgresso->Caption(),
                      "Problema de comunicação com WebService CEP. Verifique sua conexão "
                      "com a Internet e tente consultar novamente.");
            return; // "No": the window is closed with the cancel result
        }
        // Both usable outcomes open the panel to full height and allow confirming, even when the
        // postal code was not found, because the registry's own address can still be taken.
        EXPECT_TRUE(s.Panel1->Visible());
        EXPECT_EQ(s.Height(), 330);
        EXPECT_TRUE(s.b_confirmar->Enabled());
        EXPECT_EQ(s.R_endereco1->Caption(), "Rua A 5 Centro SAO PAULO-SP");
        if (c.respostaCEP == 0) {
            EXPECT_EQ(s.LProgresso->Caption(), "Escolha o endereço e clique em \"Confirmar\".");
            // The postal-code address has no house number, so the street and the district SE
            // follow each other directly.
            EXPECT_EQ(s.R_endereco2->Caption(), "PRACA DA SE SE SAO PAULO-SP");
        } else {
            EXPECT_EQ(s.LProgresso->Caption(), "CEP não encontrado!");
            EXPECT_EQ(s.R_endereco2->Caption(), "CEP não encontrado!");
            // With no second address to offer, the option shows the message and cannot be chosen.
            EXPECT_FALSE(s.R_endereco2->Enabled());
        }
        Click(*s.b_confirmar);
    });
    EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, "11222333000181"), c.resultado);
    EXPECT_EQ(modals.Pending(), 0);
    EXPECT_EQ(dialogs.Pending(), 0);
    // One lookup asks for the postal code once, already with its hyphen, although the registry
    // sent 01001000.
    EXPECT_EQ(pedidosCEP, std::vector<std::string>{"01001-000"});
    EXPECT_EQ(servidor.Requests().size(), 1u);
    EXPECT_NE(servidor.Requests().at(0).Path.find("&UF=SP"), std::string::npos);
}

// The last two cases repeat the first two with cSit 0 and expect the same results. The names
// become part of the test names, which is why they use underscores and no spaces.
INSTANTIATE_TEST_SUITE_P(Casos, SefazJanelaCEP,
                         ::testing::Values(CasoCEP{"encontrado", "1", 0, 0},
                                           CasoCEP{"nao_encontrado", "1", -1, 3},
                                           CasoCEP{"falha_do_servico", "1", 9, 9},
                                           CasoCEP{"inativo_encontrado", "0", 0, 0},
                                           CasoCEP{"inativo_nao_encontrado", "0", -1, 3}),
                         [](const auto& i) { return std::string(i.param.name); });

// Choosing the second option replaces the street, district, city and state, and empties Numero
// because the postal-code answer brings none: the registry's 5 must not end up on another street.
// The name stays the registry's.
TEST_F(SefazJanelaTest, ConfirmingThePostalCodeAddressTakesItWithoutTheNumber) {
    UsaCEP(0);
    servidor.Reply({200, "text/xml", Resposta111("1"), 0});
    modals.Expect("F_SEFAZ", [&](rtl::TCustomForm& f) {
        auto& s = dynamic_cast<TF_SEFAZ&>(f);
        EscolheUF(s, "SP");
        Click(*s.cxButton1);
        Click(*s.R_endereco2);
        Click(*s.b_confirmar);
    });
    EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, "11222333000181"), 0);
    EXPECT_EQ(sefaz->XMLCadastro.Endereco, "PRACA DA SE");
    EXPECT_EQ(sefaz->XMLCadastro.Bairro, "SE");
    EXPECT_EQ(sefaz->XMLCadastro.Cidade, "SAO PAULO");
    EXPECT_EQ(sefaz->XMLCadastro.UF, "SP");
    EXPECT_EQ(sefaz->XMLCadastro.Numero, "");
    EXPECT_EQ(sefaz->XMLCadastro.Nome, "Frigorifico A");
}

// The registry address is preselected, so confirming without a choice keeps it with its number.
TEST_F(SefazJanelaTest, ConfirmingTheRegistryAddressKeepsIt) {
    UsaCEP(0);
    servidor.Reply({200, "text/xml", Resposta111("1"), 0});
    modals.Expect("F_SEFAZ", [&](rtl::TCustomForm& f) {
        auto& s = dynamic_cast<TF_SEFAZ&>(f);
        EscolheUF(s, "SP");
        Click(*s.cxButton1);
        EXPECT_TRUE(s.R_endereco1->Checked());
        Click(*s.b_confirmar);
        // Read inside the script, right after the click, because this is the value that ends the
        // modal window.
        EXPECT_EQ(s.ModalResult(), rtl::mrOk);
    });
    EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, "11222333000181"), 0);
    EXPECT_EQ(sefaz->XMLCadastro.Endereco, "Rua A");
    EXPECT_EQ(sefaz->XMLCadastro.Numero, "5");
}

// Two lookups in one opening of the window. The replies are used in the order scripted, so the
// first click gets the 503 and the second the registration.
TEST_F(SefazJanelaTest, ANewLookupAfterAFailureKeepsTheWindowOpen) {
    UsaCEP(0);
    servidor.Reply({503, "text/plain", "fora", 0});
    servidor.Reply({200, "text/xml", Resposta111("1"), 0});
    dialogs.Expect("Deseja efetuar nova consulta?", rtl::mrYes);
    modals.Expect("F_SEFAZ", [&](rtl::TCustomForm& f) {
        auto& s = dynamic_cast<TF_SEFAZ&>(f);
        EscolheUF(s, "SP");
        Click(*s.cxButton1); // the gateway fails: no usable answer, and the user asks again
        // A result of mrNone keeps the modal window open, which is what answering yes must lead
        // to.
        EXPECT_EQ(s.ModalResult(), rtl::mrNone);
        EXPECT_FALSE(s.Panel1->Visible());
        // The focus returns to the state box, and the state picked earlier still stands: the
        // second click works without picking again.
        EXPECT_EQ(s.ActiveControl(), s.cmbUF);
        Click(*s.cxButton1);
        EXPECT_TRUE(s.Panel1->Visible());
        Click(*s.b_confirmar);
    });
    EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, "11222333000181"), 0);
    EXPECT_EQ(servidor.Requests().size(), 2u);
    EXPECT_EQ(pedidosCEP.size(), 1u); // a failed lookup checks no postal code
}

// A refusal by the authority leads to the same question as a failure. Answering no cancels the
// window, and the caller gets -1 just as when it is closed without a lookup.
TEST_F(SefazJanelaTest, AnotherAuthorityStatusAsksForANewLookupAndNoClosesTheWindow) {
    UsaCEP(0);
    servidor.Reply({200, "text/xml",
                    "<retConsCad><infCons><cStat>259</cStat><xMotivo>Rejeicao: CNPJ nao cadastrado</xMotivo>"
                    "</infCons></retConsCad>",
                    0});
    dialogs.Expect("Deseja efetuar nova consulta?", rtl::mrNo);
    modals.Expect("F_SEFAZ", [&](rtl::TCustomForm& f) {
        auto& s = dynamic_cast<TF_SEFAZ&>(f);
        EscolheUF(s, "RS");
        Click(*s.cxButton1);
        EXPECT_EQ(s.ModalResult(), rtl::mrCancel);
    });
    EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, "11222333000181"), -1);
    // No registration was read, so there was no postal code to check.
    EXPECT_TRUE(pedidosCEP.empty());
}

// The handler receives the key by reference and sets it to zero, which discards it, so a state can
// only be picked from the list and not typed.
TEST_F(SefazJanelaTest, TypingInTheStateBoxIsIgnored) {
    char tecla = 'S';
    ASSERT_TRUE(sefaz->cmbUF->OnKeyPress);
    sefaz->cmbUF->OnKeyPress(sefaz->cmbUF, tecla);
    EXPECT_EQ(tecla, 0);
}

} // namespace
} // namespace kortavo::testing
