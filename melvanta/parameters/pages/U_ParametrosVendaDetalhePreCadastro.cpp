// The sub-tab "Integração Pré Cadastro Cliente": the defaults a customer pre-registration takes
// (agent, sales region, registration type) and its commercial classification, which the service
// type fills from its items. Each window remembers the last customer type and service type that
// passed its check, so leaving the edit again with the same value does nothing.
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

namespace paginas {

using T = TTipoCampo;
using F = TFormaValidador;

// Describes the pre-registration controls and lookups as data and holds the window's methods that
// check them. LigaPreCadastro creates the queries and connects exits and buttons, and
// Passo03PermissaoUsuario must open the permission query before a user can count as seeing all
// regions. The customer type comes first: a service type is refused without it. An accepted
// service type copies its first item into the class fields, has each class checked, and then both
// types together decide the sales channel. UltimoTipoCliente and UltimoTipoAtendimento are the
// state shared between exits and must be reset whenever their field is cleared.
std::vector<TCampoPagina> CamposPreCadastro() {
    constexpr const char* a = "GroupBoxPreCadastro";
    constexpr const char* b = "GroupBoxInformacoesComerciais";
    return {
        {T::Grupo, a, nullptr, "Valores Padrão para os dados Pré-Cadastro", "tabPreCadastroCliente", nullptr},
        {T::Rotulo, "LabelAgentePreCadastro", nullptr, "Agente", a, nullptr},
        {T::Edit, "DBEditagente", "CODIGO_REPRESENTANTE", nullptr, a, nullptr},
        {T::Botao, "btnagente", nullptr, nullptr, a, nullptr},
        {T::Texto, "DBTextAgentePreCadastro", "NOME_FANTASIA_AGENTE", nullptr, a, nullptr},
        {T::Rotulo, "LabelRegiaoPreCadastro", nullptr, "Região de Venda", a, nullptr},
        {T::Edit, "dbregiaovendaprecad", "SEQUENCIAL_REGIAO_VENDA", nullptr, a, nullptr},
        {T::Botao, "btnregiaovenda", nullptr, nullptr, a, nullptr},
        {T::Texto, "DBTextRegiaoPreCadastro", "DESCRICAO_REGIAO_VENDA", nullptr, a, nullptr},
        {T::Rotulo, "LabelTipoCadastro", nullptr, "Tipo Cadastro", a, nullptr},
        {T::Edit, "DBEdittipocadastro", "CODIGO_TIPO_CADASTRO", nullptr, a, nullptr},
        {T::Botao, "btntipocadstro", nullptr, nullptr, a, nullptr},
        {T::Texto, "DBTextTipoCadastro", "DESCRICAO_TIPO_CADASTRO", nullptr, a, nullptr},
        {T::Grupo, b, nullptr, "Valores Padrão para Informações Comerciais", "tabPreCadastroCliente",
         nullptr},
        {T::Rotulo, "LabelTipoCliente", nullptr, "Tipo Cliente", b, nullptr},
        {T::Edit, "edtTipoCliente", "CODIGO_TIPO_CLIENTE", nullptr, b, nullptr},
        {T::Botao, "btnTipoCliente", nullptr, nullptr, b, nullptr},
        {T::Texto, "txtTipoCliente", "DESCRICAO_TIPO_CLIENTE", nullptr, b, nullptr},
        {T::Rotulo, "LabelDetalheTipoCliente", nullptr, "Detalhe", b, nullptr},
        {T::Texto, "txtDetalheTipoCliente", "DETALHE_TIPO_CLIENTE", nullptr, b, nullptr},
        {T::Rotulo, "LabelTamanho", nullptr, "Tamanho", b, nullptr},
        {T::Edit, "edtTamanho", "ID_CLIENTE_TAMANHO", nullptr, b, nullptr},
        {T::Botao, "btnTamanho", nullptr, nullptr, b, nullptr},
        {T::Texto, "txtTamanho", "DESCRICAO_CLIENTE_TAMANHO", nullptr, b, nullptr},
        {T::Rotulo, "LabelTipoAtendimento", nullptr, "Tipo Atendimento", b, nullptr},
        {T::Edit, "edtTipoAtendimento", "ID_TIPO_ATENDIMENTO", nullptr, b, nullptr},
        {T::Botao, "btnTipoAtendimento", nullptr, nullptr, b, nullptr},
        {T::Texto, "txtTipoAtendimento", "DESCRICAO_TIPO_ATENDIMENTO", nullptr, b, nullptr},
        {T::Rotulo, "LabelMetragem", nullptr, "Metragem", b, nullptr},
        {T::Edit, "edtMetragem", "ID_CLIENTE_METRAGEM", nullptr, b, nullptr},
        {T::Botao, "btnMetragem", nullptr, nullptr, b, nullptr},
        {T::Texto, "txtMetragem", "DESCRICAO_CLIENTE_METRAGEM", nullptr, b, nullptr},
        {T::Rotulo, "LabelFuncionarios", nullptr, "Funcionários", b, nullptr},
        {T::Edit, "edtFuncionarios", "ID_CLIENTE_FUNCIONARIOS", nullptr, b, nullptr},
        {T::Botao, "btnFuncionarios", nullptr, nullptr, b, nullptr},
        {T::Texto, "txtFuncionarios", "DESCRICAO_CLIENTE_FUNCIONARIO", nullptr, b, nullptr},
        {T::Rotulo, "LabelNivel", nullptr, "Nível", b, nullptr},
        {T::Edit, "edtNivel", "ID_CLIENTE_NIVEIS", nullptr, b, nullptr},
        {T::Botao, "btnNivel", nullptr, nullptr, b, nullptr},
        {T::Texto, "txtNivel", "DESCRICAO_NIVEIS", nullptr, b, nullptr},
        {T::Radio, "rdgBandejados", "BANDEJADO", "Bandejado", b, "Não=0|Sim=1|N/A=2"},
        {T::Rotulo, "LabelPublico", nullptr, "Publico Vendas", b, nullptr},
        {T::Edit, "edtPublico", "ID_PUBLICO_VENDAS", nullptr, b, nullptr},
        {T::Botao, "btnPublico", nullptr, nullptr, b, nullptr},
        {T::Texto, "txtPublico", "DESCRICAO_PUBLICO_VENDAS", nullptr, b, nullptr},
        {T::Rotulo, "LabelCanal", nullptr, "Canal Vendas", b, nullptr},
        {T::Texto, "txtCanal", "DESCRICAO_CANAL_VENDAS", nullptr, b, nullptr},
    };
}

// The key and description columns repeat those used by the exit checks further down, so a lookup
// and a typed code fill the same fields. The statement for the regions is built when its button is
// clicked, because it depends on the agent.
std::vector<TMembroFamilia> MembrosPreCadastro() {
    // Every lookup here searches the second column with "Contendo"; F3 reaches a disabled button never.
    auto membro = [](const char* edit, const char* botao, const char* coluna, const char* descricao,
                     const char* sql) {
        return TMembroFamilia{edit,    botao,   coluna,  descricao, sql,     1,    2,     3,   F::Propria,
                              nullptr, nullptr, nullptr, nullptr,   nullptr, true, false, true};
    };
    // The service type the floor-area, staff and level lookups need goes into the text as a number.
    return {
        membro("DBEditagente", "btnagente", "CODIGO_REPRESENTANTE", "NOME_FANTASIA_AGENTE",
               "SELECT CODIGO_REPRESENTANTE \"Código\", NOME_FANTASIA \"Fantasia\", CGC \"CPF/CNPJ\"\n"
               "  FROM MORVA_FIN.REPRESENTANTE"),
        membro("dbregiaovendaprecad", "btnregiaovenda", "SEQUENCIAL_REGIAO_VENDA", "DESCRICAO_REGIAO_VENDA",
               ""),
        membro("DBEdittipocadastro", "btntipocadstro", "CODIGO_TIPO_CADASTRO", "DESCRICAO_TIPO_CADASTRO",
               "SELECT DISTINCT tc.Codigo \"Código\", tc.Descricao \"Descrição\"\n"
               "  FROM MORVA_FIN.TIPO_CADASTRO tc, morva_fin.tipo_cadastro_usuario tu\n"
               " WHERE tu.id_tipo_cadastro = tc.id_tipo_cadastro\n   AND tu.usuario = USER\n ORDER BY 1"),
        membro(
            "edtTipoCliente", "btnTipoCliente", "CODIGO_TIPO_CLIENTE", "DESCRICAO_TIPO_CLIENTE",
            "SELECT CODIGO_TIPO_CLIENTE \"Código\", DESCRICAO \"Descrição\"\n  FROM MORVA_FIN.TIPO_CLIENTE\n"
            " ORDER BY CODIGO_TIPO_CLIENTE"),
        membro("edtTamanho", "btnTamanho", "ID_CLIENTE_TAMANHO", "DESCRICAO_CLIENTE_TAMANHO",
               "SELECT ID_CLIENTE_TAMANHO \"Código\", DESCRICAO \"Descrição\"\n  FROM "
               "MORVA_FIN.CLIENTE_TAMANHO\n"
               " ORDER BY ID_CLIENTE_TAMANHO"),
        membro("edtTipoAtendimento", "btnTipoAtendimento", "ID_TIPO_ATENDIMENTO",
               "DESCRICAO_TIPO_ATENDIMENTO",
               "SELECT ID_TIPO_ATENDIMENTO \"Código\", DESCRICAO \"Descrição\"\n  FROM "
               "MORVA_VEN.TIPO_ATENDIMENTO\n"
               " ORDER BY ID_TIPO_ATENDIMENTO"),
        membro(
            "edtMetragem", "btnMetragem", "ID_CLIENTE_METRAGEM", "DESCRICAO_CLIENTE_METRAGEM",
            "SELECT C.ID_CLIENTE_METRAGEM \"Código\", C.DESCRICAO \"Descrição\"\n"
            "  FROM MORVA_FIN.CLIENTE_METRAGEM C\n"
            " WHERE EXISTS (SELECT 1 FROM MORVA_VEN.TIPO_ATENDIMENTO_ITEM I\n"
            "                WHERE I.ID_CLIENTE_METRAGEM = C.ID_CLIENTE_METRAGEM\n"
            "                  AND I.ID_TIPO_ATENDIMENTO = %ATENDIMENTO%)\n ORDER BY C.ID_CLIENTE_METRAGEM"),
        membro("edtFuncionarios", "btnFuncionarios", "ID_CLIENTE_FUNCIONARIOS",
               "DESCRICAO_CLIENTE_FUNCIONARIO",
               "SELECT C.ID_CLIENTE_FUNCIONARIOS \"Código\", C.DESCRICAO \"Descrição\"\n"
               "  FROM MORVA_FIN.CLIENTE_FUNCIONARIOS C\n"
               " WHERE EXISTS (SELECT 1 FROM MORVA_VEN.TIPO_ATENDIMENTO_ITEM I\n"
               "                WHERE I.ID_CLIENTE_FUNCIONARIOS = C.ID_CLIENTE_FUNCIONARIOS\n"
               "                  AND I.ID_TIPO_ATENDIMENTO = %ATENDIMENTO%)\n ORDER BY "
               "C.ID_CLIENTE_FUNCIONARIOS"),
        membro("edtNivel", "btnNivel", "ID_CLIENTE_NIVEIS", "DESCRICAO_NIVEIS",
               "SELECT C.ID_CLIENTE_NIVEIS \"Código\", C.DESCRICAO \"Descrição\"\n  FROM "
               "MORVA_FIN.CLIENTE_NIVEIS C\n"
               " ORDER BY C.ID_CLIENTE_NIVEIS"),
        membro("edtPublico", "btnPublico", "ID_PUBLICO_VENDAS", "DESCRICAO_PUBLICO_VENDAS",
               "SELECT P.ID_PUBLICO_VENDAS \"Código\", P.DESCRICAO \"Descrição\"\n  FROM "
               "MORVA_VEN.PUBLICO_VENDAS P\n"
               " ORDER BY P.ID_PUBLICO_VENDAS"),
    };
}

// Only the two edits that need nothing more than a key search are described as data. The other
// edits of the sub-tab depend on another field or have their own treatment, and LigaPreCadastro
// gives them handlers.
std::vector<TVerificacaoChave> VerificacoesPreCadastro() {
    using V = TChaveVazia;
    // The lists of columns to clear differ: the size entry also names its own key column, while
    // the sales-public entry names just the description.
    return {
        {"edtTamanho",
         "ID_CLIENTE_TAMANHO",
         V::Limpa,
         true,
         {"DESCRICAO_CLIENTE_TAMANHO", "ID_CLIENTE_TAMANHO"},
         "MORVA_FIN.CLIENTE_TAMANHO",
         "DESCRICAO",
         "ID_CLIENTE_TAMANHO",
         "",
         "DESCRICAO_CLIENTE_TAMANHO",
         "Tamanho Cliente não Cadastrado!",
         {},
         rtl::mtWarning},
        {"edtPublico",
         "ID_PUBLICO_VENDAS",
         V::Limpa,
         true,
         {"DESCRICAO_PUBLICO_VENDAS"},
         "MORVA_VEN.PUBLICO_VENDAS",
         "DESCRICAO",
         "ID_PUBLICO_VENDAS",
         "",
         "DESCRICAO_PUBLICO_VENDAS",
         "Publico Vendas não Cadastrado!",
         {},
         rtl::mtWarning},
    };
}

} // namespace paginas

