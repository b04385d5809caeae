// The in-memory cairo PDF document and pitch-exact text.
#include "platform/print/internal/CairoPdf.h"

#include "platform/core/Settings.h"
#include "platform/print/RDprint.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace rtl::print_internal {

// Collects a cairo PDF in memory, and supplies the fonts, fixed-pitch text and width measurements
// that go with it. cairo pushes the document's bytes through Append into bytes_ while the caller
// draws on Cr(), calls NextPage between pages and ends with a single Finish, which closes the
// surface and gives the bytes away. After that the context is null and the document can no longer
// be drawn on or checked. SelectFont serves both the drawing code and TextMeasurer, so widths
// measured during layout match the pages.
PdfDocument::PdfDocument(double widthPt, double heightPt, const std::string& title, TDateTime date) {
    // cairo keeps this pointer for its writes, so the object must stay at one address for as long
    // as the surface lives.
    surface_ = cairo_pdf_surface_create_for_stream(&PdfDocument::Append, this, widthPt, heightPt);
    // Local time, as the print's clock reads it; a job that never got a date keeps the day zero.
    const std::string when = FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", date);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATE_DATE, when.c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_MOD_DATE, when.c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Morva");
    if (!title.empty()) cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cr_ = cairo_create(surface_);
}

PdfDocument::~PdfDocument() {
    // Both are null after Finish; this serves a document abandoned by an exception. Destroying the
    // surface may still call Append, which works because bytes_ outlives the destructor's body.
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

void PdfDocument::CheckDrawing() const {
    // A cairo context that failed ignores every later call: the rest of the document would be blank.
    const cairo_status_t status = cairo_status(cr_);
    if (status != CAIRO_STATUS_SUCCESS)
        throw EPrinterError(std::string("Falha ao desenhar o documento: ") + cairo_status_to_string(status));
}

void PdfDocument::NextPage(double widthPt, double heightPt) {
    CheckDrawing();
    cairo_show_page(cr_);
    // The size counts for the page that now begins, so it must be set after show_page and before
    // anything is drawn there.
    cairo_pdf_surface_set_size(surface_, widthPt, heightPt);
}

std::string PdfDocument::Finish() {
    CheckDrawing();
    cairo_show_page(cr_);
    cairo_destroy(cr_);
    cr_ = nullptr;
    // The end of the PDF is written only here, so bytes_ is incomplete before this call. The
    // status is read afterwards to catch errors from that last write, and before the surface is
    // destroyed.
    cairo_surface_finish(surface_);
    const cairo_status_t status = cairo_surface_status(surface_);
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    if (status != CAIRO_STATUS_SUCCESS)
        throw EPrinterError(std::string("Falha ao gerar o PDF: ") + cairo_status_to_string(status));
    // A member is not moved by a plain return; without the move the whole document would be
    // copied.
    return std::move(bytes_);
}

cairo_status_t PdfDocument::Append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<PdfDocument*>(closure)->bytes_.append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

PitchText::~PitchText() {
    cairo_glyph_free(glyphs_);
    cairo_text_cluster_free(clusters_);
}

void PitchText::Reserve(int n) {
    if (n <= capacity_) return;
    // At least doubles, so slowly growing texts do not reallocate each time: from 40, a need of 41
    // gives 80 and a need of 100 gives 100. Old contents are dropped because Show refills the
    // arrays.
    const int capacity = std::max(n, 2 * capacity_);
    cairo_glyph_free(glyphs_);
    cairo_text_cluster_free(clusters_);
    glyphs_ = cairo_glyph_allocate(capacity);
    clusters_ = cairo_text_cluster_allocate(capacity);
    // If either allocation fails, capacity 0 makes cairo allocate its own arrays in Show, and the
    // next Reserve tries again.
    capacity_ = glyphs_ && clusters_ ? capacity : 0;
}

void PitchText::Show(cairo_t* cr, double x, double y, std::string_view utf8, double advance) {
    if (utf8.empty()) return;
    // A character takes at least a byte: arrays as long as the text fit its glyphs and clusters.
    Reserve(static_cast<int>(utf8.size()));
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    // Copies of the pointers, since cairo may replace them with larger arrays of its own; the
    // members keep the reusable ones. The counts go in as capacity and come back as the number
    // used.
    cairo_glyph_t* glyphs = glyphs_;
    int glyphCount = capacity_;
    cairo_text_cluster_t* clusters = clusters_;
    int clusterCount = capacity_;
    cairo_text_cluster_flags_t flags{};
    const cairo_status_t st =
        cairo_scaled_font_text_to_glyphs(font, x, y, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                         &glyphCount, &clusters, &clusterCount, &flags);
    // When the text cannot be turned into glyphs, it is drawn with the font's own advances instead
    // of the pitch. The copy supplies the terminating null that a string_view lacks.
    if (st != CAIRO_STATUS_SUCCESS) {
        cairo_move_to(cr, x, y);
        cairo_show_text(cr, std::string(utf8).c_str());
        return;
    }
    // One cluster a character: every glyph of the n-th cluster goes to the n-th cell.
    int glyph = 0;
    for (int c = 0; c < clusterCount; ++c) {
        // With x = 50 and advance = 6, the third cluster lands at 62. A letter and its accent in
        // one cluster share that position.
        for (int g = 0; g < clusters[c].num_glyphs && glyph < glyphCount; ++g, ++glyph) {
            glyphs[glyph].x = x + advance * c;
            glyphs[glyph].y = y;
        }
    }
    cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs, glyphCount, clusters,
                           clusterCount, flags);
    // cairo may still have made arrays of its own.
    if (glyphs != glyphs_) cairo_glyph_free(glyphs);
    if (clusters != clusters_) cairo_text_cluster_free(clusters);
}

