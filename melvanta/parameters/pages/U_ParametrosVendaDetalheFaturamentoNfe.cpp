// The billing sub-tab "Nota Fiscal Eletrônica": the company's NF-e settings, the one-way choice
// of the system's own emitter, the contingency authorisations with their checks and the
// entities authorised to download the XML files.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheFaturamentoNfe.h"

#include "components/Montagem.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta::paginas {

using T = TTipoCampo;
using morva::montagem::Cria;

// The string names in this table are what the rest of the page works with: C, Clique, Habilita and
// Grade find components by them, so a rename here must be repeated there. A row names its parent
// in the fifth column, and each parent created here stands above its children. In radio rows the
// last column lists "caption=value" pairs split by "|", so item index and stored value differ: "1
// - Morva=1|2 - Sefaz=2" puts value 1 at index 0.
std::vector<TCampoPagina> CamposNfe() {
    return {
        {T::Paginas, "PageControl5", nullptr, nullptr, "tabNotaFiscalEletronica", nullptr},
        {T::Aba, "tabNfeGeral", nullptr, "Geral", "PageControl5", nullptr},
        {T::Check, "DBCheckBox47", "UTILIZA_NFE", "Nota Fiscal Eletrônica", "tabNfeGeral", nullptr},
        {T::Grupo, "GroupBox17", nullptr, nullptr, "tabNfeGeral", nullptr},
        {T::Edit, "DBEdit69", "PASTA_DESTINO_NFE", "Destino", "GroupBox17", nullptr},
        {T::Botao, "SpeedButton35", nullptr, nullptr, "GroupBox17", nullptr},
        {T::Edit, "DBEdit68", "VERSAO_XML_NFE", "Versão XML", "GroupBox17", nullptr},
        {T::Edit, "DBEdit70", "VERSAO_PROCESSO_EMISSAO_NFE", "Versão proc.", "GroupBox17", nullptr},
        {T::Edit, "DBEdit72", "IP_NFE", "IP", "GroupBox17", nullptr},
        {T::Edit, "DBEdit73", "PORTA_NFE", "Porta", "GroupBox17", nullptr},
        {T::Radio, "cxDBRadioGroup1", "IDENTIFICACAO_AMBIENTE_NFE", "Identificação Ambiente", "GroupBox17",
         "1 - Produção=1|2 - Homologação=2"},
        {T::Radio, "cxDBRadioGroup2", "FORMATO_IMPRESSAO_DANFE", "Formato DANFE", "GroupBox17",
         "1 - Retrato=1|2 - Paisagem=2"},
        {T::Radio, "cxDBRadioGroup4", "TIPO_EMISSOR", "Emissor", "GroupBox17", "1 - Morva=1|2 - Sefaz=2"},
        {T::Check, "DBCheckBox54", "IMPRIME_DANFE_CONFERENCIA", "Imprime DANFE Conferência", "GroupBox17",
         nullptr},
        {T::Check, "CB_Imprime_NSServicoFormulario", "IMPRIME_NOTA_AVULSA_PAPEL",
         "Imprimir Nota Saída Serviço em Formulário", "GroupBox17", nullptr},
        {T::Check, "CB_IMPRIMIR_TARJA_NFE_CANCELADA", "NFE_TARJA_CANCELADA",
         "Imprimir Tarja de NFe Cancelada", "GroupBox17", nullptr},
        {T::Check, "CB_IMPRIMIR_DODUMENTO_PDF", "IMPRIME_DOCUMENTO_PDF", "Imprimir NFe - Formato PDF",
         "GroupBox17", nullptr},
        {T::Check, "DBCheckBox12", "NAO_ENVIAR_TRANSP_OP_INTERMUN",
         "Não enviar grupo Transporte nas operações Intermunicipais", "GroupBox17", nullptr},
        {T::Check, "DBCheckBox2", "PERMITE_CONTIGENCIA_FSDA", "Permite utilizar contingência FSDA",
         "GroupBox17", nullptr},
        {T::Aba, "tabNfeContingencia", nullptr, "Autorização Pedido Contingência", "PageControl5", nullptr},
        {T::Botao, "SpeedButton41", nullptr, "Ad&iciona", "tabNfeContingencia", nullptr},
        {T::Botao, "SpeedButton39", nullptr, "Excl&ui", "tabNfeContingencia", nullptr},
        {T::Aba, "tabNfeDownloadXml", nullptr, "Autorização Download XML", "PageControl5", nullptr},
        {T::Botao, "btnAdicionaAutorizacaoDownloadXML", nullptr, "Ad&iciona", "tabNfeDownloadXml", nullptr},
        {T::Botao, "btnExcluiAutorizacaoDownloadXML", nullptr, "Excl&ui", "tabNfeDownloadXml", nullptr},
    };
}