namespace {

// Used both when a class edit is left and when its button is clicked, so the two refusals read the
// same.
constexpr const char* kSemAtendimento = "É Necessário Informar o Tipo de Atendimento!";

// The classes a service type brings; floor area and staff must be linked to it, levels need not.
struct TClasseAtendimento {
    // The search key of VerificaClasseAtendimento and the name used to find the matching lookup
    // member.
    const char* edit;
    const char* botao;
    // The same column name is expected in the class table, in the service type's items and in the
    // main table, since the check builds its text for all three from this one value.
    const char* coluna;
    const char* tabela;
    // The field of the main table that shows the name; in the class table the name is always read
    // from DESCRICAO.
    const char* descricao;
    const char* mensagem;
    // When true, the class must also occur in an item of the chosen service type, not just exist
    // in its own table.
    bool ligadaAoAtendimento;
};
// The order of the rows is the order in which the classes are checked after a service type
// changes. The handlers keep pointers into this array, which works because it lives as long as the
// program.
constexpr TClasseAtendimento kClasses[] = {
    {"edtMetragem", "btnMetragem", "ID_CLIENTE_METRAGEM", "MORVA_FIN.CLIENTE_METRAGEM",
     "DESCRICAO_CLIENTE_METRAGEM", "Metragem Cliente não Cadastrada para este Tipo de Atendimento!", true},
    {"edtFuncionarios", "btnFuncionarios", "ID_CLIENTE_FUNCIONARIOS", "MORVA_FIN.CLIENTE_FUNCIONARIOS",
     "DESCRICAO_CLIENTE_FUNCIONARIO", "Funcionário Cliente não Cadastrado!", true},
    {"edtNivel", "btnNivel", "ID_CLIENTE_NIVEIS", "MORVA_FIN.CLIENTE_NIVEIS", "DESCRICAO_NIVEIS",
     "Níveis Cliente não Cadastrado!", false},
};

// Turns a key read as double into plain digits for use in SQL text. std::to_string on the double
// itself would give 12.000000 for 12; the cast gives 12 and cuts off any fraction.
std::string Inteiro(double v) {
    return std::to_string(static_cast<long long>(v));
}

} // namespace

