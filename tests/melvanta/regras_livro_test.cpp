// The save rule book through the record window's save: the refusals with their exact boxes and
// their passing neighbours, the order of the book, what a refusal leaves and rolls back, and the
// silent completions.
#include "platform/core/DateUtils.h"
#include "tests/melvanta/detalhe_fixture.h"

#include <optional>
#include <utility>
#include <vector>

namespace melvanta::testing {
namespace {

// The box constants hold the whole text handed to dialogos.Expect, so the CRLF, the doubled words
// and the trailing blank are part of it. The cases for this one fix that a start mark with no end
// mark after it is refused (start missing its end, or end placed first), while an end mark alone
// is let through.
constexpr const char* kDanfe =
    "Atenção: Verifique nos Dados Adicionais DANFE, o trecho de observação para consumidor final.\r\n"
    "A variável <inicio_trecho_consumidor_final> deve estar posicionada ANTES da variável "
    "<final_trecho_consumidor_final> ";
// Differs from the exit text in one word only, which is how a case tells which of the two series
// columns was refused. The range includes both its ends: the cases take the entry series at its
// lower edge (919 refused, 920 saved) and the exit series at its upper edge (969 saved, 970
// refused).
constexpr const char* kSerieEntrada =
    "Série de NF-e Entrada Produtor Rural fora do intervalo permitido (920 a 969)! Por favor, verifique!";
constexpr const char* kSerieSaida =
    "Série de NF-e Saída Produtor Rural fora do intervalo permitido (920 a 969)! Por favor, verifique!";
// One text answers three inputs while LIMITA_DATA_ROMANEIO is 1: days of 0, of -3 and Null. With
// the switch at 0 the same -3 is saved, so the days count only while the limit is on.
constexpr const char* kRomaneio =
    "Verifique! a Quantidade de Dias para Limitar a Data do Romaneio deve ser maior que 0";
// All or nothing over four columns. A species of 5 alone is refused, while company 0, account 10,
// species 5 and cost object 1 are saved together: a company of 0 counts as filled in, so the rule
// must test for Null and not for zero.
constexpr const char* kIcmsSt =
    "Se algum campo da aba ICMS, Parâmetros para Pagamentos da Guia de ICMS-ST Antecipado "
    "estiver preenchido, os demais também deverão conter valores! ";
// Shared by the unloading expense and the delivery fee expense. The text cannot tell the two
// apart, so their cases also name the edit that must have the focus.
constexpr const char* kDebito = "Tipo Despesa inválido. Só é permitido informar um Tipo Despesa de Crédito.";
// Expected for both a Null and a 0 in COTA_QUANTIDADE_DIAS while COTA_FATURAMENTO_ATE is 1; a
// quota of 1 day is the smallest value the cases save.
constexpr const char* kCota = "ATENÇÃO! A Quantidade de Dias de Limitar Cota de Faturamento deverá ser maior "
                              "que zero. Por favor verifique.";
// The hours are typed as fractions of a day with a decimal comma: 0,3333 is just under 08:00 and
// 0,75 is 18:00. Equal hours have this text of their own, apart from the one for a start later
// than the end (0,75 to 0,3333).
constexpr const char* kHorasIguais =
    "Horário Inicial e Horário Final não podem ser iguais. Por favor verifique!";
constexpr const char* kHorasInvertidas =
    "Atenção! Hora inicial não pode ser maior que a hora final, por favor verifique.";
// Expected when the text exists but belongs to another process: register 17 has
// ID_PROCESSO_NOTIFICACAO 7 and is refused, while 15 has 5 and is saved. Number 99 is in no
// register and gets the other text, so existence and kind are told apart.
constexpr const char* kLogisticaTipo = "ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de "
                                       "Vendas não é do Tipo Logística.";
constexpr const char* kLogisticaNenhum =
    "ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de "
    "Vendas não cadastrado.";
// Passed as the antes of the delivery fee cases, so the switch is already on in the stored row
// when the window opens. With it on, a Null expense code and the debit code 30 are refused and the
// credit code 40 is saved.
constexpr const char* kTaxaEntregaLigada =
    "UPDATE MORVA_VEN.PARAMETROS SET TAXA_ENTREGA_SETOR = 1 WHERE CODIGO_EMPRESA = 1;";
// Today is still accepted and tomorrow is refused; the cases write both through the @hoje and
// @amanha marks of Poe, so the boundary moves with the day the test runs.
constexpr const char* kDataFaturamento =
    "A Data informada para o Controle de Data de Faturamento é inválida, porque é maior que a data atual!";

// The registers the cases read.
constexpr const char* kCadastros = R"(
INSERT INTO MORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, OPERACAO) VALUES (50, 'Venda', 1, 'V');
INSERT INTO MORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, OPERACAO) VALUES (51, 'Transferência', 1, 'R');
INSERT INTO MORVA_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, CODIGO_DESPESA, DESCRICAO, TIPO_DESPESA) VALUES (3, 30, 'Descarga débito', 'D');
INSERT INTO MORVA_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, CODIGO_DESPESA, DESCRICAO, TIPO_DESPESA) VALUES (4, 40, 'Descarga crédito', 'C');
INSERT INTO MORVA_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO) VALUES (5, 55, 'Desossa');
INSERT INTO MORVA_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO) VALUES (8, 'BLQ', 'Bloqueado');
INSERT INTO MORVA.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO) VALUES (15, 'Fechamento de frete', 5);
INSERT INTO MORVA.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO) VALUES (17, 'Liberação de preço', 7);
INSERT INTO MORVA_FIN.TIPO_CADASTRO (ID_TIPO_CADASTRO, CODIGO, DESCRICAO) VALUES (1, 'A', 'Atacado');
UPDATE MORVA_VEN.PARAMETROS SET OBSERVACAO = 'Etiquetas devolvidas', ID_SETOR_INDUSTRIA = 5, ID_MOTIVO_BLOQUEIO = 6,
  SITUACAO_CLIENTE_INATIVO = 8 WHERE CODIGO_EMPRESA = 1;
)";

