// The ICMS page: the ICMS guide's payable title and the ICMS-ST advance groups, the account checks
// that tie a cost object to the accounting account under the unified chart, and the receivable
// title's switches.
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

namespace paginas {

using T = TTipoCampo;
using F = TFormaValidador;

// Describes the page as two tables, one of controls and one of lookup fields, and adds the
// behaviour tied to accounts and switches. LigaIcms creates the two account queries and attaches
// the handlers, so it has to run once the controls exist and before either account check. With
// plano_contas_unificado at 1, leaving the commitment or account field, or clicking a cost object
// button, reruns the matching query, and AplicaObjetoCusto then fills, unlocks or clears the cost
// object. The exit handlers and the cost object buttons do nothing under NO_Update.
std::vector<TCampoPagina> CamposIcms() {
    return {
        {T::Grupo, "GroupBox4", nullptr, "Parâmetros para Pagamento da Guia de ICMS", "TabSheet8", nullptr},
        {T::Rotulo, "LabelFornecedorIcms", nullptr, "Fornecedor", "GroupBox4", nullptr},
        {T::Edit, "DBEdit12", "FORNECEDOR_ICMS", nullptr, "GroupBox4", nullptr},
        {T::Botao, "SpeedButton3", nullptr, nullptr, "GroupBox4", nullptr},
        {T::Texto, "DBText6", "RAZAO_SOCIAL_FORNECEDOR_ICMS", nullptr, "GroupBox4", nullptr},
        {T::Rotulo, "Label18", nullptr, "Empenho", "GroupBox4", nullptr},
        {T::Edit, "DBEdit14", "EMPENHO_ICMS", nullptr, "GroupBox4", nullptr},
        {T::Botao, "SpeedButton4", nullptr, nullptr, "GroupBox4", nullptr},
        {T::Texto, "DBText7", "DESCRICAO_EMPENHO_ICMS", nullptr, "GroupBox4", nullptr},
        {T::Rotulo, "LabelObjetoCustoIcms", nullptr, "Objeto de Custo", "GroupBox4", nullptr},
        {T::Edit, "DBEdit15", "OBJETO_CUSTO_ICMS", nullptr, "GroupBox4", nullptr},
        {T::Botao, "SpeedButton6", nullptr, nullptr, "GroupBox4", nullptr},
        {T::Texto, "DBText8", "DESCRICAO_OBJETO_ICMS", nullptr, "GroupBox4", nullptr},
        {T::Rotulo, "LabelEspecieIcms", nullptr, "Espécie Titulo", "GroupBox4", nullptr},
        {T::Edit, "DBEdit17", "CODIGO_ESPECIE", nullptr, "GroupBox4", nullptr},
        {T::Botao, "SpeedButton7", nullptr, nullptr, "GroupBox4", nullptr},
        {T::Texto, "DBText9", "DESCRICAO_ESPECIE_ICMS", nullptr, "GroupBox4", nullptr},
        {T::Grupo, "GroupBox20", nullptr, "Parâmetros para ICMS-ST Antecipado", "TabSheet8", nullptr},
        {T::Check, "DBCheckBox67", "EXIBIR_ICMS_ANTECIPADO_DANFE",
         "Exibir Base Cálculo e Valor ICMS Antecipado nos Dados Adicionais do Danfe", "GroupBox20", nullptr},
        {T::Grupo, "quadroStAntecipado", nullptr, "Dados do Título a Pagar", "GroupBox20", nullptr},
        {T::Rotulo, "LabelEmpresaLocal", nullptr, "Empresa Local", "quadroStAntecipado", nullptr},
        {T::Edit, "DBEdit88", "EMPRESA_LOCAL_ICMSST_ANT", nullptr, "quadroStAntecipado", nullptr},
        {T::Botao, "b_empresaLocal", nullptr, nullptr, "quadroStAntecipado", nullptr},
        {T::Texto, "DBText49", "EMPRESA_ICMS_ANT", nullptr, "quadroStAntecipado", nullptr},
        {T::Rotulo, "LabelFornecedorUF", nullptr, "Fornecedor", "quadroStAntecipado", nullptr},
        {T::Botao, "b_configurarUF", nullptr, "&Configurar por UF...", "quadroStAntecipado", nullptr},
        {T::Rotulo, "LabelContaIcmsAnt", nullptr, "Conta Contábil", "quadroStAntecipado", nullptr},
        {T::Edit, "DBEdit85", "CONTA", nullptr, "quadroStAntecipado", nullptr},
        {T::Botao, "b_empenho_ant", nullptr, nullptr, "quadroStAntecipado", nullptr},
        {T::Texto, "DBText46", "NOME_CONTA_ICMS_ANT", nullptr, "quadroStAntecipado", nullptr},
        {T::Rotulo, "LabelObjetoCustoAnt", nullptr, "Objeto de Custo", "quadroStAntecipado", nullptr},
        {T::Edit, "DBEdit86", "OBJETO_CUSTO_ICMSST_ANT", nullptr, "quadroStAntecipado", nullptr},
        {T::Botao, "b_objeto_custo", nullptr, nullptr, "quadroStAntecipado", nullptr},
        {T::Texto, "DBText44", "NOME_OBJETO_CST_ANT", nullptr, "quadroStAntecipado", nullptr},
        {T::Rotulo, "LabelEspecieAnt", nullptr, "Espécie Título", "quadroStAntecipado", nullptr},
        {T::Edit, "DBEdit87", "CODIGO_ESPECIE_ANT", nullptr, "quadroStAntecipado", nullptr},
        {T::Botao, "b_especie_ant", nullptr, nullptr, "quadroStAntecipado", nullptr},
        {T::Texto, "DBText48", "DESCRICAO_ESPECIE_ANT", nullptr, "quadroStAntecipado", nullptr},
        {T::Grupo, "GroupBox22", nullptr, "Dados do Título a Receber", "GroupBox20", nullptr},
        {T::Check, "DBcheckIncluiICMSAntecipado", "INCLUI_ICMS_ANTECIPADO_RECEBER",
         "Incluir Valor ICMS Antecipado para Título a Receber", "GroupBox22", nullptr},
        {T::Check, "DBCheckBox68", "GERAR_TITULO_RECEBER_SEPARADO",
         "Gerar TÍtulo Receber Separado (Não Vinculado à Primeira Parcela)", "GroupBox22", nullptr},
        {T::Rotulo, "Label106", nullptr, "Dias para o Vencimento", "GroupBox22", nullptr},
        {T::Edit, "DBEdit98", "DIA_VENCIMENTO_TITULO", nullptr, "GroupBox22", nullptr},
    };
}

// Each row ties an edit and its button to the key column, the description column, the search
// statement and the table that validates the code. The handlers below find their rows by edit
// name, so DBEdit12, DBEdit14, DBEdit15 and DBEdit86 must keep theirs. The two F::Propria rows,
// DBEdit12 and DBEdit85, have exit handlers that read the name themselves. The DBEdit15 statement
// must keep the alias o and end in its WHERE clause, because SpeedButton6Click appends an AND
// EXISTS to it. The %EMPRESA% marks are not SQL and have to be replaced before the statement runs.
std::vector<TMembroFamilia> MembrosIcms() {
    return {
        {"DBEdit12", "SpeedButton3", "FORNECEDOR_ICMS", "RAZAO_SOCIAL_FORNECEDOR_ICMS",
         "SELECT /*PRG#4512*/ F.codigo_fornecedor \"Código\", F.razao_social \"Razão Social\"\n"
         "  FROM MORVA_MAT.FORNECEDOR F, MORVA_VEN.V_ENTIDADE e\n"
         " WHERE e.id_entidade = F.id_entidade\n   AND situacao = 'A'",
         1, 2, 1, F::Propria, "MORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "SITUACAO = 'A' ",
         "Fornecedor inexistente ou inativo!", false, true, true},
        {"DBEdit14", "SpeedButton4", "EMPENHO_ICMS", "DESCRICAO_EMPENHO_ICMS",
         "SELECT /*PRG#4512*/ codigo_empenho \"Código\", descricao \"Descrição\" FROM MORVA_GER.EMPENHO\n"
         " WHERE ativo = 1 and tipo_empenho_financeiro = 1",
         1, 2, 2, F::Descricao, "MORVA_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "", nullptr, false, true,
         true},
        {"DBEdit15", "SpeedButton6", "OBJETO_CUSTO_ICMS", "DESCRICAO_OBJETO_ICMS",
         "SELECT /*PRG#4512*/ o.codigo_objeto_custo \"Código\", o.descricao \"Objeto de Custo\"\n"
         "  FROM MORVA_GER.OBJETO_CUSTO o\n WHERE o.ativo = 1",
         1, 2, 2, F::Descricao, "MORVA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "", nullptr,
         true, true, true},
        {"DBEdit17", "SpeedButton7", "CODIGO_ESPECIE", "DESCRICAO_ESPECIE_ICMS",
         "SELECT /*PRG#4512*/ codigo_especie \"Espécie Titulo\", descricao \"Descrição\" FROM "
         "MORVA_FIN.ESPECIE_TITULO",
         1, 1, 2, F::Descricao, "MORVA_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE", "", nullptr, false,
         true, true},
        {"DBEdit88", "b_empresaLocal", "EMPRESA_LOCAL_ICMSST_ANT", "EMPRESA_ICMS_ANT",
         "SELECT /*PRG #4434*/ codigo_empresa \"Código Empresa\", razao_social \"Razão Social\"\n"
         "  FROM MORVA_FIS.EMPRESA\n WHERE codigo_empresa in (select * from morva.empresas_permitidas)",
         1, 1, 2, F::Descricao, "MORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", nullptr, false,
         false, true},
        {"DBEdit85", "b_empenho_ant", "CONTA", "NOME_CONTA_ICMS_ANT",
         "SELECT /*PRG# 5998*/ cc.Descricao \"Descrição\", cc.conta \"Conta\"\n"
         "  FROM MORVA_FIS.CONTA_CONTABIL cc\n"
         " WHERE cc.ativa = 1\n   AND cc.visivel_financeiro = 1\n"
         "   AND (cc.codigo_empresa = %EMPRESA%\n"
         "        OR cc.codigo_empresa IN (SELECT f.codigo_empresa FROM MORVA_FIS.FILIAL f\n"
         "                                  WHERE f.codigo_empresa_filial = %EMPRESA%))\n"
         "   AND MORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(cc.codigo_conta_contabil) = 0",
         2, 2, 1, F::Propria, "MORVA_FIS.CONTA_CONTABIL", "DESCRICAO", "CONTA", "", nullptr, false, false,
         false},
        {"DBEdit86", "b_objeto_custo", "OBJETO_CUSTO_ICMSST_ANT", "NOME_OBJETO_CST_ANT",
         "SELECT /*PRG# 5998*/ Descricao \"Descrição\", Codigo_Objeto_Custo \"Código\"\n"
         "  FROM MORVA_GER.OBJETO_CUSTO\n WHERE Ativo = 1",
         2, 2, 1, F::Descricao, "MORVA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "", nullptr,
         true, true, true},
        {"DBEdit87", "b_especie_ant", "CODIGO_ESPECIE_ANT", "DESCRICAO_ESPECIE_ANT",
         "SELECT /*PRG#4512*/ codigo_especie \"Espécie Titulo\", descricao \"Descrição\" FROM "
         "MORVA_FIN.ESPECIE_TITULO",
         1, 1, 2, F::Descricao, "MORVA_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE", "", nullptr, false,
         true, true},
    };
}

} // namespace paginas