void TF_ParametrosVendaDetalhe::LigaPreCadastro() {
    // Without the global library the queries are still created, only with no connection, so the
    // window can be built but the queries cannot be opened.
    rtl::TFDConnection* conexao = Global_Library != nullptr ? Global_Library->DBXConnection : nullptr;
    Q_PermissaoUsuario = std::make_unique<rtl::TFDQuery>("Q_PermissaoUsuario");
    Q_PermissaoUsuario->Connection = conexao;
    Q_PermissaoUsuario->SQL.SetText("SELECT * FROM MORVA_RH.FUNCIONARIO WHERE USERNAME = USER");
    Q_BuscaCanalVendas = std::make_unique<rtl::TFDQuery>("Q_BuscaCanalVendas");
    Q_BuscaCanalVendas->Connection = conexao;
    // The channel linked to the customer type and service type wins over the customer type's own
    // one. A link with no service type passes the filter for whichever is asked. Oracle sorts
    // nulls last, so when a link for this very service type and a general one both exist, the
    // specific one comes first, and AtualizaCanalVendas reads just the first row. Without the
    // ORDER BY the choice would be left to chance.
    Q_BuscaCanalVendas->SQL.SetText(
        "SELECT NVL(IC.ID_CANAL_VENDAS, TC.ID_CANAL_VENDAS) ID_CANAL_VENDAS, CV.DESCRICAO "
        "DESCRICAO_CANAL_VENDAS\n"
        "  FROM MORVA_FIN.TIPO_CLIENTE TC, MORVA_FIN.TIPO_CLIENTE_CANAL IC, MORVA_VEN.CANAL_VENDAS CV\n"
        " WHERE TC.CODIGO_TIPO_CLIENTE = :CODIGO_TIPO_CLIENTE\n"
        "   AND IC.SEQUENCIAL_TIPO_CLIENTE (+) = TC.SEQUENCIAL_TIPO_CLIENTE\n"
        "   AND NVL(IC.ID_TIPO_ATENDIMENTO,:ID_TIPO_ATENDIMENTO) = :ID_TIPO_ATENDIMENTO\n"
        "   AND CV.ID_CANAL_VENDAS = NVL(IC.ID_CANAL_VENDAS, TC.ID_CANAL_VENDAS)\n"
        " ORDER BY IC.ID_TIPO_ATENDIMENTO");

    // A control that is not found is skipped. The handler is assigned, not added, so it takes the
    // place of one set earlier on the same edit.
    auto saida = [this](const char* edit, std::function<void()> handler) {
        if (auto* e = Controle<rtl::TWinControl>(edit)) e->OnExit = [handler](rtl::TObject*) { handler(); };
    };
    saida("DBEditagente", [this] { DBEditagenteExit(this); });
    saida("dbregiaovendaprecad", [this] { dbregiaovendaprecadExit(this); });
    saida("DBEdittipocadastro", [this] { DBEdittipocadastroExit(this); });
    saida("edtTipoCliente", [this] { edtTipoClienteExit(this); });
    saida("edtTipoAtendimento", [this] { edtTipoAtendimentoExit(this); });
    for (const TClasseAtendimento& c : kClasses) {
        // The handlers keep the address of the array element and not the loop reference, so each
        // one stays tied to its own class.
        const TClasseAtendimento* classe = &c;
        saida(c.edit, [this, classe] { VerificaClasseAtendimento(classe->edit); });
        const TMembroFamilia* m = MembroPorEdit(c.edit);
        // The class buttons do not open their lookup directly: ClicaClasseAtendimento first
        // demands a service type and completes the statement. The pointer m must stay valid as
        // long as the button does.
        if (auto* b = Controle<rtl::TControl>(c.botao); b != nullptr && m != nullptr)
            b->OnClick = [this, m](rtl::TObject*) { ClicaClasseAtendimento(*m); };
    }
    if (const TMembroFamilia* m = MembroPorEdit("dbregiaovendaprecad"))
        if (auto* b = Controle<rtl::TControl>("btnregiaovenda"))
            b->OnClick = [this, m](rtl::TObject*) { ClicaBotao(*m, SelectRegioesDoAgente(true)); };
}