using Campos = std::vector<std::pair<const char*, const char*>>; // column, text (nullptr: Null)

// One row of the parameter table. The cases fill it by position, so the order of the members is
// part of every case: a member added in the middle shifts the values after it, and a case that
// needs a late member has to spell out the defaults before it. New members belong at the end, with
// a default.
struct CasoRecusa {
    // Also becomes the suffix of the generated test name, so it must be unique within the table
    // and keep to characters GoogleTest accepts there: plain letters and digits, no blanks or
    // accents.
    const char* nome;
    Campos campos;
    const char* caixa; // nullptr: the row is saved
    // Compared only when a box is expected; in a case that is saved it is just a placeholder for
    // the position.
    rtl::TMsgDlgType icone;
    const char* danfe = nullptr; // typed into the DANFE memo
    // The control that has the focus after the refusal. Unless the book shows its page itself
    // (mostraPagina false), the test shows the pages holding it first: a control on a hidden page
    // cannot take the focus.
    const char* foco = nullptr;
    // Matters only together with foco. False leaves the pages as the window opened them, so the
    // focus check then also proves that the book turned to the right page.
    bool mostraPagina = true;
    const char* linhaGrade = nullptr; // the focused row of the grid that has the focus
    // SQL run after the common registers, for what must be in the stored row or in another table
    // before the window reads it. Columns that can be changed in the open window go in campos.
    const char* antes = nullptr;      // stored before the window opens
    const char* clique = nullptr;     // clicked (on its shown page) before the columns are set
};

// Makes every page holding the control the active page of its page control, outermost first.
void MostraControle(TF_ParametrosVendaDetalhe& d, const char* nome) {
    auto* controle = d.Controle<rtl::TControl>(nome);
    ASSERT_NE(controle, nullptr) << nome;
    std::vector<rtl::TTabSheet*> abas;
    // Walks from the parent up to the top and puts each sheet in front of those already found. For
    // a control on sheet B, itself inside sheet A, the walk meets B, then A, and leaves A, B.
    for (rtl::TWinControl* p = controle->Parent(); p != nullptr; p = p->Parent())
        if (auto* aba = dynamic_cast<rtl::TTabSheet*>(p)) abas.insert(abas.begin(), aba);
    for (rtl::TTabSheet* aba : abas) {
        // A page already in front is skipped, so the result of SelectPage is asserted only where a
        // change of page is really needed.
        if (aba->PageControl()->ActivePage() == aba) continue;
        ASSERT_TRUE(aba->PageControl()->SelectPage(aba)) << aba->Name();
    }
}

// Writes straight into the fields of the window's dataset, in the order listed, without going
// through the edits. The row must be open for editing, which also holds after a refusal, so a
// script may call this again to correct a value and save once more.
void Poe(TF_ParametrosVendaDetalhe& d, const Campos& campos) {
    for (const auto& [coluna, valor] : campos) {
        rtl::TField* f = d.MainTable->FieldByName(coluna);
        // The null test has to come first, because building a std::string from a null pointer is
        // undefined. Null and text are different inputs to the rules: nullptr clears the field,
        // while "0" stores a zero.
        if (valor == nullptr)
            f->Clear();
        else if (std::string(valor) == "@hoje")
            f->SetAsDateTime(rtl::Date());
        else if (std::string(valor) == "@amanha")
            f->SetAsDateTime(rtl::TDateTime(rtl::Date() + 1));
        else
            f->SetAsString(valor);
    }
}

