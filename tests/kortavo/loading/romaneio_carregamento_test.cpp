// The loading-order window's own rules beside the plain window's: what its pending list offers,
// its load-list grid's title click and its buttons; and the plain window's layout and add all.
#include "tests/kortavo/loading/romaneio_fixture.h"

namespace kortavo::testing {
namespace {

// Checks the loading-order window, chosen by this class name, against the plain window that Gera
// opens when no class is given. Orders are created with NovoPedido and adjusted by SQL; Gera then
// opens the window and runs the test's steps inside it. The steps select rows and click buttons,
// and any question a click raises must be announced with dialogs.Expect beforehand. RomaneioDe and
// Ordem afterwards tell which load list an order is on and at which position. The last test
// compares the captions and columns of both windows.
constexpr const char* kCarregamento = "TF_AdicionaPedidoRomaneioCarregamento";

class RomaneioCarregamentoTest : public RomaneioFixture {
protected:
    void SetUp() override {
        RomaneioFixture::SetUp();
        // The order list's period covers the fixture's day.
        lista->Data->SetDate(rtl::TDateTime(kMarcoRomaneio - 30));
        // Together with the start above, the period reaches 30 days to either side of
        // kMarcoRomaneio. The base SetUp has to run first, as lista is used here.
        lista->DataFinal->SetDate(rtl::TDateTime(kMarcoRomaneio + 30));
    }
    // Three orders whose numbers run against their keys, with the values 50, 100 and 150 in key order.
    void TresPedidos() {
        for (const double p : {9101.0, 9102.0, 9103.0})
            NovoPedido(p);
        // Gives 9101 the number 3, 9102 the number 2 and 9103 the number 1, so sorting by number
        // is the exact reverse of sorting by key.
        Run("UPDATE MORVA_VEN.PEDIDO SET NUMERO_PEDIDO = 9104 - SEQUENCIAL_PEDIDO WHERE SEQUENCIAL_PEDIDO IN "
            "(9101, 9102, 9103)");
        // Quantities become 10, 20 and 30. Sorting by value therefore follows the keys and runs
        // against the order numbers, which lets a test tell the two sorts apart.
        Run("UPDATE MORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 10 * (SEQUENCIAL_PEDIDO - 9100) WHERE "
            "SEQUENCIAL_PEDIDO IN (9101, 9102, 9103)");
    }
    static bool Contem(const std::vector<double>& v, double p) {
        // Exact comparison of doubles works here because the keys are whole numbers.
        return std::find(v.begin(), v.end(), p) != v.end();
    }
    long long UsuarioInclusao(double pedido) {
        // The key picks one order, so the count serves as a flag: 1 when GERENTE is recorded as
        // the user who added it, 0 when not.
        return Inteiro("SELECT COUNT(*) FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P AND "
                       "USUARIO_INCLUSAO_ROMANEIO = 'GERENTE'",
                       {{"P", pedido}});
    }
};

TEST_F(RomaneioCarregamentoTest, OpenAndReturnedOrdersAreOfferedAndTheSelectionDoesNotNarrow) {
    NovoPedido(9101);
    NovoPedido(9102);
    NovoPedido(9103);
    NovoPedido(9104);
    Run("UPDATE MORVA_VEN.PEDIDO SET FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = 9102");
    Run("UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'R' WHERE SEQUENCIAL_PEDIDO = 9103");
    Run("UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 9104");
    std::vector<double> carregamento, simples;
    // Both windows get the same selection, 9101. The loading window must still offer the others,
    // including order 1001, while the plain one shows nothing but the selection.
    Gera(
        {9101}, [&](TF_AdicionaPedidoRomaneio& j) { carregamento = Pendentes(j); }, kCarregamento);
    Gera({9101}, [&](TF_AdicionaPedidoRomaneio& j) { simples = Pendentes(j); });
    for (const double p : {9101.0, 9102.0, 9103.0, 1001.0})
        EXPECT_TRUE(Contem(carregamento, p)) << p;
    EXPECT_FALSE(Contem(carregamento, 9104)) << "a cancelled order";
    EXPECT_EQ(simples, std::vector<double>({9101}));

    // The open order goes on a list like any other.
    Gera(
        {},
        [&](TF_AdicionaPedidoRomaneio& j) {
            Seleciona(j, {9102});
            // Adding to a window without a list asks first whether to create one, so the answer
            // has to be queued before the click.
            dialogs.Expect("Deseja gerar um novo romaneio? ", rtl::mrYes);
            j.b_Adiciona->Click();
            EXPECT_EQ(j.Label4->Caption(), "1");
            // The list is never sent, so it is emptied before the window closes. The plain window
            // asks about an unsent list on closing, and no such question is announced here.
            j.b_Remove_Todos->Click();
        },
        kCarregamento);
    EXPECT_EQ(RomaneioDe(9102), 0) << "removed again by remove all";
}

TEST_F(RomaneioCarregamentoTest, TheOrdersPeriodIsTheOrderListsDateEdits) {
    NovoPedido(9101);
    // The period now starts ten days after the fixture's day, so the order falls before it. It
    // must disappear even though it is the order selected for the window.
    lista->Data->SetDate(rtl::TDateTime(kMarcoRomaneio + 10));
    std::vector<double> pendentes;
    Gera(
        {9101}, [&](TF_AdicionaPedidoRomaneio& j) { pendentes = Pendentes(j); }, kCarregamento);
    EXPECT_FALSE(Contem(pendentes, 9101));
}

TEST_F(RomaneioCarregamentoTest, ButtonsAtOpenAndTheLoadListTitleClickSortsThatGridOnly) {
    TresPedidos();
    Gera(
        {},
        [&](TF_AdicionaPedidoRomaneio& j) {
            // Unlike in the plain window, both remove buttons are enabled before any list exists,
            // so a click on them must cope with having nothing to remove.
            EXPECT_TRUE(j.b_Remove->Enabled());
            EXPECT_TRUE(j.b_Remove_Todos->Enabled());
            EXPECT_FALSE(j.b_enviar->Enabled());
            // The member and the component differ in one capital. A lookup by name has to use
            // "b_Enviar", as the captions test does for this window.
            EXPECT_EQ(j.b_enviar->Name(), "b_Enviar");
            EXPECT_EQ(j.FindComponent("chkMeusPedidos"), nullptr);
            // Nothing shown: remove all does nothing.
            j.b_Remove_Todos->Click();
            Seleciona(j, {9101, 9102, 9103});
            dialogs.Expect("Deseja gerar um novo romaneio? ", rtl::mrYes);
            j.b_Adiciona->Click();
            ASSERT_EQ(j.Label4->Caption(), "3");
            // A new list numbers its orders in the grid's order: by order number.
            EXPECT_EQ(Ordem(9103), 1);
            EXPECT_EQ(Ordem(9102), 2);
            EXPECT_EQ(Ordem(9101), 3);
            // Kept so that the title click can be shown to leave the pending grid's query alone.
            const std::string pendentesAntes = j.Q_Pedidos->SQL.Text();
            // Columns count from 0, so 3 is the fourth of the load-list grid, after position,
            // order number and issue date.
            ASSERT_TRUE(j.DBGrid2->ClickTitle(3)); // "Valor"
            EXPECT_EQ(j.Q_Pedidos->SQL.Text(), pendentesAntes);
            ASSERT_TRUE(j.Q_Pedido_Romaneio->Active());
            std::vector<double> ordem;
            for (j.Q_Pedido_Romaneio->First(); !j.Q_Pedido_Romaneio->Eof(); j.Q_Pedido_Romaneio->Next())
                ordem.push_back(j.Q_Pedido_Romaneio->FieldByName("SEQUENCIAL_PEDIDO")->AsFloat());
            // By value, 50, 100 and 150, the rows now run the opposite way to the positions 3, 2
            // and 1 stored for them.
            EXPECT_EQ(ordem, std::vector<double>({9101, 9102, 9103}));
            // The remove numbers what is left in the grid's new order.
            SelecionaNoRomaneio(j, {9102});
            j.b_Remove->Click();
            // With 9102 gone, 9101 moves from position 3 to 1 and 9103 from 1 to 2. Renumbering by
            // the old positions would have left 9103 first.
            EXPECT_EQ(Ordem(9101), 1);
            EXPECT_EQ(Ordem(9103), 2);
            // Takes the remaining two orders off, so the window closes without an unsent list.
            j.b_Remove_Todos->Click();
        },
        kCarregamento);
    EXPECT_EQ(RomaneioDe(9101), 0);
}

TEST_F(RomaneioCarregamentoTest, TheLayoutSharesTheWidthTheButtonPanelsLeave) {
    for (const char* classe : {"TF_AdicionaPedidoRomaneio", kCarregamento}) {
        Gera(
            {},
            [&](TF_AdicionaPedidoRomaneio& j) {
                // The size is set while the window is open, so the checks below cover how the
                // controls follow a resize, in both classes.
                j.SetBounds(0, 0, 1200, 700);
                // Whole-number division: what the two button panels leave is split in half, and an
                // odd pixel is lost.
                const int metade = (1200 - j.Panel3->Width() - j.Panel4->Width()) / 2;
                EXPECT_EQ(j.GroupBox1->Width(), metade) << classe;
                EXPECT_EQ(j.Panel4->Left(), metade) << classe;
                EXPECT_EQ(j.GroupBox2->Left(), metade + j.Panel4->Width()) << classe;
                // The right group gives up 10 pixels. Adding up both groups and both panels, the
                // right panel ends at 1190, or at 1189 when the division rounds down.
                EXPECT_EQ(j.GroupBox2->Width(), metade - 10) << classe;
                EXPECT_EQ(j.Panel3->Left(), j.GroupBox2->Left() + j.GroupBox2->Width()) << classe;
                EXPECT_EQ(j.Label1->Left(), j.GroupBox2->Left()) << classe;
                EXPECT_EQ(j.Edit1->Left(), j.Label1->Left() + j.Label1->Width() + 2) << classe;
                // The gap of 2 is taken off the width as well as added to the left edge, so the
                // edit ends exactly where the group above it ends.
                EXPECT_EQ(j.Edit1->Width(), j.GroupBox2->Width() - j.Label1->Width() - 2) << classe;
                EXPECT_EQ(j.DBGrid1->Width(), j.GroupBox1->Width()) << classe;
                EXPECT_EQ(j.Panel1->Width(), 1200) << classe;
            },
            classe);
    }
}

// Add all of the plain window on a new list numbers the orders in the pending list's order before
// they are linked (not by the grid's order-number sort, which add uses).
TEST_F(RomaneioCarregamentoTest, AddAllOnANewListNumbersInThePendingListsOrder) {
    TresPedidos();
    Gera({9101, 9102, 9103}, [&](TF_AdicionaPedidoRomaneio& j) {
        dialogs.Expect("Deseja gerar um novo romaneio? ", rtl::mrYes);
        j.b_Adiciona_Todos->Click();
        EXPECT_EQ(j.Label4->Caption(), "3");
        // Add all leaves nothing behind: the orders it linked are no longer pending.
        EXPECT_TRUE(j.Q_Pedidos->IsEmpty());
        j.b_enviar->Click();
    });
    // The order numbers are 3, 2 and 1, so a numbering by order number would have given the
    // reverse of these positions.
    EXPECT_EQ(Ordem(9101), 1);
    EXPECT_EQ(Ordem(9102), 2);
    EXPECT_EQ(Ordem(9103), 3);
    for (const double p : {9101.0, 9102.0, 9103.0})
        EXPECT_EQ(UsuarioInclusao(p), 1) << p;
}

// On a shown list every order of add all goes alone through the overdue-customer check, after the
// list's highest position; a refused order stays pending without a position.
TEST_F(RomaneioCarregamentoTest, AddAllOnAShownListChecksEachOrderAndAppends) {
    TresPedidos();
    // A different customer from the other two orders, so that one order can be refused on its own.
    Run("UPDATE MORVA_VEN.PEDIDO SET CODIGO_CLIENTE = 102 WHERE SEQUENCIAL_PEDIDO = 9102");
    // Above the representative's minimum order, which customer 102 does not escape.
    Run("UPDATE MORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 1000 WHERE SEQUENCIAL_PEDIDO = 9102");
    // Set before the window opens; the order list will turn down customer 102 when it is asked
    // about them.
    lista->clientesRecusados = {102};
    Gera({9101, 9102, 9103}, [&](TF_AdicionaPedidoRomaneio& j) {
        // The first order goes on by the ordinary add, which creates the list and takes position
        // 1. Add all then finds a list already shown.
        Seleciona(j, {9101});
        dialogs.Expect("Deseja gerar um novo romaneio? ", rtl::mrYes);
        j.b_Adiciona->Click();
        ASSERT_EQ(j.Label4->Caption(), "1");
        // Forgets the check made for the first order, so the record below holds add all's checks
        // alone.
        lista->clientesVerificados.clear();
        j.b_Adiciona_Todos->Click();
        EXPECT_EQ(j.Label4->Caption(), "2");
        EXPECT_EQ(Pendentes(j), std::vector<double>({9102}));
        j.b_enviar->Click();
    });
    // One check per order, in pending order: 9102 is refused, and 9103 is still checked and added
    // afterwards. A refusal does not stop the run.
    EXPECT_EQ(lista->clientesVerificados, std::vector<double>({102, 101}));
    const long long romaneio = RomaneioDe(9101);
    EXPECT_EQ(RomaneioDe(9103), romaneio);
    EXPECT_EQ(RomaneioDe(9102), 0);
    EXPECT_EQ(Ordem(9101), 1);
    // The refused order uses up no number: 9103 follows directly after position 1, although 9102
    // was handled before it.
    EXPECT_EQ(Ordem(9103), 2);
    EXPECT_EQ(Ordem(9102), 0);
    EXPECT_EQ(UsuarioInclusao(9103), 1);
}

// Every caption of both windows' control and grid tables, as the user reads them.
struct Legenda {
    // Holds a component name when the entry describes a control, and a field name when it
    // describes a grid column.
    const char* controle;
    const char* texto;
};

TEST_F(RomaneioCarregamentoTest, CaptionsAndColumnsOfBothWindows) {
    // Controls both windows share, with their texts at open. Label4 starts at "0" and later shows
    // how many orders are on the list.
    const std::vector<Legenda> comuns = {
        {"Label1", "Observações"},
        {"rdgNomeSocialRazaoSocial", "Identificar clientes por"},
        {"CHK_FiltroData", "Data Entrega"},
        {"GroupBox1", "Pedidos"},
        {"GroupBox2", "Romaneio"},
        {"b_Adiciona_Todos", ">>"},
        {"b_Adiciona", ">"},
        {"b_Remove_Todos", "<<"},
        {"b_Remove", "<"},
        {"b_Romaneio", "Romaneio"},
        {"Label4", "0"},
        {"Label5", "0.000"},
    };
    // What differs between the windows: the controls of its own and the expected columns of the
    // pending and load-list grids, in display order.
    struct Janela {
        const char* classe;
        std::vector<Legenda> proprias;
        std::vector<Legenda> pendentes;
        std::vector<Legenda> romaneio;
    };
    const std::vector<Legenda> romaneioSimples = {
        {"ORDEM_CARREGAMENTO", "Ord."},
        {"NUMERO_PEDIDO", "Pedido"},
        {"DATA_EMISSAO", "Emissão"},
        {"VALOR_TOTAL", "Valor"},
        {"CODIGO_CLIENTE", "Código"},
        {"FANTASIA", "Nome Fantasia"},
        {"LOCAL_ENTREGA", "Local de Entrega"},
        {"CODIGO_MODALIDADE_FRETE", "Frete"},
        {"DATA_ENTREGA", "Previsão Embarque"},
        {"CIDADE", "Cidade"},
        {"UF", "UF"},
        {"BAIRRO", "Bairro"},
        {"PESO_TOTAL_PEDIDO", "Peso Pedido"},
    };
    std::vector<Legenda> romaneioCarregamento = romaneioSimples;
    // The replacements go by position, counted from 0: 5 is the customer name and 7 the freight. A
    // column inserted before them in the shared list would shift both.
    romaneioCarregamento[5] = {"FANTASIA", "Nome Fantasia Cliente"};
    romaneioCarregamento[7] = {"FRETE", "Frete"};
    // The pending grids differ in more than titles: the loading window has 14 columns against 15,
    // without the commission type, and shows delivery before issue.
    const std::vector<Janela> janelas = {
        {"TF_AdicionaPedidoRomaneio",
         {{"chkMeusPedidos", "Visualizar Somente  meus Pedidos"}, {"b_enviar", "&Enviar Expedição"}},
         {{"NUMERO_PEDIDO", "Pedido"},
          {"DATA_EMISSAO", "Emissão"},
          {"DATA_ENTREGA", "Entrega"},
          {"VALOR_TOTAL", "Valor"},
          {"CODIGO_CLIENTE", "Código"},
          // the name rule, applied at open, titles the sixth column
          {"FANTASIA", "Nome Fantasia"},
          {"LOCAL_ENTREGA", "Local de Entrega"},
          {"CODIGO_MODALIDADE_FRETE", "Frete"},
          {"CEP", "CEP"},
          {"CIDADE", "Cidade"},
          {"UF", "UF"},
          {"BAIRRO", "Bairro"},
          {"DESCRICAO_COMPOSICAO", "Tipo Comissão"},
          {"DATA_ENTREGA", "Previsão Embarque"},
          {"PESO_TOTAL_PEDIDO", "Peso Pedido"}},
         romaneioSimples},
        {kCarregamento,
         {{"b_Enviar", "&Enviar Expedição"}},
         {{"NUMERO_PEDIDO", "Pedido"},
          {"DATA_ENTREGA", "Entrega"},
          {"DATA_EMISSAO", "Emissão"},
          {"VALOR_TOTAL", "Valor"},
          {"CODIGO_CLIENTE", "Código"},
          {"FANTASIA", "Nome Fantasia Cliente"},
          {"LOCAL_ENTREGA", "Local de Entrega"},
          {"FRETE", "Frete"},
          {"CEP", "CEP"},
          {"CIDADE", "Cidade"},
          {"UF", "UF"},
          {"BAIRRO", "Bairro"},
          {"DATA_ENTREGA", "Previsão Embarque"},
          {"PESO_TOTAL_PEDIDO", "Peso Pedido"}},
         romaneioCarregamento},
    };
    // Compares by position, not by field name, because DATA_ENTREGA appears twice in each pending
    // grid under different titles.
    const auto colunas = [](rtl::TDBGrid& g, const std::vector<Legenda>& esperado, const std::string& onde) {
        // The count comes first so that the loop cannot index past the expected list. A failure
        // leaves only this lambda, so the next grid is still compared.
        ASSERT_EQ(g.Columns().Count(), static_cast<int>(esperado.size())) << onde;
        for (int i = 0; i < g.Columns().Count(); ++i) {
            EXPECT_EQ(g.Columns()[i].FieldName, esperado[static_cast<std::size_t>(i)].controle) << onde << i;
            EXPECT_EQ(g.Columns()[i].Title.Caption, esperado[static_cast<std::size_t>(i)].texto) << onde << i;
        }
    };
    for (const Janela& janela : janelas) {
        Gera(
            {},
            [&](TF_AdicionaPedidoRomaneio& j) {
                EXPECT_EQ(j.Caption(), "Adiciona Pedido ao Romaneio") << janela.classe;
                std::vector<Legenda> todas = comuns;
                todas.insert(todas.end(), janela.proprias.begin(), janela.proprias.end());
                for (const Legenda& l : todas) {
                    // The cast gives null both for a name that does not exist and for a component
                    // that is no control. The assertion then ends this window's checks before the
                    // pointer is used.
                    auto* c = dynamic_cast<rtl::TControl*>(j.FindComponent(l.controle));
                    ASSERT_NE(c, nullptr) << janela.classe << " " << l.controle;
                    EXPECT_EQ(c->Caption(), l.texto) << janela.classe << " " << l.controle;
                }
                EXPECT_EQ(j.DBGrid1->Hint(), "Selecione o(s) pedido(s) mantendo a tecla CTRL pressionada e "
                                             "clicando na linha desejada !");
                colunas(*j.DBGrid1, janela.pendentes, std::string(janela.classe) + " pending ");
                colunas(*j.DBGrid2, janela.romaneio, std::string(janela.classe) + " load list ");
            },
            janela.classe);
    }
}

} // namespace
} // namespace kortavo::testing
