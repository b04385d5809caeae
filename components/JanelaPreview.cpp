// The preview window and its viewer: pages, zoom and the keys that scroll within a page or move
// between pages, on the band-report model.
#include "components/JanelaPreview.h"

#include "components/Montagem.h"

#include <algorithm>
#include <cmath>

namespace morva {

namespace {

// Shows a report in a modal window whose buttons, menu items and keys become calls on a viewer
// control. The control drives a paging engine built for each report and keeps its own zoom and
// scroll offsets, held within the page's size in pixels. The window hands over the report before
// it shows, and pages are produced once the page box gets the focus. Page changes travel back from
// the engine through the control to that box. Sizes in millimetres become pixels at 96 per inch,
// so 210 mm gives about 794.
constexpr double kPixelsPorMm = 96.0 / 25.4;

rtl::TSpeedButton* Botao(rtl::TForm& form, rtl::TToolBar* barra, const char* nome, const char* titulo,
                         const char* dica, int esquerda, int largura) {
    auto* b = montagem::Cria<rtl::TSpeedButton>(&form, nome, barra);
    b->SetCaption(titulo);
    b->SetHint(dica);
    b->SetShowHint(true);
    b->SetBounds(esquerda, 0, largura, barra->ButtonHeight);
    return b;
}

rtl::TLabel* Rotulo(rtl::TForm& form, rtl::TWinControl* pai, const char* nome, const char* titulo,
                    int esquerda) {
    auto* l = montagem::Cria<rtl::TLabel>(&form, nome, pai);
    l->SetCaption(titulo);
    l->SetBounds(esquerda, 6, 60, 13);
    return l;
}

} // namespace

// ---- TppViewer

TppViewer::TppViewer(rtl::TComponent* owner) : rtl::TCustomControl(owner) {}

TppViewer::~TppViewer() = default;

// Keeps only the report's address, so the report must outlive its use here. The old engine is
// dropped before a new one is built; with null there is no engine and the page calls do nothing.
void TppViewer::SetReport(rtl::TReport* report) {
    report_ = report;
    viewer_.reset();
    vert_ = horz_ = 0;
    if (report_ == nullptr) return;
    viewer_ = std::make_unique<rtl::TReportViewer>(*report_);
    // A new page starts at its top left corner. The offsets are reset before the outer handler is
    // told, so that handler already sees the new position.
    viewer_->OnPageChange = [this](int page) {
        vert_ = horz_ = 0;
        Ajusta();
        if (OnPageChange) OnPageChange(page);
    };
    viewer_->OnStatusChange = [this](const std::string& s) { Status(s); };
}

// Fresh pages each time, so a report whose data changed since the last preview shows the change.
void TppViewer::Execute() {
    // An engine exists only when report_ is set, so this test covers the use of report_ below too.
    if (viewer_ == nullptr) return;
    report_->PrintToPages();
    viewer_->Execute();
}

void TppViewer::Print() {
    if (report_ == nullptr) return;
    const rtl::TReportDevice dispositivo = report_->DeviceType;
    // Puts the device back also when Print throws; otherwise the report would stay directed at the
    // printer.
    struct Restaura {
        rtl::TReport& r;
        rtl::TReportDevice d;
        ~Restaura() { r.DeviceType = d; }
    } restaura{*report_, dispositivo};
    report_->DeviceType = rtl::TReportDevice::dvPrinter;
    report_->Print();
    // If printing leaves fewer pages than the number being viewed, say 3 while page 5 was shown,
    // the view moves to the last one.
    if (AbsolutePageNo() > PageCount()) LastPage();
}

int TppViewer::AbsolutePageNo() const {
    return viewer_ ? viewer_->AbsolutePageNo() : 0;
}
// Zero without an engine, which makes the page box refuse every number.
int TppViewer::PageCount() const {
    return viewer_ ? viewer_->PageCount() : 0;
}
const rtl::ReportPage* TppViewer::CurrentPage() const {
    return viewer_ ? viewer_->CurrentPage() : nullptr;
}

void TppViewer::FirstPage() {
    if (viewer_) viewer_->FirstPage();
}
void TppViewer::PriorPage() {
    if (viewer_) viewer_->PriorPage();
}
void TppViewer::NextPage() {
    if (viewer_) viewer_->NextPage();
}
void TppViewer::LastPage() {
    if (viewer_) viewer_->LastPage();
}
bool TppViewer::GotoPage(int page) {
    return viewer_ && viewer_->GotoPage(page);
}

// The setting is kept here as well as in the engine because Escala reads this copy, so a zoom can
// be chosen before there is a report.
void TppViewer::SetZoomSetting(rtl::TReportViewer::TZoomSetting zoom) {
    zoomSetting_ = zoom;
    if (viewer_) viewer_->ZoomSetting = zoom;
    Ajusta();
}

// Changes the number but not the mode: it affects the scale only while the setting is
// zsPercentage.
void TppViewer::SetZoomPercentage(int percentage) {
    zoomPercentage_ = percentage;
    if (viewer_) viewer_->ZoomPercentage = percentage;
    Ajusta();
}

// The current page's own size comes first, then the report's, then A4, so the scale can be
// computed before any page exists.
double TppViewer::LarguraMm() const {
    if (const rtl::ReportPage* p = CurrentPage()) return p->width;
    return report_ ? report_->PageWidth() : 210;
}

double TppViewer::AlturaMm() const {
    if (const rtl::ReportPage* p = CurrentPage()) return p->height;
    return report_ ? report_->PageHeight() : 297;
}

// Factor from 96-per-inch pixels to screen pixels. For an A4 page in a 1024 by 718 control, page
// width gives 1024 / 793.7 = 1.29, and whole page takes the smaller of that and 718 / 1122.5 =
// 0.64. A page without size gives 1 instead of a division by zero.
double TppViewer::Escala() const {
    const double largura = LarguraMm() * kPixelsPorMm;
    const double altura = AlturaMm() * kPixelsPorMm;
    switch (zoomSetting_) {
    case rtl::TReportViewer::zsPageWidth:
        return largura > 0 ? Width() / largura : 1;
    case rtl::TReportViewer::zsWholePage:
        return largura > 0 && altura > 0 ? std::min(Width() / largura, Height() / altura) : 1;
    case rtl::TReportViewer::zsPercentage:
        break;
    }
    return zoomPercentage_ / 100.0;
}

int TppViewer::PageWidthPixels() const {
    return static_cast<int>(std::lround(LarguraMm() * kPixelsPorMm * Escala()));
}
int TppViewer::PageHeightPixels() const {
    return static_cast<int>(std::lround(AlturaMm() * kPixelsPorMm * Escala()));
}
// How far the page can scroll, never negative. A4 at page width in a 1024 by 718 control is 1448
// pixels high, which leaves 730; a page that fits leaves 0.
int TppViewer::VertRange() const {
    return std::max(0, PageHeightPixels() - Height());
}
int TppViewer::HorzRange() const {
    return std::max(0, PageWidthPixels() - Width());
}

// Keeps both offsets between 0 and their range. It must run after each change of zoom, page or
// control size, since these move the upper limit.
void TppViewer::Ajusta() {
    vert_ = std::clamp(vert_, 0, VertRange());
    horz_ = std::clamp(horz_, 0, HorzRange());
}

// Steps count in units of PassoRolagem. Callers may overshoot, as the result is cut back to the
// page's edges.
void TppViewer::ScrollBy(int stepsRight, int stepsDown) {
    horz_ += stepsRight * PassoRolagem;
    vert_ += stepsDown * PassoRolagem;
    Ajusta();
}

void TppViewer::ScrollToTop() {
    vert_ = 0;
}
void TppViewer::ScrollToBottom() {
    vert_ = VertRange();
}

// The base call goes first: the ranges, and the scale in the two fitting modes, are computed from
// the new width and height.
void TppViewer::SetBounds(int left, int top, int width, int height) {
    rtl::TCustomControl::SetBounds(left, top, width, height);
    Ajusta();
}

void TppViewer::Status(const std::string& texto) {
    if (OnStatusChange) OnStatusChange(texto);
}

// ---- TJanelaPreview

TJanelaPreview::TJanelaPreview(rtl::TComponent* owner, const std::string& nome) : rtl::TForm(owner) {
    SetName(nome);
    SetCaption("Visualização");
    WindowState = rtl::wsMaximized;
    SetBounds(0, 0, 1024, 768);

    ToolBar1 = montagem::Cria<rtl::TToolBar>(this, "ToolBar1", this);
    ToolBar1->ButtonHeight = 26;
    ToolBar1->ShowCaptions = true;
    ToolBar1->SetBounds(0, 0, 1024, 30);

    B_Sair = Botao(*this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela", 0, 60);
    B_Imprime = Botao(*this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório", 60, 60);
    SpeedButton3 = Botao(*this, ToolBar1, "SpeedButton3", "", "Primeira página", 128, 23);
    SpeedButton4 = Botao(*this, ToolBar1, "SpeedButton4", "", "Página anterior", 151, 23);
    SpeedButton5 = Botao(*this, ToolBar1, "SpeedButton5", "", "Próxima página", 174, 23);
    SpeedButton6 = Botao(*this, ToolBar1, "SpeedButton6", "", "Última página", 197, 23);

    Label1 = Rotulo(*this, ToolBar1, "Label1", "Paginação", 228);
    NumEdit1 = new TNumEdit(this);
    NumEdit1->SetName("NumEdit1");
    NumEdit1->SetParent(ToolBar1);
    NumEdit1->SetBounds(290, 3, 50, 21);
    NumEdit1->SetAlignment(rtl::taCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(false);
    NumEdit1->SetHint("Ir para a página ...");
    NumEdit1->SetShowHint(true);

    Label2 = Rotulo(*this, ToolBar1, "Label2", "Zoom", 350);
    AdrockComboBox1 = montagem::Cria<rtl::TComboBox>(this, "AdrockComboBox1", ToolBar1);
    AdrockComboBox1->SetBounds(385, 3, 130, 21);
    AdrockComboBox1->Style = rtl::csDropDownList;
    AdrockComboBox1->SetHint("Zoom");
    AdrockComboBox1->SetShowHint(true);
    // The position of each item selects the row of kZooms in AdrockComboBox1Change, so both lists
    // must keep the same order and length.
    for (const char* item : {"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%", "50%",
                             "75%", "100%", "150%"})
        AdrockComboBox1->Items().Add(item);

    ppViewer1 = new TppViewer(this);
    ppViewer1->SetName("ppViewer1");
    ppViewer1->SetParent(this);
    ppViewer1->SetAlign(rtl::alClient);
    ppViewer1->SetBounds(0, 30, 1024, 718);
    ppViewer1->SetZoomSetting(rtl::TReportViewer::zsPageWidth);
    L_Status = montagem::Cria<rtl::TLabel>(this, "L_Status", this);
    L_Status->SetBounds(0, 748, 1024, 20);
    L_Status->SetCaption("");

    PopupMenu1 = new rtl::TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    SetPopupMenu(PopupMenu1);
    Imprime1 = rtl::NewItem(this, PopupMenu1->Items(), "Imprime", rtl::TextToShortCut("Ctrl+P"), nullptr,
                            "Imprime1");
    Irparapgina1 = rtl::NewItem(this, PopupMenu1->Items(), "Ir para página ...",
                                rtl::TextToShortCut("Ctrl+G"), nullptr, "Irparapgina1");
    Zoom1 = rtl::NewItem(this, PopupMenu1->Items(), "Zoom", rtl::TextToShortCut("Ctrl+Z"), nullptr, "Zoom1");
    Sair1 = rtl::NewItem(this, PopupMenu1->Items(), "Sair", rtl::TextToShortCut("Esc"), nullptr, "Sair1");

    // Handlers are attached last, when every control they use exists and has its first values, so
    // the setup above runs none of them.
    OnShow = [this](rtl::TObject* s) { FormShow(s); };
    NumEdit1->OnEnter = [this](rtl::TObject* s) { NumEdit1Enter(s); };
    NumEdit1->OnExit = [this](rtl::TObject* s) { NumEdit1Exit(s); };
    NumEdit1->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) {
        NumEdit1KeyDown(s, k, sh);
    };
    NumEdit1->OnKeyPress = [this](rtl::TObject* s, char& k) { NumEdit1KeyPress(s, k); };
    AdrockComboBox1->OnChange = [this](rtl::TObject* s) { AdrockComboBox1Change(s); };
    SpeedButton3->OnClick = [this](rtl::TObject* s) { SpeedButton3Click(s); };
    SpeedButton4->OnClick = [this](rtl::TObject* s) { SpeedButton4Click(s); };
    SpeedButton5->OnClick = [this](rtl::TObject* s) { SpeedButton5Click(s); };
    SpeedButton6->OnClick = [this](rtl::TObject* s) { SpeedButton6Click(s); };
    B_Imprime->OnClick = [this](rtl::TObject* s) { B_ImprimeClick(s); };
    Imprime1->OnClick = [this](rtl::TObject* s) { Imprime1Click(s); };
    Irparapgina1->OnClick = [this](rtl::TObject* s) { Irparapgina1Click(s); };
    Zoom1->OnClick = [this](rtl::TObject* s) { Zoom1Click(s); };
    B_Sair->OnClick = [this](rtl::TObject* s) { B_SairClick(s); };
    Sair1->OnClick = [this](rtl::TObject* s) { Sair1Click(s); };
    ppViewer1->OnPageChange = [this](int page) { ppViewer1PageChange(page); };
    ppViewer1->OnStatusChange = [this](const std::string& s) { ppViewer1StatusChange(s); };
}

// The report has to be set before ShowModal, because showing the window leads to the pages being
// produced. The viewer still holds the report's address after the window closes.
void TJanelaPreview::Execute(rtl::TReport& Report) {
    ppViewer1->SetReport(&Report);
    ShowModal();
}

// Clearing the flag makes each showing produce its pages anew.
void TJanelaPreview::FormShow(rtl::TObject*) {
    Executed = false;
    AdrockComboBox1->SetItemIndex(0);
}

// The pages are produced when the page number first takes the focus, which it does as the
// window shows.
void TJanelaPreview::NumEdit1Enter(rtl::TObject*) {
    if (Executed) return;
    // Set before the call, so a focus change during page production cannot start it again. If the
    // call throws, the next try comes with the next showing.
    Executed = true;
    ppViewer1->Execute();
}

void TJanelaPreview::NumEdit1Exit(rtl::TObject*) {
    VaiParaPagina();
}

// Used by Enter and by leaving the box. With 5 pages a 3 is followed, while an empty box, 0, 9 or
// a value of 2.5 is ignored without a message and the text stays. After these tests the cast to
// int loses nothing.
void TJanelaPreview::VaiParaPagina() {
    const std::string texto = rtl::Trim(NumEdit1->Text());
    if (texto.empty()) return;
    const double pagina = NumEdit1->Value();
    if (pagina != std::floor(pagina) || pagina < 1 || pagina > ppViewer1->PageCount()) return;
    ppViewer1->GotoPage(static_cast<int>(pagina));
}

// The page box doubles as the keyboard control of the viewer: while it has the focus, the
// navigation keys scroll the page instead of moving the caret.
void TJanelaPreview::NumEdit1KeyDown(rtl::TObject*, rtl::Word& Key, rtl::TShiftState Shift) {
    const bool ctrl = Shift.Contains(rtl::ssCtrl);
    switch (Key) {
    case rtl::VK_PRIOR:
        if (!ppViewer1->AtTop()) {
            ppViewer1->ScrollBy(0, -10);
        } else if (ppViewer1->AbsolutePageNo() > 1) {
            ppViewer1->PriorPage();
            // Must follow PriorPage, since the page change sets the offsets to zero and the bottom
            // depends on the new page's height. Paging up thus reads on from the end of the
            // previous page.
            ppViewer1->ScrollToBottom();
        }
        break;
    case rtl::VK_NEXT:
        // Page Down moves 10 steps until the bottom, then to the next page, which starts at its
        // top; at the bottom of the last page nothing happens.
        if (!ppViewer1->AtBottom())
            ppViewer1->ScrollBy(0, 10);
        else if (ppViewer1->AbsolutePageNo() < ppViewer1->PageCount())
            ppViewer1->NextPage();
        break;
    case rtl::VK_HOME:
        if (ctrl)
            ppViewer1->FirstPage();
        else
            ppViewer1->ScrollToTop();
        break;
    case rtl::VK_END:
        if (ctrl)
            ppViewer1->LastPage();
        else
            ppViewer1->ScrollToBottom();
        break;
    case rtl::VK_UP:
        ppViewer1->ScrollBy(0, -1);
        break;
    case rtl::VK_DOWN:
        ppViewer1->ScrollBy(0, 1);
        break;
    case rtl::VK_LEFT:
        ppViewer1->ScrollBy(-1, 0);
        break;
    case rtl::VK_RIGHT:
        ppViewer1->ScrollBy(1, 0);
        break;
    default:
        // Leaves Key as it is, so digits and editing keys still reach the box.
        return;
    }
    // Marks the key as handled, also when the view was already at its limit.
    Key = 0;
}

void TJanelaPreview::NumEdit1KeyPress(rtl::TObject*, char& Key) {
    if (Key != '\r') return;
    Key = 0;
    VaiParaPagina();
}

void TJanelaPreview::AdrockComboBox1Change(rtl::TObject*) {
    struct Zoom {
        rtl::TReportViewer::TZoomSetting ajuste;
        int percentual;
    };
    // Indexed by the combo item: item 4 is 25 percent, and items 2 and 7 both give 100. The
    // percentages of the first two rows are not read.
    static constexpr Zoom kZooms[] = {
        {rtl::TReportViewer::zsPageWidth, 100},  {rtl::TReportViewer::zsWholePage, 100},
        {rtl::TReportViewer::zsPercentage, 100}, {rtl::TReportViewer::zsPercentage, 10},
        {rtl::TReportViewer::zsPercentage, 25},  {rtl::TReportViewer::zsPercentage, 50},
        {rtl::TReportViewer::zsPercentage, 75},  {rtl::TReportViewer::zsPercentage, 100},
        {rtl::TReportViewer::zsPercentage, 150},
    };
    const int item = AdrockComboBox1->ItemIndex();
    if (item >= 0 && item < static_cast<int>(std::size(kZooms))) {
        const Zoom& z = kZooms[item];
        // The percentage goes before the mode, because each call cuts the offsets to the current
        // range. With an old value of 10 percent, switching the mode first would measure an A4
        // page as 112 pixels high and lose the scroll position.
        if (z.ajuste == rtl::TReportViewer::zsPercentage) ppViewer1->SetZoomPercentage(z.percentual);
        ppViewer1->SetZoomSetting(z.ajuste);
    }
    // Gives the focus back to the page box, whose key handler does the scrolling.
    if (NumEdit1->CanFocus()) NumEdit1->SetFocus();
}

void TJanelaPreview::SpeedButton3Click(rtl::TObject*) {
    ppViewer1->FirstPage();
}
void TJanelaPreview::SpeedButton4Click(rtl::TObject*) {
    ppViewer1->PriorPage();
}
void TJanelaPreview::SpeedButton5Click(rtl::TObject*) {
    ppViewer1->NextPage();
}
void TJanelaPreview::SpeedButton6Click(rtl::TObject*) {
    ppViewer1->LastPage();
}
void TJanelaPreview::B_ImprimeClick(rtl::TObject*) {
    ppViewer1->Print();
}
void TJanelaPreview::Imprime1Click(rtl::TObject*) {
    ppViewer1->Print();
}
void TJanelaPreview::Irparapgina1Click(rtl::TObject*) {
    NumEdit1->SetFocus();
}
void TJanelaPreview::Zoom1Click(rtl::TObject*) {
    AdrockComboBox1->SetFocus();
}
void TJanelaPreview::B_SairClick(rtl::TObject*) {
    Close();
}
void TJanelaPreview::Sair1Click(rtl::TObject*) {
    Close();
}

// Keeps the box in step with the viewer, so leaving it without typing asks for the page already
// shown.
void TJanelaPreview::ppViewer1PageChange(int page) {
    NumEdit1->SetText(rtl::IntToStr(page));
}
void TJanelaPreview::ppViewer1StatusChange(const std::string& status) {
    L_Status->SetCaption(status);
}

} // namespace morva