// Closing first forces a new reading, so a changed permission takes effect. Until this has run,
// SelectRegioesDoAgente treats the user as restricted.
void TF_ParametrosVendaDetalhe::Passo03PermissaoUsuario() {
    Q_PermissaoUsuario->Close();
    Q_PermissaoUsuario->Open();
}

// The agent's regions; a user who may not see every region sees only those granted to him.
std::string TF_ParametrosVendaDetalhe::SelectRegioesDoAgente(bool pesquisa) const {
    // The agent is taken from the text of the edit and not from the field, so the regions follow
    // what is on screen.
    auto* agente = Controle<rtl::TControl>("DBEditagente");
    const std::string texto = agente != nullptr ? rtl::Trim(agente->Text()) : std::string();
    // With no agent the code becomes 0, and the condition then looks for regions linked to agent 0
    // instead of being left out.
    const std::string codigo = Inteiro(texto.empty() ? 0 : ConverteTextoNumero(texto, 0));
    // The full view needs an open query, a row for the user and the value 1. If one of them is
    // missing, the restriction to granted regions applies.
    const bool todas = Q_PermissaoUsuario->Active() && !Q_PermissaoUsuario->IsEmpty() &&
                       Q_PermissaoUsuario->FieldByName("VISUALIZAR_REGIOES")->AsInteger() == 1;
    std::string condicao = "EXISTS (SELECT 1 FROM MORVA_FIN.REGIAO_REPRESENTANTE RR\n"
                           "         WHERE RR.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA\n"
                           "           AND RR.CODIGO_REPRESENTANTE = " +
                           codigo + ")";
    // The grant is added to the agent's condition with AND: a region must belong to the agent and
    // also be granted to the user.
    if (!todas)
        condicao += "\n   AND EXISTS (SELECT 1 FROM MORVA_FIN.REGIAO_USUARIO U\n"
                    "                WHERE U.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA\n"
                    "                  AND U.USERNAME = USER)";
    // The exit check needs only the condition, the button the whole statement. Both come from here
    // so that a typed region is judged by the rule that filled the list. The condition refers to
    // the alias R, so whoever uses it must give REGIAO_VENDA that alias.
    if (!pesquisa) return condicao;
    return "SELECT R.SEQUENCIAL_REGIAO_VENDA \"Região\", R.NOME \"Nome\"\n  FROM MORVA_FIN.REGIAO_VENDA R\n "
           "WHERE " +
           condicao + "\n ORDER BY R.SEQUENCIAL_REGIAO_VENDA";
}

