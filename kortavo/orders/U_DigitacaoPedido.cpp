// TF_DigitacaoPedido: creation, showing, the search with its filter panel, the items level, the
// order grid with its colours and button states, and the print marks.
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"

#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/framework/U_Texto.h"
#include "kortavo/loading/U_SEFAZ.h"
#include "platform/core/SysUtils.h"

#include <charconv>
#include <cmath>

namespace kortavo {

// Builds the order list window and runs its searches. Each search starts from the list statement
// kept at creation, replaces its comment markers with conditions, binds the parameters and opens
// MainTable. The open event then copies the listed keys into a database list table and loads the
// items of those orders in one query, which the grid nests under each order. Moving the focus sets
// the command buttons again from the current row. Print marks go through the same posts as real
// saves, and the shared flags vSelecao, marcaDaCelula_ and pendentesAntes_ keep the two apart.
TF_DigitacaoPedido* F_DigitacaoPedido = nullptr;

namespace {

using montagem::BotaoBarra;
using montagem::Cria;

// Indexes of the search field.
enum Campo { cNumeroPedido, cCategoria, cRomaneio, cCliente, cCnpj, cEquipe, cRegiao };

// What each situation box selects and the colour its orders are drawn in.
struct Situacao {
    // Component name of the check box, given to it when the constructor creates it from this
    // table.
    const char* nome;
    const char* legenda;
    // Text that SITUACAO_PED must hold. It goes quoted into the search condition and is compared
    // exactly with the grid cell, so spelling and accents have to match what the list query
    // returns.
    const char* valor;
    // Copied to the font of the check box. The grid takes its colour from that font and not from
    // this table, so the box serves as the legend of the list.
    rtl::TColor cor;
};

constexpr rtl::TColor Rgb(int r, int g, int b) {
    // Red sits in the lowest byte and blue in the third, the reverse of the usual hexadecimal
    // notation: Rgb(0x1E, 0x90, 0xFF) gives 0xFF901E.
    return static_cast<rtl::TColor>(r | (g << 8) | (b << 16));
}

// In the order the search reads them.
constexpr Situacao kSituacoes[8] = {
    {"cbIncompletos", "Incompletos", "Incompleto", Rgb(0xFF, 0x00, 0x00)},
    {"cbPendentes", "Pendentes", "Pendente", Rgb(0x1E, 0x90, 0xFF)},
    {"cbExpedidos", "Expedidos", "Expedido", Rgb(0x00, 0x80, 0x00)},
    {"cbEmExpedicao", "Em Expedição", "Em Expedição", Rgb(0x00, 0xFF, 0x80)},
    {"cbAprovados", "Aprovados", "Aprovado", Rgb(0x00, 0x00, 0xFF)},
    {"cbCancelados", "Cancelados", "Cancelado", Rgb(0x8C, 0x00, 0x8C)},
    {"cbFaturados", "Faturados", "Faturado", Rgb(0x80, 0x80, 0x80)},
    {"cbReprovados", "Reprovados", "Reprovado", Rgb(0xFF, 0x6F, 0x28)},
};

constexpr rtl::TColor kFundoSelecionado = Rgb(0x0A, 0x24, 0x6A);
constexpr rtl::TColor kBranco = Rgb(0xFF, 0xFF, 0xFF);

std::string SubstituiTodos(std::string texto, const std::string& antigo, const std::string& novo) {
    // The search goes on after the inserted text, so a replacement that contains the marker itself
    // is not replaced again and the loop ends. The marker must not be empty, since an empty text
    // is found at every position. A text without the marker comes back unchanged.
    for (std::size_t p = texto.find(antigo); p != std::string::npos; p = texto.find(antigo, p + novo.size()))
        texto.replace(p, antigo.size(), novo);
    return texto;
}

// Day 0 of the date type (30/12/1899) was a Saturday.
double SegundaDaSemana(double hoje) {
    // The floor drops the time of day, also for dates before day 0, where a plain cast would round
    // towards zero and land on the following day.
    const long dia = static_cast<long>(std::floor(hoje));
    // The remainder is the number of days since Monday. Day 2 is a Monday: (2 + 5) % 7 is 0, so it
    // stays. Day 8 is a Sunday: 13 % 7 is 6, so it goes back to day 2. The extra + 7 and second %
    // 7 keep the result between 0 and 6 for negative days, because % in C++ keeps the sign of its
    // left side.
    return static_cast<double>(dia - ((dia + 5) % 7 + 7) % 7);
}

rtl::TCheckBox* Caixa(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome,
                      const std::string& legenda) {
    return CriaComLegenda<rtl::TCheckBox>(dono, pai, nome, legenda);
}

rtl::TButton* Botao(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome,
                    const std::string& legenda) {
    return CriaComLegenda<rtl::TButton>(dono, pai, nome, legenda);
}

rtl::TQuery* Consulta(std::unique_ptr<rtl::TQuery>& q, const std::string& nome, const std::string& sql) {
    // The member passed in owns the query; the pointer returned is only a view of it. The query is
    // not opened here, so parameters can still be bound by whoever opens it.
    q = std::make_unique<rtl::TQuery>(nome);
    q->DatabaseName = "Data_Base";
    q->SQL.SetText(sql);
    return q.get();
}

rtl::TcxGridColumn* Coluna(rtl::TcxCustomGridTableView* view, const std::string& campo,
                           const std::string& titulo, int banda, const std::string& formato = "") {
    rtl::TcxGridColumn* c = view->CreateColumn();
    c->DataBinding.FieldName = campo;
    c->Caption = titulo;
    // The index follows the order of the AddBand calls, so inserting a band in the middle moves
    // the columns of the later ones. The items view adds no bands and passes 0 throughout.
    c->Position.BandIndex = banda;
    c->Properties.DisplayFormat = formato;
    // Columns are read-only from the start; the print mark column turns editing back on for
    // itself.
    c->Options.Editing = false;
    return c;
}

// A key as the id-list statement reads it: whole numbers without a point, the rest in the
// shortest text that reads back the same, never in the user's decimal format.
std::string NumeroNaLista(double v) {
    // Large enough for either form: the shortest text of a double takes at most 24 characters, and
    // the whole numbers let through below have at most 16 digits and a sign.
    char texto[32];
    // The bound of 9e15 lies under 2^53, where a double still holds each whole number exactly, and
    // well inside long long. So 42.0 becomes 42 and 12.5 stays 12.5, while a larger value goes
    // through the floating form. The separator is a point whatever the locale, which matters
    // because the keys themselves are joined by commas.
    const double inteiro = std::trunc(v);
    const auto fim = inteiro == v && std::fabs(v) < 9e15
                         ? std::to_chars(texto, texto + sizeof texto, static_cast<long long>(inteiro)).ptr
                         : std::to_chars(texto, texto + sizeof texto, v).ptr;
    // to_chars writes no terminating zero, so the end it returns is what limits the text.
    return std::string(texto, fim);
}

} // namespace

TF_DigitacaoPedido::TF_DigitacaoPedido(rtl::TComponent* owner) : TF_EntryGrid5(owner) {
    SetName("F_DigitacaoPedido");
    SetCaption("Digitação Pedido Venda");

    B_Novo->SetEnabled(false);
    B_Exclui->SetVisible(false);
    Exclui1->Visible = false;
    B_Pesquisa_Principal->SetCaption("Est&oque");
    B_Pesquisa_Principal->SetVisible(true);

    Localiza1 = rtl::NewItem(this, PopupMenu1->Items(), "Localiza", 0, nullptr, "Localiza1");
    Estoque1 = rtl::NewItem(this, PopupMenu1->Items(), "Estoque", 0, nullptr, "Estoque1");
    Localiza1->OnClick = [this](rtl::TObject* s) { B_LocalizaClick(s); };
    // Goes through the button's Click, so the menu item and the button share one handler.
    Estoque1->OnClick = [this](rtl::TObject*) { B_Pesquisa_Principal->Click(); };
    B_Pesquisa_Principal->OnClick = [this](rtl::TObject* s) { B_Pesquisa_PrincipalClick(s); };
    // The menu item asks the button, because AjustaBotoesPedido disables the button for an order
    // with a contract.
    Altera1->OnClick = [this](rtl::TObject* s) {
        if (B_Altera->Enabled()) B_AlteraClick(s);
    };

    pnBotoes = Cria<rtl::TPanel>(this, "pnBotoes", this);
    B_Carregamento = Cria<rtl::TSpeedButton>(this, "B_Carregamento", pnBotoes);
    B_Carregamento->SetCaption("&Gerar Romaneio");
    B_Cancela = Cria<rtl::TSpeedButton>(this, "B_Cancela", pnBotoes);
    B_Cancela->SetCaption("&Cancela");
    B_MoverPedido = Cria<rtl::TSpeedButton>(this, "B_MoverPedido", pnBotoes);
    B_MoverPedido->SetCaption("&Mover");
    B_Cancela->OnClick = [this](rtl::TObject* s) { B_CancelaClick(s); };
    B_MoverPedido->OnClick = [this](rtl::TObject* s) { B_MoverPedidoClick(s); };

    // Datasets.
    Consulta(Q_Empresa, "Q_Empresa",
             "/*PRG# 0263*/ SELECT E.CODIGO_EMPRESA,\n"
             " '(' || TO_CHAR(E.CODIGO_EMPRESA, 'FM00') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL,\n"
             " NVL(E.UTILIZA_PROXY, 0) UTILIZA_PROXY, E.PROXY, E.PORTA_INTERNET, E.HOST,\n"
             " P.FRETE_PADRAO CODIGO_MODALIDADE_FRETE, P.TIPO_NOME_CLIENTE,\n"
             " DECODE(P.TIPO_NOME_CLIENTE, 'R', 'Razão Social', 'Nome Fantasia') DESC_NOME_CLIENTE,\n"
             " NVL(P.EXPEDICAO_MANUAL_SIMPLIFICADA, 0) EXPEDICAO_MANUAL_SIMPLIFICADA\n"
             "FROM MORVA_FIS.EMPRESA E, MORVA_VEN.PARAMETROS P\n"
             "WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA\n"
             " AND E.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM MORVA.EMPRESAS_PERMITIDAS EP)\n"
             "ORDER BY 2");
    DS_Empresa = std::make_unique<rtl::TDataSource>("DS_Empresa");
    DS_Empresa->SetDataSet(Q_Empresa.get());
    // EmpresaMudou looks up a column of view_Pedido, which is created further down. Q_Empresa must
    // therefore stay closed during the constructor; FormCreate opens it.
    Q_Empresa->AfterOpen = [this](rtl::TDataSet*) { EmpresaMudou(); };
    // Locate on the company query moves its row, so choosing another company in the combo brings
    // this flag up to date without a further call.
    Q_Empresa->AfterScroll = [this](rtl::TDataSet*) {
        ProcessoSimplificadoExpedicaoManual =
            Q_Empresa->FieldByName("EXPEDICAO_MANUAL_SIMPLIFICADA")->AsFloat() != 0;
    };

    // The row depends on the company, so FormCreate and ComboEmpresaCloseUp each close the query,
    // bind the company and open it again. Changing the parameter alone would leave the old row in
    // place.
    Consulta(
        Q_Parametros, "Q_Parametros",
        "/*PRG# 0263*/ SELECT UTILIZA_ORDEM_CARREGAMENTO, UTILIZA_LIMITE_CREDITO_RPL, CONSULTA_SINTEGRA,\n"
        " CONSULTA_SINTEGRA_MARCHANT, UTILIZA_FRETE_PEDIDO, DIAS_MAXIMO_ENTREGA, "
        "TABELA_PRECO_DESCENTRALIZADA,\n"
        " FILTRO_DIGITACAO_PEDIDO, VALIDAR_TIPO_FRETE_ROMANEIO, ALTERA_COMISSAO_ITEM_PEDIDO,\n"
        " CORTE_AUTOMATICO_PEDIDO, NVL(LAYOUT_EXPORTACAO_DADOS, 0) LAYOUT_EXPORTACAO_DADOS,\n"
        " NVL(EMITIR_ALERTA_PEDIDO_PENDENTE, 0) EMITIR_ALERTA_PEDIDO_PENDENTE,\n"
        " NVL(EMITIR_ALERT_PEDIDO_DT_FUTURA, 0) EMITIR_ALERT_PEDIDO_DT_FUTURA,\n"
        " NVL(CANCELAR_AUT_PEDIDOS, 0) CANCELAR_AUT_PEDIDOS,\n"
        " NVL(BUSCA_ESPECIE_COBRANCA_VENDA, 0) BUSCA_ESPECIE_COBRANCA_VENDA, ID_ESPECIE_COBRANCA_PADRAO,\n"
        " ITEM_PEDIDO_ABAIXO_TABELA, NVL(TIPO_DIAS_MAXIMO_ENTREGA, 'C') TIPO_DIAS_MAXIMO_ENTREGA,\n"
        " NVL(PED_EXIBIR_OBS_CORPO, 0) PED_EXIBIR_OBS_CORPO, NVL(UTILIZA_ESTOQUE_RESERVADO, 0)\n"
        " UTILIZA_ESTOQUE_RESERVADO, NVL(PED_EXIBIR_OBS_FATURAMENTO, 0) PED_EXIBIR_OBS_FATURAMENTO\n"
        "FROM MORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :codigo_empresa");
    // Equality: a "_" or "%" in a user name must not reach another user's row.
    Consulta(Q_VerificaPermissao, "Q_VerificaPermissao",
             "/*PRG# 0263*/ SELECT VISUALIZAR_PEDIDOS, VISUALIZA_PEDIDOS_USUARIO, ALTERAR_PEDIDOS,\n"
             " ALTERA_PEDIDO_APROVADO, CANCELAR_PEDIDO, VISUALIZAR_REGIOES\n"
             "FROM MORVA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO");
    // Read at each FormShow to decide whether the user sees the box that limits the list to orders
    // waiting for a price release.
    Consulta(Q_Funcionario, "Q_Funcionario",
             "/*PRG# 0263*/ SELECT NVL(PERMITE_LIBERAR_PRECO_VENDA, 0) PERMITE_LIBERAR_PRECO_VENDA\n"
             "FROM MORVA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO");
    // The second half returns a row of blanks when no order has the key yet, so there is a row to
    // edit while a new order has not been inserted. Once the order exists, NOT EXISTS drops that
    // row and the stored texts are returned.
    Consulta(
        Q_Observacoes, "Q_Observacoes",
        "/*PRG# 0263*/ SELECT SEQUENCIAL_PEDIDO, OBSERVACAO, OBSERVACAO_NOTA, OBSERVACAO_CORPO_NOTA,\n"
        " OBSERVACAO_CERTIFICADO, OBSERVACAO_FRETE, OBSERVACAO_PEDIDO, OBSERVACAO_NOTA_REMESSA\n"
        "FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
        "UNION ALL\n"
        "SELECT :SEQUENCIAL_PEDIDO, ' ', ' ', ' ', ' ', ' ', ' ', ' ' FROM DUAL\n"
        "WHERE NOT EXISTS (SELECT 1 FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)");
    UPD_Observacoes = std::make_unique<rtl::TUpdateSQL>("UPD_Observacoes");
    // The OLD_ prefix binds the key as it was before the edit, so the update finds its row by the
    // stored key.
    UPD_Observacoes->ModifySQL.SetText(
        "/*PRG# 0263*/ UPDATE MORVA_VEN.PEDIDO SET OBSERVACAO = :OBSERVACAO, OBSERVACAO_NOTA = "
        ":OBSERVACAO_NOTA,\n"
        " OBSERVACAO_CORPO_NOTA = :OBSERVACAO_CORPO_NOTA, OBSERVACAO_CERTIFICADO = :OBSERVACAO_CERTIFICADO,\n"
        " OBSERVACAO_FRETE = :OBSERVACAO_FRETE, OBSERVACAO_PEDIDO = :OBSERVACAO_PEDIDO,\n"
        " OBSERVACAO_NOTA_REMESSA = :OBSERVACAO_NOTA_REMESSA WHERE SEQUENCIAL_PEDIDO = "
        ":OLD_SEQUENCIAL_PEDIDO");
    // With cached updates a post stays in memory until it is applied, and applying it goes through
    // the update object set on the next line. That object has only an update statement, so rows
    // are changed here and neither inserted nor deleted.
    Q_Observacoes->SetCachedUpdates(true);
    Q_Observacoes->UpdateObject = UPD_Observacoes.get();
    DS_Observacoes = std::make_unique<rtl::TDataSource>("DS_Observacoes");
    DS_Observacoes->SetDataSet(Q_Observacoes.get());
    Consulta(Q_ItemPedido, "Q_ItemPedido", TextoItensPedido());
    Q_ItemPedido->SetCachedUpdates(true);
    DS_ItemPedido = std::make_unique<rtl::TDataSource>("DS_ItemPedido");
    DS_ItemPedido->SetDataSet(Q_ItemPedido.get());
    // NVL makes a note without a situation count. Without it the comparison of null with 'C' would
    // not be true in SQL and such a note would be left out.
    Consulta(Q_Nota_Saida, "Q_Nota_Saida",
             "/*PRG# 0263*/ SELECT COUNT(*) QUANTIDADE FROM MORVA_MAT.NOTA_SAIDA\n"
             "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND NVL(SITUACAO, 'N') <> 'C'");
    Consulta(Q_VerificaBoletimOcorrencia, "Q_VerificaBoletimOcorrencia",
             "/*PRG# 0263*/ SELECT ID_BOLETIM_OCORRENCIA_DEV FROM MORVA_VEN.BOLETIM_PEDIDO_REFATURADO\n"
             "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");

    // The text holds the markers that B_LocalizaClick fills in. FormCreate copies it into
    // MainTableOriginal, so changes to the statement belong before that point.
    MainTable->SQL.SetText(TextoListaPedidos());
    UPD_MainTable->InsertSQL.SetText(TextoInsercaoPedido());
    UPD_MainTable->ModifySQL.SetText(TextoAlteracaoPedido());
    UPD_MainTable->DeleteSQL.SetText(TextoExclusaoPedido());
    // A print mark is the one edit the list makes itself; it never runs the save checks.
    MainTable->BeforePost = [this](rtl::TDataSet* DataSet) {
        // MarcaPedidos has already set the flag for its own posts and handles their cached updates
        // itself, so they need no comparison here.
        if (vSelecao) return;
        // Only an edit of an existing row can be a print mark; an insert starts out false and goes
        // on to the save checks.
        bool soMarca = MainTable->State() == rtl::dsEdit;
        for (int i = 0; soMarca && i < MainTable->FieldCount(); ++i) {
            rtl::TField* f = MainTable->Fields[i];
            if (f->FieldName == "SELECIONA") continue;
            // Nulls are compared apart from the text, since VarToStr turns a null into empty text
            // and would hide a change between the two. One differing field other than SELECIONA is
            // enough to make the post a real save.
            const rtl::Variant agora = f->Value(), antes = f->OldValue();
            if (agora.IsNullOrEmpty() != antes.IsNullOrEmpty() ||
                rtl::VarToStr(agora) != rtl::VarToStr(antes))
                soMarca = false;
        }
        // A save of the header window is never a print mark, even with nothing of the order changed.
        if (soMarca && F_DigitacaoPedidoDetalhe == nullptr) {
            // Has to be read before the post adds its own pending update. MainTableAfterPost uses
            // it to tell whether the cache held other changes that must survive.
            pendentesAntes_ = MainTable->UpdatesPending();
            marcaDaCelula_ = true;
            vSelecao = true;
        }
        // validarGravacaoPedido becomes true in FormCreate, so the checks do not run for posts
        // made before that.
        if (!vSelecao && validarGravacaoPedido) MainTableBeforePost(DataSet);
    };

    // Filter panel.
    pnFiltro = Cria<rtl::TPanel>(this, "pnFiltro", this);
    ComboEmpresa = Cria<rtl::TDBLookupComboBox>(this, "ComboEmpresa", pnFiltro);
    ComboEmpresa->ListSource = DS_Empresa.get();
    ComboEmpresa->KeyField = "CODIGO_EMPRESA";
    ComboEmpresa->ListField = "RAZAO_SOCIAL";
    ComboEmpresa->OnCloseUp = [this](rtl::TObject* s) { ComboEmpresaCloseUp(s); };
    lbPeriodo = Cria<rtl::TLabel>(this, "lbPeriodo", pnFiltro);
    lbPeriodo->SetCaption("Período");
    ComboTipoData = Cria<rtl::TComboBox>(this, "ComboTipoData", pnFiltro);
    ComboTipoData->Style = rtl::csDropDownList;
    // The position is bound as :TIPO_DATA, and the date condition compares it with 0: the first
    // entry selects by DATA_EMISSAO, the second by DATA_FATURAMENTO.
    ComboTipoData->Items().SetText("Emitidos\nFaturados");
    ComboTipoData->SetItemIndex(0);
    ComboPeriodo = Cria<rtl::TComboBox>(this, "ComboPeriodo", pnFiltro);
    ComboPeriodo->Style = rtl::csDropDownList;
    // The positions are the cases of the switch in B_LocalizaClick, and 6 is also what
    // ComboPeriodoCloseUp tests to show the two date pickers. A new entry in the middle has to be
    // carried to both.
    ComboPeriodo->Items().SetText(
        "Hoje\nOntem\nEsta Semana\nSemana Passada\nEste Mês\nMês Passado\nPeriodo Personalizado");
    ComboPeriodo->SetItemIndex(0);
    ComboPeriodo->OnCloseUp = [this](rtl::TObject* s) { ComboPeriodoCloseUp(s); };
    pnData = Cria<rtl::TPanel>(this, "pnData", pnFiltro);
    pnData->SetVisible(false);
    Data = Cria<rtl::TDateTimePicker>(this, "Data", pnData);
    lbA = Cria<rtl::TLabel>(this, "lbA", pnData);
    lbA->SetCaption("a");
    DataFinal = Cria<rtl::TDateTimePicker>(this, "DataFinal", pnData);
    ComboCampo = Cria<rtl::TComboBox>(this, "ComboCampo", pnFiltro);
    ComboCampo->Style = rtl::csDropDownList;
    // The order is that of the Campo enumeration and of the column and marker tables in
    // B_LocalizaClick; the four must change together.
    ComboCampo->Items().SetText(
        "Número Pedido\nCategoria\nRomaneio\nCliente\nCNPJ/CPF Cliente\nEquipe de Venda\n"
        "Região de Venda");
    ComboCampo->SetItemIndex(cNumeroPedido);
    ComboCampo->OnCloseUp = [this](rtl::TObject* s) { ComboCampoCloseUp(s); };
    ComboOperador = Cria<rtl::TComboBox>(this, "ComboOperador", pnFiltro);
    ComboOperador->Style = rtl::csDropDownList;
    // From the fourth entry on, the text is itself the SQL operator and goes into the condition as
    // it stands. The first three are words that B_LocalizaClick turns into LIKE patterns, so
    // another word would need a branch of its own there.
    ComboOperador->Items().SetText("Contendo\nIniciado\nFinalizado\n=\n<\n<=\n>\n>=\n<>");
    // Position 3 is "=", the operator that lets Word_SearchKeyDown open a single order found by
    // its number.
    ComboOperador->SetItemIndex(3);
    Word_Search = Cria<rtl::TEdit>(this, "Word_Search", pnFiltro);
    Word_Search->SetCharCase(rtl::ecUpperCase);
    Word_Search->OnChange = [this](rtl::TObject* s) { Word_SearchChange(s); };
    Word_Search->OnEnter = [this](rtl::TObject* s) { Word_SearchEnter(s); };
    Word_Search->OnExit = [this](rtl::TObject* s) { Word_SearchExit(s); };
    Word_Search->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) {
        Word_SearchKeyDown(s, k, sh);
    };
    pnCliente = Cria<rtl::TPanel>(this, "pnCliente", pnFiltro);
    B_Cliente = Cria<rtl::TSpeedButton>(this, "B_Cliente", pnCliente);
    B_Cliente->OnClick = [this](rtl::TObject* s) { B_ClienteClick(s); };
    lbNomeCliente = Cria<rtl::TLabel>(this, "lbNomeCliente", pnCliente);
    pnEquipe = Cria<rtl::TPanel>(this, "pnEquipe", pnFiltro);
    B_Equipe = Cria<rtl::TSpeedButton>(this, "B_Equipe", pnEquipe);
    B_Equipe->OnClick = [this](rtl::TObject* s) { B_EquipeClick(s); };
    lbNomeEquipe = Cria<rtl::TLabel>(this, "lbNomeEquipe", pnEquipe);
    pnRegiao = Cria<rtl::TPanel>(this, "pnRegiao", pnFiltro);
    B_Regiao = Cria<rtl::TSpeedButton>(this, "B_Regiao", pnRegiao);
    B_Regiao->OnClick = [this](rtl::TObject* s) { B_RegiaoClick(s); };
    lbNomeRegiao = Cria<rtl::TLabel>(this, "lbNomeRegiao", pnRegiao);
    // Each panel appears only when ComboCampoCloseUp finds its field chosen.
    for (rtl::TPanel* p : {pnCliente, pnEquipe, pnRegiao})
        p->SetVisible(false);

