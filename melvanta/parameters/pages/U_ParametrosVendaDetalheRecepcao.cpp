// The tab "Recepção de Produtos": label layouts, the data asked for at reception, palletising,
// default warehouses, the automatic block of labels received through returns with its default
// observation, and the users who may receive products past a third of their shelf life.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheRecepcao.h"

#include "components/Montagem.h"
#include "melvanta/Melvanta.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/U_ParametrosVenda.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta::paginas {

using T = TTipoCampo;
using F = TFormaValidador;
using morva::montagem::Cria;

namespace {

// Shared by the search buttons of the three layout edits. It offers active layouts, but a code can
// also be typed by hand, so ValidaLayout checks for an inactive one again when the edit is left.
constexpr const char* kLayouts = "SELECT id_layout_exp \"Código\", descricao \"Descrição\"\n"
                                 "  FROM MORVA_VEN.LAYOUT_EXP\n WHERE ativo = 1";
// Goes into the observation when the user ticks the automatic block and the text there is blank;
// text already present is kept.
constexpr const char* kObservacaoPadrao = "Bloqueado automaticamente na Devolução para análise da Qualidade";

// The three layout edits with the description each fills.
struct TLayoutRecepcao {
    // Component name, used both to attach the exit handler and to return the focus after a
    // refusal, so it must match the name in CamposRecepcao.
    const char* edit;
    const char* coluna;
    const char* descricao;
};
// The exit handlers keep pointers to these rows long after the constructor has ended, so the table
// must stay in static storage.
const TLayoutRecepcao kLayoutsRecepcao[] = {
    {"dbLayoutTesteira", "ID_LAYOUT_TESTEIRA_RECEPCAO", "DESCRICAO_LAYOUT_TST_RECEPCAO"},
    {"dbLayoutTendal", "ID_LAYOUT_TENDAL_RECEPCAO", "DESCRICAO_LAYOUT_TND_RECEPCAO"},
    {"edtEtiquetaLote", "ID_LAYOUT_ETIQUETA_LOTE_RECEP", "DESC_LAYOUT_ETQ_LOTE_RECEP"},
};

// The sector and block-reason edits: the code typed, the stored key, the row read and its texts.
struct TCodigoRecepcao {
    const char* edit;
    // What the user types and sees. The link to the other table goes through chave, which
    // ValidaCodigo fills from the row found.
    const char* codigo;
    const char* chave;
    const char* descricao;
    // Takes one parameter, :CODIGO, and must return ID, DESCRICAO and ATIVO, plus TIPO when
    // exigeBloqueio is true, because ValidaCodigo reads these by name.
    const char* sql;
    const char* nome;     // "Setor Responsável" / "Motivo Bloqueio"
    bool exigeBloqueio;   // the reason must be of kind "B"
};
// NVL turns a null ATIVO into 0, so such a row counts as inactive. The sector query returns a
// constant 'B' as TIPO to give both queries the same columns, though with exigeBloqueio false the
// value is not tested. Handlers point into this table too, so it must outlive them.
const TCodigoRecepcao kCodigosRecepcao[] = {
    {"Edit_CodigoSetor", "CODIGO_SETOR", "ID_SETOR_INDUSTRIA", "DESCRICAO_SETOR",
     "SELECT S.CODIGO_SETOR, S.DESCRICAO, S.ID_SETOR_INDUSTRIA ID, NVL(S.ATIVO, 0) ATIVO, 'B' TIPO\n"
     "  FROM MORVA_PCP.SETOR_INDUSTRIA S\n WHERE S.CODIGO_SETOR = :CODIGO",
     "Setor Responsável", false},
    {"Edt_CodigoMotivoBloqueio", "CODIGO_MOTIVO_BLOQUEIO", "ID_MOTIVO_BLOQUEIO", "DESCRICAO_MOTIVO",
     "SELECT M.ID_MOTIVO_BLOQUEIO ID, M.DESCRICAO, M.TIPO, NVL(M.ATIVO, 0) ATIVO\n"
     "  FROM MORVA_PCP.MOTIVO_BLOQUEIO M\n WHERE M.CODIGO_MOTIVO_BLOQUEIO = :CODIGO",
     "Motivo Bloqueio", true},
};

} // namespace

