// The report preview both libraries show: the report's pages on screen with page navigation, zoom,
// scrolling within the page by keys, and printing from the viewer. Each library names its window.
#pragma once

#include "components/NumEdit.h"
#include "platform/print/Report.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

#include <functional>
#include <memory>
#include <string>

namespace morva {

// The viewer control: the bound report's current page at a zoom, and the part of it in sight.
class TppViewer : public rtl::TCustomControl {
public:
    explicit TppViewer(rtl::TComponent* owner);
    ~TppViewer() override;
    std::string ClassName() const override { return "TppViewer"; }

    // Pixels one scroll step moves the page.
    static constexpr int PassoRolagem = 10;

    rtl::TReport* Report() const { return report_; }
    void SetReport(rtl::TReport* report);
    // Produces the report's pages afresh and shows the first.
    void Execute();
    // Sends the report to the printer; the screen keeps showing the same page.
    void Print();

    int AbsolutePageNo() const;
    int PageCount() const;
    const rtl::ReportPage* CurrentPage() const;
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    // A page outside 1..PageCount is refused: false, and the page stays.
    bool GotoPage(int page);

    rtl::TReportViewer::TZoomSetting ZoomSetting() const { return zoomSetting_; }
    void SetZoomSetting(rtl::TReportViewer::TZoomSetting zoom);
    int ZoomPercentage() const { return zoomPercentage_; }
    void SetZoomPercentage(int percentage);
    // The page's size in screen pixels at the current zoom.
    int PageWidthPixels() const;
    int PageHeightPixels() const;

    // Where the view stands on the page, in pixels from its top left corner, and how far it goes.
    int VertPosition() const { return vert_; }
    int HorzPosition() const { return horz_; }
    int VertRange() const;
    int HorzRange() const;
    bool AtTop() const { return vert_ == 0; }
    bool AtBottom() const { return vert_ >= VertRange(); }
    // Scrolls by whole steps; the view stays on the page.
    void ScrollBy(int stepsRight, int stepsDown);
    void ScrollToTop();
    void ScrollToBottom();

    std::function<void(int page)> OnPageChange;
    std::function<void(const std::string& status)> OnStatusChange;

    void SetBounds(int left, int top, int width, int height) override;

private:
    double Escala() const;
    double LarguraMm() const;
    double AlturaMm() const;
    void Ajusta();
    void Status(const std::string& texto);

    rtl::TReport* report_ = nullptr;
    std::unique_ptr<rtl::TReportViewer> viewer_;
    rtl::TReportViewer::TZoomSetting zoomSetting_ = rtl::TReportViewer::zsPageWidth;
    int zoomPercentage_ = 100;
    int vert_ = 0;
    int horz_ = 0;
};

class TJanelaPreview : public rtl::TForm {
public:
    TJanelaPreview(rtl::TComponent* owner, const std::string& nome);
    std::string ClassName() const override { return "TJanelaPreview"; }

    rtl::TToolBar* ToolBar1;
    rtl::TSpeedButton* B_Sair;
    rtl::TSpeedButton* B_Imprime;
    rtl::TSpeedButton* SpeedButton3;
    rtl::TSpeedButton* SpeedButton4;
    rtl::TSpeedButton* SpeedButton5;
    rtl::TSpeedButton* SpeedButton6;
    rtl::TLabel* Label1;
    TNumEdit* NumEdit1;
    rtl::TLabel* Label2;
    rtl::TComboBox* AdrockComboBox1;
    TppViewer* ppViewer1;
    rtl::TLabel* L_Status;
    rtl::TPopupMenu* PopupMenu1;
    rtl::TMenuItem* Imprime1;
    rtl::TMenuItem* Irparapgina1;
    rtl::TMenuItem* Zoom1;
    rtl::TMenuItem* Sair1;

    // Binds the report to the viewer and shows the window modally.
    void Execute(rtl::TReport& Report);

    void FormShow(rtl::TObject* Sender);
    void NumEdit1Enter(rtl::TObject* Sender);
    void NumEdit1Exit(rtl::TObject* Sender);
    void NumEdit1KeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);
    void NumEdit1KeyPress(rtl::TObject* Sender, char& Key);
    void AdrockComboBox1Change(rtl::TObject* Sender);
    void SpeedButton3Click(rtl::TObject* Sender);
    void SpeedButton4Click(rtl::TObject* Sender);
    void SpeedButton5Click(rtl::TObject* Sender);
    void SpeedButton6Click(rtl::TObject* Sender);
    void B_ImprimeClick(rtl::TObject* Sender);
    void Imprime1Click(rtl::TObject* Sender);
    void Irparapgina1Click(rtl::TObject* Sender);
    void Zoom1Click(rtl::TObject* Sender);
    void B_SairClick(rtl::TObject* Sender);
    void Sair1Click(rtl::TObject* Sender);
    void ppViewer1PageChange(int page);
    void ppViewer1StatusChange(const std::string& status);

private:
    void VaiParaPagina();

    bool Executed = false;
};

} // namespace morva
