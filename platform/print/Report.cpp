// Band layout of reports: pages with header and title, groups, details with sub-reports, summary and
// footer; the components' drawing items; the devices; the viewer's page navigation.
#include "platform/print/Report.h"

#include "platform/core/CodePage.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Unicode.h"
#include "platform/print/PageText.h"
#include "platform/print/RDprint.h"
#include "platform/print/internal/CairoPdf.h"
#include "platform/print/internal/Delivery.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace rtl {

namespace {

// A point is 1/72 inch and an inch 25.4 mm, so one point is about 0.353 mm. Font sizes are in
// points, while page positions are in millimetres.
constexpr double kMmPerPoint = 25.4 / 72.0;
// Marks for ReportDraw::pageTotalSlot, where 0 means ordinary text. AddText stores the mark during
// layout and ResolvePageTotals later replaces the text of the marked items.
constexpr int kSlotPageCount = 1;
constexpr int kSlotPageNofM = 2;

double LineHeight(const TReportFont& f) {
    // Line spacing is 1.2 times the font size: a 10 point font gives 10 * 1.2 * 0.353, about 4.23
    // mm a line. TReportMemo uses it for both measuring and drawing, so the two agree.
    return f.Size * 1.2 * kMmPerPoint;
}

// Answers a group footer's fields from the last record of its group, which the source has already
// left when the break is seen.
class SnapshotSource : public ReportDataSource {
public:
    SnapshotSource(const ReportDataSource& live, std::map<std::string, Variant, std::less<>> values)
        : live_(live), values_(std::move(values)) {}
    // Moving is a no-op, so nothing that prints a footer through this source can disturb the live
    // one, which Run is still stepping through.
    void First() override {}
    void Next() override {}
    bool Eof() const override { return live_.Eof(); }
    // Captured values win. A field that was not captured is read from the live source, which by
    // then stands on the next group's first record or at its end.
    Variant FieldValue(std::string_view field) const override {
        const auto it = values_.find(field);
        return it != values_.end() ? it->second : live_.FieldValue(field);
    }

private:
    // Only a reference is held, so the live source must outlive the snapshot; PrintFooters keeps
    // the snapshot just for its own loop.
    const ReportDataSource& live_;
    std::map<std::string, Variant, std::less<>> values_;
};

std::string FormatValue(const Variant& v, const std::string& format) {
    // Null and empty values become empty text before a format is applied, so a missing number
    // leaves a blank instead of a formatted zero.
    if (v.IsNullOrEmpty()) return {};
    if (!format.empty()) {
        // Dates are tested first so that they never reach the number format. A value that is
        // neither date nor number ignores the format and prints as plain text.
        if (v.VarType() == varDate) return FormatDateTime(format, v.AsDateTime());
        if (v.IsNumeric()) return FormatFloat(format, v.AsFloat());
    }
    return VarToStr(v);
}

} // namespace

MemoryDataSource::MemoryDataSource(std::vector<std::string> fields, std::vector<std::vector<Variant>> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)) {}

void MemoryDataSource::SetRows(std::vector<std::vector<Variant>> rows) {
    rows_ = std::move(rows);
    // The old position may lie beyond the new rows, so reading restarts at the first one.
    row_ = 0;
}

Variant MemoryDataSource::FieldValue(std::string_view field) const {
    // Names match without regard to case, and with duplicate names the first field wins. A known
    // field gives Null when the source is past its end or the row is shorter than the field list;
    // an unknown name raises even when there are no rows.
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (!SameText(fields_[i], field)) continue;
        if (row_ >= rows_.size() || i >= rows_[row_].size()) return Variant::Null();
        return rows_[row_][i];
    }
    throw EDatabaseError("Field '" + std::string(field) + "' not found");
}

std::vector<std::string> ReportPage::Texts() const {
    std::vector<std::string> out;
    for (const ReportDraw& d : items)
        if (d.kind == ReportDraw::Text) out.push_back(d.text);
    return out;
}

// The working state of one layout run, made by PrintToPages. Run drives it: Print places flowing
// bands and breaks pages, PrintFixed places header, title and footer, and components append their
// drawing items to the last page through Emit.
struct ReportContext {
    TReport& report;
    std::vector<ReportPage>& pages;
    // The source that fields without one of their own read from. PrintSubReport and PrintFooters
    // replace it for a while and put it back afterwards.
    ReportDataSource* source = nullptr;
    TDateTime printedAt;
    // Top of the next band in millimetres from the paper's top edge, so the top margin is already
    // in it.
    double y = 0;
    bool bodyPrinted = false;                      // something besides header and title is on the page
    mutable print_internal::TextMeasurer measurer; // widths only; measuring changes nothing printed

