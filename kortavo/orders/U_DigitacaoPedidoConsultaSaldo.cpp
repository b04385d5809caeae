// TF_DigitacaoPedidoConsultaSaldo: opens the allocation of the company's filter mode for the order
// list's company, date and region or team, and previews it with alternating line shading.
#include "kortavo/orders/U_DigitacaoPedidoConsultaSaldo.h"

#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/framework/U_Preview.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "platform/core/SysUtils.h"

namespace kortavo {

// Builds two parallel sets of query, report source and report, one for sales regions ("R") and one
// for sales teams ("E"), and uses one of them per showing. FormShow reads the mode from the
// company's parameters, fills the matching query from the order list's filters and points the grid
// at it. SpeedButton1Click then previews the report fed by that same query. The mode is kept in
// vFiltro_digitacao_pedido, so FormShow has to run before printing; with any other value no query
// is opened and the button does nothing.
TF_DigitacaoPedidoConsultaSaldo* F_DigitacaoPedidoConsultaSaldo = nullptr;

namespace {

// The product as "code with six digits-first 200 characters of its description".
const char* const kDescricaoProduto =
    " SUBSTR(LPAD(PR.CODIGO_PRODUTO, 6, '0') || '-' || SUBSTR(PR.NOME, 1, 200), 1, 210) DESCRICAO_PRODUTO,\n";

// Both modes share one text: d holds the alias of the allocation table, "DE" for teams or "DR" for
// regions, so the quantity expressions are written once. Apart from EQUIPE_VENDA and REGIAO_VENDA
// the result columns have the same names, which lets one grid and one report layout serve both
// queries.
std::string TextoConsulta(bool equipe) {
    const std::string d = equipe ? "DE" : "DR";
    std::string s = "/*PRG# 0263*/ SELECT USER USUARIO, DV.DATA,\n";
    // The region number is padded to three digits, so region 7 reads "007 - " and its name; the
    // team code is shown as stored.
    s += equipe ? " EV.CODIGO_EQUIPE_VENDA || ' - ' || EV.DESCRICAO EQUIPE_VENDA,\n"
                : " LPAD(RV.SEQUENCIAL_REGIAO_VENDA, 3, '0') || ' - ' || RV.NOME REGIAO_VENDA,\n";
    s += kDescricaoProduto;
    // Each NVL turns a null quantity into 0, since one null would make the whole sum null. With
    // 100 initial, -20 reallocated and 30 sold, ESTOQUE is 80, VENDIDOS 30 and DISPONIVEL 50.
    s += " NVL(" + d + ".QUANTIDADE_INICIAL, 0) + NVL(" + d + ".QUANTIDADE_REALOCADA, 0) ESTOQUE,\n NVL(" +
         d + ".QUANTIDADE_VENDIDA, 0) VENDIDOS,\n NVL(" + d + ".QUANTIDADE_INICIAL, 0) + NVL(" + d +
         ".QUANTIDADE_REALOCADA, 0) - NVL(" + d + ".QUANTIDADE_VENDIDA, 0) DISPONIVEL\n";
    s += "FROM MORVA_VEN.DISPONIBILIDADE_VENDA DV, MORVA_VEN.DISPONIBILIDADE_PRODUTO DP, MORVA_VEN.PRODUTO "
         "PR,\n";
    s += equipe ? " MORVA_VEN.DISPONIBILIDADE_EQUIPE_VENDA DE, MORVA_VEN.EQUIPE_VENDA EV\n"
                : " MORVA_VEN.DISPONIBILIDADE_REGIAO DR, MORVA_FIN.REGIAO_VENDA RV\n";
    // TRUNC on both sides drops the time of day, so the date matches at whatever hour either value
    // carries. The last condition keeps only products with an initial quantity above zero; a null
    // one fails it too.
    s += "WHERE DV.CODIGO_EMPRESA = :CODIGO_EMPRESA AND TRUNC(DV.DATA) = TRUNC(:DATA)\n"
         " AND DP.ID_DISPONIBILIDADE_VENDA = DV.ID_DISPONIBILIDADE_VENDA\n"
         " AND PR.SEQUENCIAL_PRODUTO = DP.SEQUENCIAL_PRODUTO\n"
         " AND " +
         d + ".ID_DISPONIBILIDADE_PRODUTO = DP.ID_DISPONIBILIDADE_PRODUTO AND " + d +
         ".QUANTIDADE_INICIAL > 0\n";
    // The team code is compared as text because FormShow binds it as a string, while the region is
    // bound as a number. Parameter names and types here must stay in step with FormShow.
    s += equipe ? " AND EV.ID_EQUIPE_VENDA = DE.ID_EQUIPE_VENDA AND TO_CHAR(EV.CODIGO_EQUIPE_VENDA) = "
                  ":CODIGO_EQUIPE_VENDA\n"
                : " AND DR.SEQUENCIAL_REGIAO_VENDA = :REGIAO_VENDA AND RV.SEQUENCIAL_REGIAO_VENDA = "
                  "DR.SEQUENCIAL_REGIAO_VENDA\n";
    s += "ORDER BY PR.NOME";
    return s;
}

// The query is returned closed and owned by the caller; its parameters are set later, in FormShow.
std::unique_ptr<rtl::TQuery> Consulta(const std::string& nome, const std::string& sql) {
    auto q = std::make_unique<rtl::TQuery>(nome);
    q->DatabaseName = "Data_Base";
    q->SQL.SetText(sql);
    return q;
}

// Adds a label to the band and returns a reference to it, so the caller can still change the size
// or alignment after the common settings.
rtl::TReportLabel& Rotulo(rtl::TReportBand& banda, const std::string& texto, double x, double y,
                          double largura, bool negrito = false) {
    auto& l = banda.Add<rtl::TReportLabel>();
    l.Caption = texto;
    l.Left = x;
    l.Top = y;
    l.Width = largura;
    l.Font.Size = 8;
    l.Font.Bold = negrito;
    return l;
}

rtl::TReportDBText& Campo(rtl::TReportBand& banda, const std::string& campo, double x, double y,
                          double largura, const std::string& formato = "") {
    auto& t = banda.Add<rtl::TReportDBText>();
    t.DataField = campo;
    t.Left = x;
    t.Top = y;
    t.Width = largura;
    t.DisplayFormat = formato;
    t.Font.Size = 8;
    // Giving a format also right-aligns the field, so the quantity columns line up under their
    // captions while text fields keep the default alignment.
    if (!formato.empty()) t.Alignment = rtl::TTextAlignment::taRightJustify;
    return t;
}

} // namespace

TF_DigitacaoPedidoConsultaSaldo::TF_DigitacaoPedidoConsultaSaldo(rtl::TComponent* owner)
    : TF_Single_Form5(owner) {
    SetName("F_DigitacaoPedidoConsultaSaldo");
    SetCaption("Consulta Saldo Estoque");
    SpeedButton1 =
        montagem::BotaoBarra(this, ToolBar1, "SpeedButton1", "&Imprime", "Imprime", ToolBar1->ButtonWidth);

    // The order of creation matters: the report sources below are built on the dereferenced
    // queries, so the queries must exist first. DS_ConsultaEstoque gets no dataset here, because
    // the mode is not known until FormShow.
    Q_ConsultaEstoqueR = Consulta("Q_ConsultaEstoqueR", TextoConsulta(false));
    Q_ConsultaEstoqueE = Consulta("Q_ConsultaEstoqueE", TextoConsulta(true));
    DS_ConsultaEstoque = std::make_unique<rtl::TDataSource>("DS_ConsultaEstoque");
    ppConsultaEstoqueR = std::make_unique<rtl::DataSetReportSource>(*Q_ConsultaEstoqueR);
    ppConsultaEstoqueE = std::make_unique<rtl::DataSetReportSource>(*Q_ConsultaEstoqueE);

    DBGrid1 = montagem::Cria<rtl::TDBGrid>(this, "DBGrid1", this);
    DBGrid1->SetAlign(rtl::alClient);
    // The columns are set up once and stay valid when the data source moves between the two
    // queries, as both return these four names.
    const struct {
        const char* campo;
        const char* titulo;
    } colunas[] = {{"DESCRICAO_PRODUTO", "Descrição Produto"},
                   {"ESTOQUE", "Alocado "},
                   {"VENDIDOS", "Vendidos"},
                   {"DISPONIVEL", "Saldo p/ Venda"}};
    for (const auto& c : colunas) {
        rtl::TColumn& coluna = DBGrid1->Columns().Add();
        coluna.FieldName = c.campo;
        coluna.Title.Caption = c.titulo;
        coluna.Title.Alignment = rtl::taCenter;
    }
    DBGrid1->SetDataSource(DS_ConsultaEstoque.get());

    RB_RelatorioR.Name = "RB_RelatorioR";
    RB_RelatorioE.Name = "RB_RelatorioE";
    // These calls also set fundoR_ and fundoE_, which the print handlers assigned below
    // dereference without a test, so no report may run before them.
    MontaRelatorio(RB_RelatorioR, ppConsultaEstoqueR.get(), "Região de Venda:", "REGIAO_VENDA", fundoR_);
    MontaRelatorio(RB_RelatorioE, ppConsultaEstoqueE.get(), "Equipe de Venda:", "EQUIPE_VENDA", fundoE_);
    RB_RelatorioR.BeforePrint = [this](rtl::TReport& r) { RB_RelatorioRBeforePrint(r); };
    RB_RelatorioE.BeforePrint = [this](rtl::TReport& r) { RB_RelatorioEBeforePrint(r); };
    RB_RelatorioR.Detail.BeforePrint = [this](rtl::TReportBand& b) { ppDetailBand1BeforePrint(b); };
    RB_RelatorioE.Detail.BeforePrint = [this](rtl::TReportBand& b) { ppDetailBand2BeforePrint(b); };

    SpeedButton1->OnClick = [this](rtl::TObject* s) { SpeedButton1Click(s); };
}

TF_DigitacaoPedidoConsultaSaldo::~TF_DigitacaoPedidoConsultaSaldo() {
    if (F_DigitacaoPedidoConsultaSaldo == this) F_DigitacaoPedidoConsultaSaldo = nullptr;
}

// Lays out one report; the two modes differ only in source, caption and heading field. The
// background shape is handed back through fundo, a reference to the caller's pointer, so that the
// detail handler can recolour it.
void TF_DigitacaoPedidoConsultaSaldo::MontaRelatorio(rtl::TReport& relatorio, rtl::ReportDataSource* fonte,
                                                     const std::string& rotulo, const std::string& campo,
                                                     rtl::TReportShape*& fundo) {
    relatorio.DataSource = fonte;
    relatorio.Title = "Saldo Estoque";
    relatorio.Header.Height = 30;
    // CarregaLogotipo finds the image by this name, so a rename must be made in both places or the
    // logo stays empty.
    auto& logo = relatorio.Header.Add<rtl::TReportImage>("ppImage1");
    logo.Width = 30;
    logo.Height = 14;
    auto& titulo = Rotulo(relatorio.Header, "Saldo Estoque", 40, 4, 110, true);
    titulo.Font.Size = 14;
    titulo.Alignment = rtl::TTextAlignment::taCenter;
    Rotulo(relatorio.Header, rotulo, 0, 16, 28, true);
    // The fields in the header and footer are given the source explicitly, unlike those of the
    // detail band, which set none of their own.
    Campo(relatorio.Header, campo, 28, 16, 100).DataSource = fonte;
    Rotulo(relatorio.Header, "Data:", 140, 16, 12, true);
    Campo(relatorio.Header, "DATA", 152, 16, 30).DataSource = fonte;
    Rotulo(relatorio.Header, "Produto", 0, 24, 100, true);
    // The three quantity captions use the same left and width as their detail fields (110 and 24,
    // 136 and 24, 162 and 28) and the same right alignment. Move caption and field together.
    Rotulo(relatorio.Header, "Alocado", 110, 24, 24, true).Alignment = rtl::TTextAlignment::taRightJustify;
    Rotulo(relatorio.Header, "Vendido", 136, 24, 24, true).Alignment = rtl::TTextAlignment::taRightJustify;
    Rotulo(relatorio.Header, "Saldo para Venda", 162, 24, 28, true).Alignment =
        rtl::TTextAlignment::taRightJustify;

    relatorio.Detail.Height = 5;
    // The shape is as high as the detail band, 5, and its width of 190 ends where the last column
    // does, 162 + 28. Shading therefore covers the full line.
    fundo = &relatorio.Detail.Add<rtl::TReportShape>("ppShape1");
    fundo->Width = 190;
    fundo->Height = 5;
    fundo->Filled = true;
    fundo->BrushColor = kBranco;
    Campo(relatorio.Detail, "DESCRICAO_PRODUTO", 1, 0.5, 108);
    // The format shows three decimals and a thousands separator, so 1234.5 prints with 500 after
    // the decimal sign.
    Campo(relatorio.Detail, "ESTOQUE", 110, 0.5, 24, "#,0.000");
    Campo(relatorio.Detail, "VENDIDOS", 136, 0.5, 24, "#,0.000");
    Campo(relatorio.Detail, "DISPONIVEL", 162, 0.5, 28, "#,0.000");

    relatorio.Footer.Height = 8;
    Rotulo(relatorio.Footer, "Morva - Sistemas Corporativos - RB", 0, 2, 60);
    Rotulo(relatorio.Footer, "Emissão:", 62, 2, 14);
    auto& data = relatorio.Footer.Add<rtl::TReportSystemValue>();
    data.Variable = rtl::TReportSystemValue::svPrintDate;
    data.Left = 76;
    data.Top = 2;
    data.Width = 22;
    data.Font.Size = 8;
    Rotulo(relatorio.Footer, "Pag.:", 100, 2, 10);
    auto& pagina = relatorio.Footer.Add<rtl::TReportSystemValue>();
    pagina.Variable = rtl::TReportSystemValue::svPageNumber;
    pagina.Left = 110;
    pagina.Top = 2;
    pagina.Width = 10;
    pagina.Font.Size = 8;
    Rotulo(relatorio.Footer, "Usuário:", 140, 2, 14);
    // The user name is the USER column of the query, so it comes from the database session and not
    // from the form.
    Campo(relatorio.Footer, "USUARIO", 154, 2, 36).DataSource = fonte;
}

void TF_DigitacaoPedidoConsultaSaldo::FormShow(rtl::TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    // The filters are read straight from the order list through its global pointer, so the list
    // must exist whenever this window is shown.
    TF_DigitacaoPedido& lista = *F_DigitacaoPedido;
    const rtl::Variant empresa = lista.Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value();
    // The mode is read again at each showing, so a change of company or of its parameter takes
    // effect the next time the window opens.
    vFiltro_digitacao_pedido = rtl::VarToStr(
        BuscaValor("MORVA_VEN.PARAMETROS", "FILTRO_DIGITACAO_PEDIDO", "CODIGO_EMPRESA", "", empresa));
    if (vFiltro_digitacao_pedido == "R") {
        DS_ConsultaEstoque->SetDataSet(Q_ConsultaEstoqueR.get());
        // The query is closed before its parameters change, so that Open runs it with the new
        // values. RegVenda returns text and must hold a number here because it goes through
        // StrToFloat.
        Q_ConsultaEstoqueR->Close();
        Q_ConsultaEstoqueR->ParamByName("CODIGO_EMPRESA").SetValue(empresa);
        Q_ConsultaEstoqueR->ParamByName("DATA").SetAsDateTime(lista.Data->Date());
        Q_ConsultaEstoqueR->ParamByName("REGIAO_VENDA").SetAsFloat(rtl::StrToFloat(lista.RegVenda()));
        Q_ConsultaEstoqueR->Open();
    } else if (vFiltro_digitacao_pedido == "E") {
        DS_ConsultaEstoque->SetDataSet(Q_ConsultaEstoqueE.get());
        Q_ConsultaEstoqueE->Close();
        Q_ConsultaEstoqueE->ParamByName("CODIGO_EMPRESA").SetValue(empresa);
        Q_ConsultaEstoqueE->ParamByName("DATA").SetAsDateTime(lista.Data->Date());
        // The code is trimmed because the query compares it as text: " 12" would not match "12".
        Q_ConsultaEstoqueE->ParamByName("CODIGO_EQUIPE_VENDA").SetAsString(rtl::Trim(lista.EqpVenda()));
        Q_ConsultaEstoqueE->Open();
    }
}

void TF_DigitacaoPedidoConsultaSaldo::SpeedButton1Click(rtl::TObject*) {
    // The report follows the mode stored by FormShow, so the preview shows the same query as the
    // grid; an unknown mode gives null and ends the click.
    rtl::TReport* relatorio = vFiltro_digitacao_pedido == "R"   ? &RB_RelatorioR
                              : vFiltro_digitacao_pedido == "E" ? &RB_RelatorioE
                                                                : nullptr;
    if (relatorio == nullptr) return;
    relatorio->DeviceType = rtl::TReportDevice::dvScreen;
    // The local guard frees the preview window when the method is left, whether Execute returns or
    // throws.
    struct Libera {
        TF_Preview* janela;
        ~Libera() { rtl::Free(janela); }
    } libera{rtl::New<TF_Preview>(this)};
    libera.janela->Execute(*relatorio);
}

void TF_DigitacaoPedidoConsultaSaldo::CarregaLogotipo(rtl::TReport& relatorio) {
    // The cast gives null both when the component is absent and when it is not an image, and the
    // test below covers both.
    auto* logo = dynamic_cast<rtl::TReportImage*>(relatorio.Header.FindComponent("ppImage1"));
    if (logo == nullptr || !logo->Visible || logo->Tag != 0) return;
    // Tag marks the logo as already tried. It is set before the load, so a failed attempt is not
    // repeated on later runs of the same report; a hidden logo keeps Tag 0 and is still loaded if
    // it becomes visible.
    logo->Tag = 1;
    try {
        // When LogotipoEmpresa yields nothing, the picture is left as it was.
        if (const auto imagem = LogotipoEmpresa()) logo->Picture = *imagem;
    } catch (...) {
        // A missing logo leaves the image empty.
        logo->Picture.clear();
    }
}

void TF_DigitacaoPedidoConsultaSaldo::RB_RelatorioRBeforePrint(rtl::TReport& Sender) {
    CarregaLogotipo(Sender);
    // Each run starts its shading afresh, so its first line is grey whatever the last run ended on.
    fundoR_->BrushColor = kBranco;
}

void TF_DigitacaoPedidoConsultaSaldo::RB_RelatorioEBeforePrint(rtl::TReport& Sender) {
    CarregaLogotipo(Sender);
    // Each report has its own shape, so resetting one does not disturb the shading of the other.
    fundoE_->BrushColor = kBranco;
}

void TF_DigitacaoPedidoConsultaSaldo::AlternaFundo(rtl::TReportShape& fundo) {
    fundo.BrushColor = fundo.BrushColor == kCinzaClaro ? kBranco : kCinzaClaro;
}

void TF_DigitacaoPedidoConsultaSaldo::ppDetailBand1BeforePrint(rtl::TReportBand&) {
    // The toggle relies on one call per detail line; a second call for the same line would put the
    // old colour back and break the alternation.
    AlternaFundo(*fundoR_);
}

void TF_DigitacaoPedidoConsultaSaldo::ppDetailBand2BeforePrint(rtl::TReportBand&) {
    AlternaFundo(*fundoE_);
}

} // namespace kortavo
