// TF_Listagem5: the listing's columns from a data grid or a DevExpress view, and the fitting rule.
#include "kortavo/framework/U_Listagem5.h"

#include "platform/data/DB.h"

namespace kortavo {

namespace {

// Numeric fields are right-aligned for either kind of grid. AdicionaColuna adds the TextoOuData
// kinds only for DevExpress views. A type not listed here, ftUnknown included, counts as not
// numeric.
bool Numerico(rtl::TFieldType t) {
    switch (t) {
    case rtl::ftSmallint:
    case rtl::ftInteger:
    case rtl::ftWord:
    case rtl::ftFloat:
    case rtl::ftCurrency:
    case rtl::ftBCD:
    case rtl::ftLargeint:
        return true;
    default:
        return false;
    }
}

bool TextoOuData(rtl::TFieldType t) {
    return t == rtl::ftString || t == rtl::ftFixedChar || t == rtl::ftWideString || t == rtl::ftDateTime;
}

rtl::TDataSet* DadosDe(rtl::TDataSource* fonte) {
    return fonte != nullptr ? fonte->DataSet() : nullptr;
}

} // namespace

TF_Listagem5::TF_Listagem5(rtl::TComponent* owner) : TF_Relatorio_Default5(owner) {
    SetName("F_Listagem5");
}

void TF_Listagem5::CriaRelatorio(rtl::TDBGrid* Grid) {
    if (Grid == nullptr) return;
    std::vector<Coluna> colunas;
    for (int i = 0; i < Grid->Columns().Count(); ++i) {
        const rtl::TColumn& c = Grid->Columns()[i];
        // A column without a caption is headed by its field name, so the label is not left blank.
        colunas.push_back({c.Title.Caption.empty() ? c.FieldName : c.Title.Caption, c.FieldName, c.Width});
    }
    Monta(DadosDe(Grid->DataSource()), colunas, false);
}

void TF_Listagem5::CriaRelatorio(rtl::TcxGridTableView* View) {
    if (View == nullptr) return;
    std::vector<Coluna> colunas;
    // Walks every column of the view, whereas the banded overload below asks only for the visible
    // ones.
    for (int i = 0; i < View->ColumnCount(); ++i) {
        const rtl::TcxGridColumn* c = View->Columns(i);
        colunas.push_back({c->Caption, c->DataBinding.FieldName, c->Width});
    }
    Monta(DadosDe(View->DataController().DataSource()), colunas, true);
}

void TF_Listagem5::CriaRelatorio(rtl::TcxGridBandedTableView* View) {
    if (View == nullptr) return;
    std::vector<Coluna> colunas;
    for (const rtl::TcxGridColumn* c : View->VisibleColumns())
        colunas.push_back({c->Caption, c->DataBinding.FieldName, c->Width});
    Monta(DadosDe(View->DataController().DataSource()), colunas, true);
}

void TF_Listagem5::Monta(rtl::TDataSet* dados, const std::vector<Coluna>& colunas, bool devExpress) {
    if (dados == nullptr) return;
    // The report is given a plain pointer, so the source lives in a member that outlasts this
    // call. Whenever fonte_ is replaced, QuickRep1.DataSource must be set again.
    fonte_ = std::make_unique<rtl::DataSetReportSource>(*dados);
    QuickRep1.DataSource = fonte_.get();
    proximaEsquerda_ = 0;
    for (const Coluna& c : colunas)
        AdicionaColuna(c, *dados, devExpress);
}

void TF_Listagem5::AdicionaColuna(const Coluna& coluna, rtl::TDataSet& dados, bool devExpress) {
    // Pixels become millimetres here: a 96-pixel column gives 96 * 25.4 / 96 = 25.4 mm.
    const double largura = coluna.Largura * kMmPorPixel;
    // A column whose field is not in the dataset is still laid out, as ftUnknown and so
    // left-aligned.
    const rtl::TField* campo = dados.FindField(coluna.Campo);
    const rtl::TFieldType tipo = campo != nullptr ? campo->DataType() : rtl::ftUnknown;
    const bool direita = Numerico(tipo) || (devExpress && TextoOuData(tipo));
    const auto alinhamento =
        direita ? rtl::TTextAlignment::taRightJustify : rtl::TTextAlignment::taLeftJustify;

    rtl::TReportLabel& titulo = ColumnHeaderBand1->Add<rtl::TReportLabel>("QRLabel_" + coluna.Campo);
    titulo.Caption = coluna.Titulo;
    titulo.Font.Bold = true;
    titulo.Transparent = true;
    titulo.Left = proximaEsquerda_;
    titulo.Width = largura;
    titulo.Height = 5;
    titulo.Alignment = alinhamento;
    rtl::TReportDBText& texto = DetailBand1->Add<rtl::TReportDBText>("QRDBText_" + coluna.Campo);
    texto.DataField = coluna.Campo;
    texto.Left = titulo.Left;
    texto.Width = titulo.Width;
    texto.Height = 4.5;
    texto.Alignment = alinhamento;

    // Captures by reference, so the second call, made after the page has turned, measures against
    // the new printable width.
    const auto cabe = [&] { return texto.Left + texto.Width <= QuickRep1.PrintableWidth(); };
    // Runs at most once per report, at the first column that overflows a portrait page, and the
    // page stays turned even if that column is then dropped. The footer items move 328 pixels,
    // about 86.8 mm.
    if (!cabe() && QuickRep1.Orientation == rtl::TReportOrientation::poPortrait) {
        QuickRep1.Orientation = rtl::TReportOrientation::poLandscape;
        for (rtl::TReportComponent* c :
             std::initializer_list<rtl::TReportComponent*>{QRLabel5, QRSysData1, QRLabel6, QRSysData2})
            c->Left += kDeslocamentoPaisagem;
        QRShape1->Width = QuickRep1.PrintableWidth();
        QRShape2->Width = QuickRep1.PrintableWidth();
    }
    // A dropped column does not advance proximaEsquerda_, so a narrower one after it can still
    // take the place. Neither reference may be used after its Remove.
    if (!cabe()) {
        ColumnHeaderBand1->Remove(&titulo);
        DetailBand1->Remove(&texto);
        return;
    }
    proximaEsquerda_ += largura;
}

} // namespace kortavo