    ReportPage& Page() { return pages.back(); }

    Variant Field(const ReportDataSource* own, const std::string& field) const {
        const ReportDataSource* s = own ? own : source;
        if (!s) throw EPrinterError("Campo " + field + " sem fonte de dados no relatório.");
        return s->FieldValue(field);
    }

    // The left margin is added here but no top margin, since the band's top already includes it. A
    // slot other than 0 marks a text to be filled in by ResolvePageTotals.
    void AddText(const TReportComponent& c, double top, std::string text, const TReportFont& font,
                 TTextAlignment alignment, int slot = 0) {
        ReportDraw d;
        d.kind = ReportDraw::Text;
        d.x = report.MarginLeft + c.Left;
        d.y = top + c.Top;
        d.w = c.Width;
        d.h = c.Height;
        d.text = Utf8OrWin1252(text);
        d.font = font;
        d.alignment = alignment;
        d.pageTotalSlot = slot;
        Page().items.push_back(std::move(d));
    }

    // The lower limit for body bands and also where the footer starts. On portrait A4 with a 10 mm
    // margin and a 15 mm footer it is 297 - 10 - 15 = 272 mm; a hidden footer gives its space
    // back, making 287. The footer's set height counts here, not its measured extent.
    double FooterTop() const {
        const double footer = report.Footer.Visible ? report.Footer.Height : 0;
        return report.PageHeight() - report.MarginBottom - footer;
    }

    // The set height is a minimum: the band grows to the lowest edge of its visible items. A
    // sub-report counts as well, with its Top and Height, although it draws nothing itself.
    double Extent(const TReportBand& band) const {
        double h = band.Height;
        for (const auto& item : band.Items())
            if (item->Visible) h = std::max(h, item->Extent(*this));
        return h;
    }

    // Events, then the items at the current line; no page break (page header and footer).
    bool Prepare(TReportBand& band) {
        // The event runs even on a hidden band: it is where handlers decide the visibility.
        if (band.BeforePrint) band.BeforePrint(band);
        if (!band.Visible) return false;
        // Handlers run before the band is measured, so a caption, memo text or size changed in
        // OnPrint still counts for the height. An item hidden by its own handler is skipped too,
        // because Extent and Emit test Visible again.
        for (const auto& item : band.Items())
            if (item->Visible && item->OnPrint) item->OnPrint(*item);
        return true;
    }

    void Emit(TReportBand& band, double height) {
        for (const auto& item : band.Items())
            if (item->Visible) item->Emit(*this, y);
        // The position moves only after the last item, so all items of a band are placed from the
        // same top.
        y += height;
    }

    // Unlike Print, this never starts a page. StartPage and FinishPage rely on that, as a page
    // break from within a header or footer would call them again.
    void PrintFixed(TReportBand& band) {
        if (!Prepare(band)) return;
        Emit(band, Extent(band));
        if (band.AfterPrint) band.AfterPrint(band);
    }

    void StartPage() {
        // The footer must go out before the new page is added, because Page() always means the
        // last page in the list.
        if (!pages.empty()) FinishPage();
        ReportPage page;
        page.number = static_cast<int>(pages.size()) + 1;
        page.width = report.PageWidth();
        page.height = report.PageHeight();
        pages.push_back(std::move(page));
        y = report.MarginTop;
        // Header and title are printed without setting this, so a page that holds only them still
        // counts as empty for page breaks.
        bodyPrinted = false;
        PrintFixed(report.Header);
        if (pages.size() == 1) PrintFixed(report.TitleBand);
    }

    void FinishPage() {
        // The footer starts at a fixed height, however little of the page the body has filled.
        y = FooterTop();
        PrintFixed(report.Footer);
    }

