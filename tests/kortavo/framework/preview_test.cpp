// The preview window: pages produced once, page buttons and page numbers, zoom choices, the keys
// that scroll within and across pages, its menu, and printing from the viewer.
#include "kortavo/framework/U_Preview.h"
#include "tests/kortavo/framework/printform_fixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kortavo::testing {
namespace {

class PreviewTest : public RelatorioFixture {
protected:
    // Opens the preview of the report; the script acts on it and the window closes afterwards.
    void Mostra(rtl::TReport& report, const std::function<void(TF_Preview&)>& script) {
        // CreateForm fills the global F_Preview; the local copy keeps the pointer for the release
        // at the end.
        Application->CreateForm(F_Preview);
        TF_Preview* janela = F_Preview;
        modals.Expect("F_Preview", [&](rtl::TCustomForm& form) {
            auto& p = dynamic_cast<TF_Preview&>(form);
            script(p);
            // A script may close the window itself, as the Esc test does. The exit button is
            // clicked only while no result is set.
            if (p.ModalResult() == rtl::mrNone) testsupport::Click(*p.B_Sair);
        });
        janela->Execute(report);
        // Each call makes and frees its own window, so a test may call Mostra repeatedly with the
        // same report and start again on page 1.
        rtl::Free(janela);
    }

    static int Pagina(const TF_Preview& p) { return p.ppViewer1->AbsolutePageNo(); }