namespace {

// A VCL system colour: the high byte marks it as an index into the Windows colours, not an RGB
// value, so the shade follows the user's settings.
constexpr rtl::TColor clMenu = static_cast<rtl::TColor>(0xFF000004);

// The account's cost-centre rule and its linked cost objects; the one object when there is exactly one.
const char* const kColunasConta =
    "               DECODE(cc.possui_centro_custo, 1, 1, 0) possui_centro_custo,\n"
    "               (SELECT COUNT(*) FROM morva_fis.conta_contabil_objeto_custo co\n"
    "                 WHERE co.codigo_conta_contabil = cc.codigo_conta_contabil) possui_objeto_custo,\n"
    "               (SELECT DECODE(COUNT(*), 1, MAX(co.codigo_objeto_custo), NULL)\n"
    "                  FROM morva_fis.conta_contabil_objeto_custo co\n"
    "                 WHERE co.codigo_conta_contabil = cc.codigo_conta_contabil) codigo_objeto_custo,\n"
    "               cc.codigo_conta_contabil, cc.conta\n";

// The accounts of a company and of the companies it is a branch of.
const char* const kContaDaEmpresa =
    "   AND (cc.codigo_empresa = :codigo_empresa\n"
    "        OR cc.codigo_empresa IN (SELECT f.codigo_empresa FROM MORVA_FIS.FILIAL f\n"
    "                                  WHERE f.codigo_empresa_filial = :codigo_empresa))\n";

// Reads a closed query, an empty result, a missing column and a null alike as 0. The callers build
// on this: an account that was not found has no cost-centre rule, no linked objects and counts as
// inactive.
int Inteiro(const rtl::TFDQuery& q, const char* coluna) {
    if (!q.Active() || q.IsEmpty()) return 0;
    const rtl::TField* f = q.FindField(coluna);
    return f == nullptr || f->IsNull() ? 0 : f->AsInteger();
}

// Only shows the text; a caller that must also stop the action has to abort by itself, as the
// refusal in DBEdit85Exit does.
void Aviso(const std::string& texto) {
    rtl::MessageDlg(texto, rtl::mtWarning, {rtl::mbOK});
}

} // namespace