// Each row gives type, component name, bound column, caption, parent and options. A parent made
// here stands before its children, as PageControl7 does before its tabs. Radio options pair a
// caption with its value, so "Sim=1|Não=0" gives 1 for Sim. The observation memo and the
// permissions grid are missing from the list because the constructor builds them. Names are looked
// up as text elsewhere on the page, so a rename here must be repeated there.
std::vector<TCampoPagina> CamposRecepcao() {
    return {
        {T::Paginas, "PageControl7", nullptr, nullptr, "TabSheet15", nullptr},
        {T::Aba, "tabRecepcaoGeral", nullptr, "Geral", "PageControl7", nullptr},
        {T::Aba, "tabRecepcaoDevolucao", nullptr, "Devolução Entrada Física", "PageControl7", nullptr},
        {T::Aba, "tabRecepcaoPermissoes", nullptr, "Permissões", "PageControl7", nullptr},

        {T::Rotulo, "lblLayoutTesteira", nullptr, "Layout Testeira", "tabRecepcaoGeral", nullptr},
        {T::Edit, "dbLayoutTesteira", "ID_LAYOUT_TESTEIRA_RECEPCAO", nullptr, "tabRecepcaoGeral", nullptr},
        {T::Botao, "bPsqdbLayoutTesteira", nullptr, nullptr, "tabRecepcaoGeral", nullptr},
        {T::Texto, "txtLayoutTesteira", "DESCRICAO_LAYOUT_TST_RECEPCAO", nullptr, "tabRecepcaoGeral", nullptr},
        {T::Rotulo, "lblLayoutTendal", nullptr, "Layout Tendal", "tabRecepcaoGeral", nullptr},
        {T::Edit, "dbLayoutTendal", "ID_LAYOUT_TENDAL_RECEPCAO", nullptr, "tabRecepcaoGeral", nullptr},
        {T::Botao, "bPsqLayoutTendal", nullptr, nullptr, "tabRecepcaoGeral", nullptr},
        {T::Texto, "txtLayoutTendal", "DESCRICAO_LAYOUT_TND_RECEPCAO", nullptr, "tabRecepcaoGeral", nullptr},
        {T::Rotulo, "lblEtiquetaLote", nullptr, "Layout Etiqueta Lote", "tabRecepcaoGeral", nullptr},
        {T::Edit, "edtEtiquetaLote", "ID_LAYOUT_ETIQUETA_LOTE_RECEP", nullptr, "tabRecepcaoGeral", nullptr},
        {T::Botao, "btnEtiquetaLote", nullptr, nullptr, "tabRecepcaoGeral", nullptr},
        {T::Texto, "txtEtiquetaLote", "DESC_LAYOUT_ETQ_LOTE_RECEP", nullptr, "tabRecepcaoGeral", nullptr},
        {T::Check, "DBCheckBox25", "TARA_RECEPCAO", "Utiliza Tara na Recepção", "tabRecepcaoGeral", nullptr},
        {T::Check, "DBCheckBox29", "OBRIGATORIO_ORDEM_COMPRA", "Obrigatório informar Ordem de Compra nas Entradas",
         "tabRecepcaoGeral", nullptr},
        {T::Check, "DBCheckBox30", "OBRIGATORIO_DOCUMENTO", "Obrigatório existir Documento Fiscal Cadastrado",
         "tabRecepcaoGeral", nullptr},
        {T::Check, "DBCheckBox31", "SCANNER_RECEPCAO", "Utiliza Scanner Serial", "tabRecepcaoGeral", nullptr},
        {T::Check, "DBCheckBox32", "SOLICITA_PLACA_RECEPCAO", "Solicita Placa do Caminhão", "tabRecepcaoGeral",
         nullptr},
        {T::Check, "DBCheckBox46", "ARREDONDA_PESO_GANCHEIRA", "Arredonda Peso das Gancheiras", "tabRecepcaoGeral",
         nullptr},
        {T::Check, "DbCbPalletizaAutomatico", "PALLETIZA_AUTOMATICO_RECEPCAO",
         "Palletizar automaticamente produtos de Linhas que obrigam Palletização", "tabRecepcaoGeral", nullptr},
        {T::Rotulo, "lblPallet", nullptr, "Pallet", "tabRecepcaoGeral", nullptr},
        {T::Edit, "dbPalletRecepcaoPrd", "ID_PALLET_RECEPCAO_PRODUTO", nullptr, "tabRecepcaoGeral", nullptr},
        {T::Botao, "btnPsqPallet", nullptr, nullptr, "tabRecepcaoGeral", nullptr},
        {T::Check, "chkEtiquetaFornecedores", "UTILIZA_LEITURA_ETQ_FORNECEDOR",
         "Utiliza Leitura de Etiqueta de Fornecedor", "tabRecepcaoGeral", nullptr},
        {T::Check, "chkConfirmacaoPesoTransferenciaTendal", "CONFIRMAR_PESO_TRANSFERENCIA",
         "Utilizar Confirmação de Peso na Transferência de Produtos Tendal", "tabRecepcaoGeral", nullptr},
        {T::Check, "DBCheckBox3", "SOLICITA_PECUARISTA_RECEPCAO",
         "Solicita Pecuarista na Recepção de Compra de Produtos", "tabRecepcaoGeral", nullptr},
        {T::Check, "ckbObrigatorioInformarTransportadora", "OBRIG_INF_TRANSP_RECEPCAO",
         "Obrigatório Informar Transportadora", "tabRecepcaoGeral", nullptr},
        {T::Check, "ckbValidaDocConsistEntradaProduto", "VALIDA_DOC_REC_TRANSF_PRODUTO",
         "Validar Documento de acordo com a Consistência Entrada Produto", "tabRecepcaoGeral", nullptr},
        {T::Check, "ckbUtilizaAlmoxarifadoPadrao", "UTILIZA_ALMOX_PADRAO_RECEPCAO", "Utiliza Almoxarifado Padrão",
         "tabRecepcaoGeral", nullptr},
        {T::Rotulo, "lblAlmoxarifadoPadrao", nullptr, "Almoxarifado", "tabRecepcaoGeral", nullptr},
        {T::Edit, "edtAlmoxarifadoPadrao", "ALMOXARIFADO_PADRAO_RECEPCAO", nullptr, "tabRecepcaoGeral", nullptr},
        {T::Botao, "btnAlmoxarifadoPadrao", nullptr, nullptr, "tabRecepcaoGeral", nullptr},
        {T::Texto, "txtAlmoxarifadoPadrao", "DESCRICAO_ALMOX_DEFAULT", nullptr, "tabRecepcaoGeral", nullptr},
        {T::Check, "ckbUtilizaTransProdRastreado", "UTILIZA_TRANSF_PROD_RASTREADO",
         "Utiliza Transferência de Produtos Rastreados", "tabRecepcaoGeral", nullptr},
        {T::Check, "chkUtilizarDataAtualBO", "DATA_BOLETIM_OCORRENCIA_ATUAL",
         "Utlilizar Data Atual no Boletim Ocorrência e não Permiitr Alterar", "tabRecepcaoGeral", nullptr},
        {T::Check, "chkPermitirCriarLiberarRecebimento", "PERMIT_LIBERAR_OR_SEM_CHAVE_NF",
         "Permitir criar e liberar Ordem de Recebimento sem chave de acesso informada", "tabRecepcaoGeral",
         nullptr},
        {T::Check, "chkPermitirReceberProdPesoPadrao", "PERMITE_REC_PROD_PESO_PADRAO",
         "Permitir receber produto com \"Peso Padrão\" por peso livre", "tabRecepcaoGeral", nullptr},

        {T::Grupo, "grpCamposSolicitados", nullptr, "Campos Solicitados", "tabRecepcaoGeral", nullptr},
        {T::Rotulo, "lblObrigatorioRecepcao", nullptr, "Obrigatório", "grpCamposSolicitados", nullptr},
        {T::Check, "DBCheckBox61", "UTILIZA_DATA_ABATE_RECEPCAO", "Data Abate", "grpCamposSolicitados", nullptr},
        {T::Radio, "rdgDataAbate", "OBRIGA_DATA_ABATE_RECEPCAO", nullptr, "grpCamposSolicitados", "Sim=1|Não=0"},
        {T::Check, "chkDataProducao", "UTILIZA_DATA_PRODUCAO_RECEPCAO", "Data Produção", "grpCamposSolicitados",
         nullptr},
        {T::Radio, "rdgObrigatorioDataProducao", "OBRIGA_DATA_PRODUCAO_RECEPCAO", nullptr, "grpCamposSolicitados",
         "Sim=1|Não=0"},
        {T::Check, "DBCheckBoxDataValidadeRecepcao", "UTILIZA_DATA_VALIDADE_RECEPCAO", "Data Validade",
         "grpCamposSolicitados", nullptr},
        {T::Radio, "cxDBRadioGroupObrigaDataValidade", "OBRIGA_DATA_VALIDADE_RECEPCAO", nullptr,
         "grpCamposSolicitados", "Sim=1|Não=0"},
        {T::Check, "DBCheckBoxNumeroLoteRecepcao", "UTILIZA_NUMERO_LOTE_RECEPCAO", "Número Lote",
         "grpCamposSolicitados", nullptr},
        {T::Radio, "cxDBRadioGroupObrigaNumeroLote", "OBRIGA_NUMERO_LOTE_RECEPCAO", nullptr, "grpCamposSolicitados",
         "Sim=1|Não=0"},
        {T::Check, "chkSolicitarSIFCompraProdutos", "SOLICITA_SIF_COMPRA_PRODUTOS", "SIF", "grpCamposSolicitados",
         nullptr},
        {T::Radio, "rdgObrigaSIFCompraProdutos", "OBRIGA_SIF_COMPRA_PRODUTOS", nullptr, "grpCamposSolicitados",
         "Sim=1|Não=0"},
        {T::Check, "chkQtdePecas", "UTILIZA_QTDE_PECAS_RECEPCAO", "Qtde Peças", "grpCamposSolicitados", nullptr},
        {T::Radio, "rdgPecas", "OBRIGA_QTDE_PECAS_RECEPCAO", nullptr, "grpCamposSolicitados", "Sim=1|Não=0"},

        {T::Rotulo, "lblAlmoxarifadoDevolucao", nullptr, "Almoxarifado", "tabRecepcaoDevolucao", nullptr},
        {T::Edit, "DBEdit49", "ALMOXARIFADO_DEVOLUCAO", nullptr, "tabRecepcaoDevolucao", nullptr},
        {T::Botao, "SpeedButton37", nullptr, nullptr, "tabRecepcaoDevolucao", nullptr},
        {T::Texto, "txtAlmoxarifadoDevolucao", "NOME_ALMOXARIFADO_DEVOLUCAO", nullptr, "tabRecepcaoDevolucao",
         nullptr},
        {T::Check, "chbFormaDevolucao", "FORMA_DEVOLUCAO_PALLET", "Utiliza Forma Devolução Pallet",
         "tabRecepcaoDevolucao", nullptr},
        {T::Radio, "rdgFormaDevolucao", "MONTAR_PALLET_DEVOLUCAO", nullptr, "tabRecepcaoDevolucao",
         "Reutiliza Pallet Expedido=0|Montar Novo Pallet=1"},
        {T::Check, "CkB_AtivaBloqueioAutomaticoEtiquetas", "ATIVA_BLOQUEIO_DEVOLUCAO",
         "Ativa Bloqueio Automático de Etiquetas Recepcionadas por Devolução", "tabRecepcaoDevolucao", nullptr},
        {T::Rotulo, "lblSetorResponsavel", nullptr, "Setor Responsável", "tabRecepcaoDevolucao", nullptr},
        {T::Edit, "Edit_CodigoSetor", "CODIGO_SETOR", nullptr, "tabRecepcaoDevolucao", nullptr},
        {T::Botao, "SpB_SetorResponsavel", nullptr, nullptr, "tabRecepcaoDevolucao", nullptr},
        {T::Texto, "txtSetorResponsavel", "DESCRICAO_SETOR", nullptr, "tabRecepcaoDevolucao", nullptr},
        {T::Rotulo, "lblMotivoBloqueioDevolucao", nullptr, "Motivo Bloqueio", "tabRecepcaoDevolucao", nullptr},
        {T::Edit, "Edt_CodigoMotivoBloqueio", "CODIGO_MOTIVO_BLOQUEIO", nullptr, "tabRecepcaoDevolucao", nullptr},
        {T::Botao, "SpB_MotivoBloqueio", nullptr, nullptr, "tabRecepcaoDevolucao", nullptr},
        {T::Texto, "txtMotivoBloqueioDevolucao", "DESCRICAO_MOTIVO", nullptr, "tabRecepcaoDevolucao", nullptr},
        {T::Rotulo, "lblObservacaoBloqueioEtiquetas", nullptr, "Observação", "tabRecepcaoDevolucao", nullptr},

        {T::Check, "chkUtilizaControleVida", "UTILIZA_CONTROLE_VIDA_RECEP", "Utiliza Controle de Vida do Produto",
         "tabRecepcaoPermissoes", nullptr},
        {T::Botao, "btnUsuarioPermissaoPedido", nullptr, nullptr, "tabRecepcaoPermissoes", nullptr},
        {T::Botao, "btnExcluiUsuarioRecep", nullptr, nullptr, "tabRecepcaoPermissoes", nullptr},
    };
}

