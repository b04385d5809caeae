// The text-mode printer: placement, the overlay rule, pages, the call log, accents and the errors of
// calls made without an open job.
#include "platform/print/RDprint.h"

#include "platform/print/PageText.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace rtl;

// A printer whose closed jobs stay with the test instead of being delivered.
struct Printer {
    // The members and the handler below are tied to this object: the lambda captures `this`, so a
    // copied Printer would carry a handler that still writes into the first one's `done`. Build it
    // in place in the test and don't copy it.
    TRDprint rd;
    // Filled by OnFinished when Fechar closes the job. Page and Line read from here, so they are
    // of use after Fechar, not while the job is open.
    PrintJob done;
    Printer(int lines = 20, int columns = 40) {
        rd.TamanhoQteLinhas = lines;
        rd.TamanhoQteColunas = columns;
        rd.OnFinished = [this](const PrintJob& job) { done = job; };
    }
    // Goes through the renderer with the job's accent mode, so it shows what the output would
    // hold. The page index counts from 0, and `at` throws when the job has no such page.
    std::string Page(std::size_t index) const { return RenderPageText(done.pages.at(index), done.accents); }
    // Reads the page model directly, before any accent handling. The page counts from 0 as in
    // Page, but the line counts from 1 as in the print calls.
    std::string Line(std::size_t page, int line) const { return done.pages.at(page).LineText(line); }
};

// Column 4 leaves three blanks before the text, and the three lines of the page all end in a
// newline, those without text included.
TEST(RDprint, PrintsAtLineAndColumnCountingFromOne) {
    Printer p(3, 20);
    p.rd.Abrir();
    p.rd.ImpF(2, 4, "ABC", {comp17});
    p.rd.Fechar();
    EXPECT_EQ(p.Page(0), "\n   ABC\n\n");
}

// Calls may go back up the page and back to the left. RIGHT is printed first at column 10; LEFT
// then fills columns 1 to 4, leaving five blanks between them.
TEST(RDprint, LinesAndColumnsInAnyOrder) {
    Printer p(4, 30);
    p.rd.Abrir();
    p.rd.ImpF(4, 1, "LAST", {normal});
    p.rd.ImpF(1, 10, "RIGHT", {comp17});
    p.rd.ImpF(1, 1, "LEFT", {comp17});
    p.rd.ImpF(2, 3, "MID", {negrito});
    p.rd.Fechar();
    EXPECT_EQ(p.Page(0), "LEFT     RIGHT\n  MID\n\nLAST\n");
}

// Two texts printed on the same line in this order, each from its own starting column, and the
// line they leave together.
struct OverlayCase {
    const char* name;
    int firstColumn;
    const char* first;
    int secondColumn;
    const char* second;
    const char* expected;
};

class Overlay : public ::testing::TestWithParam<OverlayCase> {};

// The rule works cell by cell. With "12345" and then "x   y" from column 1, x and y replace 1 and
// 5, while the three blanks between them leave 2, 3 and 4: "x234y".
TEST_P(Overlay, BlankKeepsEarlierCharacterNonBlankReplacesIt) {
    const OverlayCase& c = GetParam();
    Printer p(1, 60);
    p.rd.Abrir();
    p.rd.ImpF(1, c.firstColumn, c.first, {comp17});
    p.rd.ImpF(1, c.secondColumn, c.second, {comp17});
    p.rd.Fechar();
    EXPECT_EQ(p.Line(0, 1), c.expected);
}