// Prepares both account queries without opening them and overrides the events of the controls that
// need more than a plain lookup. Both queries select the columns of kColunasConta plus the
// object's description, which lets AplicaObjetoCusto work on either one.
void TF_ParametrosVendaDetalhe::LigaIcms() {
    rtl::TFDConnection* conexao = Global_Library != nullptr ? Global_Library->DBXConnection : nullptr;
    Q_ContaContabil = std::make_unique<rtl::TFDQuery>("Q_ContaContabil");
    Q_ContaContabil->Connection = conexao;
    // The account is reached through the commitment's id_conta_contabil. The outer join keeps the
    // account row when there is no single object to describe: one linked object 40 gives count 1,
    // code 40 and its description, while three linked objects give count 3 with code and
    // description null.
    Q_ContaContabil->SQL.SetText(std::string("SELECT /*PRG# 4512*/ x.*, o.descricao\n"
                                             "  FROM (SELECT e.codigo_empenho,\n") +
                                 kColunasConta +
                                 "          FROM MORVA_GER.EMPENHO e, MORVA_FIS.CONTA_CONTABIL cc\n"
                                 "         WHERE cc.codigo_conta_contabil = e.id_conta_contabil\n"
                                 "           AND e.codigo_empenho = :codigo_empenho) x,\n"
                                 "       MORVA_GER.OBJETO_CUSTO o\n"
                                 " WHERE o.codigo_objeto_custo (+) = x.codigo_objeto_custo\n"
                                 " ORDER BY x.codigo_conta_contabil");
    Q_ContaContabilAnt = std::make_unique<rtl::TFDQuery>("Q_ContaContabilAnt");
    Q_ContaContabilAnt->Connection = conexao;
    // Here the account is found by its number, which may exist in the company and in a parent
    // company as well. The order by codigo_conta_contabil makes the row that is read first, and so
    // used, the same on each run.
    Q_ContaContabilAnt->SQL.SetText(std::string("SELECT /*PRG# 5998*/ x.*, o.descricao\n"
                                                "  FROM (SELECT\n") +
                                    kColunasConta +
                                    "          FROM MORVA_FIS.CONTA_CONTABIL cc\n"
                                    "         WHERE cc.conta = :conta\n" +
                                    kContaDaEmpresa +
                                    "       ) x,\n"
                                    "       MORVA_GER.OBJETO_CUSTO o\n"
                                    " WHERE o.codigo_objeto_custo (+) = x.codigo_objeto_custo\n"
                                    " ORDER BY x.codigo_conta_contabil");

    // The assignment replaces an exit handler set earlier on the edit, so code that assigns OnExit
    // after this point would switch these checks off. A control that does not exist is skipped.
    auto saida = [this](const char* edit, void (TF_ParametrosVendaDetalhe::*handler)(rtl::TObject*)) {
        if (auto* e = Controle<rtl::TWinControl>(edit))
            e->OnExit = [this, handler](rtl::TObject* s) { (this->*handler)(s); };
    };
    saida("DBEdit12", &TF_ParametrosVendaDetalhe::DBEdit12Exit);
    saida("DBEdit14", &TF_ParametrosVendaDetalhe::DBEdit14Exit);
    saida("DBEdit85", &TF_ParametrosVendaDetalhe::DBEdit85Exit);
    // The cost-object buttons build their statements themselves; F3 reaches them only while enabled.
    auto botao = [this](const char* edit, const char* nome,
                        void (TF_ParametrosVendaDetalhe::*handler)(rtl::TObject*)) {
        // The click and F3 share one handler. The button is captured by pointer for the key
        // handler, so it must live as long as the edit does.
        auto* b = Controle<rtl::TControl>(nome);
        if (b == nullptr) return;
        b->OnClick = [this, handler](rtl::TObject* s) { (this->*handler)(s); };
        if (auto* e = Controle<rtl::TWinControl>(edit))
            e->OnKeyDown = [this, b, handler](rtl::TObject*, rtl::Word& tecla, rtl::TShiftState) {
                // 114 is the virtual key code of F3. The key arrives at the edit, not at the
                // button, so a locked button would not stop it without the Enabled test.
                if (tecla == 114 && b->Enabled()) (this->*handler)(b);
            };
    };
    botao("DBEdit15", "SpeedButton6", &TF_ParametrosVendaDetalhe::SpeedButton6Click);
    botao("DBEdit86", "b_objeto_custo", &TF_ParametrosVendaDetalhe::b_objeto_custoClick);
    if (auto* b = Controle<rtl::TControl>("b_configurarUF"))
        b->SetHint("Abre tela de Configuração de fornecedor por UF");
    if (auto* c = Controle<rtl::TControl>("DBcheckIncluiICMSAntecipado"))
        c->OnClick = [this](rtl::TObject* s) { DBcheckIncluiICMSAntecipadoClick(s); };
    if (auto* c = Controle<rtl::TControl>("DBCheckBox68"))
        c->OnClick = [this](rtl::TObject* s) { DBCheckBox68Click(s); };
}