// Fills the agent's name from the typed code. An unknown code empties the name and shows a
// message, but does not call Abort, so the user can go on.
void TF_ParametrosVendaDetalhe::DBEditagenteExit(rtl::TObject*) {
    if (NO_Update || MainTable == nullptr) return;
    const double codigo = Numero("CODIGO_REPRESENTANTE");
    // The main table must be in edit state before a field is written; this holds for the clearing
    // branch as well, so it comes before both.
    PoeEmEdicao();
    rtl::TField* nome = MainTable->FieldByName("NOME_FANTASIA_AGENTE");
    if (codigo == 0) {
        nome->Clear();
        return;
    }
    const rtl::Variant achado = BuscaValor("MORVA_FIN.REPRESENTANTE", "NOME_FANTASIA", "CODIGO_REPRESENTANTE",
                                           "", rtl::Variant(codigo));
    nome->SetValue(achado);
    if (achado.IsNull())
        rtl::MessageDlg("ATENÇÃO! Agente não localizado. Por favor verifique.", rtl::mtError, {rtl::mbOK});
}

// Works like the agent's exit, except that the region must also meet the agent and user condition.
// A region that exists but belongs to another agent is therefore reported as not found.
void TF_ParametrosVendaDetalhe::dbregiaovendaprecadExit(rtl::TObject*) {
    if (NO_Update || MainTable == nullptr) return;
    const double regiao = Numero("SEQUENCIAL_REGIAO_VENDA");
    PoeEmEdicao();
    rtl::TField* descricao = MainTable->FieldByName("DESCRICAO_REGIAO_VENDA");
    if (regiao == 0) {
        descricao->Clear();
        return;
    }
    // The alias R is given with the table name because the condition from SelectRegioesDoAgente
    // refers to it.
    const rtl::Variant achado = BuscaValor("MORVA_FIN.REGIAO_VENDA R", "R.NOME", "R.SEQUENCIAL_REGIAO_VENDA",
                                           SelectRegioesDoAgente(false), rtl::Variant(regiao));
    descricao->SetValue(achado);
    if (achado.IsNull())
        rtl::MessageDlg("ATENÇÃO! Região de Venda não localizado. Por favor verifique.", rtl::mtError,
                        {rtl::mbOK});
}