    // Prints a band of the flowing body. It is measured first and moved whole to a new page when
    // it does not fit; a band is never split. Sub-reports follow below it, so AfterPrint runs only
    // after their rows.
    void Print(TReportBand& band) {
        if (!Prepare(band)) return;
        const double height = Extent(band);
        // An empty band leaves bodyPrinted alone, so it cannot cause a page break later. Its
        // BeforePrint has already run, but its AfterPrint is not called.
        if (height <= 0 && band.Items().empty()) return;
        // With the footer at 272 mm and y at 262, a band of 10 mm stays and one of 10.5 mm moves
        // on; the small tolerance absorbs rounding. A band too tall for any page is printed anyway
        // on a page without body, since breaking again would only leave a blank page.
        if (bodyPrinted && y + height > FooterTop() + 1e-9) StartPage();
        Emit(band, height);
        bodyPrinted = true;
        for (const auto& item : band.Items()) {
            auto* sub = dynamic_cast<TReportSubReport*>(item.get());
            if (sub && sub->Visible) PrintSubReport(*sub);
        }
        if (band.AfterPrint) band.AfterPrint(band);
    }

    // Title and Summary print even when there are no rows; without a data source nothing prints.
    // Detail goes through Print, so it can break pages and hold further sub-reports, each call
    // restoring the source it found.
    void PrintSubReport(TReportSubReport& sub) {
        if (!sub.DataSource) return;
        ReportDataSource* saved = source;
        source = sub.DataSource;
        Print(sub.Title);
        for (source->First(); !source->Eof(); source->Next())
            Print(sub.Detail);
        Print(sub.Summary);
        source = saved;
    }

    // Collects what the group footers will need from the current record, which must be read before
    // Next. Only data texts and memos without a source of their own are taken, since the others
    // keep reading their own source. A field used twice is read once.
    std::map<std::string, Variant, std::less<>> FooterFields(std::size_t fromGroup) const {
        std::map<std::string, Variant, std::less<>> values;
        const auto& groups = report.Groups();
        for (std::size_t g = fromGroup; g < groups.size(); ++g) {
            for (const auto& item : groups[g]->Footer.Items()) {
                std::string field;
                if (const auto* t = dynamic_cast<const TReportDBText*>(item.get()); t && !t->DataSource)
                    field = t->DataField;
                if (const auto* m = dynamic_cast<const TReportMemo*>(item.get()); m && !m->DataSource)
                    field = m->DataField;
                if (!field.empty() && !values.count(field)) values.emplace(field, source->FieldValue(field));
            }
        }
        return values;
    }

    void PrintFooters(std::size_t fromGroup, const std::map<std::string, Variant, std::less<>>& last) {
        const auto& groups = report.Groups();
        ReportDataSource* live = source;
        SnapshotSource snapshot(*live, last);
        source = &snapshot;
        // Footers close from the innermost group outwards: with three groups and fromGroup 1, the
        // order is 2, then 1. The test comes before the decrement, so the unsigned index also
        // works down to 0.
        for (std::size_t g = groups.size(); g-- > fromGroup;)
            Print(groups[g]->Footer);
        source = live;
    }

    // Lays out the whole report. For each record it closes and opens groups as needed, prints the
    // detail, and saves the footer fields before moving on. Without a data source only the title,
    // summary, header and footer appear.
    void Run() {
        source = report.DataSource;
        StartPage();
        if (source) {
            const auto& groups = report.Groups();
            // The break values of the open groups, kept as text and compared as text.
            std::vector<std::string> current(groups.size());
            std::map<std::string, Variant, std::less<>> lastOfGroup;
            bool first = true;
            for (source->First(); !source->Eof(); first = false) {
                std::size_t changed = groups.size();
                // Finds the outermost group whose value changed; groups run from outer to inner.
                // With city and street, a new street gives 1 and restarts only the street, while a
                // new city gives 0 and restarts both, even if the street's name is the same. The
                // first record opens every group.
                for (std::size_t g = 0; g < groups.size(); ++g) {
                    if (first || VarToStr(source->FieldValue(groups[g]->BreakField)) != current[g]) {
                        changed = g;
                        break;
                    }
                }
                if (changed < groups.size()) {
                    // The source already stands on the new group's record, so the old footers
                    // print from the fields saved after the last detail.
                    if (!first) PrintFooters(changed, lastOfGroup);
                    for (std::size_t g = changed; g < groups.size(); ++g) {
                        current[g] = VarToStr(source->FieldValue(groups[g]->BreakField));
                        // No new page is started while the current one has no body yet, so the
                        // first group stays under the report title and no blank page appears.
                        if (groups[g]->NewPage && bodyPrinted) StartPage();
                        Print(groups[g]->Header);
                    }
                }
                Print(report.Detail);
                lastOfGroup = FooterFields(0);
                source->Next();
            }
            // No further record arrives to show a break at the end, so the groups still open are
            // closed here. A source without records opened none.
            if (!first) PrintFooters(0, lastOfGroup);
        }
        Print(report.Summary);
        FinishPage();
        // The page count is known only after the last page is finished, so this has to come last.
        ResolvePageTotals();
    }

