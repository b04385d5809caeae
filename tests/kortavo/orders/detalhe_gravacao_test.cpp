// The checks a saved order runs: one fixture row per refusal with its exact text, dialog kind and
// focus, nothing written and the typed values kept; the freight letter; the save that passes them
// all; the credit test and the registry seam only when customer, category or value change; the
// reserved invoice number; the delivery-date limit in business days; the registry's rows going back
// with a save that fails after the consultation.
#include "platform/vcl/Input.h"
#include "tests/kortavo/orders/detalhe_fixture.h"
#include "tests/kortavo/orders/registro_falso.h"

#include <cmath>
#include <functional>

namespace kortavo::testing {
namespace {

// Each test follows the same path: SQL through sessao prepares the data, Lista opens the order
// list, dialogs.AnswerAll sets the answer to questions, Altera opens one order and hands its
// window to a callback, and Coluna reads the stored row afterwards. The helpers here keep two
// views apart: M and Poe work on the dataset being edited, Coluna on what the database holds, so a
// test can tell a typed value from a saved one.
class DetalheGravacaoTest : public DetalheFixture {
protected:
    // Saves from inside the window; true when the save went through.
    bool Grava(DetalheEspiao& d) {
        // A refused save ends in EAbort, so that alone is turned into false. Another exception,
        // such as a database error, passes through and fails the test instead of being taken for a
        // refusal.
        try {
            // The handler is called directly, not through a simulated click, so that the exception
            // arrives here. The test of failing statements clicks instead, because there the
            // failure has to travel on to the error window.
            d.B_GravaClick(d.B_Grava);
            return true;
        } catch (const rtl::EAbort&) {
            return false;
        }
    }

    // The column goes into the statement as text and only the order number is bound. That lets a
    // caller pass an expression too, as the delivery limit test does with TO_CHAR(DATA_ENTREGA,
    // 'DD/MM/YYYY').
    std::string Coluna(int pedido, const std::string& coluna) {
        const server::Value v = Valor(
            "SELECT " + coluna + " FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", {{"P", pedido}});
        // The value becomes text whatever its type, so tests compare with plain literals: a
        // customer code held as integer or real reads as "102". Null gives "", which makes it
        // indistinguishable from an empty text.
        switch (v.kind()) {
        case server::Value::Kind::Null:
            return "";
        case server::Value::Kind::Integer:
        case server::Value::Kind::Real:
            return rtl::FloatToStr(v.asReal());
        default:
            return v.asText();
        }
    }

