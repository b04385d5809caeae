// The band report behind the list printouts, order reports and previews: bands of labels, data
// texts, memos, images, lines, shapes and system values, laid out on pages and sent to the screen
// (pages kept for a viewer), the printer or a PDF file.
#pragma once

#include "platform/core/Classes.h"
#include "platform/core/DateUtils.h"
#include "platform/core/Variant.h"
#include "platform/print/PrintJob.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// The records a report or a sub-report runs through, and their field values by name.
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    // Raises when the source has no such field.
    virtual Variant FieldValue(std::string_view field) const = 0;
};

// Rows held in memory, for computed reports and for tests.
class MemoryDataSource : public ReportDataSource {
public:
    MemoryDataSource(std::vector<std::string> fields, std::vector<std::vector<Variant>> rows);
    void First() override { row_ = 0; }
    void Next() override {
        if (row_ < rows_.size()) ++row_;
    }
    bool Eof() const override { return row_ >= rows_.size(); }
    Variant FieldValue(std::string_view field) const override;
    void SetRows(std::vector<std::vector<Variant>> rows);

private:
    std::vector<std::string> fields_;
    std::vector<std::vector<Variant>> rows_;
    std::size_t row_ = 0;
};

struct TReportFont {
    std::string Name = "Arial";
    double Size = 10; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};

enum class TTextAlignment { taLeftJustify, taRightJustify, taCenter };

// What a produced page holds: drawing items in millimetres from the paper's top left corner.
struct ReportDraw {
    enum Kind { Text, Line, Rectangle, RoundRect, Ellipse, Image };
    Kind kind = Text;
    double x = 0, y = 0, w = 0, h = 0;
    std::string text; // texts; an image's PNG bytes
    TReportFont font;
    TTextAlignment alignment = TTextAlignment::taLeftJustify;
    double weight = 0.75; // line width in points
    bool filled = false;
    std::int32_t fillColour = 0; // a filled shape's colour, 0x00BBGGRR as the window layer's TColor
    int pageTotalSlot = 0; // texts waiting for the page count
};

struct ReportPage {
    int number = 0;
    double width = 210, height = 297; // millimetres
    std::vector<ReportDraw> items;
    std::vector<std::string> Texts() const; // every text, in the order drawn
};

class TReport;
class TReportBand;
struct ReportContext;

class TReportComponent {
public:
    virtual ~TReportComponent() = default;
    std::string Name;
    double Left = 0, Top = 0, Width = 40, Height = 5; // millimetres, Top from the band's top
    bool Visible = true;
    int Tag = 0;
    std::function<void(TReportComponent&)> OnPrint; // just before it is drawn

protected:
    friend class TReport;
    friend struct ReportContext;
    // Height the component takes from its band's top once its content is known (memos grow).
    virtual double Extent(const ReportContext&) const { return Top + Height; }
    virtual void Emit(ReportContext& ctx, double bandTop) = 0;
};

class TReportLabel : public TReportComponent {
public:
    std::string Caption;
    TReportFont Font;
    TTextAlignment Alignment = TTextAlignment::taLeftJustify;
    bool Transparent = true;

protected:
    void Emit(ReportContext& ctx, double bandTop) override;
};

// A field of the band's data source (or of the source set here) as text.
class TReportDBText : public TReportComponent {
public:
    std::string DataField;
    ReportDataSource* DataSource = nullptr; // null: the source of the band being printed
    std::string DisplayFormat;              // numbers through FormatFloat, dates through FormatDateTime
    TReportFont Font;
    TTextAlignment Alignment = TTextAlignment::taLeftJustify;
    const std::string& Text() const { return text_; } // what it printed last

protected:
    void Emit(ReportContext& ctx, double bandTop) override;

private:
    std::string text_;
};

// Lines of text, one under the other; the band grows to hold them. With a data field, the lines
// are that field's text.
class TReportMemo : public TReportComponent {
public:
    TStringList Lines;
    std::string DataField;
    ReportDataSource* DataSource = nullptr;
    TReportFont Font;
    bool WordWrap = true; // lines wider than the memo break at blanks (inside a word too long for it)

protected:
    double Extent(const ReportContext& ctx) const override;
    void Emit(ReportContext& ctx, double bandTop) override;

private:
    std::vector<std::string> Content(const ReportContext& ctx) const;
};

// A PNG picture, stretched to the component's box. Other formats are not drawn.
class TReportImage : public TReportComponent {
public:
    std::string Picture; // the file's bytes
    void LoadFromFile(const std::string& path);
    bool Empty() const { return Picture.empty(); }

protected:
    void Emit(ReportContext& ctx, double bandTop) override;
};

class TReportLine : public TReportComponent {
public:
    enum TLineOrientation { loHorizontal, loVertical };
    TLineOrientation Orientation = loHorizontal;
    double Weight = 0.75;

protected:
    void Emit(ReportContext& ctx, double bandTop) override;
};

class TReportShape : public TReportComponent {
public:
    enum TShapeType { stRectangle, stRoundRect, stEllipse };
    TShapeType Shape = stRectangle;
    bool Filled = false;
    std::int32_t BrushColor = 0; // the fill, 0x00BBGGRR; black unless set
    double Weight = 0.75;

protected:
    void Emit(ReportContext& ctx, double bandTop) override;
};

