// The health-certificate page: printing parameters bound to the row, and the standard remarks
// kept in their own table, added, changed and deleted at once through the remarks dialog.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheCertificado.h"

#include "components/Montagem.h"
#include "melvanta/framework/U_MORVA7.h"

namespace melvanta {

// Lets the user print-tune the health certificate and keep the company's standard remarks.
// CamposCertificado describes the plain controls, and the page constructor then finds them by name
// and adds the query, the grid, its menu and the edit dialog. Grid and dialog share one data
// source, so the dialog works on the row the grid stands on. The step "FilhosDaEmpresa" loads the
// remarks of the current company; after that the buttons, the double click and the menu all end in
// the same three click methods, which hand the query to the dialog through this pointer.
TF_ParametrosVendaDetalheCertificadoInspecao* F_ParametrosVendaDetalheCertificadoInspecao = nullptr;

using morva::montagem::Cria;

// Holds no data of its own: the code text and both memos are bound to the source passed in, so
// what is typed goes straight into the current record of the page's query.
TF_ParametrosVendaDetalheCertificadoInspecao::TF_ParametrosVendaDetalheCertificadoInspecao(
    rtl::TComponent* owner, rtl::TDataSource* fonte)
    : TCF_DetailGridXE(owner) {
    SetName("F_ParametrosVendaDetalheCertificadoInspecao");
    SetCaption("Detalhes Observação Certificado Inspeção Sanitária");
    // Changes the height alone; position and width stay as the base constructor left them.
    SetBounds(Left(), Top(), Width(), 239);
    Cria<rtl::TLabel>(this, "LabelCodigo", this)->SetCaption("Código");
    DBTextCodigo = Cria<rtl::TDBText>(this, "DBTextCodigo", this);
    // The code is shown in a text control and cannot be typed, because the page's AfterInsert
    // fills it from a sequence.
    DBTextCodigo->SetDataSource(fonte);
    DBTextCodigo->SetDataField("ID_PARAMETROS_OBS_CERTIFICADO");
    Cria<rtl::TLabel>(this, "LabelObservacaoGeral", this)->SetCaption("Observação Geral");
    DBMemo1 = Cria<rtl::TDBMemo>(this, "DBMemo1", this);
    DBMemo1->SetDataSource(fonte);
    DBMemo1->SetDataField("OBSERVACAO_GERAL");
    Cria<rtl::TLabel>(this, "LabelObservacaoCorpo", this)->SetCaption("Observação Corpo");
    DBMemo2 = Cria<rtl::TDBMemo>(this, "DBMemo2", this);
    DBMemo2->SetDataSource(fonte);
    DBMemo2->SetDataField("OBSERVACAO_CORPO");
}

// Clears the global pointer only while it still names this dialog. If a second window has already
// made its own dialog, destroying the first one leaves the newer pointer in place; the page's
// click methods test it for null.
TF_ParametrosVendaDetalheCertificadoInspecao::~TF_ParametrosVendaDetalheCertificadoInspecao() {
    if (F_ParametrosVendaDetalheCertificadoInspecao == this)
        F_ParametrosVendaDetalheCertificadoInspecao = nullptr;
}

void TF_ParametrosVendaDetalheCertificadoInspecao::FormShow(rtl::TObject* Sender) {
    // Set ahead of the base call, so the value is there while the base form shows. DBMemo1 is the
    // first control here that accepts typing.
    FirstTabField = DBMemo1;
    TCF_DetailGridXE::FormShow(Sender);
}

} // namespace melvanta

