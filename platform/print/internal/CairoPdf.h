// Private to the print layer: a cairo PDF document written into memory with its print's metadata, and
// text drawn at an exact pitch.
#pragma once

#include "platform/core/DateUtils.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <string>
#include <string_view>

namespace rtl::print_internal {

inline constexpr double kPointsPerMm = 72.0 / 25.4;
inline constexpr double kA4Width = 595.2756; // points
inline constexpr double kA4Height = 841.8898;
// Advance of DejaVu Sans Mono, in ems.
inline constexpr double kMonoAdvance = 1233.0 / 2048.0;
inline constexpr const char* kMonoFamily = "DejaVu Sans Mono";
inline constexpr const char* kSansFamily = "DejaVu Sans";

class PdfDocument {
public:
    // The document's creation and change dates are `date`, the print's own, never the moment it is
    // rendered: the same job rendered twice gives the same bytes.
    PdfDocument(double widthPt, double heightPt, const std::string& title, TDateTime date);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    cairo_t* Cr() const { return cr_; }
    // Ends the page drawn so far; the next one has this size.
    void NextPage(double widthPt, double heightPt);
    // Finishes the document and returns its bytes; a drawing that failed raises EPrinterError.
    std::string Finish();
    void CheckDrawing() const;

private:
    static cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length);
    std::string bytes_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

// Draws UTF-8 text with its baseline at (x, y), each character advance points after the previous
// one whatever the font's own metrics; the text stays extractable. The glyph arrays are kept from
// one text to the next.
class PitchText {
public:
    PitchText() = default;
    ~PitchText();
    PitchText(const PitchText&) = delete;
    PitchText& operator=(const PitchText&) = delete;
    void Show(cairo_t* cr, double x, double y, std::string_view utf8, double advance);

private:
    void Reserve(int n);
    cairo_glyph_t* glyphs_ = nullptr;
    cairo_text_cluster_t* clusters_ = nullptr;
    int capacity_ = 0; // of both arrays
};

void WriteFile(const std::string& path, const std::string& bytes);

// A PNG declares its size before its pixels: one over print.max_image_pixels is refused with
// EPrinterError before anything is decoded (a small file can ask for gigabytes). Bytes that are not
// PNG pass; drawing leaves them out.
void CheckPicture(const std::string& bytes, const std::string& name);

// Report fonts: a Courier or monospaced name gets the monospaced face, anything else the sans face.
void SelectFont(cairo_t* cr, const std::string& name, double sizePt, bool bold, bool italic);

// Widths of texts in report fonts, for wrapping memos while the pages are laid out.
class TextMeasurer {
public:
    TextMeasurer();
    ~TextMeasurer();
    TextMeasurer(const TextMeasurer&) = delete;
    TextMeasurer& operator=(const TextMeasurer&) = delete;
    double WidthMm(const std::string& font, double sizePt, bool bold, bool italic, const std::string& text);

private:
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

} // namespace rtl::print_internal
