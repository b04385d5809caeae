// The postal-code window driven as a user would: the search by address against the stand-in
// service, its failures in the error window with the grid as it was, and Pesquisa's way out; and
// the registry window holding the real lookup.
#include "kortavo/Kortavo.h"
#include "kortavo/loading/U_SEFAZ.h"
#include "tests/kortavo/loading/cep_fixture.h"
#include "tests/support/Ui.h"

namespace kortavo::testing {
namespace {

using testsupport::Click;
using testsupport::ScriptedModals;
using testsupport::ServicoCEPLocal;

// Drives the postal-code window through its controls: a script registered with modals runs when
// Pesquisa shows the form, types, clicks and checks, then closes it. Searches go to the local
// service, and what reaches the application's error handler is read back from app. The failure
// cases first run a good search and then a failing one, to see that the rows stay. The last two
// tests go through the registry window, which has a TF_CEP of its own.
class CEPJanelaTest : public CEPFixture {
protected:
    void SetUp() override {
        CEPFixture::SetUp();
        cep = new TF_CEP(&app.App());
        // The order is not that of the codes, 01310-100 before 01001-000, so a grid that sorted
        // its rows would be noticed.
        servico.Encontra({Paulista(), Se()});
    }
    void TearDown() override {
        // Deleted by hand although it has an owner: it leaves the owner's list here, before app is
        // destroyed, and so is not freed twice.
        delete cep;
        CEPFixture::TearDown();
    }
    // The grid's rows as it shows them, without the titles.
    std::vector<std::vector<std::string>> Linhas() {
        auto t = cep->cxGrid1DBTableView1->ExportTable(false);
        // The first exported row holds the titles. The check comes first because erasing from an
        // empty vector is undefined.
        if (!t.empty()) t.erase(t.begin());
        return t;
    }
    // Fills the fields by typing and not by setting Text, so the controls' own handling, such as
    // the change to capitals, takes part.
    void Procura(TF_CEP& f, const std::string& municipio, const std::string& uf, const std::string& endereco,
                 const std::string& bairro) {
        testsupport::Type(*f.edtMunic, municipio);
        testsupport::Type(*f.edtUf, uf);
        testsupport::Type(*f.edtEnd, endereco);
        testsupport::Type(*f.edtBairro, bairro);
        Click(*f.B_Localiza);
    }