    // Ten lines fit on a page, so 25 lines give pages of 10, 10 and 5, and page 3 starts with
    // "linha 21".
    RelatorioPaginas rel{25}; // three pages
};

TEST_F(PreviewTest, OnShowThePagesAreProducedOnceAndTheFirstIsShown) {
    Mostra(rel.report, [&](TF_Preview& p) {
        EXPECT_EQ(p.Caption(), "Visualização");
        EXPECT_EQ(p.WindowState, rtl::wsMaximized);
        EXPECT_EQ(p.ActiveControl(), p.NumEdit1);
        EXPECT_EQ(p.NumEdit1->Text(), "1");
        EXPECT_EQ(p.L_Status->Caption(), "3 páginas");
        EXPECT_EQ(p.AdrockComboBox1->Text(), "Largura da Página");
        EXPECT_EQ(p.ppViewer1->ZoomSetting(), rtl::TReportViewer::zsPageWidth);
        // Fitting to the width means that the drawn page is exactly as wide as the viewer.
        EXPECT_EQ(p.ppViewer1->PageWidthPixels(), p.ppViewer1->Width());
        EXPECT_EQ(p.ppViewer1->CurrentPage()->Texts(),
                  std::vector<std::string>({"linha 1", "linha 2", "linha 3", "linha 4", "linha 5", "linha 6",
                                            "linha 7", "linha 8", "linha 9", "linha 10"}));
        // Leaving the page number and coming back does not produce the pages again.
        testsupport::Focus(*p.AdrockComboBox1);
        testsupport::Focus(*p.NumEdit1);
        EXPECT_EQ(rel.producoes, 1);
    });
    // Checked again after the window has closed, as closing must not produce the pages either.
    EXPECT_EQ(rel.producoes, 1);
}

TEST_F(PreviewTest, TheItemsOfTheZoomListInOrder) {
    Mostra(rel.report, [&](TF_Preview& p) {
        // The order is fixed because the zoom tests, like the list itself, address the choices by
        // index: 0 is page width, 2 normal size and 7 is 100%.
        EXPECT_EQ(p.AdrockComboBox1->Items().Text(), "Largura da Página\r\nPágina Inteira\r\nTamanho "
                                                     "Normal\r\n10%\r\n25%\r\n50%\r\n75%\r\n100%\r\n150%"
                                                     "\r\n");
        EXPECT_EQ(p.NumEdit1->Hint(), "Ir para a página ...");
        EXPECT_EQ(p.NumEdit1->Alignment(), rtl::taCenter);
        EXPECT_EQ(p.SpeedButton3->Hint(), "Primeira página");
        EXPECT_EQ(p.SpeedButton6->Hint(), "Última página");
    });
}

TEST_F(PreviewTest, PageButtonsMoveAndEveryChangeShowsTheNumber) {
    struct Passo {
        // A pointer to member, because the table is built before the window with its buttons
        // exists.
        rtl::TSpeedButton* TF_Preview::*botao;
        int pagina;
    };
    // The steps build on each other: 1 to 2, to 3, held at 3 by the end, back to 2, to the first,
    // held at 1 by the start.
    const std::vector<Passo> passos = {
        {&TF_Preview::SpeedButton5, 2}, {&TF_Preview::SpeedButton6, 3}, {&TF_Preview::SpeedButton5, 3},
        {&TF_Preview::SpeedButton4, 2}, {&TF_Preview::SpeedButton3, 1}, {&TF_Preview::SpeedButton4, 1},
    };
    Mostra(rel.report, [&](TF_Preview& p) {
        for (std::size_t i = 0; i < passos.size(); ++i) {
            SCOPED_TRACE(i);
            testsupport::Click(*(p.*passos[i].botao));
            EXPECT_EQ(Pagina(p), passos[i].pagina);
            EXPECT_EQ(p.NumEdit1->Text(), std::to_string(passos[i].pagina));
        }
    });
}

TEST_F(PreviewTest, ATypedPageNumberIsGoneToOnEnterAndOnLeaving) {
    Mostra(rel.report, [&](TF_Preview& p) {
        testsupport::Retype(*p.NumEdit1, "3");
        testsupport::PressEnter(p);
        EXPECT_EQ(Pagina(p), 3);
        EXPECT_EQ(p.ppViewer1->CurrentPage()->Texts().front(), "linha 21");

        // The second way to commit a number: no Enter, just moving the focus away.
        testsupport::Retype(*p.NumEdit1, "2");
        testsupport::Focus(*p.AdrockComboBox1);
        EXPECT_EQ(Pagina(p), 2);
        EXPECT_EQ(p.NumEdit1->Text(), "2");
    });
}

TEST_F(PreviewTest, PageNumbersOutOfRangeAreRefused) {
    // One below the first page, one past the last, no number at all, and a number far out of
    // range.
    for (const char* texto : {"0", "4", "", "99"}) {
        SCOPED_TRACE(texto);
        Mostra(rel.report, [&](TF_Preview& p) {
            // Starting from page 2 tells a refused number apart from a jump to the first or last
            // page.
            testsupport::Click(*p.SpeedButton5);
            testsupport::Retype(*p.NumEdit1, texto);
            testsupport::PressEnter(p);
            EXPECT_EQ(Pagina(p), 2);
            // Leaving the box commits as well, so the refused text gets a second chance to move
            // the page and must not.
            testsupport::Focus(*p.AdrockComboBox1);
            EXPECT_EQ(Pagina(p), 2);
        });
    }
}

TEST_F(PreviewTest, ZoomChoices) {
    struct Caso {
        int item;
        rtl::TReportViewer::TZoomSetting ajuste;
        int percentual; // for percentage settings
    };
    // Item 0 comes last because the window opens with it; picked first, it would prove no change.
    const std::vector<Caso> casos = {
        {1, rtl::TReportViewer::zsWholePage, 0},    {2, rtl::TReportViewer::zsPercentage, 100},
        {3, rtl::TReportViewer::zsPercentage, 10},  {4, rtl::TReportViewer::zsPercentage, 25},
        {5, rtl::TReportViewer::zsPercentage, 50},  {6, rtl::TReportViewer::zsPercentage, 75},
        {7, rtl::TReportViewer::zsPercentage, 100}, {8, rtl::TReportViewer::zsPercentage, 150},
        {0, rtl::TReportViewer::zsPageWidth, 0},
    };
    Mostra(rel.report, [&](TF_Preview& p) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(p.AdrockComboBox1->Items()[c.item]);
            // Puts the focus on the list first, so that the check at the end of the loop sees it
            // really move back.
            testsupport::Click(*p.AdrockComboBox1);
            rtl::Dispatch(p.AdrockComboBox1, [&] { p.AdrockComboBox1->Pick(c.item); });
            EXPECT_EQ(p.ppViewer1->ZoomSetting(), c.ajuste);
            if (c.ajuste == rtl::TReportViewer::zsPercentage) {
                EXPECT_EQ(p.ppViewer1->ZoomPercentage(), c.percentual);
            }
            EXPECT_EQ(p.ActiveControl(), p.NumEdit1) << "the focus goes back to the page number";
        }
    });
}