// Decides the cost object from the account row in q, which must be open, while MainTable must
// already accept changes. A cost-centre rule with exactly one linked object fills and locks the
// field; the rule with none or several unlocks it; no rule clears and locks it. So values 1 and 1
// fill, 1 and 3 unlock, 0 and 3 clear.
void TF_ParametrosVendaDetalhe::AplicaObjetoCusto(rtl::TFDQuery& q, const char* coluna, const char* descricao,
                                                  const char* botao, const char* edit) {
    const int centroCusto = Inteiro(q, "POSSUI_CENTRO_CUSTO");
    const int objetos = Inteiro(q, "POSSUI_OBJETO_CUSTO");
    if (centroCusto == 1 && objetos == 1) {
        // The query returns an object code only when the count is exactly 1, so this copy belongs
        // under that condition alone.
        MainTable->FieldByName(coluna)->SetValue(q.FieldByName("CODIGO_OBJETO_CUSTO")->Value());
        MainTable->FieldByName(descricao)->SetValue(q.FieldByName("DESCRICAO")->Value());
        Habilita({botao, edit}, false, clMenu);
        return;
    }
    // The account does not settle the object here, so the present value stays and the user may
    // choose.
    if (centroCusto != 0) {
        Habilita({botao, edit}, true, clMenu);
        return;
    }
    // An empty result lands here too, because Inteiro reads it as 0: an unknown account leaves no
    // cost object behind.
    MainTable->FieldByName(coluna)->Clear();
    MainTable->FieldByName(descricao)->Clear();
    Habilita({botao, edit}, false, clMenu);
}