    testsupport::TestApplication app;
    TF_CEP* cep = nullptr;
    ScriptedModals modals;
};

TEST_F(CEPJanelaTest, TheWindowIsAsDesigned) {
    EXPECT_EQ(cep->Name(), "F_CEP");
    EXPECT_EQ(cep->Caption(), "Pesquisa CEP");
    EXPECT_EQ(cep->Width(), 822);
    EXPECT_EQ(cep->Height(), 476);
    // This property is what turns the lower-case text of the search test into the capitals it
    // expects in the request.
    for (rtl::TEdit* e : {cep->edtMunic, cep->edtUf, cep->edtEnd, cep->edtBairro})
        EXPECT_EQ(e->CharCase(), rtl::ecUpperCase) << e->Name();
    EXPECT_EQ(cep->spnLimite->Value(), 30);
    // Equal bounds mean no range check in a spin edit, so a limit of 30 is accepted with both at
    // 0.
    EXPECT_EQ(cep->spnLimite->MinValue, 0);
    EXPECT_EQ(cep->spnLimite->MaxValue, 0);
    EXPECT_EQ(cep->B_OK->Caption(), "&OK");
    EXPECT_EQ(cep->B_Cancela->Caption(), "&Cancela");
    EXPECT_EQ(cep->B_Localiza->Caption(), "&Localizar");
    std::vector<std::string> titulos;
    for (int i = 0; i < cep->cxGrid1DBTableView1->ColumnCount(); ++i) {
        titulos.push_back(cep->cxGrid1DBTableView1->Columns(i)->Caption);
        EXPECT_FALSE(cep->cxGrid1DBTableView1->Columns(i)->Options.Editing);
    }
    EXPECT_EQ(titulos, (std::vector<std::string>{"CEP", "Endereco", "Bairro", "Municipio", "UF"}));
    EXPECT_EQ(cep->cxGrid1->PopupMenu(), cep->PopupMenu1);
    // The search test relies on this shortcut when it presses F3 with the grid focused.
    EXPECT_EQ(cep->Localizar1->ShortCut, rtl::TextToShortCut("F3"));
    EXPECT_EQ(cep->OK1->ShortCut, rtl::TextToShortCut("Enter"));
    EXPECT_EQ(cep->Cancela1->ShortCut, rtl::TextToShortCut("Esc"));
    EXPECT_EQ(cep->CDS->FieldByName("Cep")->Size, 20);
    EXPECT_EQ(cep->CDS->FieldByName("Municipio")->Size, 100);
}

TEST_F(CEPJanelaTest, TheSearchSendsTheFieldsInCapitalsAndTheLimitAndListsRowsInTheOrderReceived) {
    // Expect just registers the script; it runs inside Pesquisa below, while the form is shown.
    modals.Expect("F_CEP", [&](rtl::TCustomForm& form) {
        auto& f = dynamic_cast<TF_CEP&>(form);
        Procura(f, "sao paulo", "sp", "praca", "se");
        EXPECT_EQ(f.edtMunic->Text(), "SAO PAULO");
        // The search moves the focus to the grid, so the keyboard can go straight on to choosing a
        // row.
        EXPECT_EQ(f.ActiveControl(), f.cxGrid1);
        // Rows stand as the service sent them, with the hyphen added: 01310100 is shown as
        // 01310-100.
        EXPECT_EQ(Linhas(), (std::vector<std::vector<std::string>>{
                                {"01310-100", "AVENIDA PAULISTA", "BELA VISTA", "SAO PAULO", "SP"},
                                {"01001-000", "PRACA DA SE", "SE", "SAO PAULO", "SP"}}));
        // A new search, from the grid's F3, with another limit, replaces the rows.
        servico.Encontra({Candelaria()});
        // Retype replaces the 30 in the field, so the second request carries 5.
        testsupport::Retype(*f.spnLimite, "5");
        // Typing the limit left the focus in the spin edit, so it is put back on the grid to test
        // the key from there.
        testsupport::Focus(*f.cxGrid1);
        testsupport::PressKey(f, rtl::VK_F3);
        EXPECT_EQ(Linhas(), (std::vector<std::vector<std::string>>{
                                {"20040-002", "RUA DA CANDELARIA", "CENTRO", "RIO DE JANEIRO", "RJ"}}));
        Click(*f.B_Cancela);
    });
    // Leaving without OK gives -2, which differs from each result of Consulta seen in these tests.
    EXPECT_EQ(cep->Pesquisa(), -2);
    const auto pedidos = servico.Requests();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].Header("SOAPAction"), "\"urn:U_QDL-IQDLCep#ConsultaEndereco\"");
    const std::string& corpo = pedidos[0].Body;
    // Matched as one piece, so the order of the parameters is checked too. It stops after SR:
    // because the rest of the session text depends on the session.
    EXPECT_NE(
        corpo.find(
            R"(<NS1:ConsultaEndereco><pHashAut xsi:type="xsd:string">chave-de-teste</pHashAut>)"
            R"(<endereco xsi:type="xsd:string">PRACA</endereco><bairro xsi:type="xsd:string">SE</bairro>)"
            R"(<nome_munic xsi:type="xsd:string">SAO PAULO</nome_munic><uf xsi:type="xsd:string">SP</uf>)"
            R"(<limit xsi:type="xsd:int">30</limit><pInfo xsi:type="xsd:string">SR:)"),
        std::string::npos)
        << corpo;
    EXPECT_EQ(ServicoCEPLocal::Parametro(pedidos[1].Body, "limit"), "5");
    EXPECT_TRUE(app.Errors().empty());
}

TEST_F(CEPJanelaTest, OkLooksTheCurrentRowUpAndADoubleClickIsOk) {
    servico.Conhece("01001000", {Se()});
    // Both rounds use the same window, so it also has to work when it is shown a second time.
    for (const bool duplo : {false, true}) {
        SCOPED_TRACE(duplo ? "double click" : "OK");
        modals.Expect("F_CEP", [&](rtl::TCustomForm& form) {
            auto& f = dynamic_cast<TF_CEP&>(form);
            Click(*f.B_Localiza);
            // Rows count from zero: 1 is the second address, PRACA DA SE.
            testsupport::PickRow(*f.cxGrid1DBTableView1, 1);
            if (duplo)
                testsupport::DblClick(*f.cxGrid1);
            else
                Click(*f.B_OK);
        });
        // Here the result is that of the lookup made for the chosen row, which also fills Dados.
        EXPECT_EQ(cep->Pesquisa(), 0);
        EXPECT_EQ(cep->Dados.CEP, "01001-000");
        EXPECT_EQ(cep->Dados.Endereco, "PRACA DA SE");
    }
}