    gbSituacao = Cria<rtl::TGroupBox>(this, "gbSituacao", pnFiltro);
    gbSituacao->SetCaption("Situação");
    std::array<rtl::TCheckBox*, 8> caixas{};
    for (std::size_t i = 0; i < 8; ++i) {
        caixas[i] = Caixa(this, gbSituacao, kSituacoes[i].nome, kSituacoes[i].legenda);
        caixas[i]->Font().Color = kSituacoes[i].cor;
        // Checked before the handler is attached: SituacaoClick uses cbTodasSituacoes and the
        // eight members, which are not assigned until after this loop.
        caixas[i]->SetChecked(true);
        caixas[i]->OnClick = [this](rtl::TObject* s) { SituacaoClick(s); };
    }
    // The members take the boxes in table order, and CaixasSituacao returns them in the same
    // order. The search and the cell colours rely on box i belonging to kSituacoes[i].
    cbIncompletos = caixas[0];
    cbPendentes = caixas[1];
    cbExpedidos = caixas[2];
    cbEmExpedicao = caixas[3];
    cbAprovados = caixas[4];
    cbCancelados = caixas[5];
    cbFaturados = caixas[6];
    cbReprovados = caixas[7];
    cbTodasSituacoes = Caixa(this, gbSituacao, "cbTodasSituacoes", "Todas Situações");
    cbTodasSituacoes->SetChecked(true);
    cbTodasSituacoes->OnClick = [this](rtl::TObject* s) { cbTodasSituacoesClick(s); };
    pnAguardandoLiberacao = Cria<rtl::TPanel>(this, "pnAguardandoLiberacao", pnFiltro);
    cb_somente_aguardando_liberacao = Caixa(this, pnAguardandoLiberacao, "cb_somente_aguardando_liberacao",
                                            "Somente Pedidos aguardando li&beração de preço");
    cb_somente_aguardando_liberacao->OnClick = [this](rtl::TObject* s) { B_LocalizaClick(s); };