// The cases also cover texts that don't start together. With "ab" at column 3 and "    EF" from
// column 1, the blanks pass over columns 1 to 4 and leave "ab" standing, then E and F land on 5
// and 6.
INSTANTIATE_TEST_SUITE_P(
    RDprint, Overlay,
    ::testing::Values(OverlayCase{"LabelKeptBySixBlanks", 1, "OBS : ", 1, "      memo line",
                                  "OBS : memo line"},
                      OverlayCase{"NonBlankOverwrites", 1, "AAAAA", 2, "BBB", "ABBBA"},
                      OverlayCase{"BlanksInsideLaterText", 1, "12345", 1, "x   y", "x234y"},
                      OverlayCase{"LaterTextLongerThanEarlier", 3, "ab", 1, "    EF", "  abEF"},
                      OverlayCase{"LaterTextLeftOfEarlier", 5, "zz", 1, "q   ", "q   zz"},
                      OverlayCase{"BlankOnEmptyCellStaysBlank", 1, "a", 3, " b", "a  b"}),
    [](const auto& info) { return std::string(info.param.name); });

// A cell keeps the fonts of the call whose character it shows. Column 1 still shows the O of the
// first call, so it stays negrito under the later blank; column 7 shows the t of "texto", the
// first character after six blanks, and has the second call's fonts.
TEST(RDprint, OverlayKeepsTheFontOfTheCharacterLeftVisible) {
    Printer p(1, 40);
    p.rd.Abrir();
    p.rd.ImpF(1, 1, "OBS : ", {negrito, comp17});
    p.rd.ImpF(1, 1, "      texto", {comp17});
    p.rd.Fechar();
    const PrintLine& line = p.done.pages[0].Lines().at(1);
    EXPECT_TRUE(line.At(1)->fonts.Contains(negrito));
    EXPECT_FALSE(line.At(7)->fonts.Contains(negrito));
}

// The call is held as a function so that ImpD, ImpC, LinhaH and Imp, whose parameters differ, can
// share one table and one test body.
struct AlignCase {
    const char* name;
    std::function<void(TRDprint&)> print;
    const char* expected;
};

class Aligned : public ::testing::TestWithParam<AlignCase> {};

TEST_P(Aligned, LandsWhereExpected) {
    Printer p(1, 20);
    p.rd.Abrir();
    GetParam().print(p.rd);
    p.rd.Fechar();
    EXPECT_EQ(p.Line(0, 1), GetParam().expected);
}

// ImpD takes the column of the last character: "1.234,50" has 8 characters, so ending at 10 it
// starts at 3. "ÚNICO" has 5 characters in 6 UTF-8 bytes; ending at 6 it starts at 2, where a
// count of bytes would start it at 1. ImpC starts half the length to the left: 6 - 4/2 = 4. LinhaH
// includes both end columns and takes them in either order.
INSTANTIATE_TEST_SUITE_P(
    RDprint, Aligned,
    ::testing::Values(AlignCase{"RightEndsAtColumn", [](TRDprint& r) { r.ImpD(1, 10, "1.234,50", {comp17}); },
                                "  1.234,50"},
                      AlignCase{"RightCountsCharactersNotBytes", [](TRDprint& r) { r.ImpD(1, 6, "ÚNICO"); },
                                " ÚNICO"},
                      AlignCase{"CentredOnColumn", [](TRDprint& r) { r.ImpC(1, 6, "abcd"); }, "   abcd"},
                      AlignCase{"RuleCoversBothEnds", [](TRDprint& r) { r.LinhaH(1, 3, 7); }, "  -----"},
                      AlignCase{"RuleWithColumnsReversed", [](TRDprint& r) { r.LinhaH(1, 4, 2); }, " ---"},
                      AlignCase{"ImpUsesNoFontSet", [](TRDprint& r) { r.Imp(1, 2, "x"); }, " x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RDprint, NovapaginaStartsAnEmptyPageAndRaisesTheEvent) {
    Printer p(2, 10);
    std::vector<int> started;
    // The event comes after the move to the new page, so PaginaAtual already gives the number
    // passed in. The page opened by Abrir raises nothing, which is why `started` holds just 2.
    p.rd.OnNewPage = [&](TRDprint& r, int page) {
        started.push_back(page);
        EXPECT_EQ(r.PaginaAtual(), page);
    };
    p.rd.Abrir();
    p.rd.ImpF(1, 1, "one", {comp17});
    p.rd.Novapagina();
    p.rd.ImpF(2, 1, "two", {comp17});
    p.rd.Fechar();
    ASSERT_EQ(p.done.pages.size(), 2u);
    EXPECT_EQ(p.Page(0), "one\n\n");
    EXPECT_EQ(p.Page(1), "\ntwo\n");
    EXPECT_EQ(started, std::vector<int>{2});
    // The form feed stands between two pages; none follows the last one.
    EXPECT_EQ(RenderJobText(p.done), "one\n\n\f\ntwo\n");
}

TEST(RDprint, PositionsBeyondThePageAreKeptAndFlagged) {
    Printer p(48, 80);
    p.rd.Abrir();
    p.rd.ImpF(48, 1, "last line", {comp17});
    p.rd.ImpF(49, 5, "beyond", {comp17});
    p.rd.ImpF(53, 10, "further", {normal});
    p.rd.ImpF(1, 78, "WIDE", {normal});
    p.rd.Fechar();
    const std::string page = p.Page(0);
    EXPECT_EQ(p.Line(0, 49), "    beyond");
    EXPECT_EQ(p.Line(0, 53), "         further");
    EXPECT_EQ(p.Line(0, 1), std::string(77, ' ') + "WIDE");
    // The rendered page grows to the lowest line printed, 53, instead of stopping at the 48 of the
    // setup.
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 53);
    const std::vector<PrintCall> out = p.done.OutOfPageCalls();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].line, 49);
    EXPECT_EQ(out[1].line, 53);
    EXPECT_EQ(out[2].column, 78);
    EXPECT_TRUE(p.done.HasOutOfPage());
}

