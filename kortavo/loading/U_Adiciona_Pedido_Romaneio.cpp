// The load-list window and its loading-order variant. Every add, add all, remove and remove all
// is one transaction on "Data_Base", so a check that stops one part-way leaves nothing behind.
#include "kortavo/loading/U_Adiciona_Pedido_Romaneio.h"

#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/loading/JanelasRomaneio.h"
#include "kortavo/loading/RomaneioSQL.h"
#include "kortavo/loading/U_DigitacaoPedidoSelecionaRomaneio.h"
#include "kortavo/loading/U_ExpedicaoNovoConsultaClienteSefaz.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kortavo {

// Moves orders between the pending grid, fed by Q_Pedidos, and a load list in the second grid, fed
// by Q_Pedido_Romaneio, then marks the list as sent. One class builds both windows; the
// TRegrasRomaneio given at construction picks the branch wherever they differ. FormShow chooses
// and opens the pending text; an add creates or picks a list, links orders to it by updating their
// rows, and reopens both queries. Whether Q_Pedido_Romaneio is open tells the methods whether a
// list is being worked on, while sequencial_romaneio, existe_romaneio, count and
// sequencialPedidosIncluir carry the state between the steps.
TF_AdicionaPedidoRomaneio* F_AdicionaPedidoRomaneio = nullptr;
// Like the pointer above, this is null whenever its window does not exist: the destructor resets
// the one that points at the window being destroyed.
TF_AdicionaPedidoRomaneioCarregamento* F_AdicionaPedidoRomaneioCarregamento = nullptr;

namespace {

// Serves twice: as the hint of the pending grid and as the error when an add or a remove finds no
// selected row.
constexpr const char* kSelecione =
    "Selecione o(s) pedido(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !";
// Goes through Erro, so showing it also ends the add and undoes its transaction.
constexpr const char* kMarchantErro =
    " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! ";
// Oracle's classic limit of expressions in one IN list. ClausulaInNumeros splits longer key lists
// at this size.
constexpr std::size_t kMaximoIn = 1000;

// Keys travel as doubles, so they are rounded to a whole number and printed without decimals or
// exponent: 1234567.0 gives "1234567". The 32 characters hold the longest 64-bit value with its
// sign and terminator.
std::string Chave(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%lld", static_cast<long long>(std::llround(v)));
    return s;
}

// Reads a field as a number where null, empty and text that does not convert count as 0. Callers
// can then test flags and quantities with a plain == 1 or > 0, without a null check of their own.
double Numero(const rtl::Variant& v) {
    if (v.IsNullOrEmpty()) return 0;
    try {
        return v.AsFloat();
    } catch (const std::exception&) {
        // A failed conversion looks the same as a stored 0 to the caller, so this suits values for
        // which 0 means "no" or "none".
        return 0;
    }
}

// Ends the current action without a message. EAbort passes through EmTransacao, which rolls back,
// and is then swallowed by the click handler or turned into a refused close by FormClose. A catch
// (...) on the way must rethrow it, or the action would go on.
[[noreturn]] void Para() {
    throw rtl::EAbort();
}

// Shows the message and then leaves through Para, so no statement after a call to Erro runs.
void Erro(const std::string& msg) {
    rtl::MessageDlg(msg, rtl::mtError, {rtl::mbOK});
    Para();
}

// Unlike Erro, this returns after the message: the caller decides whether the step goes on.
void Informa(const std::string& msg) {
    rtl::MessageDlg(msg, rtl::mtInformation, {rtl::mbOK});
}

// The tag is put inside the SQL statements as a comment. The closing false keeps this window out
// of every branch that tests OrdemCarregamento.
TRegrasRomaneio RegrasSimples() {
    return {"TF_AdicionaPedidoRomaneio", "F_AdicionaPedidoRomaneio", "/*PRG# 0231*/", false};
}

TRegrasRomaneio RegrasCarregamento() {
    return {"TF_AdicionaPedidoRomaneioCarregamento", "F_AdicionaPedidoRomaneioCarregamento", "/*PRG# 6544*/",
            true};
}

// Appends at the end, so the order of the calls is the order of the columns.
// rdgNomeSocialRazaoSocialPropertiesChange relies on that order when it addresses a column by its
// index.
rtl::TColumn& Coluna(rtl::TDBGrid* grid, const std::string& campo, const std::string& titulo, int largura) {
    rtl::TColumn& c = grid->Columns().Add();
    c.FieldName = campo;
    c.Title.Caption = titulo;
    c.Width = largura;
    return c;
}

} // namespace

// Joins keys with commas and no spaces: {12, 34} gives "12,34" and an empty vector gives "". It
// does not split long lists; SQL conditions should go through ClausulaInNumeros.
std::string JuntaChaves(const std::vector<double>& chaves) {
    std::string s;
    for (const double c : chaves) {
        if (!s.empty()) s += ",";
        s += Chave(c);
    }
    return s;
}

// Builds a condition that can be put after AND as it stands, since the outer parentheses keep its
// ORs together. With 2500 keys it gives three lists of 1000, 1000 and 500 keys joined by OR. No
// keys give (1 = 0), which matches no row, because an empty IN () is not valid SQL.
std::string ClausulaInNumeros(const std::string& coluna, const std::vector<double>& chaves) {
    if (chaves.empty()) return "(1 = 0)";
    std::string s = "(";
    for (std::size_t i = 0; i < chaves.size(); i += kMaximoIn) {
        if (i > 0) s += " OR ";
        // The end of the slice is capped at the vector's size. For 2500 keys the third turn starts
        // at 2000 and would otherwise reach 3000, past the end.
        const std::vector<double> parte(
            chaves.begin() + static_cast<std::ptrdiff_t>(i),
            chaves.begin() + static_cast<std::ptrdiff_t>(std::min(chaves.size(), i + kMaximoIn)));
        s += coluna + " IN (" + JuntaChaves(parte) + ")";
    }
    return s + ")";
}

// Hands over to the two-argument constructor with the plain window's rules, so both windows are
// built by the same code.
TF_AdicionaPedidoRomaneio::TF_AdicionaPedidoRomaneio(rtl::TComponent* owner)
    : TF_AdicionaPedidoRomaneio(owner, RegrasSimples()) {}

// The rules must be stored before Monta runs: it reads them for the window's name, the SQL tag and
// the controls that differ.
TF_AdicionaPedidoRomaneio::TF_AdicionaPedidoRomaneio(rtl::TComponent* owner, TRegrasRomaneio regras)
    : TF_Single_Form5(owner), regras_(std::move(regras)) {
    Monta();
}

// The rules are all that this class adds here; the behaviour of the loading-order window lives in
// the base class, behind tests of OrdemCarregamento.
TF_AdicionaPedidoRomaneioCarregamento::TF_AdicionaPedidoRomaneioCarregamento(rtl::TComponent* owner)
    : TF_AdicionaPedidoRomaneio(owner, RegrasCarregamento()) {}

// Each global is cleared only when it points at this very window, so destroying one instance
// leaves a pointer to another untouched.
TF_AdicionaPedidoRomaneio::~TF_AdicionaPedidoRomaneio() {
    if (F_AdicionaPedidoRomaneio == this) F_AdicionaPedidoRomaneio = nullptr;
    if (F_AdicionaPedidoRomaneioCarregamento == this) F_AdicionaPedidoRomaneioCarregamento = nullptr;
    if (Q_Pedido_Romaneio) Q_Pedido_Romaneio->Close();
    if (Q_Pedidos) Q_Pedidos->Close();
}

