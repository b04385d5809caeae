// libkortavo.so loaded as the host loads it: dlopen, the hand-over rows, DBSync (twice), the order
// list export in both modes, an event error reaching the error window, the print exports, LibExit
// and dlclose; and the bad input a host can give. Nothing of the library is linked in.
#include "host/Biblioteca.h"
#include "kortavo/certificates/JanelaCertificado.h"
#include "kortavo/guides/JanelaCertificadoAvulsa.h"
#include "platform/data/DBTables.h"
#include "platform/i18n/siLang.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"
#include "server/Session.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Fixture for the tests that load the library: an in-memory database with one connected session
// standing for the host's, plus scripted answers for dialogs and modal forms. Each test loads the
// library itself, because the moment of loading, LibExit and unloading is what most of them
// examine.
class HostLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        db = server::Database::memory();
        db->createAdministrator("VENDAS", "vendas-teste"); // the fixture owns its schema
        db->installSchema();
        sessao = server::Session::connect(db, "VENDAS", "vendas-teste");
    }

    // Writes the three hand-over rows that the next DBSync reads. Names get the prefix *BDE* and
    // N_VALUE numbers them from 1, so Entrega("3") ends with the row *BDE*LANGUAGE, C_VALUE 3,
    // N_VALUE 3.
    void Entrega(const std::string& idioma) {
        int ordem = 0;
        for (const auto& [chave, valor] : std::vector<std::pair<std::string, std::string>>{
                 {"SERVER NAME", "memoria"}, {"USER NAME", "VENDAS"}, {"LANGUAGE", idioma}})
            sessao->execute("INSERT INTO MORVA.MORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, :V)",
                            {{"N", "*BDE*" + chave}, {"C", valor}, {"V", ++ordem}});
    }

    // Counts the hand-over rows still waiting. The asterisks in the pattern are literal
    // characters; only the % is a wildcard. Zero after a DBSync means that the call took the rows
    // out.
    std::int64_t LinhasBDE() {
        return sessao->execute("SELECT COUNT(*) FROM MORVA.MORVA_SESSION WHERE NAME LIKE '*BDE*%'")
            .result.rows.at(0)
            .at(0)
            .asInteger();
    }

    // What the library keeps, read through its exported variables and the platform's types only.
    static rtl::TComponent* Modulo(const host::Biblioteca& b) {
        // The symbol is the mangled name of a pointer variable, so the lookup gives its address
        // and the dereference reads its value at this moment. That is how the same call gives an
        // object after the load and null after LibExit. It must not be called once the library is
        // unloaded.
        return *b.Simbolo<rtl::TComponent*>("_ZN7kortavo18DataModule_LibraryE");
    }
    static int Idioma(const host::Biblioteca& b) {
        // The module is dereferenced, so call this only between the load and LibExit. A dispatcher
        // that is absent or of another type gives 0, which no test expects as a language.
        auto* d = dynamic_cast<rtl::TsiLangDispatcher*>(Modulo(b)->FindComponent("siLangDispatcher_Main"));
        return d == nullptr ? 0 : d->ActiveLanguage();
    }
    static rtl::TDatabase& Database1() { return *rtl::Session().FindDatabase("Data_Base"); }
    static rtl::TApplication* Aplicacao(const host::Biblioteca& b) {
        return *b.Simbolo<rtl::TApplication*>("_ZN7kortavo11ApplicationE");
    }

    // Members are destroyed in reverse order, so the session goes before the database it was
    // opened on.
    std::shared_ptr<server::Database> db;
    std::unique_ptr<server::Session> sessao;
    testsupport::ScriptedDialogs dialogs;
    testsupport::ScriptedModals modals;
};

