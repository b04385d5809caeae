// A 100-page job of the text-mode printer rendered to text and to PDF, against drawing the same
// characters with cairo directly; each result carries its ratio to that baseline of the same run.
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

double g_baselineSeconds = 0; // per iteration, set by the baseline benchmark

double SecondsPerIteration(std::chrono::steady_clock::time_point start, benchmark::State& state) {
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return d.count() / static_cast<double>(state.iterations());
}

void ReportRatio(benchmark::State& state, double seconds) {
    if (g_baselineSeconds > 0) state.counters["x_cairo_direct"] = seconds / g_baselineSeconds;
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
void BM_CairoDirect(benchmark::State& state) {
    std::vector<std::vector<Text>> pages;
    for (int p = 1; p <= kPages; ++p)
        pages.push_back(PageTexts(p));
    const double cell = 72.0 / 17.0, lineH = 12.0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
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
    g_baselineSeconds = SecondsPerIteration(start, state);
}
BENCHMARK(BM_CairoDirect)->Unit(benchmark::kMillisecond);

void BM_JobToPdf(benchmark::State& state) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const PrintJob job = BuildJob();
        std::string pdf = RenderJobPdf(job);
        benchmark::DoNotOptimize(pdf);
    }
    ReportRatio(state, SecondsPerIteration(start, state));
}
BENCHMARK(BM_JobToPdf)->Unit(benchmark::kMillisecond);

void BM_JobToText(benchmark::State& state) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const PrintJob job = BuildJob();
        std::string text = RenderJobText(job);
        benchmark::DoNotOptimize(text);
    }
    ReportRatio(state, SecondsPerIteration(start, state));
}
BENCHMARK(BM_JobToText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
