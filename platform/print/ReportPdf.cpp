// Report pages drawn with cairo into PDF, and laid on a character grid for text page files.
#include "platform/core/Unicode.h"
#include "platform/print/Report.h"
#include "platform/print/internal/CairoPdf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace rtl {

namespace pi = print_internal;

namespace {

// Puts a report's laid-out pages to two uses: RenderPdf paints their items with cairo into a PDF
// held in memory, while ToPrintJob places just the text items on a grid of character cells. Both
// read pages_ and leave it unchanged. Items are measured in millimetres from the top left corner,
// and the cairo path turns them into points. The drawing helpers share one context that must be
// black between items, so a helper that changes the colour sets it back. A picture travels as PNG
// bytes in the item's text, and PngReader hands them to cairo from a reference, so the item must
// outlive the decoding.
struct PngReader {
    const std::string& bytes;
    std::size_t at = 0;
    static cairo_status_t Read(void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<PngReader*>(closure);
        // cairo wants exactly the length it asks for, so a short remainder is an error and not a
        // partial read: with 10 bytes left and 16 asked, nothing is copied and decoding fails.
        if (r->at + length > r->bytes.size()) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, r->bytes.data() + r->at, length);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
    }
};

void SelectFont(cairo_t* cr, const TReportFont& f) {
    pi::SelectFont(cr, f.Name, f.Size, f.Bold, f.Italic);
}

void DrawText(cairo_t* cr, const ReportDraw& d) {
    if (d.text.empty()) return;
    SelectFont(cr, d.font);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, d.text.c_str(), &ext);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const double x0 = d.x * pi::kPointsPerMm;
    const double w = d.w * pi::kPointsPerMm;
    double x = x0;
    // The advance counts trailing spaces, which the ink width would not. Nothing is clipped: a
    // text 120 points wide in a box of 100 starts 20 points left of the box when right-justified
    // and 10 when centred.
    if (d.alignment == TTextAlignment::taRightJustify) x = x0 + w - ext.x_advance;
    if (d.alignment == TTextAlignment::taCenter) x = x0 + (w - ext.x_advance) / 2;
    // Items give the top of the text but cairo places the baseline, hence the ascent.
    const double baseline = d.y * pi::kPointsPerMm + fe.ascent;
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, d.text.c_str());
    if (d.font.Underline) {
        cairo_set_line_width(cr, 0.5);
        cairo_move_to(cr, x, baseline + 1.5);
        cairo_line_to(cr, x + ext.x_advance, baseline + 1.5);
        cairo_stroke(cr);
    }
}