// Common ground of the cases: Prepara fills the registers first, then Salva opens the row and runs
// the script. The other order would let the window read a row without the values the case depends
// on.
class RegrasTest : public DetalheTest {
protected:
    // Does not save by itself: the script clicks B_Grava, or leaves with Sai when the save was
    // refused. The default company 1 is the row that the common registers and the extra scripts
    // update.
    void Salva(std::function<void(TF_ParametrosVendaDetalhe&)> script, int empresa = 1) {
        Altera(std::move(script), empresa);
        // Lets messages still queued by the window run before the caller looks at the boxes and at
        // the stored row.
        Application->ProcessMessages();
    }
    void Prepara(const std::string& script = "") {
        // The extra script runs last, so it can build on the common registers or overwrite them,
        // as the update to ID_TIPO_CADASTRO = 1 does with a type inserted just before it.
        db->runScript(std::string(kCadastros) + script);
        // The list's table is closed and opened again because the script changed the rows behind
        // it; without this the list could still hold the values read earlier.
        Lista().MainTable->Close();
        Lista().MainTable->Open();
    }
    // The memo's pages are chosen by name on two page controls, PageControl1 first, so that the
    // text can be typed into mmDados on a page in view.
    void MostraDanfe(TF_ParametrosVendaDetalhe& d) {
        ASSERT_TRUE(d.PageControl1->SelectPage(d.Controle<rtl::TTabSheet>("TabSheet5")));
        ASSERT_TRUE(d.PageControl4->SelectPage(d.Controle<rtl::TTabSheet>("TabSheet21")));
    }
};

class Recusas : public RegrasTest, public ::testing::WithParamInterface<CasoRecusa> {};

// Each case takes one of two ways: with no caixa the click must take the row out of edit; with
// one, the click must raise exactly that box and leave the window open with the row still in edit.
TEST_P(Recusas, EachRuleRefusesWithItsOwnBoxAndItsNeighbourPasses) {
    const CasoRecusa& c = GetParam();
    Prepara(c.antes != nullptr ? c.antes : "");
    Salva([&](TF_ParametrosVendaDetalhe& d) {
        if (c.foco != nullptr && c.mostraPagina) MostraControle(d, c.foco);
        // The click comes before Poe so that the columns of the case have the last word over
        // whatever the click sets off. In AbatimentoSemTipoBaixa the check box is clicked first
        // and the write-off code is cleared after it.
        if (c.clique != nullptr) {
            MostraControle(d, c.clique);
            Click(*d.Controle<rtl::TControl>(c.clique));
        }
        Poe(d, c.campos);
        // Typed into the memo through the control instead of being set by Poe, which is why the
        // DANFE cases leave their columns empty.
        if (c.danfe != nullptr) {
            MostraDanfe(d);
            testsupport::Retype(*d.mmDados, c.danfe);
        }
        // The return leaves only the script, so the check on pending boxes at the end of the test
        // still runs for a saved row.
        if (c.caixa == nullptr) {
            Click(*d.B_Grava);
            EXPECT_NE(d.MainTable->State(), rtl::dsEdit) << "the row is saved";
            return;
        }
        // The answer has to be announced before the click, since the box comes up while the click
        // is being handled.
        dialogos.Expect(c.caixa);
        Click(*d.B_Grava);
        // Stops here when no box came, because back() on an empty list is undefined.
        ASSERT_FALSE(dialogos.Calls().empty());
        EXPECT_EQ(dialogos.Calls().back().Request.Icon, c.icone);
        EXPECT_EQ(dialogos.Calls().size(), 1u) << "one box, then the silent abort";
        EXPECT_TRUE(d.Visible());
        EXPECT_EQ(d.MainTable->State(), rtl::dsEdit);
        if (c.foco != nullptr) {
            auto* foco = d.Controle<rtl::TWinControl>(c.foco);
            ASSERT_NE(foco, nullptr) << c.foco;
            EXPECT_TRUE(foco->Focused()) << c.foco << " has the focus";
            if (c.linhaGrade != nullptr) {
                // Focus on the grid alone does not say which setting is at fault, so the focused
                // row is compared as well, by the row object and not by its caption.
                auto* grade = dynamic_cast<rtl::TcxCustomVerticalGrid*>(foco);
                ASSERT_NE(grade, nullptr);
                EXPECT_EQ(grade->FocusedRow(), d.Controle<rtl::TcxCustomRow>(c.linhaGrade)) << c.linhaGrade;
            }
        }
        // A refused row is still in edit, so the script has to leave the window itself; the saved
        // cases have returned before this point.
        Sai(d);
    });
    EXPECT_EQ(dialogos.Pending(), 0);
}