    // Grid: a banded order view and the items under each order.
    grd_Pedido = Cria<rtl::TcxGrid>(this, "grd_Pedido", this);
    // The view gets no parent here; it becomes part of the grid when it is attached to a level
    // further down.
    view_Pedido = Cria<rtl::TcxGridDBBandedTableView>(this, "view_Pedido", nullptr);
    view_Pedido->AddBand("", rtl::fkLeft);        // 0
    view_Pedido->AddBand("Pedido");               // 1
    view_Pedido->AddBand("Condições Comerciais"); // 2
    view_Pedido->AddBand("Cliente");              // 3
    view_Pedido->AddBand("Faturamento");          // 4
    view_Pedido->AddBand("Criação");              // 5
    view_Pedido->AddBand("Alteração");            // 6
    view_Pedido->AddBand("Cancelamento");         // 7
    view_Pedido->AddBand("", rtl::fkRight);       // 8
    Coluna(view_Pedido, "CODIGO_EMPRESA", "Emp.", 0);
    rtl::TcxGridColumn* numero = Coluna(view_Pedido, "NUMERO_PEDIDO", "Nº Pedido", 0);
    Coluna(view_Pedido, "SITUACAO_PED", "Situação", 0);
    Coluna(view_Pedido, "SEQUENCIAL_ROMANEIO", "Romaneio", 1);
    Coluna(view_Pedido, "SEQUENCIAL_CATEGORIA_PEDIDO", "Categoria", 1);
    Coluna(view_Pedido, "CODIGO_CLIENTE", "Cliente", 1);
    Coluna(view_Pedido, "NOME_CLIENTE", "Nome", 1);
    Coluna(view_Pedido, "DATA_ENTREGA", "Data Entrega", 1, "dd/mm/yyyy");
    rtl::TcxGridColumn* peso = Coluna(view_Pedido, "PESO", "Peso Total", 1, ",0.000");
    rtl::TcxGridColumn* valor = Coluna(view_Pedido, "VALOR_TOTAL_GRID", "Valor Total", 1, ",0.00");
    rtl::TcxGridColumn* desconto = Coluna(view_Pedido, "TOTAL_DESCONTOS", "Desconto", 1, ",0.00");
    Coluna(view_Pedido, "CODIGO_REPRESENTANTE", "Agente Vendas", 2);
    Coluna(view_Pedido, "NOME_REPRESENTANTE", "Nome", 2);
    Coluna(view_Pedido, "DESCRICAO_TABELA_PRECO", "Tabela de Preço", 2);
    Coluna(view_Pedido, "DESCRICAO_CONDICAO_PAGAMENTO", "Condição Pagamento", 2);
    Coluna(view_Pedido, "DESCRICAO_ESPECIE_COBRANCA", "Espécie Cobrança", 2);
    Coluna(view_Pedido, "REGIAO_VENDA", "Região de Venda", 3);
    Coluna(view_Pedido, "CGC_CLIENTE", "CNPJ/CPF", 3);
    Coluna(view_Pedido, "TIPO_PESSOA", "Tipo Pessoa", 3);
    Coluna(view_Pedido, "CEP", "CEP", 3);
    Coluna(view_Pedido, "CIDADE", "Cidade", 3);
    Coluna(view_Pedido, "UF", "UF", 3);
    Coluna(view_Pedido, "DATA_FATURAMENTO", "Data", 4, "dd/mm/yyyy");
    Coluna(view_Pedido, "NR_NF", "Nota Fiscal", 4);
    Coluna(view_Pedido, "ESPECIE_NF", "Espécie", 4);
    Coluna(view_Pedido, "SERIE_NF", "Série", 4);
    Coluna(view_Pedido, "SITUACAO_NF", "Situação", 4);
    Coluna(view_Pedido, "MODELO_NF", "Modelo", 4);
    Coluna(view_Pedido, "USUARIO_DIGITACAO", "Usuário", 5);
    Coluna(view_Pedido, "DATA_CRIACAO_TRATADA", "Data", 5, "dd/mm/yyyy hh:mm");
    Coluna(view_Pedido, "USUARIO_ALTERACAO", "Usuário", 6);
    Coluna(view_Pedido, "DATA_ALTERACAO", "Data", 6, "dd/mm/yyyy hh:mm");
    Coluna(view_Pedido, "DATA_CANCELAMENTO", "Data", 7, "dd/mm/yyyy hh:mm");
    Coluna(view_Pedido, "USUARIO_CANCELAMENTO", "Usuário", 7);
    rtl::TcxGridColumn* imprime = Coluna(view_Pedido, "SELECIONA", "Imprime", 8);
    imprime->Options.Editing = true;
    // The mark is held as 1 or 0, the same values that MarcaPedidos writes and compares.
    imprime->Properties.ValueChecked = 1;
    imprime->Properties.ValueUnchecked = 0;
    // A click on the box posts the row at once. That post is the one BeforePost recognises as a
    // print mark, so no open edit is left on the order.
    imprime->Properties.ImmediatePost = true;
    view_Pedido->OptionsView.Footer = true;
    view_Pedido->OptionsData.Inserting = false;
    view_Pedido->OptionsData.Deleting = false;
    auto soma = [this](rtl::TcxGridColumn* coluna, const std::string& campo, rtl::TcxSummaryKind tipo,
                       const std::string& formato) -> rtl::TcxGridTableSummaryItem& {
        // The reference to the new item is returned so that the caller can add to it straight
        // away, as the order count does with its text handler.
        auto& item = view_Pedido->DataController().FooterSummaryItems.emplace_back();
        item.Kind = tipo;
        item.FieldName = campo;
        item.Column = coluna;
        item.Format = formato;
        return item;
    };
    soma(peso, "PESO", rtl::skSum, ",0.000");
    soma(desconto, "TOTAL_DESCONTOS", rtl::skSum, ",0.00");
    // The column displays VALOR_TOTAL_GRID while its footer adds up VALOR_TOTAL. A summary item
    // reads its own FieldName, and Column only places the result.
    soma(valor, "VALOR_TOTAL", rtl::skSum, ",0.00");
    soma(numero, "NUMERO_PEDIDO", rtl::skCount, ",0").OnGetText =
        [](rtl::TcxGridTableSummaryItem*, const rtl::Variant& v, std::string& texto) {
            // A null count is taken as 0, and 0 shows no text at all, so an empty list has no
            // count in its footer. Twelve orders show as 12 Pedidos.
            const double n = v.IsNullOrEmpty() ? 0 : v.AsFloat();
            texto = n == 0 ? "" : rtl::FormatFloat(",0", n) + " Pedidos";
        };
    // Identifies an order in the grid. MarcaPedidos reads the same key from the shown records to
    // find them again in MainTable.
    view_Pedido->DataController().KeyFieldNames = "SEQUENCIAL_PEDIDO";
    view_Pedido->DataController().SetDataSource(DS_MainTable.get());
    view_Pedido->OnCustomDrawCell = [this](rtl::TcxCustomGridTableView*, rtl::TcxCanvas* c,
                                           rtl::TcxGridTableDataCellViewInfo* v,
                                           bool&) { view_PedidoCustomDrawCell(c, v); };
    view_Pedido->OnFocusedRecordChanged = [this](rtl::TcxCustomGridTableView*, rtl::TcxCustomGridRecord*,
                                                 rtl::TcxCustomGridRecord*,
                                                 bool) { view_PedidoFocusedRecordChanged(); };
    view_Pedido->OnDblClick = [this](rtl::TObject* s) { view_PedidoDblClick(s); };
    cxGridBandTV = view_Pedido;