// Pairs each code edit with its search button and the query behind it. The same eight edits get an
// exit handler in the constructor, which does the checking, so an edit added here needs a handler
// there as well.
std::vector<TMembroFamilia> MembrosRecepcao() {
    // Fills the parts that are equal for all the members, leaving edit, button, column, query and
    // operator to vary. The initialiser is positional, so a change to the field order of
    // TMembroFamilia must be carried over here.
    auto proprio = [](const char* edit, const char* botao, const char* coluna, const char* sql, int operador) {
        return TMembroFamilia{edit,    botao,   coluna,  nullptr, sql,   1,     2,    operador, F::Propria,
                              nullptr, nullptr, nullptr, nullptr, nullptr, false, false, true};
    };
    // The default warehouse search is limited to the current company through %EMPRESA%, while the
    // return warehouse search is not. This matches the true and false given to ValidaAlmoxarifado
    // in the constructor; change both together, or the search would offer codes that the exit
    // check refuses.
    return {
        proprio("dbLayoutTesteira", "bPsqdbLayoutTesteira", "ID_LAYOUT_TESTEIRA_RECEPCAO", kLayouts, 1),
        proprio("dbLayoutTendal", "bPsqLayoutTendal", "ID_LAYOUT_TENDAL_RECEPCAO", kLayouts, 1),
        proprio("edtEtiquetaLote", "btnEtiquetaLote", "ID_LAYOUT_ETIQUETA_LOTE_RECEP", kLayouts, 1),
        proprio("dbPalletRecepcaoPrd", "btnPsqPallet", "ID_PALLET_RECEPCAO_PRODUTO",
                "SELECT P.ID_PALLET \"N° Pallet\", P.QUANTIDADE \"Quantidade\"\n  FROM MORVA_PCP.PALLET P\n"
                " ORDER BY P.ID_PALLET",
                1),
        proprio("edtAlmoxarifadoPadrao", "btnAlmoxarifadoPadrao", "ALMOXARIFADO_PADRAO_RECEPCAO",
                "SELECT a.codigo_almoxarifado \"Código\", a.nome \"Almoxarifado\"\n  FROM MORVA_MAT.V_ALMOXARIFADO a\n"
                " where codigo_empresa = %EMPRESA%",
                1),
        proprio("DBEdit49", "SpeedButton37", "ALMOXARIFADO_DEVOLUCAO",
                "SELECT a.codigo_almoxarifado \"Código\", a.nome \"Almoxarifado\"\n  FROM MORVA_MAT.V_ALMOXARIFADO a", 1),
        proprio("Edit_CodigoSetor", "SpB_SetorResponsavel", "CODIGO_SETOR",
                "SELECT S.CODIGO_SETOR \"Código\", S.DESCRICAO \"Descrição\"\n  FROM MORVA_PCP.SETOR_INDUSTRIA S\n"
                " WHERE S.ATIVO = 1\n ORDER BY 1",
                3),
        proprio("Edt_CodigoMotivoBloqueio", "SpB_MotivoBloqueio", "CODIGO_MOTIVO_BLOQUEIO",
                "SELECT M.CODIGO_MOTIVO_BLOQUEIO \"Código\", M.DESCRICAO \"Descrição\"\n"
                "  FROM MORVA_PCP.MOTIVO_BLOQUEIO M\n WHERE M.ATIVO = 1\n   AND M.TIPO = 'B'\n ORDER BY 1",
                3),
    };
}

