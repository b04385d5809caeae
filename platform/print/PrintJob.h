// The page model of a text-mode print job: pages as grids of characters at lines and columns, each
// with its fonts, plus the log of every call that put text on a page. Every back end renders from it.
#pragma once

#include "platform/core/DateUtils.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// Members of a font set, as the print routines name them.
enum TTipoFonte : std::uint8_t {
    negrito,
    italico,
    sublinhado,
    expandido,
    normal,
    comp12,
    comp15,
    comp17,
    comp20,
};

// A set of TTipoFonte members: ImpF(l, c, s, {comp17}, clNone).
class TFonte {
public:
    constexpr TFonte() = default;
    constexpr TFonte(std::initializer_list<TTipoFonte> members) {
        for (TTipoFonte m : members)
            bits_ |= Bit(m);
    }
    constexpr bool Contains(TTipoFonte m) const { return (bits_ & Bit(m)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr std::uint16_t Bits() const { return bits_; }
    friend constexpr bool operator==(TFonte a, TFonte b) { return a.bits_ == b.bits_; }
    std::string ToString() const; // "[negrito,comp17]"

private:
    static constexpr std::uint16_t Bit(TTipoFonte m) { return static_cast<std::uint16_t>(1u << m); }
    std::uint16_t bits_ = 0;
};

// Default pitch in characters per inch.
enum class TSize : std::uint8_t { S05cpp, S10cpp, S12cpp, S15cpp, S17cpp, S20cpp };
// Lines per inch.
enum class TLinha : std::uint8_t { Seis, Oito };
// What the printer does with accented letters: drops the accent, or prints them as they are.
enum class TAcentuacao : std::uint8_t { SemAcento, Transliterate };
enum class TModeloImpressora : std::uint8_t { Epson, HP, Grafico };
enum class TOrientacao : std::uint8_t { poRetrato, poPaisagem };

double CharsPerInch(TSize size);
double LinesPerInch(TLinha lpp);
// Pitch of a text in a font set: "normal" is 10 cpi, a condensed member its own, none of them the
// default pitch; expanded halves it. The densest condensed member wins when several are given.
double PitchOf(TFonte fonts, TSize defaultPitch);

// Page geometry in effect when a page is started.
struct PageSetup {
    int lines = 66;
    int columns = 80;
    TLinha lpp = TLinha::Seis;
    TSize pitch = TSize::S10cpp;
    TOrientacao orientation = TOrientacao::poRetrato;
    bool shrinkToFit = true;
    double marginLeftMm = 5.0;
    double marginTopMm = 5.0;
};

struct PrintCell {
    char32_t ch = U' ';
    TFonte fonts;
};

// One line of a page. Columns count from 1; cells left of column 1 are kept too (origin below 1).
class PrintLine {
public:
    // The characters of text from the column on; a blank leaves what is there.
    void Put(int column, std::u32string_view text, TFonte fonts);
    bool Has(int column) const;
    // Null when nothing was printed there; called for every cell by the back ends.
    const PrintCell* At(int column) const {
        if (column < origin_ || column > LastColumn()) return nullptr;
        const Slot& slot = cells_[static_cast<std::size_t>(column - origin_)];
        return slot.used ? &slot.cell : nullptr;
    }
    int FirstColumn() const { return origin_; }
    int LastColumn() const { return origin_ + static_cast<int>(cells_.size()) - 1; }
    bool Empty() const { return cells_.empty(); }

private:
    struct Slot {
        PrintCell cell;
        bool used = false;
    };
    int origin_ = 1;
    std::vector<Slot> cells_;
    friend class PrintPage;
};

class PrintPage {
public:
    explicit PrintPage(PageSetup setup) : setup_(setup) {}
    const PageSetup& Setup() const { return setup_; }
    void SetSetup(PageSetup s) { setup_ = s; }

    // Writes text from the column on: a blank leaves what is there, anything else overwrites it.
    void Write(int line, int column, std::u32string_view text, TFonte fonts);
    const std::map<int, PrintLine>& Lines() const { return lines_; }
    bool Empty() const { return lines_.empty(); }
    // The characters of one line as UTF-8, from column 1 (or the first used column when it is
    // further left) to the last used column; positions never printed read as blanks.
    std::string LineText(int line) const;
    int FirstColumn() const; // 1, or less when something was printed left of column 1
    int LastLine() const;    // highest line printed, 0 for an empty page

private:
    PageSetup setup_;
    std::map<int, PrintLine> lines_;
};

// One text placed on a page, as the caller gave it.
struct PrintCall {
    int page = 0; // from 1
    int line = 0;
    int column = 0;
    std::string text; // UTF-8, as given
    TFonte fonts;
    bool outOfPage = false; // some of it lies outside the page setup's lines and columns
};

class PrintJob {
public:
    std::string title;
    int copies = 1;
    TAcentuacao accents = TAcentuacao::Transliterate;
    // When the job was opened (local clock); its PDF carries it as its creation date.
    TDateTime date{};

    std::vector<PrintPage> pages;
    std::vector<PrintCall> calls;

    bool HasOutOfPage() const;
    std::vector<PrintCall> OutOfPageCalls() const;
};

// Latin letters with diacritics to their base letters ("ação" -> "acao"); other characters unchanged.
char32_t StripAccent(char32_t ch);
std::string StripAccents(std::string_view utf8);
// The character a back end puts on paper for one cell: control characters as blanks, accents
// dropped when the job prints without them.
char32_t OutputChar(char32_t ch, TAcentuacao accents);

} // namespace rtl