// Builds the window in a fixed order: controls, bounds, queries, data sources, columns and, last,
// the event handlers. Attaching the handlers at the end keeps settings made on the way, such as
// the choice of the first radio item, from running them before the queries they use exist.
void TF_AdicionaPedidoRomaneio::Monta() {
    SetName(regras_.Nome);
    SetCaption("Adiciona Pedido ao Romaneio");
    SetBounds(0, 0, 1000, 600);

    const bool carregamento = regras_.OrdemCarregamento;
    b_enviar =
        montagem::BotaoBarra(this, ToolBar1, carregamento ? "b_Enviar" : "b_enviar", "&Enviar Expedição", 60);
    b_Romaneio = montagem::BotaoBarra(this, ToolBar1, "b_Romaneio", "Romaneio", 120);

    Panel2 = montagem::Cria<rtl::TPanel>(this, "Panel2", this);
    Panel2->SetBounds(0, 40, 1000, 60);
    Label1 = CriaComLegenda<rtl::TLabel>(this, Panel2, "Label1", "Observações");
    Edit1 = montagem::Cria<rtl::TEdit>(this, "Edit1", Panel2);
    // The loading-order window has no my-orders box: it never restricts the list to the user's orders.
    if (!carregamento)
        chkMeusPedidos = CriaComLegenda<rtl::TCheckBox>(this, Panel2, "chkMeusPedidos",
                                                        "Visualizar Somente  meus Pedidos");
    rdgNomeSocialRazaoSocial = CriaComLegenda<rtl::TRadioGroup>(this, Panel2, "rdgNomeSocialRazaoSocial",
                                                                "Identificar clientes por");
    rdgNomeSocialRazaoSocial->Items().Add("Nome Fantasia");
    rdgNomeSocialRazaoSocial->Items().Add("Razão Social");
    // Index 0 is the fantasy name, the value the change handler tests for, and it matches the
    // FANTASIA column that MontaColunas sets up.
    rdgNomeSocialRazaoSocial->SetItemIndex(0);
    CHK_FiltroData = CriaComLegenda<rtl::TCheckBox>(this, Panel2, "CHK_FiltroData", "Data Entrega");
    EDT_DataInicial = montagem::Cria<rtl::TDateTimePicker>(this, "EDT_DataInicial", Panel2);
    EDT_DataFinal = montagem::Cria<rtl::TDateTimePicker>(this, "EDT_DataFinal", Panel2);
    B_Filtrar = CriaComLegenda<rtl::TButton>(this, Panel2, "B_Filtrar", "Filtrar");

    GroupBox1 = CriaComLegenda<rtl::TGroupBox>(this, this, "GroupBox1", "Pedidos");
    DBGrid1 = montagem::Cria<rtl::TDBGrid>(this, "DBGrid1", GroupBox1);
    DBGrid1->ReadOnly = true;
    // The add steps read the grid's SelectedRows, so several orders can go onto a list in one
    // transaction.
    DBGrid1->Options.Include(rtl::dgMultiSelect);
    DBGrid1->SetHint(kSelecione);
    Panel4 = montagem::Cria<rtl::TPanel>(this, "Panel4", this);
    b_Adiciona_Todos = CriaComLegenda<rtl::TSpeedButton>(this, Panel4, "b_Adiciona_Todos", ">>");
    b_Adiciona = CriaComLegenda<rtl::TSpeedButton>(this, Panel4, "b_Adiciona", ">");
    b_Remove_Todos = CriaComLegenda<rtl::TSpeedButton>(this, Panel4, "b_Remove_Todos", "<<");
    b_Remove = CriaComLegenda<rtl::TSpeedButton>(this, Panel4, "b_Remove", "<");
    GroupBox2 = CriaComLegenda<rtl::TGroupBox>(this, this, "GroupBox2", "Romaneio");
    DBGrid2 = montagem::Cria<rtl::TDBGrid>(this, "DBGrid2", GroupBox2);
    DBGrid2->ReadOnly = true;
    DBGrid2->Options.Include(rtl::dgMultiSelect);
    // The plain window's load list cannot be sorted by its titles. CliqueTitulo refuses that grid
    // as well.
    if (!carregamento) DBGrid2->Options.Exclude(rtl::dgTitleClick);
    Panel3 = montagem::Cria<rtl::TPanel>(this, "Panel3", this);
    b_Sobe = CriaComLegenda<rtl::TSpeedButton>(this, Panel3, "b_Sobe", "");
    b_Desce = CriaComLegenda<rtl::TSpeedButton>(this, Panel3, "b_Desce", "");
    Panel1 = montagem::Cria<rtl::TPanel>(this, "Panel1", this);
    Label4 = CriaComLegenda<rtl::TLabel>(this, Panel1, "Label4", "0");
    Label5 = CriaComLegenda<rtl::TLabel>(this, Panel1, "Label5", "0.000");

    // The left positions given here are provisional. AjustaLayout works them out from the window's
    // width on a resize, but it reads the widths of the two button panels and of the label, and
    // the tops, from these calls.
    Panel4->SetBounds(0, 100, 40, 440);
    Panel3->SetBounds(0, 100, 40, 440);
    GroupBox1->SetBounds(0, 100, 400, 440);
    GroupBox2->SetBounds(0, 100, 400, 440);
    Label1->SetBounds(0, 4, 70, 13);
    Panel1->SetBounds(0, 540, 1000, 30);
    // With no list shown there is nothing to send. The Romaneio button waits for
    // VerificaRomaneiosAbertos to find an unsent list of the user.
    b_enviar->SetEnabled(false);
    b_Romaneio->SetEnabled(false);
    // The loading-order window starts with its remove buttons enabled.
    b_Remove_Todos->SetEnabled(carregamento);
    b_Remove->SetEnabled(carregamento);

    const std::string tag = regras_.Tag;
    // Creates a named query that holds its text and is not opened. The caller keeps ownership
    // through the returned unique_ptr.
    const auto texto = [](const char* nome, const std::string& sql) {
        auto q = std::make_unique<rtl::TQuery>(nome);
        q->SQL.SetText(sql);
        return q;
    };
    // These four queries are stores of SQL text: their lines are copied into Q_Pedidos, which is
    // the one opened. They cover region or team, each with and without the delivery-date filter,
    // and FormShow, AbrePedidos and B_FiltrarClick choose among them.
    Q_PedidosRegiao = texto("Q_PedidosRegiao", romaneio_sql::Pendentes(tag, true, false, carregamento));
    Q_PedidosEquipe = texto("Q_PedidosEquipe", romaneio_sql::Pendentes(tag, false, false, carregamento));
    Q_PedidoRegiaoFiltroData =
        texto("Q_PedidoRegiaoFiltroData", romaneio_sql::Pendentes(tag, true, true, carregamento));
    Q_PedidoEquipeFiltroData =
        texto("Q_PedidoEquipeFiltroData", romaneio_sql::Pendentes(tag, false, true, carregamento));
    // Starts without text. One of the pending texts must be assigned before the first Open, which
    // FormShow does.
    Q_Pedidos = std::make_unique<rtl::TQuery>("Q_Pedidos");
    DS_Pedidos = std::make_unique<rtl::TDataSource>("DS_Pedidos");
    DS_Pedidos->SetDataSet(Q_Pedidos.get());
    Q_Pedido_Romaneio = texto("Q_Pedido_Romaneio", romaneio_sql::PedidosRomaneio(tag, carregamento));
    DS_Pedido_Romaneio = std::make_unique<rtl::TDataSource>("DS_Pedido_Romaneio");
    DS_Pedido_Romaneio->SetDataSet(Q_Pedido_Romaneio.get());
    // MAX without GROUP BY returns one row even for a list without orders, with a null value.
    // MaiorOrdem turns that null into 0, so the first order gets position 1.
    Q_OrdemCarregamento =
        texto("Q_OrdemCarregamento", "select " + tag +
                                         " max(ordem_carregamento) ordem_carregamento\n"
                                         "from morva_ven.pedido\n"
                                         "where sequencial_romaneio = :sequencial_romaneio");
    // Counts the list's orders whose representative has commission composition 'R' and is the same
    // entity as the order's customer. Both conditions are needed: an 'R' representative selling to
    // another entity is not counted.
    Q_Marchant = texto("Q_Marchant",
                       "SELECT " + tag +
                           " COUNT(1) QUANTIDADE\n"
                           "  FROM MORVA_VEN.PEDIDO P, MORVA_FIN.REPRESENTANTE R, MORVA_FIN.TIPO_COMISSAO T, "
                           "MORVA_FIN.CLIENTE C\n"
                           " WHERE R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE\n"
                           "   AND T.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO\n"
                           "   AND T.COMPOSICAO = 'R'\n"
                           "   AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
                           "   AND C.ID_ENTIDADE = R.ID_ENTIDADE\n"
                           "   AND P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");
    // Numbers the list's orders 1, 2, ... from the highest position down.
    Q_Inverte_Ordem = texto("Q_Inverte_Ordem",
                            "DECLARE\n"
                            "  v_ordem NUMBER := 0;\n"
                            "BEGIN\n"
                            "  FOR r IN (SELECT sequencial_pedido FROM morva_ven.pedido\n"
                            "             WHERE sequencial_romaneio = :p_sequencial_romaneio\n"
                            "             ORDER BY ordem_carregamento DESC, sequencial_pedido DESC) LOOP\n"
                            "    v_ordem := v_ordem + 1;\n"
                            "    UPDATE morva_ven.pedido SET ordem_carregamento = v_ordem\n"
                            "     WHERE sequencial_pedido = r.sequencial_pedido;\n"
                            "  END LOOP;\n"
                            "END;");
    // One order with integration status 'E' or 'R' is enough to make the whole list count as
    // integrated, because MAX picks the 1. The outer joins keep orders without an integration or
    // parameter row; a missing status is read as 'P' and gives 0. The second column is the
    // router's name for the message of ValidaRomaneioIntegrado.
    Q_VerificaRoteirizacao =
        texto("Q_VerificaRoteirizacao",
              "SELECT MAX(CASE WHEN NVL(I.SITUACAO_INTEGRACAO, 'P') IN ('E', 'R') THEN 1 ELSE 0 END) "
              "POSSUI_ROTEIRIZACAO,\n"
              "       MAX(DECODE(NVL(PAR.LAYOUT_EXPORTACAO_DADOS, 0), 1, 'Roteirizador', 2, 'Roteirizador "
              "Visilog', 3, "
              "'Pathfind', '')) ROTEIRIZADOR\n"
              "  FROM MORVA_VEN.PEDIDO P\n"
              "  LEFT JOIN MORVA_VEN.PEDIDO_INTEGRACAO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
              "  LEFT JOIN MORVA_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
              " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");

    DBGrid1->SetDataSource(DS_Pedidos.get());
    DBGrid2->SetDataSource(DS_Pedido_Romaneio.get());
    MontaColunas();

    // Attached in the plain window alone, because the handler reads chkMeusPedidos, which is not
    // created in the loading-order window.
    if (!carregamento) Q_Pedidos->BeforeOpen = [this](rtl::TDataSet* d) { Q_PedidosBeforeOpen(d); };
    Q_Pedidos->AfterOpen = [this](rtl::TDataSet* d) { Q_PedidosAfterOpen(d); };
    Q_Pedido_Romaneio->AfterOpen = [this](rtl::TDataSet* d) { Q_Pedido_RomaneioAfterOpen(d); };
    Q_Pedido_Romaneio->AfterScroll = [this](rtl::TDataSet* d) { Q_Pedido_RomaneioAfterScroll(d); };
    OnClose = [this](rtl::TObject* s, rtl::TCloseAction& a) { FormClose(s, a); };
    b_Adiciona->OnClick = [this](rtl::TObject* s) { b_AdicionaClick(s); };
    // A double click runs the same add as the button, on whatever rows are selected at that
    // moment.
    DBGrid1->OnDblClick = [this](rtl::TObject* s) { b_AdicionaClick(s); };
    b_Adiciona_Todos->OnClick = [this](rtl::TObject* s) { b_Adiciona_TodosClick(s); };
    b_Remove->OnClick = [this](rtl::TObject* s) { b_RemoveClick(s); };
    b_Remove_Todos->OnClick = [this](rtl::TObject* s) { b_Remove_TodosClick(s); };
    b_Sobe->OnClick = [this](rtl::TObject* s) { b_SobeClick(s); };
    b_Desce->OnClick = [this](rtl::TObject* s) { b_DesceClick(s); };
    b_enviar->OnClick = [this](rtl::TObject* s) { b_EnviarClick(s); };
    b_Romaneio->OnClick = [this](rtl::TObject* s) { b_RomaneioClick(s); };
    // The box exists in the plain window only, so its pointer is tested before use.
    if (chkMeusPedidos != nullptr)
        chkMeusPedidos->OnClick = [this](rtl::TObject* s) { chkMeusPedidosClick(s); };
    CHK_FiltroData->OnClick = [this](rtl::TObject* s) { CHK_FiltroDataClick(s); };
    B_Filtrar->OnClick = [this](rtl::TObject* s) { B_FiltrarClick(s); };
    rdgNomeSocialRazaoSocial->OnClick = [this](rtl::TObject* s) {
        rdgNomeSocialRazaoSocialPropertiesChange(s);
    };
    DBGrid1->OnTitleClick = [this](rtl::TColumn* c) { CliqueTitulo(c); };
    if (carregamento) DBGrid2->OnTitleClick = [this](rtl::TColumn* c) { CliqueTitulo(c); };
    OnResize = [this](rtl::TObject* s) { FormCanResize(s); };
}

// Both lists must keep the customer's name as their sixth column, index 5, because the name switch
// rewrites that column in both grids. In the pending list it follows three order columns, the
// value and the customer code; in the load list it follows the position, two order columns, the
// value and the code. A column put in before it would make the switch replace the wrong one.
void TF_AdicionaPedidoRomaneio::MontaColunas() {
    // The loading-order window shows the entry date second, the freight as CIF or FOB, and no
    // commission type.
    struct C {
        const char* campo;
        const char* titulo;
        int largura;
    };
    const bool carregamento = regras_.OrdemCarregamento;
    const char* frete = carregamento ? "FRETE" : "CODIGO_MODALIDADE_FRETE";
    std::vector<C> pendentes = carregamento ? std::vector<C>{{"NUMERO_PEDIDO", "Pedido", 60},
                                                             {"DATA_ENTREGA", "Entrega", 70},
                                                             {"DATA_EMISSAO", "Emissão", 70}}
                                            : std::vector<C>{{"NUMERO_PEDIDO", "Pedido", 60},
                                                             {"DATA_EMISSAO", "Emissão", 70},
                                                             {"DATA_ENTREGA", "Entrega", 70}};
    for (const C& c : std::vector<C>{{"VALOR_TOTAL", "Valor", 80},
                                     {"CODIGO_CLIENTE", "Código", 60},
                                     {"FANTASIA", "Nome Fantasia Cliente", 160},
                                     {"LOCAL_ENTREGA", "Local de Entrega", 160},
                                     {frete, "Frete", 40},
                                     {"CEP", "CEP", 70},
                                     {"CIDADE", "Cidade", 100},
                                     {"UF", "UF", 30},
                                     {"BAIRRO", "Bairro", 100}})
        pendentes.push_back(c);
    if (!carregamento) pendentes.push_back({"DESCRICAO_COMPOSICAO", "Tipo Comissão", 80});
    // DATA_ENTREGA appears twice in the pending grid, near the start as the delivery date and here
    // as the expected shipment. Both columns read the same field.
    pendentes.push_back({"DATA_ENTREGA", "Previsão Embarque", 80});
    pendentes.push_back({"PESO_TOTAL_PEDIDO", "Peso Pedido", 80});
    const std::vector<C> romaneio{{"ORDEM_CARREGAMENTO", "Ord.", 30},
                                  {"NUMERO_PEDIDO", "Pedido", 60},
                                  {"DATA_EMISSAO", "Emissão", 70},
                                  {"VALOR_TOTAL", "Valor", 80},
                                  {"CODIGO_CLIENTE", "Código", 60},
                                  {"FANTASIA", "Nome Fantasia Cliente", 160},
                                  {"LOCAL_ENTREGA", "Local de Entrega", 160},
                                  {frete, "Frete", 40},
                                  {"DATA_ENTREGA", "Previsão Embarque", 80},
                                  {"CIDADE", "Cidade", 100},
                                  {"UF", "UF", 30},
                                  {"BAIRRO", "Bairro", 100},
                                  {"PESO_TOTAL_PEDIDO", "Peso Pedido", 80}};
    for (const C& c : pendentes)
        Coluna(DBGrid1, c.campo, c.titulo, c.largura);
    for (const C& c : romaneio)
        Coluna(DBGrid2, c.campo, c.titulo, c.largura);
}

