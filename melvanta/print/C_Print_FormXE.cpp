// The print base's layout, its click guard and its preview and export operations, written once
// with the other library's print base in the shared controls library.
#include "melvanta/print/C_Print_FormXE.h"

#include "components/ExportaRelatorio.h"
#include "components/JanelaBase.h"
#include "components/Montagem.h"
#include "melvanta/Melvanta.h"
#include "melvanta/print/U_PreviewXE.h"
#include "melvanta/print/U_RelatorioExportarXE.h"
#include "platform/data/DBTables.h"

namespace melvanta {

TF_Print_FormXE* F_Print_FormXE = nullptr;

using morva::montagem::BotaoBarra;
using morva::montagem::Cria;

TF_Print_FormXE::TF_Print_FormXE(rtl::TComponent* owner) : rtl::TForm(owner) {
    SetName("F_Print_FormXE");
    SetCaption("Relatorio");
    BorderStyle = rtl::bsSingle;
    BorderIcons = rtl::TBorderIcons{rtl::biSystemMenu};
    Position = rtl::poScreenCenter;
    KeyPreview = true;

    Panel_ToolBar = Cria<rtl::TPanel>(this, "Panel_ToolBar", this);
    Panel_ToolBar->SetAlign(rtl::alTop);
    Panel_ToolBar->SetCaption("");
    Panel_ToolBar->SetColor(rtl::clWhite);
    Bevel_Panel = Cria<rtl::TBevel>(this, "Bevel_Panel", Panel_ToolBar);
    Bevel_Panel->SetAlign(rtl::alBottom);
    ToolBar1 = Cria<rtl::TToolBar>(this, "ToolBar1", Panel_ToolBar);
    ToolBar1->ButtonWidth = 70;
    ToolBar1->ButtonHeight = 26;
    ToolBar1->ShowCaptions = true;
    ToolBar1->SetColor(rtl::clWhite);

    const int w = ToolBar1->ButtonWidth;
    B_Visualiza = BotaoBarra(this, ToolBar1, "B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo", 0);
    B_Imprime = BotaoBarra(this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório", w);
    B_Exportar = BotaoBarra(this, ToolBar1, "B_Exportar", "E&xportar", "Exportar", 2 * w);
    B_Exportar->SetVisible(false);
    B_Envia = BotaoBarra(this, ToolBar1, "B_Envia", "&Envia", "Enviar E-mail", 3 * w);
    B_Envia->SetVisible(false);
    ToolButton1 = Cria<rtl::TToolButton>(this, "ToolButton1", ToolBar1);
    ToolButton1->Style = rtl::tbsDivider;
    ToolButton1->SetBounds(4 * w, 0, 8, ToolBar1->ButtonHeight);
    B_Sair = BotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela", 4 * w + 8);

    PrintDialog1 = new rtl::TPrintDialog(this);
    PrintDialog1->SetName("PrintDialog1");

    OnCreate = [this](rtl::TObject* s) { FormCreate(s); };
    OnShow = [this](rtl::TObject* s) { FormShow(s); };
    OnKeyPress = [this](rtl::TObject* s, char& k) { FormKeyPress(s, k); };
    B_Visualiza->OnClick = [this](rtl::TObject* s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](rtl::TObject* s) { B_ImprimeClick(s); };
    B_Sair->OnClick = [this](rtl::TObject* s) { B_SairClick(s); };
}

// The handlers bound to the two buttons by now (the descendant's) move behind the guard.
void TF_Print_FormXE::FormCreate(rtl::TObject*) {
    if (rtl::TApplication* app = rtl::FindApplication(this)) app->ProcessMessages();
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](rtl::TObject* s) { VisualizaProtegido(s); };
    B_Imprime->OnClick = [this](rtl::TObject* s) { ImprimeProtegido(s); };
    BotaoClicado = false;
}

void TF_Print_FormXE::VisualizaProtegido(rtl::TObject* Sender) {
    morva::CliqueProtegido(*this, BotaoClicado, EventoVisualizaFilho, Sender);
}
void TF_Print_FormXE::ImprimeProtegido(rtl::TObject* Sender) {
    morva::CliqueProtegido(*this, BotaoClicado, EventoImprimeFilho, Sender);
}

void TF_Print_FormXE::FormShow(rtl::TObject*) {}
void TF_Print_FormXE::B_VisualizaClick(rtl::TObject*) {}
void TF_Print_FormXE::B_ImprimeClick(rtl::TObject*) {}
void TF_Print_FormXE::FormKeyPress(rtl::TObject*, char& Key) {
    morva::NavegacaoEnter(*this, Key, true);
}
void TF_Print_FormXE::B_ConfiguraClick(rtl::TObject*) {
    PrintDialog1->Execute();
}
void TF_Print_FormXE::B_SairClick(rtl::TObject*) {
    Close();
}
void TF_Print_FormXE::ToolButton6Click(rtl::TObject*) {
    Close();
}

void TF_Print_FormXE::Preview(rtl::TObject*, rtl::TReport& Report) {
    Application->CreateForm(CF_PreviewXE);
    TCF_PreviewXE* janela = CF_PreviewXE;
    struct Libera {
        TCF_PreviewXE* janela;
        ~Libera() { rtl::Free(janela); }
    } libera{janela};
    janela->Execute(Report);
}

void TF_Print_FormXE::exportar_excel2(rtl::TDataSet* Q_Registro, const std::string& caminho) {
    morva::ExportaPlanilha(*Application, XLS, Q_Registro, caminho);
}

void TF_Print_FormXE::exportar_pdf(rtl::TReport* ppRelatorio, const std::string& caminho) {
    morva::ExportaPdf(ppRelatorio, caminho);
}

void TF_Print_FormXE::exportar_excel(rtl::TDataSet* Q_Registro, const std::string& caminho,
                                     int NumeroTotalColunas) {
    morva::ExportaPlanilhaPorTexto(Q_Registro, caminho, NumeroTotalColunas);
}

void TF_Print_FormXE::exportar_relatorio(rtl::TDataSet* Q_Registro, rtl::TReport* ppRelatorio,
                                         int NumeroTotalColunas) {
    Application->CreateForm(F_RelatorioExportarXE);
    TF_RelatorioExportarXE* janela = F_RelatorioExportarXE;
    struct Libera {
        TF_RelatorioExportarXE* janela;
        ~Libera() { rtl::Free(janela); }
    } libera{janela};
    janela->Q_Registro = Q_Registro;
    janela->ppRelatorio = ppRelatorio;
    janela->NumeroTotalColunas = NumeroTotalColunas;
    janela->ShowModal();
}

} // namespace melvanta
