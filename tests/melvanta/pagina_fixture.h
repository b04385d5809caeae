// The page tests of the detail window: the list open on the test's database, rows of the
// reference tables the pages read, and helpers that leave an edit, read a lookup's offer and
// answer the page's dialogs.
#pragma once

#include "tests/melvanta/detalhe_fixture.h"

#include <string>
#include <vector>

namespace melvanta::testing {

class PaginaTest : public DetalheTest {
protected:
    // The list reads the rows again after the test's own script.
    void Prepara(const std::string& script) {
        db->runScript(script);
        Lista().MainTable->Close();
        Lista().MainTable->Open();
    }
    static void MostraAba(TF_ParametrosVendaDetalhe& d, const char* pagina, const char* paginas = nullptr,
                          const char* aba = nullptr) {
        auto escolhe = [&](rtl::TPageControl* pc, const char* nome) {
            auto* folha = d.Controle<rtl::TTabSheet>(nome);
            ASSERT_NE(folha, nullptr) << nome;
            if (pc->ActivePage() != folha) {
                ASSERT_TRUE(pc->SelectPage(folha)) << nome;
            }
        };
        escolhe(d.PageControl1, pagina);
        if (paginas != nullptr) escolhe(d.Controle<rtl::TPageControl>(paginas), aba);
    }
    // Types text into the edit and tries to leave it for another control: false when the edit
    // kept the focus.
    static bool DigitaESai(TF_ParametrosVendaDetalhe& d, const char* edit, const std::string& texto,
                           const char* outro = "DBEdit4") {
        auto* e = d.Controle<rtl::TWinControl>(edit);
        if (texto.empty()) {
            testsupport::Focus(*e);
            e->SetText("");
        } else {
            testsupport::Retype(*e, texto);
        }
        return rtl::Input::Focus(*d.Controle<rtl::TWinControl>(outro));
    }
    static std::string Rotulo(TF_ParametrosVendaDetalhe& d, const char* nome) {
        return d.Controle<rtl::TControl>(nome)->Caption();
    }
    // What the next lookup offers in its first column; the lookup is then cancelled.
    void LeOferta(std::vector<std::string>& oferta) {
        modais.Expect("F_PesquisaGlobalXE", [&oferta](rtl::TCustomForm& f) {
            auto& p = dynamic_cast<morva::TF_PesquisaGlobalXE&>(f);
            for (p.cdsMain->First(); !p.cdsMain->Eof(); p.cdsMain->Next())
                oferta.push_back(p.cdsMain->Fields[0]->AsString());
            testsupport::PressEsc(f);
        });
    }
    int Linhas(const std::string& tabela, const std::string& condicao = "1 = 1") {
        return static_cast<int>(
            Consulta("SELECT COUNT(*) FROM " + tabela + " WHERE " + condicao).rows.at(0).at(0).asInteger());
    }
    static void SomenteLeitura(server::Database& base) {
        base.runScript(
            "INSERT INTO MORVA.DIREITO_USUARIO (USERNAME, PROGRAMA, NO_INSERT, NO_UPDATE, NO_DELETE) "
            "VALUES ('VENDAS', NULL, 0, 1, 0);");
    }
};

} // namespace melvanta::testing