void TF_AdicionaPedidoRomaneio::FormCanResize(rtl::TObject*) {
    AjustaLayout();
}

// The two grids share the width the button panels leave; the notes edit follows the load list.
void TF_AdicionaPedidoRomaneio::AjustaLayout() {
    // With a width of 1000 and panels of 40 each, the share is (1000 - 80) / 2 = 460. The first
    // grid takes 0 to 460, the add and remove buttons 460 to 500, the load list 500 to 950 (10
    // less than its share) and the move buttons start at 950. The calls run from left to right
    // because each reads the position the one before has set.
    const int largura = (Width() - Panel3->Width() - Panel4->Width()) / 2;
    GroupBox1->SetWidth(largura);
    Panel4->SetLeft(largura);
    GroupBox2->SetBounds(Panel4->Left() + Panel4->Width(), GroupBox2->Top(), largura - 10,
                         GroupBox2->Height());
    Panel3->SetLeft(GroupBox2->Left() + GroupBox2->Width());
    Label1->SetLeft(GroupBox2->Left());
    // Fills what the label leaves of the load list's width. In the same example the label starts
    // at 500 and is 70 wide, so the edit starts at 572 and is 450 - 70 - 2 = 378 wide, ending
    // level with the list.
    Edit1->SetBounds(Label1->Left() + Label1->Width() + 2, Edit1->Top(),
                     GroupBox2->Width() - Label1->Width() - 2, Edit1->Height());
    DBGrid1->SetBounds(0, 0, GroupBox1->Width(), GroupBox1->Height());
    Panel1->SetWidth(Width());
}

void TF_AdicionaPedidoRomaneio::FormCreate(rtl::TObject* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    WindowState = rtl::wsMaximized;
}

// ---- helpers -----------------------------------------------------------------------------------

void TF_AdicionaPedidoRomaneio::Executa(const std::string& sql,
                                        const std::map<std::string, rtl::Variant>& binds) {
    // A fresh query for each statement, so no bind is left over from an earlier one. It runs on
    // "Data_Base", the database on which EmTransacao opens its transaction, which is how the
    // statements of one add or remove stand or fall together.
    rtl::TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(sql);
    for (const auto& [nome, valor] : binds)
        q.ParamByName(nome).SetValue(valor);
    q.ExecSQL();
}

// Runs the operation inside a transaction and undoes all of it when an exception leaves the
// operation. If a transaction is already open, the operation joins it and the one who opened it
// commits or rolls back, so calls may be nested.
void TF_AdicionaPedidoRomaneio::EmTransacao(const std::function<void()>& operacao) {
    rtl::TDatabase* db = rtl::Session().FindDatabase("Data_Base");
    // True only when this call is the one that starts the transaction. With no database found it
    // is false, and the operation runs without begin or commit.
    const bool propria = db != nullptr && !db->InTransaction();
    if (propria) db->StartTransaction();
    try {
        operacao();
    } catch (...) {
        // Tests InTransaction once more, since the operation may itself have ended the
        // transaction; a rollback then has nothing to act on.
        if (propria && db->InTransaction()) db->Rollback();
        // Passing the exception on matters as much as the rollback: the click handlers end quietly
        // on EAbort, and other errors must still reach whoever reports them.
        throw;
    }
    if (propria && db->InTransaction()) db->Commit();
}

// Stores the value and also sets it at once if the current text has a parameter of that name. A
// text without the name is no error, so callers can set the same values whichever pending text is
// loaded.
void TF_AdicionaPedidoRomaneio::DefineParametro(const std::string& nome, const rtl::Variant& valor) {
    parametros_[nome] = valor;
    if (rtl::TParam* p = Q_Pedidos->Params.FindParam(nome)) p->SetValue(valor);
}

// Runs before each opening of the plain window's pending query. It takes the my-orders flag from
// the box at that moment and then puts the stored values into the parameters of the current text,
// so a handler that swaps the SQL need not set again what was set before.
void TF_AdicionaPedidoRomaneio::Q_PedidosBeforeOpen(rtl::TDataSet*) {
    // Loads the user's permissions if the order window has not done so yet.
    if (F_DigitacaoPedido != nullptr && !F_DigitacaoPedido->Q_VerificaPermissao->Active())
        F_DigitacaoPedido->BuscaPermissaoUsuario();
    parametros_["VISUALIZA_PEDIDOS_USUARIO"] = chkMeusPedidos->Checked() ? 1 : 0;
    // A value once set holds for every later text, also one that lacked the name.
    for (const auto& [nome, valor] : parametros_)
        if (rtl::TParam* p = Q_Pedidos->Params.FindParam(nome)) p->SetValue(valor);
}

// The add buttons follow the pending list: with no rows there is nothing to add.
void TF_AdicionaPedidoRomaneio::Q_PedidosAfterOpen(rtl::TDataSet*) {
    const bool linhas = !Q_Pedidos->IsEmpty();
    b_Adiciona->SetEnabled(linhas);
    b_Adiciona_Todos->SetEnabled(linhas);
}

// Sets the remove buttons for the list as a whole; Q_Pedido_RomaneioAfterScroll then refines them
// for the current row. In the loading-order window the exit button is off while the list holds
// orders, in step with FormClose, which refuses to close in that state.
void TF_AdicionaPedidoRomaneio::Q_Pedido_RomaneioAfterOpen(rtl::TDataSet*) {
    const bool linhas = !Q_Pedido_Romaneio->IsEmpty();
    b_Remove->SetEnabled(linhas);
    b_Remove_Todos->SetEnabled(linhas);
    if (regras_.OrdemCarregamento) B_Sair->SetEnabled(!linhas);
}

// Adjusts the buttons to the current row. An order with a shipped quantity switches off both
// remove buttons, position 1 cannot move up and the highest position cannot move down. With
// positions 1, 2 and 3, row 1 loses the up button and row 3 the down button; a list of one order
// loses both.
void TF_AdicionaPedidoRomaneio::Q_Pedido_RomaneioAfterScroll(rtl::TDataSet*) {
    // An empty list has no row to read, so the buttons stay as Q_Pedido_RomaneioAfterOpen left
    // them.
    if (Q_Pedido_Romaneio->IsEmpty()) return;
    const double expedido = Numero(Q_Pedido_Romaneio->FieldByName("QDTE_EXPEDIDO")->Value());
    b_Remove->SetEnabled(expedido <= 0);
    b_Remove_Todos->SetEnabled(expedido <= 0);
    const int ordem = Q_Pedido_Romaneio->FieldByName("ORDEM_CARREGAMENTO")->AsInteger();
    b_Sobe->SetEnabled(ordem != 1);
    // The highest position is asked of the database for the current row's list, not worked out
    // from the loaded rows, so the grid's sort order does not matter.
    rtl::TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL.SetText("select " + regras_.Tag +
                  " max(ordem_carregamento) ordem from morva_ven.pedido\n"
                  "where sequencial_romaneio = :romaneio");
    q.ParamByName("romaneio").SetAsFloat(Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_ROMANEIO")->AsFloat());
    q.Open();
    b_Desce->SetEnabled(ordem != q.FieldByName("ORDEM")->AsInteger());
}

namespace {

// The company chosen in the order window. Without that window, or with nothing chosen, it is 0.
double EmpresaDaLista() {
    return F_DigitacaoPedido == nullptr ? 0 : Numero(F_DigitacaoPedido->ComboEmpresa->KeyValue());
}

// The order list's period: that of its query, or that of its two date edits.
rtl::TDateTime PeriodoLista(bool fim, bool dosEdits = false) {
    // Without the order window there is no period to take, and the default date-time is returned.
    if (F_DigitacaoPedido == nullptr) return rtl::TDateTime();
    if (dosEdits) return fim ? F_DigitacaoPedido->DataFinal->Date() : F_DigitacaoPedido->Data->Date();
    // Prefers the date the order window's query itself returned, so the pending orders cover the
    // period of the list on screen even if the edits were changed since. The edits are the
    // fallback when that query is closed, lacks the field or has a null in it.
    rtl::TField* f = F_DigitacaoPedido->MainTable->Active()
                         ? F_DigitacaoPedido->MainTable->FindField(fim ? "DATA_FINAL" : "DATA")
                         : nullptr;
    if (f != nullptr && !f->IsNull()) return f->AsDateTime();
    return fim ? F_DigitacaoPedido->DataFinal->Date() : F_DigitacaoPedido->Data->Date();
}

// Reads one permission column of the current user, loading the permissions on first use. No order
// window, no permission row or a null all give 0, so callers that compare with 1 treat a missing
// answer as not permitted.
int PermissaoLista(const char* coluna) {
    if (F_DigitacaoPedido == nullptr) return 0;
    rtl::TQuery& q = *F_DigitacaoPedido->Q_VerificaPermissao;
    if (!q.Active()) F_DigitacaoPedido->BuscaPermissaoUsuario();
    if (q.IsEmpty()) return 0;
    return static_cast<int>(Numero(q.FieldByName(coluna)->Value()));
}

} // namespace

// Sets the values the pending text filters by: sales team or region, company and period. It must
// run after the text is assigned and before Open, because DefineParametro sets a value directly
// only on a text that already has the parameter.
void TF_AdicionaPedidoRomaneio::AtribuiParametrosPedidos() {
    // "R" stands for the list by region and any other value for the list by team. FormShow and
    // AbrePedidos make the same test when they choose the text, and the two choices have to agree.
    if (vFiltro_digitacao_pedido != "R") {
        DefineParametro("CODIGO_EQUIPE_VENDA", rtl::Variant(F_DigitacaoPedido == nullptr
                                                                ? std::string("0")
                                                                : rtl::Trim(F_DigitacaoPedido->EqpVenda())));
    } else {
        const std::string regiao = F_DigitacaoPedido == nullptr ? "0" : F_DigitacaoPedido->RegVenda();
        // A region that is not a number becomes 0 instead of raising an error.
        DefineParametro("SEQUENCIAL_REGIAO_VENDA", rtl::StrToIntDef(regiao, 0));
    }
    DefineParametro("CODIGO_EMPRESA", EmpresaDaLista());
    // The loading-order window always takes the period from the order list's date edits.
    const bool edits = regras_.OrdemCarregamento;
    DefineParametro("DATA", rtl::Variant(PeriodoLista(false, edits)));
    // fimPeloEdit_ moves just the end of the period to the date edit; the start still follows the
    // rule of the line above. AdicionaTodos sets it for a single reopening.
    DefineParametro("DATA_FINAL", rtl::Variant(PeriodoLista(true, edits || fimPeloEdit_)));
}

// Reads the pending orders again with the current filter values. The selection is cleared because
// it refers to rows of the result that was just closed.
void TF_AdicionaPedidoRomaneio::ReabrePendentes() {
    Q_Pedidos->Close();
    AtribuiParametrosPedidos();
    Q_Pedidos->Open();
    DBGrid1->SelectedRows().Clear();
}

// Opens the given list, or reads it again after its orders were changed, since an open result does
// not show updates made by other statements. It does not touch sequencial_romaneio: the caller
// sets that, and both must name the same list.
void TF_AdicionaPedidoRomaneio::AbreRomaneio(double romaneio) {
    Q_Pedido_Romaneio->Close();
    Q_Pedido_Romaneio->ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaDaLista());
    Q_Pedido_Romaneio->ParamByName("ROMANEIO").SetAsFloat(romaneio);
    Q_Pedido_Romaneio->Open();
    DBGrid2->SelectedRows().Clear();
    MostraQuantidade();
}