// Reloads the account behind a commitment and applies its rule to the guide's cost object.
// DBEdit14Exit calls it when the code is left and SpeedButton6Click before it builds its list,
// which then reads the still open Q_ContaContabil.
void TF_ParametrosVendaDetalhe::verifica_conta_contabil(double codigo_empenho) {
    if (MainTable == nullptr) return;
    rtl::TFDQuery& q = *Q_ContaContabil;
    // Closed first so that Open runs the statement again with the new value.
    q.Close();
    q.ParamByName("codigo_empenho").SetAsFloat(codigo_empenho);
    q.Open();
    // Must come before AplicaObjetoCusto, which writes fields without putting the row into edit
    // mode itself.
    PoeEmEdicao();
    AplicaObjetoCusto(q, "OBJETO_CUSTO_ICMS", "DESCRICAO_OBJETO_ICMS", "SpeedButton6", "DBEdit15");
}

// Does the same for the ICMS-ST advance, starting from an account number and the row's company,
// and also records which account that number stands for.
void TF_ParametrosVendaDetalhe::verifica_conta_contabil_st_antecipado(double conta) {
    if (MainTable == nullptr) return;
    rtl::TFDQuery& q = *Q_ContaContabilAnt;
    q.Close();
    q.ParamByName("conta").SetAsFloat(conta);
    q.ParamByName("codigo_empresa").SetAsFloat(Numero("CODIGO_EMPRESA"));
    q.Open();
    PoeEmEdicao();
    // Turns the typed number into the account's internal key. If number 1105 finds the account
    // with key 87, 87 is stored; if it finds none, 0 is stored; a number of 0 leaves the stored
    // key as it was.
    if (conta > 0)
        MainTable->FieldByName("CONTA_CONTABIL_ICMSST_ANT")
            ->SetValue(q.IsEmpty() ? rtl::Variant(std::int64_t(0))
                                   : q.FieldByName("CODIGO_CONTA_CONTABIL")->Value());
    AplicaObjetoCusto(q, "OBJETO_CUSTO_ICMSST_ANT", "NOME_OBJETO_CST_ANT", "b_objeto_custo", "DBEdit86");
}