// Attaches the page's behaviour to controls found by name, then creates what the field list does
// not hold: the observation memo, the permissions query and its grid. No permission rows are
// requested here; that waits for the step "FilhosDaEmpresa", when the company is known.
TPaginaRecepcao::TPaginaRecepcao(TF_ParametrosVendaDetalhe& j) : TPaginaDetalhe(j) {
    if (auto* pc = C<rtl::TPageControl>("PageControl7")) pc->SetActivePage(C<rtl::TTabSheet>("tabRecepcaoGeral"));
    if (auto* tara = C<rtl::TDBCheckBox>("DBCheckBox25")) {
        // TARA_RECEPCAO holds the letters P and B instead of 1 and 0. The link is reset after both
        // values are set, since the box may already have compared the field with the old ones.
        tara->ValueChecked = "P";
        tara->ValueUnchecked = "B";
        tara->DataLink().Reset();
    }
    // The observation belongs to the list window's block-observation record, saved with its own
    // transaction by the window's save.
    rtl::TDataSource* observacao =
        F_ParametrosVenda != nullptr ? F_ParametrosVenda->DS_ObservacaoBloqueioDevolucao.get() : nullptr;
    // Without the list window the source is null: the memo is still created, because
    // HabilitaBloqueioDevolucao uses it without a test, but it is bound to no record.
    Memo_ObservacaoBloqueioEtiquetas =
        Cria<rtl::TDBMemo>(&janela, "Memo_ObservacaoBloqueioEtiquetas", C<rtl::TWinControl>("tabRecepcaoDevolucao"));
    Memo_ObservacaoBloqueioEtiquetas->SetDataSource(observacao);
    Memo_ObservacaoBloqueioEtiquetas->SetDataField("OBSERVACAO");
    // Limits what can be typed. The default observation is written straight to the field and does
    // not pass through this limit.
    Memo_ObservacaoBloqueioEtiquetas->SetMaxLength(400);
    Memo_ObservacaoBloqueioEtiquetas->ScrollBars = rtl::ssVertical;

    for (const TLayoutRecepcao& l : kLayoutsRecepcao) {
        // The handler runs after the loop has ended, so it captures a pointer to the static row by
        // value.
        const TLayoutRecepcao* layout = &l;
        Saida(l.edit, [this, layout] { ValidaLayout(layout->edit, layout->coluna, layout->descricao); });
    }
    Saida("dbPalletRecepcaoPrd", [this] { dbPalletRecepcaoPrdExit(); });
    // The last argument restricts the lookup to warehouses of the current company; the return
    // warehouse below is looked up without that restriction.
    Saida("edtAlmoxarifadoPadrao", [this] {
        ValidaAlmoxarifado("ALMOXARIFADO_PADRAO_RECEPCAO", "DESCRICAO_ALMOX_DEFAULT", true);
    });
    Saida("DBEdit49", [this] { ValidaAlmoxarifado("ALMOXARIFADO_DEVOLUCAO", "NOME_ALMOXARIFADO_DEVOLUCAO", false); });
    for (const TCodigoRecepcao& c : kCodigosRecepcao) {
        const TCodigoRecepcao* codigo = &c;
        Saida(c.edit, [this, codigo] {
            ValidaCodigo(codigo->edit, codigo->codigo, codigo->chave, codigo->descricao, codigo->sql, codigo->nome,
                         codigo->exigeBloqueio);
        });
    }
    // Shared by three check boxes, but whichever is clicked, it reads DbCbPalletizaAutomatico.
    // HabilitaPalletRecepcao decides from the column and not from the box, so the tick has to
    // reach the column first; otherwise the pallet edit would follow the previous value.
    auto pallet = [this] {
        if (EmEdicao(janela.MainTable)) {
            const int marcado = C<rtl::TCheckBox>("DbCbPalletizaAutomatico")->Checked() ? 1 : 0;
            // An equal value is not written again. Null is tested separately: with the box
            // unticked and the column null, marcado is 0 and 0 is stored instead of leaving the
            // null.
            if (janela.Numero("PALLETIZA_AUTOMATICO_RECEPCAO") != marcado || Campo("PALLETIZA_AUTOMATICO_RECEPCAO")->IsNull())
                Poe("PALLETIZA_AUTOMATICO_RECEPCAO", rtl::Variant(std::int64_t(marcado)));
        }
        HabilitaPalletRecepcao();
    };
    Clique("DbCbPalletizaAutomatico", pallet);
    Clique("chkUtilizarDataAtualBO", pallet);
    Clique("chkPermitirReceberProdPesoPadrao", pallet);
    // Same order as the pallet handler: column first, then the controls. Here it matters more,
    // because HabilitaAlmoxarifadoPadrao clears the chosen warehouse when it reads anything but 1.
    Clique("ckbUtilizaAlmoxarifadoPadrao", [this] {
        if (EmEdicao(janela.MainTable)) {
            const int marcado = C<rtl::TCheckBox>("ckbUtilizaAlmoxarifadoPadrao")->Checked() ? 1 : 0;
            if (janela.Numero("UTILIZA_ALMOX_PADRAO_RECEPCAO") != marcado ||
                Campo("UTILIZA_ALMOX_PADRAO_RECEPCAO")->IsNull())
                Poe("UTILIZA_ALMOX_PADRAO_RECEPCAO", rtl::Variant(std::int64_t(marcado)));
        }
        HabilitaAlmoxarifadoPadrao();
    });
    Clique("chbFormaDevolucao", [this] { chbFormaDevolucaoClick(); });
    Clique("CkB_AtivaBloqueioAutomaticoEtiquetas", [this] { CkB_AtivaBloqueioAutomaticoEtiquetasClick(); });

    // The join keeps permissions whose company has a row in PARAMETROS, while P.* returns the
    // columns of the permission table alone. ReabrePermissoes supplies :CODIGO_EMPRESA before each
    // opening.
    Consulta(Q_PermissoesControleVida, DS_PermissoesControleVida, "Q_PermissoesControleVida",
             "SELECT P.* FROM MORVA_VEN.PERMISSAO_CONTROLE_VIDA_RECEP P, MORVA_VEN.PARAMETROS PA\n"
             " WHERE PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    rtl::TFDQuery& q = *Q_PermissoesControleVida;
    // The query reads from two tables, so the one to be written and its key are named here.
    EmCache(q, "MORVA_VEN.PERMISSAO_CONTROLE_VIDA_RECEP", "ID_PERMIS_CONTROLE_VIDA_RECEP");
    // Runs during Append, before the caller sets USUARIO, so every new row already has its key and
    // company when it is posted. The sequence number is used up even if the row is later
    // abandoned.
    q.AfterInsert = [this](rtl::TDataSet* d) {
        d->FieldByName("ID_PERMIS_CONTROLE_VIDA_RECEP")
            ->SetValue(rtl::Variant(ProximoSequencial("MORVA_VEN.SQ_PERMIS_CONTROLE_VIDA_RECEP")));
        d->FieldByName("CODIGO_EMPRESA")->SetValue(rtl::Variant(janela.Numero("CODIGO_EMPRESA")));
    };
    Grade("grdUsuarioPermissaoRecep", "tabRecepcaoPermissoes", DS_PermissoesControleVida.get(),
          {"USUARIO=Usuário com permissão para recepcionar produtos com mais de 1/3 vida decorrido"});
    if (auto* b = C<rtl::TControl>("btnUsuarioPermissaoPedido")) b->SetHint("Inclui Matéria-Prima");
    if (auto* b = C<rtl::TControl>("btnExcluiUsuarioRecep")) b->SetHint("Exclui Matéria-Prima");
    Clique("btnUsuarioPermissaoPedido", [this] { btnUsuarioPermissaoPedidoClick(); });
    Clique("btnExcluiUsuarioRecep", [this] { btnExcluiUsuarioRecepClick(); });
}

TPaginaRecepcao::~TPaginaRecepcao() {
    // The data source refers to the query, so it is released first; the other order would leave it
    // for a moment pointing at a destroyed dataset.
    DS_PermissoesControleVida.reset();
    Q_PermissoesControleVida.reset();
}

// In the VCL, SetFocus raises an error on a control that is hidden or disabled, for instance on
// another tab, hence the CanFocus test. An edit that already has the focus is left alone.
void TPaginaRecepcao::Refoca(const char* edit) {
    if (auto* e = C<rtl::TWinControl>(edit); e != nullptr && e->CanFocus() && !e->Focused()) e->SetFocus();
}

// Runs when a layout edit is left. It looks up the description and, on a refusal, clears just that
// description: the refused code stays in place for the user to correct.
void TPaginaRecepcao::ValidaLayout(const char* edit, const char* coluna, const char* descricao) {
    if (SomenteLeituraAtivo() || janela.MainTable == nullptr) return;
    auto* e = C<rtl::TDBEdit>(edit);
    const std::string texto = rtl::Trim(e->Text());
    if (texto.empty()) {
        // An empty description is not written again, so passing through an empty edit leaves the
        // record untouched.
        if (!Campo(descricao)->IsNull()) Poe(descricao, rtl::Variant());
        return;
    }
    // The search uses the value in the column, while the messages quote the text in the edit, so
    // the edit must have passed its text to the column by now. No extra filter is given, so an
    // inactive layout is not excluded here.
    const rtl::Variant achado =
        BuscaValor("MORVA_VEN.LAYOUT_EXP", "DESCRICAO", "ID_LAYOUT_EXP", "", Campo(coluna)->Value());
    // Does not return: Abort raises the silent exception of the VCL, which ends the exit event
    // without a second message. The checks below therefore need no return of their own, and
    // clearing and refocusing must come before Abort.
    auto recusa = [&](const std::string& mensagem) {
        rtl::MessageDlg(mensagem, rtl::mtError, {rtl::mbOK});
        Poe(descricao, rtl::Variant());
        Refoca(edit);
        rtl::Abort();
    };
    if (achado.IsNull()) recusa("Layout (" + texto + ") inexistente! Por favor, verifique!");
    // Asked separately from existence so that the user learns whether the layout is missing or
    // merely inactive.
    if (LayoutExpedicaoAtivo(ConverteTextoNumero(texto, 0)) == 0)
        recusa("O Layout (" + texto + ") encontra-se inativo! Por favor, verifique! ");
    Poe(descricao, achado);
}

// Milder than the other exits: an unknown pallet brings a warning, but nothing is cleared, the
// focus is free to move and the number stays in the record. A blank edit needs no work, as no
// description goes with it.
void TPaginaRecepcao::dbPalletRecepcaoPrdExit() {
    if (SomenteLeituraAtivo() || janela.MainTable == nullptr) return;
    const std::string texto = rtl::Trim(C<rtl::TDBEdit>("dbPalletRecepcaoPrd")->Text());
    if (texto.empty()) return;
    // Searches for the number by itself, because all that matters is whether the row exists.
    const rtl::Variant achado =
        BuscaValor("MORVA_PCP.PALLET", "ID_PALLET", "ID_PALLET", "", Campo("ID_PALLET_RECEPCAO_PRODUTO")->Value());
    if (achado.IsNull())
        Application->MessageBox("Pallet informado \"" + texto + "\" não encontrado!", ".:: Advertência ::.",
                        rtl::MB_ICONWARNING | rtl::MB_OK);
}

// Fills the warehouse name from its code. Unlike a refused layout, a refused warehouse code is
// removed from the record together with its name, so no unknown code is left behind.
void TPaginaRecepcao::ValidaAlmoxarifado(const char* coluna, const char* nome, bool daEmpresa) {
    if (SomenteLeituraAtivo() || janela.MainTable == nullptr) return;
    rtl::TField* codigo = Campo(coluna);
    // Looks at the column and not at the edit; a code made of spaces counts as blank.
    if (codigo->IsNull() || rtl::Trim(codigo->AsString()).empty()) {
        if (!Campo(nome)->IsNull()) Poe(nome, rtl::Variant());
        return;
    }
    // With daEmpresa a code that exists only in another company is not found and is refused like
    // an unknown one.
    const rtl::Variant achado = BuscaValor("morva_mat.v_almoxarifado", "Nome", "Codigo_Almoxarifado",
                                           daEmpresa ? "CODIGO_EMPRESA = " + Empresa() : "", codigo->Value());
    if (achado.IsNull()) {
        rtl::MessageDlg("Atenção! Almoxarifado não cadastrado ou inativo no sistema! ", rtl::mtError, {rtl::mbOK});
        // Both columns are cleared before Abort, since nothing after it runs.
        Poe(coluna, rtl::Variant());
        Poe(nome, rtl::Variant());
        rtl::Abort();
    }
    Poe(nome, achado);
}

// Keeps the typed code, the stored key and the description in step for sector and block reason. It
// needs the record in edit mode, not just a table, because even the blank path writes to it.
void TPaginaRecepcao::ValidaCodigo(const char* edit, const char* codigo, const char* chave, const char* descricao,
                                   const char* sql, const std::string& nome, bool exigeBloqueio) {
    if (SomenteLeituraAtivo() || !EmEdicao(janela.MainTable)) return;
    const std::string texto = rtl::Trim(janela.Texto(codigo));
    if (texto.empty()) {
        Poe(descricao, rtl::Variant());
        // The key goes along with the description; otherwise the record would show no sector or
        // reason but still point to the former one.
        Poe(chave, rtl::Variant());
        return;
    }
    // A local query, so it is also released when recusa leaves the method through an exception.
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText(sql);
    q.ParamByName("CODIGO").SetAsString(texto);
    q.Open();
    // Ends the method through Abort, as in ValidaLayout. The typed code stays, but the key is
    // emptied so that it cannot belong to a different code.
    auto recusa = [&](const std::string& mensagem) {
        rtl::MessageDlg(mensagem, rtl::mtWarning, {rtl::mbOK});
        Poe(descricao, rtl::Variant());
        Poe(chave, rtl::Variant());
        Refoca(edit);
        rtl::Abort();
    };
    // Must come first, because the following lines read fields of the row. For a reason of TIPO
    // 'B' with a null ATIVO, this test passes, NVL has made ATIVO 0 and the next one refuses it as
    // inactive, before its kind is looked at.
    if (q.IsEmpty()) recusa(nome + " inválido ou não cadastrado.");
    const std::string texto_descricao = q.FieldByName("DESCRICAO")->AsString();
    if (q.FieldByName("ATIVO")->AsFloat() == 0) recusa(nome + " " + texto_descricao + " inativo no sistema.");
    // The search button lists reasons of kind 'B' only, but a typed code can be of another kind,
    // so it is tested here.
    if (exigeBloqueio && q.FieldByName("TIPO")->AsString() != "B")
        recusa(nome + " " + texto_descricao + " não é do tipo de Bloqueio.");
    // Description and key are written after all the checks and from the same row, so they cannot
    // disagree.
    Poe(descricao, rtl::Variant(texto_descricao));
    Poe(chave, q.FieldByName("ID")->Value());
}

// Anything but 1 in the column disables the pallet controls. The pallet number already chosen is
// kept, unlike the default warehouse, which is cleared when its option is off.
void TPaginaRecepcao::HabilitaPalletRecepcao() {
    if (janela.MainTable == nullptr || !janela.MainTable->Active()) return;
    Habilita({"lblPallet", "dbPalletRecepcaoPrd", "btnPsqPallet"}, janela.Numero("PALLETIZA_AUTOMATICO_RECEPCAO") == 1,
             rtl::clBtnFace);
}

void TPaginaRecepcao::HabilitaAlmoxarifadoPadrao() {
    if (janela.MainTable == nullptr || !janela.MainTable->Active()) return;
    const bool ligado = janela.Numero("UTILIZA_ALMOX_PADRAO_RECEPCAO") == 1;
    Habilita({"lblAlmoxarifadoPadrao", "edtAlmoxarifadoPadrao", "btnAlmoxarifadoPadrao"}, ligado, rtl::clBtnFace);
    // Clearing is tied to edit mode: showing a stored record with the option off changes nothing,
    // while unticking the box during editing removes code and name. Columns already null are
    // skipped.
    if (!ligado && EmEdicao(janela.MainTable))
        for (const char* c : {"ALMOXARIFADO_PADRAO_RECEPCAO", "DESCRICAO_ALMOX_DEFAULT"})
            if (!Campo(c)->IsNull()) Campo(c)->Clear();
}

// Called from the user's click with the state of the box and from Passo with the value of the
// column, so it does no more than adjust controls and touches no data.
void TPaginaRecepcao::HabilitaBloqueioDevolucao(bool Ativo) {
    Habilita({"Edit_CodigoSetor", "Edt_CodigoMotivoBloqueio", "SpB_SetorResponsavel", "SpB_MotivoBloqueio"}, Ativo,
             rtl::clBtnFace);
    // The memo is made read-only instead of disabled, so a long observation can still be scrolled
    // and read; the grey colour shows that it is locked.
    Memo_ObservacaoBloqueioEtiquetas->SetReadOnly(!Ativo);
    Memo_ObservacaoBloqueioEtiquetas->SetColor(Ativo ? rtl::clWindow : rtl::clBtnFace);
}

// Takes the state from the box, not from the column, and counts a missing box as unticked. The
// choice already made in the radio group is kept when it is disabled.
void TPaginaRecepcao::chbFormaDevolucaoClick() {
    auto* k = C<rtl::TCheckBox>("chbFormaDevolucao");
    Habilita({"rdgFormaDevolucao"}, k != nullptr && k->Checked(), rtl::clBtnFace);
}

// The controls are adjusted before any of the early returns, so they follow the box during loading
// and in read-only mode too. What comes after concerns the observation record of the list window,
// which may not exist.
void TPaginaRecepcao::CkB_AtivaBloqueioAutomaticoEtiquetasClick() {
    const bool marcado = C<rtl::TCheckBox>("CkB_AtivaBloqueioAutomaticoEtiquetas")->Checked();
    HabilitaBloqueioDevolucao(marcado);
    if (F_ParametrosVenda == nullptr || !F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao || SomenteLeituraAtivo())
        return;
    rtl::TFDQuery& o = *F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao;
    // Loading the row runs the click too: only the user's tick touches the observation.
    if (exibindo_ || !o.Active() || o.IsEmpty()) return;
    // The row enters edit mode on ticking and on unticking alike, although unticking changes no
    // text.
    if (o.State() != rtl::dsEdit) o.Edit();
    // Spaces count as blank. Ticking over an empty observation gives the default text, ticking
    // over "Avaria" keeps "Avaria", and unticking leaves either as it is.
    if (marcado && rtl::Trim(o.FieldByName("OBSERVACAO")->AsString()).empty())
        o.FieldByName("OBSERVACAO")->SetValue(rtl::Variant(std::string(kObservacaoPadrao)));
}

// Closes first so that the new company value takes effect on opening. Both buttons call AplicaJa
// before coming here, because closing a dataset with changes still in cache would lose them.
void TPaginaRecepcao::ReabrePermissoes() {
    rtl::TFDQuery& q = *Q_PermissoesControleVida;
    q.Close();
    q.ParamByName("CODIGO_EMPRESA").SetAsFloat(janela.Numero("CODIGO_EMPRESA"));
    q.Open();
}

void TPaginaRecepcao::btnUsuarioPermissaoPedidoClick() {
    if (SomenteLeituraAtivo()) return;
    // Users who already have the permission in this company are left out of the search, which
    // keeps the same user from being added twice. The same user may still be chosen in another
    // company.
    const rtl::Variant escolhido = F_PesquisaGlobalXE->Open(
        "SELECT F.USERNAME \"Usuário\"\n  FROM MORVA_RH.FUNCIONARIO F\n WHERE F.USERNAME IS NOT NULL\n"
        "   AND F.USERNAME NOT IN (SELECT P.USUARIO FROM MORVA_VEN.PERMISSAO_CONTROLE_VIDA_RECEP P\n"
        "                           WHERE P.CODIGO_EMPRESA = " +
            Empresa() + ")",
        1, 1, 1, morva::pgWordSearch, "");
    if (escolhido.IsNull()) return;
    rtl::TFDQuery& q = *Q_PermissoesControleVida;
    // Append needs an open dataset, and the button may be used before a step has opened it.
    if (!q.Active()) ReabrePermissoes();
    // AfterInsert fills key and company during this call, so USUARIO is all that remains to be set
    // before Post.
    q.Append();
    q.FieldByName("USUARIO")->SetValue(rtl::Variant(escolhido.AsString()));
    q.Post();
    AplicaJa(&q);
    ReabrePermissoes();
}

void TPaginaRecepcao::btnExcluiUsuarioRecepClick() {
    if (SomenteLeituraAtivo()) return;
    rtl::TFDQuery& q = *Q_PermissoesControleVida;
    if (!q.Active() || q.IsEmpty()) return;
    // Any answer but yes, including closing the dialog, ends the click through the silent Abort
    // before the row is touched.
    if (rtl::MessageDlg("Deseja excluir registro?", rtl::mtWarning, {rtl::mbYes, rtl::mbNo}) != rtl::mrYes)
        rtl::Abort();
    // Removes the current row of the query, which is the one selected in the grid.
    q.Delete();
    AplicaJa(&q);
    ReabrePermissoes();
}

// Reacts to the named steps the window goes through when showing a record; names not listed here
// are ignored. The names are compared as text, so a step renamed in the window would silently lose
// its work here.
void TPaginaRecepcao::Passo(const std::string& passo) {
    if (passo == "ObservacaoBloqueioDevolucao") {
        // From this step until "ValidaObjetoCusto" a click on the block box counts as caused by
        // loading and leaves the observation alone. Both steps are needed: if the second did not
        // arrive, the user's own tick would no longer bring the default text.
        exibindo_ = true;
    } else if (passo == "ValidaObjetoCusto") {
        exibindo_ = false;
    } else if (passo == "FilhosDaEmpresa") {
        // The permissions belong to the company of the current record, so they are read again for
        // each one shown.
        ReabrePermissoes();
    } else if (passo == "PalletRecepcao") {
        HabilitaPalletRecepcao();
        HabilitaAlmoxarifadoPadrao();
    } else if (passo == "TituloReceberSeparado") {
        chbFormaDevolucaoClick();
    } else if (passo == "SubNiveisExpedicao") {
        // Reads the column directly and calls the enabling method, not the click handler, so the
        // observation is not involved.
        HabilitaBloqueioDevolucao(janela.Numero("ATIVA_BLOQUEIO_DEVOLUCAO") == 1);
    }
}

// Disables just the two permission buttons of this page. Their handlers also test
// SomenteLeituraAtivo, so a click that still got through would do nothing.
void TPaginaRecepcao::SomenteLeitura() {
    Habilita({"btnUsuarioPermissaoPedido", "btnExcluiUsuarioRecep"}, false, rtl::clBtnFace);
}

// Hands the page over as its base type, so the caller owns it without needing to know
// TPaginaRecepcao.
std::unique_ptr<TPaginaDetalhe> CriaPaginaRecepcao(TF_ParametrosVendaDetalhe& janela) {
    return std::make_unique<TPaginaRecepcao>(janela);
}

} // namespace melvanta::paginas