TEST(RDprint, PositionsFarOffAnyPaperAreLoggedButNotLaidOut) {
    Printer p(10, 40);
    p.rd.Abrir();
    p.rd.ImpF(1, 2147483647, "overflow", {comp17});
    p.rd.ImpF(-2147483647, 1, "negative", {comp17});
    p.rd.ImpF(2, 1, "kept", {comp17});
    p.rd.Fechar();
    EXPECT_EQ(p.done.OutOfPageCalls().size(), 2u);
    EXPECT_EQ(p.Page(0), "\nkept\n\n\n\n\n\n\n\n\n");
}

TEST(RDprint, CondensedTextFitsWhereItsCharactersWouldNotAtTheDefaultPitch) {
    // 136 columns at 17 cpi on a page of 80 columns at 10 cpi is exactly 8 inches.
    Printer p(5, 80);
    p.rd.FonteTamanhoPadrao = TSize::S10cpp;
    p.rd.Abrir();
    p.rd.ImpF(1, 1, std::string(136, 'x'), {comp17});
    p.rd.ImpF(2, 1, std::string(81, 'y'), {normal});
    // 41 characters are far fewer than the 80 columns, yet the call is flagged: the width of the
    // font decides, not the number of characters.
    p.rd.ImpF(3, 1, std::string(41, 'z'), {expandido});
    p.rd.Fechar();
    ASSERT_EQ(p.done.calls.size(), 3u);
    EXPECT_FALSE(p.done.calls[0].outOfPage);
    EXPECT_TRUE(p.done.calls[1].outOfPage);
    EXPECT_TRUE(p.done.calls[2].outOfPage);
}

// The log is kept apart from the output settings: with SemAcento set, the logged text still has
// its accents. Pages count from 1 here, unlike the index into `pages`, and Imp is logged with an
// empty font set.
TEST(RDprint, CallLogKeepsEveryCallAsGiven) {
    Printer p(10, 40);
    p.rd.Acentuacao = TAcentuacao::SemAcento;
    p.rd.Abrir();
    p.rd.ImpF(3, 7, "INSPEÇÃO", {negrito, expandido});
    p.rd.Novapagina();
    p.rd.Imp(1, 1, "fim");
    p.rd.Fechar();
    ASSERT_EQ(p.done.calls.size(), 2u);
    const PrintCall& a = p.done.calls[0];
    EXPECT_EQ(a.page, 1);
    EXPECT_EQ(a.line, 3);
    EXPECT_EQ(a.column, 7);
    EXPECT_EQ(a.text, "INSPEÇÃO");
    EXPECT_EQ(a.fonts.ToString(), "[negrito,expandido]");
    EXPECT_EQ(p.done.calls[1].page, 2);
    EXPECT_TRUE(p.done.calls[1].fonts.Empty());
}