void SelectFont(cairo_t* cr, const std::string& name, double sizePt, bool bold, bool italic) {
    std::string family = name;
    for (char& c : family)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Matches parts of the lower-cased name, so "Courier New" and "DejaVu Sans Mono" both count as
    // monospaced.
    const bool mono = family.find("courier") != std::string::npos || family.find("mono") != std::string::npos;
    cairo_select_font_face(cr, mono ? kMonoFamily : kSansFamily,
                           italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, sizePt);
}

TextMeasurer::TextMeasurer() {
    // A PDF surface without output: the same unhinted metrics as the pages drawn later.
    surface_ = cairo_pdf_surface_create(nullptr, 1, 1);
    cr_ = cairo_create(surface_);
}

TextMeasurer::~TextMeasurer() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

double TextMeasurer::WidthMm(const std::string& font, double sizePt, bool bold, bool italic,
                             const std::string& text) {
    SelectFont(cr_, font, sizePt, bold, italic);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, text.c_str(), &ext);
    // The advance includes trailing spaces, so the width of a line being wrapped grows with each
    // space added.
    return ext.x_advance / kPointsPerMm;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test brings out errors of the final flush, such as a full disk, which the
    // destructor would swallow. A failed open reaches the same test.
    out.close();
    if (!out) throw EPrinterError("Não foi possível gravar o arquivo " + path);
}

void CheckPicture(const std::string& bytes, const std::string& name) {
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    // A PNG has its signature in bytes 0 to 7, "IHDR" at 12, width at 16 and height at 20, so 24
    // bytes are the least that can be read here.
    if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return;
    const auto word = [&](std::size_t at) {
        std::uint64_t v = 0;
        // Big-endian: bytes 00 00 07 80 give 1920. The unsigned cast keeps bytes from 0x80 up from
        // spreading their sign over the higher bits.
        for (std::size_t k = 0; k < 4; ++k)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
        return v;
    };
    const std::uint64_t width = word(16), height = word(20);
    const std::string setting = Settings::Instance().Get("print.max_image_pixels", "25000000");
    // A setting that is not a number reads as 0, which refuses every picture that has pixels.
    const std::uint64_t limit = std::strtoull(setting.c_str(), nullptr, 10);
    // Both factors are below 2^32, so the product fits in 64 bits. The limit itself passes: 5000 x
    // 5000 is accepted at the default.
    if (width * height > limit)
        throw EPrinterError("A imagem " + (name.empty() ? std::string() : name + " ") + "tem " +
                            std::to_string(width) + " x " + std::to_string(height) +
                            " pixels, acima do limite de " + std::to_string(limit) + ".");
}

} // namespace rtl::print_internal