// Differs from its neighbours in that it does not put the table into edit state: it acts only if
// an edit is already under way. A code that is not found leaves a null description and gives no
// message.
void TF_ParametrosVendaDetalhe::DBEdittipocadastroExit(rtl::TObject*) {
    if (NO_Update || !Editando()) return;
    rtl::TField* codigo = MainTable->FindField("CODIGO_TIPO_CADASTRO");
    rtl::TField* descricao = MainTable->FindField("DESCRICAO_TIPO_CADASTRO");
    if (codigo == nullptr || descricao == nullptr) return;
    if (codigo->IsNull() || codigo->AsString().empty()) {
        descricao->Clear();
        return;
    }
    descricao->SetValue(BuscaValor("MORVA_FIN.TIPO_CADASTRO", "Descricao", "Codigo", "", codigo->Value()));
}

// Accepts a customer type by its code and fills description, details and internal sequence. The
// order matters: empty first, then unchanged, and only then the query.
void TF_ParametrosVendaDetalhe::edtTipoClienteExit(rtl::TObject*) {
    if (NO_Update || MainTable == nullptr) return;
    PoeEmEdicao();
    const std::string codigo = Texto("CODIGO_TIPO_CLIENTE");
    // The code is handled as text, and 0 counts as empty. The fallback of -1 keeps a text that is
    // no number from being taken for 0, so it goes on to the query and is reported there.
    if (codigo.empty() || ConverteTextoNumero(codigo, -1) == 0) {
        Limpa({"DESCRICAO_TIPO_CLIENTE", "SEQUENCIAL_TIPO_CLIENTE", "CODIGO_TIPO_CLIENTE"});
        // Without this reset, typing the same code again after clearing it would be taken as
        // unchanged, and the description would stay empty.
        UltimoTipoCliente.clear();
        Limpa({"ID_CANAL_VENDAS", "DESCRICAO_CANAL_VENDAS"});
        return;
    }
    // Saves the query and keeps the fields as they are when the edit is left without a change.
    if (codigo == UltimoTipoCliente) return;
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText("SELECT DESCRICAO, SEQUENCIAL_TIPO_CLIENTE, DETALHES\n  FROM MORVA_FIN.TIPO_CLIENTE\n"
                  " WHERE CODIGO_TIPO_CLIENTE = :CODIGO_TIPO_CLIENTE");
    q.ParamByName("CODIGO_TIPO_CLIENTE").SetValue(rtl::Variant(codigo));
    q.Open();
    // Abort leaves before the code is remembered, so leaving the edit again with the same wrong
    // code repeats the check.
    if (q.IsEmpty()) {
        rtl::MessageDlg("Tipo Cliente não Cadastrado!", rtl::mtWarning, {rtl::mbOK});
        FocaControle("edtTipoCliente");
        rtl::Abort();
    }
    // Remembered only once the value passed.
    UltimoTipoCliente = codigo;
    MainTable->FieldByName("DESCRICAO_TIPO_CLIENTE")->SetValue(q.FieldByName("DESCRICAO")->Value());
    MainTable->FieldByName("DETALHE_TIPO_CLIENTE")->SetValue(q.FieldByName("DETALHES")->Value());
    MainTable->FieldByName("SEQUENCIAL_TIPO_CLIENTE")
        ->SetValue(q.FieldByName("SEQUENCIAL_TIPO_CLIENTE")->Value());
    // The channel depends on both types. With no service type yet, it is left for
    // edtTipoAtendimentoExit to find.
    if (Numero("ID_TIPO_ATENDIMENTO") != 0) AtualizaCanalVendas();
}