TEST(RDprint, CallLogAndPageGetTheSameCharactersWhateverTheBytesGiven) {
    // Plain ASCII and text that needs reading (UTF-8, Windows-1252 bytes), through every call.
    Printer p(10, 40);
    p.rd.Abrir();
    p.rd.Imp(1, 1, "plain ascii");
    // These are Windows-1252 bytes, while "ação" below is UTF-8 from the source file. A \x escape
    // takes in all the hex digits that follow it, so a letter from a to f straight after one would
    // change the byte.
    p.rd.ImpF(2, 1, "caf\xe9 \xe7\xe3o", {comp17});
    p.rd.ImpD(3, 10, "ação");
    p.rd.ImpC(4, 10, "dire\xe7\xe3o");
    p.rd.LinhaH(5, 4, 1);
    p.rd.Fechar();
    std::vector<std::string> logged;
    for (const PrintCall& c : p.done.calls)
        logged.push_back(c.text);
    // A rule is logged as the dashes it prints, so columns 4 to 1 give a text of four.
    EXPECT_EQ(logged, (std::vector<std::string>{"plain ascii", "café ção", "ação", "direção", "----"}));
    EXPECT_EQ(p.Line(0, 1), "plain ascii");
    EXPECT_EQ(p.Line(0, 2), "café ção");
    EXPECT_EQ(p.Line(0, 3), "      ação");
    EXPECT_EQ(p.Line(0, 4), "      direção");
    EXPECT_EQ(p.Line(0, 5), "----");
}

struct AccentCase {
    const char* name;
    TAcentuacao mode;
    const char* expected;
};

class Accents : public ::testing::TestWithParam<AccentCase> {};