namespace {

// Needs the alias E for the entity table. DECODE has no default, so a type other than F or J gives
// null. The list query and the BeforePost lookup share this text, which makes a newly added row
// look the same as a reloaded one.
const char* const kDocumentoEntidade =
    "SUBSTR(DECODE(E.TIPO_ENTIDADE, 'F', MORVA.FORMATA_CPF(E.CGC), 'J', MORVA.FORMATA_CNPJ(E.CGC)), 1, 19)";

// Abort raises a silent exception, so nothing after a call to Aviso runs. The checks in BeforePost
// rely on this: they have no return, and the exception is what stops the Post.
void Aviso(const char* texto) {
    rtl::MessageDlg(texto, rtl::mtWarning, {rtl::mbOK});
    rtl::Abort();
}

// Null, empty and blank-only text count as empty. A numeric zero reads as "0" and therefore counts
// as filled in.
bool Vazio(const rtl::TField* f) {
    return f->IsNull() || rtl::Trim(f->AsString()).empty();
}

} // namespace

// Sets up both queries with their events, then the grids, then the clicks. Several handlers
// capture this, so the page must live as long as its queries and buttons can still fire. The
// constructor opens neither query itself; that is left to Reabre.
TPaginaNfe::TPaginaNfe(TF_ParametrosVendaDetalhe& j) : TPaginaDetalhe(j) {
    // DESCRICAO_VENCIDO is worked out by the SELECT: 1 gives "Sim", anything else, null included,
    // gives "Não".
    Consulta(Q_NFE_Contingencia, DS_NFE_Contingencia, "Q_NFE_Contingencia",
             "SELECT /*PRG#4512*/ p.id_param_nfe_contingencia, p.codigo_empresa, p.numero_autorizacao, "
             "p.data_inicio,\n"
             "       p.quantidade, p.numero_inicial, p.numero_final, p.vencido,\n"
             "       DECODE(p.vencido, 1, 'Sim', 'Não') descricao_vencido\n"
             "  FROM morva_ven.parametros_nfe_contingencia p\n WHERE p.codigo_empresa = :codigo_empresa\n"
             " ORDER BY p.id_param_nfe_contingencia");
    rtl::TFDQuery& c = *Q_NFE_Contingencia;
    EmCache(c, "morva_ven.parametros_nfe_contingencia", "ID_PARAM_NFE_CONTINGENCIA");
    // FindField returns null for an absent column, so the mask is simply skipped then. The
    // handlers below hold this lambda by value because the local variable ends with the
    // constructor.
    auto mascara = [](rtl::TDataSet* d) {
        if (rtl::TField* f = d->FindField("DATA_INICIO")) f->EditMask = "99/99/9999";
    };
    c.AfterOpen = [mascara](rtl::TDataSet* d) {
        TCF_Global_FormXE::SetFlagKey(*d, {"ID_PARAM_NFE_CONTINGENCIA"});
        TCF_Global_FormXE::SetFlagField(*d, {"DESCRICAO_VENCIDO"}, {});
        mascara(d);
    };
    // The key is drawn when the row is appended, not when it is saved, so an abandoned row uses up
    // a number. DESCRICAO_VENCIDO has to be filled by hand to match VENCIDO = 0, since the DECODE
    // only runs on a SELECT.
    c.AfterInsert = [this, mascara](rtl::TDataSet* d) {
        d->FieldByName("ID_PARAM_NFE_CONTINGENCIA")
            ->SetValue(rtl::Variant(ProximoSequencial("MORVA_VEN.SQ_PARAM_NFE_CONTINGENCIA")));
        d->FieldByName("CODIGO_EMPRESA")->SetValue(rtl::Variant(janela.Numero("CODIGO_EMPRESA")));
        d->FieldByName("VENCIDO")->SetValue(rtl::Variant(std::int64_t(0)));
        d->FieldByName("DESCRICAO_VENCIDO")->SetValue(rtl::Variant(std::string("Não")));
        mascara(d);
    };
    // The first failed check shows its message and aborts the Post, leaving the row in insertion
    // to be corrected. The empty checks come first so that the range comparison works on real
    // numbers.
    c.BeforePost = [](rtl::TDataSet* d) {
        if (Vazio(d->FieldByName("NUMERO_AUTORIZACAO")))
            Aviso("É necessário informar o Número de Autorização");
        if (Vazio(d->FieldByName("DATA_INICIO"))) Aviso("É necessário informar a Data Início");
        if (Vazio(d->FieldByName("NUMERO_INICIAL"))) Aviso("É necessário informar o Número Inicial");
        if (Vazio(d->FieldByName("NUMERO_FINAL"))) Aviso("É necessário informar o Número Final");
        const double inicial = d->FieldByName("NUMERO_INICIAL")->AsFloat();
        const double final_ = d->FieldByName("NUMERO_FINAL")->AsFloat();
        // Equal numbers are refused as well: 100 to 100 fails, 100 to 101 passes.
        if (!(final_ > inicial)) Aviso("O Número Inicial deve ser menor que o Número Final");
        // Both ends belong to the range, hence the + 1: 100 to 149 gives 149 - 100 + 1 = 50.
        d->FieldByName("QUANTIDADE")->SetValue(rtl::Variant(final_ - inicial + 1));
    };
    // AplicaJa must come before Reabre, because the query works with cached updates and closing it
    // would drop a change not yet sent. The grid is locked last, so if either call throws it stays
    // open for typing.
    c.AfterPost = [this](rtl::TDataSet* d) {
        AplicaJa(d);
        Reabre(*Q_NFE_Contingencia);
        DBGrid4->ReadOnly = true;
    };

    // The inner join supplies the name and document for display, so an authorisation without a
    // matching entity does not appear in the list.
    Consulta(Q_Autorizacao_Download_XML, DS_Autorizacao_Download_XML, "Q_Autorizacao_Download_XML",
             std::string("SELECT E.CODIGO_ENTIDADE, E.NOME, ") + kDocumentoEntidade +
                 " CPF_CNPJ, E.TIPO_ENTIDADE,\n"
                 "       P.CODIGO_EMPRESA, P.ID_PARAMETROS_AUTORIZA_XML, P.ID_ENTIDADE\n"
                 "  FROM MORVA_VEN.PARAMETROS_AUTORIZA_XML P, MORVA_VEN.ENTIDADE E\n"
                 " WHERE E.ID_ENTIDADE = P.ID_ENTIDADE\n   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                 " ORDER BY E.CODIGO_ENTIDADE");
    rtl::TFDQuery& x = *Q_Autorizacao_Download_XML;
    EmCache(x, "MORVA_VEN.PARAMETROS_AUTORIZA_XML", "ID_PARAMETROS_AUTORIZA_XML");
    // These four columns come from ENTIDADE, while the updates go to PARAMETROS_AUTORIZA_XML, so
    // they are flagged apart from the table's own columns.
    x.AfterOpen = [](rtl::TDataSet* d) {
        TCF_Global_FormXE::SetFlagKey(*d, {"ID_PARAMETROS_AUTORIZA_XML"});
        TCF_Global_FormXE::SetFlagField(*d, {"CODIGO_ENTIDADE", "NOME", "CPF_CNPJ", "TIPO_ENTIDADE"}, {});
    };
    x.AfterInsert = [this](rtl::TDataSet* d) {
        d->FieldByName("CODIGO_EMPRESA")->SetValue(rtl::Variant(janela.Numero("CODIGO_EMPRESA")));
        d->FieldByName("ID_PARAMETROS_AUTORIZA_XML")
            ->SetValue(rtl::Variant(ProximoSequencial("MORVA_VEN.SQ_PARAMETROS_AUTORIZA_XML")));
    };
    // Copies the entity's display columns into the row being posted. This list is not reopened
    // after a post, so without the copy a new line would show only blanks in the grid.
    x.BeforePost = [](rtl::TDataSet* d) {
        rtl::TFDQuery e;
        e.Connection = Global_Library->DBXConnection;
        e.SQL.SetText(std::string("SELECT E.CODIGO_ENTIDADE, E.NOME, ") + kDocumentoEntidade +
                      " CPF_CNPJ\n  FROM MORVA_VEN.ENTIDADE E\n WHERE E.ID_ENTIDADE = :ID_ENTIDADE");
        e.ParamByName("ID_ENTIDADE").SetValue(d->FieldByName("ID_ENTIDADE")->Value());
        e.Open();
        // An unknown entity does not stop the Post; the row goes on with its display columns
        // unfilled.
        if (e.IsEmpty()) return;
        for (const char* campo : {"CODIGO_ENTIDADE", "NOME", "CPF_CNPJ"})
            d->FieldByName(campo)->SetValue(e.FieldByName(campo)->Value());
    };
    x.AfterPost = [](rtl::TDataSet* d) { AplicaJa(d); };
    // Deletions are cached too, so they have to be sent here just as posts are in AfterPost.
    x.AfterDelete = [](rtl::TDataSet* d) { AplicaJa(d); };

    if (auto* pdf = C<rtl::TControl>("CB_IMPRIMIR_DODUMENTO_PDF"))
        pdf->SetHint("Será gerado um arquivo PDF e impresso na impressora padrão");

    // The grid starts locked. SpeedButton41Click unlocks it for a new row and the query's
    // AfterPost locks it again.
    DBGrid4 = Cria<rtl::TDBGrid>(&janela, "DBGrid4", C<rtl::TWinControl>("tabNfeContingencia"));
    DBGrid4->ReadOnly = true;
    DBGrid4->SetDataSource(DS_NFE_Contingencia.get());
    for (auto [campo, titulo] :
         {std::pair{"NUMERO_AUTORIZACAO", "Número Autorização"}, std::pair{"DATA_INICIO", "Data Início"},
          std::pair{"NUMERO_INICIAL", "Número Inicial"}, std::pair{"NUMERO_FINAL", "Número Final"},
          std::pair{"DESCRICAO_VENCIDO", "Vencido"}, std::pair{"QUANTIDADE", "Quantidade"}}) {
        rtl::TColumn& col = DBGrid4->Columns().Add();
        col.FieldName = campo;
        col.Title.Caption = titulo;
    }
    Grade("cxGrid2", "tabNfeDownloadXml", DS_Autorizacao_Download_XML.get(),
          {"CODIGO_ENTIDADE=Código Entidade", "NOME=Razão Social", "CPF_CNPJ=CNPJ/CPF"});

    Clique("DBCheckBox47", [this] { DBCheckBox47Click(); });
    Clique("cxDBRadioGroup4", [this] { cxDBRadioGroup4Click(); });
    Clique("SpeedButton35", [this] { SpeedButton35Click(); });
    Clique("SpeedButton41", [this] { SpeedButton41Click(); });
    Clique("SpeedButton39", [this] { SpeedButton39Click(); });
    Clique("btnAdicionaAutorizacaoDownloadXML", [this] { btnAdicionaAutorizacaoDownloadXMLClick(); });
    Clique("btnExcluiAutorizacaoDownloadXML", [this] { btnExcluiAutorizacaoDownloadXMLClick(); });
}

// Each data source is released before the query it points to, so it never refers to a destroyed
// dataset.
TPaginaNfe::~TPaginaNfe() {
    DS_NFE_Contingencia.reset();
    Q_NFE_Contingencia.reset();
    DS_Autorizacao_Download_XML.reset();
    Q_Autorizacao_Download_XML.reset();
}

// Reads the company code from the window on each call, so it also serves to switch company.
// Closing discards cached changes not yet applied; call AplicaJa first if they matter.
void TPaginaNfe::Reabre(rtl::TFDQuery& q) {
    q.Close();
    q.ParamByName("CODIGO_EMPRESA").SetAsFloat(janela.Numero("CODIGO_EMPRESA"));
    q.Open();
}

// Runs the part of the page's work that belongs to a named step. A name not tested here does
// nothing.
void TPaginaNfe::Passo(const std::string& passo) {
    if (passo == "VerificaTipoNF") {
        VerificaTipoNF();
        auto* nfe = C<rtl::TDBCheckBox>("DBCheckBox47");
        if (auto* g = C<rtl::TControl>("GroupBox17")) g->SetEnabled(nfe != nullptr && nfe->Checked());
    }
    // Both lists are filtered by company, so this step must run once the window already holds the
    // right CODIGO_EMPRESA.
    if (passo == "FilhosDaEmpresa") {
        Reabre(*Q_NFE_Contingencia);
        Reabre(*Q_Autorizacao_Download_XML);
        if (auto* pg = C<rtl::TPageControl>("PageControl5"))
            pg->SetActivePage(C<rtl::TTabSheet>("tabNfeGeral"));
    }
    // Locks choices already made, going by the field values: environment 1 (Produção) and emitter
    // 1 (Morva) can no longer be changed on screen. Other values leave the groups as they are;
    // nothing here enables them again.
    if (passo == "AmbienteNFe") {
        if (janela.Numero("IDENTIFICACAO_AMBIENTE_NFE") == 1)
            if (auto* r = C<rtl::TControl>("cxDBRadioGroup1")) r->SetEnabled(false);
        if (janela.Numero("TIPO_EMISSOR") == 1)
            if (auto* r = C<rtl::TControl>("cxDBRadioGroup4")) r->SetEnabled(false);
    }
}

// Only the buttons are switched off here. Their click handlers test SomenteLeituraAtivo as well,
// so a click that still arrives changes nothing.
void TPaginaNfe::SomenteLeitura() {
    Habilita({"SpeedButton35", "SpeedButton41", "SpeedButton39", "btnAdicionaAutorizacaoDownloadXML",
              "btnExcluiAutorizacaoDownloadXML"},
             false, rtl::clBtnFace);
}

// Posts a contingency row still being typed, so it is not left behind. BeforePost may abort, and
// that exception reaches the caller. The XML list needs no such step because its add button posts
// at once.
void TPaginaNfe::PostaFilhos() {
    if (Q_NFE_Contingencia->State() == rtl::dsInsert) Q_NFE_Contingencia->Post();
}

// Enables the settings group to follow the check box, with a missing check box counting as off,
// then lets VerificaTipoNF settle the one box that has further conditions.
void TPaginaNfe::DBCheckBox47Click() {
    auto* nfe = C<rtl::TDBCheckBox>("DBCheckBox47");
    if (auto* g = C<rtl::TControl>("GroupBox17")) g->SetEnabled(nfe != nullptr && nfe->Checked());
    VerificaTipoNF();
}

// The service-form option is available only with NF-e checked, environment 1 and the window
// writable. Otherwise the box is disabled and, unless read-only, a stored option is cleared: with
// environment 2 and IMPRIME_NOTA_AVULSA_PAPEL = 1 the field becomes 0. A field already at 0 is not
// written again, which avoids a needless change to the record.
void TPaginaNfe::VerificaTipoNF() {
    auto* nfe = C<rtl::TDBCheckBox>("DBCheckBox47");
    auto* formulario = C<rtl::TDBCheckBox>("CB_Imprime_NSServicoFormulario");
    if (formulario == nullptr) return;
    const bool ligado = nfe != nullptr && nfe->Checked() && janela.Numero("IDENTIFICACAO_AMBIENTE_NFE") == 1;
    formulario->SetEnabled(ligado && !SomenteLeituraAtivo());
    if (!ligado && janela.Numero("IMPRIME_NOTA_AVULSA_PAPEL") != 0 && !SomenteLeituraAtivo())
        Poe("IMPRIME_NOTA_AVULSA_PAPEL", rtl::Variant(std::int64_t(0)));
}

// Asks for confirmation only when item 0, stored value 1 (Morva), is picked. Yes stores 1 and
// locks the group at once, as the "AmbienteNFe" step does for a stored 1.
void TPaginaNfe::cxDBRadioGroup4Click() {
    auto* emissor = C<rtl::TDBRadioGroup>("cxDBRadioGroup4");
    if (emissor == nullptr || emissor->ItemIndex() != 0 || SomenteLeituraAtivo()) return;
    if (rtl::MessageDlg(
            "Uma vez escolhido Emissor Morva, não será possível voltar para Emissor Sefaz.\nDeseja "
            "Continuar?",
            rtl::mtConfirmation, {rtl::mbYes, rtl::mbNo}) == rtl::mrYes) {
        Poe("TIPO_EMISSOR", rtl::Variant(std::int64_t(1)));
        emissor->SetEnabled(false);
    } else {
        // On refusal both the field and the visible item go back to Sefaz: value 2 is index 1.
        // Should setting the index raise another click, the test for index 0 at the top ends it.
        Poe("TIPO_EMISSOR", rtl::Variant(std::int64_t(2)));
        emissor->SetItemIndex(1);
    }
}

// The NF-e destination folder is chosen in the platform's folder dialog.
void TPaginaNfe::SpeedButton35Click() {
    if (SomenteLeituraAtivo() || janela.MainTable == nullptr) return;
    std::string pasta = janela.Texto("PASTA_DESTINO_NFE");
    // pasta goes in as the stored folder and comes back as the chosen one. Cancelling returns
    // before Poe, so the stored folder stays.
    if (!rtl::SelectDirectory("Destino", "", pasta)) return;
    Poe("PASTA_DESTINO_NFE", rtl::Variant(pasta));
}

// One button with two roles: the first click opens a new row, the next one posts it. If BeforePost
// aborts, the row is still in insertion and a further click tries again.
void TPaginaNfe::SpeedButton41Click() {
    if (SomenteLeituraAtivo() || janela.MainTable == nullptr) return;
    rtl::TFDQuery& q = *Q_NFE_Contingencia;
    if (q.State() == rtl::dsInsert) {
        q.Post();
        return;
    }
    if (!q.Active()) Reabre(q);
    // Append fires AfterInsert, so key, company and VENCIDO are already filled when the grid is
    // unlocked for the user.
    q.Append();
    DBGrid4->ReadOnly = false;
    // SetFocus raises an error on a control that cannot take focus, for instance on a hidden tab,
    // hence the test.
    if (DBGrid4->CanFocus()) DBGrid4->SetFocus();
    if (DBGrid4->Columns().Count() > 0) DBGrid4->SetSelectedIndex(0);
}

// Deletes by key with its own statement instead of through the cached dataset, so the list must be
// reopened afterwards for the row to disappear.
void TPaginaNfe::SpeedButton39Click() {
    rtl::TFDQuery& q = *Q_NFE_Contingencia;
    if (SomenteLeituraAtivo() || !q.Active() || q.IsEmpty()) return;
    if (rtl::MessageDlg("Deseja excluir o registro?", rtl::mtConfirmation, {rtl::mbYes, rtl::mbNo}) !=
        rtl::mrYes)
        return;
    rtl::TFDQuery apaga;
    apaga.Connection = Global_Library->DBXConnection;
    apaga.SQL.SetText(
        "DELETE FROM morva_ven.parametros_nfe_contingencia WHERE id_param_nfe_contingencia = :ID");
    apaga.ParamByName("ID").SetValue(q.FieldByName("ID_PARAM_NFE_CONTINGENCIA")->Value());
    apaga.ExecSQL();
    Reabre(q);
}

// The NOT EXISTS leaves out entities already authorised for this company, so the search does not
// offer them twice. A null result means nothing was chosen and no row is added.
void TPaginaNfe::btnAdicionaAutorizacaoDownloadXMLClick() {
    if (SomenteLeituraAtivo() || janela.MainTable == nullptr) return;
    const rtl::Variant entidade =
        F_PesquisaGlobalXE->Open("SELECT E.CODIGO_ENTIDADE \"Código Entidade\", E.NOME \"Nome\", E.CGC "
                                 "\"CNPJ/CPF\", E.ID_ENTIDADE \"ID "
                                 "Entidade\"\n  FROM MORVA_VEN.V_ENTIDADE E\n WHERE NOT EXISTS (SELECT 1 "
                                 "FROM MORVA_VEN.PARAMETROS_AUTORIZA_XML "
                                 "P\n                    WHERE P.ID_ENTIDADE = E.ID_ENTIDADE\n               "
                                 "       AND P.CODIGO_EMPRESA = " +
                                     Empresa() + ")",
                                 4, 2, 1, morva::pgWordSearch, "");
    if (entidade.IsNull()) return;
    rtl::TFDQuery& q = *Q_Autorizacao_Download_XML;
    if (!q.Active()) Reabre(q);
    // The order matters: Append fills key and company, ID_ENTIDADE must be set before Post because
    // BeforePost looks the entity up by it, and AfterPost then sends the row.
    q.Append();
    q.FieldByName("ID_ENTIDADE")->SetValue(entidade);
    q.Post();
}

// Unlike the contingency list, this deletes through the dataset: the row leaves the grid at once
// and AfterDelete sends the deletion, so no reopening is needed.
void TPaginaNfe::btnExcluiAutorizacaoDownloadXMLClick() {
    rtl::TFDQuery& q = *Q_Autorizacao_Download_XML;
    if (SomenteLeituraAtivo() || !q.Active() || q.IsEmpty()) return;
    if (rtl::MessageDlg("Deseja excluir o registro?", rtl::mtConfirmation, {rtl::mbYes, rtl::mbNo}) !=
        rtl::mrYes)
        return;
    q.Delete();
}

// Hands the page to the caller as its base type; the caller owns it.
std::unique_ptr<TPaginaDetalhe> CriaPaginaNfe(TF_ParametrosVendaDetalhe& janela) {
    return std::make_unique<TPaginaNfe>(janela);
}

} // namespace melvanta::paginas

namespace melvanta {

// Lets code that only knows the window rerun the page's check. Does nothing when the window has no
// such page.
void TF_ParametrosVendaDetalhe::VerificaTipoNF() {
    if (auto* p = Pagina<paginas::TPaginaNfe>()) p->VerificaTipoNF();
}

} // namespace melvanta