    void ResolvePageTotals() {
        const std::string total = IntToStr(static_cast<std::int64_t>(pages.size()));
        for (ReportPage& page : pages) {
            for (ReportDraw& d : page.items) {
                if (d.pageTotalSlot == kSlotPageCount) d.text = total;
                if (d.pageTotalSlot == kSlotPageNofM)
                    d.text = "Página " + IntToStr(page.number) + " de " + total;
            }
        }
    }
};

void TReportLabel::Emit(ReportContext& ctx, double bandTop) {
    ctx.AddText(*this, bandTop, Caption, Font, Alignment);
}

void TReportDBText::Emit(ReportContext& ctx, double bandTop) {
    // The printed text is kept for Text(), where handlers such as AfterPrint can read it.
    text_ = FormatValue(ctx.Field(DataSource, DataField), DisplayFormat);
    ctx.AddText(*this, bandTop, text_, Font, Alignment);
}

namespace {

// Breaks a line into pieces no wider than the width: at the last blank that fits, or inside a
// word that alone is wider.
std::vector<std::string> Wrap(const std::string& line, double width, const TReportFont& f,
                              print_internal::TextMeasurer& m) {
    // Measured in the memo's own font. The tolerance keeps a text that fills the width exactly
    // from being broken.
    const auto fits = [&](const std::u32string& s) {
        return m.WidthMm(f.Name, f.Size, f.Bold, f.Italic, CharsToUtf8(s)) <= width + 1e-9;
    };
    std::vector<std::string> out;
    std::u32string rest = Utf8ToChars(line);
    while (!rest.empty() && !fits(rest)) {
        // At least one character is taken even if it alone is too wide; otherwise the loop would
        // never end.
        std::size_t n = 1;
        while (n < rest.size() && fits(rest.substr(0, n + 1)))
            ++n;
        std::size_t cut = n;
        // The search includes the character after the part that fits, so a word ending right at
        // the edge stays whole. If three characters of "abc def" fit, the blank at index 3 is
        // found and the pieces are "abc" and "def". A blank at index 0 is not used, as cutting
        // there would take nothing.
        const std::size_t blank = rest.substr(0, n + 1).find_last_of(U' ');
        if (blank != std::u32string::npos && blank > 0) cut = blank;
        std::u32string piece = rest.substr(0, cut);
        while (!piece.empty() && piece.back() == U' ')
            piece.pop_back();
        out.push_back(CharsToUtf8(piece));
        rest.erase(0, cut);
        while (!rest.empty() && rest.front() == U' ')
            rest.erase(0, 1);
    }
    // An empty line still gives one empty piece, so blank lines in a memo keep their height.
    if (!rest.empty() || out.empty()) out.push_back(CharsToUtf8(rest));
    return out;
}

} // namespace

// Extent and Emit both call this, so the height reserved and the lines drawn come from the same
// rules. A memo with a width of 0 or less is not wrapped.
std::vector<std::string> TReportMemo::Content(const ReportContext& ctx) const {
    std::vector<std::string> lines =
        DataField.empty() ? Lines.Lines() : TStringList(VarToStr(ctx.Field(DataSource, DataField))).Lines();
    for (std::string& line : lines)
        line = Utf8OrWin1252(line);
    if (!WordWrap || Width <= 0) return lines;
    std::vector<std::string> out;
    for (const std::string& line : lines)
        for (std::string& piece : Wrap(line, Width, Font, ctx.measurer))
            out.push_back(std::move(piece));
    return out;
}

double TReportMemo::Extent(const ReportContext& ctx) const {
    const double lines = static_cast<double>(Content(ctx).size());
    // Five lines at 10 points need about 21.2 mm; with Top 2 and Height 5 the memo reaches 23.2
    // mm, and the band grows to that.
    return Top + std::max(Height, lines * LineHeight(Font));
}

