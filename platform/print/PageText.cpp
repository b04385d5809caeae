// Text rendering of print jobs.
#include "platform/print/PageText.h"

#include "platform/core/Unicode.h"
#include "platform/print/RDprint.h"

#include <algorithm>
#include <fstream>

namespace rtl {

// Builds each page as code points, row by row, and encodes it to UTF-8 once at the end; pages are
// then joined and written in binary mode, so the newlines stay as built. Rows without text still
// give a newline, which keeps later text at its own line number.
std::string RenderPageText(const PrintPage& page, TAcentuacao accents) {
    int first = 1;
    if (!page.Lines().empty()) first = std::min(first, page.Lines().begin()->first);
    const int last = std::max(page.Setup().lines, page.LastLine());
    const int firstColumn = page.FirstColumn();
    std::u32string out;
    for (int l = first; l <= last; ++l) {
        const auto it = page.Lines().find(l);
        if (it != page.Lines().end() && !it->second.Empty()) {
            std::u32string text;
            // The page's leftmost column is used for every line, so columns stay aligned: text at
            // column -1 anywhere moves column 1 to index 2 on all lines.
            for (int c = firstColumn; c <= it->second.LastColumn(); ++c) {
                const PrintCell* cell = it->second.At(c);
                text += cell ? OutputChar(cell->ch, accents) : U' ';
            }
            while (!text.empty() && text.back() == U' ')
                text.pop_back();
            out += text;
        }
        out += U'\n';
    }
    return CharsToUtf8(out);
}

std::string RenderJobText(const PrintJob& job) {
    std::string out;
    for (std::size_t i = 0; i < job.pages.size(); ++i) {
        if (i > 0) out += '\f';
        out += RenderPageText(job.pages[i], job.accents);
    }
    return out;
}

void SaveJobText(const PrintJob& job, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::string text = RenderJobText(job);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // Tested after close, because buffered bytes may fail only when flushed.
    if (!out) throw EPrinterError("Não foi possível gravar o arquivo " + file.string());
}

} // namespace rtl