// Accepts a service type and spreads its defaults over the class fields. Clearing is handled
// before the customer type is demanded, so the field can be emptied at any time.
void TF_ParametrosVendaDetalhe::edtTipoAtendimentoExit(rtl::TObject*) {
    if (NO_Update || MainTable == nullptr) return;
    PoeEmEdicao();
    const double id = Numero("ID_TIPO_ATENDIMENTO");
    // Runs the three class checks by hand, as if each edit had been left, to bring their
    // descriptions in line with the keys just written or cleared.
    auto classes = [this] {
        for (const TClasseAtendimento& c : kClasses)
            VerificaClasseAtendimento(c.edit);
    };
    if (id == 0) {
        if (rtl::TField* f = MainTable->FindField("DESCRICAO_TIPO_ATENDIMENTO"))
            f->SetValue(rtl::Variant(std::string()));
        // The class keys must be cleared before classes() runs. Each check then sees 0 and just
        // empties its description; with a key still present it would stop and ask for the service
        // type that was just removed.
        Limpa({"ID_CLIENTE_METRAGEM", "ID_CLIENTE_FUNCIONARIOS", "ID_CLIENTE_NIVEIS"});
        UltimoTipoAtendimento = 0;
        Limpa({"ID_TIPO_ATENDIMENTO", "ID_CANAL_VENDAS", "DESCRICAO_CANAL_VENDAS"});
        classes();
        return;
    }
    const std::string tipoCliente = Texto("CODIGO_TIPO_CLIENTE");
    // Tested before the unchanged test below, so even a service type accepted earlier is refused
    // once the customer type has been emptied.
    if (tipoCliente.empty() || ConverteTextoNumero(tipoCliente, -1) == 0) {
        rtl::MessageDlg("É Necessário informar o Tipo de Cliente!", rtl::mtWarning, {rtl::mbOK});
        FocaControle("edtTipoCliente");
        rtl::Abort();
    }
    // An unchanged service type must not run on: the copying below would overwrite classes the
    // user has since chosen by hand.
    if (id == UltimoTipoAtendimento) return;
    const rtl::Variant descricao =
        BuscaValor("MORVA_VEN.TIPO_ATENDIMENTO", "DESCRICAO", "ID_TIPO_ATENDIMENTO", "", rtl::Variant(id));
    if (descricao.IsNull()) return;
    MainTable->FieldByName("DESCRICAO_TIPO_ATENDIMENTO")->SetValue(descricao);
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    // The ordering makes the choice of defaults repeatable: only the first item, the one with the
    // lowest number, is read.
    q.SQL.SetText(
        "SELECT ID_CLIENTE_METRAGEM, ID_CLIENTE_FUNCIONARIOS, ID_CLIENTE_NIVEIS, BANDEJADO\n"
        "  FROM MORVA_VEN.TIPO_ATENDIMENTO_ITEM\n WHERE ID_TIPO_ATENDIMENTO = :ID_TIPO_ATENDIMENTO\n"
        " ORDER BY ID_TIPO_ATENDIMENTO_ITEM");
    q.ParamByName("ID_TIPO_ATENDIMENTO").SetAsFloat(id);
    q.Open();
    if (q.IsEmpty()) {
        rtl::MessageDlg("Itens do Tipo de Atendimento não Cadastrado!", rtl::mtWarning, {rtl::mbOK});
        FocaControle("edtTipoAtendimento");
        rtl::Abort();
    }
    // Set only after items were found, so a service type without items is checked again at the
    // next exit.
    UltimoTipoAtendimento = id;
    // A null item column is read by AsFloat as 0. For the three class keys this is put right by
    // classes(), which treats 0 as empty and clears the field: an item without a level gives 0 and
    // ends as a null level with an empty description.
    for (const char* coluna :
         {"ID_CLIENTE_METRAGEM", "ID_CLIENTE_FUNCIONARIOS", "ID_CLIENTE_NIVEIS", "BANDEJADO"})
        MainTable->FieldByName(coluna)->SetValue(rtl::Variant(q.FieldByName(coluna)->AsFloat()));
    classes();
    AtualizaCanalVendas();
}

