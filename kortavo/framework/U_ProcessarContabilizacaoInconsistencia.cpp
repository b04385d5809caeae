// The accounting inconsistency list: its query, grid columns, the report it prints and the
// company and period the report heads with.
#include "kortavo/framework/U_ProcessarContabilizacaoInconsistencia.h"

#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"

namespace kortavo {

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

// Until the shared database routines are in, the three this window needs, as they read the server.
rtl::TDateTime ServidorData() {
    rtl::TQuery q;
    q.SQL.SetText(R"(SELECT SYSDATE "Data" FROM DUAL)");
    q.Open();
    return q.FieldByName("Data")->AsDateTime();
}

rtl::Variant ServidorEmpresa() {
    rtl::TQuery q;
    q.SQL.SetText("select MORVA.PKG_MORVA.Get_Empresa EMPRESA from dual");
    q.Open();
    return q.FieldByName("EMPRESA")->Value();
}

std::string ServidorNomeEmpresa(double codigo) {
    if (codigo <= 0) return "<Todas>";
    rtl::TQuery q;
    q.SQL.SetText("SELECT RAZAO_SOCIAL FROM MORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    q.ParamByName("CODIGO_EMPRESA").SetAsFloat(codigo);
    q.Open();
    if (q.IsEmpty()) return {};
    return rtl::AnsiUpperCase(q.FieldByName("RAZAO_SOCIAL")->AsString());
}

struct Coluna {
    const char* campo;
    const char* titulo;
    double largura; // report column width in millimetres
};
const Coluna kColunas[] = {
    {"CODIGO_EMPRESA", "Empresa", 16}, {"DATA", "Data", 20},         {"CHAVE", "Chave", 30},
    {"ESPECIE", "Espécie", 18},        {"DOCUMENTO", "Documento", 26}, {"DESCRICAO", "Descrição", 80},
};

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(rtl::TComponent* owner)
    : rtl::TForm(owner) {
    SetName("F_ProcessarContabilizacaoInconsistencia");
    SetCaption("Inconsistências Contábeis");
    Position = rtl::poScreenCenter;
    SetBounds(0, 0, 760, 420);

    ToolBar1 = new rtl::TToolBar(this);
    ToolBar1->SetName("ToolBar1");
    ToolBar1->SetParent(this);
    B_Imprime = new rtl::TSpeedButton(this);
    B_Imprime->SetName("B_Imprime");
    B_Imprime->SetParent(ToolBar1);
    B_Imprime->SetCaption("&Imprime");
    B_Imprime->SetHint("Imprimir o relatório");
    B_Imprime->SetShowHint(true);

    query_ = std::make_unique<rtl::TQuery>("Q_Inconsistencia");
    Q_Inconsistencia = query_.get();
    Q_Inconsistencia->DatabaseName = "Data_Base";
    Q_Inconsistencia->SQL.SetText(
        "SELECT I.*, SUBSTR(I.DESCRICAO_ERRO, 1, 250) DESCRICAO\r\n"
        "  FROM MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO I\r\n"
        " ORDER BY I.DATA, I.ESPECIE");
    source_ = std::make_unique<rtl::TDataSource>("DS_Inconsistencia");
    DS_Inconsistencia = source_.get();
    DS_Inconsistencia->SetDataSet(Q_Inconsistencia);

    cxGrid1 = new rtl::TDBGrid(this);
    cxGrid1->SetName("cxGrid1");
    cxGrid1->SetParent(this);
    cxGrid1->SetAlign(rtl::alClient);
    cxGrid1->SetDataSource(DS_Inconsistencia);
    for (const Coluna& c : kColunas) {
        rtl::TColumn& coluna = cxGrid1->Columns().Add();
        coluna.FieldName = c.campo;
        coluna.Title.Caption = c.titulo;
        coluna.Title.Alignment = rtl::taCenter;
    }

    MontaRelatorio();

    OnCreate = [this](rtl::TObject* Sender) { FormCreate(Sender); };
    OnShow = [this](rtl::TObject* Sender) { FormShow(Sender); };
    B_Imprime->OnClick = [this](rtl::TObject* Sender) { B_ImprimeClick(Sender); };
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    // The grid and the report read the query; they go before it.
    if (cxGrid1 != nullptr) cxGrid1->SetDataSource(nullptr);
    reportSource_.reset();
    report_.reset();
    source_.reset();
    query_.reset();
}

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
    auto& rotuloEmpresa = header.Add<rtl::TReportLabel>("pplbRotuloEmpresa");
    rotuloEmpresa.Caption = "Empresa:";
    rotuloEmpresa.Top = 9;
    rotuloEmpresa.Width = 18;
    auto& empresa = header.Add<rtl::TReportLabel>("pplbEmpresa");
    empresa.Left = 19;
    empresa.Top = 9;
    empresa.Width = 170;
    pplbEmpresa = &empresa;
    auto& rotuloPeriodo = header.Add<rtl::TReportLabel>("pplbRotuloPeriodo");
    rotuloPeriodo.Caption = "Período:";
    rotuloPeriodo.Top = 15;
    rotuloPeriodo.Width = 18;
    auto& periodo = header.Add<rtl::TReportLabel>("pplbPeriodo");
    periodo.Left = 19;
    periodo.Top = 15;
    periodo.Width = 170;
    pplbPeriodo = &periodo;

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

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(rtl::TObject*) {
    const rtl::Variant empresa = ServidorEmpresa();
    sEmpresaContabil = ServidorNomeEmpresa(empresa.IsNullOrEmpty() ? 0 : empresa.AsFloat());
    const std::string hoje = rtl::FormatDateTime(rtl::FormatSettings().ShortDateFormat, ServidorData());
    sPeriodoContabil = hoje + " a " + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(rtl::TObject*) {}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(rtl::TObject*) {
    Relatorio->DeviceType = rtl::TReportDevice::dvPrinter;
    Relatorio->Print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(rtl::TReport&) {
    pplbEmpresa->Caption = sEmpresaContabil;
    pplbPeriodo->Caption = sPeriodoContabil;
}

std::string TF_ProcessarContabilizacaoInconsistencia::RodapeEmpresa() const {
    const int linhas = Q_Inconsistencia->Active() ? Q_Inconsistencia->RecordCount() : 0;
    return rtl::FormatFloat("Total:,0", linhas);
}

} // namespace kortavo
