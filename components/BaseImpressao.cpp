// The shared print base: its buttons, the click guard over the descendant's report handlers, and
// the exports, as both libraries' print windows run them.
#include "components/BaseImpressao.h"

#include "components/JanelaBase.h"
#include "components/Montagem.h"

namespace morva {

using montagem::BotaoBarra;

TBaseImpressao::TBaseImpressao(rtl::TComponent* owner, const std::string& nome) : rtl::TForm(owner) {
    SetName(nome);
    SetCaption("Relatorio");
    BorderStyle = rtl::bsSingle;
    // The form must see each key before the focused control does, or FormKeyPress would miss Enter
    // typed in an edit.
    KeyPreview = true;
}

// ToolBar1 must exist with its ButtonWidth set. With a width of 70 the buttons stand at 0, 70, 140
// and 210; the hidden two keep their places.
void TBaseImpressao::MontaBotoesRelatorio() {
    const int w = ToolBar1->ButtonWidth;
    B_Visualiza = BotaoBarra(this, ToolBar1, "B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo", 0);
    B_Imprime = BotaoBarra(this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório", w);
    B_Exportar = BotaoBarra(this, ToolBar1, "B_Exportar", "E&xportar", "Exportar", 2 * w);
    B_Exportar->SetVisible(false);
    B_Envia = BotaoBarra(this, ToolBar1, "B_Envia", "&Envia", "Enviar E-mail", 3 * w);
    B_Envia->SetVisible(false);
}

void TBaseImpressao::MontaBotaoSair(int esquerda) {
    B_Sair = BotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela", esquerda);
}

rtl::TToolButton* TBaseImpressao::MontaDivisor(const std::string& nome, int esquerda) {
    auto* divisor = montagem::Cria<rtl::TToolButton>(this, nome, ToolBar1);
    divisor->Style = rtl::tbsDivider;
    divisor->SetBounds(esquerda, 0, 8, ToolBar1->ButtonHeight);
    return divisor;
}

void TBaseImpressao::MontaDialogoImpressao() {
    PrintDialog1 = new rtl::TPrintDialog(this);
    PrintDialog1->SetName("PrintDialog1");
}

// Call it after MontaBotoesRelatorio and MontaBotaoSair, whose buttons it dereferences. The
// lambdas call virtual methods, so a descendant's override runs without being bound again.
void TBaseImpressao::LigaEventos() {
    OnCreate = [this](rtl::TObject* s) { FormCreate(s); };
    OnShow = [this](rtl::TObject* s) { FormShow(s); };
    OnKeyPress = [this](rtl::TObject* s, char& k) { FormKeyPress(s, k); };
    B_Visualiza->OnClick = [this](rtl::TObject* s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](rtl::TObject* s) { B_ImprimeClick(s); };
    B_Sair->OnClick = [this](rtl::TObject* s) { B_SairClick(s); };
}

// The handlers bound to the two buttons by now (the descendant's) move behind the guard.
void TBaseImpressao::FormCreate(rtl::TObject*) {
    if (rtl::TApplication* app = rtl::FindApplication(this)) app->ProcessMessages();
    // Save first, replace after: the other way round the guard would be stored as its own handler
    // and call itself. For the same reason this must run once per window, and a handler bound to
    // OnClick later would bypass the guard.
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](rtl::TObject* s) { VisualizaProtegido(s); };
    B_Imprime->OnClick = [this](rtl::TObject* s) { ImprimeProtegido(s); };
    BotaoClicado = false;
}

// Both buttons hand over the same BotaoClicado, so the guard's state is common to Visualiza and
// Imprime, not one per button.
void TBaseImpressao::VisualizaProtegido(rtl::TObject* Sender) {
    CliqueProtegido(*this, BotaoClicado, EventoVisualizaFilho, Sender);
}
void TBaseImpressao::ImprimeProtegido(rtl::TObject* Sender) {
    CliqueProtegido(*this, BotaoClicado, EventoImprimeFilho, Sender);
}

void TBaseImpressao::FormShow(rtl::TObject*) {}
void TBaseImpressao::B_VisualizaClick(rtl::TObject*) {}
void TBaseImpressao::B_ImprimeClick(rtl::TObject*) {}
void TBaseImpressao::FormKeyPress(rtl::TObject*, char& Key) {
    NavegacaoEnter(*this, Key, true);
}
// Needs MontaDialogoImpressao to have run, since PrintDialog1 is null until then. LigaEventos does
// not bind this handler.
void TBaseImpressao::B_ConfiguraClick(rtl::TObject*) {
    PrintDialog1->Execute();
}
void TBaseImpressao::B_SairClick(rtl::TObject*) {
    Close();
}
void TBaseImpressao::ToolButton6Click(rtl::TObject*) {
    Close();
}

// The parameters hide the fields of the same names, so the report and path exported are the
// caller's, whatever a descendant has set.
void TBaseImpressao::exportar_pdf(rtl::TReport* ppRelatorio, const std::string& caminho) {
    ExportaPdf(ppRelatorio, caminho);
}

void TBaseImpressao::exportar_excel(rtl::TDataSet* Q_Registro, const std::string& caminho,
                                    int NumeroTotalColunas) {
    ExportaPlanilhaPorTexto(Q_Registro, caminho, NumeroTotalColunas);
}

} // namespace morva