    view_ItemPedido = Cria<rtl::TcxGridDBTableView>(this, "view_ItemPedido", nullptr);
    Coluna(view_ItemPedido, "CODIGO_PRODUTO", "Produto", 0);
    Coluna(view_ItemPedido, "NOME", "Descrição", 0);
    rtl::TcxGridColumn* qtde = Coluna(view_ItemPedido, "QUANTIDADE", "Quantidade", 0, "0.000");
    rtl::TcxGridColumn* pesoItem = Coluna(view_ItemPedido, "PESO_LIQUIDO", "Peso", 0, "0.000");
    Coluna(view_ItemPedido, "TIPO_UNIDADE", "Und.", 0);
    Coluna(view_ItemPedido, "VALOR_UNITARIO", "Unitário", 0, ",0.00");
    rtl::TcxGridColumn* total = Coluna(view_ItemPedido, "VALOR_TOTAL", "Total", 0, ",0.00");
    rtl::TcxGridColumn* original =
        Coluna(view_ItemPedido, "QUANTIDADE_ORIGINAL", "Qtde Original", 0, "0.000");
    // The items level is for reading only; this window offers no way to type into an item row.
    view_ItemPedido->OptionsData.Editing = false;
    view_ItemPedido->OptionsView.Footer = true;
    for (auto [coluna, campo, formato] :
         {std::tuple{total, "VALOR_TOTAL", ",0.00"}, std::tuple{qtde, "QUANTIDADE", ",0.000"},
          std::tuple{pesoItem, "PESO_LIQUIDO", ",0.000"},
          std::tuple{original, "QUANTIDADE_ORIGINAL", ",0.000"}}) {
        auto& item = view_ItemPedido->DataController().FooterSummaryItems.emplace_back();
        item.Kind = rtl::skSum;
        item.FieldName = campo;
        item.Column = coluna;
        item.Format = formato;
    }
    // Q_ItemPedido holds the items of the whole list at once, so the grid picks those of each
    // order by this key. Both queries must return SEQUENCIAL_PEDIDO for the nesting to work.
    view_ItemPedido->DataController().MasterKeyFieldNames = "SEQUENCIAL_PEDIDO";
    view_ItemPedido->DataController().DetailKeyFieldNames = "SEQUENCIAL_PEDIDO";
    view_ItemPedido->DataController().SetDataSource(DS_ItemPedido.get());
    rtl::TcxGridLevel* pedidos = grd_Pedido->Levels().Add();
    pedidos->SetGridView(view_Pedido);
    // Added under the order level and not beside it, which is what makes the items expand below
    // their order.
    pedidos->Add()->SetGridView(view_ItemPedido);

    B_SelecionarTodos = Botao(this, this, "B_SelecionarTodos", "Selecionar Todos");
    B_DesmarcarTodos = Botao(this, this, "B_DesmarcarTodos", "Desmarcar Todos");
    B_InverterSelecao = Botao(this, this, "B_InverterSelecao", "Inverter Seleção");
    B_Exportar = Botao(this, this, "B_Exportar", "Exportar");
    B_Expandir = Botao(this, this, "B_Expandir", "Expandir");
    B_Recolher = Botao(this, this, "B_Recolher", "Recolher");
    B_SelecionarTodos->OnClick = [this](rtl::TObject* s) { B_SelecionarTodosClick(s); };
    B_DesmarcarTodos->OnClick = [this](rtl::TObject* s) { B_DesmarcarTodosClick(s); };
    B_InverterSelecao->OnClick = [this](rtl::TObject* s) { B_InverterSelecaoClick(s); };
    B_Exportar->OnClick = [this](rtl::TObject* s) { B_ExportarClick(s); };
    B_Expandir->OnClick = [this](rtl::TObject*) { view_Pedido->ExpandAll(); };
    B_Recolher->OnClick = [this](rtl::TObject*) { view_Pedido->CollapseAll(); };