class TReportSystemValue : public TReportComponent {
public:
    enum TSystemVariable { svPrintDate, svPrintTime, svPrintDateTime, svPageNumber, svPageCount, svPageNofM };
    TSystemVariable Variable = svPageNumber;
    std::string DisplayFormat; // dates and times; the process formats when empty
    TReportFont Font;
    TTextAlignment Alignment = TTextAlignment::taLeftJustify;

protected:
    void Emit(ReportContext& ctx, double bandTop) override;
};

enum class TBandType { btTitle, btHeader, btGroupHeader, btDetail, btGroupFooter, btSummary, btFooter };

class TReportBand {
public:
    explicit TReportBand(TBandType type, double height = 0) : Type(type), Height(height) {}
    TReportBand(const TReportBand&) = delete;
    TReportBand& operator=(const TReportBand&) = delete;

    TBandType Type;
    double Height; // millimetres; a band of height 0 with nothing in it prints nothing
    bool Visible = true;
    std::function<void(TReportBand&)> BeforePrint;
    std::function<void(TReportBand&)> AfterPrint;

    template <class T> T& Add(std::string name = {}) {
        auto item = std::make_unique<T>();
        item->Name = std::move(name);
        T& ref = *item;
        items_.push_back(std::move(item));
        return ref;
    }
    const std::vector<std::unique_ptr<TReportComponent>>& Items() const { return items_; }
    TReportComponent* FindComponent(std::string_view name) const;
    void Remove(const TReportComponent* item);

private:
    std::vector<std::unique_ptr<TReportComponent>> items_;
};

// Rows of its own source printed after the band that holds it, each through its detail band.
class TReportSubReport : public TReportComponent {
public:
    TReportSubReport();
    ReportDataSource* DataSource = nullptr;
    TReportBand Title;   // before the first row
    TReportBand Detail;  // once a row
    TReportBand Summary; // after the last row

protected:
    void Emit(ReportContext&, double) override {}
};

class TReportGroup {
public:
    explicit TReportGroup(std::string breakField);
    std::string BreakField;
    bool NewPage = false; // each group starts on a new page
    TReportBand Header;
    TReportBand Footer;
};

enum class TReportDevice { dvScreen, dvPrinter, dvPdfFile };
enum class TReportOrientation { poPortrait, poLandscape };

class TReport {
public:
    TReport();
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    std::string Name;
    std::string Title; // document title of the PDF and name of the spooled job
    ReportDataSource* DataSource = nullptr;
    TReportOrientation Orientation = TReportOrientation::poPortrait;
    double PaperWidth = 210, PaperHeight = 297; // portrait millimetres; landscape swaps them
    double MarginLeft = 10, MarginTop = 10, MarginRight = 10, MarginBottom = 10;
    TReportDevice DeviceType = TReportDevice::dvScreen;
    std::string FileName; // the PDF device's file, used as given
    std::function<void(TReport&)> BeforePrint;
    std::function<void(TReport&)> AfterPrint;

    TReportBand TitleBand;
    TReportBand Header;
    TReportBand Detail;
    TReportBand Summary;
    TReportBand Footer;
    TReportGroup& AddGroup(std::string breakField);
    const std::vector<std::unique_ptr<TReportGroup>>& Groups() const { return groups_; }

    // Produces the pages and hands them to the device: kept for a viewer (screen), spooled as a
    // PDF by the print settings (printer), or written to FileName (PDF file).
    void Print();
    // Produces the pages only (a viewer's first display), with the report's events.
    void PrintToPages();
    const std::vector<ReportPage>& Pages() const { return pages_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    double PrintableWidth() const;
    double PageWidth() const;
    double PageHeight() const;

    std::string RenderPdf() const;
    // The pages on a character grid of 10 columns and 6 lines an inch, for text page files.
    PrintJob ToPrintJob() const;

private:
    friend struct ReportContext;
    std::vector<std::unique_ptr<TReportGroup>> groups_;
    std::vector<ReportPage> pages_;
    TDateTime printedAt_{}; // when the pages were laid out: the date their PDF carries
};

// Page navigation as a preview window drives it: first, prior, next, last and go to a page.
class PageNavigator {
public:
    virtual ~PageNavigator() = default;
    int AbsolutePageNo() const { return page_; } // 0 while nothing is shown
    virtual int PageCount() const = 0;
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    // A page number outside 1..PageCount is refused: false, and the page stays.
    bool GotoPage(int page);
    std::function<void(int page)> OnPageChange;

protected:
    void Show(int page);

private:
    int page_ = 0;
};

// The viewer of a report's pages.
class TReportViewer : public PageNavigator {
public:
    explicit TReportViewer(TReport& report) : report_(report) {}
    enum TZoomSetting { zsPageWidth, zsWholePage, zsPercentage };

    // Produces the report's pages on first use and shows the first.
    void Execute();
    int PageCount() const override { return report_.PageCount(); }
    const ReportPage* CurrentPage() const;

    TZoomSetting ZoomSetting = zsPageWidth;
    int ZoomPercentage = 100;
    std::function<void(const std::string& status)> OnStatusChange;

private:
    TReport& report_;
};

// The preview of a text-mode print job kept by its printer (OpcaoPreview).
class TPrintPreview : public PageNavigator {
public:
    explicit TPrintPreview(const PrintJob& job) : job_(job) { Show(job_.pages.empty() ? 0 : 1); }
    int PageCount() const override { return static_cast<int>(job_.pages.size()); }
    const PrintPage* CurrentPage() const;
    std::string CurrentText() const; // the page as its text page file shows it

private:
    const PrintJob& job_;
};

} // namespace rtl