void DrawImage(cairo_t* cr, const ReportDraw& d) {
    // Comes before the surface exists, so an exception for an oversized picture leaves nothing to
    // release; it ends the whole rendering.
    pi::CheckPicture(d.text, std::string());
    PngReader reader{d.text};
    cairo_surface_t* img = cairo_image_surface_create_from_png_stream(&PngReader::Read, &reader);
    if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
        const int iw = cairo_image_surface_get_width(img);
        const int ih = cairo_image_surface_get_height(img);
        if (iw > 0 && ih > 0) {
            cairo_save(cr);
            cairo_translate(cr, d.x * pi::kPointsPerMm, d.y * pi::kPointsPerMm);
            // Stretches the picture to its box without keeping proportions: 200 pixels in 50.8 mm,
            // which is 144 points, give a scale of 0.72. Translating first keeps the offset itself
            // from being scaled.
            cairo_scale(cr, d.w * pi::kPointsPerMm / iw, d.h * pi::kPointsPerMm / ih);
            cairo_set_source_surface(cr, img, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
    cairo_surface_destroy(img); // a picture that is not PNG is left out
}

void DrawShape(cairo_t* cr, const ReportDraw& d) {
    const double x = d.x * pi::kPointsPerMm, y = d.y * pi::kPointsPerMm;
    const double w = d.w * pi::kPointsPerMm, h = d.h * pi::kPointsPerMm;
    cairo_set_line_width(cr, d.weight);
    switch (d.kind) {
    case ReportDraw::Line:
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + w, y + h);
        cairo_stroke(cr);
        return;
    case ReportDraw::Ellipse:
        // A zero scale would put the context into an error state, and everything drawn after it
        // would be lost.
        if (w <= 0 || h <= 0) return;
        cairo_save(cr);
        cairo_translate(cr, x + w / 2, y + h / 2);
        cairo_scale(cr, w / 2, h / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The path survives the restore, but the scale does not, so the outline keeps an even
        // width. Stroked under the scale, a 100 by 20 ellipse would get a pen stretched 50 times
        // across and 10 times down.
        cairo_restore(cr);
        break;
    case ReportDraw::RoundRect: {
        // A quarter of the shortest side, at most 5 points: a box of 40 by 12 gets corners of
        // radius 3, so they cannot overlap.
        const double r = std::min({w, h, 20.0}) / 4;
        // Without a new sub-path, the first arc would be joined by a line to the point where an
        // earlier text ended.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
        cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        break;
    }
    default:
        cairo_rectangle(cr, x, y, w, h);
        break;
    }
    if (d.filled) {
        // Red is in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. A filled shape
        // gets no outline.
        const auto c = static_cast<std::uint32_t>(d.fillColour);
        cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
    } else
        cairo_stroke(cr);
}

} // namespace

std::string TReport::RenderPdf() const {
    const double w = PageWidth() * pi::kPointsPerMm, h = PageHeight() * pi::kPointsPerMm;
    pi::PdfDocument doc(w, h, Title.empty() ? Name : Title, printedAt_);
    cairo_t* cr = doc.Cr();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        // The document opens with its first page, sized by the report; a NextPage for index 0
        // would put a blank page in front.
        if (i > 0) doc.NextPage(pages_[i].width * pi::kPointsPerMm, pages_[i].height * pi::kPointsPerMm);
        cairo_set_source_rgb(cr, 0, 0, 0);
        for (const ReportDraw& d : pages_[i].items) {
            if (d.kind == ReportDraw::Text)
                DrawText(cr, d);
            else if (d.kind == ReportDraw::Image)
                DrawImage(cr, d);
            else
                DrawShape(cr, d);
        }
    }
    return doc.Finish();
}

PrintJob TReport::ToPrintJob() const {
    constexpr double kColumn = 2.54;     // millimetres, 10 an inch
    constexpr double kLine = 25.4 / 6.0; // 6 an inch
    PrintJob job;
    job.title = Title.empty() ? Name : Title;
    job.date = printedAt_;
    for (const ReportPage& page : pages_) {
        PageSetup setup;
        // Cells that do not fit whole are dropped: a page of 210 by 297 mm gives 82 columns and 70
        // lines.
        setup.columns = static_cast<int>(std::floor(page.width / kColumn));
        setup.lines = static_cast<int>(std::floor(page.height / kLine));
        PrintPage& out = job.pages.emplace_back(setup);
        for (const ReportDraw& d : page.items) {
            if (d.kind != ReportDraw::Text || d.text.empty()) continue;
            // Decoded to count characters, not bytes: "ação" takes 4 cells although it has 6
            // bytes.
            const std::u32string text = Utf8ToChars(d.text);
            const int line = static_cast<int>(std::lround(d.y / kLine)) + 1;
            int column = static_cast<int>(std::lround(d.x / kColumn)) + 1;
            const int width = static_cast<int>(std::lround(d.w / kColumn));
            const int length = static_cast<int>(text.size());
            // With column 11, width 10 and length 4, right-justified text starts at column 17 and
            // centred text at 14. A text longer than its box stays at the left edge, unlike in
            // DrawText.
            if (d.alignment == TTextAlignment::taRightJustify) column += std::max(0, width - length);
            if (d.alignment == TTextAlignment::taCenter) column += std::max(0, (width - length) / 2);
            out.Write(line, column, text, d.font.Bold ? TFonte{negrito} : TFonte{});
        }
    }
    return job;
}

} // namespace rtl
