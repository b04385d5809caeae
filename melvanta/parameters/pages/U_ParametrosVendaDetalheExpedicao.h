// The tab "Expedição" of the detail window: its vertical grid built from one table of rows, the
// dependent rows, the three button rows with their display texts and the expand/collapse buttons.
#pragma once

#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePagina.h"
#include "platform/vcl/cxVGrid.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

namespace melvanta {

// The company's tendal exceptions as "code-description" items joined by ";", as last loaded.
extern std::string TextoExcecoesTendal;

namespace paginas {

class TPaginaExpedicao : public TPaginaDetalhe {
public:
    explicit TPaginaExpedicao(TF_ParametrosVendaDetalhe& janela);

    void Passo(const std::string& passo) override;

    rtl::TcxDBVerticalGrid* cxDBVerticalGrid1 = nullptr;
    rtl::TcxEditorRow* Linha(const std::string& nome) const;

    // The dependent-row states of the current values; clears nothing.
    void HabilitaDesabilitaSubNiveisExpedicao();
    void CarregaExcecoesTendal();
    std::string EstacoesTrabalhoCaixaria(double empresa) const;
    std::string EstacoesTrabalhoCarneOsso(double empresa) const;
    void cxDBVerticalGrid1DBEditorRow9EditPropertiesButtonClick();
    void EstacoesTrabalhoButtonClick(int caixaria);
    void b_ExpandirClick();
    void b_RetrairClick();
    // Whether the button of that button row works.
    bool BotaoHabilitado(const std::string& linha) const;
    // The list of a drop-down row, by its dataset's name ("Q_Layout"...); null when unknown.
    rtl::TFDQuery* Lista(const std::string& nome) const;

private:
    struct TLista {
        std::unique_ptr<rtl::TFDQuery> q;
        std::unique_ptr<rtl::TDataSource> ds;
    };
    std::map<std::string, TLista> listas_;
    void MontaListas();
    void ReabreListas(std::initializer_list<const char*> nomes);
    bool botaoExcecoes_ = false;
    bool botaoEstacoes_ = false;
    void MudouValor(const std::string& nome);
    void Abre(const char* linha, bool aberta);
    bool Ligado(const char* coluna) const;
    std::string Estacoes(double empresa, const char* flag) const;
};

std::unique_ptr<TPaginaDetalhe> CriaPaginaExpedicao(TF_ParametrosVendaDetalhe& janela);

} // namespace paginas
} // namespace melvanta
