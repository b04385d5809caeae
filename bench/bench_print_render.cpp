// A 100-page job of the text-mode printer rendered to text and to PDF, against drawing the same
// characters with cairo directly. Each iteration of a job also draws the baseline, so the ratio
// (x_cairo_direct) compares runs made under the same load.
#include "platform/print/PagePdf.h"
#include "platform/print/PageText.h"
#include "platform/print/RDprint.h"

#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace rtl;

constexpr int kPages = 100;
constexpr int kLines = 44;

struct Text {
    int line;
    int column;
    std::string text;
    TFonte fonts;
};

// One page of a certificate-like layout: item rows, totals and a date line.
std::vector<Text> PageTexts(int page) {
    std::vector<Text> out;
    for (int l = 1; l <= kLines; ++l) {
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

PrintJob BuildJob() {
    TRDprint rd;
    PrintJob job;
    rd.OnFinished = [&](const PrintJob& j) { job = j; };
    rd.TamanhoQteLinhas = kLines;
    rd.TamanhoQteColunas = 136;
    rd.FonteTamanhoPadrao = TSize::S17cpp;
    rd.Abrir();
    for (int p = 1; p <= kPages; ++p) {
        if (p > 1) rd.Novapagina();
        for (const Text& t : PageTexts(p))
            rd.ImpF(t.line, t.column, t.text, t.fonts);
    }
    rd.Fechar();
    return job;
}

cairo_status_t Discard(void* closure, const unsigned char*, unsigned int length) {
    *static_cast<std::size_t*>(closure) += length;
    return CAIRO_STATUS_SUCCESS;
}

// The baseline: the same characters shown with cairo at their places, nothing else.
void CairoDirect(const std::vector<std::vector<Text>>& pages) {
    const double cell = 72.0 / 17.0, lineH = 12.0;
    std::size_t bytes = 0;
    cairo_surface_t* s = cairo_pdf_surface_create_for_stream(Discard, &bytes, 841.89, 595.28);
    cairo_t* cr = cairo_create(s);
    cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 7.0);
    for (const auto& page : pages) {
        for (const Text& t : page) {
            cairo_move_to(cr, (t.column - 1) * cell, t.line * lineH);
            cairo_show_text(cr, t.text.c_str());
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
    benchmark::DoNotOptimize(bytes);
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
        CairoDirect(pages);
}
BENCHMARK(BM_CairoDirect)->Unit(benchmark::kMillisecond);

// The job rendered by render, timed as the iteration, with the baseline drawn after it.
template <class Render>
void JobAgainstCairo(benchmark::State& state, Render render) {
    const auto pages = AllPages();
    double job = 0, cairo = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(render(BuildJob()));
        const double j = Seconds(t0);
        state.SetIterationTime(j);
        job += j;
        const auto t1 = std::chrono::steady_clock::now();
        CairoDirect(pages);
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