// Closing the query is what ends work on a list: RomaneioAberto then answers false, and the next
// add creates or picks a list instead of extending this one.
void TF_AdicionaPedidoRomaneio::FechaRomaneio() {
    Q_Pedido_Romaneio->Close();
    DBGrid2->SelectedRows().Clear();
}

// True also for a list that is open but has no orders, so callers that need a row test IsEmpty as
// well.
bool TF_AdicionaPedidoRomaneio::RomaneioAberto() const {
    return Q_Pedido_Romaneio->Active();
}

// The total comes with the rows, in QUANTIDADE_REGISTROS, so any current row can supply it. An
// empty list has no row to ask and shows 0.
void TF_AdicionaPedidoRomaneio::MostraQuantidade() {
    if (Q_Pedido_Romaneio->IsEmpty()) {
        Label4->SetCaption("0");
        return;
    }
    Label4->SetCaption(Q_Pedido_Romaneio->FieldByName("QUANTIDADE_REGISTROS")->AsString());
}

// Collects the keys of all orders on the list in row order. Without an open list the result is
// empty.
std::vector<double> TF_AdicionaPedidoRomaneio::PedidosDoRomaneio() {
    std::vector<double> pedidos;
    if (!RomaneioAberto()) return pedidos;
    // The walk moves the cursor the grid shows, so the row is remembered here and restored
    // afterwards if its bookmark is still valid.
    const rtl::TBookmark atual = Q_Pedido_Romaneio->GetBookmark();
    for (Q_Pedido_Romaneio->First(); !Q_Pedido_Romaneio->Eof(); Q_Pedido_Romaneio->Next())
        pedidos.push_back(Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_PEDIDO")->AsFloat());
    if (Q_Pedido_Romaneio->BookmarkValid(atual)) Q_Pedido_Romaneio->GotoBookmark(atual);
    return pedidos;
}

// Shows the total weight of the list and leaves its keys, joined by commas, in clausula_in. An
// empty list returns before the label is written; ResetaRomaneio is what puts that back to zero.
void TF_AdicionaPedidoRomaneio::MostraPeso() {
    const std::vector<double> pedidos = PedidosDoRomaneio();
    clausula_in = JuntaChaves(pedidos);
    if (pedidos.empty()) return;
    rtl::TQuery q;
    q.DatabaseName = "Data_Base";
    // The two windows weigh differently. The loading-order one adds up the items: unit 'P' counts
    // the quantity itself, other units the product's gross weight times the quantity, so 12.5 in
    // 'P' plus 10 pieces of 2.5 make 37.5. The plain one adds the result of a database function
    // for each order. The result column differs too, which is why its name is chosen again below.
    if (regras_.OrdemCarregamento)
        q.SQL.SetText("SELECT /*PRG# 6544*/ SUM(NVL(DECODE(ITEM_PEDIDO.TIPO_UNIDADE_MEDIDA, 'P',\n"
                      "ITEM_PEDIDO.QUANTIDADE, PRODUTO.PESO_BRUTO * ITEM_PEDIDO.QUANTIDADE),0)) PESO_BRUTO\n"
                      "FROM MORVA_VEN.PEDIDO, MORVA_VEN.ITEM_PEDIDO, MORVA_VEN.PRODUTO\n"
                      " WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0\n"
                      "AND  PEDIDO.SEQUENCIAL_PEDIDO    = ITEM_PEDIDO.SEQUENCIAL_PEDIDO\n"
                      "AND  PRODUTO.SEQUENCIAL_PRODUTO  = ITEM_PEDIDO.SEQUENCIAL_PRODUTO\n"
                      "AND " +
                      ClausulaInNumeros("PEDIDO.SEQUENCIAL_PEDIDO", pedidos));
    else
        q.SQL.SetText("SELECT SUM(PESO_TOTAL_PEDIDO) PESO_TOTAL_PEDIDO \n"
                      "FROM ( \n"
                      "SELECT \n"
                      " (SELECT MORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(PEDIDO.SEQUENCIAL_PEDIDO) FROM DUAL) "
                      "PESO_TOTAL_PEDIDO \n"
                      "FROM MORVA_VEN.PEDIDO \n"
                      "WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0 \n"
                      "AND " +
                      ClausulaInNumeros("PEDIDO.SEQUENCIAL_PEDIDO", pedidos) + "\n     ) ");
    q.Open();
    // A SUM over no items is null, which Numero turns into 0, so the label still shows a weight
    // with three decimals.
    Label5->SetCaption(
        rtl::FormatFloat(
            "###,###,##0.000",
            Numero(q.FieldByName(regras_.OrdemCarregamento ? "PESO_BRUTO" : "PESO_TOTAL_PEDIDO")->Value())) +
        " KG");
}

// Offers the Romaneio button only if the user has a list not yet sent. The condition is the same
// as in the search of b_RomaneioClick, so the button does not lead to an empty choice; keep the
// two alike.
void TF_AdicionaPedidoRomaneio::VerificaRomaneiosAbertos() {
    rtl::TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL.SetText("SELECT " + regras_.Tag +
                  " 1 FROM morva_ven.romaneio WHERE usuario_visto = USER AND expedido = 0");
    q.Open();
    const bool ha = !q.IsEmpty();
    b_Romaneio->SetVisible(ha);
    b_Romaneio->SetEnabled(ha);
}

// Highest position in use on the list, or 0 if it has none. Callers number from the value plus
// one: with 7 in use the next order gets 8.
int TF_AdicionaPedidoRomaneio::MaiorOrdem(double romaneio) {
    Q_OrdemCarregamento->Close();
    Q_OrdemCarregamento->ParamByName("sequencial_romaneio").SetAsFloat(romaneio);
    Q_OrdemCarregamento->Open();
    const int ordem =
        static_cast<int>(Numero(Q_OrdemCarregamento->FieldByName("ORDEM_CARREGAMENTO")->Value()));
    Q_OrdemCarregamento->Close();
    return ordem;
}

// Number of the list's orders that meet the Marchant conditions of Q_Marchant. CriaRomaneio
// refuses a picked list when it is above 0.
int TF_AdicionaPedidoRomaneio::Marchants(double romaneio) {
    Q_Marchant->Close();
    Q_Marchant->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
    Q_Marchant->Open();
    const int n = Q_Marchant->FieldByName("QUANTIDADE")->AsInteger();
    Q_Marchant->Close();
    return n;
}

// Judges the row Q_Pedidos stands on, so the caller must have placed the cursor. Composition 'R'
// alone is not enough; QTDE_MARCHANT must be above 0 too.
bool TF_AdicionaPedidoRomaneio::EhMarchant() {
    return Q_Pedidos->FieldByName("COMPOSICAO")->AsString() == "R" &&
           Numero(Q_Pedidos->FieldByName("QTDE_MARCHANT")->Value()) > 0;
}

// A shown list takes no second Marchant representative; the current Marchant order is told so and
// stops the step when nothing else was chosen with it.
void TF_AdicionaPedidoRomaneio::ConfereMarchantDoRomaneio(const std::string& infoMarchant, bool semOutros) {
    if (Numero(Q_Pedido_Romaneio->FieldByName("MARCHANT")->Value()) > 0) {
        Informa("O Romaneio já possui um representante Marchant. Crie um novo Romaneio!! ");
        Para();
    }
    // This looks at the pending row the cursor is on, which is why the callers put the cursor back
    // after their walk. If other orders were chosen as well, the message is just information and
    // the add goes on with those.
    if (EhMarchant()) {
        Informa(infoMarchant);
        if (semOutros) Para();
    }
}

// Cost object of the order's category, or null if the category has none. CriaRomaneio stores it on
// a new list, null included, and later adds are compared with it.
rtl::Variant TF_AdicionaPedidoRomaneio::ObjetoCustoPedido(double pedido) {
    rtl::TQuery q;
    q.DatabaseName = "Data_Base";
    // Both windows tag this statement as the plain one does.
    q.SQL.SetText("SELECT /*PRG# 0231*/ CODIGO_OBJETO_CUSTO\n"
                  "  FROM MORVA_VEN.CATEGORIA_PEDIDO C, MORVA_VEN.PEDIDO P\n"
                  " WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO\n"
                  "   AND C.CODIGO_OBJETO_CUSTO IS NOT NULL\n"
                  "   AND P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsInteger(static_cast<int>(std::llround(pedido)));
    q.Open();
    return q.IsEmpty() ? rtl::Null() : q.FieldByName("CODIGO_OBJETO_CUSTO")->Value();
}

void TF_AdicionaPedidoRomaneio::ValidaObjetoCustoRomaneio(const std::vector<double>& pedidos,
                                                          double romaneio) {
    // With no orders there is nothing to compare, and the query is spared.
    if (pedidos.empty()) return;
    rtl::TQuery q;
    q.DatabaseName = "Data_Base";
    // Looks for orders whose category has another cost object than the list. Both sides turn null
    // into 0, so "none" matches "none": an order without one fits a list without one, while an
    // order with 5 on such a list gives 5 <> 0 and is reported. The sort makes the message name
    // the lowest order key.
    q.SQL.SetText("SELECT P.SEQUENCIAL_PEDIDO\n"
                  "  FROM MORVA_VEN.CATEGORIA_PEDIDO C, MORVA_VEN.PEDIDO P\n"
                  " WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO\n"
                  "   AND " +
                  ClausulaInNumeros("P.SEQUENCIAL_PEDIDO", pedidos) +
                  "\n   AND NVL(C.CODIGO_OBJETO_CUSTO, 0) <> NVL((SELECT R.CODIGO_OBJETO_CUSTO FROM "
                  "MORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO), 0)\n"
                  " ORDER BY P.SEQUENCIAL_PEDIDO");
    q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
    q.Open();
    if (!q.IsEmpty())
        Erro("A categoria do pedido (" + q.FieldByName("SEQUENCIAL_PEDIDO")->AsString() +
             ") não possui o mesmo objeto de custo do romaneio!");
}

std::vector<double> TF_AdicionaPedidoRomaneio::IncluiPedidosRomaneio(double romaneio, int posicao) {
    // Links the first count entries of sequencialPedidosIncluir to the list and returns those
    // refused. Callers fill both members beforehand, and Q_Pedidos must be open and contain the
    // orders, since customer and company are read from its rows. It moves the cursor of Q_Pedidos.
    // posicao matters in the loading-order window alone.
    std::vector<double> recusados;
    if (count <= 0) return recusados;
    // Takes the smaller of count and the vector's size, so a count that is too high cannot run
    // past the end.
    const std::vector<double> pedidos(
        sequencialPedidosIncluir.begin(),
        sequencialPedidosIncluir.begin() +
            std::min<std::size_t>(static_cast<std::size_t>(count), sequencialPedidosIncluir.size()));
    // Checks all the orders before the first update; one with a different cost object stops the
    // whole step.
    ValidaObjetoCustoRomaneio(pedidos, romaneio);
    for (const double pedido : pedidos) {
        // An order that is not in the pending list as loaded is passed over. It is not linked and
        // does not count as refused.
        if (!Q_Pedidos->Locate("SEQUENCIAL_PEDIDO", pedido)) continue;
        const double cliente = Q_Pedidos->FieldByName("CODIGO_CLIENTE")->AsFloat();
        const double empresa = Q_Pedidos->FieldByName("CODIGO_EMPRESA")->AsFloat();
        // The check of overdue customers belongs to the order window. Without that window it
        // cannot be made, and the order is refused.
        if (F_DigitacaoPedido == nullptr ||
            !F_DigitacaoPedido->validaClienteInadimplenteRomaneio(cliente, empresa)) {
            recusados.push_back(pedido);
            continue;
        }
        std::map<std::string, rtl::Variant> binds = {
            {"sequencial_romaneio", romaneio},
            {"usuario_inclusao_romaneio", F_DigitacaoPedido->usuarioInclusaoRomaneio},
            {"data_inclusao_romaneio", rtl::Variant(F_DigitacaoPedido->dataInclusaoRomaneio)},
            {"sequencial_pedido", pedido}};
        // One position is bound for the whole call, so orders passed together get the same one. On
        // a newly created list NumeraPorPosicao spreads them out afterwards.
        if (regras_.OrdemCarregamento) {
            binds["ordem_carregamento"] = posicao;
            Executa("update /*PRG# 0231*/ morva_ven.pedido set \n"
                    "     sequencial_romaneio = :sequencial_romaneio, \n"
                    "     usuario_inclusao_romaneio = :usuario_inclusao_romaneio, \n"
                    "     data_inclusao_romaneio = :data_inclusao_romaneio, \n"
                    "     ordem_carregamento = :ordem_carregamento\n"
                    "where sequencial_pedido = :sequencial_pedido",
                    binds);
        } else {
            // The position is left out on purpose of this statement's column list, so what
            // GravaOrdemCarregamento wrote before the link stays in place.
            Executa("update /*PRG# 0231*/ morva_ven.pedido set \n"
                    "     sequencial_romaneio = :sequencial_romaneio, \n"
                    "     usuario_inclusao_romaneio = :usuario_inclusao_romaneio,\n"
                    "     data_inclusao_romaneio = :data_inclusao_romaneio\n"
                    "where sequencial_pedido = :sequencial_pedido",
                    binds);
        }
    }
    // A refused order stays pending without a position.
    for (const double pedido : recusados)
        GravaOrdemCarregamento(0, pedido);
    return recusados;
}

// Writes the position without looking at the link, so it can run before the order belongs to a
// list. Position 0 stands for none, as on orders taken off a list.
void TF_AdicionaPedidoRomaneio::GravaOrdemCarregamento(int ordem, double pedido) {
    Executa("update " + regras_.Tag +
                " morva_ven.pedido set ordem_carregamento = :ordem_carregamento\n"
                "where sequencial_pedido = :sequencial_pedido ",
            {{"ordem_carregamento", ordem}, {"sequencial_pedido", pedido}});
}

// Stops the action when the list has gone to a router and the user has no right to change such
// lists. A list that is not integrated passes without a look at the user.
void TF_AdicionaPedidoRomaneio::ValidaRomaneioIntegrado(double romaneio) {
    Q_VerificaRoteirizacao->Close();
    Q_VerificaRoteirizacao->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
    Q_VerificaRoteirizacao->Open();
    const bool integrado = Numero(Q_VerificaRoteirizacao->FieldByName("POSSUI_ROTEIRIZACAO")->Value()) == 1;
    const std::string roteirizador = Q_VerificaRoteirizacao->FieldByName("ROTEIRIZADOR")->AsString();
    Q_VerificaRoteirizacao->Close();
    if (!integrado) return;
    rtl::TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(
        "SELECT PERMITE_ALTERAR_ROM_INTEGRADO   \n  FROM MORVA_RH.FUNCIONARIO  \n WHERE USERNAME = USER ");
    q.Open();
    // A user without a row in the employee table is treated as having no permission, the same as a
    // null or any value other than 1.
    if (q.IsEmpty() || Numero(q.FieldByName("PERMITE_ALTERAR_ROM_INTEGRADO")->Value()) != 1) {
        rtl::MessageDlg(
            "Atenção! Usuário sem permissão para alterar a carga de um romaneio que já foi integrado no " +
                roteirizador + "! Verifique!",
            rtl::mtWarning, {rtl::mbOK});
        Para();
    }
}

// Switches all six change buttons together. It uses ValidaRomaneioIntegrado as the test: they are
// turned on first and off again if it aborts, and its warning is shown to the user in that case.
void TF_AdicionaPedidoRomaneio::HabilitaBotoesRoteirizacao(double romaneio) {
    for (rtl::TControl* c : std::initializer_list<rtl::TControl*>{b_Adiciona_Todos, b_Adiciona,
                                                                  b_Remove_Todos, b_Remove, b_Sobe, b_Desce})
        c->SetEnabled(true);
    try {
        ValidaRomaneioIntegrado(romaneio);
    } catch (const rtl::EAbort&) {
        for (rtl::TControl* c : std::initializer_list<rtl::TControl*>{
                 b_Adiciona_Todos, b_Adiciona, b_Remove_Todos, b_Remove, b_Sobe, b_Desce})
            c->SetEnabled(false);
    }
}

bool TF_AdicionaPedidoRomaneio::CriaRomaneio() {
    // Creates a list or lets the user pick one, and leaves its key in sequencial_romaneio. The
    // result is true for a new list. Freight, company, region, dates and cost object come from the
    // row Q_Pedidos stands on, so callers place the cursor before the call.
    std::string frete = Q_Pedidos->FieldByName("CODIGO_MODALIDADE_FRETE")->AsString();
    // An order without a freight type takes the company's default, and "0" if the company has no
    // parameter row.
    if (Q_Pedidos->FieldByName("CODIGO_MODALIDADE_FRETE")->IsNull()) {
        rtl::TQuery q;
        q.DatabaseName = "Data_Base";
        q.SQL.SetText("SELECT " + regras_.Tag +
                      " P.FRETE_PADRAO FROM MORVA_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
        q.ParamByName("CODIGO_EMPRESA").SetAsFloat(Q_Pedidos->FieldByName("CODIGO_EMPRESA")->AsFloat());
        q.Open();
        frete = q.IsEmpty() ? "0" : q.FieldByName("FRETE_PADRAO")->AsString();
    }
    bool novo = true;
    // The question is put only to users who may change orders. For everyone else novo stays true
    // and a new list is created.
    if (PermissaoLista("ALTERAR_PEDIDOS") == 1)
        novo = rtl::MessageDlg("Deseja gerar um novo romaneio? ", rtl::mtConfirmation, rtl::mbYesNo) ==
               rtl::mrYes;
    if (novo) {
        // Uses the key ReservaChave drew before the transaction, or draws one now if none is
        // waiting. Setting the member to 0 right after makes sure that the same key cannot serve a
        // second list.
        const double chave =
            chaveReservada_ > 0 ? chaveReservada_ : ProximoSequencial("Morva_Ven.SQ_Romaneio");
        chaveReservada_ = 0;
        const double pedido = Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO")->AsFloat();
        // The new list belongs to the database user, which VerificaRomaneiosAbertos, the search
        // and ExcluiRomaneioVazio all test later. Its departure date starts as the order's entry
        // date, and its cost object becomes the measure for the orders added to it.
        Executa("Insert " + regras_.Tag +
                    " Into Morva_Ven.Romaneio\n"
                    "(Sequencial_Romaneio, Codigo_Empresa, Data, Data_Saida, Sequencial_Regiao_Venda, "
                    "Usuario_Visto, "
                    "codigo_objeto_custo, codigo_modalidade_frete)\n"
                    "values(:Sequencial_Romaneio, :Codigo_Empresa, SYSDATE, :Data_Saida, "
                    ":Sequencial_Regiao_Venda, "
                    ":Usuario_Visto, :codigo_objeto_custo, :frete)",
                {{"Sequencial_Romaneio", chave},
                 {"Codigo_Empresa", Q_Pedidos->FieldByName("CODIGO_EMPRESA")->Value()},
                 {"Data_Saida", Q_Pedidos->FieldByName("DATA_EMISSAO")->Value()},
                 {"Sequencial_Regiao_Venda", Q_Pedidos->FieldByName("SEQUENCIAL_REGIAO_VENDA")->Value()},
                 {"Usuario_Visto", UsuarioBanco()},
                 {"codigo_objeto_custo", ObjetoCustoPedido(pedido)},
                 {"frete", frete}});
        sequencial_romaneio = Chave(chave);
        return true;
    }
    auto* picker = rtl::New<TF_DigitacaoPedidoSelecionaRomaneio>(this);
    picker->vFiltroDigitacaoPedido = vFiltro_digitacao_pedido;
    bool escolheu = false;
    try {
        picker->ShowModal();
        // A list counts as chosen when the picker was not cancelled and returned a key above 0.
        // Testing both also covers a picker that was closed without a choice.
        escolheu = !picker->cancela && picker->Escolhido > 0;
        if (escolheu) sequencial_romaneio = Chave(picker->Escolhido);
        if (escolheu) existe_romaneio = true;
    } catch (...) {
        // The picker is freed on the error path as well as on the normal one below, and the
        // exception goes on to the caller.
        rtl::Free(picker);
        throw;
    }
    rtl::Free(picker);
    // Cancel, or a picker closed by its border: nothing is written.
    if (!escolheu) Para();
    // A picked list may already be integrated with a router or hold a Marchant order. Both stop
    // the add here, before any order is written.
    ValidaRomaneioIntegrado(rtl::StrToFloat(sequencial_romaneio));
    if (Marchants(rtl::StrToFloat(sequencial_romaneio)) > 0) Erro(kMarchantErro);
    return false;
}

// Writes the POSICAO of each loaded row as its loading position. The query must be freshly opened,
// and callers open it again afterwards because the rows on screen still carry the old positions.
void TF_AdicionaPedidoRomaneio::NumeraPorPosicao() {
    for (Q_Pedido_Romaneio->First(); !Q_Pedido_Romaneio->Eof(); Q_Pedido_Romaneio->Next())
        Executa("update " + regras_.Tag +
                    " morva_ven.pedido set ordem_carregamento = :ordem\n"
                    "where sequencial_pedido = :pedido",
                {{"ordem", Q_Pedido_Romaneio->FieldByName("POSICAO")->Value()},
                 {"pedido", Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_PEDIDO")->Value()}});
}

// Puts the window back to the state without a list: query closed, totals at zero, exit allowed,
// nothing to send. The plain window also turns its remove buttons off, while the loading-order one
// leaves them as they are. sequencial_romaneio keeps its value; the next add clears it.
void TF_AdicionaPedidoRomaneio::ResetaRomaneio() {
    FechaRomaneio();
    Label4->SetCaption("0");
    Label5->SetCaption("0.000");
    GroupBox2->SetCaption("Romaneio");
    B_Sair->SetEnabled(true);
    b_enviar->SetEnabled(false);
    b_Romaneio->SetEnabled(false);
    b_Romaneio->SetVisible(false);
    if (!regras_.OrdemCarregamento) {
        b_Remove->SetEnabled(false);
        b_Remove_Todos->SetEnabled(false);
    }
}

// ---- open --------------------------------------------------------------------------------------

void TF_AdicionaPedidoRomaneio::FormShow(rtl::TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    // Starts each showing without a picked list. Within a showing, once existe_romaneio has been
    // set it stays set.
    existe_romaneio = false;
    FIsRegiao = false;
    FIsEquipe = false;
    Q_Pedidos->Close();
    // The selection the order list passed turns the period off; the loading-order window ignores it.
    bool selecionados = false;
    if (!regras_.OrdemCarregamento) {
        // The order list passes its selection through the table morva.clausula_in under key 2.
        // MAX(1) returns one row in either case: 1 if there are entries, null if not, and Numero
        // reads the null as 0.
        rtl::TQuery q;
        q.DatabaseName = "Data_Base";
        q.SQL.SetText("select max(1) filtrar_por_pedido from morva.clausula_in where chave = 2 ");
        q.Open();
        selecionados = Numero(q.FieldByName("FILTRAR_POR_PEDIDO")->Value()) == 1;
        q.Close();
    }
    // The two flags record which family of texts is in use, so that B_FiltrarClick can pick the
    // matching text with the date filter.
    if (vFiltro_digitacao_pedido != "R") {
        Q_Pedidos->SQL.Assign(Q_PedidosEquipe->SQL.Strings());
        FIsEquipe = true;
    } else {
        Q_Pedidos->SQL.Assign(Q_PedidosRegiao->SQL.Strings());
        FIsRegiao = true;
    }
    // Kept so that the list can return to its unfiltered text, which also drops an ORDER BY added
    // by CliqueTitulo.
    FSQLRomaneio = Q_Pedidos->SQL.Text();
    // 0 turns the period off when specific orders were passed, so that those outside the period
    // are shown too.
    if (!regras_.OrdemCarregamento) DefineParametro("FILTRAR_DATA", selecionados ? 0 : 1);
    AtribuiParametrosPedidos();
    Q_Pedidos->Open();
    VerificaRomaneiosAbertos();
    if (chkMeusPedidos != nullptr) {
        // A value of 1 ties the user to their own orders: the box is checked and locked. Anyone
        // else may switch it and starts with it unchecked.
        if (PermissaoLista("VISUALIZA_PEDIDOS_USUARIO") != 1) {
            chkMeusPedidos->SetChecked(false);
            chkMeusPedidos->SetEnabled(true);
        } else {
            chkMeusPedidos->SetChecked(true);
            chkMeusPedidos->SetEnabled(false);
        }
    }
    EDT_DataInicial->SetEnabled(CHK_FiltroData->Checked());
    EDT_DataFinal->SetEnabled(CHK_FiltroData->Checked());
    B_Filtrar->SetEnabled(CHK_FiltroData->Checked());
    if (!regras_.OrdemCarregamento) rdgNomeSocialRazaoSocialPropertiesChange(rdgNomeSocialRazaoSocial);
}

// Goes back to the basic text for team or region, which drops a date filter or a title sort, and
// reopens. The my-orders flag is not set here; Q_PedidosBeforeOpen reads it from the box.
void TF_AdicionaPedidoRomaneio::AbrePedidos() {
    Q_Pedidos->Close();
    Q_Pedidos->SQL.Assign(vFiltro_digitacao_pedido != "R" ? Q_PedidosEquipe->SQL.Strings()
                                                          : Q_PedidosRegiao->SQL.Strings());
    AtribuiParametrosPedidos();
    Q_Pedidos->Open();
}

void TF_AdicionaPedidoRomaneio::chkMeusPedidosClick(rtl::TObject*) {
    // A change of the box while the window is hidden does not reload the list.
    if (!Visible()) return;
    AbrePedidos();
    VerificaRomaneiosAbertos();
}

// Checking the box offers today as both ends of the range; clearing it empties both dates. The
// pending list itself is not reloaded here: that is left to the filter button.
void TF_AdicionaPedidoRomaneio::CHK_FiltroDataClick(rtl::TObject*) {
    const bool marcado = CHK_FiltroData->Checked();
    EDT_DataInicial->SetDate(rtl::Date());
    EDT_DataFinal->SetDate(rtl::Date());
    EDT_DataInicial->SetEnabled(marcado);
    EDT_DataFinal->SetEnabled(marcado);
    B_Filtrar->SetEnabled(marcado);
    if (!marcado) {
        EDT_DataInicial->SetDateTime(rtl::TDateTime());
        EDT_DataFinal->SetDateTime(rtl::TDateTime());
    }
}

void TF_AdicionaPedidoRomaneio::B_FiltrarClick(rtl::TObject*) {
    Q_Pedidos->DisableControls();
    Q_Pedidos->Close();
    if (CHK_FiltroData->Checked()) {
        // The flags come from FormShow, which sets exactly one of them, so just one of these two
        // assignments runs.
        if (FIsRegiao) Q_Pedidos->SQL.Assign(Q_PedidoRegiaoFiltroData->SQL.Strings());
        if (FIsEquipe) Q_Pedidos->SQL.Assign(Q_PedidoEquipeFiltroData->SQL.Strings());
        // The two dates are the values that the filtered text needs in addition. In the plain
        // window the others, such as company and team, are put back by Q_PedidosBeforeOpen from
        // the stored values.
        DefineParametro("DATA_INICIAL_FILTRO", rtl::Variant(EDT_DataInicial->Date()));
        DefineParametro("DATA_FINAL_FILTRO", rtl::Variant(EDT_DataFinal->Date()));
    } else {
        Q_Pedidos->SQL.SetText(FSQLRomaneio);
        AtribuiParametrosPedidos();
    }
    Q_Pedidos->Open();
    Q_Pedidos->EnableControls();
}

// Switches both grids between fantasy name and legal name by pointing the same column at another
// field. The queries are not run again, so both fields must be in their results.
void TF_AdicionaPedidoRomaneio::rdgNomeSocialRazaoSocialPropertiesChange(rtl::TObject*) {
    const bool fantasia = rdgNomeSocialRazaoSocial->ItemIndex() == 0;
    for (rtl::TDBGrid* g : {DBGrid1, DBGrid2}) {
        // Index 5 is used next, so a grid with fewer than six columns is left alone.
        if (g->Columns().Count() < 6) continue;
        rtl::TColumn& c = g->Columns()[5];
        c.FieldName = fantasia ? "FANTASIA" : "RAZAO_SOCIAL_CLIENTE";
        c.Title.Caption = fantasia ? "Nome Fantasia" : "Razão Social";
    }
}

void TF_AdicionaPedidoRomaneio::CliqueTitulo(rtl::TColumn* Column) {
    // The grid of the clicked column decides which query is sorted. Without a column it is the
    // pending one, by order key.
    rtl::TQuery& q = (Column != nullptr && &Column->Grid() == DBGrid2) ? *Q_Pedido_Romaneio : *Q_Pedidos;
    if (&q == Q_Pedido_Romaneio.get() && !regras_.OrdemCarregamento) return;
    std::vector<std::string> linhas;
    for (int i = 0; i < q.SQL.Count(); ++i)
        linhas.push_back(q.SQL[i]);
    int ultima = -1;
    for (int i = 0; i < static_cast<int>(linhas.size()); ++i)
        if (linhas[static_cast<std::size_t>(i)].find("/* Clausula ORDER BY */") != std::string::npos)
            ultima = i;
    if (ultima >= 0)
        linhas.resize(static_cast<std::size_t>(ultima));
    else
        linhas.push_back("/* Clausula WHERE */");
    linhas.push_back("/* Clausula ORDER BY */");
    // The quotes make the name case-sensitive in Oracle, so the column's FieldName must match the
    // result column exactly; the field names in MontaColunas are in capitals. The sort is
    // ascending.
    linhas.push_back("ORDER BY \"" +
                     (Column == nullptr ? std::string("SEQUENCIAL_PEDIDO") : Column->FieldName) + "\"");
    std::string texto;
    for (const auto& l : linhas)
        texto += l + "\n";
    const bool pendentes = &q == Q_Pedidos.get();
    q.Close();
    q.SQL.SetText(texto);
    // The load list is reopened through AbreRomaneio because its company and list parameters have
    // to be set again for the new text. If no list was ever chosen, it stays closed.
    if (pendentes) {
        q.Open();
    } else if (!sequencial_romaneio.empty()) {
        AbreRomaneio(rtl::StrToFloat(sequencial_romaneio));
    }
}

// ---- add ---------------------------------------------------------------------------------------

void TF_AdicionaPedidoRomaneio::ReservaChave() {
    // Draws the key of a possible new list before the transaction begins, so both add handlers
    // call it ahead of EmTransacao. The reset discards a key left by an add that stopped, and a
    // shown list needs none. If the user then picks an existing list, the key is not used.
    chaveReservada_ = 0;
    if (RomaneioAberto()) return;
    EncerraLeitura();
    chaveReservada_ = ProximoSequencial("Morva_Ven.SQ_Romaneio");
    EncerraLeitura();
}

void TF_AdicionaPedidoRomaneio::b_AdicionaClick(rtl::TObject*) {
    // The try surrounds EmTransacao, not the other way round: the rollback has already happened
    // when EAbort arrives here and is dropped. Other exceptions go on.
    try {
        ReservaChave();
        EmTransacao([this] {
            // The three members may still hold the orders of an earlier or interrupted add, and
            // IncluiPedidosRomaneio would link them.
            clausula_in.clear();
            count = 0;
            sequencialPedidosIncluir.clear();
            if (DBGrid1->SelectedRows().Count() == 0) Erro(kSelecione);
            Adiciona(false);
        });
    } catch (const rtl::EAbort&) {
    }
}

void TF_AdicionaPedidoRomaneio::b_Adiciona_TodosClick(rtl::TObject*) {
    try {
        ReservaChave();
        EmTransacao([this] {
            // A check of the loading-order window only, made on the current pending row before the
            // list is read again.
            if (regras_.OrdemCarregamento && Numero(Q_Pedidos->FieldByName("QTDE_MARCHANT")->Value()) > 1)
                Erro(kMarchantErro);
            clausula_in.clear();
            count = 0;
            sequencialPedidosIncluir.clear();
            // Reads the list afresh, so that the orders pending now are added and not those of an
            // older display.
            ReabrePendentes();
            Q_Pedidos->DisableControls();
            // Adiciona works on the grid's selection, so add all selects each row first.
            // AdicionaTodos walks the query instead.
            DBGrid1->SelectedRows().SelectAll();
            Q_Pedidos->First();
            Q_Pedidos->EnableControls();
            // Ends the step quietly. The test is also needed by Adiciona, which takes the first
            // selected row and so relies on there being one.
            if (Q_Pedidos->IsEmpty()) return;
            if (regras_.OrdemCarregamento)
                Adiciona(true);
            else
                AdicionaTodos();
        });
    } catch (const rtl::EAbort&) {
    }
}

// Add all of the plain window, over every pending order in the list's order (the first row is the
// current one). A new list numbers its orders before they are linked; on a shown list each order
// is linked alone after the highest position, through the overdue-customer check.
void TF_AdicionaPedidoRomaneio::AdicionaTodos() {
    std::vector<double> marchant, outros;
    std::string textoMarchant;
    // Sorts the orders into Marchant and others before anything is written, because the choice of
    // what to add depends on both groups.
    for (Q_Pedidos->First(); !Q_Pedidos->Eof(); Q_Pedidos->Next()) {
        const double pedido = Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO")->AsFloat();
        if (EhMarchant()) {
            marchant.push_back(pedido);
            textoMarchant += Chave(pedido) + ", ";
        } else {
            outros.push_back(pedido);
        }
    }
    // CriaRomaneio and ConfereMarchantDoRomaneio read the current row, and the walk has ended past
    // the last one.
    Q_Pedidos->First();
    const std::string infoMarchant =
        " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! Os pedidos: " +
        textoMarchant + "não serão incluidos no romaneio!";

    if (!RomaneioAberto()) {
        sequencial_romaneio.clear();
        // Several Marchant orders and nothing else cannot share a list, so the add stops. A single
        // one gets a list of its own. Mixed with others, the Marchant orders are named in a
        // message and left out.
        if (marchant.size() > 1 && outros.empty()) Erro(kMarchantErro);
        if (!marchant.empty() && !outros.empty()) Informa(infoMarchant);
        CriaRomaneio();
        GroupBox2->SetCaption(" Romaneio Número - " + sequencial_romaneio);
        const double romaneio = rtl::StrToFloat(sequencial_romaneio);
        ordem_carregamento = MaiorOrdem(romaneio);
        // Each order gets its position before the link, after those the list already holds.
        sequencialPedidosIncluir = outros.empty() ? marchant : outros;
        // With 7 as the highest position of a picked list, three orders get 8, 9 and 10.
        // IncluiPedidosRomaneio sets a refused one back to 0.
        for (const double pedido : sequencialPedidosIncluir)
            GravaOrdemCarregamento(++ordem_carregamento, pedido);
        count = static_cast<int>(sequencialPedidosIncluir.size());
        clausula_in = JuntaChaves(sequencialPedidosIncluir);
        IncluiPedidosRomaneio(romaneio, 0);
        ReabrePendentes();
        AbreRomaneio(romaneio);
        // A new list is numbered once more from the rows as the database returns them, then
        // reopened to show the result. A picked list is left with the positions written above, so
        // that its earlier orders keep theirs.
        if (!existe_romaneio) {
            NumeraPorPosicao();
            AbreRomaneio(romaneio);
        }
    } else {
        ConfereMarchantDoRomaneio(infoMarchant, outros.empty());
        const double romaneio = rtl::StrToFloat(sequencial_romaneio);
        clausula_in.clear();
        ordem_carregamento = MaiorOrdem(romaneio);
        // Links one order per turn so that each refusal is known before the next position is
        // given. With 4 as the highest position and the second of three orders refused, the first
        // gets 5 and the third 6.
        for (const double pedido : outros) {
            AbreRomaneio(romaneio);
            sequencialPedidosIncluir = {pedido};
            count = 1;
            // A refused order gets no position: the next one takes it.
            if (IncluiPedidosRomaneio(romaneio, 0).empty())
                GravaOrdemCarregamento(++ordem_carregamento, pedido);
        }
        // Resets the flag when the block is left, also by an exception from the reopening.
        // Otherwise later reopenings would go on taking the end of the period from the edit.
        struct Volta {
            bool& f;
            ~Volta() { f = false; }
        };
        fimPeloEdit_ = true;
        const Volta volta{fimPeloEdit_};
        ReabrePendentes();
        AbreRomaneio(romaneio);
    }
    MostraPeso();
    B_Sair->SetEnabled(false);
    b_enviar->SetEnabled(true);
}

void TF_AdicionaPedidoRomaneio::Adiciona(bool todos) {
    // The selected orders in selection order (every row, in list order, for add all).
    std::vector<double> marchant, outros, todosPedidos;
    std::string textoMarchant;
    // Visiting the selected rows moves the cursor, so the current row is kept in order to return
    // to it.
    const rtl::TBookmark atual = Q_Pedidos->GetBookmark();
    // The bookmarks are copied first, so that the loop does not depend on the grid's selection
    // while the cursor moves.
    std::vector<rtl::TBookmark> marcas;
    for (int i = 0; i < DBGrid1->SelectedRows().Count(); ++i)
        marcas.push_back(DBGrid1->SelectedRows()[i]);
    for (const rtl::TBookmark b : marcas) {
        Q_Pedidos->GotoBookmark(b);
        const double pedido = Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO")->AsFloat();
        todosPedidos.push_back(pedido);
        if (EhMarchant()) {
            marchant.push_back(pedido);
            textoMarchant += Chave(pedido) + ", ";
        } else {
            outros.push_back(pedido);
        }
    }
    // The row chosen here supplies the freight, company and other data of a new list: the first
    // row for add all, otherwise the row the user was on.
    Q_Pedidos->GotoBookmark(todos ? marcas.front() : atual);
    const std::string infoMarchant =
        " É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! Os pedidos: " +
        textoMarchant + "não serão incluidos no romaneio!";

    // The loading-order window has its own Marchant rule and writes positions together with the
    // link, so the rest of this method serves the plain window.
    if (regras_.OrdemCarregamento) {
        AdicionaCarregamento(todos, todosPedidos, static_cast<int>(marchant.size()));
        return;
    }

    std::vector<double> incluir;
    if (!RomaneioAberto()) {
        sequencial_romaneio.clear();
        // Same rule as in AdicionaTodos: two or more Marchant orders alone stop the add, one alone
        // is accepted, and in a mix only the others go on.
        if (marchant.size() > 1 && outros.empty()) Erro(kMarchantErro);
        if (!marchant.empty() && !outros.empty()) Informa(infoMarchant);
        CriaRomaneio();
        GroupBox2->SetCaption(" Romaneio Número - " + sequencial_romaneio);
        incluir = outros.empty() ? marchant : outros;
    } else {
        ConfereMarchantDoRomaneio(infoMarchant, outros.empty());
        incluir = outros;
    }
    const double romaneio = rtl::StrToFloat(sequencial_romaneio);
    // A list taken from the picker gets the new orders after its highest position.
    ordem_carregamento = MaiorOrdem(romaneio);
    clausula_in.clear();
    sequencialPedidosIncluir.clear();
    for (const double pedido : incluir) {
        // With a picked list the position is written before the link: after 7 come 8, 9 and so on.
        // Without one, the numbering is left to NumeraPorPosicao below, which covers the whole
        // list.
        if (existe_romaneio) GravaOrdemCarregamento(ordem_carregamento + 1, pedido);
        sequencialPedidosIncluir.push_back(pedido);
        ++ordem_carregamento;
    }
    clausula_in = JuntaChaves(sequencialPedidosIncluir);
    count = static_cast<int>(sequencialPedidosIncluir.size());
    IncluiPedidosRomaneio(romaneio, 0);
    Q_Pedidos->Close();
    AtribuiParametrosPedidos();
    Q_Pedidos->Open();
    AbreRomaneio(romaneio);
    // For a list created in this window, all positions are taken again from the order of the rows,
    // those added earlier included.
    if (!existe_romaneio) {
        NumeraPorPosicao();
        AbreRomaneio(romaneio);
        Q_Pedido_Romaneio->Last();
    }
    MostraPeso();
    B_Sair->SetEnabled(false);
    b_enviar->SetEnabled(true);
    AbreRomaneio(romaneio);
}

void TF_AdicionaPedidoRomaneio::AdicionaCarregamento(bool todos, const std::vector<double>& pedidos,
                                                     int marchants) {
    // Stricter than the plain window: a Marchant order must be chosen alone. One such order
    // passes, but two of them, or one together with another order, stop the add. Add all is exempt
    // here because its handler has made its own check.
    if (!todos && (marchants > 1 || (marchants == 1 && pedidos.size() > 1))) Erro(kMarchantErro);
    // Remembered now because AbreRomaneio opens the query further down, and the same question
    // would then be answered differently.
    const bool novo = !RomaneioAberto();
    if (novo) {
        sequencial_romaneio.clear();
        CriaRomaneio();
        GroupBox2->SetCaption(" Romaneio Número - " + sequencial_romaneio);
    } else if (Numero(Q_Pedido_Romaneio->FieldByName("MARCHANT")->Value()) > 0 &&
               Q_Pedidos->FieldByName("COMPOSICAO")->AsString() == "R") {
        Informa("O Romaneio já possui um represente Marchant. Crie um novo Romaneio!! ");
        Para();
    }
    const double romaneio = rtl::StrToFloat(sequencial_romaneio);
    ordem_carregamento = MaiorOrdem(romaneio);
    // The walk follows the pending list's order.
    std::vector<double> emOrdem;
    // Turns the selection into list order: chosen as 30, 10, 20 with the list showing 10, 20, 30,
    // the orders are linked as 10, 20, 30.
    for (Q_Pedidos->First(); !Q_Pedidos->Eof(); Q_Pedidos->Next()) {
        const double p = Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO")->AsFloat();
        if (std::find(pedidos.begin(), pedidos.end(), p) != pedidos.end()) emOrdem.push_back(p);
    }
    if (todos && !novo) {
        // Each order of add all on a shown list gets its own next position.
        for (const double pedido : emOrdem) {
            // A call with a single order is what gives it a position of its own, since
            // IncluiPedidosRomaneio writes one position per call.
            sequencialPedidosIncluir = {pedido};
            count = 1;
            IncluiPedidosRomaneio(romaneio, ordem_carregamento + 1);
            ++ordem_carregamento;
        }
    } else {
        sequencialPedidosIncluir.clear();
        for (const double pedido : emOrdem) {
            if (existe_romaneio) GravaOrdemCarregamento(ordem_carregamento + 1, pedido);
            sequencialPedidosIncluir.push_back(pedido);
            ++ordem_carregamento;
        }
        count = static_cast<int>(sequencialPedidosIncluir.size());
        clausula_in = JuntaChaves(sequencialPedidosIncluir);
        IncluiPedidosRomaneio(romaneio, ordem_carregamento);
    }
    Q_Pedidos->Close();
    AtribuiParametrosPedidos();
    Q_Pedidos->Open();
    AbreRomaneio(romaneio);
    // On a new list, three orders linked in one call all carry position 3, the value the counter
    // has reached. NumeraPorPosicao gives them separate positions, and the reopening shows them.
    if (novo && !existe_romaneio) {
        NumeraPorPosicao();
        AbreRomaneio(romaneio);
    }
    MostraPeso();
    B_Sair->SetEnabled(false);
    b_enviar->SetEnabled(true);
    AbreRomaneio(romaneio);
}

// ---- remove ------------------------------------------------------------------------------------

void TF_AdicionaPedidoRomaneio::RemovePedidos(const std::vector<double>& pedidos) {
    // The keys pass through the table morva.clausula_in under key 0, so their number is not bound
    // by the limit of an IN list. It is emptied before use because leftover keys would take other
    // orders off their lists, and again at the end. An empty vector changes no order.
    LimpaClausulaIn(0);
    for (const double p : pedidos)
        InsereClausulaIn(0, p);
    Executa("update " + regras_.Tag +
                " morva_ven.pedido set sequencial_romaneio = :sequencial_romaneio,\n"
                "ordem_carregamento = 0\n"
                "where sequencial_pedido in (select numero from morva.clausula_in where chave = 0)",
            {{"sequencial_romaneio", rtl::Null()}});
    LimpaClausulaIn(0);
}

void TF_AdicionaPedidoRomaneio::ExcluiRomaneioVazio(double romaneio) {
    // Deletes the list's own record, and only if no order and no item refers to it and it belongs
    // to the current user. If one of these fails, no row is deleted and no error is raised.
    Executa("delete " + regras_.Tag +
                " from morva_ven.romaneio r\n"
                " where not exists (select 1 from morva_ven.pedido where sequencial_romaneio = "
                "r.sequencial_romaneio)\n"
                "   and not exists (select 1 from morva_ven.item_romaneio where sequencial_romaneio = "
                "r.sequencial_romaneio)\n"
                "   and r.sequencial_romaneio = :sequencial_romaneio\n"
                "   and r.usuario_visto = user",
            {{"sequencial_romaneio", romaneio}});
}

namespace {

// The selected rows of a grid, in the grid's order: the invoiced check runs on all before anything changes.
std::vector<double> SelecionadosNaOrdem(rtl::TDBGrid* grid, rtl::TDataSet& q) {
    // Walks the whole list and keeps the selected rows. One with status 'F' stops the action
    // through Erro while the keys are still being collected, so the caller has not yet changed an
    // order.
    std::vector<double> pedidos;
    for (q.First(); !q.Eof(); q.Next()) {
        if (!grid->SelectedRows().CurrentRowSelected()) continue;
        if (q.FieldByName("SITUACAO")->AsString() == "F")
            Erro("Operação não Permitida! O Pedido (" + q.FieldByName("SEQUENCIAL_PEDIDO")->AsString() +
                 "), está Faturado!");
        pedidos.push_back(q.FieldByName("SEQUENCIAL_PEDIDO")->AsFloat());
    }
    return pedidos;
}

} // namespace

void TF_AdicionaPedidoRomaneio::b_RemoveClick(rtl::TObject*) {
    try {
        EmTransacao([this] {
            clausula_in.clear();
            if (DBGrid2->SelectedRows().Count() == 0) Erro(kSelecione);
            const double romaneio = rtl::StrToFloat(sequencial_romaneio);
            // The argument is worked out in full before RemovePedidos starts, so an invoiced order
            // in the selection keeps the others on the list too.
            RemovePedidos(SelecionadosNaOrdem(DBGrid2, *Q_Pedido_Romaneio));
            ReabrePendentes();
            AbreRomaneio(romaneio);
            if (!Q_Pedido_Romaneio->IsEmpty()) {
                MostraPeso();
                ReabrePendentes();
                AbreRomaneio(romaneio);
                int ordem = 0;
                // Closes the gaps the removed orders leave, following the rows of the reopened
                // list: 1, 2, 3, 4 without the second becomes 1, 3, 4 and is written as 1, 2, 3.
                for (Q_Pedido_Romaneio->First(); !Q_Pedido_Romaneio->Eof(); Q_Pedido_Romaneio->Next())
                    Executa("update " + regras_.Tag +
                                " morva_ven.pedido set ordem_carregamento = :ordem\n"
                                "where sequencial_pedido = :pedido",
                            {{"ordem", ++ordem},
                             {"pedido", Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_PEDIDO")->Value()}});
                AbreRomaneio(romaneio);
            } else {
                // The last order has gone, so the list's record is deleted if nothing else refers
                // to it, and the window returns to its state without a list.
                ExcluiRomaneioVazio(romaneio);
                ResetaRomaneio();
            }
        });
    } catch (const rtl::EAbort&) {
    }
}

// Used by the remove-all button and by FormClose. It lets EAbort through after the rollback,
// because FormClose has to know that the removal was stopped.
void TF_AdicionaPedidoRomaneio::RemoveTodos() {
    // With no list shown there is nothing to take off.
    if (!RomaneioAberto() || sequencial_romaneio.empty()) return;
    EmTransacao([this] {
        clausula_in.clear();
        const double romaneio = rtl::StrToFloat(sequencial_romaneio);
        // An order with shipped batches stays on the list, as the batches stand now.
        AbreRomaneio(romaneio);
        // Keeps the grid still while the loop walks the rows and marks them.
        Q_Pedido_Romaneio->DisableControls();
        DBGrid2->SelectedRows().Clear();
        for (Q_Pedido_Romaneio->First(); !Q_Pedido_Romaneio->Eof(); Q_Pedido_Romaneio->Next())
            if (Numero(Q_Pedido_Romaneio->FieldByName("ITEM_EXPEDIDO")->Value()) <= 0)
                DBGrid2->SelectedRows().SetCurrentRowSelected(true);
        Q_Pedido_Romaneio->EnableControls();
        // The grid's selection hands the chosen rows over, so remove all passes through the same
        // check for invoiced orders as a single remove.
        RemovePedidos(SelecionadosNaOrdem(DBGrid2, *Q_Pedido_Romaneio));
        ReabrePendentes();
        AbreRomaneio(romaneio);
        // If shipped orders stay, the list's record must stay with them.
        if (Q_Pedido_Romaneio->IsEmpty()) ExcluiRomaneioVazio(romaneio);
        ResetaRomaneio();
    });
}

void TF_AdicionaPedidoRomaneio::b_Remove_TodosClick(rtl::TObject*) {
    try {
        RemoveTodos();
    } catch (const rtl::EAbort&) {
    }
}

// ---- move, choose, re-position -----------------------------------------------------------------

void TF_AdicionaPedidoRomaneio::Move(bool sobe) {
    // The buttons are switched per row, but without an open list or a row there is no order to
    // pass on.
    if (!RomaneioAberto() || Q_Pedido_Romaneio->IsEmpty()) return;
    // The package procedure does the exchange of positions, and the block commits by itself. That
    // is why this call is not wrapped in EmTransacao, whose rollback could no longer undo it.
    Executa(std::string("BEGIN\n") +
                (sobe ? "MORVA_VEN.PKG_PEDIDO.ADIANTA_ORDEM_CARREGAMENTO(:SEQUENCIAL_ROMANEIO, "
                        ":SEQUENCIAL_PEDIDO);\n"
                      : "MORVA_VEN.PKG_PEDIDO.RETARDA_ORDEM_CARREGAMENTO(:SEQUENCIAL_ROMANEIO, "
                        ":SEQUENCIAL_PEDIDO);\n") +
                "COMMIT;\nEND;",
            {{"SEQUENCIAL_ROMANEIO", Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_ROMANEIO")->Value()},
             {"SEQUENCIAL_PEDIDO", Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_PEDIDO")->Value()}});
    ReposicionaRegistro();
}

void TF_AdicionaPedidoRomaneio::b_SobeClick(rtl::TObject*) {
    Move(true);
}

void TF_AdicionaPedidoRomaneio::b_DesceClick(rtl::TObject*) {
    Move(false);
}

// Reopens the list and returns to the same order. The order's key is kept, not a bookmark, because
// the move has changed the row's place and the old result is closed.
void TF_AdicionaPedidoRomaneio::ReposicionaRegistro() {
    const int pedido = RomaneioAberto() && !Q_Pedido_Romaneio->IsEmpty()
                           ? Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger()
                           : 0;
    AbreRomaneio(rtl::StrToFloat(sequencial_romaneio));
    Q_Pedido_Romaneio->Locate("SEQUENCIAL_PEDIDO", pedido);
    MostraQuantidade();
}

void TF_AdicionaPedidoRomaneio::b_RomaneioClick(rtl::TObject*) {
    try {
        // The search window is freed on both ways out, and an error goes on to the caller.
        auto* pesquisa = rtl::New<TF_PesquisaGlobal5>(this);
        rtl::Variant escolhido;
        try {
            escolhido = pesquisa->Open(
                "SELECT " + regras_.Tag +
                    " sequencial_romaneio \"Romaneio\", data \"Data\"   FROM morva_ven.romaneio "
                    "WHERE usuario_visto = USER AND expedido = 0",
                1, 1, 1, pgWordSearch, "");
        } catch (...) {
            rtl::Free(pesquisa);
            throw;
        }
        rtl::Free(pesquisa);
        // Closing the search without a choice leaves the current list as it was.
        if (escolhido.IsNullOrEmpty()) return;
        const double romaneio = Numero(escolhido);
        // Checked before sequencial_romaneio is changed, so a refused list does not replace the
        // one in work.
        ValidaRomaneioIntegrado(romaneio);
        sequencial_romaneio = Chave(romaneio);
        AbreRomaneio(romaneio);
        GroupBox2->SetCaption(" Romaneio Número - " + sequencial_romaneio);
        // Must follow AbreRomaneio, whose events set the same buttons from the rows; this call has
        // the last word.
        HabilitaBotoesRoteirizacao(romaneio);
        // In the loading-order window the list counts as picked, so later adds do not renumber it
        // from the start. The plain window leaves the flag alone.
        if (regras_.OrdemCarregamento) existe_romaneio = true;
        B_Sair->SetEnabled(false);
        b_enviar->SetEnabled(true);
    } catch (const rtl::EAbort&) {
    }
}

// ---- send --------------------------------------------------------------------------------------

void TF_AdicionaPedidoRomaneio::Envia() {
    // Stops by exception and not by return, so that FormClose can tell a list that was not sent
    // from one that was.
    if (!RomaneioAberto() || Q_Pedido_Romaneio->IsEmpty()) Para();
    const double romaneio = rtl::StrToFloat(sequencial_romaneio);
    // The freight check is made by the order window, and without it nothing can be sent. Later
    // steps use that window without testing it again.
    if (F_DigitacaoPedido == nullptr || !F_DigitacaoPedido->ValidaTipoFretePedidoRomaneio(romaneio)) Para();

    const double romaneioLinha = Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_ROMANEIO")->AsFloat();
    // The customer check runs before the transaction starts, so its questions do not hold one
    // open. The window is freed on success and on every exception.
    auto* consulta = rtl::New<TF_ExpedicaoNovoConsultaClienteSefaz>(this);
    try {
        consulta->gerenciaConsultaClienteSefaz(romaneioLinha);
        // A check that stopped part-way sends nothing.
        if (!consulta->consultaConcluida) Para();
        // Blocked customers are tested before unanswered ones because they cannot be overridden,
        // while orders without an answer can go on if the user agrees and
        // validarPedidosSemConsulta accepts.
        if (consulta->bloqueado)
            Erro("OPERAÇÃO NÃO PERMITIDA! O Romaneio (" + Chave(romaneioLinha) +
                 ") possui Cliente(s) Bloqueado(s). " + "\r" + consulta->sMsg);
        if (consulta->qtdeNaoConsultado > 0) {
            if (rtl::MessageDlg(
                    "Existem pedidos que não puderam ser consultados na Sefaz. Deseja Liberar o Romaneio "
                    "para Expedição?",
                    rtl::mtConfirmation, rtl::mbYesNo) != rtl::mrYes)
                Para();
            if (!consulta->validarPedidosSemConsulta()) Para();
        }
    } catch (...) {
        rtl::Free(consulta);
        throw;
    }
    rtl::Free(consulta);

    rtl::TDatabase* db = rtl::Session().FindDatabase(F_DigitacaoPedido->MainTable->DatabaseName);
    // Same rule as in EmTransacao: only a transaction started here is committed or rolled back
    // here.
    const bool propria = db != nullptr && !db->InTransaction();
    if (propria) db->StartTransaction();
    try {
        if (!regras_.OrdemCarregamento) {
            rtl::TQuery q;
            q.DatabaseName = "Data_Base";
            q.SQL.SetText(" select /*PRG# 0231*/ utiliza_ordem_entrega \n"
                          "   from morva_ven.parametros  \n"
                          "  where codigo_empresa = :codigo_empresa ");
            q.ParamByName("codigo_empresa").SetAsFloat(EmpresaDaLista());
            q.Open();
            // A company without a parameter row does not say which order of loading applies, so
            // the list is not sent.
            if (q.IsEmpty()) {
                rtl::MessageDlg(
                    "É necessário configurar o tipo da ordem do romaneio \rno programa de parâmetros de "
                    "vendas. ",
                    rtl::mtWarning, {rtl::mbOK});
                Para();
            }
            // With the delivery order in use, the positions are turned round before the list is
            // marked as sent: 1, 2, 3 become 3, 2, 1. Both changes share the transaction, since a
            // second run would turn them back. The loading-order window does not do this.
            if (Numero(q.FieldByName("UTILIZA_ORDEM_ENTREGA")->Value()) == 1) {
                Q_Inverte_Ordem->ParamByName("p_sequencial_romaneio").SetAsFloat(romaneio);
                Q_Inverte_Ordem->ExecSQL();
            }
            // expedido = 1 is what takes the list out of the searches for unsent lists, here
            // together with the notes typed in the edit.
            Executa(" update /*PRG# 0231*/ morva_ven.romaneio set expedido = 1, \n"
                    "   observacoes = :observacoes \n"
                    " where sequencial_romaneio = :romaneio",
                    {{"observacoes", Edit1->Text()}, {"romaneio", romaneio}});
        } else {
            Executa("update /*PRG# 6544*/ morva_ven.romaneio set expedido = 1, \n"
                    "  observacoes = :observacoes \n"
                    "where sequencial_romaneio = :romaneio",
                    {{"observacoes", Edit1->Text()}, {"romaneio", romaneio}});
        }
        if (propria && db->InTransaction()) db->Commit();
    } catch (...) {
        if (propria && db->InTransaction()) db->Rollback();
        throw;
    }
    // The window is reset only after the commit, so a failed send leaves the list on screen to try
    // again.
    GroupBox2->SetCaption("Romaneio");
    B_Sair->SetEnabled(true);
    b_enviar->SetEnabled(false);
    VerificaRomaneiosAbertos();
    // With the query closed, the next add starts another list, and FormClose lets the window go
    // without asking.
    FechaRomaneio();
    Edit1->SetText("");
}

void TF_AdicionaPedidoRomaneio::b_EnviarClick(rtl::TObject*) {
    try {
        Envia();
    } catch (const rtl::EAbort&) {
    }
}

// ---- close -------------------------------------------------------------------------------------

void TF_AdicionaPedidoRomaneio::FormClose(rtl::TObject*, rtl::TCloseAction& Action) {
    // With no list, or one without orders, the close goes ahead with the action it was given.
    if (!RomaneioAberto() || Q_Pedido_Romaneio->IsEmpty()) return;
    // The loading-order window asks nothing: while the list holds orders it stays open until they
    // are sent or removed.
    if (regras_.OrdemCarregamento) {
        Action = rtl::caNone;
        return;
    }
    // Answering yes sends the list, answering no takes its orders off. Both can stop with EAbort,
    // and the window then stays open with the list still there.
    try {
        if (rtl::MessageDlg("Deseja enviar o romaneio gerado para expedição ?", rtl::mtConfirmation,
                            rtl::mbYesNo) == rtl::mrYes)
            Envia();
        else
            RemoveTodos();
    } catch (const rtl::EAbort&) {
        Action = rtl::caNone;
        return;
    }
    // Orders that stay (shipped batches) keep the window open.
    if (RomaneioAberto() && !Q_Pedido_Romaneio->IsEmpty()) Action = rtl::caNone;
}

} // namespace kortavo
