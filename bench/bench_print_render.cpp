// A 100-page job of the text-mode printer rendered to text and to PDF, against drawing the same
// pages with cairo directly. Each iteration of a job also draws the baseline, so the ratio
// (x_cairo_direct) compares runs made under the same load.
#include "platform/print/PagePdf.h"
#include "platform/print/PageText.h"
#include "platform/print/RDprint.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace rtl;

constexpr int kPages = 100;
constexpr int kLines = 44;
constexpr int kColumns = 136;

struct Text {
    int line;
    int column;
    std::string text;
    TFonte fonts;
};

// One page of a certificate-like layout: item rows, totals and, on the last line, a date line (on a
// line of its own: a text over another would leave the job's page other than the baseline's).
std::vector<Text> PageTexts(int page) {
    std::vector<Text> out;
    for (int l = 1; l < kLines; ++l) {
        const std::string n = std::to_string(page * 100 + l);
        out.push_back({l, 2, "CARNE BOVINA DESOSSADA CONGELADA " + n, {comp17}});
        out.push_back({l, 60, "1.234,567", {comp17}});
        out.push_back({l, 80, "  12,00", {comp17}});
        out.push_back({l, 95, "CAIXAS", {comp17}});
    }
    out.push_back({kLines, 10, "SAO PAULO, 18 DEZEMBRO 2026", {normal}});
    return out;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The job as a print routine makes it, from texts made beforehand (as the baseline gets them), and
// rendered by render when it is closed, as the delivery renders it: the job is not copied.
template <class Render>
auto PrintAndRender(const std::vector<std::vector<Text>>& pages, Render render) {
    decltype(render(std::declval<const PrintJob&>())) out{};
    TRDprint rd;
    rd.OnFinished = [&](const PrintJob& j) { out = render(j); };
    rd.TamanhoQteLinhas = kLines;
    rd.TamanhoQteColunas = kColumns;
    rd.FonteTamanhoPadrao = TSize::S17cpp;
    rd.Abrir();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) rd.Novapagina();
        for (const Text& t : pages[p])
            rd.ImpF(t.line, t.column, t.text, t.fonts);
    }
    rd.Fechar();
    return out;
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The baseline: the job's pages drawn with cairo directly, into a PDF in memory as the job's is.
// The same paper (A4 upright, 5 mm margins, the 136 columns of 17 cpi shrunk onto it), the same
// monospaced glyphs (as wide as their pitch, as tall as the job draws them), each text at its line
// and column with cairo's own text call; nothing of the page model, runs or per-cell placing.
std::string CairoDirect(const std::vector<std::vector<Text>>& pages) {
    constexpr double kA4Width = 595.2756, kA4Height = 841.8898, kMargin = 5 * 72 / 25.4;
    constexpr double kMonoAdvance = 1233.0 / 2048.0; // DejaVu Sans Mono, in ems
    const double cell = 72.0 / 17.0, lineH = 72.0 / 6.0;
    const double scale = std::min(1.0, (kA4Width - 2 * kMargin) / (kColumns * cell));
    const double glyphHeight = std::min(7.2 / kMonoAdvance, lineH) * 0.92;
    cairo_matrix_t condensed, normal10;
    cairo_matrix_init_scale(&condensed, cell / kMonoAdvance, glyphHeight);
    cairo_matrix_init_scale(&normal10, 7.2 / kMonoAdvance, glyphHeight);
    std::string bytes;
    cairo_surface_t* s = cairo_pdf_surface_create_for_stream(Append, &bytes, kA4Width, kA4Height);
    cairo_t* cr = cairo_create(s);
    cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (const auto& page : pages) {
        cairo_save(cr);
        cairo_translate(cr, kMargin, kMargin);
        cairo_scale(cr, scale, scale);
        const cairo_matrix_t* font = nullptr;
        for (const Text& t : page) {
            const cairo_matrix_t* wanted = t.fonts.Contains(normal) ? &normal10 : &condensed;
            if (wanted != font) cairo_set_font_matrix(cr, font = wanted);
            cairo_move_to(cr, (t.column - 1) * cell, t.line * lineH - lineH * 0.25);
            cairo_show_text(cr, t.text.c_str());
        }
        cairo_restore(cr);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
    return bytes;
}

std::vector<std::vector<Text>> AllPages() {
    std::vector<std::vector<Text>> pages;
    for (int p = 1; p <= kPages; ++p)
        pages.push_back(PageTexts(p));
    return pages;
}

void BM_CairoDirect(benchmark::State& state) {
    const auto pages = AllPages();
    for (auto _ : state)
        benchmark::DoNotOptimize(CairoDirect(pages));
}
BENCHMARK(BM_CairoDirect)->Unit(benchmark::kMillisecond);

// The job rendered by render, timed as the iteration, with the baseline drawn after it.
template <class Render>
void JobAgainstCairo(benchmark::State& state, Render render) {
    const auto pages = AllPages();
    double job = 0, cairo = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PrintAndRender(pages, render));
        const double j = Seconds(t0);
        state.SetIterationTime(j);
        job += j;
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CairoDirect(pages));
        cairo += Seconds(t1);
    }
    state.counters["x_cairo_direct"] = job / cairo;
}

void BM_JobToPdf(benchmark::State& state) {
    JobAgainstCairo(state, [](const PrintJob& job) { return RenderJobPdf(job); });
}
BENCHMARK(BM_JobToPdf)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_JobToText(benchmark::State& state) {
    JobAgainstCairo(state, [](const PrintJob& job) { return RenderJobText(job); });
}
BENCHMARK(BM_JobToText)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