// Most refusals stand beside a neighbour that differs in one value and is saved, such as
// DIAS_DATA_ROMANEIO 0 and 2 or CATEGORIA_TRANSFERENCIA 50 (OPERACAO V) and 51 (OPERACAO R). The
// neighbour shows that the rule refuses the value and not the column. When a limit moves, change
// both sides of the pair. The codes used here must agree with kCadastros: 30 is the debit expense,
// 40 the credit one, and 99 and 999 must stay unregistered.
INSTANTIATE_TEST_SUITE_P(
    Livro, Recusas,
    ::testing::Values(
        CasoRecusa{"Serie920", {{"SERIE_NFE_ENT_PRODUTOR_RURAL", "920"}}, nullptr, rtl::mtError},
        CasoRecusa{"Serie969", {{"SERIE_NFE_SAI_PRODUTOR_RURAL", "969"}}, nullptr, rtl::mtError},
        CasoRecusa{"Serie919", {{"SERIE_NFE_ENT_PRODUTOR_RURAL", "919"}}, kSerieEntrada, rtl::mtError},
        CasoRecusa{"Serie970", {{"SERIE_NFE_SAI_PRODUTOR_RURAL", "970"}}, kSerieSaida, rtl::mtError},
        CasoRecusa{"RomaneioZero",
                   {{"LIMITA_DATA_ROMANEIO", "1"}, {"DIAS_DATA_ROMANEIO", "0"}},
                   kRomaneio,
                   rtl::mtError},
        CasoRecusa{"RomaneioNegativo",
                   {{"LIMITA_DATA_ROMANEIO", "1"}, {"DIAS_DATA_ROMANEIO", "-3"}},
                   kRomaneio,
                   rtl::mtError},
        CasoRecusa{"RomaneioVazio",
                   {{"LIMITA_DATA_ROMANEIO", "1"}, {"DIAS_DATA_ROMANEIO", nullptr}},
                   kRomaneio,
                   rtl::mtError},
        CasoRecusa{"RomaneioDesligado",
                   {{"LIMITA_DATA_ROMANEIO", "0"}, {"DIAS_DATA_ROMANEIO", "-3"}},
                   nullptr,
                   rtl::mtError},
        CasoRecusa{"RomaneioDoisDias",
                   {{"LIMITA_DATA_ROMANEIO", "1"}, {"DIAS_DATA_ROMANEIO", "2"}},
                   nullptr,
                   rtl::mtError},
        CasoRecusa{"DanfeFinalAntes",
                   {},
                   kDanfe,
                   rtl::mtWarning,
                   "a <final_trecho_consumidor_final> b <inicio_trecho_consumidor_final> c"},
        CasoRecusa{"DanfeSemFinal", {}, kDanfe, rtl::mtWarning, "<inicio_trecho_consumidor_final> texto"},
        CasoRecusa{"DanfeSoFinal", {}, nullptr, rtl::mtWarning, "texto <final_trecho_consumidor_final>"},
        CasoRecusa{"IcmsStSoEspecie", {{"CODIGO_ESPECIE_ANT", "5"}}, kIcmsSt, rtl::mtError},
        CasoRecusa{"IcmsStEmpresaZero",
                   {{"EMPRESA_LOCAL_ICMSST_ANT", "0"},
                    {"CONTA", "10"},
                    {"CODIGO_ESPECIE_ANT", "5"},
                    {"OBJETO_CUSTO_ICMSST_ANT", "1"}},
                   nullptr,
                   rtl::mtError},
        CasoRecusa{"CategoriaTransferenciaDesconhecida",
                   {{"CATEGORIA_TRANSFERENCIA", "999"}},
                   "Categoria não cadastrada!",
                   rtl::mtWarning,
                   nullptr,
                   "DBEdit57"},
        CasoRecusa{"CategoriaFreteSaidaDesconhecida",
                   {{"CATEGORIA_FRETE_SAIDA", "999"}},
                   "Categoria não cadastrada!",
                   rtl::mtWarning,
                   nullptr,
                   "DBEdit58"},
        CasoRecusa{"CategoriaFreteSaidaAtiva", {{"CATEGORIA_FRETE_SAIDA", "50"}}, nullptr, rtl::mtWarning},
        CasoRecusa{"TransferenciaNaoR",
                   {{"CATEGORIA_TRANSFERENCIA", "50"}},
                   "Categoria de Saída de Transferência inválida! ",
                   rtl::mtError},
        CasoRecusa{"TransferenciaR", {{"CATEGORIA_TRANSFERENCIA", "51"}}, nullptr, rtl::mtError},
        CasoRecusa{"DescargaDebito",
                   {{"CODIGO_DESPESA_DESCARGA", "30"}},
                   kDebito,
                   rtl::mtWarning,
                   nullptr,
                   "edtDespesaDescarga"},
        CasoRecusa{"DescargaDesconhecida",
                   {{"CODIGO_DESPESA_DESCARGA", "99"}},
                   "Tipo Despesa inválido ou não cadastrado.",
                   rtl::mtWarning,
                   nullptr,
                   "edtDespesaDescarga"},
        CasoRecusa{"TaxaEntregaSemDespesa",
                   {{"CODIGO_DESPESA_TAXA_ENTREGA", nullptr}},
                   "ATENÇÃO! É obrigatório informar a Despesa Taxa Entrega. Por favor verifique.",
                   rtl::mtError,
                   nullptr,
                   "edtDespesaTaxaEntrega",
                   true,
                   nullptr,
                   kTaxaEntregaLigada},
        CasoRecusa{"TaxaEntregaDebito",
                   {{"CODIGO_DESPESA_TAXA_ENTREGA", "30"}},
                   kDebito,
                   rtl::mtWarning,
                   nullptr,
                   "edtDespesaTaxaEntrega",
                   true,
                   nullptr,
                   kTaxaEntregaLigada},
        CasoRecusa{"TaxaEntregaCredito",
                   {{"CODIGO_DESPESA_TAXA_ENTREGA", "40"}},
                   nullptr,
                   rtl::mtWarning,
                   nullptr,
                   nullptr,
                   true,
                   nullptr,
                   kTaxaEntregaLigada},
        CasoRecusa{"AbatimentoSemTipoBaixa",
                   {{"CODIGO_BAIXA_DEVOLUCAO", nullptr}},
                   "Se utiliza Abatimento de Título na Devolução, é necessário informar o Tipo de Baixa!",
                   rtl::mtError,
                   nullptr,
                   "DBEdit23",
                   true,
                   nullptr,
                   nullptr,
                   "DBCheckBox16"},
        CasoRecusa{"EmitenteDesconhecido",
                   {{"CODIGO_EMITENTE", "999"}},
                   "ATENÇÃO! Emitente não localizado, por favor verifique!",
                   rtl::mtWarning,
                   nullptr,
                   "edtEmitente"},
        CasoRecusa{"TipoCadastroDesconhecido",
                   {{"CODIGO_TIPO_CADASTRO", "ZZ"}},
                   "Tipo Cadastro não encontrado!",
                   rtl::mtCustom,
                   nullptr,
                   "DBEdittipocadastro"},
        CasoRecusa{"TipoCadastroConhecido",
                   {{"CODIGO_TIPO_CADASTRO", "A"}},
                   nullptr,
                   rtl::mtCustom,
                   nullptr,
                   nullptr,
                   true,
                   nullptr,
                   "UPDATE MORVA_VEN.PARAMETROS SET ID_TIPO_CADASTRO = 1 WHERE CODIGO_EMPRESA = 1;"},
        CasoRecusa{"TextoLogisticaDesconhecido",
                   {{"ID_AUTO_TEXTO_LOGISTICA", "99"}},
                   kLogisticaNenhum,
                   rtl::mtWarning,
                   nullptr,
                   "edtAutoTextoEmail",
                   false},
        CasoRecusa{"TextoLogisticaOutroProcesso",
                   {{"ID_AUTO_TEXTO_LOGISTICA", "17"}},
                   kLogisticaTipo,
                   rtl::mtWarning,
                   nullptr,
                   "edtAutoTextoEmail",
                   false},
        CasoRecusa{"TextoLogistica", {{"ID_AUTO_TEXTO_LOGISTICA", "15"}}, nullptr, rtl::mtWarning},
        CasoRecusa{"DescargaCredito", {{"CODIGO_DESPESA_DESCARGA", "40"}}, nullptr, rtl::mtWarning},
        CasoRecusa{"CotaVazia",
                   {{"COTA_FATURAMENTO_ATE", "1"}, {"COTA_QUANTIDADE_DIAS", nullptr}},
                   kCota,
                   rtl::mtWarning,
                   nullptr,
                   "DBVerticalGrid_Faturamento",
                   false,
                   "DBVerticalGrid_FaturamentoCOTA_QUANTIDADE_DIAS"},
        CasoRecusa{"CotaZero",
                   {{"COTA_FATURAMENTO_ATE", "1"}, {"COTA_QUANTIDADE_DIAS", "0"}},
                   kCota,
                   rtl::mtWarning,
                   nullptr,
                   "DBVerticalGrid_Faturamento",
                   false,
                   "DBVerticalGrid_FaturamentoCOTA_QUANTIDADE_DIAS"},
        CasoRecusa{
            "HoraSaidaManualSemMetodoM",
            {},
            "Informar manualmente o horário de saída é permitido somente quando o método de faturamente "
            "for \"M\"",
            rtl::mtWarning,
            nullptr,
            "DBVerticalGrid_Faturamento",
            false,
            "DBVerticalGrid_FaturamentoDBEditorHORA_SAIDA_FATURAMENTO",
            "UPDATE MORVA_VEN.PARAMETROS SET HORA_SAIDA_FATURAMENTO = 1 WHERE CODIGO_EMPRESA = 1;"},
        CasoRecusa{"HoraSaidaManualComMetodoM",
                   {},
                   nullptr,
                   rtl::mtWarning,
                   nullptr,
                   nullptr,
                   true,
                   nullptr,
                   "UPDATE MORVA_VEN.PARAMETROS SET HORA_SAIDA_FATURAMENTO = 1 WHERE CODIGO_EMPRESA = 1;"
                   "INSERT INTO MORVA.CONFIG_MORVA (CALCULO_FATURAMENTO) VALUES ('METODO_M');"},
        CasoRecusa{"CotaUm",
                   {{"COTA_FATURAMENTO_ATE", "1"}, {"COTA_QUANTIDADE_DIAS", "1"}},
                   nullptr,
                   rtl::mtWarning},
        CasoRecusa{"HorasIguais",
                   {{"ATIVA_HORARIO_PEDIDOS", "1"}, {"HORA_INICIAL", "0,3333"}, {"HORA_FINAL", "0,3333"}},
                   kHorasIguais,
                   rtl::mtError},
        CasoRecusa{"HorasInvertidas",
                   {{"ATIVA_HORARIO_PEDIDOS", "1"}, {"HORA_INICIAL", "0,75"}, {"HORA_FINAL", "0,3333"}},
                   kHorasInvertidas,
                   rtl::mtError},
        CasoRecusa{"HorasEmOrdem",
                   {{"ATIVA_HORARIO_PEDIDOS", "1"}, {"HORA_INICIAL", "0,3333"}, {"HORA_FINAL", "0,75"}},
                   nullptr,
                   rtl::mtError},
        CasoRecusa{"DataFaturamentoHoje",
                   {{"ATIVAR_CONTROLE_DT_FATURAMENTO", "1"}, {"DATA_INICIO_CONTROLE_FAT", "@hoje"}},
                   nullptr,
                   rtl::mtError},
        CasoRecusa{"DataFaturamentoAmanha",
                   {{"ATIVAR_CONTROLE_DT_FATURAMENTO", "1"}, {"DATA_INICIO_CONTROLE_FAT", "@amanha"}},
                   kDataFaturamento,
                   rtl::mtError},
        CasoRecusa{"SetorAtivoNulo",
                   {{"ATIVA_BLOQUEIO_DEVOLUCAO", "1"}, {"CODIGO_SETOR", "55"}},
                   "Setor Responsável Desossa inativo no sistema.",
                   rtl::mtWarning},
        // The reception layouts: a layout the server does not know counts as inactive.
        CasoRecusa{"LayoutTesteiraInativo",
                   {{"ID_LAYOUT_TESTEIRA_RECEPCAO", "424242"}},
                   "O \"Layout Testeira\" (424242) da aba \"Recepção de Produtos\" encontra-se inativo! Por "
                   "favor, verifique! ",
                   rtl::mtWarning,
                   nullptr,
                   "dbLayoutTesteira"},
        CasoRecusa{"LayoutTendalInativo",
                   {{"ID_LAYOUT_TENDAL_RECEPCAO", "424243"}},
                   "O \"Layout Tendal\" (424243) da aba \"Recepção de Produtos\" encontra-se inativo! Por "
                   "favor, verifique! ",
                   rtl::mtWarning,
                   nullptr,
                   "dbLayoutTendal"},
        CasoRecusa{"LayoutsVazios",
                   {{"ID_LAYOUT_TESTEIRA_RECEPCAO", nullptr}, {"ID_LAYOUT_TENDAL_RECEPCAO", nullptr}},
                   nullptr,
                   rtl::mtWarning},
        // The shipping grid: the client label layout focuses the grid on its row.
        CasoRecusa{"LayoutEtiquetaExpedicaoInativo",
                   {{"LAYOUT_ETQ_CLIENTE_EXPEDICAO", "424244"}},
                   "O \"Layout Etiqueta\" (424244) da aba \"Expedição\" encontra-se inativo! Por favor, "
                   "verifique! ",
                   rtl::mtWarning,
                   nullptr,
                   "cxDBVerticalGrid1",
                   true,
                   "cxDBVerticalGrid1LAYOUT_ETQ_CLIENTE_EXPEDICAO"},
        CasoRecusa{"LayoutEtiquetaExpedicaoAtivo",
                   {{"LAYOUT_ETQ_CLIENTE_EXPEDICAO", "424245"}},
                   nullptr,
                   rtl::mtWarning,
                   nullptr,
                   nullptr,
                   true,
                   nullptr,
                   "INSERT INTO MORVA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO) VALUES (424245, "
                   "'Caixa', 1);"},
        CasoRecusa{"RemessaArmazenagemSemMovimento",
                   {{"UTILIZA_REMESSA_ARMAZENAGEM", "1"}, {"TIPO_MOV_ARMAZENAGEM", nullptr}},
                   "A opção Utiliza Remessa Armazenagem está preenchida! Informe o campo Tipo Mov. Estoque "
                   "corretamente ! ",
                   rtl::mtError},
        CasoRecusa{"RemessaArmazenagemComMovimento",
                   {{"UTILIZA_REMESSA_ARMAZENAGEM", "1"}, {"TIPO_MOV_ARMAZENAGEM", "7"}},
                   nullptr,
                   rtl::mtError}),
    [](const ::testing::TestParamInfo<CasoRecusa>& i) { return std::string(i.param.nome); });

