// The price-release tests: the demo database at a fixed clock, the list window created hidden as
// the order header window keeps it, the shared lookup window, and helpers that open a release in
// the detail window with a script, pick lookup rows and read the stored rows back.
#pragma once

#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/items/U_LiberacaoPreco.h"
#include "kortavo/items/U_LiberacaoPrecoDetalhe.h"
#include "tests/kortavo/orders/digitacao_fixture.h"

#include <functional>
#include <string>

namespace kortavo::testing {

class LiberacaoFixture : public DigitacaoFixture {
protected:
    void SetUp() override {
        DigitacaoFixture::SetUp();
        pesquisa = rtl::New<TF_PesquisaGlobal5>(&app.App());
        F_PesquisaGlobal5 = pesquisa;
        sessao->execute("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(:E); END;", {{"E", 1}});
        // Company 1 owns its tables; the manager may release outside the bands unless a test says not.
        // The demo's own releases would hide what each test stores.
        Exec("DELETE FROM MORVA_VEN.LIBERACAO_PRECO");
        Exec("UPDATE MORVA_VEN.PARAMETROS SET TABELA_PRECO_DESCENTRALIZADA = 1 WHERE CODIGO_EMPRESA = 1");
        Exec("UPDATE MORVA_RH.FUNCIONARIO SET PERMITE_PREC_FORA_FX_LIBERACAO = 1 WHERE USERNAME = 'GERENTE'");
        lista = rtl::New<TF_LiberacaoPreco>(&app.App());
    }
    void TearDown() override {
        if (lista != nullptr) rtl::Free(lista);
        lista = nullptr;
        F_PesquisaGlobal5 = nullptr;
        rtl::Free(pesquisa);
        DigitacaoFixture::TearDown();
    }

    void Exec(const std::string& sql, const server::Binds& binds = {}) { sessao->execute(sql, binds); }

    // Lists a company's releases as the order header window does.
    void Lista(int empresa = 1) {
        lista->SelecionaEmpresa(empresa);
        lista->B_LocalizaClick(lista->B_Localiza);
    }

    // A band of the manager's.
    void Faixa(int id, double minimo, double maximo, const std::string& tipo = "P") {
        Exec("INSERT INTO MORVA_VEN.FAIXA_LIBERACAO_PRECO (ID_FAIXA_LIBERACAO_PRECO, PERCENTUAL_MINIMO, "
             "PERCENTUAL_MAXIMO, TIPO_FAIXA) VALUES (:I, :A, :B, :T)",
             {{"I", id}, {"A", minimo}, {"B", maximo}, {"T", tipo}});
        Exec("INSERT INTO MORVA_VEN.FAIXA_LIBERACAO_PRECO_USER (ID_FAIXA_LIBERACAO_PRECO, USUARIO) VALUES (:I, 'GERENTE')",
             {{"I", id}});
    }
    void Direito(bool permite) {
        Exec("UPDATE MORVA_RH.FUNCIONARIO SET PERMITE_PREC_FORA_FX_LIBERACAO = :P WHERE USERNAME = 'GERENTE'",
             {{"P", permite ? 1 : 0}});
    }

    // A stored release of company 1 (customer 101, representative 201, table 100, product 1001).
    void Liberacao(int id, double data, double anterior, double liberado, int tabela = 1, int produto = 1) {
        Exec("INSERT INTO MORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
             "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO, "
             "PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO, USUARIO) VALUES (:I, 1, 101, 201, :T, NULL, :P, :A, :L, "
             ":D, 'VENDAS')",
             {{"I", id}, {"T", tabela}, {"P", produto}, {"A", anterior}, {"L", liberado}, {"D", server::Value(server::Date{data})}});
    }

    // Opens the detail window for a new release (or the current one), runs the script inside it;
    // a release still in insert or edit afterwards is left without saving.
    void Detalhe(bool novo, const std::function<void(TF_LiberacaoPrecoDetalhe&)>& script) {
        modals.Expect("F_LiberacaoPrecoDetalhe", [script](rtl::TCustomForm& f) {
            auto& d = dynamic_cast<TF_LiberacaoPrecoDetalhe&>(f);
            script(d);
            if (d.Visible() && d.ModalResult() == rtl::mrNone) {
                rtl::TQuery& m = *F_LiberacaoPreco->MainTable;
                if (m.State() == rtl::dsInsert || m.State() == rtl::dsEdit) m.Cancel();
                d.SetModalResult(rtl::mrCancel);
            }
        });
        lista->B_NovoClick(novo ? static_cast<rtl::TObject*>(lista->B_Novo) : lista->B_Altera);
    }

    // Runs a handler; true when it ended with a silent abort.
    static bool Recusa(const std::function<void()>& f) {
        try {
            f();
            return false;
        } catch (const rtl::EAbort&) {
            return true;
        }
    }

    rtl::TField& F(const std::string& campo) { return *lista->MainTable->FieldByName(campo); }
    std::string S(const std::string& campo) { return lista->MainTable->FieldByName(campo)->AsString(); }
    double D(const std::string& campo) { return lista->MainTable->FieldByName(campo)->AsFloat(); }

    int Contagem(const std::string& onde = "1 = 1") {
        return static_cast<int>(Valor("SELECT COUNT(*) FROM MORVA_VEN.LIBERACAO_PRECO WHERE " + onde).asReal());
    }

    // The next lookup answers with row `linha` (from 1), or is cancelled with 0.
    void Pesquisa(int linha) {
        modals.Expect("F_PesquisaGlobal5", [linha](rtl::TCustomForm& f) {
            auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
            if (linha == 0 || p.Query->IsEmpty()) {
                testsupport::PressEsc(f);
                return;
            }
            testsupport::PickRow(*p.DBGrid1, linha);
            testsupport::DblClick(*p.DBGrid1);
        });
    }

    TF_PesquisaGlobal5* pesquisa = nullptr;
    TF_LiberacaoPreco* lista = nullptr;
};

} // namespace kortavo::testing
