// The accounting inconsistency list: its query, grid columns, the report it prints and the
// company and period the report heads with.
#include "kortavo/framework/U_ProcessarContabilizacaoInconsistencia.h"

#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"

namespace kortavo {

// Lists accounting inconsistencies in a read-only grid and prints the same rows as a report. One
// query feeds both, the grid through a data source and the report through a report source, so the
// two show the same selection in the same order. The constructor builds query, grid and report in
// that order, since each later part is bound to the query. FormCreate then prepares the company
// and period texts, and the report's BeforePrint handler copies them into its header when the
// print button starts the job.
TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

// One entry gives a column to the grid and to the report, so both keep the same order and titles.
// The field must be a name the query selects, because grid and report bind to it by that text.
struct Coluna {
    const char* campo;
    const char* titulo;
    double largura; // report column width in millimetres
};
// The widths add up to 190 mm (20 + 28 + 30 + 20 + 28 + 64), the same as the title label. A wider
// or additional column has to take its room from another one to stay within that width.
// MontaRelatorio tests for the names DATA and DESCRICAO, so renaming either here loses its special
// treatment.
const Coluna kColunas[] = {
    {"CODIGO_EMPRESA", "Empresa", 20}, {"DATA", "Data", 28},           {"CHAVE", "Chave", 30},
    {"ESPECIE", "Espécie", 20},        {"DOCUMENTO", "Documento", 28}, {"DESCRICAO", "Descrição", 64},
};

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(rtl::TComponent* owner)
    : TF_Single_Form5(owner) {
    SetName("F_ProcessarContabilizacaoInconsistencia");
    SetCaption("Inconsistências Contábeis");
    Position = rtl::poScreenCenter;
    SetBounds(0, 0, 760, 420);

    B_Imprime = montagem::BotaoBarra(this, ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório", 0);

    query_ = std::make_unique<rtl::TQuery>("Q_Inconsistencia");
    // The public pointer only refers to the query; query_ owns it. The data source and the report
    // follow the same pattern.
    Q_Inconsistencia = query_.get();
    Q_Inconsistencia->DatabaseName = "Data_Base";
    // The error text is selected twice: DESCRICAO holds its first 250 characters for the grid,
    // while DESCRICAO_ERRO keeps the full text for the report's memo. Rows that share date and
    // ESPECIE have no fixed order among themselves.
    Q_Inconsistencia->SQL.SetText(
        "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO,\r\n"
        "       SUBSTR(DESCRICAO_ERRO, 1, 250) DESCRICAO\r\n"
        "  FROM MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO\r\n"
        " ORDER BY DATA, ESPECIE");
    source_ = std::make_unique<rtl::TDataSource>("DS_Inconsistencia");
    DS_Inconsistencia = source_.get();
    DS_Inconsistencia->SetDataSet(Q_Inconsistencia);

    cxGrid1 = montagem::Cria<rtl::TcxGrid>(this, "cxGrid1", this);
    cxGrid1->SetAlign(rtl::alClient);
    cxGrid1DBTableView1 = new rtl::TcxGridDBTableView(this);
    cxGrid1DBTableView1->SetName("cxGrid1DBTableView1");
    cxGrid1DBTableView1->DataController().SetDataSource(DS_Inconsistencia);
    cxGrid1DBTableView1->OptionsView.Footer = true;
    cxGrid1DBTableView1->OptionsData.Editing = false;
    // Creation order sets the column index, so CODIGO_EMPRESA becomes column 0. The field name
    // completes the component name and keeps it distinct, as in cxGrid1DBTableView1DATA.
    for (const Coluna& c : kColunas) {
        rtl::TcxGridColumn* coluna = cxGrid1DBTableView1->CreateColumn();
        coluna->SetName(std::string("cxGrid1DBTableView1") + c.campo);
        coluna->DataBinding.FieldName = c.campo;
        coluna->Caption = c.titulo;
        coluna->HeaderAlignmentHorz = rtl::taCenter;
    }
    // The footer counts rows; it does not add up company codes. It is attached to column 0 and
    // therefore has to come after the loop that creates the columns.
    cxGrid1DBTableView1->DataController().AddFooterSummary(rtl::skCount, cxGrid1DBTableView1->Columns(0),
                                                           "Total:,0");
    cxGrid1Level1 = cxGrid1->Levels().Add();
    cxGrid1Level1->SetName("cxGrid1Level1");
    // The level is what ties the view to the grid; without this link the grid would have no view
    // to display.
    cxGrid1Level1->SetGridView(cxGrid1DBTableView1);

    MontaRelatorio();

    B_Imprime->OnClick = [this](rtl::TObject* Sender) { B_ImprimeClick(Sender); };
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    // The grid (freed with the other components before this runs) and the report read the query;
    // the query goes last.
    reportSource_.reset();
    report_.reset();
    source_.reset();
    query_.reset();
}

// Lays out the report from kColunas, with positions in millimetres on a 210 by 297 page. The query
// must already exist, because the report source is built on a reference to it.
void TF_ProcessarContabilizacaoInconsistencia::MontaRelatorio() {
    report_ = std::make_unique<rtl::TReport>();
    Relatorio = report_.get();
    Relatorio->Name = "Relatorio";
    Relatorio->Title = "Relação Inconsistências Contabilização";
    Relatorio->PaperWidth = 210;
    Relatorio->PaperHeight = 297;
    Relatorio->DeviceType = rtl::TReportDevice::dvScreen;
    reportSource_ = std::make_unique<rtl::DataSetReportSource>(*Q_Inconsistencia);
    Relatorio->DataSource = reportSource_.get();
    Relatorio->BeforePrint = [this](rtl::TReport& Sender) { RelatorioBeforePrint(Sender); };

    rtl::TReportBand& header = Relatorio->Header;
    header.Height = 30;
    auto& titulo = header.Add<rtl::TReportLabel>("pplbTitulo");
    titulo.Caption = "Relação Inconsistências Contabilização";
    titulo.Font.Bold = true;
    titulo.Font.Size = 12;
    titulo.Left = 0;
    titulo.Top = 0;
    titulo.Width = 190;
    titulo.Height = 6;
    titulo.Alignment = rtl::TTextAlignment::taCenter;
    // A caption at the left and the value the report fills in beside it.
    auto linha = [&header](const char* nomeRotulo, const char* rotulo, const char* nomeValor, double topo) {
        auto& r = header.Add<rtl::TReportLabel>(nomeRotulo);
        r.Caption = rotulo;
        r.Top = topo;
        r.Width = 22;
        auto& v = header.Add<rtl::TReportLabel>(nomeValor);
        // The value starts 2 mm after its 22 mm caption and ends at 190 (24 + 166), level with the
        // title's right edge.
        v.Left = 24;
        v.Top = topo;
        v.Width = 166;
        return &v;
    };
    // Only the value labels are kept as members, since their text is not known until printing
    // starts.
    pplbEmpresa = linha("pplbRotuloEmpresa", "Empresa:", "pplbEmpresa", 9);
    pplbPeriodo = linha("pplbRotuloPeriodo", "Período:", "pplbPeriodo", 15);

    // The running sum of widths places each heading: 0, 20, 48, 78, 98 and 126, with the last one
    // ending at 190.
    double left = 0;
    for (const Coluna& c : kColunas) {
        auto& t = header.Add<rtl::TReportLabel>(std::string("pplbTitulo") + c.campo);
        t.Caption = c.titulo;
        t.Font.Bold = true;
        t.Left = left;
        t.Top = 23;
        t.Width = c.largura;
        left += c.largura;
    }

    rtl::TReportBand& detail = Relatorio->Detail;
    detail.Height = 5;
    // The sum starts again from zero over the same table, which is what keeps each value under its
    // heading.
    left = 0;
    for (const Coluna& c : kColunas) {
        const std::string campo = c.campo;
        if (campo == "DESCRICAO") {
            // The report shows the whole description, growing the line as it needs.
            auto& memo = detail.Add<rtl::TReportMemo>("ppDBMemoDescricao");
            memo.DataField = "DESCRICAO_ERRO";
            memo.Left = left;
            memo.Width = c.largura;
            memo.Height = 5;
        } else {
            auto& texto = detail.Add<rtl::TReportDBText>("ppDBText" + campo);
            texto.DataField = campo;
            texto.Left = left;
            texto.Width = c.largura;
            if (campo == "DATA") texto.DisplayFormat = "dd/mm/yyyy";
        }
        left += c.largura;
    }
}

// Prepares the header texts once the inherited creation has run. A null or empty current company
// is looked up as 0 instead of being converted. The period uses one reading of DataServidor() for
// both ends, so by default it covers a single day.
void TF_ProcessarContabilizacaoInconsistencia::FormCreate(rtl::TObject* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    const rtl::Variant empresa = EmpresaAtual();
    sEmpresaContabil = NomeEmpresa(empresa.IsNullOrEmpty() ? 0 : empresa.AsFloat());
    const std::string hoje = rtl::FormatDateTime(rtl::FormatSettings().ShortDateFormat, DataServidor());
    sPeriodoContabil = hoje + " a " + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(rtl::TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(rtl::TObject*) {
    // The report is built for the screen, so the device must be switched before Print; it stays on
    // the printer afterwards.
    Relatorio->DeviceType = rtl::TReportDevice::dvPrinter;
    Relatorio->Print();
}

// Copying at this point means a change made to either string after FormCreate still reaches the
// paper.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(rtl::TReport&) {
    pplbEmpresa->Caption = sEmpresaContabil;
    pplbPeriodo->Caption = sPeriodoContabil;
}

} // namespace kortavo
