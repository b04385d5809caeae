// The page model: overlay of texts on a page, line texts, the call log and accent stripping.
#include "platform/print/PrintJob.h"

#include "platform/core/Unicode.h"

#include <algorithm>

namespace rtl {

// Stores printed text in sparse lines and answers questions about it. PrintPage::Write finds or
// creates the line and passes the text to PrintLine::Put, which grows a run of slots in either
// direction and marks those printed; the readers turn unmarked slots into blanks. Cells keep the
// characters as given, and OutputChar changes them only on the way out. The pitch functions turn
// font sets into widths.
std::string TFonte::ToString() const {
    static constexpr const char* names[] = {"negrito", "italico", "sublinhado", "expandido", "normal",
                                            "comp12",  "comp15",  "comp17",     "comp20"};
    std::string out = "[";
    for (int m = negrito; m <= comp20; ++m) {
        if (!Contains(static_cast<TTipoFonte>(m))) continue;
        // A size above 1 means a name already follows the bracket.
        if (out.size() > 1) out += ',';
        out += names[m];
    }
    return out + "]";
}

double CharsPerInch(TSize size) {
    switch (size) {
    case TSize::S05cpp:
        return 5.0;
    case TSize::S10cpp:
        return 10.0;
    case TSize::S12cpp:
        return 12.0;
    case TSize::S15cpp:
        return 15.0;
    case TSize::S17cpp:
        return 17.0;
    case TSize::S20cpp:
        return 20.0;
    }
    return 10.0;
}

double LinesPerInch(TLinha lpp) {
    return lpp == TLinha::Oito ? 8.0 : 6.0;
}

double PitchOf(TFonte fonts, TSize defaultPitch) {
    // Later tests overwrite earlier ones, so their order decides: {comp12, comp20, expandido} goes
    // from 12 to 20 and is then halved to 10.
    double cpi = CharsPerInch(defaultPitch);
    if (fonts.Contains(normal)) cpi = 10.0;
    if (fonts.Contains(comp12)) cpi = 12.0;
    if (fonts.Contains(comp15)) cpi = 15.0;
    if (fonts.Contains(comp17)) cpi = 17.0;
    if (fonts.Contains(comp20)) cpi = 20.0;
    if (fonts.Contains(expandido)) cpi /= 2.0;
    return cpi;
}

void PrintLine::Put(int column, std::u32string_view text, TFonte fonts) {
    if (text.empty()) return;
    // Only the first character can lie left of the line; the others only lengthen it.
    if (cells_.empty()) origin_ = column;
    if (column < origin_) {
        // Existing cells move right to keep their columns: with origin 5 and text at column 3, two
        // unused slots go in front and the origin becomes 3.
        cells_.insert(cells_.begin(), static_cast<std::size_t>(origin_ - column), Slot{});
        origin_ = column;
    }
    const auto first = static_cast<std::size_t>(column - origin_);
    if (first + text.size() > cells_.size()) cells_.resize(first + text.size());
    Slot* slot = cells_.data() + first;
    for (const char32_t ch : text) {
        // A blank never hides what an earlier text put here.
        if (ch != U' ' || !slot->used) {
            // A blank on an unused slot is stored too, with its fonts, so At returns a cell for
            // it.
            slot->cell = PrintCell{ch, fonts};
            slot->used = true;
        }
        // Advances for skipped blanks as well, or the rest of the text would shift left.
        ++slot;
    }
}

bool PrintLine::Has(int column) const {
    return At(column) != nullptr;
}

void PrintPage::Write(int line, int column, std::u32string_view text, TFonte fonts) {
    // Returns before the lookup below, which would create the line and make the page count as
    // non-empty.
    if (text.empty()) return;
    PrintLine& target = lines_[line];
    // A new line gets room up to the page's last column at once: most lines take several texts.
    if (target.Empty() && column >= 1 && column <= setup_.columns)
        target.cells_.reserve(std::max(text.size(), static_cast<std::size_t>(setup_.columns - column + 1)));
    // Reserving leaves the line empty, so Put still takes its origin from this column.
    target.Put(column, text, fonts);
}

int PrintPage::FirstColumn() const {
    int first = 1;
    for (const auto& [_, line] : lines_)
        if (!line.Empty()) first = std::min(first, line.FirstColumn());
    return first;
}

int PrintPage::LastLine() const {
    // The map is sorted by line number, so the last key is the highest.
    return lines_.empty() ? 0 : lines_.rbegin()->first;
}

std::string PrintPage::LineText(int line) const {
    const auto it = lines_.find(line);
    if (it == lines_.end() || it->second.Empty()) return {};
    const PrintLine& l = it->second;
    std::u32string out;
    // Starts at the page's first column, not the line's, so the same index means the same column
    // in every line of the page.
    for (int c = FirstColumn(); c <= l.LastColumn(); ++c) {
        const PrintCell* cell = l.At(c);
        out += cell ? cell->ch : U' ';
    }
    return CharsToUtf8(out);
}

bool PrintJob::HasOutOfPage() const {
    return std::any_of(calls.begin(), calls.end(), [](const PrintCall& c) { return c.outOfPage; });
}

std::vector<PrintCall> PrintJob::OutOfPageCalls() const {
    std::vector<PrintCall> out;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                 [](const PrintCall& c) { return c.outOfPage; });
    return out;
}

char32_t StripAccent(char32_t ch) {
    // Latin-1 Supplement letters, from U+00C0.
    static constexpr char32_t latin1[] = {
        U'A', U'A', U'A', U'A', U'A', U'A', U'A', U'C', U'E', U'E', U'E', U'E', U'I', U'I', U'I', U'I',
        U'D', U'N', U'O', U'O', U'O', U'O', U'O', U'x', U'O', U'U', U'U', U'U', U'U', U'Y', U'T', U's',
        U'a', U'a', U'a', U'a', U'a', U'a', U'a', U'c', U'e', U'e', U'e', U'e', U'i', U'i', U'i', U'i',
        U'd', U'n', U'o', U'o', U'o', U'o', U'o', U'/', U'o', U'u', U'u', U'u', U'u', U'y', U't', U'y'};
    // Must come before the table lookup, whose entries for these two signs are 'x' and '/'.
    if (ch == U'\u00D7' || ch == U'\u00F7') return ch; // multiplication and division signs
    // The offset from 0xC0 is the index: U+00E9 gives 41, which holds 'e'.
    if (ch >= 0xC0 && ch <= 0xFF) return latin1[ch - 0xC0];
    if (ch == U'\u00BA') return U'o'; // ordinal indicators, common in addresses
    if (ch == U'\u00AA') return U'a';
    return ch;
}

char32_t OutputChar(char32_t ch, TAcentuacao accents) {
    // Applies in both accent modes; a tab becomes one blank, so each cell still yields exactly one
    // character.
    if (ch < 0x20 || ch == 0x7F) return U' ';
    return accents == TAcentuacao::SemAcento ? StripAccent(ch) : ch;
}

std::string StripAccents(std::string_view utf8) {
    std::u32string s = Utf8ToChars(utf8);
    // Works on decoded characters, since an accented letter takes several bytes in UTF-8.
    for (char32_t& ch : s)
        ch = StripAccent(ch);
    return CharsToUtf8(s);
}

} // namespace rtl
