// TF_Listagem5: a column listing of a list window's grid built at run time on the default report
// page: one header label and one data text per column, turned to landscape when the columns need
// it, and the columns that fit on no page left out.
#pragma once

#include "kortavo/framework/U_Relatorio_Default5.h"
#include "platform/print/DataSetSource.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/cxGrid.h"

#include <memory>
#include <string>

namespace kortavo {

class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    explicit TF_Listagem5(rtl::TComponent* owner);
    std::string ClassName() const override { return "TF_Listagem5"; }

    void CriaRelatorio(rtl::TDBGrid* Grid);
    void CriaRelatorio(rtl::TcxGridTableView* View);
    void CriaRelatorio(rtl::TcxGridBandedTableView* View);

    // Millimetres of one screen pixel, the unit of the grid's column widths.
    static constexpr double kMmPorPixel = 25.4 / 96.0;
    // How far the footer's date and page items move when the page turns to landscape.
    static constexpr double kDeslocamentoPaisagem = 328 * kMmPorPixel;

private:
    struct Coluna {
        std::string Titulo;
        std::string Campo;
        int Largura = 64; // pixels
    };
    void Monta(rtl::TDataSet* dados, const std::vector<Coluna>& colunas, bool devExpress);
    void AdicionaColuna(const Coluna& coluna, rtl::TDataSet& dados, bool devExpress);

    std::unique_ptr<rtl::DataSetReportSource> fonte_;
    double proximaEsquerda_ = 0;
};

} // namespace kortavo
