// TF_Relatorio_Default5: the bands of the default page and the logo loaded before printing.
#include "kortavo/framework/U_Relatorio_Default5.h"

#include "kortavo/framework/U_MORVA.h"
#include "kortavo/framework/U_Preview.h"
#include "platform/vcl/Application.h"

namespace kortavo {

namespace {

// Every item of the page footer stands on one line in the same small font.
template <class Item>
Item& NoRodape(rtl::TReportBand& rodape, const char* nome, double esquerda, double largura) {
    Item& item = rodape.Add<Item>(nome);
    item.Left = esquerda;
    // With a height of 4, the items end at 5.5 and stay inside the footer's height of 8.
    item.Top = 1.5;
    item.Width = largura;
    item.Height = 4;
    item.Font.Size = 8;
    return item;
}

} // namespace

// Builds the page on the report's own bands; the band and item members are pointers into
// QuickRep1, not separate objects. Items are added to a band before anything refers to them, and
// the print handlers are attached last.
TF_Relatorio_Default5::TF_Relatorio_Default5(rtl::TComponent* owner) : rtl::TForm(owner) {
    SetName("F_Relatorio_Default5");
    QuickRep1.Name = "QuickRep1";
    QuickRep1.Orientation = rtl::TReportOrientation::poPortrait;

    QRBand2 = &QuickRep1.TitleBand;
    QRBand2->Height = 22;
    QRImage1 = &QRBand2->Add<rtl::TReportImage>("QRImage1");
    QRImage1->Left = 0;
    QRImage1->Top = 0;
    QRImage1->Width = 30;
    QRImage1->Height = 18;
    QRLabel1 = &QRBand2->Add<rtl::TReportLabel>("QRLabel1");
    QRLabel1->Caption = "Título do Relatório";
    QRLabel1->Left = 35;
    QRLabel1->Top = 6;
    QRLabel1->Width = 150;
    QRLabel1->Height = 7;
    QRLabel1->Font.Size = 14;
    QRLabel1->Font.Bold = true;
    QRShape1 = &QRBand2->Add<rtl::TReportLine>("QRShape1");
    // The rule lies between the logo, which ends at 18, and the bottom of the band at 22. Its zero
    // height makes it a horizontal line.
    QRShape1->Top = 20;
    QRShape1->Width = QuickRep1.PrintableWidth();
    QRShape1->Height = 0;

    QRBand4 = &QuickRep1.Footer;
    QRBand4->Height = 8;
    QRShape2 = &QRBand4->Add<rtl::TReportLine>("QRShape2");
    QRShape2->Width = QuickRep1.PrintableWidth();
    QRShape2->Height = 0;
    auto rotulo = [this](const char* nome, const char* texto, double esquerda, double largura) {
        auto& l = NoRodape<rtl::TReportLabel>(*QRBand4, nome, esquerda, largura);
        l.Caption = texto;
        return &l;
    };
    auto valorDoSistema = [this](const char* nome, rtl::TReportSystemValue::TSystemVariable variavel,
                                 double esquerda, double largura) {
        auto& v = NoRodape<rtl::TReportSystemValue>(*QRBand4, nome, esquerda, largura);
        v.Variable = variavel;
        return &v;
    };
    // Each caption ends where its value begins: 105 + 15 = 120 for the print date and 160 + 13 =
    // 173 for the page number, which ends at 190.
    QRLabel4 = rotulo("QRLabel4", " MORVA - Sistemas Corporativos", 0, 70);
    QRLabel5 = rotulo("QRLabel5", "Emissão:", 105, 15);
    QRSysData1 = valorDoSistema("QRSysData1", rtl::TReportSystemValue::svPrintDateTime, 120, 35);
    QRLabel6 = rotulo("QRLabel6", "Página:", 160, 13);
    QRSysData2 = valorDoSistema("QRSysData2", rtl::TReportSystemValue::svPageNumber, 173, 17);

    ColumnHeaderBand1 = &QuickRep1.Header;
    ColumnHeaderBand1->Height = 6;
    DetailBand1 = &QuickRep1.Detail;
    DetailBand1->Height = 5;

    // Both events request the logo, and whichever fires first loads it; the image's Tag turns the
    // other call into a no-op.
    QuickRep1.BeforePrint = [this](rtl::TReport&) { CarregaLogotipo(); };
    QRBand2->BeforePrint = [this](rtl::TReportBand&) { CarregaLogotipo(); };
}

void TF_Relatorio_Default5::CarregaLogotipo() {
    // Tag 0 means no attempt has been made yet. It is set before the load, so a failed attempt is
    // not repeated. A hidden image returns without being marked and can still load later if it is
    // made visible.
    if (!QRImage1->Visible || QRImage1->Tag != 0) return;
    QRImage1->Tag = 1;
    try {
        // When no logo is returned the picture stays as it is.
        if (const auto logotipo = LogotipoEmpresa()) QRImage1->Picture = *logotipo;
    } catch (...) {
        // A report without the logo still prints.
        QRImage1->Picture.clear();
    }
}

// Shows the report in a preview window created for this call. The local guard frees that window on
// leaving the function, even when Execute throws.
void TF_Relatorio_Default5::Preview() {
    struct Libera {
        TF_Preview* janela;
        ~Libera() { rtl::Free(janela); }
    } libera{rtl::New<TF_Preview>(rtl::FindApplication(this))};
    libera.janela->Execute(QuickRep1);
}

} // namespace kortavo