// The same text is printed in both modes and the page model is the same each time. The mode shows
// up in the rendered text alone, so one job could be rendered either way.
TEST_P(Accents, HandledOnlyOnOutput) {
    Printer p(1, 40);
    p.rd.Acentuacao = GetParam().mode;
    p.rd.Abrir();
    p.rd.ImpF(1, 1, "Certificado Sanitário Ção", {comp17});
    p.rd.Fechar();
    EXPECT_EQ(p.done.pages[0].LineText(1), "Certificado Sanitário Ção"); // the page model keeps them
    EXPECT_EQ(p.Page(0), std::string(GetParam().expected) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    RDprint, Accents,
    ::testing::Values(AccentCase{"SemAcento", TAcentuacao::SemAcento, "Certificado Sanitario Cao"},
                      AccentCase{"Transliterate", TAcentuacao::Transliterate, "Certificado Sanitário Ção"}),
    [](const auto& info) { return std::string(info.param.name); });

// "ÇÃO" is 3 characters in 6 bytes. The bar at column 4 must touch the O; a layout counting bytes
// would have text in that cell already.
TEST(RDprint, ColumnAccentedTextsTakeOneColumnACharacter) {
    Printer p(1, 40);
    p.rd.Abrir();
    p.rd.ImpF(1, 1, "ÇÃO", {comp17});
    p.rd.ImpF(1, 4, "|", {comp17});
    p.rd.Fechar();
    EXPECT_EQ(p.Line(0, 1), "ÇÃO|");
}

TEST(RDprint, PageSetupSetAfterOpeningAppliesToTheEmptyPage) {
    Printer p(66, 80);
    p.rd.Abrir();
    p.rd.TamanhoQteLinhas = 44;
    p.rd.TamanhoQteColunas = 136;
    p.rd.FonteTamanhoPadrao = TSize::S17cpp;
    p.rd.ImpF(44, 130, "ok", {comp17});
    p.rd.Fechar();
    const PageSetup& s = p.done.pages[0].Setup();
    EXPECT_EQ(s.lines, 44);
    EXPECT_EQ(s.columns, 136);
    EXPECT_EQ(s.pitch, TSize::S17cpp);
    EXPECT_FALSE(p.done.HasOutOfPage());
}

// The carriage return and the line feed take one cell each and don't move the print position, so B
// lands on column 4 of the same line.
TEST(RDprint, ControlCharactersPrintAsBlanks) {
    Printer p(1, 40);
    p.rd.Abrir();
    p.rd.ImpF(1, 1, "A\r\nB", {comp17});
    p.rd.Fechar();
    EXPECT_EQ(p.Page(0), "A  B\n");
}

struct WithoutJobCase {
    const char* name;
    std::function<void(TRDprint&)> call;
};

class WithoutJob : public ::testing::TestWithParam<WithoutJobCase> {};

// Checks both states without an open job: a printer never opened, and one opened and closed again.
// Fechar is among the cases, so closing twice raises too.
TEST_P(WithoutJob, Raises) {
    TRDprint rd;
    EXPECT_THROW(GetParam().call(rd), EPrinterError);
    // Takes the closed job, so that Fechar doesn't deliver it anywhere.
    rd.OnFinished = [](const PrintJob&) {};
    rd.Abrir();
    rd.Fechar();
    EXPECT_THROW(GetParam().call(rd), EPrinterError) << "after the job was closed";
}

INSTANTIATE_TEST_SUITE_P(RDprint, WithoutJob,
                         ::testing::Values(WithoutJobCase{"Imp", [](TRDprint& r) { r.Imp(1, 1, "x"); }},
                                           WithoutJobCase{"ImpF",
                                                          [](TRDprint& r) { r.ImpF(1, 1, "x", {comp17}); }},
                                           WithoutJobCase{"ImpD", [](TRDprint& r) { r.ImpD(1, 9, "x"); }},
                                           WithoutJobCase{"ImpC", [](TRDprint& r) { r.ImpC(1, 9, "x"); }},
                                           WithoutJobCase{"LinhaH", [](TRDprint& r) { r.LinhaH(1, 1, 9); }},
                                           WithoutJobCase{"Novapagina", [](TRDprint& r) { r.Novapagina(); }},
                                           WithoutJobCase{"Fechar", [](TRDprint& r) { r.Fechar(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first job has two pages and one call, so anything carried over would show in the counts of
// the second. The page size stays with the printer: the second job still has two lines.
TEST(RDprint, ReopeningStartsAFreshJob) {
    Printer p(2, 10);
    p.rd.Titulo = "first";
    p.rd.Abrir();
    p.rd.ImpF(1, 1, "a", {comp17});
    p.rd.Novapagina();
    p.rd.Fechar();
    p.rd.Titulo = "second";
    p.rd.Copias = 3;
    p.rd.Abrir();
    p.rd.ImpF(2, 2, "b", {comp17});
    p.rd.Fechar();
    EXPECT_EQ(p.done.title, "second");
    EXPECT_EQ(p.done.copies, 3);
    ASSERT_EQ(p.done.pages.size(), 1u);
    EXPECT_EQ(p.done.calls.size(), 1u);
    EXPECT_EQ(p.Page(0), "\n b\n");
}

TEST(RDprint, CancelarDeliversNothing) {
    Printer p(2, 10);
    bool delivered = false;
    // Replaces the handler set by Printer, so a delivery would set the flag instead of filling
    // `done`.
    p.rd.OnFinished = [&](const PrintJob&) { delivered = true; };
    p.rd.Abrir();
    p.rd.ImpF(1, 1, "a", {comp17});
    p.rd.Cancelar();
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(p.rd.Aberto());
    EXPECT_THROW(p.rd.Imp(1, 1, "x"), EPrinterError);
}

} // namespace