// Checks the guide's supplier in two stages, first the supplier row and then the entity behind it.
// An unknown code is cleared and the focus may leave; a supplier with an inactive entity is kept
// in the field, but the exit is aborted.
void TF_ParametrosVendaDetalhe::DBEdit12Exit(rtl::TObject*) {
    if (NO_Update || MainTable == nullptr) return;
    const TMembroFamilia& m = *MembroPorEdit("DBEdit12");
    rtl::TField* chave = MainTable->FieldByName(m.coluna);
    if (chave->IsNull()) return;
    // The row's condition asks for SITUACAO = 'A', so an inactive supplier comes back null just
    // like a missing one, and one message covers both.
    const rtl::Variant razao =
        BuscaValor(m.tabela, m.campoDescricao, m.campoChave, m.condicao, chave->Value());
    PoeEmEdicao();
    // Written before the null test, so a rejected code also wipes the name of the previous
    // supplier.
    MainTable->FieldByName(m.colunaDescricao)->SetValue(razao);
    if (razao.IsNull()) {
        // Code and name are cleared already: the focus may move on.
        chave->Clear();
        rtl::MessageDlg(m.mensagem, rtl::mtError, {rtl::mbOK});
        return;
    }
    const rtl::Variant entidade =
        BuscaValor(m.tabela, "ID_ENTIDADE", m.campoChave, m.condicao, chave->Value());
    // A supplier without an entity is looked up as 0, and so is an id that does not convert to a
    // number.
    if (EntidadeAtiva(entidade.IsNull() ? 0 : ConverteTextoNumero(entidade.AsString(), 0)) == 0) {
        rtl::MessageDlg("Atenção! Esse Fornecedor (Guia ICMS) encontra-se inativado no Sistema. Verificar o "
                        "Cadastro de Entidades! ",
                        rtl::mtError, {rtl::mbOK});
        // Raises the VCL's silent exception, which ends the exit without a second message. Code
        // and name stay in the row, unlike in the branch above.
        rtl::Abort();
    }
}

void TF_ParametrosVendaDetalhe::DBEdit14Exit(rtl::TObject*) {
    if (NO_Update || MainTable == nullptr || MainTable->FieldByName("EMPENHO_ICMS")->IsNull()) return;
    // The lookup comes first and the code is read again afterwards, so the account check uses
    // whatever SaiDaChave left in the field.
    SaiDaChave(*MembroPorEdit("DBEdit14"));
    if (plano_contas_unificado == 1) verifica_conta_contabil(Numero("EMPENHO_ICMS"));
}