namespace melvanta::paginas {

using T = TTipoCampo;
using morva::montagem::Cria;

std::vector<TCampoPagina> CamposCertificado() {
    // Each row gives kind, component name, bound column, caption and parent name; a null column
    // leaves the control unbound. The names are keys: the constructor looks up GroupBox2 and the
    // three buttons by them, and the menu finds its buttons the same way.
    return {
        {T::Grupo, "GroupBox2", nullptr, "Observações", "TabSheet10", nullptr},
        {T::Botao, "b_AdicionaObs", nullptr, "Adiciona", "GroupBox2", nullptr},
        {T::Botao, "b_ModificaObs", nullptr, "Modifica", "GroupBox2", nullptr},
        {T::Botao, "b_ExcluiObs", nullptr, "Exclui", "GroupBox2", nullptr},
        {T::Grupo, "GroupBox16", nullptr, "Parâmetros de Impressão", "TabSheet10", nullptr},
        {T::Edit, "DBEdit65", "SERIE_CERTIFICADO", "Série Certificado", "GroupBox16", nullptr},
        {T::Edit, "DBEdit66", "GRAUS_CERTIFICADO", "Graus", "GroupBox16", nullptr},
        {T::Edit, "DBEdit67", "VIAS_CERTIFICADO", "Nº de Vias", "GroupBox16", nullptr},
        {T::Check, "DBCheckBox48", "INFORMAR_NUMERO_SIF", "Informar número SIF", "GroupBox16", nullptr},
        {T::Check, "DBCheckBox53", "IMP_DT_PROD_VAL_TP_CONSERVACAO",
         "Imprimir Data Produção / Validade Separada por Tipo de Conservação", "GroupBox16", nullptr},
    };
}

TPaginaCertificado::TPaginaCertificado(TF_ParametrosVendaDetalhe& j) : TPaginaDetalhe(j) {
    // The body remark is read whole: a change of the general remark never writes it back cut.
    Consulta(Q_Certificado_Inspecao, DS_Certificado_Inspecao, "Q_Certificado_Inspecao",
             "SELECT /*PRG#4512*/ P.ID_PARAMETROS_OBS_CERTIFICADO, P.CODIGO_EMPRESA, P.OBSERVACAO_GERAL,\n"
             "       P.OBSERVACAO_CORPO\n  FROM MORVA_VEN.PARAMETROS_OBS_CERTIFICADO P\n"
             " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    rtl::TFDQuery& q = *Q_Certificado_Inspecao;
    EmCache(q, "MORVA_VEN.PARAMETROS_OBS_CERTIFICADO", "ID_PARAMETROS_OBS_CERTIFICADO");
    // Tied to the open rather than done once, so it runs again after each Reabre.
    q.AfterOpen = [](rtl::TDataSet* d) {
        TCF_Global_FormXE::SetFlagKey(*d, {"ID_PARAMETROS_OBS_CERTIFICADO"});
    };
    // Completes a new remark before the user sees it: the key comes from the sequence and the
    // company from the window's row. Neither is asked for in the dialog.
    q.AfterInsert = [this](rtl::TDataSet* d) {
        d->FieldByName("ID_PARAMETROS_OBS_CERTIFICADO")
            ->SetValue(rtl::Variant(ProximoSequencial("MORVA_VEN.SQ_PARAMETROS_OBS_CERTIFICADO")));
        d->FieldByName("CODIGO_EMPRESA")->SetValue(rtl::Variant(janela.Numero("CODIGO_EMPRESA")));
    };

    DBGrid3 = Cria<rtl::TDBGrid>(&janela, "DBGrid3", C<rtl::TWinControl>("GroupBox2"));
    // Cells cannot be edited in place, so changes pass through the dialog and the checks of the
    // click methods.
    DBGrid3->ReadOnly = true;
    DBGrid3->SetDataSource(DS_Certificado_Inspecao.get());
    for (auto [campo, titulo] : {std::pair{"ID_PARAMETROS_OBS_CERTIFICADO", "Código"},
                                 std::pair{"OBSERVACAO_GERAL", "Observação Geral"},
                                 std::pair{"OBSERVACAO_CORPO", "Observação Corpo"}}) {
        rtl::TColumn& c = DBGrid3->Columns().Add();
        c.FieldName = campo;
        c.Title.Caption = titulo;
    }
    DBGrid3->OnDblClick = [this](rtl::TObject*) { b_ModificaObsClick(); };
    DBGrid3->OnTitleClick = [this](rtl::TColumn* coluna) { janela.CliqueTitulo(coluna); };
    PopupMenu4 = Cria<rtl::TPopupMenu>(&janela, "PopupMenu4", nullptr);
    // The menu item presses the matching button instead of calling its method. A button disabled
    // by SomenteLeitura therefore blocks the item and its shortcut too. The button is looked up at
    // click time, and the captured name is a string literal, so it outlives this call.
    auto item = [this](const char* nome, const char* titulo, rtl::Word tecla, rtl::TShiftState shift,
                       const char* botao) {
        return rtl::NewItem(
            &janela, PopupMenu4->Items(), titulo, rtl::ShortCut(tecla, shift),
            [this, botao](rtl::TObject*) {
                auto* b = C<rtl::TControl>(botao);
                if (b != nullptr && b->Enabled()) b->Click();
            },
            nome);
    };
    // The numbers are virtual key codes: 45 is Insert, 13 is Enter and 46 is Delete, the last one
    // together with Ctrl.
    MenuItem1 = item("MenuItem1", "Ad&iciona", 45, {}, "b_AdicionaObs");
    MenuItem2 = item("MenuItem2", "Modi&fica", 13, {}, "b_ModificaObs");
    MenuItem3 = item("MenuItem3", "Excl&ui", 46, {rtl::ssCtrl}, "b_ExcluiObs");
    DBGrid3->SetPopupMenu(PopupMenu4);

    Clique("b_AdicionaObs", [this] { b_AdicionaObsClick(); });
    Clique("b_ModificaObs", [this] { b_ModificaObsClick(); });
    Clique("b_ExcluiObs", [this] { b_ExcluiObsClick(); });

    // Made last because it needs the data source. The window is its owner, so the page does not
    // delete it.
    F_ParametrosVendaDetalheCertificadoInspecao =
        new TF_ParametrosVendaDetalheCertificadoInspecao(&janela, DS_Certificado_Inspecao.get());
}

TPaginaCertificado::~TPaginaCertificado() {
    // The source goes before the query it points to, so it is not left holding a destroyed
    // dataset.
    DS_Certificado_Inspecao.reset();
    Q_Certificado_Inspecao.reset();
}

// Closes first, since a new company code takes effect only when the query is opened again.
void TPaginaCertificado::Reabre() {
    rtl::TFDQuery& q = *Q_Certificado_Inspecao;
    q.Close();
    q.ParamByName("CODIGO_EMPRESA").SetAsFloat(janela.Numero("CODIGO_EMPRESA"));
    q.Open();
}

void TPaginaCertificado::Passo(const std::string& passo) {
    if (passo == "FilhosDaEmpresa") Reabre();
}

// Greys the three buttons, which also silences the menu. The grid's double click does not go
// through a button; b_ModificaObsClick stops it by testing SomenteLeituraAtivo.
void TPaginaCertificado::SomenteLeitura() {
    Habilita({"b_AdicionaObs", "b_ModificaObs", "b_ExcluiObs"}, false, rtl::clBtnFace);
}

void TPaginaCertificado::b_AdicionaObsClick() {
    if (SomenteLeituraAtivo() || F_ParametrosVendaDetalheCertificadoInspecao == nullptr) return;
    // The company's row must exist before its remarks.
    if (!GravaLinhaNova()) return;
    // Comes after GravaLinhaNova, so a query still closed is opened with the code of the row just
    // saved.
    if (!Q_Certificado_Inspecao->Active()) Reabre();
    F_ParametrosVendaDetalheCertificadoInspecao->NovoRegistro(*Q_Certificado_Inspecao);
}

void TPaginaCertificado::b_ModificaObsClick() {
    if (SomenteLeituraAtivo() || F_ParametrosVendaDetalheCertificadoInspecao == nullptr) return;
    // A double click can reach this point with an empty or closed list, where there is no record
    // to change.
    if (!Q_Certificado_Inspecao->Active() || Q_Certificado_Inspecao->IsEmpty()) return;
    F_ParametrosVendaDetalheCertificadoInspecao->AlteraRegistro(*Q_Certificado_Inspecao);
}

// Hands the current remark to the dialog for deletion, after the same tests as b_ModificaObsClick.
void TPaginaCertificado::b_ExcluiObsClick() {
    if (SomenteLeituraAtivo() || F_ParametrosVendaDetalheCertificadoInspecao == nullptr) return;
    if (!Q_Certificado_Inspecao->Active() || Q_Certificado_Inspecao->IsEmpty()) return;
    F_ParametrosVendaDetalheCertificadoInspecao->ExcluiRegistro(*Q_Certificado_Inspecao, true, 0);
}

std::unique_ptr<TPaginaDetalhe> CriaPaginaCertificado(TF_ParametrosVendaDetalhe& janela) {
    return std::make_unique<TPaginaCertificado>(janela);
}

} // namespace melvanta::paginas