// Two broken rules: only the earlier one speaks, and what the book wrote before it stays.
TEST_F(RegrasTest, ARowBreakingTwoRulesShowsOnlyTheEarlierBoxAndKeepsWhatTheBookWrote) {
    Prepara();
    Salva([&](TF_ParametrosVendaDetalhe& d) {
        // Two rules are broken at once: series 970 is above 969, and the romaneio limit is on with
        // 0 days. VALIDA_LINHA_PROD_PEDIDO_WEB is cleared as a marker, to see later whether the
        // book got as far as the step that fills it.
        Poe(d, {{"VALIDA_LINHA_PROD_PEDIDO_WEB", nullptr},
                {"SERIE_NFE_SAI_PRODUTOR_RURAL", "970"},
                {"LIMITA_DATA_ROMANEIO", "1"},
                {"DIAS_DATA_ROMANEIO", "0"}});
        // Only the romaneio box is announced although the series is wrong too: this fixes that the
        // romaneio rule stands before the series rules in the book.
        dialogos.Expect(kRomaneio);
        Click(*d.B_Grava);
        EXPECT_EQ(dialogos.Calls().size(), 1u);
        // Four days satisfy the romaneio rule and the series is left at 970, so the second save
        // runs further into the book and stops at the next broken rule. The row needs no
        // reopening, as the first refusal left it in edit.
        Poe(d, {{"DIAS_DATA_ROMANEIO", "4"}});
        dialogos.Expect(kSerieSaida);
        Click(*d.B_Grava);
        EXPECT_EQ(d.MainTable->State(), rtl::dsEdit);
        // Step 10 runs after the series steps: nothing of it yet; step 2 ran.
        EXPECT_TRUE(d.MainTable->FieldByName("VALIDA_LINHA_PROD_PEDIDO_WEB")->IsNull());
        EXPECT_EQ(d.MainTable->FieldByName("HORA_BLOQUEIO_INATIVIDADE")->AsFloat(), 0);
        Sai(d);
    });
}

