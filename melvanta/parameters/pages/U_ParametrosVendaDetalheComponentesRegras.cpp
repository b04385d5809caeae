// Components the save's rules read, made here from binding rows on their pages when no page has
// made them already (the pages are built first), and the two lists the rules query.
#include "components/Montagem.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/parameters/U_ParametrosVenda.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"

namespace melvanta {

namespace {

using T = TTipoCampo;

// The binding rows: page of each control as its page gives it.
std::vector<TCampoPagina> CamposRegras() {
    // These rows are a fallback. When the credit page has already made edtRotinaInadimplencia,
    // that control stays and the row here is skipped, even though it names another parent.
    return {
        {T::Edit, "edtEmitente", "CODIGO_EMITENTE", "Emitente", "TabSheet6", nullptr},
        {T::Edit, "edtRotinaInadimplencia", "ROTINA_BLOQUEIO_INADIMPLENCIA", "Rotina",
         "tabBloqueioDesbloqueio", nullptr},
        {T::Edit, "DBEdittipocadastro", "CODIGO_TIPO_CADASTRO", "Tipo Cadastro", "tabRoteirizacao", nullptr},
    };
}

} // namespace

// Makes what is missing and leaves what is there: each edit is looked up by name first, and each
// query is built only while its pointer is null. A second call therefore adds nothing. The two
// queries are prepared here but not opened.
void TF_ParametrosVendaDetalhe::MontaComponentesRegras() {
    // The edits bind to the list window's main row; without that window they are created with a
    // null source.
    rtl::TDataSource* linha = F_ParametrosVenda != nullptr ? F_ParametrosVenda->dsMainTable.get() : nullptr;
    for (const TCampoPagina& c : CamposRegras()) {
        if (FindComponent(c.nome) != nullptr) continue;
        auto* e = morva::montagem::Cria<rtl::TDBEdit>(this, c.nome, Controle<rtl::TWinControl>(c.pai));
        e->SetDataSource(linha);
        e->SetDataField(c.coluna);
    }
    // Done outside the loop so that it also covers an edit made earlier by its page.
    if (auto* rotina = Controle<rtl::TDBEdit>("edtRotinaInadimplencia"))
        rotina->SetCharCase(rtl::ecUpperCase);

    if (Q_ClientesSafeTrace == nullptr) {
        Q_ClientesSafeTrace = std::make_unique<rtl::TFDQuery>("Q_ClientesSafeTrace");
        // Without the global library the query still exists, with a null connection.
        Q_ClientesSafeTrace->Connection = Global_Library != nullptr ? Global_Library->DBXConnection : nullptr;
        Q_ClientesSafeTrace->SQL.SetText("SELECT cl.codigo_cliente, cl.cgc, cl.razao_social\n"
                                         "  FROM MORVA_FIN.CLIENTE cl\n"
                                         " WHERE cl.ativo_safe_trace =  1\n"
                                         " ORDER BY cl.razao_social");
        DS_ClientesSafeTrace = std::make_unique<rtl::TDataSource>("DS_ClientesSafeTrace");
        DS_ClientesSafeTrace->SetDataSet(Q_ClientesSafeTrace.get());
    }
    if (Q_Permissao_Agente == nullptr) {
        Q_Permissao_Agente = std::make_unique<rtl::TFDQuery>("Q_Permissao_Agente");
        Q_Permissao_Agente->Connection = Global_Library != nullptr ? Global_Library->DBXConnection : nullptr;
        // Each decode turns the flag 1 into Sim and anything else, null included, into Não. The
        // parameter id_parametro has to be set before the query is opened.
        Q_Permissao_Agente->SQL.SetText(
            "select p.*,\n"
            "       decode(p.gerente, 1, 'Sim', 'Não') descricao_gerente,\n"
            "       decode(p.supervisor, 1, 'Sim', 'Não') descricao_supervisor,\n"
            "       decode(p.vendedor, 1, 'Sim', 'Não') descricao_vendedor,\n"
            "       decode(p.representante, 1, 'Sim', 'Não') descricao_representante,\n"
            "       decode(p.revenda, 1, 'Sim', 'Não') descricao_revenda,\n"
            "       decode(p.suplente, 1, 'Sim', 'Não') descricao_suplente,\n"
            "       decode(p.promotor, 1, 'Sim', 'Não') descricao_promotor,\n"
            "       decode(p.demonstrador, 1, 'Sim', 'Não') descricao_demonstrador\n"
            "  from morva_ven.permissao_tipo_agente p\n"
            " where p.id_parametro = :id_parametro");
        // The source is joined to the query as soon as both exist, so a control bound to it
        // follows a later open.
        DS_Permissao_Agente = std::make_unique<rtl::TDataSource>("DS_Permissao_Agente");
        DS_Permissao_Agente->SetDataSet(Q_Permissao_Agente.get());
    }
}

} // namespace melvanta