// Opens the cost object search for the guide, narrowed to the objects linked to the commitment's
// account when there are several. It refreshes the account first, so the list follows the
// commitment now in the row.
void TF_ParametrosVendaDetalhe::SpeedButton6Click(rtl::TObject*) {
    if (NO_Update || MainTable == nullptr) return;
    // A copy, so the flags changed below hold for this click and leave the shared row alone.
    TMembroFamilia m = *MembroPorEdit("DBEdit15");
    m.guardaBotao = false; // the guard is F3's; a click reaches only an enabled button
    if (auto* e = Controle<rtl::TWinControl>("DBEdit15"); e != nullptr && e->CanFocus()) e->SetFocus();
    std::string sql = MontaSql(m);
    if (plano_contas_unificado == 1) {
        verifica_conta_contabil(Numero("EMPENHO_ICMS"));
        // Only several links narrow the list. With none, an EXISTS filter would leave nothing to
        // choose, so the full list of active objects stays.
        if (Inteiro(*Q_ContaContabil, "POSSUI_OBJETO_CUSTO") > 1) {
            // The cast drops the decimals that std::to_string would write for a double: commitment
            // 310 becomes "310", not "310.000000". With account key 87 the added filter compares
            // against 310 and 87.
            const std::string empenho = std::to_string(static_cast<long long>(Numero("EMPENHO_ICMS")));
            const std::string conta = std::to_string(Inteiro(*Q_ContaContabil, "CODIGO_CONTA_CONTABIL"));
            sql += "\n   AND EXISTS (SELECT 1 FROM morva_fis.conta_contabil_objeto_custo co\n"
                   "                WHERE co.codigo_objeto_custo = o.codigo_objeto_custo\n"
                   "                  AND co.codigo_conta_contabil = (SELECT E.id_conta_contabil FROM "
                   "MORVA_GER.EMPENHO E\n"
                   "                                                  WHERE E.Codigo_Empenho = " +
                   empenho + ")\n                  AND co.codigo_conta_contabil = " + conta + ")";
        }
    }
    // Turns the flag back on when the function is left, also when ClicaBotao throws or aborts. It
    // sets true and not the former value, so the flag is true after the click whatever it was
    // before.
    struct Volta {
        bool& v;
        ~Volta() { v = true; }
    } volta{vValidaObjetoCustoDaContaContabil};
    vValidaObjetoCustoDaContaContabil = false;
    m.focaEdit = false;
    ClicaBotao(m, sql);
}

// The counterpart for the ICMS-ST advance, driven by the account number and not by a commitment.
void TF_ParametrosVendaDetalhe::b_objeto_custoClick(rtl::TObject*) {
    if (NO_Update || MainTable == nullptr) return;
    TMembroFamilia m = *MembroPorEdit("DBEdit86");
    m.guardaBotao = false;
    if (auto* e = Controle<rtl::TWinControl>("DBEdit86"); e != nullptr && e->CanFocus()) e->SetFocus();
    std::string sql = MontaSql(m);
    if (plano_contas_unificado == 1) {
        verifica_conta_contabil_st_antecipado(Numero("CONTA"));
        // The statement is replaced as a whole because the family's version gives the table no
        // alias for the inner query to refer to. The account key read from the refreshed query
        // does the filtering, so no commitment is involved.
        if (Inteiro(*Q_ContaContabilAnt, "POSSUI_OBJETO_CUSTO") > 1)
            sql = "SELECT /*PRG# 5998*/ T.Descricao \"Descrição\", T.Codigo_Objeto_Custo \"Código\"\n"
                  "  FROM MORVA_GER.OBJETO_CUSTO T\n"
                  " WHERE T.ATIVO = 1\n"
                  "   AND EXISTS (SELECT 1 FROM morva_fis.conta_contabil_objeto_custo co\n"
                  "                WHERE co.codigo_objeto_custo = t.codigo_objeto_custo\n"
                  "                  AND co.codigo_conta_contabil = " +
                  std::to_string(Inteiro(*Q_ContaContabilAnt, "CODIGO_CONTA_CONTABIL")) +
                  ")\n ORDER BY \"Código\"";
    }
    struct Volta {
        bool& v;
        ~Volta() { v = true; }
    } volta{vValidaObjetoCustoDaContaContabil};
    vValidaObjetoCustoDaContaContabil = false;
    m.focaEdit = false;
    ClicaBotao(m, sql);
}

