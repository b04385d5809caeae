// The order header fields' tests: the header window with its readiness flags readable and the
// add-item click counted, the shared lookup window created, and helpers that run an exit handler
// and tell whether it refused, and that answer the next lookup by picking rows or cancelling.
#pragma once

#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "tests/kortavo/orders/digitacao_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace kortavo::testing {

class CabecalhoEspiao : public TF_DigitacaoPedidoDetalhe {
public:
    explicit CabecalhoEspiao(rtl::TComponent* owner) : TF_DigitacaoPedidoDetalhe(owner) {
        B_Adiciona->OnClick = [this](rtl::TObject*) { ++adiciona; };
    }
    bool ativaConsultaSEFAZ(double) override { return false; }
    void ExibeNumeroReservado() override {
        ++numeroReservado;
        TF_DigitacaoPedidoDetalhe::ExibeNumeroReservado();
    }
    bool& Flag(const std::string& nome) {
        if (nome == "Agente") return Agente_OK;
        if (nome == "Cliente") return Cliente_OK;
        if (nome == "Secao") return Secao_OK;
        if (nome == "Categoria") return Categoria_OK;
        if (nome == "Tabela") return TabelaPreco_OK;
        if (nome == "Condicao") return CondicaoPagamento_OK;
        if (nome == "Especie") return EspeciePagamento_OK;
        if (nome == "Nota") return NotaDevolucao_Ok;
        if (nome == "Data") return DataEntrega_OK;
        return QuantidadePrevista_OK;
    }
    void PoeTodos(bool v) {
        for (const char* f : {"Agente", "Cliente", "Secao", "Categoria", "Tabela", "Condicao", "Especie", "Nota",
                              "Data", "Quantidade"})
            Flag(f) = v;
    }
    std::string& Uf() { return vUf_Cliente; }
    bool& Sair() { return sair; }
    bool& RepresentanteDigitando() { return vRepresentanteDigitando; }
    int adiciona = 0;
    int numeroReservado = 0;
};

class CabecalhoFixture : public DigitacaoFixture {
protected:
    void SetUp() override {
        DigitacaoFixture::SetUp();
        pesquisa = rtl::New<TF_PesquisaGlobal5>(&app.App());
        F_PesquisaGlobal5 = pesquisa;
    }
    void TearDown() override {
        if (detalhe != nullptr) rtl::Free(detalhe);
        detalhe = nullptr;
        F_PesquisaGlobal5 = nullptr;
        rtl::Free(pesquisa);
        DigitacaoFixture::TearDown();
    }

    void Lista(int empresa = 1) {
        Abre(empresa);
        Busca();
    }

    CabecalhoEspiao& Cria() {
        if (detalhe != nullptr) rtl::Free(detalhe);
        detalhe = rtl::New<CabecalhoEspiao>(janela);
        return *detalhe;
    }

    void Roda(const std::function<void(CabecalhoEspiao&)>& script, bool novo) {
        CabecalhoEspiao& d = Cria();
        modals.Expect("F_DigitacaoPedidoDetalhe", [&d, script](rtl::TCustomForm&) {
            script(d);
            // Leaving without saving: what the test typed is put back first.
            rtl::TQuery& m = *d.MainTable;
            if (m.State() == rtl::dsInsert || m.State() == rtl::dsEdit) m.Cancel();
            if (d.Visible() && d.ModalResult() == rtl::mrNone) d.SetModalResult(rtl::mrCancel);
        });
        if (novo) d.NovoRegistro(*janela->MainTable);
        else d.AlteraRegistro(*janela->MainTable);
    }
    void Novo(const std::function<void(CabecalhoEspiao&)>& script) { Roda(script, true); }
    void Altera(int numero, const std::function<void(CabecalhoEspiao&)>& script) {
        Vai(numero);
        Roda(script, false);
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

    rtl::TField& F(const std::string& campo) { return *janela->MainTable->FieldByName(campo); }
    std::string S(const std::string& campo) { return janela->MainTable->FieldByName(campo)->AsString(); }

    void Exec(const std::string& sql) { sessao->execute(sql); }

    // The next lookup: its statement and rows (the first column of each) are kept, then row
    // `linha` (from 1) is confirmed, or the lookup is cancelled when linha is 0.
    void Pesquisa(int linha, int coluna = 1) {
        modals.Expect("F_PesquisaGlobal5", [this, linha, coluna](rtl::TCustomForm& f) {
            auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
            textoPesquisa = p.Query->SQL.Text();
            linhasPesquisa.clear();
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next()) {
                std::string l;
                for (int i = 0; i < coluna; ++i)
                    l += (i ? "|" : "") + p.Query->Fields[i]->AsString();
                linhasPesquisa.push_back(l);
            }
            if (linha == 0 || linhasPesquisa.empty()) {
                testsupport::PressEsc(f);
                return;
            }
            testsupport::PickRow(*p.DBGrid1, linha);
            testsupport::DblClick(*p.DBGrid1);
        });
    }

    TF_PesquisaGlobal5* pesquisa = nullptr;
    CabecalhoEspiao* detalhe = nullptr;
    std::string textoPesquisa;
    std::vector<std::string> linhasPesquisa;
};

} // namespace kortavo::testing
