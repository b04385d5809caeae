// TF_Relatorio_Default5: the library's default report page (portrait): title band with the title
// and the company logo, page footer with the maker's line, print date and page number, and an
// empty column header and detail band for descendants to fill.
#pragma once

#include "platform/print/Report.h"
#include "platform/vcl/Forms.h"

#include <string>

namespace kortavo {

class TF_Relatorio_Default5 : public rtl::TForm {
public:
    explicit TF_Relatorio_Default5(rtl::TComponent* owner);
    std::string ClassName() const override { return "TF_Relatorio_Default5"; }

    rtl::TReport QuickRep1;
    rtl::TReportBand* QRBand2; // title
    rtl::TReportLabel* QRLabel1;
    rtl::TReportImage* QRImage1;
    rtl::TReportLine* QRShape1;
    rtl::TReportBand* QRBand4; // page footer
    rtl::TReportLine* QRShape2;
    rtl::TReportLabel* QRLabel4;
    rtl::TReportLabel* QRLabel5;
    rtl::TReportSystemValue* QRSysData1;
    rtl::TReportLabel* QRLabel6;
    rtl::TReportSystemValue* QRSysData2;
    rtl::TReportBand* ColumnHeaderBand1;
    rtl::TReportBand* DetailBand1;

    // Shows the report's pages in the library's preview window.
    void Preview();

private:
    // Loads the company logo once, the first time the report or its title prints.
    void CarregaLogotipo();
};

} // namespace kortavo