    CriaConsultasGravacao();
    LigaEventosPedido();
    LigaComandos();
    // Set last, so other code that tests the pointer finds a window whose components and events
    // are already in place.
    F_DigitacaoPedido = this;
}

TF_DigitacaoPedido::~TF_DigitacaoPedido() {
    // Cleared only while it still names this window; if a newer one has taken the pointer over,
    // that one stays reachable.
    if (F_DigitacaoPedido == this) F_DigitacaoPedido = nullptr;
    // The handlers capture this window, and the datasets are destroyed after this body has run.
    // Emptying the handlers first keeps an event fired during that time from calling into an
    // object that is partly gone.
    MainTable->BeforePost = nullptr;
    MainTable->AfterInsert = nullptr;
    MainTable->OnNewRecord = nullptr;
    MainTable->BeforeEdit = nullptr;
    MainTable->AfterCancel = nullptr;
    Q_Observacoes->AfterPost = nullptr;
    Q_Empresa->AfterOpen = nullptr;
    Q_Empresa->AfterScroll = nullptr;
    // The grid views went with the window's components; the sources are ours.
    DS_ItemPedido->SetDataSet(nullptr);
    // The sources let go of their datasets here, so the order in which the members are destroyed
    // afterwards does not matter.
    DS_Empresa->SetDataSet(nullptr);
    DS_Observacoes->SetDataSet(nullptr);
}

std::array<rtl::TCheckBox*, 8> TF_DigitacaoPedido::CaixasSituacao() const {
    return {cbIncompletos, cbPendentes,  cbExpedidos, cbEmExpedicao,
            cbAprovados,   cbCancelados, cbFaturados, cbReprovados};
}

// ---- creation, showing, destruction ------------------------------------------------------------

void TF_DigitacaoPedido::FormCreate(rtl::TObject* Sender) {
    TF_EntryGrid5::FormCreate(Sender);
    // Keeps the items statement with its marker still in it. MainTableAfterOpen replaces the
    // marker in a copy, so each search can fill it anew.
    SqlItemPedido = Q_ItemPedido->SQL.Text();
    Q_Empresa->Open();
    const rtl::Variant empresa = EmpresaAtual();
    ComboEmpresa->SetKeyValue(empresa);
    // Without a current company the query stays on the row it opened at, and the parameters below
    // are then read for that row.
    if (!empresa.IsNullOrEmpty()) Q_Empresa->Locate("CODIGO_EMPRESA", empresa);
    // Must be taken before a search changes the statement. B_LocalizaClick starts from this text
    // each time; starting from the live one would find the markers already used up and keep the
    // conditions of the search before.
    MainTableOriginal = MainTable->SQL.Text();
    _F_SEFAZ.reset(NovaConsultaCadastro(nullptr));
    validarGravacaoPedido = true;
    BuscaPermissaoUsuario();
    // Reads the row that BuscaPermissaoUsuario has just opened, so that call has to come first.
    B_Cancela->SetEnabled(Q_VerificaPermissao->FieldByName("CANCELAR_PEDIDO")->AsFloat() == 1);
    Q_Parametros->Close();
    Q_Parametros->ParamByName("codigo_empresa").SetValue(Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value());
    Q_Parametros->Open();
    vFiltro_digitacao_pedido = Q_Parametros->FieldByName("FILTRO_DIGITACAO_PEDIDO")->AsString();
    const rtl::Variant gerar = LeConfiguracao("gerar_romaneio_pedido");
    // A setting that is not stored counts as 0, which hides the button on the next line.
    vGerarRomaneioPedido = gerar.IsNullOrEmpty() ? 0 : static_cast<int>(gerar.AsFloat());
    B_Carregamento->SetVisible(vGerarRomaneioPedido != 0);
}

void TF_DigitacaoPedido::FormShow(rtl::TObject* Sender) {
    SqlItemPedido = Q_ItemPedido->SQL.Text();
    origem = "CA";
    // The date comes from the server and not from the workstation, and the floor removes the time.
    // Both pickers start on the same day.
    Data->SetDate(rtl::TDateTime(std::floor(DataServidor())));
    DataFinal->SetDate(Data->Date());
    MainTable->ParamByName("CODIGO_EMPRESA").DataType = rtl::ftFloat;
    TF_EntryGrid5::FormShow(Sender);
    MainTable->ParamByName("CODIGO_EMPRESA").SetValue(ComboEmpresa->KeyValue());
    const rtl::Variant numeracao = LeConfiguracao("controla_numeracao_pedido");
    v_controla_numeracao_pedido = numeracao.IsNullOrEmpty() ? 0 : static_cast<int>(numeracao.AsFloat());
    vCalculoFaturamento = rtl::VarToStr(LeConfiguracao("calculo_faturamento"));
    Q_Funcionario->Close();
    Q_Funcionario->ParamByName("USUARIO").SetAsString(UsuarioBanco());
    Q_Funcionario->Open();
    // The handler is taken off while the box is cleared, since a change of state would otherwise
    // start a search in the middle of showing the window.
    cb_somente_aguardando_liberacao->OnClick = nullptr;
    cb_somente_aguardando_liberacao->SetChecked(false);
    cb_somente_aguardando_liberacao->OnClick = [this](rtl::TObject* s) { B_LocalizaClick(s); };
    pnAguardandoLiberacao->SetVisible(Q_Funcionario->FieldByName("PERMITE_LIBERAR_PRECO_VENDA")->AsFloat() ==
                                      1);
    // Word_SearchKeyDown opens the order it finds only while this is false.
    ChamadaTelaDetalhe = false;
    try {
        LePreferenciaUsuario(Name(), gbSituacao);
    } catch (...) {
        // A preference that cannot be read leaves the boxes as they are.
    }
}

void TF_DigitacaoPedido::FormDestroy(rtl::TObject* Sender) {
    TF_EntryGrid5::FormDestroy(Sender);
    _F_SEFAZ.reset();
}

void TF_DigitacaoPedido::EmpresaMudou() {
    // The column is looked up by field and skipped when absent, so removing it from the grid does
    // not break the change of company.
    if (rtl::TcxGridColumn* nome = view_Pedido->GetColumnByFieldName("NOME_CLIENTE"))
        nome->Caption =
            Q_Empresa->FieldByName("TIPO_NOME_CLIENTE")->AsString() == "R" ? "Razão Social" : "Nome Fantasia";
    ProcessoSimplificadoExpedicaoManual =
        Q_Empresa->FieldByName("EXPEDICAO_MANUAL_SIMPLIFICADA")->AsFloat() != 0;
}

// ---- public operations -------------------------------------------------------------------------

std::string TF_DigitacaoPedido::EqpVenda() const {
    // "0" stands for no team chosen, so the text of another field, such as a client code, is never
    // taken for a team. RegVenda follows the same rule.
    return ComboCampo->ItemIndex() == cEquipe ? rtl::Trim(Word_Search->Text()) : "0";
}

std::string TF_DigitacaoPedido::RegVenda() const {
    return ComboCampo->ItemIndex() == cRegiao ? rtl::Trim(Word_Search->Text()) : "0";
}

void TF_DigitacaoPedido::BuscaPermissaoUsuario() {
    // Closing first forces a new read, so a permission changed in the database takes effect at the
    // next search or change of row without the window being reopened.
    Q_VerificaPermissao->Close();
    Q_VerificaPermissao->ParamByName("USUARIO").SetAsString(UsuarioBanco());
    Q_VerificaPermissao->Open();
}


// ---- search ------------------------------------------------------------------------------------

