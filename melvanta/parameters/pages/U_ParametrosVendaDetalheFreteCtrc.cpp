// The page "Frete", group "Frete CTRC": the sub-tabs of freight bills received ("Entradas - CTRC")
// and issued ("Saídas - CTRC") with the accounts, suppliers, categories and companies of their
// documents and titles, and the bill's note.
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"

namespace melvanta {

namespace paginas {

using T = TTipoCampo;
using F = TFormaValidador;

// Builds a nest of page controls by parent name: TabSheet6 holds GroupBoxFreteCtrc, which holds
// PageControl2, whose TabSheet11 and TabSheet12 each hold a page control of their own. A field for
// payable titles therefore sits five levels below TabSheet6, on TabSheetTitulosPagar. PageControl2
// is also the parent of the CT-e sub-tab listed in CamposFreteCte, so its name is shared between
// the two lists and has to change in both.
std::vector<TCampoPagina> CamposFreteCtrc() {
    // An edit with a button has a matching entry in MembrosFreteCtrc under the same two names, and
    // a text row bound to the description column that entry names. For the payable company these
    // are DBEdit35 on CODIGO_EMPRESA_LOCAL, SpeedButton20 and DBTextEmpresaLocal on EMPRESA_LOCAL.
    // DBEdit26, DBEdit27, DBEdit28 and DBEdit74 have no button and no entry: they hold free values
    // with nothing to look up. Adding a coded field means adding its edit, button and text here
    // and its member below, with identical spelling.
    return {
        {T::Grupo, "GroupBoxFreteCtrc", nullptr, "Frete CTRC", "TabSheet6", nullptr},
        {T::Check, "DBCheckBox56", "CONTROLA_CTRC_EMPRESA", "Controle de CTRC por Empresa",
         "GroupBoxFreteCtrc", nullptr},
        {T::Paginas, "PageControl2", nullptr, nullptr, "GroupBoxFreteCtrc", nullptr},
        {T::Aba, "TabSheet11", nullptr, "Entradas - CTRC", "PageControl2", nullptr},
        {T::Aba, "TabSheet12", nullptr, "Saídas - CTRC", "PageControl2", nullptr},
        {T::Aba, "TabSheet13", nullptr, "Observação", "PageControl2", nullptr},
        {T::Paginas, "PageControlEntradasCtrc", nullptr, nullptr, "TabSheet11", nullptr},
        {T::Aba, "TabSheetTitulosPagar", nullptr, "Títulos a Pagar", "PageControlEntradasCtrc", nullptr},
        {T::Aba, "TabSheetNotasEntrada", nullptr, "Notas de Entrada", "PageControlEntradasCtrc", nullptr},
        {T::Paginas, "PageControlSaidasCtrc", nullptr, nullptr, "TabSheet12", nullptr},
        {T::Aba, "TabSheetTituloReceber", nullptr, "Título a Receber", "PageControlSaidasCtrc", nullptr},
        {T::Aba, "TabSheetNotasSaida", nullptr, "Notas de Saída", "PageControlSaidasCtrc", nullptr},
        // Títulos a Pagar
        {T::Rotulo, "Label35", nullptr, "Empenho/ Conta Contábil", "TabSheetTitulosPagar", nullptr},
        {T::Edit, "DBEdit31", "EMPENHO_FRETE", nullptr, "TabSheetTitulosPagar", nullptr},
        {T::Botao, "SpeedButton17", nullptr, nullptr, "TabSheetTitulosPagar", nullptr},
        {T::Texto, "DBTextEmpenhoFrete", "DESC_EMPENHO_FRETE", nullptr, "TabSheetTitulosPagar", nullptr},
        {T::Rotulo, "LabelEmpresaLocalPagar", nullptr, "Código Empresa Local", "TabSheetTitulosPagar", nullptr},
        {T::Edit, "DBEdit35", "CODIGO_EMPRESA_LOCAL", nullptr, "TabSheetTitulosPagar", nullptr},
        {T::Botao, "SpeedButton20", nullptr, nullptr, "TabSheetTitulosPagar", nullptr},
        {T::Texto, "DBTextEmpresaLocal", "EMPRESA_LOCAL", nullptr, "TabSheetTitulosPagar", nullptr},
        // Notas de Entrada
        {T::Rotulo, "LabelEspecieNotaFrete", nullptr, "Espécie", "TabSheetNotasEntrada", nullptr},
        {T::Edit, "DBEdit26", "ESPECIE_NOTA_FRETE", nullptr, "TabSheetNotasEntrada", nullptr},
        {T::Rotulo, "LabelSerieNotaFrete", nullptr, "Série", "TabSheetNotasEntrada", nullptr},
        {T::Edit, "DBEdit27", "SERIE_NOTA_FRETE", nullptr, "TabSheetNotasEntrada", nullptr},
        {T::Rotulo, "LabelCategoriaVenda", nullptr, "Categoria Venda", "TabSheetNotasEntrada", nullptr},
        {T::Edit, "DBEdit29", "CATEGORIA_FRETE_VENDA", nullptr, "TabSheetNotasEntrada", nullptr},
        {T::Botao, "SpeedButton15", nullptr, nullptr, "TabSheetNotasEntrada", nullptr},
        {T::Texto, "DBTextCategoriaVenda", "DESC_CATEGORIA_FRETE_VENDA", nullptr, "TabSheetNotasEntrada",
         nullptr},
        {T::Rotulo, "LabelCategoriaTransferencia", nullptr, "Categoria Transferência", "TabSheetNotasEntrada",
         nullptr},
        {T::Edit, "DBEdit30", "CATEGORIA_FRETE_TRANSFERENCIA", nullptr, "TabSheetNotasEntrada", nullptr},
        {T::Botao, "SpeedButton16", nullptr, nullptr, "TabSheetNotasEntrada", nullptr},
        {T::Texto, "DBTextCategoriaTransferencia", "DESC_CATEGORIA_FRETE_TRANSF", nullptr,
         "TabSheetNotasEntrada", nullptr},
        {T::Rotulo, "LabelObservacaoNotaFrete", nullptr, "Observação", "TabSheetNotasEntrada", nullptr},
        {T::Edit, "DBEdit28", "OBSERVACAO_NOTA_FRETE", nullptr, "TabSheetNotasEntrada", nullptr},
        {T::Rotulo, "LabelFornecedorFrete", nullptr, "Fornecedor do Frete", "TabSheetNotasEntrada", nullptr},
        {T::Edit, "DBEdit32", "FORNECEDOR_FRETE", nullptr, "TabSheetNotasEntrada", nullptr},
        {T::Botao, "SpeedButton18", nullptr, nullptr, "TabSheetNotasEntrada", nullptr},
        {T::Texto, "DBTextFornecedorFrete", "DESC_FORNECEDOR_FRETE", nullptr, "TabSheetNotasEntrada",
         nullptr},
        {T::Rotulo, "LabelFornecedorTitulo", nullptr, "Fornecedor Nota/Titulo", "TabSheetNotasEntrada",
         nullptr},
        {T::Edit, "DBEdit33", "FORNECEDOR_TITULO_FRETE", nullptr, "TabSheetNotasEntrada", nullptr},
        {T::Botao, "SpeedButton19", nullptr, nullptr, "TabSheetNotasEntrada", nullptr},
        {T::Texto, "DBTextFornecedorTitulo", "DESC_FORNECEDOR_TITULO_FRETE", nullptr, "TabSheetNotasEntrada",
         nullptr},
        {T::Rotulo, "LabelFornecedorImportacao", nullptr, "Fornecedor para Importação",
         "TabSheetNotasEntrada", nullptr},
        {T::Edit, "DBEdit53", "FORNECEDOR_IMPORT_FRETE", nullptr, "TabSheetNotasEntrada", nullptr},
        {T::Botao, "SpeedButton26", nullptr, nullptr, "TabSheetNotasEntrada", nullptr},
        {T::Texto, "DBTextFornecedorImportacao", "DESC_FORNECEDOR_IMPORT_FRETE", nullptr,
         "TabSheetNotasEntrada", nullptr},
        // Título a Receber
        {T::Rotulo, "LabelEmpresaLocalReceber", nullptr, "Código Empresa Local", "TabSheetTituloReceber",
         nullptr},
        {T::Edit, "DBEdit71", "CODIGO_EMPRESA_LOCAL_RECEBER", nullptr, "TabSheetTituloReceber", nullptr},
        {T::Botao, "SpeedButton36", nullptr, nullptr, "TabSheetTituloReceber", nullptr},
        {T::Texto, "DBTextEmpresaLocalReceber", "EMPRESA_LOCAL_RECEBER", nullptr, "TabSheetTituloReceber",
         nullptr},
        {T::Rotulo, "LabelMoeda", nullptr, "Moeda", "TabSheetTituloReceber", nullptr},
        {T::Edit, "DBEdit59", "CODIGO_INDICE_TITULO_FRETE", nullptr, "TabSheetTituloReceber", nullptr},
        {T::Botao, "SpeedButton29", nullptr, nullptr, "TabSheetTituloReceber", nullptr},
        {T::Texto, "DBTextMoeda", "DESC_INDICE_TITULO_FRETE", nullptr, "TabSheetTituloReceber", nullptr},
        {T::Rotulo, "Label65", nullptr, "Empenho Dentro do Estado", "TabSheetTituloReceber", nullptr},
        {T::Edit, "DBEdit60", "EMPENHO_RECEBER_DE_FRETE", nullptr, "TabSheetTituloReceber", nullptr},
        {T::Botao, "SpeedButton30", nullptr, nullptr, "TabSheetTituloReceber", nullptr},
        {T::Texto, "DBTextEmpenhoDentro", "DESC_EMPENHO_REC_DE_FRETE", nullptr, "TabSheetTituloReceber",
         nullptr},
        {T::Rotulo, "Label66", nullptr, "Empenho Fora do Estado", "TabSheetTituloReceber", nullptr},
        {T::Edit, "DBEdit61", "EMPENHO_RECEBER_FE_FRETE", nullptr, "TabSheetTituloReceber", nullptr},
        {T::Botao, "SpeedButton31", nullptr, nullptr, "TabSheetTituloReceber", nullptr},
        {T::Texto, "DBTextEmpenhoFora", "DESC_EMPENHO_REC_FE_FRETE", nullptr, "TabSheetTituloReceber",
         nullptr},
        {T::Rotulo, "LabelObjetoCustoFrete", nullptr, "Objeto de Custo", "TabSheetTituloReceber", nullptr},
        {T::Edit, "DBEdit62", "OBJETO_CUSTO_RECEBER_FRETE", nullptr, "TabSheetTituloReceber", nullptr},
        {T::Botao, "SpeedButton32", nullptr, nullptr, "TabSheetTituloReceber", nullptr},
        {T::Texto, "DBTextObjetoCustoFrete", "DESC_OBJETO_CUSTO_REC_FRETE", nullptr, "TabSheetTituloReceber",
         nullptr},
        {T::Rotulo, "LabelEspecieCobrancaFrete", nullptr, "Espécie Cobrança", "TabSheetTituloReceber",
         nullptr},
        {T::Edit, "DBEdit63", "ESPECIE_COBRANCA_FRETE", nullptr, "TabSheetTituloReceber", nullptr},
        {T::Botao, "SpeedButton33", nullptr, nullptr, "TabSheetTituloReceber", nullptr},
        {T::Texto, "DBTextEspecieCobrancaFrete", "DESC_ESPECIE_COBRANCA_FRETE", nullptr,
         "TabSheetTituloReceber", nullptr},
        {T::Rotulo, "LabelAgenteFrete", nullptr, "Agente", "TabSheetTituloReceber", nullptr},
        {T::Edit, "DBEdit64", "CODIGO_AGENTE_RECEBER_FRETE", nullptr, "TabSheetTituloReceber", nullptr},
        {T::Botao, "SpeedButton34", nullptr, nullptr, "TabSheetTituloReceber", nullptr},
        {T::Texto, "DBTextAgenteFrete", "NOME_AGENTE_RECEBER_FRETE", nullptr, "TabSheetTituloReceber",
         nullptr},
        {T::Rotulo, "LabelEspecieTituloFrete", nullptr, "Espécie Título", "TabSheetTituloReceber", nullptr},
        {T::Edit, "DBEdit89", "SEQUENCIAL_ESPECIE_TIT_FRETE", nullptr, "TabSheetTituloReceber", nullptr},
        {T::Botao, "SpeedButton38", nullptr, nullptr, "TabSheetTituloReceber", nullptr},
        {T::Texto, "DBTextEspecieTituloFrete", "DESC_ESPECIE_COB_TIT_FRETE", nullptr, "TabSheetTituloReceber",
         nullptr},
        {T::Check, "DBCheckBox41", "GERAR_RECEBER_FRETE_TERCEIRO", "Gerar Título Receber de Terceiros",
         "TabSheetTituloReceber", nullptr},
        // Notas de Saída
        {T::Rotulo, "LabelCategoriaSaidaCtrc", nullptr, "Categoria Saída", "TabSheetNotasSaida", nullptr},
        {T::Edit, "DBEdit58", "CATEGORIA_FRETE_SAIDA", nullptr, "TabSheetNotasSaida", nullptr},
        {T::Botao, "SpeedButton28", nullptr, nullptr, "TabSheetNotasSaida", nullptr},
        {T::Texto, "DBTextCategoriaSaidaCtrc", "DESC_CATEGORIA_FRETE_SAIDA", nullptr, "TabSheetNotasSaida",
         nullptr},
        {T::Check, "CKB_ICMSPagoTomador", "ICMS_PAGO_TOMADOR", "ICMS pago pelo tomador do serviço",
         "TabSheetNotasSaida", nullptr},
        {T::Check, "DBCheckBox24", "CREDITA_ICMS_FRETE", "Credita ICMS", "TabSheetNotasSaida", nullptr},
        // Observação
        {T::Edit, "DBEdit74", "OBSERVACAO_CTRC", nullptr, "TabSheet13", nullptr},
    };
}

namespace {

// Shared by the payable account and by the two receivable accounts, in state and out of state, so
// a filter changed here changes all three pick lists. The active and financial conditions live in
// this text; the three members pass no condicao of their own.
constexpr const char* kEmpenho =
    "SELECT /*PRG#4512*/ codigo_empenho \"Código\", descricao \"Descrição\"\n  FROM MORVA_GER.EMPENHO\n"
    " WHERE ativo = 1 and tipo_empenho_financeiro = 1";
// Serves the payable and the receivable company alike. It has no WHERE, so every row of the
// company table is offered. The code it lists is the same CODIGO_EMPRESA that EmpresaLocalExit
// matches when the user types instead of picking.
constexpr const char* kEmpresa =
    "SELECT /*PRG#4512*/ codigo_empresa \"Código\", Razao_social \"Razão Social\"\n  FROM MORVA_FIS.EMPRESA";
// Lists active entry-note categories for both the sales and the transfer freight. The outgoing
// category, DBEdit58, does not share it: that one comes from the order categories, a different
// table with a different key, so the codes of the two lists are not interchangeable.
constexpr const char* kCategoriaEntrada =
    "SELECT /*PRG#4512*/ c.sequencial_categoria_entrada \"Código\", c.descricao \"Categoria\"\n"
    "  FROM MORVA_MAT.CATEGORIA_NOTA_ENTRADA c\n WHERE c.ativa = 1";
// The join to V_ENTIDADE selects no column from it but still limits the list: a supplier whose
// id_entidade has no row in that view is not offered. The freight, note/title and import suppliers
// all use this text, and each adds its own message about an inactive entity.
constexpr const char* kFornecedor =
    "SELECT /*PRG#4512*/ F.codigo_fornecedor \"Código\", F.Razao_social \"Fornecedor\"\n"
    "  FROM MORVA_MAT.FORNECEDOR F, MORVA_VEN.V_ENTIDADE e\n WHERE F.id_entidade = e.id_entidade";

// No lookup here guards its button; each focuses its edit, and an exit leaves a Null code alone.
TMembroFamilia Membro(const char* edit, const char* botao, const char* coluna, const char* descricao,
                      const char* sql, int operador, TFormaValidador forma, const char* tabela,
                      const char* campoDescricao, const char* campoChave, const char* condicao = "",
                      const char* mensagem = nullptr) {
    // Fills in what the lookups of this page have in common, so that the calls below state just
    // their differences. Matching is by position, so this order has to follow the members of
    // TMembroFamilia. The two defaults are trailing parameters: a call that needs a mensagem must
    // spell out the condicao before it, which is why the supplier and agent rows pass an empty
    // text there. A row without a condition carries an empty string, not null, while a row without
    // a message carries null.
    return {edit,   botao,          coluna,     descricao, sql,      1,     2,    operador, forma,
            tabela, campoDescricao, campoChave, condicao,  mensagem, false, true, true};
}

} // namespace

// Three kinds of check are chosen here. Accounts, categories, currency, cost object and the two
// kinds of title and collection use F::Descricao. Suppliers and the agent use F::EntidadeAtiva and
// are the rows with a mensagem, since their entity can be inactive. The two companies use
// F::Propria, but unlike such rows on the other freight pages they still give table, description
// and key, because EmpresaLocalExit reads them from the member.
std::vector<TMembroFamilia> MembrosFreteCtrc() {
    // Taking DBEdit29 as an example: SpeedButton15 is its button, the code lands in
    // CATEGORIA_FRETE_VENDA, and the text for DESC_CATEGORIA_FRETE_VENDA is DESCRICAO from the
    // entry categories, found by SEQUENCIAL_CATEGORIA_ENTRADA. The operador number is set row by
    // row and does not follow from the list: DBEdit31 passes 2 and DBEdit60 passes 1 with the same
    // kEmpenho, so keep each value when copying a row. DBEdit58 is the one row with a condicao,
    // which repeats the active filter of its own list.
    return {
        Membro("DBEdit31", "SpeedButton17", "EMPENHO_FRETE", "DESC_EMPENHO_FRETE", kEmpenho, 2, F::Descricao,
               "MORVA_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO"),
        Membro("DBEdit35", "SpeedButton20", "CODIGO_EMPRESA_LOCAL", "EMPRESA_LOCAL", kEmpresa, 2, F::Propria,
               "MORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA"),
        Membro("DBEdit29", "SpeedButton15", "CATEGORIA_FRETE_VENDA", "DESC_CATEGORIA_FRETE_VENDA",
               kCategoriaEntrada, 2, F::Descricao, "MORVA_MAT.CATEGORIA_NOTA_ENTRADA", "DESCRICAO",
               "SEQUENCIAL_CATEGORIA_ENTRADA"),
        Membro("DBEdit30", "SpeedButton16", "CATEGORIA_FRETE_TRANSFERENCIA", "DESC_CATEGORIA_FRETE_TRANSF",
               kCategoriaEntrada, 2, F::Descricao, "MORVA_MAT.CATEGORIA_NOTA_ENTRADA", "DESCRICAO",
               "SEQUENCIAL_CATEGORIA_ENTRADA"),
        Membro("DBEdit32", "SpeedButton18", "FORNECEDOR_FRETE", "DESC_FORNECEDOR_FRETE", kFornecedor, 2,
               F::EntidadeAtiva, "MORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "",
               "Atenção! Esse Fornecedor do Frete encontra-se inativado no Sistema. Verificar o Cadastro de "
               "Entidades! "),
        Membro(
            "DBEdit33", "SpeedButton19", "FORNECEDOR_TITULO_FRETE", "DESC_FORNECEDOR_TITULO_FRETE",
            kFornecedor, 2, F::EntidadeAtiva, "MORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "",
            "Atenção! Esse Fornecedor Nota/Título encontra-se inativado no Sistema. Verificar o Cadastro de "
            "Entidades! "),
        Membro("DBEdit53", "SpeedButton26", "FORNECEDOR_IMPORT_FRETE", "DESC_FORNECEDOR_IMPORT_FRETE",
               kFornecedor, 2, F::EntidadeAtiva, "MORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR",
               "",
               "Atenção! Esse Fornecedor para Importação encontra-se inativado no Sistema. Verificar o "
               "Cadastro de "
               "Entidades! "),
        Membro("DBEdit71", "SpeedButton36", "CODIGO_EMPRESA_LOCAL_RECEBER", "EMPRESA_LOCAL_RECEBER", kEmpresa,
               2, F::Propria, "MORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA"),
        Membro(
            "DBEdit59", "SpeedButton29", "CODIGO_INDICE_TITULO_FRETE", "DESC_INDICE_TITULO_FRETE",
            "SELECT /*PRG#4512*/ codigo_indice \"Código\", descricao \"Descrição\"\n  FROM MORVA_FIN.INDICE",
            1, F::Descricao, "MORVA_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE"),
        Membro("DBEdit60", "SpeedButton30", "EMPENHO_RECEBER_DE_FRETE", "DESC_EMPENHO_REC_DE_FRETE", kEmpenho,
               1, F::Descricao, "MORVA_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO"),
        Membro("DBEdit61", "SpeedButton31", "EMPENHO_RECEBER_FE_FRETE", "DESC_EMPENHO_REC_FE_FRETE", kEmpenho,
               1, F::Descricao, "MORVA_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO"),
        Membro("DBEdit62", "SpeedButton32", "OBJETO_CUSTO_RECEBER_FRETE", "DESC_OBJETO_CUSTO_REC_FRETE",
               "SELECT /*PRG#4512*/ codigo_objeto_custo \"Código\", descricao \"Descrição\"\n"
               "  FROM MORVA_GER.OBJETO_CUSTO\n WHERE ativo = 1",
               1, F::Descricao, "MORVA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO"),
        Membro("DBEdit63", "SpeedButton33", "ESPECIE_COBRANCA_FRETE", "DESC_ESPECIE_COBRANCA_FRETE",
               "SELECT /*PRG#4512*/ id_especie_cobranca \"Código\", descricao \"Descrição\"\n"
               "  FROM MORVA_FIN.ESPECIE_COBRANCA",
               1, F::Descricao, "MORVA_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA"),
        Membro(
            "DBEdit64", "SpeedButton34", "CODIGO_AGENTE_RECEBER_FRETE", "NOME_AGENTE_RECEBER_FRETE",
            "SELECT /*PRG#4512*/ R.codigo_representante \"Código\", R.razao_social \"Descrição\"\n"
            "  FROM MORVA_FIN.REPRESENTANTE R, MORVA_VEN.V_ENTIDADE e\n WHERE R.id_entidade = e.id_entidade",
            1, F::EntidadeAtiva, "MORVA_FIN.REPRESENTANTE", "RAZAO_SOCIAL", "CODIGO_REPRESENTANTE", "",
            "Atenção! Esse Agente (Guia Frete) encontra-se inativado no Sistema. Verificar o Cadastro de "
            "Entidades! "),
        Membro("DBEdit89", "SpeedButton38", "SEQUENCIAL_ESPECIE_TIT_FRETE", "DESC_ESPECIE_COB_TIT_FRETE",
               "SELECT /*PRG#4512*/ sequencial_especie_titulo \"Código\", descricao \"Descrição\",\n"
               "       codigo_especie \"Espécie\"\n  FROM MORVA_FIN.ESPECIE_TITULO",
               1, F::Descricao, "MORVA_FIN.ESPECIE_TITULO", "DESCRICAO", "SEQUENCIAL_ESPECIE_TITULO"),
        Membro("DBEdit58", "SpeedButton28", "CATEGORIA_FRETE_SAIDA", "DESC_CATEGORIA_FRETE_SAIDA",
               "SELECT /*PRG#4512*/ c.sequencial_categoria_pedido \"Código\", c.descricao \"Categoria\"\n"
               "  FROM MORVA_VEN.CATEGORIA_PEDIDO c\n WHERE c.ativa = 1",
               2, F::Descricao, "MORVA_VEN.CATEGORIA_PEDIDO", "DESCRICAO", "SEQUENCIAL_CATEGORIA_PEDIDO",
               "ativa = 1"),
    };
}

} // namespace paginas

namespace {

// This sentence is written into the description column itself, in place of a company name. Code
// that reads EMPRESA_LOCAL or EMPRESA_LOCAL_RECEBER must therefore not take a filled description
// as proof that a company was chosen; the code column, which stays Null, tells that.
constexpr const char* kMesmaDoTitulo = "A Empresa Local será a mesma do título";

} // namespace

// Gives the two company edits their own exit, since a Null code means something here and has to
// produce a text instead of being passed over. It needs the controls and the members in place
// first, because both are found by the edit's name. The other lookups of this page get no handler
// here.
void TF_ParametrosVendaDetalhe::LigaFreteCtrc() {
    // DBEdit35 is the company of the payable title and DBEdit71 that of the receivable one. They
    // differ only in the columns their members name, so one handler covers both.
    for (const char* edit : {"DBEdit35", "DBEdit71"}) {
        // The handler below keeps this pointer for as long as the edit can lose focus. The member
        // must therefore stay at the same address: a list of members that is rebuilt or grows
        // after this point would leave the handler pointing at freed memory.
        const TMembroFamilia* m = MembroPorEdit(edit);
        // Both halves are required. If the edit or its member is not found, the assignment is
        // skipped without a message and the edit keeps whatever exit it had. The pointer and this
        // are captured by value, since the loop's variables are gone when the event fires.
        if (auto* e = Controle<rtl::TWinControl>(edit); e != nullptr && m != nullptr)
            e->OnExit = [this, m](rtl::TObject*) { EmpresaLocalExit(*m); };
    }
}

// No company: the title's own company takes the payable or receivable title.
void TF_ParametrosVendaDetalhe::EmpresaLocalExit(const TMembroFamilia& m) {
    // While NO_Update is set, leaving the edit changes nothing, so the dataset is not pushed into
    // edit state. MainTable has to be tested before the first column is read from it.
    if (NO_Update || MainTable == nullptr) return;
    // The column comes from the member, which lets one body serve both titles. FieldByName raises
    // an error when the column is absent, so a misspelt name in the member shows itself at the
    // first exit.
    rtl::TField* chave = MainTable->FieldByName(m.coluna);
    // A Null code takes the fixed sentence and spares the lookup; another code is looked up by the
    // member's key without a further condition. If code 7 is typed in DBEdit35, RAZAO_SOCIAL is
    // sought where CODIGO_EMPRESA is 7. When nothing is found the description becomes Null, with
    // no message and no return of the focus. The sentence is wrapped in a Variant so that both
    // branches have the same type.
    const rtl::Variant descricao =
        chave->IsNull() ? rtl::Variant(std::string(kMesmaDoTitulo))
                        : BuscaValor(m.tabela, m.campoDescricao, m.campoChave, "", chave->Value());
    // Comes after the lookup, so a query that fails leaves the record's state as it was, and
    // before the write, because a field can be assigned only in edit or insert state.
    PoeEmEdicao();
    // Writes a Null result as well, so the name of an earlier company does not remain beside a
    // code that was not found. The code column itself is left as typed.
    MainTable->FieldByName(m.colunaDescricao)->SetValue(descricao);
}

} // namespace melvanta