TEST_F(CEPJanelaTest, EscOnTheGridAndTheBorderLeaveWithoutOk) {
    modals.Expect("F_CEP", [&](rtl::TCustomForm& form) {
        auto& f = dynamic_cast<TF_CEP&>(form);
        // The search puts the focus on the grid, which is where Esc has to work.
        Click(*f.B_Localiza);
        testsupport::PressEsc(f);
    });
    EXPECT_EQ(cep->Pesquisa(), -2);
    modals.Expect("F_CEP", [&](rtl::TCustomForm& form) { form.Close(); });
    EXPECT_EQ(cep->Pesquisa(), -2);
    // The one request is the search of the first round; the second round closes the form without
    // asking for anything.
    EXPECT_EQ(servico.Requests().size(), 1u) << "no lookup after leaving";
}

// A failed search shows its error through the application's handler and leaves the grid's rows.
struct FalhaBusca {
    const char* name;
    localhttp::ScriptedReply resposta;
    // The service's port is known only at run time, so the table holds a mark that the test
    // replaces.
    std::string mensagem; // with <addr> for the service's address
};

// The text in faultstring is what the user has to see at the start of the message.
std::string Fault() {
    return R"(<?xml version="1.0" encoding="utf-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/">)"
           R"(<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>)"
           R"(<faultstring>Acesso negado</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>)";
}

class CEPJanelaFalhas : public CEPJanelaTest, public ::testing::WithParamInterface<FalhaBusca> {};

TEST_P(CEPJanelaFalhas, TheErrorWindowShowsItAndTheGridIsUnchanged) {
    modals.Expect("F_CEP", [&](rtl::TCustomForm& form) {
        auto& f = dynamic_cast<TF_CEP&>(form);
        // A good search first: with an empty grid, rows that were wrongly cleared could not be
        // noticed.
        Click(*f.B_Localiza);
        const auto antes = Linhas();
        ASSERT_EQ(antes.size(), 2u);
        // Scripted after the first search, so it answers the second one.
        servico.Responde(GetParam().resposta);
        Click(*f.B_Localiza);
        EXPECT_EQ(Linhas(), antes);
        Click(*f.B_Cancela);
    });
    cep->Pesquisa();
    std::string esperado = GetParam().mensagem;
    const std::string endereco =
        "http://127.0.0.1:" + std::to_string(servico.Port()) + WS_CEP::kCaminhoServico;
    // 6 is the length of the mark <addr>; a message without the mark is left as it is.
    if (const auto i = esperado.find("<addr>"); i != std::string::npos) esperado.replace(i, 6, endereco);
    // The whole list is compared, so the good search must have added no error of its own.
    EXPECT_EQ(app.Errors(), (std::vector<std::string>{esperado}));
}