// Runs the call and returns the text of what it threw, or an empty string when it threw nothing.
// An exception with an empty message therefore looks like success, and one not derived from
// std::exception passes through to the test.
std::string MensagemDe(const std::function<void()>& chamada) {
    try {
        chamada();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

TEST_F(HostLibrary, LoadSyncTwiceOrderListExitAndUnload) {
    // The second pass repeats the whole life cycle in the same process and on the same host
    // session, so anything the first load left behind would show there.
    for (int carga = 1; carga <= 2; ++carga) {
        SCOPED_TRACE("carga " + std::to_string(carga));
        host::Biblioteca kortavo(MORVA_KORTAVO_LIBRARY);
        auto* dbSync = kortavo.Simbolo<host::DBSyncFn>("DBSync");
        auto* exDigitacao = kortavo.Simbolo<host::ExDigitacaoPedidoFn>("Ex_F_DigitacaoPedido");
        auto* libExit = kortavo.Simbolo<host::LibExitFn>("LibExit");
        ASSERT_NE(Modulo(kortavo), nullptr) << "the start-up ran at load";

        // Three rows go in and DBSync must leave none. Their names lose the *BDE* prefix on the
        // way: the row *BDE*SERVER NAME is read back below as the parameter SERVER NAME.
        Entrega("3");
        dbSync(nullptr, sessao->handle(), nullptr);
        EXPECT_EQ(LinhasBDE(), 0);
        EXPECT_EQ(Idioma(kortavo), 3);
        EXPECT_EQ(Database1().Params.Values("SERVER NAME"), "memoria");

        // A second hand-over within one load has to replace the language already active, here 3 by
        // 2, not just set it the first time.
        Entrega("2");
        dbSync(nullptr, sessao->handle(), nullptr);
        EXPECT_EQ(LinhasBDE(), 0);
        EXPECT_EQ(Idioma(kortavo), 2);

        // The order list: shown modally and closed, then shown and left to the host.
        modals.Expect("F_DigitacaoPedido", [](rtl::TCustomForm& f) { f.SetModalResult(rtl::mrOk); });
        EXPECT_EQ(MensagemDe([&] { exDigitacao(nullptr, 1); }), "");
        // The fixture outlives both passes, so the count of modal forms adds up: 1 in the first
        // pass, 2 in the second. It is taken before the call with 0, which opens the list without
        // running it modally.
        EXPECT_EQ(modals.Shown().size(), static_cast<std::size_t>(carga));
        EXPECT_EQ(MensagemDe([&] { exDigitacao(nullptr, 0); }), "");

        // The list opened with 0 was not closed by the test, so LibExit runs with that form left
        // to it.
        libExit();
        // This has to come before the unload: the variable lives in the library's own memory, as
        // do the functions behind the three export pointers.
        EXPECT_EQ(Modulo(kortavo), nullptr);
        kortavo.Descarrega();
        // The host's session is still its own after the library has gone.
        EXPECT_EQ(sessao->execute("SELECT 1 FROM DUAL").result.rows.size(), 1u);
    }
}

// A host may drop the library without calling LibExit. The unload must then get through by itself
// after a DBSync and leave the host's session connected.
TEST_F(HostLibrary, UnloadWithoutLibExitFreesEverything) {
    host::Biblioteca kortavo(MORVA_KORTAVO_LIBRARY);
    Entrega("1");
    kortavo.Simbolo<host::DBSyncFn>("DBSync")(nullptr, sessao->handle(), nullptr);
    kortavo.Descarrega();
    EXPECT_TRUE(sessao->connected());
}

TEST_F(HostLibrary, AnEventErrorReachesTheErrorWindowAndNotAfterLibExit) {
    host::Biblioteca kortavo(MORVA_KORTAVO_LIBRARY);
    Entrega("1");
    kortavo.Simbolo<host::DBSyncFn>("DBSync")(nullptr, sessao->handle(), nullptr);
    // The pointer is taken while the library is running and used again after LibExit, so the
    // application object has to outlive LibExit. The library stays loaded until the end of the
    // test for the same reason.
    rtl::TApplication* aplicacao = Aplicacao(kortavo);

    std::string mostrado;
    // The answer copies the text first and then presses the button. Unlike the order list's
    // answer, it sets no modal result itself, so closing the window is left to the button's own
    // handler.
    modals.Expect("F_Erro", [&](rtl::TCustomForm& f) {
        mostrado = static_cast<rtl::TMemo*>(f.FindComponent("Memo1"))->Text();
        testsupport::Click(*static_cast<rtl::TControl*>(f.FindComponent("SpeedButton1")));
    });
    // Runs the lambda as an event of the library's application. The database error must end there:
    // nothing here catches it, so an escaping exception would fail the test.
    rtl::Dispatch(aplicacao, [&] {
        sessao->execute("BEGIN RAISE_APPLICATION_ERROR(-20001, 'Pedido 9 sem itens.'); END;");
    });
    // The window shows the bare message, without the ORA-20001 prefix an Oracle error normally
    // carries.
    EXPECT_EQ(mostrado, "Pedido 9 sem itens.");

    kortavo.Simbolo<host::LibExitFn>("LibExit")();
    // After LibExit the error falls back to the plain message dialog, which adds the full stop:
    // "Depois do fim" is thrown and "Depois do fim." is shown.
    dialogs.Expect("Depois do fim.", rtl::IDOK);
    rtl::Dispatch(aplicacao, [] { throw rtl::Exception("Depois do fim"); });
    // Still 1, the window from before LibExit; the second error did not open another.
    EXPECT_EQ(modals.Shown().size(), 1u);
}

TEST_F(HostLibrary, BadInputEndsInClearErrors) {
    host::Biblioteca kortavo(MORVA_KORTAVO_LIBRARY);
    auto* dbSync = kortavo.Simbolo<host::DBSyncFn>("DBSync");
    // These rows are written once and have to survive the three failing calls below.
    Entrega("3");

    EXPECT_NE(MensagemDe([&] { dbSync(nullptr, nullptr, nullptr); }).find("Nenhuma conexão"),
              std::string::npos);
    // A pointer that is not null but leads to a plain int, so a null check alone would not refuse
    // it.
    int naoSessao = 0;
    EXPECT_NE(MensagemDe([&] { dbSync(nullptr, &naoSessao, nullptr); }).find("Invalid database handle"),
              std::string::npos);
    // The session object is kept alive after close(), so the handle still points to a real session
    // that has lost its connection, a different case from the int above.
    auto fechada = server::Session::connect(db, "VENDAS", "vendas-teste");
    fechada->close();
    EXPECT_NE(MensagemDe([&] { dbSync(nullptr, fechada->handle(), nullptr); }).find("ORA-03114"),
              std::string::npos);
    // The waiting row asks for language 3, so 1 shows that no failed call got as far as applying
    // it.
    EXPECT_EQ(Idioma(kortavo), 1);
    EXPECT_EQ(LinhasBDE(), 3) << "the rows stay for a call that can read them";
    // Takes the handle off the database so that the next call starts without one from the failed
    // attempts.
    Database1().SetHandle(nullptr);

    // A host that wrote no rows: the call succeeds with an empty list and Portuguese.
    dbSync(nullptr, sessao->handle(), nullptr);
    // The first of these two calls still finds the three rows left above and takes them. Only this
    // second one meets an empty table, and it must clear the earlier parameters and put the
    // language back from 3 to 1.
    dbSync(nullptr, sessao->handle(), nullptr);
    EXPECT_EQ(Database1().Params.Count(), 0);
    EXPECT_EQ(Idioma(kortavo), 1);

    // The library is still loaded, so dbSync remains callable; it must refuse and name LibExit in
    // its message.
    kortavo.Simbolo<host::LibExitFn>("LibExit")();
    EXPECT_NE(MensagemDe([&] { dbSync(nullptr, sessao->handle(), nullptr); }).find("LibExit"),
              std::string::npos);
}

TEST_F(HostLibrary, EveryPrintExportForwardsToItsRoutine) {
    host::Biblioteca kortavo(MORVA_KORTAVO_LIBRARY);
    // Declared after the library, so it is destroyed before the library is unloaded.
    rtl::TApplication aplicacao;
    host::TF_CertificadoInspecao* certificado = nullptr;
    host::TF_CertificadoInspecaoAvulsa* avulsa = nullptr;
    aplicacao.CreateForm(certificado);
    aplicacao.CreateForm(avulsa);
    // One row per export: the symbol to look up, the print routine it should reach, and which of
    // the two window types its signature takes.
    struct Exportacao {
        const char* nome;
        const char* rotina;
        bool avulsa;
    };
    // Symbols are written out in full because they follow no single pattern:
    // ex_impressao_guia_transito_durbo stands beside ex_ImpressaoGuiaTransitoKelmoraDurbo. Only
    // the two avulso rows take the other window.
    const Exportacao exportacoes[] = {
        {"ex_impressao_certificado_sanitario_avulso_quenlivaro",
         "ImprimeCertificadoSanitarioAvulsoQuenlivaro", true},
        {"ex_impressao_certificado_sanitario_talovrin", "ImprimeCertificadoSanitarioTalovrin", false},
        {"ex_impressao_certificado_sanitario_talovrinnorte", "ImprimeCertificadoSanitarioTalovrinNorte",
         false},
        {"ex_impressao_certificado_sanitario_quenlivaro", "ImprimeCertificadoSanitarioQuenlivaro", false},
        {"ex_impressao_certificado_sanitario_pelvoro", "ImprimeCertificadoSanitarioPelvoro", false},
        {"ex_impressao_certificado_sanitario_kelmora", "ImprimeCertificadoSanitarioKelmora", false},
        {"ex_impressao_certificado_sanitario_kelmora_osmerado", "ImprimeCertificadoSanitarioKelmoraOsmerado",
         false},
        {"ex_impressao_certificado_sanitario_kelmora_kuvelina", "ImprimeCertificadoSanitarioKelmoraKuvelina",
         false},
        {"ex_ImpressaoCertificadoSanitarioKelmoraDurbo", "ImprimeCertificadoSanitarioKelmoraDurbo", false},
        {"ex_impressao_certificado_sanitario_dunvek", "ImprimeCertificadoSanitarioDunvek", false},
        {"ex_impressao_certificado_sanitario_dunvek_para", "ImprimeCertificadoSanitarioDunvekPara", false},
        {"ex_impressao_certificado_sanitario_varnisco", "ImprimeCertificadoSanitarioVarnisco", false},
        {"ex_impressao_certificado_sanitario_selvir", "ImprimeCertificadoSanitarioSelvir", false},
        {"ex_impressao_certificado_sanitario_dorvanil", "ImprimeCertificadoSanitarioDorvanil", false},
        {"ex_impressao_certificado_sanitario_brimosa", "ImprimeCertificadoSanitarioBrimosa", false},
        {"ex_impressao_certificado_sanitario_olvenco", "ImprimeCertificadoSanitarioOlvenco", false},
        {"ex_impressao_certificado_sanitario_wqnbeef", "ImprimeCertificadoSanitarioWqnBeef", false},
        {"ex_impressao_certificado_sanitario_qzt_alimentos", "ImprimeCertificadoSanitarioQztAlimentos",
         false},
        {"ex_impressao_guia_transito_avulso_quenlivaro", "ImprimeGuiaTransitoAvulsoQuenlivaro", true},
        {"ex_impressao_guia_transito_talovrin", "ImprimeGuiaTransitoTalovrin", false},
        {"ex_impressao_guia_transito_talovrinnorte", "ImprimeGuiaTransitoTalovrinNorte", false},
        {"ex_impressao_guia_transito_fenlusca", "ImprimeGuiaTransitoFenlusca", false},
        {"ex_impressao_guia_transito_quenlivarobeef", "ImprimeGuiaTransitoQuenlivaroBeef", false},
        {"ex_ImpressaoGuiaTransitoPelvoro", "ImprimeGuiaTransitoPelvoro", false},
        {"ex_impressao_guia_transito_lorvantis", "ImprimeGuiaTransitoLorvantis", false},
        {"ex_impressao_guia_transito_kelmora", "ImprimeGuiaTransitoKelmora", false},
        {"ex_impressao_guia_transito_kelmora_osmerado", "ImprimeGuiaTransitoKelmoraOsmerado", false},
        {"ex_ImpressaoGuiaTransitoKelmoraDurbo", "ImprimeGuiaTransitoKelmoraDurbo", false},
        {"ex_impressao_guia_transito_trelmavok", "ImprimeGuiaTransitoTrelmavok", false},
        {"ex_impressao_guia_transito_dunvek", "ImprimeGuiaTransitoDunvek", false},
        {"ex_impressao_guia_transito_dunvek_para", "ImprimeGuiaTransitoDunvekPara", false},
        {"ex_ImpressaoGuiaTransitoZimbet", "ImprimeGuiaTransitoZimbet", false},
        {"ex_impressao_guia_transito_zimbet_pentrovilan", "ImprimeGuiaTransitoZimbetPentrovilan", false},
        {"ex_impressao_guia_transito_durbo", "ImprimeGuiaTransitoDurbo", false},
        {"ex_impressao_guia_transito_dorvanil", "ImprimeGuiaTransitoDorvanil", false},
        {"ex_impressao_guia_transito_olvenco", "ImprimeGuiaTransitoOlvenco", false},
        {"ex_impressao_guia_transito_wqnbeef", "ImprimeGuiaTransitoWqnBeef", false},
        {"ex_impressao_guia_transito_qzt_alimentos", "ImprimeGuiaTransitoQztAlimentos", false},
    };
    // Guards the table's size, 18 certificates and 20 guides; change it together with the rows.
    EXPECT_EQ(std::size(exportacoes), 38u);
    for (const Exportacao& e : exportacoes) {
        const std::string erro = MensagemDe([&] {
            // The flag must match the export's real signature. Simbolo is simply told the type, so
            // a wrong flag would pass the wrong kind of window with no compile error.
            if (e.avulsa)
                kortavo.Simbolo<void(host::TF_CertificadoInspecaoAvulsa*&)>(e.nome)(avulsa);
            else
                kortavo.Simbolo<void(host::TF_CertificadoInspecao*&)>(e.nome)(certificado);
        });
        // Every layout is in: an export prints, or raises what its print raises, never a missing layout.
        EXPECT_EQ(erro.find("ainda não está disponível"), std::string::npos) << e.nome << ": " << erro;
        // Looks for the routine's own name, such as "(rotina ImprimeGuiaTransitoDurbo)", in the
        // error. Other errors are accepted, since a print may fail for its own reasons here.
        EXPECT_EQ(erro.find(std::string("(rotina ") + e.rotina + ")"), std::string::npos) << e.nome;
    }
    // Exports take the window pointer by reference and could therefore reset it; after 36 calls it
    // must still be set.
    EXPECT_NE(certificado, nullptr) << "the export hands the host's window on and leaves it";
    rtl::FreeAndNil(certificado);
    rtl::FreeAndNil(avulsa);
}

} // namespace
