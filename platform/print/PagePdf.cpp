// PDF pages of a print job: runs of cells that share their fonts, drawn at their column and pitch.
#include "platform/print/PagePdf.h"

#include "platform/core/Unicode.h"
#include "platform/print/internal/CairoPdf.h"

#include <algorithm>

namespace rtl {

namespace pi = print_internal;

namespace {

struct Run {
    int line = 0;
    int column = 0;
    std::string text;      // UTF-8, as drawn
    std::size_t chars = 0; // cells it covers
    TFonte fonts;
};

void AppendOutput(std::string& out, char32_t ch, TAcentuacao accents) {
    // Printable ASCII, most of any page, is drawn as it is.
    if (ch >= 0x20 && ch < 0x7F) {
        out += static_cast<char>(ch);
        return;
    }
    const char32_t shown = OutputChar(ch, accents);
    out += CharsToUtf8(std::u32string_view(&shown, 1));
}

// The runs of one page, in the buffer the previous pages used: only its first `count` are the page's.
struct Runs {
    std::vector<Run> all;
    std::size_t count = 0;
    Run& Open(int line, int column, TFonte fonts) {
        if (count == all.size()) all.emplace_back();
        Run& r = all[count++];
        r.line = line;
        r.column = column;
        r.text.clear();
        r.chars = 0;
        r.fonts = fonts;
        return r;
    }
    const Run* begin() const { return all.data(); }
    const Run* end() const { return all.data() + count; }
};

void RunsOf(const PrintPage& page, TAcentuacao accents, Runs& runs) {
    runs.count = 0;
    for (const auto& [lineNo, line] : page.Lines()) {
        Run* open = nullptr;
        for (int c = line.FirstColumn(); c <= line.LastColumn(); ++c) {
            const PrintCell* cell = line.At(c);
            if (!cell) {
                open = nullptr;
                continue;
            }
            if (!open || !(open->fonts == cell->fonts)) open = &runs.Open(lineNo, c, cell->fonts);
            AppendOutput(open->text, cell->ch, accents);
            ++open->chars;
        }
    }
}

struct Geometry {
    double paperW = pi::kA4Width;
    double paperH = pi::kA4Height;
    double cell = 7.2; // points a column of the default pitch
    double lineH = 12; // points a line
    int firstLine = 1;
    int firstColumn = 1;
    double scale = 1;
    double left = 0;
    double top = 0;
};

Geometry GeometryOf(const PrintPage& page, const Runs& runs) {
    const PageSetup& s = page.Setup();
    Geometry g;
    if (s.orientation == TOrientacao::poPaisagem) std::swap(g.paperW, g.paperH);
    g.cell = 72.0 / CharsPerInch(s.pitch);
    g.lineH = 72.0 / LinesPerInch(s.lpp);
    g.left = s.marginLeftMm * pi::kPointsPerMm;
    g.top = s.marginTopMm * pi::kPointsPerMm;
    g.firstLine = std::min(1, page.Lines().empty() ? 1 : page.Lines().begin()->first);
    g.firstColumn = page.FirstColumn();
    // What is printed beyond the setup still has to be on the paper.
    double width = (s.columns - g.firstColumn + 1) * g.cell;
    for (const Run& r : runs) {
        const double adv = 72.0 / PitchOf(r.fonts, s.pitch);
        width = std::max(width, (r.column - g.firstColumn) * g.cell + static_cast<double>(r.chars) * adv);
    }
    const double height = (std::max(s.lines, page.LastLine()) - g.firstLine + 1) * g.lineH;
    if (s.shrinkToFit) {
        const double availW = g.paperW - 2 * g.left;
        const double availH = g.paperH - 2 * g.top;
        g.scale = std::min({1.0, availW / width, availH / height});
    }
    return g;
}

// What drawing one page leaves for the next: the runs' buffers and the glyph arrays.
struct Drawer {
    Runs runs;
    pi::PitchText pitchText;
};

void DrawPage(cairo_t* cr, const PrintPage& page, TAcentuacao accents, Drawer& drawer) {
    Runs& runs = drawer.runs;
    RunsOf(page, accents, runs);
    const Geometry g = GeometryOf(page, runs);
    cairo_save(cr);
    cairo_translate(cr, g.left, g.top);
    cairo_scale(cr, g.scale, g.scale);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Glyph height of a 10 cpi text, kept inside the line.
    const double glyphHeight = std::min(7.2 / pi::kMonoAdvance, g.lineH) * 0.92;
    // The face and size change only between runs of other fonts: most runs keep the last ones.
    int face = -1;
    double size = -1;
    for (const Run& r : runs) {
        const double adv = 72.0 / PitchOf(r.fonts, page.Setup().pitch);
        const int thisFace = (r.fonts.Contains(italico) ? 1 : 0) + (r.fonts.Contains(negrito) ? 2 : 0);
        if (thisFace != face) {
            cairo_select_font_face(cr, pi::kMonoFamily,
                                   r.fonts.Contains(italico) ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                                   r.fonts.Contains(negrito) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
            face = thisFace;
            size = -1; // the size is set again with each new face
        }
        if (adv != size) {
            cairo_matrix_t m;
            cairo_matrix_init_scale(&m, adv / pi::kMonoAdvance, glyphHeight);
            cairo_set_font_matrix(cr, &m);
            size = adv;
        }
        const double x = (r.column - g.firstColumn) * g.cell;
        const double baseline = (r.line - g.firstLine + 1) * g.lineH - g.lineH * 0.25;
        drawer.pitchText.Show(cr, x, baseline, r.text, adv);
        if (r.fonts.Contains(sublinhado)) {
            cairo_set_line_width(cr, 0.6);
            cairo_move_to(cr, x, baseline + 1.5);
            cairo_line_to(cr, x + adv * static_cast<double>(r.chars), baseline + 1.5);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

double PaperWidth(const PrintPage& p) {
    return p.Setup().orientation == TOrientacao::poPaisagem ? pi::kA4Height : pi::kA4Width;
}
double PaperHeight(const PrintPage& p) {
    return p.Setup().orientation == TOrientacao::poPaisagem ? pi::kA4Width : pi::kA4Height;
}

} // namespace

std::string RenderJobPdf(const PrintJob& job) {
    const PrintPage empty{PageSetup{}};
    const PrintPage& first = job.pages.empty() ? empty : job.pages.front();
    pi::PdfDocument doc(PaperWidth(first), PaperHeight(first), job.title, job.date);
    Drawer drawer;
    for (std::size_t i = 0; i < job.pages.size(); ++i) {
        if (i > 0) doc.NextPage(PaperWidth(job.pages[i]), PaperHeight(job.pages[i]));
        DrawPage(doc.Cr(), job.pages[i], job.accents, drawer);
    }
    return doc.Finish();
}

void SaveJobPdf(const PrintJob& job, const std::filesystem::path& file) {
    pi::WriteFile(file.string(), RenderJobPdf(job));
}

} // namespace rtl