// The expected texts are complete messages, so rewording one in the service client means changing
// it here as well. The address in the last case counts from one: endereço 1 is the first in the
// answer.
INSTANTIATE_TEST_SUITE_P(
    CEP, CEPJanelaFalhas,
    ::testing::Values(
        FalhaBusca{"SoapFault", {500, "text/xml", Fault(), 0}, "Acesso negado (ConsultaEndereco em <addr>)"},
        FalhaBusca{"Http500",
                   {500, "text/plain", "erro interno", 0},
                   "O serviço em <addr> respondeu 500 à chamada de ConsultaEndereco."},
        FalhaBusca{"NotXml",
                   {200, "text/html", "<html/>", 0},
                   "Resposta inválida de ConsultaEndereco em <addr>: o conteúdo não é XML (text/html)."},
        FalhaBusca{
            "MissingMember",
            {200, "text/xml", ServicoCEPLocal::Resposta("ConsultaEndereco", {Paulista()}, "bairro"), 0},
            "Resposta inválida de ConsultaEndereco em <addr>: o endereço 1 não tem bairro."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CEPJanelaTest, ARefusedConnectionReachesTheErrorWindow) {
    // The window was made in SetUp under the good address, so this case works because the setting
    // is read at the time of the search.
    rtl::Settings::Instance().Set(WS_CEP::kConfiguracaoServidor,
                                  "http://127.0.0.1:" + std::to_string(testsupport::UnusedPort()));
    modals.Expect("F_CEP", [&](rtl::TCustomForm& form) {
        Click(*dynamic_cast<TF_CEP&>(form).B_Localiza);
        form.Close();
    });
    cep->Pesquisa();
    ASSERT_EQ(app.Errors().size(), 1u);
    // Only the start is compared; the reason that follows is not fixed here.
    EXPECT_EQ(app.Errors()[0].rfind("Falha na chamada de ConsultaEndereco: ", 0), 0u) << app.Errors()[0];
}

TEST_F(CEPJanelaTest, TheRegistryWindowHoldsAndFreesItsOwnPostalCodeWindow) {
    // Made without an owner, so it is not among Application's components and does not enter the
    // count below.
    auto* sefaz = new TF_SEFAZ(nullptr);
    TF_CEP* propria = sefaz->JanelaCEP();
    ASSERT_NE(propria, nullptr);
    EXPECT_EQ(propria->ClassName(), "TF_CEP");
    EXPECT_EQ(propria->Owner(), Application);
    EXPECT_EQ(propria->Consulta("01001-000"), 0);
    ASSERT_NE(Application, nullptr);
    // Counted after JanelaCEP has made the postal-code window, which Application owns.
    const int antes = Application->ComponentCount();
    delete sefaz;
    // One component fewer: the registry window frees its postal-code window itself and does not
    // leave it to Application.
    EXPECT_EQ(Application->ComponentCount(), antes - 1);
}

// The registry window's postal-code step through its own TF_CEP and the service: found, and failed.
TEST_F(CEPJanelaTest, TheRegistryWindowChecksThePostalCodeThroughTheService) {
    // Plays the registry's server; the postal codes still come from servico, so either can fail by
    // itself.
    testsupport::LocalHttpServer gateway;
    gateway.Reply(
        {200, "text/xml",
         "<retConsCad><infCons><cStat>111</cStat><xMotivo>ok</xMotivo><infCad><IE>1</IE><CNPJ>"
         "11222333000181</CNPJ><UF>SP</UF><cSit>1</cSit><xNome>Frigorifico A</xNome><ender><xLgr>Rua A"
         "</xLgr><nro>5</nro><xBairro>Centro</xBairro><xMun>SAO PAULO</xMun><CEP>01001000</CEP></ender>"
         "</infCad></infCons></retConsCad>",
         0});
    Run("INSERT INTO MORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Emp', "
        "'99888777000166')");
    Run("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(1); END;");
    Run("INSERT INTO MORVA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, "
        "EDOC_SENHA) VALUES (1, '127.0.0.1', :P, 'G', 'edoc', 'senha-edoc')",
        {{"P", std::to_string(gateway.Port())}});
    auto* sefaz = new TF_SEFAZ(nullptr);
    modals.Expect("F_SEFAZ", [&](rtl::TCustomForm& f) {
        auto& s = dynamic_cast<TF_SEFAZ&>(f);
        s.cmbUF->Pick(s.cmbUF->Items().IndexOf("SP"));
        Click(*s.cxButton1);
        // The registry gave Rua A, Centro; this caption has the street and district of the
        // postal-code service, which shows where it came from.
        EXPECT_EQ(s.R_endereco2->Caption(), "PRACA DA SE SE SAO PAULO-SP");
        Click(*s.R_endereco2);
        Click(*s.b_confirmar);
    });
    EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, "11222333000181"), 0);
    EXPECT_EQ(sefaz->XMLCadastro.Endereco, "PRACA DA SE");
    EXPECT_EQ(Ceps(), 1);
    // The registry's CEP has no hyphen, yet it passes Consulta's format check and goes out as the
    // same eight digits.
    EXPECT_EQ(ServicoCEPLocal::Parametro(servico.Requests().back().Body, "cep"), "01001000");

    // From here the postal-code service fails while the registry's server is left as it was, so
    // the error can come only from the postal-code step.
    servico.Responde({500, "text/plain", "fora do ar", 0});
    testsupport::ScriptedDialogs dialogos;
    // After the failure the window asks whether to try again; answering no ends it with 9.
    dialogos.Expect("Deseja efetuar nova consulta?", rtl::mrNo);
    modals.Expect("F_SEFAZ", [&](rtl::TCustomForm& f) {
        auto& s = dynamic_cast<TF_SEFAZ&>(f);
        s.cmbUF->Pick(s.cmbUF->Items().IndexOf("SP"));
        Click(*s.cxButton1);
        EXPECT_EQ(s.LProgresso->Caption(),
                  "Problema de comunicação com WebService CEP. Verifique sua conexão com "
                  "a Internet e tente consultar novamente.");
    });
    EXPECT_EQ(sefaz->ConsultaNovoCNPJ(1, "11222333000181"), 9);
    delete sefaz;
}

} // namespace
} // namespace kortavo::testing