void TReportMemo::Emit(ReportContext& ctx, double bandTop) {
    const std::vector<std::string> lines = Content(ctx);
    const double step = LineHeight(Font);
    // Each line becomes a text item of its own, left-aligned because the alignment keeps its
    // default.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ReportDraw d;
        d.kind = ReportDraw::Text;
        d.x = ctx.report.MarginLeft + Left;
        d.y = bandTop + Top + step * static_cast<double>(i);
        d.w = Width;
        d.h = step;
        d.text = lines[i];
        d.font = Font;
        ctx.Page().items.push_back(std::move(d));
    }
}

void TReportImage::LoadFromFile(const std::string& path) {
    // Binary mode keeps the bytes unchanged on Windows, where text mode would translate line ends
    // and damage a PNG.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EPrinterError("Não foi possível abrir a imagem " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    Picture = bytes.str();
}

void TReportImage::Emit(ReportContext& ctx, double bandTop) {
    // Without a picture nothing is drawn, but the component's box still counts in the band's
    // height.
    if (Picture.empty()) return;
    print_internal::CheckPicture(Picture, Name);
    ReportDraw d;
    d.kind = ReportDraw::Image;
    d.x = ctx.report.MarginLeft + Left;
    d.y = bandTop + Top;
    d.w = Width;
    d.h = Height;
    d.text = Picture;
    ctx.Page().items.push_back(std::move(d));
}

void TReportLine::Emit(ReportContext& ctx, double bandTop) {
    ReportDraw d;
    d.kind = ReportDraw::Line;
    d.x = ctx.report.MarginLeft + Left;
    d.y = bandTop + Top;
    // Only the dimension along the line is used for drawing. The other one still counts in the
    // band's height through Extent, so a horizontal line with the default Height reserves 5 mm.
    d.w = Orientation == loHorizontal ? Width : 0;
    d.h = Orientation == loVertical ? Height : 0;
    d.weight = Weight;
    ctx.Page().items.push_back(std::move(d));
}

void TReportShape::Emit(ReportContext& ctx, double bandTop) {
    ReportDraw d;
    d.kind = Shape == stEllipse ? ReportDraw::Ellipse
                                : (Shape == stRoundRect ? ReportDraw::RoundRect : ReportDraw::Rectangle);
    d.x = ctx.report.MarginLeft + Left;
    d.y = bandTop + Top;
    d.w = Width;
    d.h = Height;
    d.weight = Weight;
    d.filled = Filled;
    d.fillColour = BrushColor;
    ctx.Page().items.push_back(std::move(d));
}

void TReportSystemValue::Emit(ReportContext& ctx, double bandTop) {
    const TFormatSettings& fs = FormatSettings();
    const auto dated = [&](const std::string& def) {
        // The time was taken once for the whole run, so every page shows the same date and time.
        return FormatDateTime(DisplayFormat.empty() ? def : DisplayFormat, ctx.printedAt);
    };
    switch (Variable) {
    case svPrintDate:
        ctx.AddText(*this, bandTop, dated(fs.ShortDateFormat), Font, Alignment);
        break;
    case svPrintTime:
        ctx.AddText(*this, bandTop, dated(fs.LongTimeFormat), Font, Alignment);
        break;
    case svPrintDateTime:
        ctx.AddText(*this, bandTop, dated(fs.ShortDateFormat + " " + fs.LongTimeFormat), Font, Alignment);
        break;
    case svPageNumber:
        ctx.AddText(*this, bandTop, IntToStr(ctx.Page().number), Font, Alignment);
        break;
    case svPageCount:
        // The total is still unknown, so an empty text holds the place and the slot says what to
        // put there.
        ctx.AddText(*this, bandTop, {}, Font, Alignment, kSlotPageCount);
        break;
    case svPageNofM:
        ctx.AddText(*this, bandTop, {}, Font, Alignment, kSlotPageNofM);
        break;
    }
}

TReportComponent* TReportBand::FindComponent(std::string_view name) const {
    // The first match in order of adding wins. Components inside a sub-report's own bands are not
    // searched.
    for (const auto& item : items_)
        if (SameText(item->Name, name)) return item.get();
    return nullptr;
}

void TReportBand::Remove(const TReportComponent* item) {
    // This destroys the component, so references from Add become invalid. It must not be called
    // from an OnPrint handler of the same band, because the band's items are being looped over at
    // that moment. A pointer not found here removes nothing.
    items_.erase(std::remove_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == item; }),
                 items_.end());
}

TReportSubReport::TReportSubReport()
    : Title(TBandType::btTitle), Detail(TBandType::btDetail), Summary(TBandType::btSummary) {}

