// The twelve pages of the detail window and the binding rows of the controls the window makes on
// them: each page's rows from its own unit, and the shipping page's grid, made with the rest.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheCreditoCobranca.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheFamilias.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheIntegracao.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePaginasProprias.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheRecepcao.h"

#include <cstring>

namespace melvanta {

using T = TTipoCampo;

// The element type is melvanta's own TPaginaDetalhe, a name and caption pair, not the class of
// that name in paginas. The names are also the parents that the binding rows give, such as
// "TabSheet7" in CamposPedido, so renaming a tab here means changing those rows too. The list is
// built at the first call and the reference stays valid until the program ends.
const std::vector<TPaginaDetalhe>& PaginasDetalhe() {
    static const std::vector<TPaginaDetalhe> paginas{
        {"TabSheet2", "Parâmetros Gerais"},
        {"tabEstoqueCentralizado", "Estoque"},
        {"TabSheet7", "Pedido"},
        {"TabSheet5", "Faturamento"},
        {"TabSheet6", "Frete"},
        {"TabSheetExp", "Expedição"},
        {"TabSheet15", "Recepção de Produtos"},
        {"TabSheet8", "ICMS"},
        {"TabSheet9", "Crédito e Cobrança"},
        {"TabSheet10", "Certificado Inspeção Sanitária"},
        {"TabSheet24", "Devolução Nota de Saída"},
        {"tabRoteirizacao", "Integração"},
    };
    return paginas;
}

namespace {

// The shipping page's grid: the window makes it with its other controls, as the show step and the
// save's checks read it; the shipping page's unit lays out its rows.
std::vector<TCampoPagina> CamposOutrasPaginas() {
    // The null column, caption and options mark a control that is bound to no field of its own;
    // its parent is the tab of that name in PaginasDetalhe.
    return {
        {T::Grade, "cxDBVerticalGrid1", nullptr, nullptr, "TabSheetExp", nullptr},
    };
}

// Appends in order and drops no duplicates. Taking origem by value lets the callers pass the
// temporary vector a function has just returned.
template <class V> void Junta(V& destino, V origem) {
    destino.insert(destino.end(), origem.begin(), origem.end());
}

} // namespace

// The lambda runs once, at the first call, and later calls return the same vector. The rows stand
// in the order of the Junta calls, and a new page's rows reach the window's list by a call added
// here.
const std::vector<TCampoPagina>& CamposDetalhe() {
    static const std::vector<TCampoPagina> campos = [] {
        std::vector<TCampoPagina> todos;
        Junta(todos, paginas::CamposGerais());
        Junta(todos, paginas::CamposEstoque());
        Junta(todos, paginas::CamposPedido());
        Junta(todos, paginas::CamposDatasEntrega());
        Junta(todos, paginas::CamposHorarios());
        Junta(todos, paginas::CamposCertificado());
        Junta(todos, paginas::CamposFaturamento());
        Junta(todos, paginas::CamposNotas());
        Junta(todos, paginas::CamposNfe());
        Junta(todos, paginas::CamposFundeinfra());
        Junta(todos, paginas::CamposFrete());
        Junta(todos, paginas::CamposIcms());
        Junta(todos, paginas::CamposDevolucaoFreteIntegracao());
        Junta(todos, paginas::CamposCreditoCobranca());
        Junta(todos, paginas::CamposRecepcao());
        Junta(todos, CamposOutrasPaginas());
        return todos;
    }();
    return campos;
}

// Order matters to the two lookups below, which stop at the first match. The vector is never
// changed once built, so pointers to its elements stay valid.
const std::vector<TMembroFamilia>& MembrosFamilia() {
    static const std::vector<TMembroFamilia> membros = [] {
        std::vector<TMembroFamilia> todos;
        Junta(todos, paginas::MembrosGerais());
        Junta(todos, paginas::MembrosPedido());
        Junta(todos, paginas::MembrosHorarios());
        Junta(todos, paginas::MembrosNotas());
        Junta(todos, paginas::MembrosFaturamento());
        Junta(todos, paginas::MembrosIcms());
        Junta(todos, paginas::MembrosDevolucaoFreteIntegracao());
        Junta(todos, paginas::MembrosCreditoCobranca());
        Junta(todos, paginas::MembrosRecepcao());
        return todos;
    }();
    return membros;
}

const std::vector<TMembroHora>& MembrosHora() {
    static const std::vector<TMembroHora> horas = [] {
        // The same control and column stand as an hour row in CamposPedido; the two must keep the
        // same names.
        std::vector<TMembroHora> todas{
            {"edtHorarioCancelamentoPedido", "HR_EXECUCAO_JOB_CANCEL_PEDIDO"},
        };
        Junta(todas, paginas::HorasCreditoCobranca());
        return todas;
    }();
    return horas;
}

// Returns a pointer into the static list, which the caller must not free, or null when no family
// has that edit.
const TMembroFamilia* MembroPorEdit(const std::string& edit) {
    for (const TMembroFamilia& m : MembrosFamilia())
        if (edit == m.edit) return &m;
    return nullptr;
}

// A family may have no button, and the null test must come first: comparing a std::string with a
// null pointer is undefined.
const TMembroFamilia* MembroPorBotao(const std::string& botao) {
    for (const TMembroFamilia& m : MembrosFamilia())
        if (m.botao != nullptr && botao == m.botao) return &m;
    return nullptr;
}

} // namespace melvanta
