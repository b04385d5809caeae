// The tab "Integração", sub-tabs "Sistema de Roteirização" and "Sistema Monitoramento": which
// route planner and which monitoring service the company uses, with the panels and pages each one
// shows, the folders of the exchanged files and the integration API records.
#include "components/Montagem.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/U_ParametrosVenda.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <filesystem>
#include <system_error>

namespace melvanta {

namespace paginas {

using T = TTipoCampo;
using F = TFormaValidador;

// Returns one row per control: kind, name, bound column, caption, parent and options. Each parent
// is listed above its children, except tabRoteirizacao, which the table names only as the parent
// of pgIntegracao. The three layout and type combos have just their labels here;
// LigaIntegracaoRoteirizacao creates them, so a combo added there needs its label row in this
// table. The control names are also looked up as text further down, so renaming one means changing
// those strings too.
std::vector<TCampoPagina> CamposIntegracaoRoteirizacao() {
    // Parent of the routing panels; cbxLayoutIntegracaoCloseUp shows, hides and moves most of
    // them.
    constexpr const char* r = "TabSheet1";
    // Parent of the monitoring controls: the layout panel and the page control whose pages follow
    // LAYOUT_INTEGRACAO.
    constexpr const char* m = "TabSheet4";
    // ID_API_RAVEX is bound to two edits, dbIdApiRav2 on the routing tab and dbApiIntegracaoRavex2
    // on the monitoring tab, so both work on one stored value. Rows with a null column, such as
    // labels, panels and buttons, hold no data. In the radio rows each choice pairs its caption
    // with a code, as in "Faturados=F|Aprovados=A".
    return {
        {T::Paginas, "pgIntegracao", nullptr, nullptr, "tabRoteirizacao", nullptr},
        {T::Aba, "TabSheet1", nullptr, "Sistema de Roteirização", "pgIntegracao", nullptr},
        {T::Aba, "TabSheet4", nullptr, "Sistema Monitoramento", "pgIntegracao", nullptr},
        {T::Aba, "tabSafeTrace", nullptr, "Safe Trace - Garantia Procedência", "pgIntegracao", nullptr},
        {T::Aba, "tabJCOM", nullptr, "JCOM", "pgIntegracao", nullptr},
        {T::Aba, "tabPreCadastroCliente", nullptr, "Integração Pré Cadastro Cliente", "pgIntegracao",
         nullptr},
        {T::Aba, "tabMultiCTe", nullptr, "Multi CTe", "pgIntegracao", nullptr},
        {T::Painel, "pnlRotaPedido", nullptr, nullptr, r, nullptr},
        {T::Radio, "rgRoteirizarPedido", "ROTEIRIZAR_PEDIDOS", "Roteirizar Pedidos", "pnlRotaPedido",
         "Faturados=F|Aprovados=A"},
        {T::Radio, "rgRoteirizarPedidoFiltro", "ROTEIRIZAR_PEDIDOS_FILTRO", "Filtro Pedido", "pnlRotaPedido",
         "Data de Faturamento=F|Data de Emissão=E|Data de Entrega=T"},
        {T::Rotulo, "LabelLayoutRoteirizacao", nullptr, "Layout Integração", "pnlRotaPedido", nullptr},
        {T::Painel, "pnlApiRavex", nullptr, nullptr, r, nullptr},
        {T::Rotulo, "LabelIdApiRavex", nullptr, "ID API", "pnlApiRavex", nullptr},
        {T::Edit, "dbIdApiRav2", "ID_API_RAVEX", nullptr, "pnlApiRavex", nullptr},
        {T::Botao, "btnIdApiRav2", nullptr, nullptr, "pnlApiRavex", nullptr},
        {T::Texto, "DBTextApiRavex", "DSC_API_CARGA_TRAFEGUS", nullptr, "pnlApiRavex", nullptr},
        {T::Rotulo, "LabelIdEmpresaRavex", nullptr, "ID Empresa Ravex", "pnlApiRavex", nullptr},
        {T::Edit, "DBEdit2", "ID_EMPRESA_RAVEX", nullptr, "pnlApiRavex", nullptr},
        {T::Rotulo, "LabelIdEmbarcadorRavex", nullptr, "ID Embarcador Ravex", "pnlApiRavex", nullptr},
        {T::Edit, "DBE_IdEmbacadorRavex", "ID_EMBARCADOR_RAVEX", nullptr, "pnlApiRavex", nullptr},
        {T::Painel, "pnlExportacao", nullptr, nullptr, r, nullptr},
        {T::Painel, "pnlCaminhoImportacao", nullptr, nullptr, "pnlExportacao", nullptr},
        {T::Rotulo, "lblCaminhoArqivoImportacao", nullptr, "Caminho Arquivo Importação",
         "pnlCaminhoImportacao", nullptr},
        {T::Edit, "edtCaminhoArquivoImportacao", "CAMINHO_IMP_PED_ROTEIRIZADOR", nullptr,
         "pnlCaminhoImportacao", nullptr},
        {T::Botao, "btnCaminhoArquivoImportacao", nullptr, nullptr, "pnlCaminhoImportacao", nullptr},
        {T::Painel, "pnlCaminhoExportacao", nullptr, nullptr, "pnlExportacao", nullptr},
        {T::Rotulo, "LabelCaminhoExportacao", nullptr, "Caminho Arquivo Exportação", "pnlCaminhoExportacao",
         nullptr},
        {T::Edit, "edtCaminhoArquivoExportacao", "CAMINHO_GRAVACAO_ARQUIVO_EXP", nullptr,
         "pnlCaminhoExportacao", nullptr},
        {T::Botao, "btnCaminhoArquivoExportacao", nullptr, nullptr, "pnlCaminhoExportacao", nullptr},
        {T::Painel, "pnlWebservice", nullptr, nullptr, r, nullptr},
        {T::Rotulo, "LabelUsuarioWs", nullptr, "Usuário WebService", "pnlWebservice", nullptr},
        {T::Edit, "DBEdit6", "USUARIO_WS_VISILOG", nullptr, "pnlWebservice", nullptr},
        {T::Rotulo, "LabelSenhaWs", nullptr, "Senha WebService", "pnlWebservice", nullptr},
        {T::Edit, "DBEdit34", "SENHA_WS_VISILOG", nullptr, "pnlWebservice", nullptr},
        {T::Painel, "pnlDespesaPedagio", nullptr, nullptr, r, nullptr},
        {T::Rotulo, "LabelDespesaPedagio", nullptr, "Despesa Pedágio", "pnlDespesaPedagio", nullptr},
        {T::Edit, "edtDespesaPedagio", "CODIGO_DESPESA_PEDAGIO", nullptr, "pnlDespesaPedagio", nullptr},
        {T::Botao, "btnDespesaPedagio", nullptr, nullptr, "pnlDespesaPedagio", nullptr},
        {T::Texto, "DBTextDespesaPedagio", "DESCRICAO_DESPESA_PEDAGIO", nullptr, "pnlDespesaPedagio",
         nullptr},
        {T::Painel, "pnlAtualizaCoordenadasCliente", nullptr, nullptr, r, nullptr},
        {T::Check, "dbckbAtualizaCoordenadasCliente", "ATUALIZAR_COORDENADAS_CLIENTE",
         "Atualizar Latitude e Longitude no cadastro de Clientes ao Importar Rotas",
         "pnlAtualizaCoordenadasCliente", nullptr},
        // Sistema Monitoramento
        {T::Painel, "pnlLayoutIntegracao", nullptr, nullptr, m, nullptr},
        {T::Check, "chkUtilizaMonitoramento", "UTILIZA_MONITORAMENTO_VIAGEM",
         "Utiliza Sistema de Monitoramento de Viagens", "pnlLayoutIntegracao", nullptr},
        {T::Rotulo, "LabelLayoutMonitoramento", nullptr, "Layout Integração", "pnlLayoutIntegracao", nullptr},
        {T::Paginas, "pgcLayoutIntegracao", nullptr, nullptr, m, nullptr},
        {T::Aba, "tbsRavex", nullptr, "Ravex 1.0", "pgcLayoutIntegracao", nullptr},
        {T::Aba, "tbsPathFind", nullptr, "PathFind", "pgcLayoutIntegracao", nullptr},
        {T::Aba, "tbsTrafegus", nullptr, "Trafegus", "pgcLayoutIntegracao", nullptr},
        {T::Aba, "tbsRavex2", nullptr, "Ravex 2.0", "pgcLayoutIntegracao", nullptr},
        {T::Grupo, "GroupBoxWebServiceRavex", nullptr, "Web Service", "tbsRavex", nullptr},
        {T::Rotulo, "LabelUsuarioRavex", nullptr, "Usuário", "GroupBoxWebServiceRavex", nullptr},
        {T::Edit, "edtUsuario", "WEB_SERVICE_USUARIO", nullptr, "GroupBoxWebServiceRavex", nullptr},
        {T::Rotulo, "LabelSenhaRavex", nullptr, "Senha", "GroupBoxWebServiceRavex", nullptr},
        {T::Edit, "edtSenha", "WEB_SERVICE_SENHA", nullptr, "GroupBoxWebServiceRavex", nullptr},
        {T::Rotulo, "LabelHostRavex", nullptr, "Host", "GroupBoxWebServiceRavex", nullptr},
        {T::Edit, "edtHost", "WEB_SERVICE_HOST", nullptr, "GroupBoxWebServiceRavex", nullptr},
        {T::Rotulo, "LabelUrlRavex", nullptr, "URL", "GroupBoxWebServiceRavex", nullptr},
        {T::Edit, "edtUrl", "WEB_SERVICE_URL", nullptr, "GroupBoxWebServiceRavex", nullptr},
        {T::Rotulo, "LabelCaminhoExportacaoXml", nullptr, "Caminho Arquivo Exportação", "tbsRavex", nullptr},
        {T::Edit, "edtCaminhoExportacao", "CAMINHO_EXPORTACAO_XML", nullptr, "tbsRavex", nullptr},
        {T::Botao, "SpeedButton5", nullptr, nullptr, "tbsRavex", nullptr},
        {T::Rotulo, "LabelTempMinima", nullptr, "Temperatura Mínima", "tbsRavex", nullptr},
        {T::Edit, "edtTempMinima", "TEMPERATURA_MINIMA", nullptr, "tbsRavex", nullptr},
        {T::Rotulo, "LabelTempMaxima", nullptr, "Temperatura Máxima", "tbsRavex", nullptr},
        {T::Edit, "edtTempMaxima", "TEMPERATURA_MAXIMA", nullptr, "tbsRavex", nullptr},
        {T::Rotulo, "LabelCodigoCancelamento", nullptr, "Código Cancelamento", "tbsRavex", nullptr},
        {T::Edit, "edtCodigoCancelamento", "CODIGO_CANCELAMENTO", nullptr, "tbsRavex", nullptr},
        {T::Rotulo, "LabelTipoMonitoramento", nullptr, "Tipo Monitoramento", "tbsRavex", nullptr},
        {T::Rotulo, "LabelApiPathFind", nullptr, "API Integração", "tbsPathFind", nullptr},
        {T::Edit, "dbAPI_IntegracaoPathFind", "ID_API_CARGA_PATHFIND", nullptr, "tbsPathFind", nullptr},
        {T::Botao, "btAPI_IntegracaoPathFind", nullptr, nullptr, "tbsPathFind", nullptr},
        {T::Texto, "DBTextApiPathFind", "DSC_API_CARGA_PATHFIND", nullptr, "tbsPathFind", nullptr},
        {T::Rotulo, "LabelApiTrafegus", nullptr, "API Integração", "tbsTrafegus", nullptr},
        {T::Edit, "dbAPI_IntegracaoTrafegus", "ID_API_CARGA_TRAFEGUS", nullptr, "tbsTrafegus", nullptr},
        {T::Botao, "btAPI_IntegracaoTrafegus", nullptr, nullptr, "tbsTrafegus", nullptr},
        {T::Texto, "DBTextApiTrafegus", "DSC_API_CARGA_TRAFEGUS", nullptr, "tbsTrafegus", nullptr},
        {T::Rotulo, "LabelCodigoPgr", nullptr, "Código PGR Padrão", "tbsTrafegus", nullptr},
        {T::Edit, "dbCodigoPGR_Padrao", "CODIGO_PGR_PADRAO", nullptr, "tbsTrafegus", nullptr},
        {T::Rotulo, "LabelApiRavex2", nullptr, "API Integração", "tbsRavex2", nullptr},
        {T::Edit, "dbApiIntegracaoRavex2", "ID_API_RAVEX", nullptr, "tbsRavex2", nullptr},
        {T::Botao, "btAPI_IntegracaoRavex2", nullptr, nullptr, "tbsRavex2", nullptr},
        {T::Texto, "DBTextApiRavex2", "DSC_API_CARGA_TRAFEGUS", nullptr, "tbsRavex2", nullptr},
    };
}

// Gives the lookup edits of these two sub-tabs: one expense and four API records. Each row ties an
// edit to its button, its code column, its description column and the query that lists the
// choices. The names must match rows of CamposIntegracaoRoteirizacao.
std::vector<TMembroFamilia> MembrosIntegracaoRoteirizacao() {
    // Choice list shared by the four API lookups. It has no WHERE clause, so each of them offers
    // the same records, whichever planner or monitoring service it belongs to.
    constexpr const char* api = "SELECT ID_INTEGRACAO_API \"Código\", NOME \"Nome\"\n"
                                "  FROM MORVA_MAT.INTEGRACAO_API\n ORDER BY NOME";
    // Builds an API row from the four values that differ between them: edit, button, key column
    // and description column. The list, the table INTEGRACAO_API and its NAME and key columns are
    // fixed here, so a change to the lookup reaches all four rows at once.
    auto membroApi = [&](const char* edit, const char* botao, const char* coluna, const char* descricao) {
        return TMembroFamilia{edit,
                              botao,
                              coluna,
                              descricao,
                              api,
                              1,
                              2,
                              1,
                              F::Descricao,
                              "MORVA_MAT.INTEGRACAO_API",
                              "NOME",
                              "ID_INTEGRACAO_API",
                              "",
                              nullptr,
                              false,
                              true,
                              true};
    };
    // The expense row differs from the API rows: its list is limited to tipo_despesa 'C', and it
    // pairs F::Propria with null table and column names, where the API rows pair F::Descricao with
    // real ones.
    return {
        {"edtDespesaPedagio", "btnDespesaPedagio", "CODIGO_DESPESA_PEDAGIO", "DESCRICAO_DESPESA_PEDAGIO",
         "SELECT codigo_despesa \"Código\", descricao \"Descrição\"\n  FROM MORVA_FRO.TIPO_DESPESA\n"
         " WHERE tipo_despesa = 'C'\n ORDER BY codigo_despesa",
         1, 2, 2, F::Propria, nullptr, nullptr, nullptr, nullptr, nullptr, false, false, true},
        membroApi("dbIdApiRav2", "btnIdApiRav2", "ID_API_RAVEX", "DSC_API_CARGA_TRAFEGUS"),
        membroApi("dbAPI_IntegracaoPathFind", "btAPI_IntegracaoPathFind", "ID_API_CARGA_PATHFIND",
                  "DSC_API_CARGA_PATHFIND"),
        membroApi("dbAPI_IntegracaoTrafegus", "btAPI_IntegracaoTrafegus", "ID_API_CARGA_TRAFEGUS",
                  "DSC_API_CARGA_TRAFEGUS"),
        // The Ravex 2.0 page writes the column its edit shows.
        membroApi("dbApiIntegracaoRavex2", "btAPI_IntegracaoRavex2", "ID_API_RAVEX",
                  "DSC_API_CARGA_TRAFEGUS"),
    };
}

} // namespace paginas

namespace {

// Which routing panels a layout shows; a layout not listed shows what Null shows.
struct TLayoutRoteirizacao {
    // Matches CODIGO of kQLayoutIntegracao, which is what LAYOUT_EXPORTACAO_DADOS stores.
    int layout; // 0: Null
    // The order matters, since the table below fills these by position: swapping two of them would
    // compile and show the wrong panels.
    bool apiRavex, exportacao, coordenadas, webservice, pedagio;
};
// The row for 0 must stay last: cbxLayoutIntegracaoCloseUp takes the last element as its starting
// choice and keeps it when no code matches. Layout 3, for example, shows the export, coordinates
// and toll panels, while layout 4 shows the Ravex API panel alone. A code of 7 would match nothing
// and show only the export panel.
constexpr TLayoutRoteirizacao kLayoutsRoteirizacao[] = {
    {1, false, true, false, false, false}, {2, false, true, false, true, false},
    {3, false, true, true, false, true},   {4, true, false, false, false, false},
    {5, false, true, false, false, false}, {0, false, true, false, false, false},
};

// The monitoring page each monitoring layout shows alone.
struct TLayoutMonitoramento {
    // Code compared as text with the LAYOUT_INTEGRACAO column, so case and blanks count.
    const char* layout;
    // Name of a tab of pgcLayoutIntegracao, looked up when the layout is applied.
    const char* pagina;
};
// Holds the same four codes as kQLayoutMonitoramento. A code added only to that query could be
// chosen but would leave the tabs as they were, because an unlisted layout changes none of them.
constexpr TLayoutMonitoramento kLayoutsMonitoramento[] = {
    {"R", "tbsRavex"}, {"P", "tbsPathFind"}, {"T", "tbsTrafegus"}, {"X", "tbsRavex2"}};

// Fixed list built from DUAL, with no table behind it. The codes are stored in the record and
// drive kLayoutsRoteirizacao, so renumbering one would change the meaning of saved rows; a new
// code without a row there shows the panels of Null.
constexpr const char* kQLayoutIntegracao =
    "SELECT 1 CODIGO, 'Roteirizador' DESCRICAO FROM DUAL\nUNION ALL\n"
    "SELECT 2 CODIGO, 'Roteirizador Visilog' DESCRICAO FROM DUAL\nUNION ALL\n"
    "SELECT 3 CODIGO, 'Pathfind' DESCRICAO FROM DUAL\nUNION ALL\n"
    "SELECT 4 CODIGO, 'Ravex 2.0' DESCRICAO FROM DUAL\nUNION ALL\n"
    "SELECT 5 CODIGO, 'Roadnet' DESCRICAO FROM DUAL";
// Same CODIGO and DESCRICAO aliases as the other two lists, which lets one lambda set up all three
// combos.
constexpr const char* kQLayoutMonitoramento =
    "SELECT 'R' CODIGO, 'RAVEX 1.0' DESCRICAO FROM DUAL\nUNION ALL\n"
    "SELECT 'P' CODIGO, 'PATHFIND' DESCRICAO FROM DUAL\nUNION ALL\n"
    "SELECT 'T' CODIGO, 'TRAFEGUS' DESCRICAO FROM DUAL\nUNION ALL\n"
    "SELECT 'X' CODIGO, 'Ravex 2.0' DESCRICAO FROM DUAL";
// These codes go to TIPO_MONITORAMENTO through cmbDistribuicao. No panel depends on them.
constexpr const char* kQTipoMonitoramento =
    "SELECT 'DIS' CODIGO, 'Distribuição' DESCRICAO FROM DUAL\nUNION ALL\n"
    "SELECT 'DRI' CODIGO, 'Distribuição com gerenciamento de risco' DESCRICAO FROM DUAL\nUNION ALL\n"
    "SELECT 'TRF' CODIGO, 'Transfência' DESCRICAO FROM DUAL\nUNION ALL\n"
    "SELECT 'TRI' CODIGO, 'Transferência com gerenciamento de risco' DESCRICAO FROM DUAL\nUNION ALL\n"
    "SELECT 'GRI' CODIGO, 'Apenas gerenciamento de risco' DESCRICAO FROM DUAL";

// Starting folder for EscolhePasta when the edit is blank. It resolves the Linux link to the
// running executable and drops the file name: /opt/app/bin/prog gives /opt/app/bin.
std::string PastaDoPrograma() {
    // The overload taking an error code reports a failed read here instead of throwing; the caller
    // then gets an empty string.
    std::error_code erro;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", erro);
    return erro ? std::string() : exe.parent_path().string();
}

} // namespace

// Adds what the tables cannot express: the list queries, the three combos and the event handlers.
// It finds controls by name, so the page must already be built; apart from the combos' parents, a
// control that is not found is skipped.
void TF_ParametrosVendaDetalhe::LigaIntegracaoRoteirizacao() {
    // With no global library the queries are created with a null connection, and with no main form
    // the combos get a null data source. The wiring still runs to its end.
    rtl::TFDConnection* conexao = Global_Library != nullptr ? Global_Library->DBXConnection : nullptr;
    rtl::TDataSource* linha = F_ParametrosVenda != nullptr ? F_ParametrosVenda->dsMainTable.get() : nullptr;
    // Creates a query and the data source over it, both owned by the form's members. The queries
    // are not opened here; Passo32Monitoramento opens the two for monitoring.
    auto lista = [&](std::unique_ptr<rtl::TFDQuery>& q, std::unique_ptr<rtl::TDataSource>& ds,
                     const char* nome, const char* sql) {
        // The query is made first because the data source keeps a plain pointer to it.
        q = std::make_unique<rtl::TFDQuery>(nome);
        q->Connection = conexao;
        q->SQL.SetText(sql);
        // Skips the two characters "Q_" of the name, so "Q_LayoutIntegracao" yields
        // "DS_LayoutIntegracao". A name without that prefix would lose its first two letters.
        ds = std::make_unique<rtl::TDataSource>(std::string("DS_") + (nome + 2));
        ds->SetDataSet(q.get());
    };
    // The lists must exist before the combos below, which take the raw pointers of these data
    // sources.
    lista(Q_LayoutIntegracao, DS_LayoutIntegracao, "Q_LayoutIntegracao", kQLayoutIntegracao);
    lista(Q_LayoutIntegracaoMonitoramento, DS_LayoutIntegracaoMonitoramento,
          "Q_LayoutIntegracaoMonitoramento", kQLayoutMonitoramento);
    lista(Q_TipoMonitoramento, DS_TipoMonitoramento, "Q_TipoMonitoramento", kQTipoMonitoramento);
    // Each combo has two sources: the record, which receives the chosen code in its column, and
    // the fixed list, which supplies code and description.
    auto combo = [&](const char* nome, const char* pai, const char* coluna, rtl::TDataSource* fonte) {
        auto* c = morva::montagem::Cria<rtl::TDBLookupComboBox>(this, nome, Controle<rtl::TWinControl>(pai));
        c->SetDataSource(linha);
        c->SetDataField(coluna);
        c->ListSource = fonte;
        c->KeyField = "CODIGO";
        c->ListField = "DESCRICAO";
        // All three combos share one handler. It ignores its sender and works out the whole layout
        // again, so it does not matter which of them closed.
        c->OnCloseUp = [this](rtl::TObject* s) { cbxLayoutIntegracaoCloseUp(s); };
    };
    combo("cbxLayoutIntegracao", "pnlRotaPedido", "LAYOUT_EXPORTACAO_DADOS", DS_LayoutIntegracao.get());
    combo("cmbLayoutIntegracao", "pnlLayoutIntegracao", "LAYOUT_INTEGRACAO",
          DS_LayoutIntegracaoMonitoramento.get());
    combo("cmbDistribuicao", "tbsRavex", "TIPO_MONITORAMENTO", DS_TipoMonitoramento.get());
    // Hidden at the start; cbxLayoutIntegracaoCloseUp shows it for layout 3 only.
    if (auto* p = Controle<rtl::TControl>("pnlAtualizaCoordenadasCliente")) p->SetVisible(false);
    // The paths cannot be typed; they are filled through EscolhePasta, which writes the bound
    // column.
    for (const char* nome :
         {"edtCaminhoArquivoImportacao", "edtCaminhoArquivoExportacao", "edtCaminhoExportacao"})
        if (auto* e = Controle<rtl::TCustomEdit>(nome)) e->SetReadOnly(true);
    // The stored passwords show as asterisks; only the display changes, not the value.
    for (const char* nome : {"DBEdit34", "edtSenha"})
        if (auto* e = Controle<rtl::TCustomEdit>(nome)) e->PasswordChar = '*';
    // Applies the layout again whenever the monitoring tab is shown, so its pages match the
    // record's current LAYOUT_INTEGRACAO.
    if (auto* aba = Controle<rtl::TTabSheet>("TabSheet4"))
        aba->OnShow = [this](rtl::TObject* s) { cbxLayoutIntegracaoCloseUp(s); };
    // The inner handler copies the three pointers, so they must be string literals or other text
    // that outlives the form; a temporary string's buffer would be gone by the time of the click.
    auto pasta = [this](const char* botao, const char* edit, const char* coluna) {
        if (auto* b = Controle<rtl::TControl>(botao))
            b->OnClick = [this, botao, edit, coluna](rtl::TObject*) { EscolhePasta(botao, edit, coluna); };
    };
    pasta("btnCaminhoArquivoExportacao", "edtCaminhoArquivoExportacao", "CAMINHO_GRAVACAO_ARQUIVO_EXP");
    pasta("btnCaminhoArquivoImportacao", "edtCaminhoArquivoImportacao", "CAMINHO_IMP_PED_ROTEIRIZADOR");
    pasta("SpeedButton5", "edtCaminhoExportacao", "CAMINHO_EXPORTACAO_XML");
    // The edit is read-only: any key opens the folder choice.
    if (auto* e = Controle<rtl::TWinControl>("edtCaminhoExportacao"))
        e->OnKeyDown = [this](rtl::TObject*, rtl::Word&, rtl::TShiftState) {
            // Passes the button's name as well, so a disabled SpeedButton5 blocks the keyboard
            // route just as it blocks the click.
            EscolhePasta("SpeedButton5", "edtCaminhoExportacao", "CAMINHO_EXPORTACAO_XML");
        };
    // Filters typed characters for the PGR code.
    if (auto* e = Controle<rtl::TWinControl>("dbCodigoPGR_Padrao"))
        e->OnKeyPress = [this](rtl::TObject* s, char& tecla) { dbCodigoPGR_PadraoKeyPress(s, tecla); };
    // These two edits have no key handler of their own.
    for (const char* nome : {"dbIdApiRav2", "dbApiIntegracaoRavex2"})
        if (auto* e = Controle<rtl::TWinControl>(nome)) e->OnKeyDown = nullptr;
}

// Brings both sub-tabs into line with the two chosen layouts. The routing layout comes from the
// combo's key, the monitoring layout from the record. Visibility is settled first and positions
// after it, because each panel's place depends on whether the one above is visible. It can be run
// repeatedly, as it computes everything from the current state.
void TF_ParametrosVendaDetalhe::cbxLayoutIntegracaoCloseUp(rtl::TObject*) {
    auto* combo = Controle<rtl::TDBLookupComboBox>("cbxLayoutIntegracao");
    const rtl::Variant chave = combo != nullptr ? combo->KeyValue() : rtl::Variant();
    // An empty key, or a missing combo, becomes 0, the Null layout. The fallback of -1 matches no
    // row either, so both end with the same panels.
    const int k = chave.IsNullOrEmpty() ? 0 : static_cast<int>(ConverteTextoNumero(chave.AsString(), -1));
    const std::string m = Texto("LAYOUT_INTEGRACAO");
    auto visivel = [this](const char* nome, bool v) {
        if (auto* c = Controle<rtl::TControl>(nome)) c->SetVisible(v);
    };
    // Checks the code before touching any tab. Without this, an empty or unlisted layout would
    // hide all four pages.
    const bool conhecido = [&] {
        for (const TLayoutMonitoramento& l : kLayoutsMonitoramento)
            if (m == l.layout) return true;
        return false;
    }();
    // Exactly one page stays visible: "T" shows tbsTrafegus and hides the other three.
    if (conhecido)
        for (const TLayoutMonitoramento& l : kLayoutsMonitoramento)
            if (auto* aba = Controle<rtl::TTabSheet>(l.pagina)) aba->SetTabVisible(m == l.layout);
    // Under Ravex 1.0 the import edit and its button appear only for routing layout 1. This comes
    // before the web service panel is placed, since that step reads the edit's visibility.
    if (m == "R")
        for (const char* nome :
             {"lblCaminhoArqivoImportacao", "edtCaminhoArquivoImportacao", "btnCaminhoArquivoImportacao"})
            visivel(nome, k == 1);
    // Starts from the last row, the one for Null, and replaces it only if a code matches, so the
    // pointer is never null.
    const TLayoutRoteirizacao* layout = &kLayoutsRoteirizacao[std::size(kLayoutsRoteirizacao) - 1];
    for (const TLayoutRoteirizacao& l : kLayoutsRoteirizacao)
        if (l.layout == k) layout = &l;
    visivel("pnlApiRavex", layout->apiRavex);
    visivel("pnlExportacao", layout->exportacao);
    visivel("pnlCaminhoImportacao", true);
    visivel("pnlAtualizaCoordenadasCliente", layout->coordenadas);
    auto* web = Controle<rtl::TControl>("pnlWebservice");
    auto* importacao = Controle<rtl::TControl>("edtCaminhoArquivoImportacao");
    // Places the panel right below the import edit, overlapping it by one pixel, or in its place
    // if the edit is hidden. With the edit at top 20 and height 21, the panel goes to 40 or to 19.
    if (web != nullptr && importacao != nullptr)
        web->SetTop(importacao->Visible() ? importacao->Top() + importacao->Height() - 1
                                          : importacao->Top() - 1);
    visivel("pnlWebservice", layout->webservice);
    visivel("pnlDespesaPedagio", layout->pedagio);
    // Needs the web service panel's final position and visibility, both set above. With that panel
    // at 40 and 50 high, the toll panel goes to 90; if it is hidden, the toll panel takes over its
    // top, 40.
    if (auto* pedagio = Controle<rtl::TControl>("pnlDespesaPedagio"); pedagio != nullptr && web != nullptr)
        pedagio->SetTop(web->Visible() ? web->Top() + web->Height() : web->Top());
    auto* exportacao = Controle<rtl::TControl>("pnlExportacao");
    auto* caminhoExp = Controle<rtl::TControl>("pnlCaminhoExportacao");
    auto* caminhoImp = Controle<rtl::TControl>("pnlCaminhoImportacao");
    // Fits the outer panel to the path panels inside it plus two pixels: two panels of 40 give 82.
    if (exportacao != nullptr && caminhoExp != nullptr && caminhoImp != nullptr)
        exportacao->SetHeight(caminhoExp->Height() + 2 + (caminhoImp->Visible() ? caminhoImp->Height() : 0));
}

// Lets the user pick a folder and stores it in the given column. Nothing happens when NO_Update is
// set, the button is missing or disabled, or the record is not being edited.
void TF_ParametrosVendaDetalhe::EscolhePasta(const char* botao, const char* edit, const char* coluna) {
    auto* b = Controle<rtl::TControl>(botao);
    if (NO_Update || b == nullptr || !b->Enabled() || !Editando()) return;
    auto* e = Controle<rtl::TControl>(edit);
    // The dialog opens at the path already in the edit. Text made only of blanks counts as empty
    // and gives way to the program's folder, which may itself be empty if it could not be read.
    std::string pasta = e != nullptr ? rtl::Trim(e->Text()) : std::string();
    if (pasta.empty()) pasta = PastaDoPrograma();
    std::string escolhida = pasta;
    // Cancelling leaves the column as it was.
    if (!rtl::SelectDirectory("", pasta, escolhida)) return;
    // Writes to the record's field, not to the edit, so the path is part of the pending edit and
    // is kept or dropped with it.
    MainTable->FieldByName(coluna)->SetValue(rtl::Variant(escolhida));
}

// Digits and the editing keys copy, backspace, paste and cut.
void TF_ParametrosVendaDetalhe::dbCodigoPGR_PadraoKeyPress(rtl::TObject*, char& Key) {
    // Tests the character code, so '7' passes and both 'a' and '-' do not.
    const bool digito = Key >= '0' && Key <= '9';
    // Setting Key to 0 is how a VCL key handler discards a character. The numbers are control
    // codes: Ctrl+C is 3 as C is the third letter, Ctrl+V 22 and Ctrl+X 24. Others, such as Ctrl+A
    // with code 1, are discarded.
    if (!digito && Key != 3 && Key != 8 && Key != 22 && Key != 24) Key = 0;
}

// Applies the layouts without waiting for a combo to close; the argument is unused by the handler.
void TF_ParametrosVendaDetalhe::Passo30LayoutIntegracao() {
    cbxLayoutIntegracaoCloseUp(this);
}

// Opens the two monitoring lists, skipping one already open so its query is not run again.
// LigaIntegracaoRoteirizacao must have run before, since it creates both queries and they are used
// here without a null check.
void TF_ParametrosVendaDetalhe::Passo32Monitoramento() {
    if (!Q_TipoMonitoramento->Active()) Q_TipoMonitoramento->Open();
    if (!Q_LayoutIntegracaoMonitoramento->Active()) Q_LayoutIntegracaoMonitoramento->Open();
}

} // namespace melvanta