void TF_DigitacaoPedido::B_LocalizaClick(rtl::TObject* Sender) {
    // The base handler runs first; after it the list is closed and its statement put back, so the
    // conditions of the last search are gone before new ones are added.
    TF_EntryGrid5::B_LocalizaClick(Sender);
    MainTable->Close();
    MainTable->SQL.SetText(MainTableOriginal);
    for (const char* p : {"CODIGO_EMPRESA", "SOMENTE_AGUARDANDO_LIBERACAO", "CONSULTA", "REGIAO_VENDA",
                          "CODIGO_EQUIPE_VENDA"})
        MainTable->ParamByName(p).DataType = rtl::ftFloat;

    std::string sql = MainTableOriginal;
    // A text of spaces alone becomes empty, and then no field condition is added and no value is
    // bound.
    std::string texto = rtl::Trim(Word_Search->Text());
    const int campo = ComboCampo->ItemIndex();
    rtl::Variant valor;
    if (!texto.empty()) {
        // Punctuation in a team code is dropped before the conversion to a number. Word_SearchExit
        // does the same, so the name shown belongs to the team searched.
        if (campo == cEquipe) texto = SomenteNumeros(texto);
        // An order number and a CNPJ are compared as text; the other five fields are numbers.
        const bool comoTexto = campo == cNumeroPedido || campo == cCnpj;
        // The value is always bound; a number field converts it here, so a text that is not a
        // number fails before anything is searched.
        valor = comoTexto ? rtl::Variant(texto) : rtl::Variant(rtl::StrToFloat(texto));
        const std::string operador = ComboOperador->Text();
        std::string condicao;
        if (operador == "Contendo")
            condicao = "LIKE '%' || :VALOR_PESQUISA || '%'";
        else if (operador == "Iniciado")
            condicao = "LIKE :VALOR_PESQUISA || '%'";
        else if (operador == "Finalizado")
            condicao = "LIKE '%' || :VALOR_PESQUISA";
        else
            condicao = operador + " :VALOR_PESQUISA";
        // Indexed by Campo. With Categoria, "=" and 12, the marker becomes " AND
        // SEQUENCIAL_CATEGORIA_PEDIDO = :VALOR_PESQUISA ", with 12 bound as a number.
        static constexpr const char* kColunas[] = {"PEDIDO.NUMERO_PEDIDO",
                                                   "SEQUENCIAL_CATEGORIA_PEDIDO",
                                                   "ROMANEIO.SEQUENCIAL_ROMANEIO",
                                                   "CODIGO_CLIENTE",
                                                   "CGC_CLIENTE",
                                                   "CODIGO_EQUIPE_VENDA",
                                                   "SEQUENCIAL_REGIAO_VENDA"};
        static constexpr const char* kMarcadores[] = {
            "/*FILTRO_PEDIDO*/", "/*FILTRO*/", "/*FILTRO_ROMANEIO*/", "/*FILTRO*/",
            "/*FILTRO*/",        "/*FILTRO*/", "/*FILTRO*/"};
        // ItemIndex is -1 when nothing is selected, which would read before the start of both
        // tables.
        if (campo >= 0 && campo < 7)
            sql = SubstituiTodos(sql, kMarcadores[campo],
                                 std::string(" AND ") + kColunas[campo] + " " + condicao + " ");
    }
    // An order number or a romaneio is looked for whatever its date or situation. HabilitaFiltros
    // greys out the same filters under the same test, so the two must stay alike.
    const bool direta = (campo == cNumeroPedido || campo == cRomaneio) && !texto.empty();
    rtl::Variant inicio, fim;
    if (!direta) {
        sql = SubstituiTodos(
            sql, "/*FILTRO_DATA*/",
            " AND  DECODE(:TIPO_DATA, 0, TRUNC(PEDIDO.DATA_EMISSAO), TRUNC(PEDIDO.DATA_FATURAMENTO))"
            " BETWEEN TRUNC(:DATA) AND TRUNC(:DATA_FINAL)");
        // Periods are counted from the server's day. Positions without a case of their own, 0
        // among them, keep this day at both ends.
        const double hoje = std::floor(DataServidor());
        double de = hoje, ate = hoje;
        switch (ComboPeriodo->ItemIndex()) {
        case 1:
            de = ate = hoje - 1;
            break;
        case 2:
            // Only the start moves: this week runs from its Monday up to today and not to Sunday.
            de = SegundaDaSemana(hoje);
            break;
        case 3:
            // If today is day 10, a Tuesday, this week's Monday is 9, so last week runs from day
            // 2, a Monday, to day 8, a Sunday.
            de = SegundaDaSemana(hoje) - 7;
            ate = SegundaDaSemana(hoje) - 1;
            break;
        case 4:
            de = PrimeiroDiaMes(rtl::TDateTime(hoje));
            break;
        case 5:
            // The end is found first, as the day before this month begins. The start is then the
            // first day of the month that end falls in, so months of different length and the turn
            // of the year need no special case.
            ate = PrimeiroDiaMes(rtl::TDateTime(hoje)) - 1;
            de = PrimeiroDiaMes(rtl::TDateTime(ate));
            break;
        case 6:
            de = Data->Date();
            ate = DataFinal->Date();
            break;
        default:
            break;
        }
        inicio = rtl::Variant(rtl::TDateTime(de));
        fim = rtl::Variant(rtl::TDateTime(ate));
        std::string situacoes;
        int marcadas = 0;
        const auto caixas = CaixasSituacao();
        for (std::size_t i = 0; i < caixas.size(); ++i) {
            if (!caixas[i]->Checked()) continue;
            ++marcadas;
            // The values come from the constant table and not from typed text, so they can be
            // written straight into the statement. Boxes 1 and 4 give 'Pendente','Aprovado'.
            situacoes += std::string(situacoes.empty() ? "" : ",") + "'" + kSituacoes[i].valor + "'";
        }
        // With none or all eight marked no condition is added, so clearing each box lists the same
        // orders as marking them all.
        if (marcadas > 0 && marcadas < 8)
            sql = SubstituiTodos(sql, "/*FILTRO_SITUACAO*/", " AND (SITUACAO_PED IN (" + situacoes + " ) ) ");
    }
    MainTable->SQL.SetText(sql);
    // This parameter is in the statement only when a field condition was added, so it is bound
    // under the same test as the one that built it.
    if (!texto.empty()) MainTable->ParamByName("VALOR_PESQUISA").SetValue(valor);
    if (!direta) {
        MainTable->ParamByName("TIPO_DATA").SetAsInteger(ComboTipoData->ItemIndex());
        MainTable->ParamByName("DATA").DataType = rtl::ftDate;
        MainTable->ParamByName("DATA").SetValue(inicio);
        MainTable->ParamByName("DATA_FINAL").DataType = rtl::ftDate;
        MainTable->ParamByName("DATA_FINAL").SetValue(fim);
    } else {
        // In a direct search both dates go in as nulls, with their type set because a null carries
        // none. TIPO_DATA comes in with the date condition, so it is not bound in this branch.
        MainTable->ParamByName("DATA").DataType = rtl::ftDate;
        MainTable->ParamByName("DATA").Clear();
        MainTable->ParamByName("DATA_FINAL").DataType = rtl::ftDate;
        MainTable->ParamByName("DATA_FINAL").Clear();
    }
    // The box keeps its mark while it is greyed out. Testing Enabled keeps that mark from
    // narrowing a search by order number or romaneio.
    const bool aguardando =
        cb_somente_aguardando_liberacao->Enabled() && cb_somente_aguardando_liberacao->Checked();
    MainTable->ParamByName("SOMENTE_AGUARDANDO_LIBERACAO").SetAsFloat(aguardando ? 1 : 0);
    BuscaPermissaoUsuario();
    // origem is set to "CA" in FormShow; the consultation mode applies only where it holds "CO".
    MainTable->ParamByName("CONSULTA").SetAsFloat(origem == "CO" ? 1 : 0);
    // Region and team are sent as 0 here because a search by either one reaches the statement as a
    // field condition.
    MainTable->ParamByName("REGIAO_VENDA").SetAsFloat(0);
    MainTable->ParamByName("CODIGO_EQUIPE_VENDA").SetAsFloat(0);
    MainTable->ParamByName("CODIGO_EMPRESA").SetValue(ComboEmpresa->KeyValue());
    // Opening fires MainTableAfterOpen, so the items are already loaded when the next line runs.
    MainTable->Open();
    MainTable->First();

    const bool cancelar = Q_VerificaPermissao->FieldByName("CANCELAR_PEDIDO")->AsFloat() == 1;
    // The empty list is tested first, so PedidoCancelado only looks at fields when there is an
    // order to look at.
    B_Cancela->SetEnabled(!MainTable->IsEmpty() && !PedidoCancelado() && cancelar);
}

bool TF_DigitacaoPedido::PedidoCancelado() const {
    // All three fields must agree; an order with just one or two of them set does not count as
    // cancelled.
    return MainTable->FieldByName("SITUACAO")->AsString() == "C" &&
           MainTable->FieldByName("SITUACAO_PEDIDO")->AsString() == "CA" &&
           MainTable->FieldByName("CONDICAO_PEDIDO")->AsString() == "CANCELADO";
}