// Finds the channel for the current pair of types and writes it to the main table. Both types are
// read from the fields, so the caller must have stored them first.
void TF_ParametrosVendaDetalhe::AtualizaCanalVendas() {
    rtl::TFDQuery& q = *Q_BuscaCanalVendas;
    // The query is closed before the parameters change, so that Open runs it again with the new
    // values and does not keep the old result.
    q.Close();
    q.ParamByName("CODIGO_TIPO_CLIENTE").SetValue(rtl::Variant(Texto("CODIGO_TIPO_CLIENTE")));
    q.ParamByName("ID_TIPO_ATENDIMENTO").SetAsFloat(Numero("ID_TIPO_ATENDIMENTO"));
    q.Open();
    PoeEmEdicao();
    for (const char* coluna : {"ID_CANAL_VENDAS", "DESCRICAO_CANAL_VENDAS"}) {
        rtl::TField* f = MainTable->FieldByName(coluna);
        // No matching row clears both fields; otherwise the channel of the previous pair would
        // remain. With several rows the first one counts, as ordered in LigaPreCadastro.
        if (q.IsEmpty())
            f->Clear();
        else
            f->SetValue(q.FieldByName(coluna)->Value());
    }
    q.Close();
}

// Checks one class, named by its edit, and fills its description. It serves the exit of the edit
// as well as edtTipoAtendimentoExit, and a name that is not in kClasses does nothing.
void TF_ParametrosVendaDetalhe::VerificaClasseAtendimento(const std::string& edit) {
    if (NO_Update || MainTable == nullptr) return;
    for (const TClasseAtendimento& c : kClasses) {
        if (edit != c.edit) continue;
        PoeEmEdicao();
        const double id = Numero(c.coluna);
        // An empty class is valid and needs no service type, which is why this comes before the
        // service type is demanded.
        if (id == 0) {
            MainTable->FieldByName(c.descricao)->SetValue(rtl::Variant(std::string()));
            MainTable->FieldByName(c.coluna)->Clear();
            return;
        }
        const double atendimento = Numero("ID_TIPO_ATENDIMENTO");
        if (atendimento == 0) {
            rtl::MessageDlg(kSemAtendimento, rtl::mtWarning, {rtl::mbOK});
            rtl::Abort();
        }
        // The prefix is essential inside the subquery: the items table has a column of the same
        // name, and without C. the comparison would match the item with itself and be true for
        // each non-null value.
        const std::string chave = std::string("C.") + c.coluna;
        // For edtMetragem and service type 4 this gives an EXISTS over the items where
        // I.ID_CLIENTE_METRAGEM = C.ID_CLIENTE_METRAGEM and I.ID_TIPO_ATENDIMENTO = 4. For the
        // level the condition stays empty, and the class only has to exist in its own table.
        const std::string condicao =
            c.ligadaAoAtendimento
                ? "EXISTS (SELECT 1 FROM MORVA_VEN.TIPO_ATENDIMENTO_ITEM I WHERE I." + std::string(c.coluna) +
                      " = " + chave + " AND I.ID_TIPO_ATENDIMENTO = " + Inteiro(atendimento) + ")"
                : std::string();
        const rtl::Variant achado =
            BuscaValor(std::string(c.tabela) + " C", "C.DESCRICAO", chave, condicao, rtl::Variant(id));
        // A class that is refused returns the focus to its edit and stops with Abort, before the
        // description is written. When called from classes(), this also ends the checks that would
        // follow.
        if (achado.IsNull()) {
            rtl::MessageDlg(c.mensagem, rtl::mtWarning, {rtl::mbOK});
            FocaControle(c.edit);
            rtl::Abort();
        }
        MainTable->FieldByName(c.descricao)->SetValue(achado);
        return;
    }
}

// The floor-area, staff and level lookups need a service type first.
void TF_ParametrosVendaDetalhe::ClicaClasseAtendimento(const TMembroFamilia& m) {
    // The level's statement does not use the service type, but its button asks for one all the
    // same, as its exit check does.
    if (Numero("ID_TIPO_ATENDIMENTO") == 0) {
        rtl::MessageDlg(kSemAtendimento, rtl::mtWarning, {rtl::mbOK});
        FocaControle("edtTipoAtendimento");
        rtl::Abort();
    }
    // Works on a copy, because the member is shared and its placeholder must still be there for
    // the next click.
    std::string sql = m.sql;
    const std::string atendimento = Inteiro(Numero("ID_TIPO_ATENDIMENTO"));
    // The 13 is the length of %ATENDIMENTO% with both percent signs and must change with the name.
    // The loop ends because the inserted digits never contain the placeholder: for service type 4,
    // the text = %ATENDIMENTO% becomes = 4. A statement without the placeholder passes through
    // unchanged.
    for (auto p = sql.find("%ATENDIMENTO%"); p != std::string::npos; p = sql.find("%ATENDIMENTO%"))
        sql.replace(p, 13, atendimento);
    ClicaBotao(m, sql);
}

} // namespace melvanta