TEST_F(PreviewTest, NormalSizeAndHundredPercentGiveTheSameView) {
    Mostra(rel.report, [&](TF_Preview& p) {
        // Gives the zoom setting with the page width and height in pixels, so two choices count as
        // equal only if all three agree.
        auto vista = [&](int item) {
            rtl::Dispatch(p.AdrockComboBox1, [&] { p.AdrockComboBox1->Pick(item); });
            return std::vector<int>{p.ppViewer1->ZoomSetting(), p.ppViewer1->PageWidthPixels(),
                                    p.ppViewer1->PageHeightPixels()};
        };
        const auto normal = vista(2);
        const auto cem = vista(7);
        EXPECT_EQ(normal, cem);
        // A4 is 297 mm high: 297 / 25.4 * 96 is 1122.5, rounded up to 1123.
        EXPECT_EQ(cem[2], 1123) << "an A4 page at 96 pixels an inch";
        // A different choice has to give a different view, or the equality above would say
        // nothing.
        EXPECT_NE(vista(0), cem);
    });
}

TEST_F(PreviewTest, PageKeysScrollWithinThePageAndCrossToTheNext) {
    Mostra(rel.report, [&](TF_Preview& p) {
        rtl::Dispatch(p.AdrockComboBox1, [&] { p.AdrockComboBox1->Pick(7); }); // 100%: taller than the view
        TppViewer& v = *p.ppViewer1;
        const int fim = v.VertRange();
        // The range must be longer than one page step, or the first Page Down would already reach
        // the bottom and fim - passoPagina below would not be positive.
        ASSERT_GT(fim, 10 * TppViewer::PassoRolagem);
        const int passoPagina = 10 * TppViewer::PassoRolagem;

        // Page Down: ten steps at a time to the bottom, then the next page from its top.
        int esperado = 0;
        while (esperado < fim) {
            testsupport::PressKey(p, rtl::VK_NEXT);
            // The last step is cut at the bottom. With a range of 25 steps, for example, the
            // positions would be 10, 20 and 25.
            esperado = std::min(esperado + passoPagina, fim);
            ASSERT_EQ(Pagina(p), 1);
            ASSERT_EQ(v.VertPosition(), esperado);
        }
        // The view is at the bottom now, so this further press is the one that changes the page.
        testsupport::PressKey(p, rtl::VK_NEXT);
        EXPECT_EQ(Pagina(p), 2);
        EXPECT_EQ(v.VertPosition(), 0);
        EXPECT_EQ(p.NumEdit1->Text(), "2");

        // Page Up at the top: the previous page from its bottom; then ten steps up.
        testsupport::PressKey(p, rtl::VK_PRIOR);
        EXPECT_EQ(Pagina(p), 1);
        EXPECT_EQ(v.VertPosition(), fim);
        testsupport::PressKey(p, rtl::VK_PRIOR);
        EXPECT_EQ(Pagina(p), 1);
        EXPECT_EQ(v.VertPosition(), fim - passoPagina);

        // At the top of the first page and the bottom of the last there is nowhere to go.
        testsupport::PressKey(p, rtl::VK_HOME);
        EXPECT_EQ(v.VertPosition(), 0);
        testsupport::PressKey(p, rtl::VK_PRIOR);
        EXPECT_EQ(Pagina(p), 1);
        // Ctrl+End goes to the last page, while End alone goes to the bottom of the current one,
        // hence the two presses.
        testsupport::PressKey(p, rtl::VK_END, rtl::TShiftState{rtl::ssCtrl});
        EXPECT_EQ(Pagina(p), 3);
        testsupport::PressKey(p, rtl::VK_END);
        // fim was read on page 1 and still holds on page 3, which shows that the scroll range is
        // the same there.
        EXPECT_EQ(v.VertPosition(), fim);
        testsupport::PressKey(p, rtl::VK_NEXT);
        EXPECT_EQ(Pagina(p), 3);
        EXPECT_EQ(v.VertPosition(), fim);
        testsupport::PressKey(p, rtl::VK_HOME, rtl::TShiftState{rtl::ssCtrl});
        EXPECT_EQ(Pagina(p), 1);
        EXPECT_EQ(p.NumEdit1->Text(), "1");
    });
}

