// What the report, export and preview tests share: the library's database on a small in-memory
// server with one table of mixed column kinds, a private folder for the files written, scripted
// dialogs and modal windows, the errors the application received, and a PATH of the test's own.
#pragma once

#include "kortavo/Kortavo.h"
#include "kortavo/framework/U_Datamodule_Library.h"
#include "platform/core/Settings.h"
#include "platform/data/DBTables.h"
#include "platform/print/Report.h"
#include "server/Session.h"
#include "tests/support/Ui.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kortavo::testing {

inline const char* kEsquemaRelatorio = R"(
CREATE TABLE MORVA_VEN.ITEM_RELATORIO (
  CODIGO     NUMBER(6) NOT NULL PRIMARY KEY,
  DESCRICAO  VARCHAR2(60),
  PESO       NUMBER(12,3),
  EMISSAO    DATE
);
INSERT INTO MORVA_VEN.ITEM_RELATORIO VALUES (1, 'Picanha resfriada', 12.5, TO_DATE('03/02/2025', 'DD/MM/YYYY'));
INSERT INTO MORVA_VEN.ITEM_RELATORIO VALUES (2, 'Costela; rm -rf', NULL, NULL);
INSERT INTO MORVA_VEN.ITEM_RELATORIO VALUES (3, NULL, 7, TO_DATE('28/02/2025', 'DD/MM/YYYY'));
)";

class RelatorioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (DataModule_Library == nullptr) IniciaBiblioteca();
        db = server::Database::memory();
        db->createAdministrator("MORVA", "morva-test");
        db->runScript(kEsquemaRelatorio);
        session = server::Session::connect(db, "MORVA", "morva-test");
        session->setAutoCommit(true);
        DataModule_Library->Database1->SetHandle(session->handle());

        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string nome = std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name();
        for (char& c : nome)
            if (c == '/') c = '_';
        pasta = std::filesystem::temp_directory_path() / ("morva-rel-" + nome);
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);

        if (const char* p = std::getenv("PATH")) pathOriginal = p;
        Application->OnException = [this](rtl::TObject*, const rtl::Exception& e) {
            erros.push_back(e.what());
        };
    }

    void TearDown() override {
        Application->OnException = nullptr;
        DataModule_Library->Database1->SetHandle(nullptr);
        rtl::Settings::Instance().Reset();
        setenv("PATH", pathOriginal.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(pasta, ec);
    }

    // An empty folder is the only place programs are looked for: no spreadsheet opener exists.
    void SemProgramas() {
        std::filesystem::create_directories(pasta / "bin");
        setenv("PATH", (pasta / "bin").c_str(), 1);
    }

    // A desktop opener on the PATH that writes each argument it gets on a line of its own into
    // a file, then ends with the exit code given.
    std::filesystem::path OpenerFalso(int codigoSaida) {
        SemProgramas();
        const std::filesystem::path registro = pasta / "opener.log";
        const std::filesystem::path script = pasta / "bin" / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                              << registro.string() << "'; done\nexit " << codigoSaida << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return registro;
    }

    static std::string Le(const std::filesystem::path& arquivo) {
        std::ifstream in(arquivo, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::unique_ptr<rtl::TQuery> Consulta(const std::string& sql) {
        auto q = std::make_unique<rtl::TQuery>();
        q->SQL.SetText(sql);
        q->Open();
        return q;
    }

    std::shared_ptr<server::Database> db;
    std::unique_ptr<server::Session> session;
    std::filesystem::path pasta;
    std::string pathOriginal;
    std::vector<std::string> erros;
    testsupport::ScriptedDialogs dialogs;
    testsupport::ScriptedModals modals;
};

// A band report of n detail lines, ten to a page.
struct RelatorioPaginas {
    explicit RelatorioPaginas(int linhas) : fonte({"LINHA"}, Linhas(linhas)) {
        report.Name = "ppRelatorio";
        report.DataSource = &fonte;
        report.PaperHeight = 297;
        report.MarginTop = report.MarginBottom = 10;
        report.Detail.Height = 27.7; // ten lines fill the printable height
        auto& texto = report.Detail.Add<rtl::TReportDBText>("DBTexto");
        texto.DataField = "LINHA";
        report.BeforePrint = [this](rtl::TReport&) { ++producoes; };
    }
    static std::vector<std::vector<rtl::Variant>> Linhas(int n) {
        std::vector<std::vector<rtl::Variant>> r;
        for (int i = 1; i <= n; ++i)
            r.push_back({rtl::Variant("linha " + std::to_string(i))});
        return r;
    }
    rtl::MemoryDataSource fonte;
    rtl::TReport report;
    int producoes = 0;
};

} // namespace kortavo::testing
