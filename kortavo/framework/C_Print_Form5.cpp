// TF_Print_Form5: the click guard over the descendant's report handlers, the preview, and the
// spreadsheet and PDF exports; AbrePlanilha hands a finished spreadsheet to the user's program.
#include "kortavo/framework/C_Print_Form5.h"

#include "components/ExportaRelatorio.h"
#include "kortavo/Kortavo.h"
#include "kortavo/framework/C_Global_Form5.h"
#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_Datamodule_Library.h"
#include "kortavo/framework/U_Preview.h"
#include "kortavo/framework/U_RelatorioExportar.h"
#include "platform/data/DBTables.h"

namespace kortavo {

TF_Print_Form5* F_Print_Form5 = nullptr;

using montagem::BotaoBarra;

TF_Print_Form5::TF_Print_Form5(rtl::TComponent* owner) : rtl::TForm(owner) {
    SetName("F_Print_Form5");
    SetCaption("Relatorio");
    BorderStyle = rtl::bsSingle;
    KeyPreview = true;
    MontaBarraFerramentas5Em(*this);

    B_Visualiza = BotaoBarra(this, ToolBar1, "B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo", 0);
    B_Imprime = BotaoBarra(this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório",
                           1 * ToolBar1->ButtonWidth);
    B_Exportar = BotaoBarra(this, ToolBar1, "B_Exportar", "E&xportar", "Exportar", 2 * ToolBar1->ButtonWidth);
    B_Exportar->SetVisible(false);
    B_Envia = BotaoBarra(this, ToolBar1, "B_Envia", "&Envia", "Enviar E-mail", 3 * ToolBar1->ButtonWidth);
    B_Envia->SetVisible(false);
    B_Sair = BotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela", 4 * ToolBar1->ButtonWidth);
    ToolButton6 = montagem::Cria<rtl::TToolButton>(this, "ToolButton6", ToolBar1);
    ToolButton6->Style = rtl::tbsDivider;
    ToolButton6->SetBounds(5 * ToolBar1->ButtonWidth, 0, 8, ToolBar1->ButtonHeight);

    PrintDialog1 = new rtl::TPrintDialog(this);
    PrintDialog1->SetName("PrintDialog1");
    siLang_F_Print_Form5 = new rtl::TsiLang(this);
    siLang_F_Print_Form5->SetName("siLang_F_Print_Form5");
    if (DataModule_Library != nullptr)
        siLang_F_Print_Form5->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);

    OnCreate = [this](rtl::TObject* s) { FormCreate(s); };
    OnShow = [this](rtl::TObject* s) { FormShow(s); };
    OnKeyPress = [this](rtl::TObject* s, char& k) { FormKeyPress(s, k); };
    B_Visualiza->OnClick = [this](rtl::TObject* s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](rtl::TObject* s) { B_ImprimeClick(s); };
    B_Sair->OnClick = [this](rtl::TObject* s) { B_SairClick(s); };
    ToolButton6->OnClick = [this](rtl::TObject* s) { ToolButton6Click(s); };
}

// The handlers bound to the two buttons by now (the descendant's) move behind the guard.
void TF_Print_Form5::FormCreate(rtl::TObject*) {
    if (rtl::TApplication* app = rtl::FindApplication(this)) app->ProcessMessages();
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](rtl::TObject* s) { VisualizaProtegido(s); };
    B_Imprime->OnClick = [this](rtl::TObject* s) { ImprimeProtegido(s); };
    BotaoClicado = false;
}

void TF_Print_Form5::VisualizaProtegido(rtl::TObject* Sender) {
    Protegido(EventoVisualizaFilho, Sender);
}
void TF_Print_Form5::ImprimeProtegido(rtl::TObject* Sender) {
    Protegido(EventoImprimeFilho, Sender);
}

void TF_Print_Form5::Protegido(const rtl::TNotifyEvent& evento, rtl::TObject* Sender) {
    morva::CliqueProtegido(*this, BotaoClicado, evento, Sender);
}

void TF_Print_Form5::FormShow(rtl::TObject*) {}
void TF_Print_Form5::B_VisualizaClick(rtl::TObject*) {}
void TF_Print_Form5::B_ImprimeClick(rtl::TObject*) {}
void TF_Print_Form5::FormKeyPress(rtl::TObject*, char& Key) {
    NavegacaoEnter(*this, Key);
}
void TF_Print_Form5::B_ConfiguraClick(rtl::TObject*) {
    PrintDialog1->Execute();
}
void TF_Print_Form5::B_SairClick(rtl::TObject*) {
    Close();
}
void TF_Print_Form5::ToolButton6Click(rtl::TObject*) {
    Close();
}

void TF_Print_Form5::Preview(rtl::TObject*, rtl::TReport& Report) {
    Application->CreateForm(F_Preview);
    TF_Preview* janela = F_Preview;
    struct Libera {
        TF_Preview* janela;
        ~Libera() { rtl::Free(janela); }
    } libera{janela};
    janela->Execute(Report);
}

void TF_Print_Form5::exportar_excel2(rtl::TDataSet* Q_Registro, const std::string& caminho) {
    morva::ExportaPlanilha(*Application, XLS, Q_Registro, caminho);
}

void TF_Print_Form5::exportar_pdf(rtl::TReport* ppRelatorio, const std::string& caminho) {
    morva::ExportaPdf(ppRelatorio, caminho);
}

void TF_Print_Form5::exportar_excel(rtl::TDataSet* Q_Registro, const std::string& caminho,
                                    int NumeroTotalColunas) {
    morva::ExportaPlanilhaPorTexto(Q_Registro, caminho, NumeroTotalColunas);
}

void TF_Print_Form5::exportar_relatorio(rtl::TQuery* Q_Registro, rtl::TReport* ppRelatorio,
                                        int NumeroTotalColunas) {
    Application->CreateForm(F_RelatorioExportar);
    TF_RelatorioExportar* janela = F_RelatorioExportar;
    struct Libera {
        TF_RelatorioExportar* janela;
        ~Libera() { rtl::Free(janela); }
    } libera{janela};
    janela->Q_Registro = Q_Registro;
    janela->ppRelatorio = ppRelatorio;
    janela->NumeroTotalColunas = NumeroTotalColunas;
    janela->ShowModal();
}

void AbrePlanilha(const std::string& nome, const std::string&) {
    morva::AbrePlanilha(*Application, nome);
}

} // namespace kortavo