void TF_DigitacaoPedido::MainTableAfterOpen(rtl::TDataSet* DataSet) {
    TF_EntryGrid5::MainTableAfterOpen(DataSet);
    MainTable->FieldByName("DESCONTO_PROMOCIONAL")->DisplayFormat = ",0.000000";
    for (const char* f : {"DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "VALOR_FRETE"})
        MainTable->FieldByName(f)->DisplayFormat = ",0.00";
    // Without orders the items are closed as well, so those of the previous search do not linger
    // in the second level.
    if (MainTable->IsEmpty()) {
        Q_ItemPedido->Close();
        return;
    }
    // The loop below visits each row. With the controls off the grid does not follow it, and
    // view_PedidoFocusedRecordChanged returns early instead of reading the permissions for each
    // one. The small guard turns them on again even when a statement fails.
    MainTable->DisableControls();
    struct Reativa {
        rtl::TDataSet& d;
        ~Reativa() { d.EnableControls(); }
    } reativa{*MainTable};
    // The keys of the last search are removed first; otherwise the items query would also pick up
    // orders that are no longer listed.
    LimpaClausulaIn(2);
    // Every listed order under key 2 in one statement, the keys read from the rows already here:
    // a month of orders costs one insert, and the list's query runs once.
    std::string chaves;
    const rtl::TField* chave = MainTable->FieldByName("SEQUENCIAL_PEDIDO");
    for (MainTable->First(); !MainTable->Eof(); MainTable->Next()) {
        const rtl::Variant v = chave->Value();
        // A null key has no place in the list and would come out as a number that no order holds.
        if (v.IsNullOrEmpty()) continue;
        if (!chaves.empty()) chaves += ',';
        chaves += NumeroNaLista(v.AsFloat());
    }
    rtl::TQuery preenche;
    preenche.DatabaseName = MainTable->DatabaseName;
    preenche.SQL.SetText("INSERT INTO MORVA.CLAUSULA_IN (CHAVE, NUMERO)\n"
                         "SELECT 2, NUMERO FROM TABLE(MORVA.PKG_MORVA.PPL_LISTA_NUMEROS(:PEDIDOS))");
    // The whole list travels as one bound text, for example 101,102,12.5, and the database
    // function splits it into rows.
    preenche.ParamByName("PEDIDOS").SetAsString(chaves);
    preenche.ExecSQL();
    // The loop ended past the last row. Going back also matters below, where the company is read
    // from the current row.
    MainTable->First();
    Q_ItemPedido->Close();
    Q_ItemPedido->SQL.SetText(SubstituiTodos(
        SqlItemPedido, "/*FILTRO*/",
        " AND IT.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM MORVA.CLAUSULA_IN WHERE CHAVE = 2) "));
    Q_ItemPedido->ParamByName("SEQUENCIAL_PEDIDO").DataType = rtl::ftFloat;
    // The order parameter is sent as null, since the condition put in place of the marker is what
    // selects the orders here.
    Q_ItemPedido->ParamByName("SEQUENCIAL_PEDIDO").Clear();
    Q_ItemPedido->ParamByName("codigo_empresa").DataType = rtl::ftFloat;
    Q_ItemPedido->ParamByName("codigo_empresa").SetValue(MainTable->FieldByName("CODIGO_EMPRESA")->Value());
    Q_ItemPedido->Open();
}

void TF_DigitacaoPedido::MainTableAfterPost(rtl::TDataSet* DataSet) {
    TF_EntryGrid5::MainTableAfterPost(DataSet);
    // What follows a save of an order is done only for real saves, under the same two flags that
    // let the checks run in BeforePost.
    if (!vSelecao && validarGravacaoPedido) MainTableAfterPostPedido();
    // Every post ends the print mark it carried; the mark loops set it again for each row.
    vSelecao = false;
    // From here on only a mark clicked in a cell is concerned. MarcaPedidos empties the cache
    // itself, once, after its loop.
    if (!marcaDaCelula_) return;
    marcaDaCelula_ = false;
    // CommitUpdates empties the cache without writing to the database, so the mark stays on the
    // row and is never sent as a change. When other changes were waiting before the post, the
    // cache is left alone, because they would be lost with it.
    if (!pendentesAntes_) MainTable->CommitUpdates();
}

// ---- filter panel ------------------------------------------------------------------------------

void TF_DigitacaoPedido::SituacaoClick(rtl::TObject* Sender) {
    auto* caixa = dynamic_cast<rtl::TCheckBox*>(Sender);
    // Changes the overall box without its handler, which would otherwise copy the new state onto
    // all eight boxes. The handler is set to null explicitly because a moved-from object is not
    // guaranteed to be empty.
    const auto semEvento = [this](bool marcada) {
        rtl::TNotifyEvent guardado = std::move(cbTodasSituacoes->OnClick);
        cbTodasSituacoes->OnClick = nullptr;
        cbTodasSituacoes->SetChecked(marcada);
        cbTodasSituacoes->OnClick = std::move(guardado);
    };
    // Unmarking one box unmarks the overall one; the other seven keep their state. The overall box
    // is marked again only once all eight are.
    if (caixa != nullptr && !caixa->Checked()) semEvento(false);
    bool todas = true;
    for (rtl::TCheckBox* c : CaixasSituacao())
        todas = todas && c->Checked();
    if (todas) semEvento(true);
}

void TF_DigitacaoPedido::cbTodasSituacoesClick(rtl::TObject*) {
    const bool marcada = cbTodasSituacoes->Checked();
    for (rtl::TCheckBox* c : CaixasSituacao()) {
        // Each box is changed with its handler off, so SituacaoClick does not run while only part
        // of the eight have their new state.
        rtl::TNotifyEvent guardado = std::move(c->OnClick);
        c->OnClick = nullptr;
        c->SetChecked(marcada);
        c->OnClick = std::move(guardado);
    }
}

void TF_DigitacaoPedido::HabilitaFiltros() {
    const int campo = ComboCampo->ItemIndex();
    // False only for an order number or romaneio with some text typed, the case that
    // B_LocalizaClick treats as direct. Clearing the text turns the filters on again, since
    // Word_SearchChange calls this on each change.
    const bool liga =
        !((campo == cNumeroPedido || campo == cRomaneio) && !rtl::Trim(Word_Search->Text()).empty());
    for (rtl::TControl* c :
         std::initializer_list<rtl::TControl*>{lbPeriodo, ComboTipoData, ComboPeriodo, Data, DataFinal, lbA,
                                               cb_somente_aguardando_liberacao, gbSituacao, cbTodasSituacoes})
        c->SetEnabled(liga);
    for (rtl::TCheckBox* c : CaixasSituacao())
        c->SetEnabled(liga);
}

void TF_DigitacaoPedido::ComboCampoCloseUp(rtl::TObject*) {
    // A value typed for one field means nothing in another, so the text and the names found for it
    // are dropped together.
    Word_Search->SetText("");
    for (rtl::TLabel* l : {lbNomeCliente, lbNomeEquipe, lbNomeRegiao})
        l->SetCaption("");
    const int campo = ComboCampo->ItemIndex();
    pnCliente->SetVisible(campo == cCliente);
    pnEquipe->SetVisible(campo == cEquipe);
    pnRegiao->SetVisible(campo == cRegiao);
    ComboOperador->SetItemIndex(3);
    Word_Search->SetFocus();
    // Called again at the end, once the new field and the cleared text are both in place.
    HabilitaFiltros();
}

void TF_DigitacaoPedido::Word_SearchChange(rtl::TObject*) {
    HabilitaFiltros();
}

void TF_DigitacaoPedido::Word_SearchEnter(rtl::TObject*) {
    const int campo = ComboCampo->ItemIndex();
    // The names of teams and regions depend on what the user may see, so the permissions are read
    // again before typing starts; Word_SearchExit uses them for the region.
    if (campo == cEquipe || campo == cRegiao) BuscaPermissaoUsuario();
}

void TF_DigitacaoPedido::Word_SearchExit(rtl::TObject*) {
    const std::string texto = rtl::Trim(Word_Search->Text());
    switch (ComboCampo->ItemIndex()) {
    case cCliente: {
        if (texto.empty()) {
            lbNomeCliente->SetCaption("");
            break;
        }
        // Active is tested first because the field cannot be read while the query is closed; the
        // trade name is then used.
        const bool razao =
            Q_Empresa->Active() && Q_Empresa->FieldByName("TIPO_NOME_CLIENTE")->AsString() == "R";
        lbNomeCliente->SetCaption(rtl::VarToStr(BuscaValor(
            "MORVA_FIN.CLIENTE", razao ? "RAZAO_SOCIAL" : "NOME_FANTAZIA", "CODIGO_CLIENTE", "", texto)));
        break;
    }
    case cEquipe: {
        const std::string codigo = SomenteNumeros(texto);
        // The lookup is limited to teams the database user belongs to, so a code outside them
        // finds no name here. A text without digits clears the label without asking the database.
        lbNomeEquipe->SetCaption(
            codigo.empty()
                ? ""
                : rtl::VarToStr(BuscaValor("MORVA_VEN.EQUIPE_VENDA", "DESCRICAO", "CODIGO_EQUIPE_VENDA",
                                           "ID_EQUIPE_VENDA IN (SELECT EU.ID_EQUIPE_VENDA FROM "
                                           "MORVA_VEN.EQUIPE_VENDA_USUARIO EU WHERE EU.USERNAME = USER)",
                                           codigo)));
        break;
    }
    case cRegiao: {
        double regiao = 0;
        // Text that is not a number clears the name instead of raising an error as the user leaves
        // the field. The search itself does raise one.
        if (!rtl::TryStrToFloat(RegVenda(), regiao)) {
            lbNomeRegiao->SetCaption("");
            break;
        }
        // When the permission query is not open the user counts as restricted, and only the
        // regions assigned to them are looked up.
        const bool todas = Q_VerificaPermissao->Active() &&
                           Q_VerificaPermissao->FieldByName("VISUALIZAR_PEDIDOS")->AsFloat() != 0;
        lbNomeRegiao->SetCaption(rtl::VarToStr(
            BuscaValor("MORVA_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA",
                       todas ? ""
                             : "SEQUENCIAL_REGIAO_VENDA IN (SELECT RU.SEQUENCIAL_REGIAO_VENDA FROM "
                               "MORVA_FIN.REGIAO_USUARIO RU WHERE RU.USERNAME = USER)",
                       rtl::FloatToStr(regiao))));
        break;
    }
    default:
        break;
    }
}

void TF_DigitacaoPedido::Word_SearchKeyDown(rtl::TObject*, rtl::Word& Key, rtl::TShiftState) {
    // 13 is Enter and 9 is Tab. With nothing typed neither starts a search, so tabbing through an
    // empty field is harmless.
    if ((Key != 13 && Key != 9) || rtl::Trim(Word_Search->Text()).empty()) return;
    B_LocalizaClick(Word_Search);
    if (ChamadaTelaDetalhe) return;
    // The order opens by itself only when the number was asked for with "=" and exactly one row
    // came back. With "Iniciado" and 12 a single match stays in the list, since the user was not
    // asking for one given order.
    if (ComboCampo->ItemIndex() == cNumeroPedido && ComboOperador->Text() == "=" &&
        MainTable->RecordCount() == 1)
        B_AlteraClick(B_Altera);
}

void TF_DigitacaoPedido::ComboPeriodoCloseUp(rtl::TObject*) {
    const bool personalizado = ComboPeriodo->ItemIndex() == 6;
    pnData->SetVisible(personalizado);
    if (personalizado) Data->SetFocus();
}

void TF_DigitacaoPedido::ComboEmpresaCloseUp(rtl::TObject*) {
    // Moves the company query along with the combo, which also updates the flag kept by its scroll
    // event. An empty combo leaves the query where it is.
    if (!ComboEmpresa->KeyValue().IsNullOrEmpty())
        Q_Empresa->Locate("CODIGO_EMPRESA", ComboEmpresa->KeyValue());
    B_LocalizaClick(ComboEmpresa);
    Q_Parametros->Close();
    Q_Parametros->ParamByName("codigo_empresa").SetValue(ComboEmpresa->KeyValue());
    Q_Parametros->Open();
}

void TF_DigitacaoPedido::B_ClienteClick(rtl::TObject*) {
    const bool razao = Q_Empresa->Active() && Q_Empresa->FieldByName("TIPO_NOME_CLIENTE")->AsString() == "R";
    const rtl::Variant v = F_PesquisaGlobal5->Open(
        std::string("SELECT DISTINCT C.CODIGO_CLIENTE \"Código\", ") +
            (razao ? "C.RAZAO_SOCIAL \"Razão Social\"" : "C.NOME_FANTAZIA \"Nome Fantasia\"") +
            " FROM MORVA_FIN.CLIENTE C",
        1, 2, 1, pgWordSearch);
    // A null result leaves the search text and the name as they were.
    if (v.IsNullOrEmpty()) return;
    Word_Search->SetText(rtl::VarToStr(v));
    // Setting the text from code does not leave the field, so the exit handler is called directly
    // to show the name of the chosen client. The team and region buttons do the same.
    Word_SearchExit(Word_Search);
}

void TF_DigitacaoPedido::B_EquipeClick(rtl::TObject*) {
    const rtl::Variant v = F_PesquisaGlobal5->Open(
        "SELECT DISTINCT EV.CODIGO_EQUIPE_VENDA \"Código\", EV.DESCRICAO \"Descrição\" "
        "FROM MORVA_VEN.EQUIPE_VENDA EV, MORVA_VEN.EQUIPE_VENDA_USUARIO EU "
        "WHERE EU.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA AND EU.USERNAME = USER ORDER BY 2",
        1, 2, 1, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    Word_Search->SetText(rtl::VarToStr(v));
    Word_SearchExit(Word_Search);
}

void TF_DigitacaoPedido::B_RegiaoClick(rtl::TObject*) {
    const bool todas = Q_VerificaPermissao->Active() &&
                       Q_VerificaPermissao->FieldByName("VISUALIZAR_PEDIDOS")->AsFloat() != 0;
    // The restricted form goes on from the FROM clause: the appended text starts with a comma,
    // adds the user's region table and brings the WHERE with it. Anything placed between the two
    // parts must keep that join valid.
    const rtl::Variant v = F_PesquisaGlobal5->Open(
        std::string("SELECT 0 \"Código\", '< Todas >' \"Nome\" FROM DUAL UNION "
                    "SELECT DISTINCT RV.SEQUENCIAL_REGIAO_VENDA, RV.NOME FROM MORVA_FIN.REGIAO_VENDA RV") +
            (todas ? ""
                   : ", MORVA_FIN.REGIAO_USUARIO RU WHERE RU.SEQUENCIAL_REGIAO_VENDA = "
                     "RV.SEQUENCIAL_REGIAO_VENDA AND RU.USERNAME = USER"),
        1, 2, 1, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    Word_Search->SetText(rtl::VarToStr(v));
    Word_SearchExit(Word_Search);
}

// ---- grid ---------------------------------------------------------------------------------------

void TF_DigitacaoPedido::AjustaBotoesPedido() {
    // Without a current order there is nothing to judge, and the buttons keep their present state.
    if (!MainTable->Active() || MainTable->IsEmpty()) return;
    BuscaPermissaoUsuario();
    // Both parts are needed: an order without a romaneio is never treated as shipped, whatever
    // ROM_EXPEDIDO holds.
    const bool expedido = !MainTable->FieldByName("SEQUENCIAL_ROMANEIO")->IsNull() &&
                          MainTable->FieldByName("ROM_EXPEDIDO")->AsFloat() != 0;
    B_Carregamento->SetEnabled(!expedido);
    // Comes after the romaneio test so that a cancelled order turns the button off even when that
    // test has just turned it on.
    if (PedidoCancelado()) {
        B_Cancela->SetEnabled(false);
        B_Carregamento->SetEnabled(false);
    } else {
        B_Cancela->SetEnabled(Q_VerificaPermissao->FieldByName("CANCELAR_PEDIDO")->AsFloat() == 1);
    }
    // An order that comes from a contract cannot be altered from this list. The menu item copies
    // the state, and the double click tests the same button.
    B_Altera->SetEnabled(MainTable->FieldByName("ID_CONTRATO")->IsNull());
    Altera1->Enabled = B_Altera->Enabled();
}

void TF_DigitacaoPedido::view_PedidoFocusedRecordChanged() {
    // While rows are being walked or marked, the focus events do not reflect a choice by the user,
    // and each would cost a query for the permissions.
    if (MainTable->ControlsDisabled() || vSelecao) return;
    AjustaBotoesPedido();
}

// Only while the alter command is allowed: an order with a contract is not opened this way.
void TF_DigitacaoPedido::view_PedidoDblClick(rtl::TObject* Sender) {
    if (B_Altera->Enabled()) B_AlteraClick(Sender);
}

void TF_DigitacaoPedido::view_PedidoCustomDrawCell(rtl::TcxCanvas* ACanvas,
                                                   rtl::TcxGridTableDataCellViewInfo* AViewInfo) {
    // The selected row is painted and left at once, so its situation colour does not replace the
    // white text on the dark background.
    if (AViewInfo->Selected) {
        ACanvas->Font.Color = kBranco;
        ACanvas->Brush.Color = kFundoSelecionado;
        ACanvas->FillRect();
        return;
    }
    rtl::TcxGridColumn* situacao = view_Pedido->GetColumnByFieldName("SITUACAO_PED");
    if (situacao == nullptr || AViewInfo->GridRecord == nullptr) return;
    // The value is taken from the record being drawn. MainTable stands on the focused order and
    // would give that order's situation to each row painted.
    const std::string valor = rtl::VarToStr(AViewInfo->GridRecord->Values(situacao->Index()));
    const auto caixas = CaixasSituacao();
    for (std::size_t i = 0; i < caixas.size(); ++i)
        if (valor == kSituacoes[i].valor) {
            // A situation that matches none of the eight leaves the loop with nothing changed, and
            // the cell keeps its normal drawing.
            ACanvas->Font.Color = caixas[i]->Font().Color;
            ACanvas->FillRect();
            return;
        }
}

void TF_DigitacaoPedido::MarcaPedidos(int marca) {
    if (!MainTable->Active() || MainTable->IsEmpty()) return;
    // Taken before the first post, as the marks themselves will add pending updates. The cache is
    // emptied at the end only if it was empty at the start.
    const bool pendentes = MainTable->UpdatesPending();
    const int linha = view_Pedido->FocusedRowIndex();
    std::vector<rtl::Variant> chaves;
    view_Pedido->ForEachShownRecord([&](rtl::TcxCustomGridRecord& r) {
        // The keys are gathered before the first change, because Locate and Post move the dataset
        // the grid reads from and could disturb a walk over its records.
        chaves.push_back(view_Pedido->DataController().FieldValue(r.RecordIndex, "SEQUENCIAL_PEDIDO"));
    });
    MainTable->DisableControls();
    vSelecao = true;
    try {
        for (const rtl::Variant& chave : chaves) {
            // A key no longer found in the list is passed over and the rest are still marked.
            if (!MainTable->Locate("SEQUENCIAL_PEDIDO", chave)) continue;
            rtl::TField* f = MainTable->FieldByName("SELECIONA");
            const int atual = f->AsInteger();
            // A negative argument inverts: 1 becomes 0 and anything else becomes 1. Otherwise the
            // argument is the new mark.
            const int nova = marca < 0 ? (atual == 1 ? 0 : 1) : marca;
            // A row that already has the mark is not edited, which saves a post and a pending
            // update.
            if (atual == nova) continue;
            MainTable->Edit();
            f->SetAsInteger(nova);
            // MainTableAfterPost clears the flag at each post. If it were not set again,
            // BeforePost would take the next row for a click in a cell, or run the order's save
            // checks on it while the header window is open.
            vSelecao = true;
            MainTable->Post();
        }
    } catch (...) {
        // The flag and the controls are put back before the error goes on. Left as they were, the
        // list would stay frozen and the next real save would pass without its checks.
        vSelecao = false;
        MainTable->EnableControls();
        throw;
    }
    // Marks live in the listed rows only: nothing of them is ever written.
    if (!pendentes) MainTable->CommitUpdates();
    vSelecao = false;
    MainTable->EnableControls();
    // The loop moved the current row, so the focus returns to the row the user was on. A negative
    // index means that no row had it.
    if (linha >= 0) view_Pedido->SetFocusedRowIndex(linha);
}

void TF_DigitacaoPedido::B_SelecionarTodosClick(rtl::TObject*) {
    MarcaPedidos(1);
}

void TF_DigitacaoPedido::B_DesmarcarTodosClick(rtl::TObject*) {
    MarcaPedidos(0);
}

void TF_DigitacaoPedido::B_InverterSelecaoClick(rtl::TObject*) {
    // -1 is the value that MarcaPedidos reads as a request to invert each row.
    MarcaPedidos(-1);
}

void TF_DigitacaoPedido::B_ExportarClick(rtl::TObject*) {
    ExportaGrid(grd_Pedido);
}

} // namespace kortavo
