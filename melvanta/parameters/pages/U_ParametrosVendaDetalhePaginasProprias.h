// The page tables and the stateful pages of the general, stock, order-date, order-hour,
// certificate and billing (invoice kinds, NF-e, Fundeinfra, freight) pages.
#pragma once

#include "melvanta/parameters/pages/U_ParametrosVendaDetalheFamilias.h"

#include <memory>
#include <vector>

namespace melvanta {
// A forward declaration is enough, as the functions below take the window by reference.
class TF_ParametrosVendaDetalhe;
}

namespace melvanta::paginas {

// Distinct from melvanta's type of the same short name, which PaginasDetalhe lists. Code that
// receives one of the unique_ptr results below needs the full class, since destroying the pointer
// calls its destructor.
class TPaginaDetalhe;

// The tables come back by value; CamposDetalhe and MembrosFamilia each join them once and keep the
// result.
std::vector<TCampoPagina> CamposGerais();
std::vector<TMembroFamilia> MembrosGerais();
std::vector<TCampoPagina> CamposEstoque();
std::vector<TCampoPagina> CamposDatasEntrega();
std::vector<TCampoPagina> CamposHorarios();
std::vector<TMembroFamilia> MembrosHorarios();
std::vector<TCampoPagina> CamposCertificado();
std::vector<TCampoPagina> CamposNotas();
std::vector<TMembroFamilia> MembrosNotas();
std::vector<TCampoPagina> CamposNfe();
std::vector<TCampoPagina> CamposFundeinfra();
std::vector<TCampoPagina> CamposFrete();

// The caller owns the page returned; CriaPaginas collects them in its vector.
std::unique_ptr<TPaginaDetalhe> CriaPaginaGerais(TF_ParametrosVendaDetalhe& janela);
std::unique_ptr<TPaginaDetalhe> CriaPaginaDatasEntrega(TF_ParametrosVendaDetalhe& janela);
std::unique_ptr<TPaginaDetalhe> CriaPaginaHorarios(TF_ParametrosVendaDetalhe& janela);
std::unique_ptr<TPaginaDetalhe> CriaPaginaCertificado(TF_ParametrosVendaDetalhe& janela);
std::unique_ptr<TPaginaDetalhe> CriaPaginaNotas(TF_ParametrosVendaDetalhe& janela);
std::unique_ptr<TPaginaDetalhe> CriaPaginaNfe(TF_ParametrosVendaDetalhe& janela);
std::unique_ptr<TPaginaDetalhe> CriaPaginaFundeinfra(TF_ParametrosVendaDetalhe& janela);
std::unique_ptr<TPaginaDetalhe> CriaPaginaFrete(TF_ParametrosVendaDetalhe& janela);

} // namespace melvanta::paginas