TEST_F(PreviewTest, ArrowKeysScrollOneStep) {
    Mostra(rel.report, [&](TF_Preview& p) {
        rtl::Dispatch(p.AdrockComboBox1,
                      [&] { p.AdrockComboBox1->Pick(8); }); // 150%: wider than the view too
        TppViewer& v = *p.ppViewer1;
        // Without a horizontal range the Left and Right cases could not move anything.
        ASSERT_GT(v.HorzRange(), 0);
        struct Caso {
            rtl::Word tecla;
            int horz, vert;
        };
        const int s = TppViewer::PassoRolagem;
        // The positions add up from one key to the next. The last Left starts at 0 and has to stay
        // there.
        for (const Caso& c : std::vector<Caso>{{rtl::VK_DOWN, 0, s},
                                               {rtl::VK_DOWN, 0, 2 * s},
                                               {rtl::VK_RIGHT, s, 2 * s},
                                               {rtl::VK_UP, s, s},
                                               {rtl::VK_LEFT, 0, s},
                                               {rtl::VK_LEFT, 0, s}}) {
            testsupport::PressKey(p, c.tecla);
            EXPECT_EQ(v.HorzPosition(), c.horz);
            EXPECT_EQ(v.VertPosition(), c.vert);
        }
        // The focus is in the page number box, so the window must take the arrow keys before the
        // box does.
        EXPECT_EQ(p.NumEdit1->Text(), "1") << "the keys scroll; they type nothing";
        EXPECT_EQ(Pagina(p), 1);
    });
}

TEST_F(PreviewTest, MenuShortcutsMoveTheFocusAndEscCloses) {
    // Declared outside the script because Mostra frees the window before the result is checked.
    rtl::TModalResult resultado = rtl::mrNone;
    Mostra(rel.report, [&](TF_Preview& p) {
        testsupport::PressKey(p, 'Z', rtl::TShiftState{rtl::ssCtrl});
        EXPECT_EQ(p.ActiveControl(), p.AdrockComboBox1);
        testsupport::PressKey(p, 'G', rtl::TShiftState{rtl::ssCtrl});
        EXPECT_EQ(p.ActiveControl(), p.NumEdit1);
        testsupport::PressEsc(p);
        resultado = p.ModalResult();
    });
    EXPECT_EQ(resultado, rtl::mrCancel);
}

TEST_F(PreviewTest, PrintingFromTheViewerDeliversThePages) {
    // Sends the printed files to the folder of the test, where impressos counts the PDFs.
    rtl::Settings::Instance().Set("print.output_dir", pasta.string());
    rel.report.Title = "Pedidos";
    auto impressos = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(pasta))
            n += e.path().extension() == ".pdf";
        return n;
    };
    Mostra(rel.report, [&](TF_Preview& p) {
        // Moving to page 3 first makes the last check meaningful: a print that reset the viewer
        // would show page 1.
        testsupport::Click(*p.SpeedButton6);
        testsupport::Click(*p.B_Imprime);
        EXPECT_EQ(impressos(), 1);
        testsupport::PressKey(p, 'P', rtl::TShiftState{rtl::ssCtrl});
        EXPECT_EQ(impressos(), 2);
        EXPECT_EQ(Pagina(p), 3) << "the screen stays on its page";
    });
    // Printing must hand the report back set to the screen, or a later preview would start with
    // the wrong device.
    EXPECT_EQ(rel.report.DeviceType, rtl::TReportDevice::dvScreen);
    EXPECT_TRUE(erros.empty());
}

} // namespace
} // namespace kortavo::testing