// Validates the ICMS-ST account when its field is left: updates cost object and name first, then
// refuses an account that is inactive or not visible to finance.
void TF_ParametrosVendaDetalhe::DBEdit85Exit(rtl::TObject*) {
    if (NO_Update || MainTable == nullptr) return;
    auto* edit = Controle<rtl::TWinControl>("DBEdit85");
    if (edit == nullptr) return;
    // Looks at the text in the control and not at the field. An emptied account takes its name and
    // cost object with it, whether or not the chart is unified.
    if (edit->Text().empty()) {
        PoeEmEdicao();
        for (const char* c : {"OBJETO_CUSTO_ICMSST_ANT", "NOME_OBJETO_CST_ANT", "NOME_CONTA_ICMS_ANT"})
            MainTable->FieldByName(c)->Clear();
        return;
    }
    // Runs ahead of the refusals, so the cost object already matches the typed number when one of
    // them aborts.
    if (plano_contas_unificado == 1) verifica_conta_contabil_st_antecipado(Numero("CONTA"));
    // The account of this number in the row's company or a parent, as the account check reads it,
    // never the first one of that number in any company.
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText(std::string("SELECT cc.descricao, NVL(cc.ativa, 0) ativa, NVL(cc.visivel_financeiro, 0) "
                              "visivel_financeiro\n"
                              "  FROM MORVA_FIS.CONTA_CONTABIL cc\n"
                              " WHERE cc.conta = :conta\n") +
                  kContaDaEmpresa + " ORDER BY cc.codigo_conta_contabil");
    q.ParamByName("conta").SetAsFloat(Numero("CONTA"));
    q.ParamByName("codigo_empresa").SetAsFloat(Numero("CODIGO_EMPRESA"));
    q.Open();
    PoeEmEdicao();
    // A number without an account gets a null name, so the name of the previous account does not
    // remain on screen.
    MainTable->FieldByName("NOME_CONTA_ICMS_ANT")
        ->SetValue(q.IsEmpty() ? rtl::Variant() : q.Fields[0]->Value());
    // The abort has to come last because it throws: the warning must be shown and the focus
    // returned before it. It also means that at most one refusal is reported per exit.
    auto recusa = [&](const char* texto) {
        Aviso(texto);
        if (edit->CanFocus()) edit->SetFocus();
        rtl::Abort();
    };
    // An account that was not found reads as 0 and is refused here with the same text. An account
    // that is both inactive and hidden stops here and never reaches the second test.
    if (Inteiro(q, "ATIVA") == 0) recusa("Conta Desativada!!");
    if (Inteiro(q, "VISIVEL_FINANCEIRO") == 0) recusa("Conta não permitida para Financeiro!!");
}

// Keeps the separate-title switch dependent on the inclusion switch: it can be used only while
// inclusion is enabled and checked, and it is set to 0 when inclusion is unchecked.
void TF_ParametrosVendaDetalhe::DBcheckIncluiICMSAntecipadoClick(rtl::TObject*) {
    auto* inclui = Controle<rtl::TDBCheckBox>("DBcheckIncluiICMSAntecipado");
    auto* separado = Controle<rtl::TDBCheckBox>("DBCheckBox68");
    if (inclui == nullptr || separado == nullptr) return;
    separado->SetEnabled(inclui->Enabled() && inclui->Checked());
    // A change of state before the window is visible only sets the enabled state and leaves the
    // row untouched, as does a read-only window.
    if (Visible() && !inclui->Checked() && MainTable != nullptr && !NO_Update) {
        PoeEmEdicao();
        MainTable->FieldByName("GERAR_TITULO_RECEBER_SEPARADO")->SetValue(rtl::Variant(std::int64_t(0)));
        // The handler branches on the checked state, so the field is set to 0 before it is called.
        // It then clears and hides the days field, which has no use without a separate title.
        DBCheckBox68Click(separado);
    }
}

// Shows the days until the due date only for a separate title. Showing works at any time, while
// hiding and clearing wait until the window is visible.
void TF_ParametrosVendaDetalhe::DBCheckBox68Click(rtl::TObject*) {
    auto* separado = Controle<rtl::TDBCheckBox>("DBCheckBox68");
    if (separado == nullptr) return;
    // Label and edit change together, so neither is left on screen without the other.
    auto mostra = [this](bool v) {
        for (const char* nome : {"Label106", "DBEdit98"})
            if (auto* c = Controle<rtl::TControl>(nome)) c->SetVisible(v);
    };
    if (separado->Checked()) {
        mostra(true);
        return;
    }
    if (!Visible()) return;
    // A read-only window still hides the field but keeps the stored number of days.
    if (MainTable != nullptr && !NO_Update) {
        PoeEmEdicao();
        MainTable->FieldByName("DIA_VENCIMENTO_TITULO")->Clear();
    }
    mostra(false);
}

} // namespace melvanta
