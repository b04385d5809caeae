// A page of the detail window that keeps state of its own (child lists, dialogs, handlers beyond
// the families): made with the window after the page tables, told each show step by name, the
// read-only mode, the save's child posts and the billing sub-tab the user chose.
#pragma once

#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "platform/data/FireDAC.h"
#include "platform/vcl/cxGrid.h"

#include <memory>
#include <string>
#include <vector>

namespace melvanta::paginas {

class TPaginaDetalhe {
public:
    explicit TPaginaDetalhe(TF_ParametrosVendaDetalhe& janela) : janela(janela) {}
    virtual ~TPaginaDetalhe() = default;
    TPaginaDetalhe(const TPaginaDetalhe&) = delete;
    TPaginaDetalhe& operator=(const TPaginaDetalhe&) = delete;

    // Runs after the show step of that name.
    virtual void Passo(const std::string&) {}
    virtual void SomenteLeitura() {}
    // The save's child posts, before the row's own save.
    virtual void PostaFilhos() {}
    // Runs after the window's base close step, whatever its answer.
    virtual void Fecha() {}
    virtual void MudouSubAba(const std::string&) {}

protected:
    TF_ParametrosVendaDetalhe& janela;

    // The window's own helpers the families use.
    void Habilita(const std::vector<std::string>& nomes, bool ligado, rtl::TColor corDesligado);
    void Limpa(const std::vector<std::string>& colunas);
    void PoeEmEdicao();
    bool Mostrando() const;
    bool SomenteLeituraAtivo() const { return janela.NO_Update; }
    std::string Empresa() const;
    rtl::TField* Campo(const std::string& coluna) const;
    void Poe(const std::string& coluna, const rtl::Variant& valor);
    // A row never stored is saved first (checks, rule book, base save), then back in edit; false
    // when a check refused it.
    bool GravaLinhaNova();
    // A row being inserted or edited is saved (a new one as above), then back in edit; false when
    // a check refused it.
    bool GravaEmEdicao();
    // The window's switch that lets a cost object's exit check test the account restriction.
    void ValidaObjetoCusto(bool valida);
    bool ValidaObjetoCusto() const;
    template <class T> T* C(const std::string& nome) const { return janela.Controle<T>(nome); }

    // A child or list query on the library's connection, with its data source.
    void Consulta(std::unique_ptr<rtl::TFDQuery>& q, std::unique_ptr<rtl::TDataSource>& ds, const char* nome,
                  const std::string& sql);
    // A read-only grid over a data source; columns as "FIELD=Caption".
    rtl::TcxGridDBTableView* Grade(const char* nome, const char* pai, rtl::TDataSource* ds,
                                   const std::vector<std::string>& colunas);
    void Clique(const char* nome, std::function<void()> acao);
    void Saida(const char* nome, std::function<void()> acao);
    // F3 in the edit runs acao.
    void TeclaF3(const char* nome, std::function<void()> acao);
    static bool EmEdicao(const rtl::TDataSet* d) {
        return d != nullptr && (d->State() == rtl::dsEdit || d->State() == rtl::dsInsert);
    }
    static void AplicaJa(rtl::TDataSet* d);
    // A child list kept in cached updates, written to its table by the key fields (";" between).
    static void EmCache(rtl::TFDQuery& q, const char* tabela, const char* chaves);
    // The window's company bound to :CODIGO_EMPRESA before each opening of the list.
    void LigaEmpresa(rtl::TFDQuery& q);
    static void Reabre(rtl::TFDQuery& q);
};

std::vector<std::unique_ptr<TPaginaDetalhe>> CriaPaginas(TF_ParametrosVendaDetalhe& janela);

} // namespace melvanta::paginas