TReportGroup::TReportGroup(std::string breakField)
    : BreakField(std::move(breakField)), Header(TBandType::btGroupHeader), Footer(TBandType::btGroupFooter) {}

TReport::TReport()
    : TitleBand(TBandType::btTitle), Header(TBandType::btHeader), Detail(TBandType::btDetail),
      Summary(TBandType::btSummary), Footer(TBandType::btFooter) {}

TReportGroup& TReport::AddGroup(std::string breakField) {
    // Groups are held by pointer, so a returned reference stays valid when more are added. The
    // order of adding is the nesting order, outermost first.
    groups_.push_back(std::make_unique<TReportGroup>(std::move(breakField)));
    return *groups_.back();
}

double TReport::PageWidth() const {
    return Orientation == TReportOrientation::poPortrait ? PaperWidth : PaperHeight;
}
double TReport::PageHeight() const {
    return Orientation == TReportOrientation::poPortrait ? PaperHeight : PaperWidth;
}
double TReport::PrintableWidth() const {
    return PageWidth() - MarginLeft - MarginRight;
}

void TReport::PrintToPages() {
    // Runs before anything is read from the report, so a handler can still set the data source,
    // groups or margins.
    if (BeforePrint) BeforePrint(*this);
    pages_.clear();
    printedAt_ = Now();
    ReportContext ctx{*this, pages_, nullptr, printedAt_, 0, false, {}};
    ctx.Run();
    // Print delivers only after this returns, so the handler sees the finished pages before they
    // go to the device.
    if (AfterPrint) AfterPrint(*this);
}

void TReport::Print() {
    PrintToPages();
    switch (DeviceType) {
    case TReportDevice::dvScreen:
        break; // the viewer shows Pages()
    case TReportDevice::dvPdfFile:
        if (FileName.empty()) throw EPrinterError("Arquivo PDF do relatório não informado.");
        print_internal::WriteFile(FileName, RenderPdf());
        break;
    case TReportDevice::dvPrinter:
        // The text and PDF forms are passed as functions, so neither is rendered unless
        // DeliverDocument calls for it.
        print_internal::DeliverDocument(
            Title.empty() ? Name : Title, 1, [this] { return RenderJobText(ToPrintJob()); },
            [this] { return RenderPdf(); });
        break;
    }
}

void PageNavigator::Show(int page) {
    // The page is stored before the handler runs, so AbsolutePageNo is already the new one there.
    // The range is not checked here: callers must do that.
    page_ = page;
    if (OnPageChange) OnPageChange(page_);
}

void PageNavigator::FirstPage() {
    if (PageCount() > 0) Show(1);
}
void PageNavigator::PriorPage() {
    if (page_ > 1) Show(page_ - 1);
}
void PageNavigator::NextPage() {
    // From 0, when nothing is shown yet, this goes to page 1 if there is one.
    if (page_ < PageCount()) Show(page_ + 1);
}
void PageNavigator::LastPage() {
    if (PageCount() > 0) Show(PageCount());
}

bool PageNavigator::GotoPage(int page) {
    if (page < 1 || page > PageCount()) return false;
    Show(page);
    return true;
}

void TReportViewer::Execute() {
    // Existing pages are reused, so a changed report must be laid out again with PrintToPages or
    // Print before the viewer shows the change.
    if (report_.Pages().empty()) report_.PrintToPages();
    if (OnStatusChange) OnStatusChange(IntToStr(report_.PageCount()) + " páginas");
    Show(report_.PageCount() > 0 ? 1 : 0);
}

const ReportPage* TReportViewer::CurrentPage() const {
    const int page = AbsolutePageNo();
    // The report may have been laid out again with fewer pages since the page was chosen, so the
    // number is checked on each call. The pointer holds only until the next layout.
    if (page < 1 || page > report_.PageCount()) return nullptr;
    return &report_.Pages()[static_cast<std::size_t>(page - 1)];
}

const PrintPage* TPrintPreview::CurrentPage() const {
    const int page = AbsolutePageNo();
    if (page < 1 || page > PageCount()) return nullptr;
    return &job_.pages[static_cast<std::size_t>(page - 1)];
}

std::string TPrintPreview::CurrentText() const {
    const PrintPage* page = CurrentPage();
    return page ? RenderPageText(*page, job_.accents) : std::string();
}

} // namespace rtl
