// TF_DigitacaoPedidoParametroRelatorio: the options, the three band reports with their group and
// item events, the text layout on RDprint1, and the printed mark of the orders a print run sent out.
#include "kortavo/orders/U_DigitacaoPedidoParametroRelatorio.h"

#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/framework/U_Preview.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Unicode.h"
#include "platform/vcl/Dialogs.h"

#include <algorithm>
#include <map>

namespace kortavo {

// Prints or previews orders from two queries: Q_Pedidos holds the orders, and Q_ItemPedido the
// items of one order, reopened as each order comes up. The constructor builds three band reports
// over these shared queries, and B_ImprimeClick runs one of them or the text layout, as the
// options or ModeloB decide. Band events load the items, sum them, format prices and break pages,
// with vQtdePedidos counting the orders on a page. After a print that is not a preview, the orders
// still visible in Q_Pedidos are marked as printed and committed.
TF_DigitacaoPedidoParametroRelatorio* F_DigitacaoPedidoParametroRelatorio = nullptr;

namespace {

const char* const kObservacaoExpedicao = "Observação Expedição";
const char* const kDivergencia =
    "* Divergência: Favor Verificar ! Produto com problemas cadastrais (Ex: Grupo de ICMS)";
constexpr double kLinha = 4.5; // millimetres between the rows of a band

// A column of an item band: title, field, left edge and width in millimetres, display format.
struct ColunaItem {
    const char* titulo;
    // An empty field name marks the running item number, for which MontaItens makes a plain label
    // instead of a data field.
    const char* campo;
    double x;
    double largura;
    const char* formato;
    // Aligns both the title and the value to the right, and the total under them is right-aligned
    // too.
    bool direita;
};

// A caption and its field in a group header: column 0 or 1, row from the top.
struct CampoCabecalho {
    // Also the key by which MontaCabecalhoGrupo looks up a replacement caption, so changing it
    // here breaks the match with the map in MontaRelatorioVenda.
    const char* rotulo;
    const char* campo;
    int coluna;
    // Counted from 0. The highest row in a table sets the height of the header band.
    int linha;
};

// Report1's group header; model B differs in three captions only.
const CampoCabecalho kCabecalhoVenda[] = {
    {"Número Pedido:", "NUMERO_PEDIDO", 0, 0},
    {"Data Emissão:", "DATA_EMISSAO", 1, 0},
    {"Cliente:", "NOME_CLIENTE", 0, 1},
    {"CNPJ:", "CGC_CLIENTE", 1, 1},
    {"Endereço:", "ENDERECO_CLIENTE", 0, 2},
    {"Cidade:", "CLIENTE_CIDADE", 1, 2},
    {"UF:", "CLIENTE_UF", 0, 3},
    {"CEP:", "CLIENTE_CEP", 1, 3},
    {"Data Entrega:", "DATA_ENTREGA", 0, 4},
    {"Situação:", "SITUACAO_PED", 1, 4},
    {"Empresa:", "RAZAO_SOCIAL_EMPRESA", 0, 5},
    {"CNPJ:", "CNPJ_EMPRESA", 1, 5},
    {"Agente:", "RAZAO_SOCIAL_REPRESENTANTE", 0, 6},
    {"Ordem de Entrega:", "ORDEM_CARREGAMENTO", 1, 6},
    {"Romaneio:", "SEQUENCIAL_ROMANEIO", 0, 7},
    {"Categoria:", "DESCRICAO_CATEGORIA", 1, 7},
    {"Tabela Preço:", "DESCRICAO_TABELA_PRECO", 0, 8},
    {"Condição Pgto:", "DESCRICAO_CONDICAO_PAGAMENTO", 1, 8},
    {"Espécie Pgto:", "DESCRICAO_ESPECIE_COBRANCA", 0, 9},
};

const CampoCabecalho kCabecalhoDistribuicao[] = {
    {"Número Pedido:", "NUMERO_PEDIDO", 0, 0},
    {"Data Emissão:", "DATA_EMISSAO", 1, 0},
    {"Cliente:", "NOME_CLIENTE", 0, 1},
    {"Cidade:", "CLIENTE_CIDADE", 1, 1},
    {"UF:", "CLIENTE_UF", 0, 2},
    {"CEP:", "CLIENTE_CEP", 1, 2},
    {"Data Entrega:", "DATA_ENTREGA", 0, 3},
    {"Data Embarque:", "DATA_FATURAMENTO", 1, 3},
};

const ColunaItem kItensVenda[] = {
    {"Produto", "CODIGO_PRODUTO", 0, 16, "", false},
    {"Descrição", "NOME", 17, 60, "", false},
    {"Quantidade", "QUANTIDADE", 78, 20, "#,0.000", true},
    {"Un.", "TIPO_UNIDADE_MEDIDA_PRODUTO", 100, 10, "", false},
    {"Val.Unitário", "VALOR_UNITARIO", 111, 20, "#,0.00", true},
    {"Valor Total", "VALOR_TOTAL", 132, 22, "#,0.00", true},
    {"Peso", "PESO_LIQUIDO", 155, 20, "#,0.000", true},
    {"Div", "PROBLEMA_CADASTRAL", 178, 8, "", false},
};

// The columns fill the 190 mm width exactly: the last starts at 176 and is 14 wide. Widening one
// means taking the space from another.
const ColunaItem kItensModeloB[] = {
    {"Item", "", 0, 8, "", false},
    {"Produto", "COD_NOME_PRODUTO", 9, 48, "", false},
    {"Quantidade", "QUANTIDADE", 58, 14, "#,0.00", true},
    {"Div", "PROBLEMA_CADASTRAL", 73, 5, "", false},
    {"Valor Un.", "VALOR_UNITARIO", 79, 14, "#,0.00", true},
    {"Total Produto", "VALOR_TOTAL", 94, 16, "#,0.00", true},
    {"ICMS (%)", "ALIQ_ICMS", 111, 10, "#,0.00", true},
    {"IPI (%)", "ALIQ_IPI", 122, 10, "#,0.00", true},
    {"Valor IPI", "VALOR_IPI", 133, 12, "#,0.00", true},
    {"Total Item", "TOTAL_ITEM", 146, 14, "#,0.00", true},
    {"Peso Bruto", "PESO_BRUTO", 161, 14, "#,0.000", true},
    {"Peso Líquido", "PESO_LIQUIDO", 176, 14, "#,0.000", true},
};

// Without prices, so the price format event is not attached to the report that uses these columns.
const ColunaItem kItensDistribuicao[] = {
    {"Produto", "CODIGO_PRODUTO", 0, 20, "", false},
    {"Descrição", "NOME", 21, 100, "", false},
    {"Qtde. Solicitada", "QUANTIDADE", 122, 30, "#,0.000", true},
    {"Unid.", "TIPO_UNIDADE_MEDIDA_PRODUTO", 154, 16, "", false},
};

// The fields a sub-report sums for its "TOTAL" line.
const char* const kTotaisVenda[] = {"QUANTIDADE", "PESO_LIQUIDO", "VALOR_TOTAL"};
const char* const kTotaisModeloB[] = {"VALOR_TOTAL", "TOTAL_ITEM", "VALOR_IPI", "PESO_BRUTO", "PESO_LIQUIDO"};
const char* const kTotaisDistribuicao[] = {"QUANTIDADE"};

// Builds a fresh font for each control, so changing one control's font does not touch another's.
rtl::TReportFont Fonte(double tamanho, bool negrito = false) {
    rtl::TReportFont f;
    f.Size = tamanho;
    f.Bold = negrito;
    return f;
}

// Returns the control inside the band so that callers can align or hide it. Some callers keep its
// address for later runs, so the control must stay in its band as long as the form uses it.
rtl::TReportLabel& Rotulo(rtl::TReportBand& banda, const std::string& texto, double x, double y,
                          double largura, double tamanho, bool negrito = false) {
    auto& l = banda.Add<rtl::TReportLabel>();
    l.Caption = texto;
    l.Left = x;
    l.Top = y;
    l.Width = largura;
    l.Height = 4;
    l.Font = Fonte(tamanho, negrito);
    return l;
}

// Sets no data source of its own. A field that must read from a particular source gets it from the
// caller, as the user name in the model B footer does.
rtl::TReportDBText& Campo(rtl::TReportBand& banda, const std::string& campo, double x, double y,
                          double largura, double tamanho, const std::string& formato = "") {
    auto& t = banda.Add<rtl::TReportDBText>();
    t.DataField = campo;
    t.Left = x;
    t.Top = y;
    t.Width = largura;
    t.Height = 4;
    t.DisplayFormat = formato;
    t.Font = Fonte(tamanho);
    return t;
}

// The first characters of a text, counted as characters and not as bytes.
std::string Corta(const std::string& texto, std::size_t tamanho) {
    // In UTF-8 an accented letter takes more than one byte, so cutting bytes could split it and
    // would shift the columns of the text layout. A text already short enough comes back
    // unchanged.
    std::u32string s = rtl::Utf8ToChars(texto);
    if (s.size() > tamanho) s.resize(tamanho);
    return rtl::CharsToUtf8(s);
}

// A null date gives an empty text, so the line prints its caption alone.
std::string Data(const rtl::TField* f) {
    return f->IsNull() ? std::string() : rtl::FormatDateTime("dd/mm/yyyy", f->AsDateTime());
}

// Running sums of a sub-report's items, shown on its "TOTAL" line.
struct Totais {
    // Keyed by field name. The labels and formats below are two parallel lists: entry i of one
    // belongs to entry i of the other, so they must be filled together.
    std::map<std::string, double> soma;
    std::vector<std::pair<std::string, rtl::TReportLabel*>> rotulos;
    std::vector<std::string> formatos;
};

} // namespace

TF_DigitacaoPedidoParametroRelatorio::TF_DigitacaoPedidoParametroRelatorio(rtl::TComponent* owner)
    : TF_Print_Form5(owner) {
    SetName("F_DigitacaoPedidoParametroRelatorio");
    SetCaption("Impressão de Pedidos");

    Label1 = CriaComLegenda<rtl::TLabel>(this, this, "Label1", "Empresa");
    Label2 = CriaComLegenda<rtl::TLabel>(this, this, "Label2", "");
    RadioGroup1 = CriaComLegenda<rtl::TRadioGroup>(this, this, "RadioGroup1", "Layout");
    // The order of these lines must match the rl constants, as the handlers compare ItemIndex with
    // them. The same holds for the fp constants and the page formats below.
    RadioGroup1->Items().SetText("Venda\nVenda (Matricial)\nDistribuição");
    RadioGroup1->SetItemIndex(rlVenda);
    RadioGroup2 = CriaComLegenda<rtl::TRadioGroup>(this, this, "RadioGroup2", "Formato Página");
    RadioGroup2->Items().SetText("Contínuo\nUm por Página\nDois por Página");
    RadioGroup2->SetItemIndex(fpContinuo);
    CheckBox2 = CriaComLegenda<rtl::TCheckBox>(this, this, "CheckBox2", "Somente Pedidos não Impressos");

    Q_Pedidos = std::make_unique<rtl::TQuery>("Q_Pedidos");
    Q_Pedidos->DatabaseName = "Data_Base";
    Q_Pedidos->SQL.SetText(TextoPedidosRelatorio());
    Q_ItemPedido = std::make_unique<rtl::TQuery>("Q_ItemPedido");
    Q_ItemPedido->DatabaseName = "Data_Base";
    Q_ItemPedido->SQL.SetText(TextoItensPedidoRelatorio());
    // The sources refer to the queries and the reports take raw pointers to the sources, so
    // queries, sources and reports have to be created in this order.
    ppPedidos = std::make_unique<rtl::DataSetReportSource>(*Q_Pedidos);
    ppItemPedido = std::make_unique<rtl::DataSetReportSource>(*Q_ItemPedido);

    Report1.Name = "Report1";
    Report2.Name = "Report2";
    RepModeloB.Name = "RepModeloB";
    MontaRelatorioVenda(Report1, false);
    MontaRelatorioVenda(RepModeloB, true);
    MontaRelatorioDistribuicao();
    Report1.BeforePrint = [this](rtl::TReport& r) { Report1BeforePrint(r); };
    Report2.BeforePrint = [this](rtl::TReport& r) { Report2BeforePrint(r); };
    RepModeloB.BeforePrint = [this](rtl::TReport& r) { RepModeloBBeforePrint(r); };

    // A starting value: ImprimeTexto sets the page length again for each run. At six lines an
    // inch, 33 lines are 5.5 inches, half of the 66 line page.
    RDprint1.TamanhoQteLinhas = 33;
    RDprint1.TamanhoQteColunas = 80;
    RDprint1.TamanhoQteLPP = rtl::TLinha::Seis;
    RDprint1.FonteTamanhoPadrao = rtl::TSize::S10cpp;
    RDprint1.FonteGrafica = "Courier New";
    RDprint1.Orientacao = rtl::TOrientacao::poRetrato;
    RDprint1.Impressora = rtl::TModeloImpressora::Epson;
    RDprint1.PortaComunicacao = "LPT1";
    RDprint1.Acentuacao = rtl::TAcentuacao::Transliterate;
    RDprint1.ReduzirParaCaber = true;
    RDprint1.MostrarProgresso = true;

    // Both buttons run the one print handler, which tells them apart by the sender.
    B_Visualiza->OnClick = [this](rtl::TObject* s) { B_ImprimeClick(s); };
    // Attached after the defaults are set, so choosing the defaults above runs neither handler.
    RadioGroup1->OnClick = [this](rtl::TObject* s) { RadioGroup1Click(s); };
    RadioGroup2->OnClick = [this](rtl::TObject* s) { RadioGroup2Click(s); };
}

TF_DigitacaoPedidoParametroRelatorio::~TF_DigitacaoPedidoParametroRelatorio() {
    if (F_DigitacaoPedidoParametroRelatorio == this) F_DigitacaoPedidoParametroRelatorio = nullptr;
}

// Called once for each report. Each call adds its own logo control to logotipos_, and
// AntesDoRelatorio later loads the pictures for the whole list.
void TF_DigitacaoPedidoParametroRelatorio::MontaCabecalhoRodape(rtl::TReport& relatorio, bool modeloB) {
    relatorio.Header.Height = 16;
    auto& logo = relatorio.Header.Add<rtl::TReportImage>("ppImage1");
    logo.Left = 0;
    logo.Top = 0;
    logo.Width = 30;
    logo.Height = 14;
    logotipos_.push_back(&logo);
    auto& titulo = Rotulo(relatorio.Header, "Pedidos de Venda", 40, 4, 110, 14, true);
    titulo.Alignment = rtl::TTextAlignment::taCenter;

    relatorio.Footer.Height = 8;
    Rotulo(relatorio.Footer, "Morva - Sistemas Corporativos", 0, 2, 60, 7);
    auto& data = relatorio.Footer.Add<rtl::TReportSystemValue>();
    data.Variable = rtl::TReportSystemValue::svPrintDateTime;
    data.DisplayFormat = "dd/mm/yyyy hh:nn:ss";
    data.Left = 70;
    data.Top = 2;
    data.Width = 40;
    data.Font = Fonte(7);
    auto& pagina = relatorio.Footer.Add<rtl::TReportSystemValue>();
    pagina.Variable = rtl::TReportSystemValue::svPageNofM;
    pagina.Left = 150;
    pagina.Top = 2;
    pagina.Width = 40;
    pagina.Font = Fonte(7);
    pagina.Alignment = rtl::TTextAlignment::taRightJustify;
    if (modeloB) {
        Rotulo(relatorio.Footer, "Usuário:", 115, 2, 12, 7);
        // The field is bound to the order source explicitly and shows who typed in the order.
        Campo(relatorio.Footer, "USUARIO_DIGITACAO", 127, 2, 22, 7).DataSource = ppPedidos.get();
    }
}

namespace {

// The item sub-report: titles, one line an item, and the "TOTAL" line of the summed fields.
template <std::size_t N, std::size_t M>
rtl::TReportSubReport& MontaItens(rtl::TReportBand& detalhe, rtl::ReportDataSource* fonte,
                                  const ColunaItem (&colunas)[N], const char* const (&somados)[M],
                                  std::map<std::string, rtl::TReportDBText*>& campos,
                                  std::shared_ptr<Totais> totais, rtl::TReportLabel** contador) {
    // The detail band repeats for each row of the given source. What the events need later is
    // captured by value, and the shared pointer to the totals keeps them alive after this function
    // returns.
    auto& sub = detalhe.Add<rtl::TReportSubReport>("ppSubReport1");
    sub.Height = 0;
    sub.DataSource = fonte;
    sub.Title.Height = 6;
    sub.Detail.Height = kLinha;
    sub.Summary.Height = 6;
    for (const ColunaItem& c : colunas) {
        auto& t = Rotulo(sub.Title, c.titulo, c.x, 1, c.largura, 7, true);
        if (c.direita) t.Alignment = rtl::TTextAlignment::taRightJustify;
        // The counter label is handed back through contador, which stays null for a table without
        // such a column. MontaRelatorioVenda tests that to decide whether to number the items.
        if (*c.campo == '\0') {
            *contador = &Rotulo(sub.Detail, "", c.x, 0, c.largura, 7);
            continue;
        }
        auto& f = Campo(sub.Detail, c.campo, c.x, 0, c.largura, 7, c.formato);
        if (c.direita) f.Alignment = rtl::TTextAlignment::taRightJustify;
        // Lets the caller reach a field by name afterwards, as MontaRelatorioVenda does for the
        // unit price.
        campos[c.campo] = &f;
    }
    Rotulo(sub.Summary, "TOTAL", colunas[0].x, 1, 20, 7, true);
    for (const char* somado : somados) {
        // Position, width and format of a total come from its column, so each summed field must
        // also stand in the column table.
        const ColunaItem* coluna =
            std::find_if(std::begin(colunas), std::end(colunas),
                         [&](const ColunaItem& c) { return std::string(c.campo) == somado; });
        auto& l = Rotulo(sub.Summary, "", coluna->x, 1, coluna->largura, 7, true);
        l.Alignment = rtl::TTextAlignment::taRightJustify;
        totais->rotulos.emplace_back(somado, &l);
        totais->formatos.emplace_back(coluna->formato);
    }
    // The title prints before the items of an order, so clearing here keeps one order's sums out
    // of the next.
    sub.Title.BeforePrint = [totais](rtl::TReportBand&) { totais->soma.clear(); };
    // Runs while the source is still on the row just printed. A null counts as zero; items worth
    // 10 and 5 leave 15 for the total line.
    sub.Detail.AfterPrint = [totais, fonte](rtl::TReportBand&) {
        for (const auto& [campo, rotulo] : totais->rotulos) {
            (void)rotulo;
            const rtl::Variant v = fonte->FieldValue(campo);
            totais->soma[campo] += v.IsNull() ? 0.0 : v.AsFloat();
        }
    };
    // A field for which nothing was summed is created as 0 by the map lookup, so its total prints
    // as zero.
    sub.Summary.BeforePrint = [totais](rtl::TReportBand&) {
        for (std::size_t i = 0; i < totais->rotulos.size(); ++i)
            totais->rotulos[i].second->Caption =
                rtl::FormatFloat(totais->formatos[i], totais->soma[totais->rotulos[i].first]);
    };
    return sub;
}

// Lays the captions and fields out in two columns, at 0 and 100 mm, and returns the order number
// field so that the caller can hook the item loading to it. Row 9 lies at 2 + 9 * 4.5 = 42.5 mm,
// and ten rows give a band of 4 + 10 * 4.5 = 49 mm.
template <std::size_t N>
rtl::TReportDBText* MontaCabecalhoGrupo(rtl::TReportBand& banda, const CampoCabecalho (&campos)[N],
                                        const std::map<std::string, std::string>& trocas) {
    rtl::TReportDBText* numero = nullptr;
    int linhas = 0;
    for (const CampoCabecalho& c : campos) {
        const double x = c.coluna == 0 ? 0 : 100;
        const double y = 2 + c.linha * kLinha;
        // Replaces the caption alone, never the field. A caption without an entry stays as it is,
        // and one used twice, such as "CNPJ:", would change in both places.
        auto troca = trocas.find(c.rotulo);
        Rotulo(banda, troca != trocas.end() ? troca->second : c.rotulo, x, y, 27, 8, true);
        auto& f = Campo(banda, c.campo, x + 28, y, 62, 8);
        if (std::string(c.campo) == "NUMERO_PEDIDO") numero = &f;
        // Takes the highest row seen, so the table may list its rows in any order.
        linhas = std::max(linhas, c.linha + 1);
    }
    banda.Height = 4 + linhas * kLinha;
    return numero;
}

// The order's two observations and the shipping note under them, at the top of a group footer.
rtl::TReportMemo& MontaObservacoes(rtl::TReportBand& rodape, const std::string& nomeNota) {
    // The first two memos show fields of the order, and the third a fixed text. The third is
    // returned because B_ImprimeClick sets its lines again before each run.
    Rotulo(rodape, "Observação Pedido", 0, 1, 40, 8, true);
    auto& obsPedido = rodape.Add<rtl::TReportMemo>();
    obsPedido.DataField = "OBSERVACAO_PEDIDO";
    obsPedido.Top = 5;
    obsPedido.Width = 190;
    obsPedido.Font = Fonte(8);
    auto& obs = rodape.Add<rtl::TReportMemo>();
    obs.DataField = "OBSERVACAO";
    obs.Top = 10;
    obs.Width = 190;
    obs.Font = Fonte(8);
    auto& expedicao = rodape.Add<rtl::TReportMemo>(nomeNota);
    expedicao.Top = 15;
    expedicao.Width = 190;
    expedicao.Font = Fonte(8);
    expedicao.Lines.SetText(kObservacaoExpedicao);
    return expedicao;
}

} // namespace

// Builds Report1 or RepModeloB from the same steps; they differ in columns, totals, three captions
// and item numbering. Both read the same two queries, so one report must finish before another
// starts.
void TF_DigitacaoPedidoParametroRelatorio::MontaRelatorioVenda(rtl::TReport& relatorio, bool modeloB) {
    relatorio.DataSource = ppPedidos.get();
    relatorio.Title = "Pedidos de Venda";
    MontaCabecalhoRodape(relatorio, modeloB);
    // One group for each order number: its header loads the items, the detail prints them and the
    // footer closes the order.
    rtl::TReportGroup& grupo = relatorio.AddGroup("NUMERO_PEDIDO");
    const std::map<std::string, std::string> trocas =
        modeloB ? std::map<std::string, std::string>{{"Data Emissão:", "Emissão:"},
                                                     {"Tabela Preço:", "Tabela de Preço:"},
                                                     {"Ordem de Entrega:", "Ordem Entrega:"}}
                : std::map<std::string, std::string>{};
    rtl::TReportDBText* numero = MontaCabecalhoGrupo(grupo.Header, kCabecalhoVenda, trocas);
    numero->Name = "ppDBText1";
    // Printing the order number reopens the items for that order. It has to happen in the header,
    // before the sub-report in the detail band reads its source; without it the items of the order
    // before would print again.
    numero->OnPrint = [this](rtl::TReportComponent& c) { ppDBText1Print(c); };
    grupo.Header.AfterPrint = [this, &grupo](rtl::TReportBand&) { ppGroupHeaderBand2AfterPrint(grupo); };

    std::map<std::string, rtl::TReportDBText*> campos;
    rtl::TReportLabel* contador = nullptr;
    rtl::TReportSubReport& sub =
        modeloB ? MontaItens(relatorio.Detail, ppItemPedido.get(), kItensModeloB, kTotaisModeloB, campos,
                             std::make_shared<Totais>(), &contador)
                : MontaItens(relatorio.Detail, ppItemPedido.get(), kItensVenda, kTotaisVenda, campos,
                             std::make_shared<Totais>(), &contador);
    (modeloB ? precoModeloB_ : precoVenda_) = campos["VALOR_UNITARIO"];
    // Sets the price decimals item by item, before the line is printed.
    sub.Detail.BeforePrint = [this](rtl::TReportBand& b) { ppDetailBand4BeforePrint(b); };
    if (contador != nullptr) {
        // Shared by the two events below, which outlive this method.
        auto itens = std::make_shared<int>(0);
        // The earlier handler is kept and called from the new one. Assigning over it would lose
        // the clearing of the totals.
        auto titulo = sub.Title.BeforePrint;
        sub.Title.BeforePrint = [titulo, itens](rtl::TReportBand& b) {
            *itens = 0;
            titulo(b);
        };
        // Wrapped for the same reason: the handler attached above, which sets the price format,
        // must still run.
        auto antes = sub.Detail.BeforePrint;
        sub.Detail.BeforePrint = [antes, itens, contador](rtl::TReportBand& b) {
            // The count goes up before it is shown, so after the title's reset to 0 the first item
            // reads "01".
            contador->Caption = rtl::FormatFloat("00", ++*itens);
            antes(b);
        };
    }

    grupo.Footer.Height = 24;
    observacoesExpedicao_.push_back(&MontaObservacoes(grupo.Footer, "ppMemo1"));
    auto& divergencia = Rotulo(grupo.Footer, kDivergencia, 0, 20, 190, 8, true);
    // Hidden until B_ImprimeClick finds an item marked "*" in PROBLEMA_CADASTRAL.
    divergencia.Visible = false;
    divergencias_.push_back(&divergencia);
}

// The delivery counterpart of MontaRelatorioVenda, with a shorter header and quantities alone. It
// adds no divergence label and ignores the counter, as its columns have no item number.
void TF_DigitacaoPedidoParametroRelatorio::MontaRelatorioDistribuicao() {
    Report2.DataSource = ppPedidos.get();
    Report2.Title = "Pedidos de Venda";
    MontaCabecalhoRodape(Report2, false);
    rtl::TReportGroup& grupo = Report2.AddGroup("NUMERO_PEDIDO");
    rtl::TReportDBText* numero = MontaCabecalhoGrupo(grupo.Header, kCabecalhoDistribuicao, {});
    numero->Name = "ppDBText20";
    numero->OnPrint = [this](rtl::TReportComponent& c) { ppDBText20Print(c); };
    grupo.Header.AfterPrint = [this, &grupo](rtl::TReportBand&) { ppGroupHeaderBand1AfterPrint(grupo); };
    std::map<std::string, rtl::TReportDBText*> campos;
    rtl::TReportLabel* contador = nullptr;
    MontaItens(Report2.Detail, ppItemPedido.get(), kItensDistribuicao, kTotaisDistribuicao, campos,
               std::make_shared<Totais>(), &contador);

    grupo.Footer.Height = 20;
    observacoesExpedicao_.push_back(&MontaObservacoes(grupo.Footer, "ppMemo2"));
}

// The order list's current row decides for the whole run. A list that is missing, closed or empty
// has no row to read and counts as not model B.
bool TF_DigitacaoPedidoParametroRelatorio::ModeloB() const {
    if (F_DigitacaoPedido == nullptr || !F_DigitacaoPedido->MainTable->Active() ||
        F_DigitacaoPedido->MainTable->IsEmpty())
        return false;
    return F_DigitacaoPedido->MainTable->FieldByName("MODELO_IMPRESSAO_PEDIDO")->AsString() == "B";
}

void TF_DigitacaoPedidoParametroRelatorio::FormShow(rtl::TObject* Sender) {
    TF_Print_Form5::FormShow(Sender);
    // Model B has a fixed layout, so both choices are set and locked. The page format still
    // matters, because AntesDoRelatorio reads it to start each order on a new page.
    if (ModeloB()) {
        RadioGroup1->SetItemIndex(rlVenda);
        RadioGroup2->SetItemIndex(fpUmPorPagina);
        RadioGroup1->SetEnabled(false);
        RadioGroup2->SetEnabled(false);
    }
    if (F_DigitacaoPedido != nullptr && F_DigitacaoPedido->Q_Empresa->Active())
        Label2->SetCaption(F_DigitacaoPedido->Q_Empresa->FieldByName("RAZAO_SOCIAL")->AsString());
    // Not printed before is a choice for the distribution layout; RadioGroup1Click enables the box
    // when that layout is picked.
    CheckBox2->SetEnabled(false);
}

void TF_DigitacaoPedidoParametroRelatorio::RadioGroup1Click(rtl::TObject*) {
    CheckBox2->SetEnabled(RadioGroup1->ItemIndex() == rlDistribuicao);
    // Continuous is not allowed for the text layout, so picking that layout moves to two orders a
    // page at once.
    if (RadioGroup1->ItemIndex() == rlVendaMatricial) RadioGroup2->SetItemIndex(fpDoisPorPagina);
}

// Refuses the one forbidden pair, text layout with continuous pages, and goes back to two a page.
// Any other combination passes untouched.
void TF_DigitacaoPedidoParametroRelatorio::RadioGroup2Click(rtl::TObject*) {
    if (RadioGroup1->ItemIndex() != rlVendaMatricial || RadioGroup2->ItemIndex() != fpContinuo) return;
    rtl::MessageDlg("Opção não permitida para \"Venda (Matricial)\"", rtl::mtInformation, {rtl::mbOK});
    RadioGroup2->SetItemIndex(fpDoisPorPagina);
}

// Loads the items of the order on which Q_Pedidos stands, so the order must be current before the
// call. Closing first makes the query run again with the new key.
void TF_DigitacaoPedidoParametroRelatorio::ReabreItens() {
    Q_ItemPedido->Close();
    Q_ItemPedido->ParamByName("sequencial_pedido")
        .SetValue(Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO")->Value());
    Q_ItemPedido->Open();
}

// Serves both buttons. The order of steps matters: printer choice, fresh orders, items, warning
// labels, then output, and the marking last, so that an exception during output leaves the orders
// unmarked.
void TF_DigitacaoPedidoParametroRelatorio::B_ImprimeClick(rtl::TObject* Sender) {
    TF_Print_Form5::B_ImprimeClick(Sender);
    const bool visualiza = Sender == B_Visualiza;
    for (rtl::TReportMemo* memo : observacoesExpedicao_)
        memo->Lines.SetText(kObservacaoExpedicao);
    // Cancelling the printer dialog ends here, before any query is run or any order is marked. A
    // preview does not ask.
    if (!visualiza && !PrintDialog1->Execute()) return;

    // A filter of an earlier run must not hide orders from this one.
    Q_Pedidos->SetFiltered(false);
    Q_Pedidos->SetFilter("");
    Q_Pedidos->Close();
    Q_Pedidos->Open();
    ReabreItens();
    bool divergente = false;
    for (Q_ItemPedido->First(); !Q_ItemPedido->Eof(); Q_ItemPedido->Next())
        if (Q_ItemPedido->FieldByName("PROBLEMA_CADASTRAL")->AsString() == "*") divergente = true;
    // Set in both directions on each run, so a warning shown earlier does not stay on a later
    // printout.
    for (rtl::TReportLabel* l : divergencias_)
        l->Visible = divergente;

    // Tested before the layout choice, as model B has its own report whatever the radio group
    // says.
    if (ModeloB()) {
        ProduzRelatorio(RepModeloB, visualiza);
    } else if (RadioGroup1->ItemIndex() == rlVenda) {
        ProduzRelatorio(Report1, visualiza);
    } else if (RadioGroup1->ItemIndex() == rlVendaMatricial) {
        ImprimeTexto(visualiza);
    } else {
        if (CheckBox2->Checked()) {
            const std::string filtro = Q_Pedidos->Filter();
            Q_Pedidos->SetFilter(filtro.empty() ? " IMPRESSO = 0 " : filtro + " AND IMPRESSO = 0 ");
            // The filter stays on after the report, so PedidosDoRelatorio then walks the same
            // reduced set and orders left out of the printout are not marked.
            Q_Pedidos->SetFiltered(true);
        }
        ProduzRelatorio(Report2, visualiza);
    }
    // Only paper counts as printed: a preview leaves the orders for the next print.
    if (!visualiza) MarcaImpressos(PedidosDoRelatorio());
}

// The device is set on each call because the report objects are reused, and a print after a
// preview would otherwise still point to the screen.
void TF_DigitacaoPedidoParametroRelatorio::ProduzRelatorio(rtl::TReport& relatorio, bool visualiza) {
    if (!visualiza) {
        relatorio.DeviceType = rtl::TReportDevice::dvPrinter;
        relatorio.Print();
        return;
    }
    relatorio.DeviceType = rtl::TReportDevice::dvScreen;
    // Frees the preview window on leaving the method, also when Execute throws.
    struct Libera {
        TF_Preview* janela;
        ~Libera() { rtl::Free(janela); }
    } libera{rtl::New<TF_Preview>(this)};
    libera.janela->Execute(relatorio);
}

// Copies the keys of the rows visible under the current filter, then goes back to the first row.
// The list no longer depends on the query when the updates start.
std::vector<rtl::Variant> TF_DigitacaoPedidoParametroRelatorio::PedidosDoRelatorio() {
    std::vector<rtl::Variant> pedidos;
    for (Q_Pedidos->First(); !Q_Pedidos->Eof(); Q_Pedidos->Next())
        pedidos.push_back(Q_Pedidos->FieldByName("SEQUENCIAL_PEDIDO")->Value());
    Q_Pedidos->First();
    return pedidos;
}

// One query object is run once for each key with a new parameter value. The commit comes after the
// last update, so an exception on the way skips it. An empty list does not even commit.
void TF_DigitacaoPedidoParametroRelatorio::MarcaImpressos(const std::vector<rtl::Variant>& pedidos) {
    if (pedidos.empty()) return;
    rtl::TQuery q("Q_MarcaImpresso");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText("/*PRG# 0263*/ UPDATE MORVA_VEN.PEDIDO SET IMPRESSO = 1 WHERE SEQUENCIAL_PEDIDO = "
                  ":SEQUENCIAL_PEDIDO");
    for (const rtl::Variant& pedido : pedidos) {
        q.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
        q.ExecSQL();
    }
    rtl::TQuery fim("Q_Commit");
    // Must name the same database as the updates, so that the commit ends their transaction.
    fim.DatabaseName = "Data_Base";
    fim.SQL.SetText("BEGIN COMMIT; END;");
    fim.ExecSQL();
}

// Common start of the three band reports: it loads the logos, resets the page counter and sets the
// first page break rule. It takes the first group of the report, so a report without a group must
// not be passed in.
void TF_DigitacaoPedidoParametroRelatorio::AntesDoRelatorio(rtl::TReport& relatorio) {
    rtl::TReportGroup& grupo = *relatorio.Groups().front();
    grupo.NewPage = false;
    for (rtl::TReportImage* logo : logotipos_) {
        if (!logo->Visible || logo->Tag != 0) continue;
        // Marked before loading, so each logo is tried once for the life of the form, whether it
        // succeeds, finds no image or fails.
        logo->Tag = 1;
        try {
            if (const auto imagem = LogotipoEmpresa()) logo->Picture = *imagem;
        } catch (...) {
            // A report without the logo still prints.
            logo->Picture.clear();
        }
    }
    vQtdePedidos = 1;
    // One a page breaks before each order. For two a page the break starts off, and the header
    // event switches it as the orders go by.
    grupo.NewPage = RadioGroup2->ItemIndex() == fpUmPorPagina;
}

void TF_DigitacaoPedidoParametroRelatorio::Report1BeforePrint(rtl::TReport& Sender) {
    AntesDoRelatorio(Sender);
}
void TF_DigitacaoPedidoParametroRelatorio::Report2BeforePrint(rtl::TReport& Sender) {
    AntesDoRelatorio(Sender);
}
void TF_DigitacaoPedidoParametroRelatorio::RepModeloBBeforePrint(rtl::TReport& Sender) {
    AntesDoRelatorio(Sender);
}

// For two orders a page: the counter starts at 1 and the first header makes it 2, so the second
// order shares the page. The second header makes it 3, which turns the break on for the third
// order and sets the counter back to 1. The third header makes it 2 and turns the break off again.
// In the other formats the break set by AntesDoRelatorio is left alone.
void TF_DigitacaoPedidoParametroRelatorio::ppGroupHeaderBand1AfterPrint(rtl::TReportGroup& Grupo) {
    ++vQtdePedidos;
    if (RadioGroup2->ItemIndex() != fpDoisPorPagina) return;
    if (vQtdePedidos < 3) {
        Grupo.NewPage = false;
        return;
    }
    Grupo.NewPage = true;
    vQtdePedidos = 1;
}

void TF_DigitacaoPedidoParametroRelatorio::ppGroupHeaderBand2AfterPrint(rtl::TReportGroup& Grupo) {
    ppGroupHeaderBand1AfterPrint(Grupo);
}

void TF_DigitacaoPedidoParametroRelatorio::ppDBText1Print(rtl::TReportComponent&) {
    ReabreItens();
}
void TF_DigitacaoPedidoParametroRelatorio::ppDBText20Print(rtl::TReportComponent&) {
    ReabreItens();
}

// Fewer than three decimals in QTDE_DECIMAL gives two places, three or more gives four. Both price
// fields are set, as the two sale reports share this handler; the one not running is unaffected in
// its output, since its own items set the format again.
void TF_DigitacaoPedidoParametroRelatorio::ppDetailBand4BeforePrint(rtl::TReportBand&) {
    const std::string formato =
        Q_ItemPedido->FieldByName("QTDE_DECIMAL")->AsInteger() < 3 ? "#,0.00" : "#,0.0000";
    if (precoVenda_ != nullptr) precoVenda_->DisplayFormat = formato;
    if (precoModeloB_ != nullptr) precoModeloB_->DisplayFormat = formato;
}

// Writes the orders at fixed rows, one block on a 33 line page or two on a 66 line page. It moves
// through Q_Pedidos itself, as no band report drives the events here.
void TF_DigitacaoPedidoParametroRelatorio::ImprimeTexto(bool) {
    const int formato = RadioGroup2->ItemIndex();
    RDprint1.TamanhoQteLinhas = formato == fpUmPorPagina ? 33 : 66;
    RDprint1.Titulo = "Impressão de Pedidos";
    // No text viewer stands here: a preview is delivered like a print, only never marked printed.
    RDprint1.OpcaoPreview = false;
    RDprint1.Abrir();
    try {
        vQtdePedidos = 1;
        int r = 1;
        // The step to the next order is in the body, so that the end can be tested before a page
        // is thrown.
        for (Q_Pedidos->First(); !Q_Pedidos->Eof();) {
            ImprimeBlocoPedido(r);
            Q_Pedidos->Next();
            if (Q_Pedidos->Eof()) break; // no blank page after the last order
            if (formato == fpUmPorPagina) {
                RDprint1.Novapagina();
                r = 1;
            } else if (vQtdePedidos < 2) {
                // The second block starts in the lower half. The first, at r = 1, closes at row 31
                // at the latest, and this one begins printing at row 36 and closes by row 65 of
                // 66.
                r = 35;
            } else {
                RDprint1.Novapagina();
                // Raised to 1 at the end of the loop, so the first order of the new page counts as
                // one. The third order thus prints at row 1 and the fourth at row 35.
                vQtdePedidos = 0;
                r = 1;
            }
            ++vQtdePedidos;
        }
    } catch (...) {
        // Cancels the open job and passes the exception on, so B_ImprimeClick does not reach the
        // marking of the orders.
        RDprint1.Cancelar();
        throw;
    }
    RDprint1.Fechar();
}

// Prints one order with r as the base row; the first line stands at r + 1. Columns are fixed for
// an 80 column page, and the items may run on to further pages.
void TF_DigitacaoPedidoParametroRelatorio::ImprimeBlocoPedido(int r) {
    rtl::TQuery& p = *Q_Pedidos;
    const auto texto = [&](const char* campo) { return p.FieldByName(campo)->AsString(); };
    rtl::TRDprint& rd = RDprint1;
    rd.Imp(r + 1, 2, "PEDIDO " + texto("NUMERO_PEDIDO"));
    rd.ImpD(r + 1, 80, "DATA " + Data(p.FieldByName("DATA_EMISSAO")));
    rd.LinhaH(r + 2, 1, 80);
    rd.Imp(r + 3, 2, Corta("CLIENTE    " + texto("CODIGO_CLIENTE") + " - " + texto("NOME_CLIENTE"), 49));
    rd.Imp(r + 3, 50, Corta("VENDEDOR " + texto("NOME_FANTASIA_REPRESENTANTE"), 40));
    rd.Imp(r + 4, 2, "ENDERECO   " + texto("CLIENTE_ENDERECO_NUMERO"));
    rd.Imp(r + 4, 50, "BAIRRO   " + texto("CLIENTE_BAIRRO"));
    rd.Imp(r + 5, 2, "CIDADE     " + texto("CLIENTE_CIDADE") + "-" + texto("CLIENTE_UF"));
    rd.Imp(r + 5, 50, "FONE     " + texto("FONE_CLIENTE"));
    rd.Imp(r + 6, 2,
           "COND PAGTO " + texto("DESCRICAO_CONDICAO_PAGAMENTO") + " - " + texto("ESPECIE_COBRANCA"));
    rd.LinhaH(r + 7, 1, 80);
    rd.Imp(r + 8, 2, "PRODUTO");
    rd.Imp(r + 8, 10, "DESCRIÇÃO");
    rd.Imp(r + 8, 52, "UNID.");
    rd.Imp(r + 8, 60, "QTDE");
    rd.ImpD(r + 8, 80, "UNITÁRIO");
    rd.LinhaH(r + 9, 1, 80);

    // The text layout has no header event to load the items, so it is done here, while Q_Pedidos
    // stands on this order.
    ReabreItens();
    rtl::TQuery& i = *Q_ItemPedido;
    int linha = r + 10;
    for (i.First(); !i.Eof(); i.Next()) {
        // The items fill r+10 to r+28; the mark goes under the last of a page.
        if (linha > r + 28) {
            // Nineteen items fit on the first page of an order. With r = 1 the twentieth finds
            // linha at 30, so the mark goes to row 30 and the item to row 12 of the new page.
            rd.ImpD(linha, 80, "**Continua**");
            rd.Novapagina();
            linha = r + 11;
        }
        // The last place is optional: a price of 12.5 shows two decimals here and four in the
        // finer format, and one more digit appears in either when it is not zero.
        const std::string formato = i.FieldByName("QTDE_DECIMAL")->AsInteger() < 3 ? ",0.00#" : ",0.0000#";
        rd.Imp(linha, 2, i.FieldByName("CODIGO_PRODUTO")->AsString());
        // Forty characters from column 10 end at column 49, which leaves a gap before the unit at
        // 52.
        rd.Imp(linha, 10, Corta(i.FieldByName("NOME")->AsString(), 40));
        rd.Imp(linha, 52, i.FieldByName("TIPO_UNIDADE_MEDIDA_PRODUTO")->AsString());
        rd.Imp(linha, 60, rtl::FormatFloat(",0.00#", i.FieldByName("QUANTIDADE")->AsFloat()));
        rd.ImpD(linha, 80, rtl::FormatFloat(formato, i.FieldByName("VALOR_UNITARIO")->AsFloat()));
        ++linha;
    }
    // The closing lines follow the last item and never stand above r+28.
    const int fecho = std::max(linha, r + 28);
    // With r = 1, five items leave linha at 16 and the closing lines stand at 29 and 30. Nineteen
    // items leave it at 30, which moves them to 30 and 31.
    rd.Imp(fecho, 3, "FAVOR CONFERIR A MERCADORIA NO ATO DA ENTREGA");
    rd.Imp(fecho + 1, 3, "NAO ACEITAREMOS RECLAMACOES POSTERIORES");
}

} // namespace kortavo