// The one box here belongs to the registration type, which the user may not change; it does not
// stop the save. The other corrections must happen with no box at all, hence the count of one at
// the end.
TEST_F(RegrasTest, SilentCompletionsAreStoredWithoutABox) {
    // The stored row starts with values the save has to change: type 1 and delivery expense 4 from
    // here, inactive situation 8 from the common registers. Were they Null from the start, the
    // checks for Null at the end would prove nothing.
    Prepara(
        "INSERT INTO MORVA_FIN.TIPO_CADASTRO (ID_TIPO_CADASTRO, CODIGO, DESCRICAO) VALUES (2, 'V', 'Varejo');"
        "UPDATE MORVA_VEN.PARAMETROS SET ID_TIPO_CADASTRO = 1, DESPESA_TAXA_ENTREGA = 4 WHERE CODIGO_EMPRESA "
        "= 1;");
    Salva([&](TF_ParametrosVendaDetalhe& d) {
        // NADA is no registered situation code, so the key 8 must end up Null instead of being
        // refused. Code 40 is a valid credit expense, yet with TAXA_ENTREGA_SETOR at 0 its key
        // must be emptied. The cleared weight limit must be stored as 0.
        Poe(d, {{"CODIGO_SITUACAO_INATIVO", "NADA"},
                {"LIMITE_QUEBRA_PESO", nullptr},
                {"TAXA_ENTREGA_SETOR", "0"},
                {"CODIGO_DESPESA_TAXA_ENTREGA", "40"},
                {"CODIGO_TIPO_CADASTRO", "V"}});
        MostraControle(d, "DBEdittipocadastro");
        // The code is typed into the edit as well as set in the column, and its page has to be in
        // front before that.
        testsupport::Retype(*d.Controle<rtl::TDBEdit>("DBEdittipocadastro"), "V");
        dialogos.Expect("Você não possui Permissão para Alterar o Tipo Cadastro!");
        Click(*d.B_Grava);
        EXPECT_NE(d.MainTable->State(), rtl::dsEdit);
    });
    // Read back after the window is done and not from its dataset, so these checks cover what was
    // really stored.
    EXPECT_TRUE(Guardado("SITUACAO_CLIENTE_INATIVO", 1).isNull());
    EXPECT_EQ(Guardado("LIMITE_QUEBRA_PESO", 1).asReal(), 0);
    EXPECT_TRUE(Guardado("DESPESA_TAXA_ENTREGA", 1).isNull());
    EXPECT_EQ(Guardado("ID_TIPO_CADASTRO", 1).asInteger(), 1) << "saved with the old type";
    EXPECT_EQ(dialogos.Calls().size(), 1u);
}

