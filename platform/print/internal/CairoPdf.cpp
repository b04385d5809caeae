// The in-memory cairo PDF document and pitch-exact text.
#include "platform/print/internal/CairoPdf.h"

#include <fstream>

#include "platform/print/RDprint.h"

namespace rtl::print_internal {

namespace {
// Fixed, so a document depends on nothing but what is drawn on it.
constexpr const char* kFixedDate = "2000-01-01T00:00:00Z";
} // namespace

PdfDocument::PdfDocument(double widthPt, double heightPt, const std::string& title) {
    surface_ = cairo_pdf_surface_create_for_stream(&PdfDocument::Append, this, widthPt, heightPt);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATE_DATE, kFixedDate);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_MOD_DATE, kFixedDate);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Morva");
    if (!title.empty()) cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cr_ = cairo_create(surface_);
}

PdfDocument::~PdfDocument() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

void PdfDocument::NextPage(double widthPt, double heightPt) {
    cairo_show_page(cr_);
    cairo_pdf_surface_set_size(surface_, widthPt, heightPt);
}

std::string PdfDocument::Finish() {
    cairo_show_page(cr_);
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_finish(surface_);
    const cairo_status_t status = cairo_surface_status(surface_);
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    if (status != CAIRO_STATUS_SUCCESS)
        throw EPrinterError(std::string("Falha ao gerar o PDF: ") + cairo_status_to_string(status));
    return std::move(bytes_);
}

cairo_status_t PdfDocument::Append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<PdfDocument*>(closure)->bytes_.append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void ShowAtPitch(cairo_t* cr, double x, double y, std::string_view utf8, double advance) {
    if (utf8.empty()) return;
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    cairo_glyph_t* glyphs = nullptr;
    int glyphCount = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int clusterCount = 0;
    cairo_text_cluster_flags_t flags{};
    const cairo_status_t st = cairo_scaled_font_text_to_glyphs(font, x, y, utf8.data(), static_cast<int>(utf8.size()),
                                                               &glyphs, &glyphCount, &clusters, &clusterCount, &flags);
    if (st != CAIRO_STATUS_SUCCESS) {
        cairo_move_to(cr, x, y);
        cairo_show_text(cr, std::string(utf8).c_str());
        return;
    }
    // One cluster a character: every glyph of the n-th cluster goes to the n-th cell.
    int glyph = 0;
    for (int c = 0; c < clusterCount; ++c) {
        for (int g = 0; g < clusters[c].num_glyphs && glyph < glyphCount; ++g, ++glyph) {
            glyphs[glyph].x = x + advance * c;
            glyphs[glyph].y = y;
        }
    }
    cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs, glyphCount, clusters, clusterCount,
                           flags);
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw EPrinterError("Não foi possível gravar o arquivo " + path);
}

} // namespace rtl::print_internal