    // Dereferences janela, so it may be used only after Lista has opened the window.
    rtl::TQuery& M() { return *janela->MainTable; }
    // Changes the field in the dataset only; nothing reaches the database until the save. Numbers
    // are passed as doubles in most calls, as in Poe("CODIGO_CLIENTE", 102.0).
    void Poe(const std::string& campo, const rtl::Variant& v) { M().FieldByName(campo)->SetValue(v); }
};

// ---- one row per refusing check -----------------------------------------------------------------

struct Recusa {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* nome;
    // The company Lista opens. The rows about sales teams use 2, which works in team mode; the
    // others use 1.
    int empresa;
    int pedido;
    // Database changes before the list opens.
    std::vector<std::string> antes;
    // What the user does in the open window before saving.
    std::function<void(DetalheEspiao&, rtl::TQuery&, server::Session&)> digita;
    // Compared whole, so double spaces, a trailing space and each \r count. The text of
    // SuframaVencido holds 29/02/2024 because its validity is set to SYSDATE less one day and the
    // tests' day is 01/03/2024.
    std::string texto;
    // A message dialog and a message box are different calls, and the row says which of the two
    // the check must use.
    rtl::TDialogKind tipo;
    rtl::TMsgDlgType icone;
    std::string foco; // the control that has the focus afterwards, "" when not checked
};

// For rows where the database changes alone cause the refusal. An empty std::function would throw
// when called, so these rows need a real function that does nothing.
void Nada(DetalheEspiao&, rtl::TQuery&, server::Session&) {}

// Lets the test framework print the row's name in its output; without it a row would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const Recusa& r) {
    return os << r.nome;
}

// Takes the parameter through WithParamInterface, because the fixture already brings
// ::testing::Test and TestWithParam would bring it a second time.
class RecusaGravacaoTest : public DetalheGravacaoTest, public ::testing::WithParamInterface<Recusa> {};

const auto MsgDlg = rtl::TDialogKind::MessageDlg;
const auto Caixa = rtl::TDialogKind::MessageBox;

// Orders such as 1003 pass the checks when left alone, so a row changes just what its own check
// looks at. A change that also upsets an earlier check gives that check's text and fails the row.
// This is why CondicaoSemParcelas expects the words of the situation check; the instalment check's
// own text is tested in PassosIsolados. The list is built on the first call and then shared.
const std::vector<Recusa>& Recusas() {
    static const std::vector<Recusa> casos = {
        {"CategoriaInexistente",
         1,
         1003,
         {},
         [](DetalheEspiao&, rtl::TQuery& m, server::Session&) {
             // 99 is a category that is not registered. This is the first check of the save and
             // one of the few rows that also says where the focus must land.
             m.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetAsFloat(99);
         },
         "Categoria não cadastrada!",
         Caixa,
         rtl::mtWarning,
         "DBEdit3"},
        {"ItensSemGrupoIcms",
         1,
         1003,
         {},
         [](DetalheEspiao&, rtl::TQuery& m, server::Session&) {
             // Category 2 exists, so the category check lets it by and the items are looked at
             // next. The expected text names both the category and item 3001, so it depends on the
             // fixture's order lines.
             m.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetAsFloat(2);
         },
         "Operação cancelada! Os seguintes itens não possuem grupo de icms informado para a categoria 2 e "
         "destino "
         "\rGrupo ICMS: \rProdutos: \r3001 Linguiça toscana pac",
         Caixa,
         rtl::mtWarning,
         ""},
        {"EntidadeSemCep",
         1,
         1003,
         {"UPDATE MORVA_FIN.CLIENTE SET CEP = NULL WHERE CODIGO_CLIENTE = 101"},
         Nada,
         "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!",
         MsgDlg,
         rtl::mtWarning,
         ""},
        {"CepSemCidade",
         1,
         1003,
         {"DELETE FROM MORVA_FIN.CEP WHERE CEP = '91010-000'"},
         Nada,
         "Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: "
         "91010-000",
         MsgDlg,
         rtl::mtWarning,
         ""},
        {"CidadeSemIbge",
         1,
         1003,
         {"UPDATE MORVA_FIN.CIDADE SET CODIGO_IBGE = NULL WHERE CODIGO_CIDADE = 1"},
         Nada,
         "Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: 1 - Porto "
         "Alegre",
         MsgDlg,
         rtl::mtWarning,
         ""},
        // The order's customer code names no entity: only the customer row is checked.
        {"ClienteSemCep",
         1,
         1003,
         {"UPDATE MORVA_VEN.ENTIDADE SET CODIGO_ENTIDADE = 901 WHERE ID_ENTIDADE = 101",
          "UPDATE MORVA_FIN.CLIENTE SET CEP = NULL WHERE CODIGO_CLIENTE = 101"},
         Nada,
         "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!",
         MsgDlg,
         rtl::mtWarning,
         ""},
        {"CepDoClienteSemCidade",
         1,
         1003,
         {"UPDATE MORVA_VEN.ENTIDADE SET CODIGO_ENTIDADE = 901 WHERE ID_ENTIDADE = 101",
          "UPDATE MORVA_FIN.CLIENTE SET CEP = '99999-999' WHERE CODIGO_CLIENTE = 101"},
         Nada,
         "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: 99999-999",
         MsgDlg,
         rtl::mtWarning,
         ""},
        {"CidadeDoClienteSemIbge",
         1,
         1003,
         {"UPDATE MORVA_VEN.ENTIDADE SET CODIGO_ENTIDADE = 901 WHERE ID_ENTIDADE = 101",
          "UPDATE MORVA_FIN.CIDADE SET CODIGO_IBGE = NULL WHERE CODIGO_CIDADE = 1"},
         Nada,
         "Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: 1 - Porto "
         "Alegre",
         MsgDlg,
         rtl::mtWarning,
         ""},
        // The situation check needs instalments too, so a condition without any is refused there.
        {"CondicaoSemParcelas",
         1,
         1003,
         {"DELETE FROM MORVA_VEN.PARCELA_CONDICAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = 1"},
         Nada,
         "Esta Condição de Pagamento não é autorizada para este Cliente!",
         MsgDlg,
         rtl::mtError,
         ""},
        {"ClienteSemRegiao",
         1,
         1003,
         {"UPDATE MORVA_FIN.CLIENTE SET SEQUENCIAL_REGIAO_VENDA = NULL WHERE CODIGO_CLIENTE = 101"},
         [](DetalheEspiao&, rtl::TQuery& m, server::Session&) {
             // The SQL above takes the region from the customer and this takes it from the order.
             // With either of them left, there would still be a region to use, and the message
             // offers exactly these two remedies.
             m.FieldByName("SEQUENCIAL_REGIAO_VENDA")->SetAsFloat(0);
         },
         " Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou "
         "informe uma "
         "região \r na tela de seleção de pedidos.",
         MsgDlg,
         rtl::mtInformation,
         ""},
        {"NumeroReservadoSemSerie",
         1,
         1003,
         {},
         [](DetalheEspiao& d, rtl::TQuery& m, server::Session&) {
             // A number without its series is half a reservation. Clear makes the series null, so
             // a value the order already had cannot complete the pair.
             d.pnlNumeroReservado->SetVisible(true);
             m.FieldByName("NUMERO_RESERVADO_NOTA")->SetAsFloat(55);
             m.FieldByName("SERIE_RESERVADO_NOTA")->Clear();
         },
         "O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série está vazio! Por Favor "
         "Verifique!",
         MsgDlg,
         rtl::mtWarning,
         ""},
        {"NumeroReservadoDeOutroPedido",
         1,
         1003,
         {"INSERT INTO MORVA_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL, NUMERO_FINAL, "
          "MOTIVO,"
          " CODIGO_EMPRESA, SEQUENCIAL_PEDIDO) VALUES (900, '1', 55, 55, 'Numeração Reservada para o Pedido "
          "1001', 1,"
          " 1001)"},
         [](DetalheEspiao& d, rtl::TQuery& m, server::Session&) {
             // The inserted row reserves series 1, numbers 55 to 55, for order 1001, and order
             // 1003 now asks for the same number. The refusal repeats the words of that row's
             // MOTIVO. A number reserved for the order itself is accepted, as
             // ReservedNumberOfTheOrderItselfIsReplaced shows.
             d.pnlNumeroReservado->SetVisible(true);
             m.FieldByName("NUMERO_RESERVADO_NOTA")->SetAsFloat(55);
             m.FieldByName("SERIE_RESERVADO_NOTA")->SetAsString("1");
         },
         "Numeração de Nota Fiscal Reservada não permitida! Numeração Reservada para o Pedido 1001! "
         "Verifique!",
         MsgDlg,
         rtl::mtWarning,
         ""},
        {"RegiaoInexistente",
         1,
         1003,
         {},
         [](DetalheEspiao& d, rtl::TQuery& m, server::Session&) {
             // Out of the representative edit first: its own exit would refuse the region before the save.
             d.PageControl1->SetFocus();
             // A region that is filled in but unknown gets this text; ClienteSemRegiao uses 0,
             // which counts as no region and gets another one.
             m.FieldByName("SEQUENCIAL_REGIAO_VENDA")->SetAsFloat(99);
         },
         "Região de Venda não permitida para o usuário! ",
         MsgDlg,
         rtl::mtError,
         ""},
        {"EquipeNaoInformada",
         2,
         2003,
         {},
         Nada,
         "Atenção! É Obrigatório informar a Equipe de Venda. Por favor verifique.",
         MsgDlg,
         rtl::mtInformation,
         ""},
        {"EquipeDeOutroUsuario",
         2,
         2001,
         {},
         [](DetalheEspiao&, rtl::TQuery& m, server::Session&) {
             // Order 2001 already has a team, so a different one must be typed to be refused.
             // Order 2003 in the row before has none and needs no typing. The one text serves both
             // a team the user may not use and a team that does not exist.
             m.FieldByName("CODIGO_EQUIPE_VENDA")->SetAsFloat(30);
         },
         "O usuário \"GERENTE\" não possui permissão de cadastro de pedidos\rna Equipe de Venda informada ou "
         "a equipe "
         "de venda não existe.\r\rInforme uma Equipe de Venda válida!",
         MsgDlg,
         rtl::mtInformation,
         ""},
        {"RepresentanteForaDaEquipe",
         2,
         2001,
         {"DELETE FROM MORVA_VEN.EQUIPE_VENDA_MEMBRO"},
         Nada,
         "Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !",
         MsgDlg,
         rtl::mtWarning,
         ""},
        {"ClienteBloqueado",
         1,
         1003,
         {"INSERT INTO MORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, "
          "TIPO) VALUES"
          " (1, 101, SYSDATE - 1, 'L')",
          "INSERT INTO MORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, "
          "TIPO) VALUES"
          " (2, 101, SYSDATE, 'B')"},
         Nada,
         "Não é possível realizar esta operação com um Cliente Bloqueado!",
         MsgDlg,
         rtl::mtError,
         ""},
        {"ClienteDeOutroRepresentante",
         1,
         1003,
         {"DELETE FROM MORVA_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_CLIENTE = 101"},
         Nada,
         "Esse Cliente não é deste Representante!",
         MsgDlg,
         rtl::mtError,
         ""},
        {"TabelaBloqueada",
         1,
         1003,
         {"INSERT INTO MORVA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, "
          "SEQUENCIAL_TABELA_PRECO, DATA,"
          " SITUACAO) VALUES (1, 2, SYSDATE, 'B')"},
         Nada,
         "Não é possível realizar esta operação com uma Tabela Bloqueada!",
         MsgDlg,
         rtl::mtError,
         ""},
        {"TabelaDeOutroRepresentante",
         1,
         1003,
         {"DELETE FROM MORVA_VEN.TABELA_PRECO_REPRESENTANTE WHERE SEQUENCIAL_TABELA_PRECO = 2"},
         [](DetalheEspiao& d, rtl::TQuery&, server::Session&) { d.B_TabelaPreco->SetEnabled(true); },
         "Essa Tabela de Preço não pertence a este Representante!",
         MsgDlg,
         rtl::mtWarning,
         ""},
        {"CondicaoDeOutraSituacao",
         1,
         1003,
         {"DELETE FROM MORVA_FIN.CONDICAO_SITUACAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = 1"},
         Nada,
         "Esta Condição de Pagamento não é autorizada para este Cliente!",
         MsgDlg,
         rtl::mtError,
         ""},
        {"CondicaoForaDaTabela",
         1,
         1003,
         {"UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'V' WHERE SEQUENCIAL_TABELA_PRECO = 2"},
         Nada,
         "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !",
         MsgDlg,
         rtl::mtWarning,
         ""},
        {"EspecieNaoPermitidaAoCliente",
         1,
         1003,
         {},
         [](DetalheEspiao&, rtl::TQuery&, server::Session& s) {
             // The species is switched off with the window already open. The order was valid when
             // it was opened, and the save has to notice the change by itself.
             s.execute("UPDATE MORVA_FIN.ESPECIE_COBRANCA SET ATIVA = 0 WHERE ID_ESPECIE_COBRANCA = 1");
         },
         "Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a Condição de "
         "Pagamento!",
         MsgDlg,
         rtl::mtError,
         "DBEdit11"},
        {"EspecieDeOutroRepresentante",
         1,
         1003,
         {"DELETE FROM MORVA_FIN.ESPECIE_COBRANCA_REPRES WHERE CODIGO_REPRESENTANTE = 201"},
         [](DetalheEspiao& d, rtl::TQuery&, server::Session&) { d.especie_pagamento_cliente = 0; },
         "Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de Pagamento!",
         MsgDlg,
         rtl::mtError,
         ""},
        {"EspecieForaDaRegiao",
         1,
         1003,
         {"INSERT INTO MORVA_FIN.REGIAO_ESPECIE_COBRANCA (SEQUENCIAL_REGIAO_VENDA, ID_ESPECIE_COBRANCA) "
          "VALUES (1, 2)"},
         Nada,
         "Espécie de Cobrança não permitida para esta Região de Venda! ",
         MsgDlg,
         rtl::mtError,
         ""},
        {"AgenteForaDaRegiao",
         1,
         1003,
         {},
         [](DetalheEspiao& d, rtl::TQuery&, server::Session& s) {
             // Out of the representative edit first: its own exit checks the same link.
             d.PageControl1->SetFocus();
             // As with the species above, the link disappears while the order is being edited, so
             // the save cannot rely on what was true when the window opened.
             s.execute("DELETE FROM MORVA_FIN.REGIAO_REPRESENTANTE WHERE SEQUENCIAL_REGIAO_VENDA = 1");
         },
         "Este agente não é permitido para a região do cliente!",
         MsgDlg,
         rtl::mtInformation,
         ""},
        {"CategoriaDeOutroAgente",
         1,
         1003,
         {"DELETE FROM MORVA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 201"},
         Nada,
         "Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!",
         MsgDlg,
         rtl::mtInformation,
         ""},
        {"CategoriaDeOutroCliente",
         1,
         1003,
         {"UPDATE MORVA_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = 1 WHERE CODIGO_EMPRESA = 1",
          "DELETE FROM MORVA_VEN.CATEGORIA_PEDIDO_CLIENTE WHERE CODIGO_CLIENTE = 101"},
         Nada,
         "Categoria de Pedido inválida para o Cliente ou não permitida para a empresa do  Pedido!",
         MsgDlg,
         rtl::mtInformation,
         ""},
        {"CategoriaDeOutraEmpresa",
         1,
         1003,
         {"UPDATE MORVA_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = 2 WHERE CODIGO_EMPRESA = 1",
          "UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET PERMISSAO_EMPRESA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1",
          "DELETE FROM MORVA_VEN.CATEGORIA_PEDIDO_EMPRESA WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1 AND "
          "CODIGO_EMPRESA = 1"},
         Nada,
         "Categoria de Pedido inválida para o Agente/Cliente! ou não permitida para a empresa do  Pedido!",
         MsgDlg,
         rtl::mtInformation,
         ""},
        // The customer entity typed belongs to another representative's customer.
        {"ClienteDeOutroAgente",
         1,
         1003,
         {},
         [](DetalheEspiao&, rtl::TQuery& m, server::Session&) {
             // Only the entity code changes and CODIGO_CLIENTE stays as it was. Tests that change
             // the customer successfully set both fields to the same code.
             m.FieldByName("CODIGO_ENTIDADE_CLIENTE")->SetAsFloat(103);
         },
         "Este Cliente não pertence ao Agente informado! ",
         MsgDlg,
         rtl::mtInformation,
         ""},
        {"RetornoSemAlmoxarifadoDoTerceiro",
         1,
         1003,
         {"UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET RETORNO_BENEF_TERCEIRO = 1 WHERE "
          "SEQUENCIAL_CATEGORIA_PEDIDO = 1"},
         Nada,
         "Não existe almoxarifado cadastrado com o tipo 'Estoque de Terceiro' para o terceiro 101 - Açougue "
         "Central "
         "Ltda",
         MsgDlg,
         rtl::mtError,
         ""},
        {"LimiteDeCredito",
         1,
         1003,
         {"UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = "
          "1",
          "UPDATE MORVA_FIN.CLIENTE SET BLOQUEIO_LIMITE = 1 WHERE CODIGO_CLIENTE = 101",
          "UPDATE MORVA_FIN.LIMITE_CREDITO_CLIENTE SET LIMITE_CREDITO = 0, SALDO_DEVEDOR = 5000 WHERE "
          "CODIGO_CLIENTE "
          "= 101"},
         [](DetalheEspiao&, rtl::TQuery& m, server::Session&) {
             // The credit test runs only when customer, category or value change, so the total is
             // raised by 1. With the limit at 0 and 5000 owed, that is enough to refuse. The limit
             // per order in the next row needs no such change and is checked on an untouched
             // order.
             m.FieldByName("VALOR_TOTAL")->SetAsFloat(m.FieldByName("VALOR_TOTAL")->AsFloat() + 1);
         },
         "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !",
         Caixa,
         rtl::mtWarning,
         ""},
        {"LimitePorPedido",
         1,
         1003,
         {"UPDATE MORVA_FIN.CLIENTE SET LIMITE_PEDIDO = 1 WHERE CODIGO_CLIENTE = 101"},
         Nada,
         "Valor do Pedido Ultrapassou o limite por pedido do Cliente !",
         Caixa,
         rtl::mtWarning,
         ""},
        {"DescontoPromocional",
         1,
         1003,
         {"INSERT INTO MORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_REPRESENTANTE, DESCONTO_PROMOCIONAL_ATE) "
          "VALUES (1, 201, 5)"},
         [](DetalheEspiao&, rtl::TQuery& m, server::Session&) {
             // The rule allows up to 5 and 6 is typed. The inserted rule fills only this one limit
             // and leaves the special and financial ones null, so no other discount check can
             // answer.
             m.FieldByName("DESCONTO_PROMOCIONAL")->SetAsFloat(6);
         },
         "O desconto promocional informado é maior que o desconto promocional máximo permitido.",
         MsgDlg,
         rtl::mtError,
         ""},
        {"DescontoEspecial",
         1,
         1003,
         {"INSERT INTO MORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_REPRESENTANTE, DESCONTO_ESPECIAL_ATE) "
          "VALUES (1, 201, 2)"},
         [](DetalheEspiao&, rtl::TQuery& m, server::Session&) {
             // 2.5 against a limit of 2: a comparison that dropped the fraction would let this
             // through.
             m.FieldByName("DESCONTO_ESPECIAL")->SetAsFloat(2.5);
         },
         "O desconto especial informado é maior que o desconto especial máximo permitido.",
         MsgDlg,
         rtl::mtError,
         ""},
        {"DescontoFinanceiro",
         1,
         1003,
         {"INSERT INTO MORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_REPRESENTANTE, DESCONTO_FINANCEIRO_ATE) "
          "VALUES (1, 201, 1)"},
         [](DetalheEspiao&, rtl::TQuery& m, server::Session&) {
             // The financial discount is typed in DESCONTO_DUPLICATA, while the rule's column and
             // the message call it financeiro. Here 3 is typed and 1 allowed.
             m.FieldByName("DESCONTO_DUPLICATA")->SetAsFloat(3);
         },
         "O desconto financeiro informado é maior que o desconto financeiro máximo permitido.",
         MsgDlg,
         rtl::mtError,
         ""},
        {"SecaoDeOutroCliente",
         1,
         1003,
         {"INSERT INTO MORVA_VEN.SECAO_COMERCIAL_CLIENTE (CODIGO_CLIENTE, ID_SECAO_COMERCIAL) VALUES (101, "
          "7)"},
         [](DetalheEspiao&, rtl::TQuery& m, server::Session&) {
             // The customer is given section 7 and the order asks for section 8, so the refusal
             // comes from a list that has entries, not from an empty one.
             m.FieldByName("ID_SECAO_COMERCIAL")->SetAsFloat(8);
         },
         "Seção inválida para o cliente informado !",
         MsgDlg,
         rtl::mtError,
         ""},
        {"SuframaVencido",
         1,
         1003,
         {"UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET VALIDA_SUFRAMA = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 1",
          "UPDATE MORVA_FIN.CLIENTE SET SUFRAMA = '200100300', DATA_VALIDADE_SUFRAMA = TRUNC(SYSDATE) - 1 "
          "WHERE "
          "CODIGO_CLIENTE = 101"},
         Nada,
         "A data de validade SUFRAMA deste cliente venceu dia 29/02/2024!\r\nAtualize o cadastro do Cliente "
         "ou escolha "
         "outra Categoria de Pedido que não valide clientes suframa.",
         MsgDlg,
         rtl::mtError,
         ""},
        {"PedidoAgrupado",
         1,
         1003,
         {"UPDATE MORVA.CONFIG_MORVA SET UTILIZA_PEDIDO_PLATAFORMA = '1'",
          "UPDATE MORVA_VEN.PEDIDO SET PEDIDO_PLATAFORMA = 1 WHERE SEQUENCIAL_PEDIDO = 1003",
          "INSERT INTO MORVA_VEN.DISTRIBUICAO_PEDIDO (ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (1, "
          "1009)",
          "INSERT INTO MORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO (ID_ITEM_DISTRIBUICAO, SEQUENCIAL_PEDIDO, "
          "CODIGO_CLIENTE,"
          " QUANTIDADE, ID_DISTRIBUICAO_PEDIDO) VALUES (1, 1003, 101, 1, 1)"},
         Nada,
         "Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!",
         MsgDlg,
         rtl::mtError,
         ""},
        {"NotaTransmitida",
         1,
         1007,
         {},
         [](DetalheEspiao&, rtl::TQuery& m, server::Session&) {
             // This row has no SQL of its own: the transmitted invoice comes with order 1007 in
             // the fixture, which is why the row does not use 1003 like most others of company 1.
             m.FieldByName("SITUACAO")->SetAsString("A");
         },
         "Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal transmitida!",
         MsgDlg,
         rtl::mtError,
         ""},
        {"PortoDeOrigemInvalido",
         1,
         1003,
         {"UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET VENDA_EXPORTACAO_INDIRETA = 1 WHERE "
          "SEQUENCIAL_CATEGORIA_PEDIDO = 1"},
         [](DetalheEspiao& d, rtl::TQuery& m, server::Session&) {
             // The category is made an indirect export sale and the export tab is shown. Port 77
             // is filled in and still refused, so a value that is merely not empty does not
             // satisfy the check.
             d.Tab_Exp->SetTabVisible(true);
             m.FieldByName("SEQUENCIAL_PORTO")->SetAsFloat(77);
         },
         "ATENÇÃO: O campo Porto de Origem na aba Exportação precisa ser preenchido com um valor válido! Por "
         "favor "
         "verifique.",
         MsgDlg,
         rtl::mtWarning,
         ""},
        {"NotaDevolucaoObrigatoria",
         1,
         1003,
         {},
         [](DetalheEspiao& d, rtl::TQuery&, server::Session&) { d.pnlNotaDevolucao->SetVisible(true); },
         "Atenção! Categoria utilizada exige que a nota de devolução seja informada! Por Favor verifique!",
         MsgDlg,
         rtl::mtError,
         "DBNotaDevolucao"},
        {"DataEntregaObrigatoria",
         1,
         1003,
         {},
         [](DetalheEspiao&, rtl::TQuery& m, server::Session&) {
             // The date is cleared before the parameters are swapped. Both are needed, as the
             // refusal depends on the missing date and on the layout returned below.
             m.FieldByName("DATA_ENTREGA")->Clear();
             // The layout is read when the save runs, whatever the window showed.
             F_DigitacaoPedido->Q_Parametros->Close();
             // The replacement returns one row with layout 3 and with 0 or null in the other
             // columns the program reads from this query. It keeps the :codigo_empresa parameter,
             // so the code that fills it still finds it. The window is reached through the global
             // F_DigitacaoPedido because this lambda belongs to no fixture and captures nothing.
             F_DigitacaoPedido->Q_Parametros->SQL.SetText(
                 "SELECT 3 LAYOUT_EXPORTACAO_DADOS, 0 BUSCA_ESPECIE_COBRANCA_VENDA, NULL "
                 "FILTRO_CATEGORIA_PEDIDO,"
                 " NULL TABELA_PRECO_DESCENTRALIZADA FROM DUAL WHERE :codigo_empresa IS NOT NULL");
         },
         "É necessário informar a data de entrega!",
         MsgDlg,
         rtl::mtInformation,
         ""},
        {"ClienteInativo",
         1,
         1003,
         {"UPDATE MORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 101"},
         Nada,
         "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
         MsgDlg,
         rtl::mtError,
         ""},
        {"AgenteInativo",
         1,
         1003,
         {"UPDATE MORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 201"},
         Nada,
         "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
         MsgDlg,
         rtl::mtError,
         ""},
        {"FreteCobradoNaModalidadeUm",
         1,
         1003,
         {},
         [](DetalheEspiao&, rtl::TQuery& m, server::Session&) {
             // Charging freight is what makes modality 1 unacceptable: the same modality without
             // the charge is saved in FreightLetterFollowsTheModality, and the charge with
             // modality 3 is saved in ASaveThatPassesEveryCheckIsStored.
             m.FieldByName("CODIGO_MODALIDADE_FRETE")->SetAsFloat(1);
             m.FieldByName("COBRAR_FRETE_VENDA")->SetAsFloat(1);
         },
         "Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ",
         MsgDlg,
         rtl::mtError,
         ""},
    };
    return casos;
}

// Runs one row through the whole save. A harmless value is typed first, then the row's own change,
// then the save is tried. The harmless value serves as the probe: after the refusal it must still
// be in the window and must not be in the database.
TEST_P(RecusaGravacaoTest, RefusesWithItsMessageWritesNothingAndKeepsTheInput) {
    const Recusa& caso = GetParam();
    for (const auto& sql : caso.antes)
        sessao->execute(sql);
    // Opened after the row's SQL, so that the list and the window see the prepared data.
    Lista(caso.empresa);
    // Read after the row's SQL, so that what the row itself changed is not mistaken for something
    // the save wrote.
    const std::string antes = Coluna(caso.pedido, "PEDIDO_CLIENTE");
    // The save derives this column from the modality and nobody types it. Comparing it as well
    // shows that a refused save leaves no derived value behind.
    const std::string tipoFreteAntes = Coluna(caso.pedido, "TIPO_FRETE");
    // Questions are answered with No, so a confirmation cannot stop the test or take the order
    // further.
    dialogs.AnswerAll(rtl::mrNo);
    bool gravou = true;
    Altera(caso.pedido, [&](DetalheEspiao& d) {
        // Typed in each row, so there is always a pending change that a wrongly accepted save
        // would store.
        M().FieldByName("PEDIDO_CLIENTE")->SetAsString("OC-DIGITADA");
        caso.digita(d, M(), *sessao);
        // Taken after the typing, so dialogs raised by field or control events before the save are
        // not counted.
        const std::size_t inicio = dialogs.Calls().size();
        gravou = Grava(d);
        // An ASSERT inside the callback leaves only the callback. The database comparisons after
        // Altera still run.
        ASSERT_FALSE(gravou);
        // Holds pointers into the recorded calls, so they are read before B_SairClick, which may
        // record another dialog.
        std::vector<const testsupport::DialogCall*> depois;
        // The question whether to close the order may come up during a save and is not a refusal,
        // so it is left out of the count.
        for (std::size_t i = inicio; i < dialogs.Calls().size(); ++i)
            if (dialogs.Calls()[i].Request.Text != "Fechar o pedido?") depois.push_back(&dialogs.Calls()[i]);
        // Exactly one: the first check that refuses must end the save. A second message would mean
        // that later checks went on running.
        ASSERT_EQ(depois.size(), 1u);
        EXPECT_EQ(depois[0]->Request.Text, caso.texto);
        EXPECT_EQ(depois[0]->Request.Kind, caso.tipo);
        EXPECT_EQ(depois[0]->Request.Icon, caso.icone);
        if (!caso.foco.empty()) {
            // Checked before the name is read, because a window without a focused control would
            // otherwise be a null dereference.
            ASSERT_NE(d.ActiveControl(), nullptr);
            EXPECT_EQ(d.ActiveControl()->Name(), caso.foco);
        }
        // The window stays in edit with what was typed.
        EXPECT_TRUE(d.Visible());
        // Still dsEdit shows that the dataset was neither posted nor cancelled, so the user can
        // correct the value and save again.
        EXPECT_EQ(M().State(), rtl::dsEdit);
        EXPECT_EQ(M().FieldByName("PEDIDO_CLIENTE")->AsString(), "OC-DIGITADA");
        // Leaves the window with the edit still pending. The reads below therefore also cover the
        // way out, which must not store the typed values.
        d.B_SairClick(d.B_Sair);
    });
    EXPECT_EQ(Coluna(caso.pedido, "PEDIDO_CLIENTE"), antes);
    EXPECT_EQ(Coluna(caso.pedido, "TIPO_FRETE"), tipoFreteAntes);
}

// The row's name replaces the default index in the test name, so a failure names the check and a
// single row can be run by filter.
INSTANTIATE_TEST_SUITE_P(Verificacoes, RecusaGravacaoTest, ::testing::ValuesIn(Recusas()),
                         [](const ::testing::TestParamInfo<Recusa>& i) { return std::string(i.param.nome); });

// ---- what passes ---------------------------------------------------------------------------------

TEST_F(DetalheGravacaoTest, StepsRunInTheirOrder) {
    // The order of the checks decides which message the user sees when several would refuse, so
    // the list is pinned at a few points.
    const auto nomes = TF_DigitacaoPedido::NomesVerificacoesGravacao();
    // An ASSERT, because the fixed indexes below would read past the end of a shorter list.
    ASSERT_EQ(nomes.size(), 40u);
    EXPECT_EQ(nomes.front(), "ValidaCategoria");
    // Indexes count from 0, so this is the 24th check. A check added before it moves it to 24, and
    // this line and the total then have to change together.
    EXPECT_EQ(nomes[23], "LimitesDeCredito");
    EXPECT_EQ(nomes[31], "SituacaoContribuinte");
    EXPECT_EQ(nomes[36], "DistribuicaoRede");
    EXPECT_EQ(nomes.back(), "CobrancaDeFrete");
}

// The accepted counterpart of the refusal table, on the order most rows use. It shows that their
// refusals come from what each row changes.
TEST_F(DetalheGravacaoTest, ASaveThatPassesEveryCheckIsStored) {
    Lista();
    dialogs.AnswerAll(rtl::mrNo);
    Altera(1003, [&](DetalheEspiao& d) {
        Poe("PEDIDO_CLIENTE", "OC-4410");
        // Modality 3 is one of the two that allow freight to be charged, so the next line passes
        // the check that refuses it for modality 1.
        Poe("CODIGO_MODALIDADE_FRETE", 3.0);
        Poe("COBRAR_FRETE_VENDA", 1.0);
        EXPECT_TRUE(Grava(d));
    });
    EXPECT_EQ(Coluna(1003, "PEDIDO_CLIENTE"), "OC-4410");
    // Not typed above: the save works the letter out from modality 3.
    EXPECT_EQ(Coluna(1003, "TIPO_FRETE"), "C");
    EXPECT_EQ(Coluna(1003, "COBRAR_FRETE_VENDA"), "1");
    // No registry consultation is active: the order is taken as enabled.
    EXPECT_EQ(Coluna(1003, "SITUACAO_SINTEGRA"), "H");
}

struct Frete {
    int modalidade;
    const char* letra;
};

TEST_F(DetalheGravacaoTest, FreightLetterFollowsTheModality) {
    // The letter is C for 0, 3 and 9 and F for 1, 2 and 4. The split does not follow the size of
    // the number, so each value is listed by itself.
    for (const Frete f :
         {Frete{0, "C"}, Frete{1, "F"}, Frete{2, "F"}, Frete{3, "C"}, Frete{4, "F"}, Frete{9, "C"}}) {
        SCOPED_TRACE(f.modalidade);
        // The list is opened once and then kept, so each turn starts from the order as the
        // previous turn saved it. Neighbouring turns with the same letter, such as 1 and 2, would
        // not by themselves show a change.
        if (janela == nullptr) Lista();
        dialogs.AnswerAll(rtl::mrNo);
        Altera(1003, [&](DetalheEspiao& d) {
            Poe("CODIGO_MODALIDADE_FRETE", static_cast<double>(f.modalidade));
            EXPECT_TRUE(Grava(d));
        });
        EXPECT_EQ(Coluna(1003, "TIPO_FRETE"), f.letra);
    }
}

// The counterpart of the row ClienteBloqueado: a block of type B refuses the order there, while an
// order whose charge species is of the card type goes through.
TEST_F(DetalheGravacaoTest, CardSpeciesOrderIsSavedForABlockedCustomer) {
    sessao->execute(
        "INSERT INTO MORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO)"
        " VALUES (1, 102, SYSDATE, 'B')");
    sessao->execute("INSERT INTO MORVA_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) "
                    "VALUES (101, 2)");
    // Set in the database before the list opens, so the window loads the species and its type
    // together instead of having the code typed in.
    sessao->execute("UPDATE MORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 2 WHERE SEQUENCIAL_PEDIDO = 1002");
    Lista();
    dialogs.AnswerAll(rtl::mrNo);
    Altera(1002, [&](DetalheEspiao& d) {
        // The exemption hangs on this type. If species 2 were of another type, the save below
        // would say nothing about card orders.
        ASSERT_EQ(M().FieldByName("TIPO_ESPECIE_COBRANCA")->AsString(), "CT");
        Poe("PEDIDO_CLIENTE", "OC-CARTAO");
        EXPECT_TRUE(Grava(d));
    });
    EXPECT_EQ(Coluna(1002, "PEDIDO_CLIENTE"), "OC-CARTAO");
}

TEST_F(DetalheGravacaoTest, OnlyCustomerCategoryOrValueChangesAskCreditAndRegistry) {
    Lista();
    dialogs.AnswerAll(rtl::mrNo);
    Altera(1003, [&](DetalheEspiao& d) {
        // The observation lives in its own dataset, so this save changes none of the three things
        // that call for a credit test or a consultation.
        janela->Q_Observacoes->FieldByName("OBSERVACAO_PEDIDO")->SetAsString("só a observação");
        // Opening the order or typing may already have moved these counters, so the test compares
        // with their values just before the save.
        const int credito = d.testesCredito, sefaz = d.consultasSefaz;
        EXPECT_TRUE(Grava(d));
        EXPECT_EQ(d.testesCredito, credito);
        EXPECT_EQ(d.consultasSefaz, sefaz);
    });
    Altera(1003, [&](DetalheEspiao& d) {
        // Another customer of the same representative.
        Poe("CODIGO_CLIENTE", 102.0);
        // Customer and entity are changed together; an entity that does not fit the customer and
        // representative would be refused before the counts mean anything.
        Poe("CODIGO_ENTIDADE_CLIENTE", 102.0);
        const int credito = d.testesCredito, sefaz = d.consultasSefaz;
        EXPECT_TRUE(Grava(d));
        // One more, not merely more: the save must ask for each of the two once.
        EXPECT_EQ(d.testesCredito, credito + 1);
        EXPECT_EQ(d.consultasSefaz, sefaz + 1);
    });
    EXPECT_EQ(Coluna(1003, "CODIGO_CLIENTE"), "102");
}

// The reservation is for the same series and number that the order asks for, but belongs to order
// 1003 itself, so it is no conflict. The save puts its own row in the place of the old one.
TEST_F(DetalheGravacaoTest, ReservedNumberOfTheOrderItselfIsReplaced) {
    sessao->execute(
        "INSERT INTO MORVA_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL, NUMERO_FINAL,"
        " MOTIVO, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO) VALUES (900, '1', 55, 55, 'antigo', 1, 1003)");
    Lista();
    dialogs.AnswerAll(rtl::mrNo);
    Altera(1003, [&](DetalheEspiao& d) {
        d.pnlNumeroReservado->SetVisible(true);
        Poe("NUMERO_RESERVADO_NOTA", 55.0);
        Poe("SERIE_RESERVADO_NOTA", "1");
        EXPECT_TRUE(Grava(d));
    });
    // One row means that the old reservation was not left beside the new one.
    EXPECT_EQ(
        Valor("SELECT COUNT(*) FROM MORVA_MAT.INUTILIZACAO_NFE WHERE SEQUENCIAL_PEDIDO = 1003").asInteger(),
        1);
    // The count alone would also be 1 if the save had touched nothing. The old MOTIVO was
    // 'antigo', so the new words show that the row was written again.
    EXPECT_EQ(Valor("SELECT MOTIVO FROM MORVA_MAT.INUTILIZACAO_NFE WHERE SEQUENCIAL_PEDIDO = 1003").asText(),
              "Numeração Reservada para o Pedido 1003");
}

TEST_F(DetalheGravacaoTest, StoreDistributionSwitchedOffDeletesTheItemsRows) {
    // The order starts with the distribution on, so the 0 typed below is a real change from on to
    // off.
    sessao->execute("UPDATE MORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 1003");
    // The item number is taken from one of the order's own items, so the row is properly linked
    // without the test having to know that number.
    sessao->execute(
        "INSERT INTO MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_PEDIDO,"
        " SEQUENCIAL_ITEM_PEDIDO, CODIGO_CLIENTE) SELECT 1, 1003, SEQUENCIAL_ITEM_PEDIDO, 101"
        " FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003 AND ROWNUM = 1");
    Lista();
    dialogs.AnswerAll(rtl::mrNo);
    Altera(1003, [&](DetalheEspiao& d) {
        Poe("DISTRIBUICAO_REDE", 0.0);
        EXPECT_TRUE(Grava(d));
    });
    // Counts the whole table, not just this order, so it also relies on the fixture having no
    // distribution rows of its own.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE").asInteger(), 0);
}

// ---- checks an earlier one always answers first, run on their own -------------------------------

struct PassoIsolado {
    // Unique for each row, unlike passo: four rows here run the same check, ConsistenciaEntrada.
    const char* nome;
    // Must be one of the names ExecutaVerificacaoGravacao knows, because an unknown name runs
    // nothing.
    const char* passo;
    int empresa;
    int pedido;
    std::vector<std::string> antes;
    std::function<void(rtl::TQuery&)> digita;
    std::string texto; // "" when the check lets the order through
    // Compared only when the check refuses; in rows with an empty text it has no effect.
    rtl::TMsgDlgType icone;
};

std::ostream& operator<<(std::ostream& os, const PassoIsolado& p) {
    return os << p.nome;
}

class PassoIsoladoTest : public DetalheGravacaoTest, public ::testing::WithParamInterface<PassoIsolado> {};

// A full save would never show these texts, so each row runs one check by name on an order
// prepared for it. Rows with an empty text matter as much as the others: they mark the conditions
// under which the rule must stay silent.
const std::vector<PassoIsolado>& PassosIsolados() {
    // Shared by both refusing rows. It names the change from category 1 to 2 and reads the same
    // whichever of the two categories has the flag.
    static const std::string consistencia =
        "Não é permitido alterar a Categoria Pedido 1 para categoria 2, pois divergem no parâmetro Gera "
        "Consistência Entrada.Informe uma categoria com o parâmetro Gera Consistência Entrada, "
        "parametrizado conforme a categoria anterior, ou caso seja necessário gere um novo pedido com a "
        "categoria desejada, e transfira as caixas expedidas pelo programa de \"Exportação Produtos "
        "Expedidos\".";
    static const std::vector<PassoIsolado> casos = {
        {"ParcelasDaCondicao",
         "ParcelasDaCondicao",
         1,
         1003,
         {"DELETE FROM MORVA_VEN.PARCELA_CONDICAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = 1"},
         [](rtl::TQuery&) {},
         "Esta Condição de Pagamento não possui parcelas cadastradas !",
         rtl::mtError},
        {"ConsistenciaEntrada",
         "ConsistenciaEntrada",
         1,
         1003,
         {"UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET GERA_CONSISTENCIA_ENTRADA = 1 WHERE "
          "SEQUENCIAL_CATEGORIA_PEDIDO = 2"},
         [](rtl::TQuery& m) {
             // The situation is typed because order 1003 is not shipped in the fixture. The flag
             // is set on category 2 only, so moving from 1 to 2 changes it and the check refuses.
             m.FieldByName("SITUACAO_PED")->SetAsString("Expedido");
             m.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetAsFloat(2);
         },
         consistencia,
         rtl::mtInformation},
        {"ConsistenciaEntradaEmExpedicao",
         "ConsistenciaEntrada",
         1,
         1003,
         {"UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET GERA_CONSISTENCIA_ENTRADA = 1 WHERE "
          "SEQUENCIAL_CATEGORIA_PEDIDO = 1"},
         [](rtl::TQuery& m) {
             // The reverse case: the flag is on category 1 and is lost with the move to 2. It also
             // shows that the rule already holds while the order is being shipped.
             m.FieldByName("SITUACAO_PED")->SetAsString("Em Expedição");
             m.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetAsFloat(2);
         },
         consistencia,
         rtl::mtInformation},
        {"ConsistenciaEntradaIgual",
         "ConsistenciaEntrada",
         1,
         1003,
         {},
         [](rtl::TQuery& m) {
             // Same situation and same move as the first case, but without the SQL both categories
             // agree on the flag, so the change of category is allowed.
             m.FieldByName("SITUACAO_PED")->SetAsString("Expedido");
             m.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetAsFloat(2);
         },
         "",
         rtl::mtInformation},
        {"ConsistenciaEntradaDePedidoAprovado",
         "ConsistenciaEntrada",
         1,
         1003,
         {"UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET GERA_CONSISTENCIA_ENTRADA = 1 WHERE "
          "SEQUENCIAL_CATEGORIA_PEDIDO = 2"},
         [](rtl::TQuery& m) {
             // The flags differ as in the first case, but the order is only approved. Nothing has
             // been shipped yet, so the rule does not apply.
             m.FieldByName("SITUACAO_PED")->SetAsString("Aprovado");
             m.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetAsFloat(2);
         },
         "",
         rtl::mtInformation},
        // In team mode the team check asks for the team first.
        {"EquipeDoPedidoDeRefaturamento",
         "EquipeDoPedidoDeRefaturamento",
         2,
         2001,
         {},
         [](rtl::TQuery& m) {
             // Both conditions are needed: origin R and no team. The next row clears the team
             // without changing the origin, and the same check lets it through.
             m.FieldByName("ORIGEM")->SetAsString("R");
             m.FieldByName("CODIGO_EQUIPE_VENDA")->Clear();
         },
         "Atenção! Informe a Equipe de Venda!",
         rtl::mtWarning},
        {"EquipeDePedidoNaoRefaturado",
         "EquipeDoPedidoDeRefaturamento",
         2,
         2001,
         {},
         [](rtl::TQuery& m) { m.FieldByName("CODIGO_EQUIPE_VENDA")->Clear(); },
         "",
         rtl::mtWarning},
    };
    return casos;
}

TEST_P(PassoIsoladoTest, RefusesWithItsMessageOrLetsTheOrderThrough) {
    const PassoIsolado& caso = GetParam();
    for (const auto& sql : caso.antes)
        sessao->execute(sql);
    Lista(caso.empresa);
    dialogs.AnswerAll(rtl::mrNo);
    Altera(caso.pedido, [&](DetalheEspiao& d) {
        // Leaves a pending change in the order, as there is when the user saves, though this test
        // never saves it.
        Poe("PEDIDO_CLIENTE", "OC-DIGITADA");
        caso.digita(M());
        const std::size_t inicio = dialogs.Calls().size();
        bool recusou = false;
        try {
            // The call answers true when it found the check and throws EAbort when the check
            // refuses. The assertion catches a misspelt name, which would otherwise look like a
            // check that let the order through.
            ASSERT_TRUE(janela->ExecutaVerificacaoGravacao(caso.passo));
        } catch (const rtl::EAbort&) {
            recusou = true;
        }
        // The row's text decides the expected outcome: an empty one stands for no refusal.
        EXPECT_EQ(recusou, !caso.texto.empty());
        if (recusou) {
            // Asserted before back() is used, so the dialog examined below is the one this check
            // raised and not an older one.
            ASSERT_EQ(dialogs.Calls().size(), inicio + 1);
            EXPECT_EQ(dialogs.Calls().back().Request.Text, caso.texto);
            EXPECT_EQ(dialogs.Calls().back().Request.Kind, MsgDlg);
            EXPECT_EQ(dialogs.Calls().back().Request.Icon, caso.icone);
        } else {
            // A check that lets the order through must also be silent, with no warning or
            // question.
            EXPECT_EQ(dialogs.Calls().size(), inicio);
        }
        d.B_SairClick(d.B_Sair);
    });
}

INSTANTIATE_TEST_SUITE_P(Verificacoes, PassoIsoladoTest, ::testing::ValuesIn(PassosIsolados()),
                         [](const ::testing::TestParamInfo<PassoIsolado>& i) { return std::string(i.param.nome); });

// This is what gives the ASSERT_TRUE in PassoIsoladoTest its meaning: an unknown name neither
// throws nor raises a dialog, and the false result is the only sign of it.
TEST_F(DetalheGravacaoTest, AnUnknownCheckNameRunsNothing) {
    Lista();
    dialogs.AnswerAll(rtl::mrNo);
    Altera(1003, [&](DetalheEspiao& d) {
        EXPECT_FALSE(janela->ExecutaVerificacaoGravacao("NaoExiste"));
        d.B_SairClick(d.B_Sair);
    });
}

// ---- the registry answering ------------------------------------------------------------------------

TEST_F(DetalheGravacaoTest, RegistryLetterIsStoredShownAndOnlyNEnablesTheOrder) {
    struct Letra {
        const char* letra;
        const char* texto;
        bool habilita;
    };
    // N and X show the same text but only N enables the button. That proves the button follows the
    // letter and not the message. No letter refuses the save, not even B.
    const Letra letras[] = {{"H", "HABILITADO", false},
                            {"B", "NÃO HABILITADO - VENDA BLOQUEADA!", false},
                            {"F", "HABILITADO PELO USUÁRIO", false},
                            {"N", "Não foi possível consultar...", true},
                            {"X", "Não foi possível consultar...", false}};
    Lista();
    dialogs.AnswerAll(rtl::mrNo);
    // Starts at the order's stored customer and is switched at the head of each turn, giving 102,
    // 101, 102, 101, 102. Each save stores its customer, so repeating one would be no change and
    // the registry would not be asked.
    double cliente = 101;
    for (const Letra& l : letras) {
        SCOPED_TRACE(l.letra);
        cliente = cliente == 101 ? 102 : 101; // the customer changes every time
        janela->letraSintegra = l.letra;
        // One window serves the whole loop, so the previous turn's consultation has to be dropped
        // before this one is counted.
        janela->consultasSintegra.clear();
        Altera(1003, [&](DetalheEspiao& d) {
            d.sefazAtiva = true;
            Poe("CODIGO_CLIENTE", cliente);
            Poe("CODIGO_ENTIDADE_CLIENTE", cliente);
            EXPECT_TRUE(Grava(d));
            EXPECT_EQ(d.txtSituacaoConsultaSefaz->Caption(), l.texto);
            EXPECT_EQ(d.btnHabilitaPedido->Enabled(), l.habilita);
        });
        ASSERT_EQ(janela->consultasSintegra.size(), 1u);
        // The second value is the customer just typed. The consultation must use it and not the
        // one still stored with the order.
        EXPECT_EQ(janela->consultasSintegra[0], std::make_pair(1.0, cliente));
        EXPECT_EQ(Coluna(1003, "SITUACAO_SINTEGRA"), l.letra);
    }
    // Only the observations change: the registry is not asked and the letter stays.
    janela->consultasSintegra.clear();
    Altera(1003, [&](DetalheEspiao& d) {
        d.sefazAtiva = true;
        Poe("PEDIDO_CLIENTE", "OC-SO-ISSO");
        EXPECT_TRUE(Grava(d));
    });
    EXPECT_TRUE(janela->consultasSintegra.empty());
    // X is the letter of the last turn above. A save that does not consult must leave it alone
    // rather than reset it to H.
    EXPECT_EQ(Coluna(1003, "SITUACAO_SINTEGRA"), "X");
}

// The consultation writes its occurrence and block rows inside the save: a failure of any statement
// after them, or of the commit, takes both back with the letter; the save that goes through keeps all.
TEST_F(DetalheGravacaoTest, AFailedSaveTakesTheRegistrysRowsBackAtEveryLaterStatement) {
    Valor("UPDATE MORVA_FIN.CLIENTE SET TIPO_PESSOA = 'J', UF = 'RS' WHERE CODIGO_CLIENTE = 102");
    Lista();
    dialogs.AnswerAll(rtl::mrNo);
    // From here the consultation's own code runs instead of returning letraSintegra, and
    // RegistroFalso supplies the registry's answer. Only then are the occurrence and block rows
    // really written, which is what the test needs to see taken back.
    janela->consultaReal = true;
    janela->TrocaConsultaSefaz(
        std::make_unique<RegistroFalso>(kCadastroNaoHabilitado, "<retConsCad>inativo</retConsCad>"));
    // Counts by customer 102, the one being typed, so rows of other customers do not matter.
    auto linhas = [this](const char* tabela) {
        return Valor(std::string("SELECT COUNT(*) FROM MORVA_FIN.") + tabela + " WHERE CODIGO_CLIENTE = 102")
            .asInteger();
    };
    // The user's click: a failure reaches the error window, the stored customer tells a save.
    auto grava = [this](DetalheEspiao& d) {
        // The result is read from the database, because the click gives none: the failure ends in
        // the error window and no exception comes back.
        testsupport::Click(*d.B_Grava);
        return Coluna(1003, "CODIGO_CLIENTE") == "102";
    };
    // The four values belong to one save and must go back together: the two rows written for the
    // customer, and the letter and customer on the order.
    auto nadaFicou = [&](const std::string& caso) {
        EXPECT_EQ(linhas("OCORRENCIA_CLIENTE"), 0) << caso;
        EXPECT_EQ(linhas("HISTORICO_BLOQUEIO_CLIENTE"), 0) << caso;
        EXPECT_EQ(Coluna(1003, "SITUACAO_SINTEGRA"), "H") << caso;
        EXPECT_EQ(Coluna(1003, "CODIGO_CLIENTE"), "101") << caso;
    };
    Altera(1003, [&](DetalheEspiao& d) {
        d.sefazAtiva = true;
        // Typed once for the whole test. The input stays in the window after a failure, so each
        // later click repeats the same save.
        Poe("CODIGO_CLIENTE", 102);
        Poe("CODIGO_ENTIDADE_CLIENTE", 102);
        // The commit fails, twice: the first save also reads what later ones have at hand, so the
        // second tells where a repeated save writes the consultation's rows.
        int ocorrencia = 0;
        for (int vez = 1; vez <= 2; ++vez) {
            const std::string caso = "commit " + std::to_string(vez);
            // Reset comes before the failure is armed, so the statements recorded afterwards start
            // with this save.
            spy.Reset();
            spy.FailCommit(true);
            EXPECT_FALSE(grava(d)) << caso;
            // Switched off before nadaFicou reads the database.
            spy.FailCommit(false);
            nadaFicou(caso);
            // TakeErrors also empties the list, so the next attempt again expects exactly one.
            EXPECT_EQ(app.TakeErrors().size(), 1u) << caso << ": the failure is shown";
            ocorrencia = 0;
            // Looks for the position, counted from 0, of the occurrence insert in this save. If it
            // is not there the loop stops at Count and the assertion below fails.
            while (ocorrencia < spy.Count() && spy.Statements()[ocorrencia].find(
                                                   "INSERT INTO MORVA_FIN.OCORRENCIA_CLIENTE") == std::string::npos)
                ++ocorrencia;
            // Compares position plus one, because the statement after the occurrence is read next
            // and has to exist.
            ASSERT_LT(ocorrencia + 1, spy.Count()) << caso << ": the consultation wrote its rows";
            // The block row directly follows the occurrence. The numbering of the loop below
            // depends on this.
            EXPECT_NE(spy.Statements()[ocorrencia + 1].find("INSERT INTO MORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE"),
                      std::string::npos)
                << caso;
        }
        // Each statement after the block row fails in turn (numbered from 1), until a save goes
        // through. (A failing insert of the consultation's own is its "N", and the save goes on.)
        bool gravou = false;
        // Positions count from 0 and FailStatement from 1. With the occurrence at position 10, it
        // is statement 11, the block row is 12 and the first later one is 13, hence the 3. Once n
        // is beyond the last statement nothing fails, the save goes through and the loop ends. The
        // 200 only keeps the loop finite should no save ever succeed.
        for (int n = ocorrencia + 3; n <= ocorrencia + 200 && !gravou; ++n) {
            const std::string caso = "statement " + std::to_string(n);
            spy.Reset();
            spy.FailStatement(n);
            gravou = grava(d);
            // 0 switches the failure off before nadaFicou runs its own queries, which could
            // otherwise be the ones to fail.
            spy.FailStatement(0);
            if (gravou) break;
            // The save must have got past the two inserts; a failure before them would say nothing
            // about taking them back.
            ASSERT_GT(spy.Count(), ocorrencia + 2) << caso;
            // The position found with the failing commit must still hold here. If a save ran its
            // statements in another order, n would point at the wrong ones.
            EXPECT_NE(spy.Statements()[ocorrencia].find("INSERT INTO MORVA_FIN.OCORRENCIA_CLIENTE"),
                      std::string::npos)
                << caso << ": the rows were written before the failure";
            nadaFicou(caso);
            EXPECT_EQ(d.MainTable->FieldByName("CODIGO_CLIENTE")->AsInteger(), 102) << caso << ": the input stays";
            EXPECT_EQ(app.TakeErrors().size(), 1u) << caso << ": the failure is shown";
        }
        // Fails when the limit of 200 was reached, which would mean that not all later statements
        // were tried.
        EXPECT_TRUE(gravou) << "a run past the last statement saves";
        app.TakeErrors();
    });
    // Exactly one of each, although many attempts wrote them: those of the failed saves are gone
    // and only the last save's rows remain.
    EXPECT_EQ(linhas("OCORRENCIA_CLIENTE"), 1);
    EXPECT_EQ(linhas("HISTORICO_BLOQUEIO_CLIENTE"), 1);
    EXPECT_EQ(Coluna(1003, "SITUACAO_SINTEGRA"), "B");
    EXPECT_EQ(Coluna(1003, "CODIGO_CLIENTE"), "102");
}

TEST_F(DetalheGravacaoTest, CommandsClickedWhileTheRegistryAnswersNeitherSaveTwiceNorCloseTheWindow) {
    Lista();
    dialogs.AnswerAll(rtl::mrNo);
    janela->consultasSintegra.clear();
    Altera(1003, [&](DetalheEspiao& d) {
        d.sefazAtiva = true;
        Poe("CODIGO_CLIENTE", 102.0);
        Poe("CODIGO_ENTIDADE_CLIENTE", 102.0);
        // Starts false, so the test also fails if the hook is never called and nothing was clicked
        // during the wait.
        bool abertaNaEspera = false;
        // Runs in the middle of the save, while the registry is being asked. The clicks are posted
        // first and then handled by ProcessMessages, as happens when a user clicks during a wait.
        janela->duranteConsulta = [&] {
            // Save, new and exit are the commands that could start a second save, move to another
            // order or close the window under the running one.
            for (rtl::TSpeedButton* b : {d.B_Grava, d.B_Novo, d.B_Sair})
                app->Post([b] { rtl::Input::Click(*b); });
            // The window's close box.
            app->Post([&d] {
                d.Close();
                d.ModalCheck();
            });
            app->ProcessMessages();
            // Read inside the wait, since afterwards the save itself may have changed the window.
            // A ModalResult still at mrNone means that no click has asked the window to close.
            abertaNaEspera = d.Visible() && d.ModalResult() == rtl::mrNone;
        };
        EXPECT_TRUE(Grava(d));
        EXPECT_TRUE(abertaNaEspera);
    });
    // A second save let in by the click would have asked the registry again.
    EXPECT_EQ(janela->consultasSintegra.size(), 1u);
    // The clicks must be ignored quietly: an error shown to the user would count as a failure too.
    EXPECT_TRUE(app.TakeErrors().empty());
    EXPECT_EQ(Coluna(1003, "CODIGO_CLIENTE"), "102");
    EXPECT_EQ(Coluna(1003, "SITUACAO_SINTEGRA"), "H");
}

// ---- the commercial agreement and the sector ----------------------------------------------------

struct Acordo {
    const char* nome;
    std::vector<std::string> antes;
    // Expected CONDICAO_DESCONTO_VALOR and CONDICAO_DESCONTO_ACRESCER, as Coluna returns them.
    std::string valor, acrescer; // "" for null
};

std::ostream& operator<<(std::ostream& os, const Acordo& a) {
    return os << a.nome;
}

class AcordoComercialTest : public DetalheGravacaoTest, public ::testing::WithParamInterface<Acordo> {};

// The text arguments go into the statement unquoted, so "NULL" leaves the column null. Regra(1,
// "102", "NULL", 0, "3", "1", "8", "8") ends in VALUES (1, 102, NULL, 0, 3, 1, 8, 8): a rule for
// customer 102 with any representative, financial discount 3 plus 1 and instruction discount 8
// plus 8.
std::string Regra(int id, const char* cliente, const char* representante, int rede, const char* financeiro,
                  const char* financeiroAcrescido, const char* instrucao, const char* instrucaoAcrescido) {
    return std::string("INSERT INTO MORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_CLIENTE, "
                       "CODIGO_REPRESENTANTE, INCLUIR_REDE, DESCONTO_FINANCEIRO, "
                       "DESCONTO_FINANCEIRO_ACRESCIDO, DESCONTO_INSTRUCAO, DESCONTO_INSTRUCAO_ACRESCIDO) "
                       "VALUES (") +
           std::to_string(id) + ", " + cliente + ", " + representante + ", " + std::to_string(rede) + ", " +
           financeiro + ", " + financeiroAcrescido + ", " + instrucao + ", " + instrucaoAcrescido + ")";
}

const std::vector<Acordo>& Acordos() {
    // Gives customer 102 a head office number. With it, a rule of customer 101 reaches 102 if
    // INCLUIR_REDE is 1, and does not if it is 0.
    static const std::string matriz =
        "UPDATE MORVA_FIN.CLIENTE SET CGC_MATRIZ = '11.222.333/0001-81' WHERE CODIGO_CLIENTE = 102";
    // The rows fix the order of preference. A financial discount of 3 and 1 wins over an
    // instruction of 8 and 8; a financial 0 gives way to the instruction's 4 and 2, and its own 9
    // is ignored. The customer's own rule wins over the chain's although its id is higher. When no
    // rule matches, the old 9 and 9 are cleared rather than kept.
    static const std::vector<Acordo> casos = {
        {"NenhumaRegraLimpaOsDois",
         {"UPDATE MORVA_VEN.PEDIDO SET CONDICAO_DESCONTO_VALOR = 9, CONDICAO_DESCONTO_ACRESCER = 9 WHERE "
          "SEQUENCIAL_PEDIDO = 1003"},
         "",
         ""},
        {"DescontoFinanceiroDoCliente", {Regra(1, "102", "NULL", 0, "3", "1", "8", "8")}, "3", "1"},
        {"SemFinanceiroValeAInstrucao", {Regra(1, "102", "NULL", 0, "0", "9", "4", "2")}, "4", "2"},
        {"RegraDeOutroRepresentante", {Regra(1, "102", "202", 0, "3", "1", "0", "0")}, "", ""},
        {"RegraDoProprioClienteAntesDaRede",
         {matriz, Regra(1, "101", "NULL", 1, "7", "2", "0", "0"), Regra(2, "102", "NULL", 0, "3", "1", "0", "0")},
         "3",
         "1"},
        {"RegraDaRede", {matriz, Regra(1, "101", "NULL", 1, "7", "2", "0", "0")}, "7", "2"},
        {"RegraDeClienteSemRede", {matriz, Regra(1, "101", "NULL", 0, "7", "2", "0", "0")}, "", ""},
    };
    return casos;
}

// The rows prepare rules for customer 102 while the order starts with 101, so the change of
// customer is what makes the save look for an agreement.
TEST_P(AcordoComercialTest, ChangedCustomerTakesTheFirstRuleThatMatches) {
    const Acordo& caso = GetParam();
    for (const auto& sql : caso.antes)
        sessao->execute(sql);
    Lista();
    dialogs.AnswerAll(rtl::mrNo);
    Altera(1003, [&](DetalheEspiao& d) {
        Poe("CODIGO_CLIENTE", 102.0);
        Poe("CODIGO_ENTIDADE_CLIENTE", 102.0);
        EXPECT_TRUE(Grava(d));
    });
    EXPECT_EQ(Coluna(1003, "CONDICAO_DESCONTO_VALOR"), caso.valor);
    EXPECT_EQ(Coluna(1003, "CONDICAO_DESCONTO_ACRESCER"), caso.acrescer);
}

INSTANTIATE_TEST_SUITE_P(Verificacoes, AcordoComercialTest, ::testing::ValuesIn(Acordos()),
                         [](const ::testing::TestParamInfo<Acordo>& i) { return std::string(i.param.nome); });

TEST_F(DetalheGravacaoTest, AgreementIsNotLookedUpWhenNothingItDependsOnChanged) {
    // This rule fits the order's present customer and would give 3 and 1 if it were looked up. The
    // null below therefore means that no lookup took place, not that nothing matched.
    sessao->execute(Regra(1, "101", "NULL", 0, "3", "1", "0", "0"));
    Lista();
    dialogs.AnswerAll(rtl::mrNo);
    Altera(1003, [&](DetalheEspiao& d) {
        Poe("PEDIDO_CLIENTE", "OC-SEM-ACORDO");
        EXPECT_TRUE(Grava(d));
    });
    EXPECT_EQ(Coluna(1003, "CONDICAO_DESCONTO_VALOR"), "");
}

TEST_F(DetalheGravacaoTest, SavedOrderTakesTheSectorOfItsRegion) {
    // The region is not touched in the window, so the sector must come from the save itself, even
    // when only another field changed.
    sessao->execute("UPDATE MORVA_FIN.REGIAO_VENDA SET SEQUENCIAL_SETOR_VENDA = 5 WHERE SEQUENCIAL_REGIAO_VENDA = 1");
    Lista();
    dialogs.AnswerAll(rtl::mrNo);
    Altera(1003, [&](DetalheEspiao& d) {
        // The sector was given to region 1, so the result means something only if the order is in
        // that region.
        ASSERT_EQ(M().FieldByName("SEQUENCIAL_REGIAO_VENDA")->AsInteger(), 1);
        Poe("PEDIDO_CLIENTE", "OC-SETOR");
        EXPECT_TRUE(Grava(d));
    });
    EXPECT_EQ(Coluna(1003, "SEQUENCIAL_SETOR_VENDA"), "5");
}

TEST_F(DetalheGravacaoTest, PriceTableTypesFollowTheirConditionRules) {
    struct Tipo {
        const char* tipo;
        std::vector<std::string> antes;
        bool aceita;
    };
    const std::string semCondicao = "DELETE FROM MORVA_VEN.TABELA_PRECO_CONDICAO";
    // The turns share one database and their changes add up, so their order matters. CA is
    // accepted with condition 1 linked to table 2 and refused once the links are gone. CO is
    // refused without item prices. UN needs nothing prepared, and U, which differs by one letter,
    // is refused.
    const std::vector<Tipo> tipos = {
        {"UN", {}, true},
        {"CA",
         {semCondicao, "INSERT INTO MORVA_VEN.TABELA_PRECO_CONDICAO (SEQUENCIAL_TABELA_PRECO, "
                       "SEQUENCIAL_CONDICAO_PAGAMENTO) VALUES (2, 1)"},
         true},
        {"CA", {semCondicao}, false},
        {"CO", {"DELETE FROM MORVA_VEN.ITEM_PRECO WHERE SEQUENCIAL_TABELA_PRECO = 2"}, false},
        {"U", {}, false},
    };
    // Opened before the table's type is changed, so the save has to read the type again for each
    // turn.
    Lista();
    for (const Tipo& t : tipos) {
        SCOPED_TRACE(t.tipo);
        sessao->execute("UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_PRECO = :T WHERE SEQUENCIAL_TABELA_PRECO = 2",
                        {{"T", t.tipo}});
        for (const auto& sql : t.antes)
            sessao->execute(sql);
        dialogs.AnswerAll(rtl::mrNo);
        const std::size_t inicio = dialogs.Calls().size();
        Altera(1003, [&](DetalheEspiao& d) {
            Poe("PEDIDO_CLIENTE", std::string("OC-") + t.tipo);
            EXPECT_EQ(Grava(d), t.aceita);
            // A refused order is still open with its edit pending and has to be left before the
            // next turn can open it.
            if (!t.aceita) d.B_SairClick(d.B_Sair);
        });
        // The dialogs are searched for this one text, so that another message cannot pass for the
        // refusal under test.
        bool recusou = false;
        for (std::size_t i = inicio; i < dialogs.Calls().size(); ++i)
            recusou = recusou || dialogs.Calls()[i].Request.Text ==
                                     "Esta Condição de Pagamento não está cadastrada para a tabela de preço "
                                     "informada !";
        EXPECT_EQ(recusou, !t.aceita);
    }
}

// ---- after the save: the table locked, the delivery limit, the focus -----------------------------

TEST_F(DetalheGravacaoTest, BusinessDaysSkipTheWeekend) {
    Lista();
    // Drops the time of day, so that adding whole numbers gives whole days to compare with.
    const double sexta = std::floor(kPrimeiroMarco); // Friday 01/03/2024
    struct Caso {
        int dias;
        double esperado;
    };
    // Counted from Friday: 0 stays on it, 1 is Monday (+3), 3 is Wednesday (+5), 5 is the next
    // Friday (+7) and 6 crosses a second weekend to Monday (+10).
    for (const Caso c : {Caso{0, sexta}, Caso{1, sexta + 3}, Caso{3, sexta + 5}, Caso{5, sexta + 7},
                         Caso{6, sexta + 10}}) {
        SCOPED_TRACE(c.dias);
        EXPECT_EQ(static_cast<double>(janela->SomaDiasUteis(c.dias, rtl::TDateTime(sexta))), c.esperado);
    }
    // From a Saturday the first business day is Monday.
    EXPECT_EQ(static_cast<double>(janela->SomaDiasUteis(1, rtl::TDateTime(sexta + 1))), sexta + 3);
}

struct LimiteEntrega {
    const char* nome;
    // "U" counts business days and "C" calendar days.
    const char* tipo;
    int dias;
    int entrega; // days after the emission date
    bool aceita;
};

std::ostream& operator<<(std::ostream& os, const LimiteEntrega& l) {
    return os << l.nome;
}

class LimiteEntregaTest : public DetalheGravacaoTest, public ::testing::WithParamInterface<LimiteEntrega> {};

TEST_P(LimiteEntregaTest, DeliveryDateAtTheLimitIsAcceptedOneDayLaterRolledBack) {
    const LimiteEntrega& caso = GetParam();
    // The limit is stored before the list opens, so it holds from the start of the order's
    // editing.
    sessao->execute("UPDATE MORVA_VEN.PARAMETROS SET DIAS_MAXIMO_ENTREGA = :D, TIPO_DIAS_MAXIMO_ENTREGA = :T "
                    "WHERE CODIGO_EMPRESA = 1",
                    {{"D", caso.dias}, {"T", caso.tipo}});
    Lista();
    const double emissao = std::floor(kPrimeiroMarco); // order 1003 is of today, a Friday
    // Read as formatted text, so that dates are compared by day and not as floating numbers.
    const std::string entregaAntes = Coluna(1003, "TO_CHAR(DATA_ENTREGA, 'DD/MM/YYYY')");
    dialogs.AnswerAll(rtl::mrNo);
    Altera(1003, [&](DetalheEspiao& d) {
        // The offsets in the rows count from the emission date, and the business day cases work
        // out only if it is this Friday.
        ASSERT_EQ(std::floor(M().FieldByName("DATA_EMISSAO")->AsFloat()), emissao);
        // Ticked before the date is typed, since this box is tied to the delivery date and could
        // otherwise affect the typed value.
        d.CheckBox1->SetChecked(true);
        Poe("DATA_ENTREGA", rtl::Variant(rtl::TDateTime(emissao + caso.entrega)));
        Poe("PEDIDO_CLIENTE", "OC-ENTREGA");
        const std::size_t inicio = dialogs.Calls().size();
        EXPECT_EQ(Grava(d), caso.aceita);
        std::vector<std::string> textos;
        for (std::size_t i = inicio; i < dialogs.Calls().size(); ++i)
            if (dialogs.Calls()[i].Request.Text != "Fechar o pedido?") textos.push_back(dialogs.Calls()[i].Request.Text);
        if (caso.aceita) {
            EXPECT_TRUE(textos.empty());
        } else {
            ASSERT_EQ(textos.size(), 1u);
            // The text carries the limit and, for type U only, the word for business days: "3 dias
            // úteis" against "3 dias".
            EXPECT_EQ(textos[0], "Data de Entrega ultrapassou o limite permitido de " + std::to_string(caso.dias) +
                                     " dias" + (std::string(caso.tipo) == "U" ? " úteis" : "") +
                                     "! Verificar o Parametro \"Dias Máximo Entrega\" nos cadastro de "
                                     "Parametro Comercial!");
            EXPECT_EQ(dialogs.Calls().back().Request.Icon, rtl::mtError);
            d.B_SairClick(d.B_Sair);
        }
    });
    // One comparison for both outcomes: the typed value is stored exactly when the date is
    // accepted.
    EXPECT_EQ(Coluna(1003, "PEDIDO_CLIENTE") == "OC-ENTREGA", caso.aceita);
    if (!caso.aceita) {
        EXPECT_EQ(Coluna(1003, "TO_CHAR(DATA_ENTREGA, 'DD/MM/YYYY')"), entregaAntes);
    }
}

// Three business days from Friday end on Wednesday, so 5 days later passes and 6 does not; three
// calendar days pass at 3 and fail at 4. A limit of 0 leaves only the emission day itself. A date
// before the emission is refused with the same text as one that is too late.
INSTANTIATE_TEST_SUITE_P(
    Verificacoes, LimiteEntregaTest,
    ::testing::Values(LimiteEntrega{"UteisNoLimite", "U", 3, 5, true},
                      LimiteEntrega{"UteisUmDiaDepois", "U", 3, 6, false},
                      LimiteEntrega{"UteisZeroDias", "U", 0, 0, true},
                      LimiteEntrega{"UteisZeroDiasAmanha", "U", 0, 1, false},
                      LimiteEntrega{"CorridosNoLimite", "C", 3, 3, true},
                      LimiteEntrega{"CorridosUmDiaDepois", "C", 3, 4, false},
                      LimiteEntrega{"AntesDaEmissao", "C", 3, -1, false}),
    [](const ::testing::TestParamInfo<LimiteEntrega>& i) { return std::string(i.param.nome); });

TEST_F(DetalheGravacaoTest, AfterASaveTheTableIsLockedAndTheFocusGoesToTheFirstFreeControl) {
    Lista();
    dialogs.AnswerAll(rtl::mrNo);
    Altera(1003, [&](DetalheEspiao& d) {
        // Both controls are enabled by hand so that the save has something to lock; had they been
        // disabled from the start, the checks below would prove nothing.
        d.DBEdit5->SetEnabled(true);
        d.B_TabelaPreco->SetEnabled(true);
        // Kept because unticking the box on the next line can replace the date.
        const rtl::Variant entrega = M().FieldByName("DATA_ENTREGA")->Value();
        d.CheckBox1->SetChecked(false);
        // Unticking runs the delivery-date rule; the save below needs the order's date again.
        M().FieldByName("DATA_ENTREGA")->SetValue(entrega);
        ASSERT_FALSE(M().FieldByName("DATA_ENTREGA")->IsNull());
        Poe("PEDIDO_CLIENTE", "OC-FOCO");
        // Puts the focus on the last candidate, so the save has to move it for the test to pass.
        d.PageControl1->SetFocus();
        EXPECT_TRUE(Grava(d));
        EXPECT_FALSE(d.DBEdit5->Enabled());
        EXPECT_EQ(d.DBEdit5->Color(), rtl::clBtnFace);
        EXPECT_FALSE(d.B_TabelaPreco->Enabled());
        // The expected control is worked out with the same preference as the save: the first of
        // the four, in this order, that can take the focus. Which one that is depends on what the
        // window has enabled.
        rtl::TWinControl* primeiro = nullptr;
        for (rtl::TWinControl* c : std::initializer_list<rtl::TWinControl*>{d.DBEdit1, d.dbEquipeVenda,
                                                                          d.Panel_AgenteCliente, d.PageControl1})
            if (primeiro == nullptr && c->CanFocus()) primeiro = c;
        ASSERT_NE(primeiro, nullptr);
        // The focus was already on the page control before the save. If it were also the expected
        // one, a save that moved nothing would pass.
        EXPECT_NE(primeiro, d.PageControl1); // something before the page control takes it
        ASSERT_NE(d.ActiveControl(), nullptr);
        EXPECT_EQ(d.ActiveControl()->Name(), primeiro->Name());
    });
}

} // namespace
} // namespace kortavo::testing