// A refusal does not undo what the rule did to the row on its way: key and description are already
// empty when the box shows, and the row stays in edit that way.
TEST_F(RegrasTest, AnUnloadingExpenseOfDebitTypeEmptiesItsKeyAndDescriptionBeforeRefusing) {
    // Key 4 is the credit expense, a valid stored value. Typing code 30 then points to the debit
    // one, so a Null key afterwards can only come from the rule.
    Prepara("UPDATE MORVA_VEN.PARAMETROS SET SEQUENCIAL_TIPO_DESPESA_DESCAR = 4 WHERE CODIGO_EMPRESA = 1;");
    Salva([&](TF_ParametrosVendaDetalhe& d) {
        // The description is filled in by hand so that there is something for the rule to empty.
        Poe(d, {{"CODIGO_DESPESA_DESCARGA", "30"}, {"DESCRICAO_DESPESA_DESCARGA", "Descarga débito"}});
        dialogos.Expect(kDebito);
        Click(*d.B_Grava);
        EXPECT_TRUE(d.MainTable->FieldByName("SEQUENCIAL_TIPO_DESPESA_DESCAR")->IsNull());
        EXPECT_TRUE(d.MainTable->FieldByName("DESCRICAO_DESPESA_DESCARGA")->IsNull());
        Sai(d);
    });
}

// The table has the same refusal with the code set in the column; here it is typed into the edit,
// and the kind of box is checked too, which the table does not do.
TEST_F(RegrasTest, AnUnknownRegistrationTypeIsAPlainBoxWithTheFocusOnItsEdit) {
    Prepara();
    Salva([&](TF_ParametrosVendaDetalhe& d) {
        MostraControle(d, "DBEdittipocadastro");
        auto* edit = d.Controle<rtl::TDBEdit>("DBEdittipocadastro");
        testsupport::Retype(*edit, "ZZ");
        dialogos.Expect("Tipo Cadastro não encontrado!");
        Click(*d.B_Grava);
        // The text alone would not tell a plain message from a dialog with an icon and buttons, so
        // the kind of the request is compared.
        EXPECT_EQ(dialogos.Calls().back().Request.Kind, rtl::TDialogKind::ShowMessage);
        EXPECT_TRUE(edit->Focused());
        Sai(d);
    });
}

} // namespace
} // namespace melvanta::testing
