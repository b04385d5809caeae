// The host's answer scripts: what a script line means, the lines it refuses, and how the host
// answers the library's dialogs and modal windows from it (or safely when the script has no step).
#include "host/Roteiro.h"
#include "platform/data/DB.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/cxGrid.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace {

TEST(HostScript, ReadsDialogsAndWindowsSkippingCommentsAndBlankLines) {
    const auto passos = host::LeRoteiro("# comentário\n\ndialogo sim\ndialogo texto Pedido 15\n"
                                        "janela F_Erro menu Copiarinformaestcnicas1 clica SpeedButton1\n");
    ASSERT_EQ(passos.size(), 3u);
    EXPECT_FALSE(passos[0].janela);
    EXPECT_EQ(passos[0].resposta, "sim");
    // Everything after "texto" is the answer, inner spaces included, without needing quotes.
    EXPECT_EQ(passos[1].texto, "Pedido 15");
    EXPECT_TRUE(passos[2].janela);
    EXPECT_EQ(passos[2].nome, "F_Erro");
    // One window step holds several actions, split where the next verb begins; each keeps its verb
    // and its argument together.
    EXPECT_EQ(passos[2].acoes,
              (std::vector<std::string>{"menu Copiarinformaestcnicas1", "clica SpeedButton1"}));
    EXPECT_EQ(passos[2].linha, 5);
}

// Each bad script must throw while it is being read, before there is a window or dialog to answer.
// The cases cover an unknown answer, an unknown verb, a verb without its control and a line that
// starts with neither "dialogo" nor "janela".
TEST(HostScript, RefusesLinesItCannotReadNamingTheLine) {
    struct Caso {
        const char* texto;
        const char* esperado;
    };
    for (const Caso& c :
         {Caso{"dialogo talvez", "linha 1"}, Caso{"\njanela F_Erro pula X", "linha 2: ação desconhecida"},
          Caso{"janela F_Erro clica", "linha 1"}, Caso{"abre F_Erro", "linha 1"}}) {
        try {
            host::LeRoteiro(c.texto);
            // Reached when no exception came. ADD_FAILURE records the failure without leaving the
            // loop, so the remaining cases are still tried.
            ADD_FAILURE() << "accepted: " << c.texto;
        } catch (const rtl::Exception& e) {
            EXPECT_NE(e.Message().find(c.esperado), std::string::npos) << e.Message();
        }
    }
}

TEST(HostScript, TheDemonstrationScriptTypesAndPrintsTheNewOrderBeforeTheErrorWindows) {
    // Flattens the steps into one list of strings, a window as its name and a dialog as "dialogo"
    // plus the answer, so that a single comparison checks both the steps and their order.
    std::vector<std::string> passos;
    for (const host::PassoRoteiro& p : host::LeRoteiro(host::kRoteiroDemonstracao))
        passos.push_back(p.janela ? p.nome : "dialogo " + p.resposta);
    // Each print of the order found answers the printer dialog.
    EXPECT_EQ(passos, (std::vector<std::string>{"F_DigitacaoPedido", "F_DigitacaoPedidoDetalhe",
                                                "F_PesquisaGlobal5", "F_DigitacaoPedidoDetalheProduto",
                                                "dialogo sim", "F_DigitacaoPedidoDetalhe",
                                                "F_DigitacaoPedidoParametroRelatorio", "dialogo ok",
                                                "F_DigitacaoPedidoParametroRelatorio", "dialogo ok", "F_Erro",
                                                "F_ProcessarContabilizacaoInconsistencia", "dialogo ok"}));
}

TEST(HostScript, AStepEndingInABackslashGoesOnOnTheNextLineNamedByItsFirst) {
    const auto passos = host::LeRoteiro("janela F_Teste clica A \\\n  clica B \\\n  clica C\n"
                                        "\njanela F_Outra clica D\\\n");
    ASSERT_EQ(passos.size(), 2u);
    EXPECT_EQ(passos[0].acoes, (std::vector<std::string>{"clica A", "clica B", "clica C"}));
    EXPECT_EQ(passos[0].linha, 1);
    EXPECT_EQ(passos[1].acoes, (std::vector<std::string>{"clica D"}));
    EXPECT_EQ(passos[1].linha, 5);
    try {
        host::LeRoteiro("janela F_Teste clica A \\\n  pula B\n");
        ADD_FAILURE() << "accepted an unknown verb on a continued line";
    } catch (const rtl::Exception& e) {
        EXPECT_NE(e.Message().find("linha 1: ação desconhecida \"pula\""), std::string::npos) << e.Message();
    }
}

// The smallest window a script can answer: one button whose click sets the modal result, which
// ends ShowModal. The names matter, since the script finds the window as F_Teste and the button as
// OK.
class JanelaTeste : public rtl::TForm {
public:
    explicit JanelaTeste(rtl::TComponent* owner) : rtl::TForm(owner) {
        SetName("F_Teste");
        OK = new rtl::TSpeedButton(this);
        OK->SetName("OK");
        OK->SetParent(this);
        OK->OnClick = [this](rtl::TObject*) { SetModalResult(rtl::mrOk); };
    }
    rtl::TSpeedButton* OK;
};

TEST(HostScript, AnswersFromTheScriptAndSafelyWithoutIt) {
    std::ostringstream saida;
    std::istringstream entrada;
    host::Transcricao t(saida, std::filesystem::temp_directory_path() / "morva-host-nada");
    // The dialogs and windows below are never handed this object. Constructing it is what puts it
    // in charge of them, so it must exist before the first MessageDlg and live until the last
    // ShowModal.
    host::Respondedor r(t, host::LeRoteiro("dialogo sim\njanela F_Teste clica OK\n"), false, entrada);

    // The steps are used up in order: this question takes "dialogo sim", and the first ShowModal
    // takes the window step.
    EXPECT_EQ(rtl::MessageDlg("Confirma?", rtl::mtConfirmation, rtl::mbYesNo), rtl::mrYes);
    auto janela = rtl::MakeOwned<JanelaTeste>();
    EXPECT_EQ(janela->ShowModal(), rtl::mrOk);
    // The script is used up: a question gets the safe answer, a window is closed unanswered.
    EXPECT_EQ(rtl::MessageDlg("Exclui?", rtl::mtConfirmation, rtl::mbYesNo), rtl::mrNo);
    // The same window object is shown again. Its earlier mrOk must not carry over: with no step
    // left the result is mrCancel.
    EXPECT_EQ(janela->ShowModal(), rtl::mrCancel);
    EXPECT_NE(saida.str().find("pergunta (MessageDlg): \"Confirma?\" [sim/nao]"), std::string::npos)
        << saida.str();
    EXPECT_NE(saida.str().find("janela: F_Teste"), std::string::npos);
    EXPECT_NE(saida.str().find("sem passo no roteiro"), std::string::npos);
    // Answers and results in the script's own words.
    EXPECT_NE(saida.str().find("respondido: sim\n"), std::string::npos) << saida.str();
    EXPECT_NE(saida.str().find("respondido: nao\n"), std::string::npos) << saida.str();
    EXPECT_NE(saida.str().find("fechada: resultado ok\n"), std::string::npos) << saida.str();
}

TEST(HostScript, ThePrintDialogIsNamed) {
    std::ostringstream saida;
    std::istringstream entrada;
    host::Transcricao t(saida, std::filesystem::temp_directory_path() / "morva-host-nada");
    host::Respondedor r(t, host::LeRoteiro("dialogo ok\n"), false, entrada);
    // Needs no owner and no window. Execute returns true because the step's "ok" stands for
    // accepting the dialog; the transcript must call it by its kind, since it has no message text
    // to quote.
    rtl::TPrintDialog dialogo(nullptr);
    EXPECT_TRUE(dialogo.Execute());
    EXPECT_NE(saida.str().find("pergunta (Print): diálogo de impressão [ok/cancelar]"), std::string::npos)
        << saida.str();
    EXPECT_NE(saida.str().find("respondido: ok"), std::string::npos) << saida.str();
}

TEST(HostScript, StepsLeftAfterAStopAreOneFailureWithTheirLinesOtherwiseOneEach) {
    const std::string roteiro = "dialogo sim\n# nada\njanela F_A clica X\ndialogo ok\n";
    for (const bool parou : {true, false}) {
        std::ostringstream saida;
        std::istringstream entrada;
        host::Transcricao t(saida, std::filesystem::temp_directory_path() / "morva-host-nada");
        host::Respondedor r(t, host::LeRoteiro(roteiro), false, entrada);
        EXPECT_EQ(rtl::MessageDlg("Confirma?", rtl::mtConfirmation, rtl::mbYesNo), rtl::mrYes);
        // Turns the steps not yet used into failures of the transcript, so it belongs after the
        // last dialog or window. With parou true, the two left become one failure listing both
        // lines; with false, each becomes a failure of its own.
        r.FalhasDosRestantes(parou);
        // Reporting the remaining steps must not count them as run: one of the three was used.
        EXPECT_EQ(r.Rodados(), 1);
        if (parou)
            EXPECT_EQ(t.Falhas(), std::vector<std::string>{"2 passos do roteiro não rodaram (linhas 3, 4)"});
        else
            EXPECT_EQ(t.Falhas().size(), 2u);
    }
}

TEST(HostScript, InteractiveAnswersComeFromTheTerminal) {
    std::ostringstream saida;
    // Two lines for three questions: the first answers the message, the second acts on the window,
    // and the second ShowModal finds the input at its end.
    std::istringstream entrada("sim\nclica OK\n");
    host::Transcricao t(saida, std::filesystem::temp_directory_path() / "morva-host-nada");
    // No steps, and the flag set to true: the answers are read from entrada, one line at a time,
    // instead of from a script.
    host::Respondedor r(t, {}, true, entrada);
    EXPECT_EQ(rtl::MessageDlg("Confirma?", rtl::mtConfirmation, rtl::mbYesNo), rtl::mrYes);
    auto janela = rtl::MakeOwned<JanelaTeste>();
    EXPECT_EQ(janela->ShowModal(), rtl::mrOk);
    // The terminal closed: the window is cancelled rather than waited for.
    EXPECT_EQ(janela->ShowModal(), rtl::mrCancel);
    // Each answer and action read is echoed in the transcript.
    EXPECT_NE(saida.str().find("lido: sim\n"), std::string::npos) << saida.str();
    // The echo differs by kind: a dialog's answer is logged as "lido", an action on a window as
    // "ação lida".
    EXPECT_NE(saida.str().find("ação lida: clica OK\n"), std::string::npos) << saida.str();
}

// A window with one control of each kind the generic verbs reach.
class JanelaControles : public rtl::TForm {
public:
    // The names given here are the ones the actions in the tests use. The two choices, Tipo and
    // Frete, are filled with two items each so that picking the second one, index 1, can be told
    // from a control left alone.
    explicit JanelaControles(rtl::TComponent* owner) : rtl::TForm(owner) {
        SetName("F_Controles");
        Pedido = Filho<rtl::TEdit>("E_Pedido");
        Urgente = Filho<rtl::TCheckBox>("CB_Urgente");
        Tipo = Filho<rtl::TComboBox>("CB_Tipo");
        // A fixed list, where the text can only be one of the items: "escolhe" with an item it
        // lacks has to be refused rather than typed in.
        Tipo->Style = rtl::csDropDownList;
        Tipo->Items().Add("Venda");
        Tipo->Items().Add("Troca");
        Frete = Filho<rtl::TRadioGroup>("RG_Frete");
        Frete->Items().Add("CIF");
        Frete->Items().Add("FOB");
        // Records F3 and nothing else, so Teclou shows that the word "f3" was turned into the
        // right key code and reached the control's own handler.
        Pedido->OnKeyDown = [this](rtl::TObject*, rtl::Word& key, rtl::TShiftState) {
            if (key == rtl::VK_F3) Teclou = true;
        };
    }
    // Creates a control owned by the window and places it on it. T must be constructible from its
    // owner alone.
    template <class T> T* Filho(const char* nome) {
        auto* c = new T(this);
        c->SetName(nome);
        c->SetParent(this);
        return c;
    }
    rtl::TEdit* Pedido;
    rtl::TCheckBox* Urgente;
    rtl::TComboBox* Tipo;
    rtl::TRadioGroup* Frete;
    bool Teclou = false;
};

TEST(HostScript, GenericVerbsActOnTheWindowsControls) {
    auto janela = rtl::MakeOwned<JanelaControles>();
    janela->Show(); // as a modal window is while the script acts on it
    // Old text in the field shows that "digita" replaces what is there: the check at the end
    // expects "Pedido 15", with nothing of "antigo" left.
    janela->Pedido->SetText("antigo");
    struct Caso {
        const char* acao;
        bool aceita;
        const char* motivo;
    };
    // The actions share one window and run in order, so the checks after the loop also show that a
    // refused action changes nothing: "escolhe CB_Tipo Doação" comes after "escolhe CB_Tipo Troca"
    // and must leave Troca chosen. RG_Frete is chosen by position, counted from 1, so 2 means FOB,
    // whose ItemIndex is 1.
    for (const Caso& c :
         {Caso{"digita E_Pedido \"Pedido 15\"", true, ""}, Caso{"marca CB_Urgente sim", true, ""},
          Caso{"escolhe CB_Tipo Troca", true, ""}, Caso{"escolhe RG_Frete 2", true, ""},
          Caso{"tecla E_Pedido f3", true, ""}, Caso{"escolhe CB_Tipo Doação", false, "não tem o item"},
          Caso{"marca E_Pedido sim", false, "não é uma caixa"}, Caso{"clica Nada", false, "não tem Nada"},
          Caso{"tecla E_Pedido f99", false, "tecla"}, Caso{"linha E_Pedido 1", false, "não é uma grade"}}) {
        std::string motivo;
        EXPECT_EQ(host::ExecutaAcao(*janela, c.acao, motivo), c.aceita) << c.acao << ": " << motivo;
        // An accepted case has an empty expected reason, which is found in whatever text there is;
        // for those, the return value alone decides.
        EXPECT_NE(motivo.find(c.motivo), std::string::npos) << c.acao << ": " << motivo;
    }
    EXPECT_EQ(janela->Pedido->Text(), "Pedido 15");
    EXPECT_TRUE(janela->Urgente->Checked());
    EXPECT_EQ(janela->Tipo->ItemIndex(), 1);
    EXPECT_EQ(janela->Frete->ItemIndex(), 1);
    EXPECT_TRUE(janela->Teclou);
}

// A window with a multi-select data grid over three orders and a grid view of the same rows.
class JanelaGrades : public rtl::TForm {
public:
    // The fields are defined before CreateDataSet and the rows added after it. First then moves
    // back from the last row added, so the window opens on order 1001.
    explicit JanelaGrades(rtl::TComponent* owner) : rtl::TForm(owner) {
        SetName("F_Grades");
        pedidos.FieldDefs.Add("SEQUENCIAL_PEDIDO", rtl::ftInteger);
        pedidos.FieldDefs.Add("CLIENTE", rtl::ftString, 20);
        pedidos.CreateDataSet();
        for (const auto& [chave, cliente] :
             std::vector<std::pair<int, const char*>>{{1001, "Frigo Sul"}, {1002, "ACME"}, {1003, "Bovinos"}}) {
            pedidos.Append();
            pedidos.FieldByName("SEQUENCIAL_PEDIDO")->SetAsInteger(chave);
            pedidos.FieldByName("CLIENTE")->SetAsString(cliente);
            pedidos.Post();
        }
        pedidos.First();
        fonte.SetDataSet(&pedidos);
        // Gets no columns of its own and so shows both fields of the data set, unlike the view
        // below.
        Grade = new rtl::TDBGrid(this);
        Grade->SetName("DBGrid1");
        Grade->SetParent(this);
        Grade->SetDataSource(&fonte);
        Vista = new rtl::TcxGridDBTableView(this);
        Vista->SetName("cxGridDBTV");
        Vista->OptionsSelection.MultiSelect = true;
        Vista->DataController().SetDataSource(&fonte);
        // The view's single column. CLIENTE is a field of the data set but not a column here,
        // which is why "seleciona cxGridDBTV CLIENTE=ACME" is refused although such a row exists.
        auto* coluna = Vista->CreateColumn();
        coluna->DataBinding.FieldName = "SEQUENCIAL_PEDIDO";
        Cliente = new rtl::TEdit(this);
        Cliente->SetName("E_Cliente");
        Cliente->SetParent(this);
    }
    // One data set and one data source serve both grids, so moving to a row through one grid
    // changes the current row of the other too.
    rtl::TDataSet pedidos{"Q_Pedidos"};
    rtl::TDataSource fonte;
    rtl::TDBGrid* Grade;
    rtl::TcxGridDBTableView* Vista;
    rtl::TEdit* Cliente;
};

TEST(HostScript, SelectingAGridRowByPositionOrKeyAddsItToTheSelection) {
    auto janela = rtl::MakeOwned<JanelaGrades>();
    janela->Show();
    struct Caso {
        const char* acao;
        bool aceita;
        const char* motivo;
    };
    // A row is named by its position, counted from 1, or by FIELD=value. The refusals cover both
    // forms: 4 lies beyond the three rows, 1009 is a key no row has, PEDIDO is no field, and 0 and
    // "=1001" are neither a position nor a key.
    for (const Caso& c : {Caso{"seleciona DBGrid1 SEQUENCIAL_PEDIDO=1003", true, ""},
                          Caso{"seleciona DBGrid1 1", true, ""},
                          Caso{"seleciona DBGrid1 SEQUENCIAL_PEDIDO=1009", false, "não mostra SEQUENCIAL_PEDIDO = 1009"},
                          Caso{"seleciona DBGrid1 4", false, "não mostra a linha 4"},
                          Caso{"seleciona DBGrid1 PEDIDO=1001", false, "não tem o campo PEDIDO"},
                          Caso{"seleciona DBGrid1 0", false, "pede uma posição"},
                          Caso{"seleciona DBGrid1 =1001", false, "pede uma posição"},
                          Caso{"seleciona E_Cliente 1", false, "não é uma grade"},
                          Caso{"seleciona cxGridDBTV SEQUENCIAL_PEDIDO=1002", true, ""},
                          Caso{"seleciona cxGridDBTV 3", true, ""},
                          Caso{"seleciona cxGridDBTV CLIENTE=ACME", false, "não tem a coluna CLIENTE"}}) {
        std::string motivo;
        EXPECT_EQ(host::ExecutaAcao(*janela, c.acao, motivo), c.aceita) << c.acao << ": " << motivo;
        EXPECT_NE(motivo.find(c.motivo), std::string::npos) << c.acao << ": " << motivo;
    }
    // Each grid's selection holds the rows the steps chose, in the order they chose them.
    EXPECT_EQ(janela->Vista->SelectedRecordCount(), 2);
    // The index counts from 0 while the script counts from 1: the last accepted step on the view
    // was "seleciona cxGridDBTV 3", so row index 2 has the focus.
    EXPECT_EQ(janela->Vista->FocusedRowIndex(), 2);
    rtl::TBookmarkList& selecao = janela->Grade->SelectedRows();
    // Fatal because the loop below reads the list by index. Two steps on this grid were accepted,
    // and the refused ones must have added nothing.
    ASSERT_EQ(selecao.Count(), 2);
    std::vector<int> chaves;
    for (int i = 0; i < selecao.Count(); ++i) {
        // A bookmark tells nothing by itself: the data set is moved to it and the key read from
        // the row it lands on. The steps chose 1003 first and then position 1, which is 1001, so
        // the order is 1003, 1001 and not that of the rows.
        janela->pedidos.GotoBookmark(selecao[i]);
        chaves.push_back(janela->pedidos.FieldByName("SEQUENCIAL_PEDIDO")->AsInteger());
    }
    EXPECT_EQ(chaves, (std::vector<int>{1003, 1001}));
    // A script step reads the verb with its two words.
    const auto passos = host::LeRoteiro("janela F_Grades seleciona DBGrid1 SEQUENCIAL_PEDIDO=1001 clica OK\n");
    ASSERT_EQ(passos.size(), 1u);
    EXPECT_EQ(passos[0].acoes,
              (std::vector<std::string>{"seleciona DBGrid1 SEQUENCIAL_PEDIDO=1001", "clica OK"}));
    // The verb needs two words, the grid and the row. With the second one missing, the script is
    // refused as it is read, not when the window appears.
    EXPECT_THROW(host::LeRoteiro("janela F_Grades seleciona DBGrid1\n"), rtl::Exception);
}

TEST(HostScript, WindowStepsReadVerbsWithTheirArgumentsAndQuotedTexts) {
    // Quotes hold a text with spaces together as one argument, so the reader does not look for a
    // verb in "Sul".
    const auto passos =
        host::LeRoteiro("janela F_Pedido digita E_Cliente \"Frigorífico Sul\" marca CB_Urgente sim "
                        "clica B_OK\n");
    ASSERT_EQ(passos.size(), 1u);
    // The quotes are still there in the stored action. They come off when the action is carried
    // out, as the text typed by "digita E_Pedido" with a quoted argument shows in the test of the
    // generic verbs.
    EXPECT_EQ(passos[0].acoes, (std::vector<std::string>{"digita E_Cliente \"Frigorífico Sul\"",
                                                         "marca CB_Urgente sim", "clica B_OK"}));
    EXPECT_THROW(host::LeRoteiro("janela F_Pedido digita E_Cliente\n"), rtl::Exception);
}

TEST(HostScript, GuardaKeepsAShownTextThatDollarNamesInLaterActionsAndConfereChecksTexts) {
    auto janela = rtl::MakeOwned<JanelaControles>();
    janela->Show();
    // Starts with one name already known, as a value supplied from outside the script; "guarda"
    // adds PEDIDO to the same map during the loop.
    host::VariaveisRoteiro variaveis{{"ENTREGA", "27/12/2026"}};
    struct Caso {
        const char* acao;
        bool aceita;
        const char* motivo;
    };
    // The cases build on each other, so their order counts. 4711 is typed and kept as PEDIDO;
    // "$PEDIDO-$ENTREGA" then becomes 4711-27/12/2026, both names replaced inside one text. After
    // that "confere" with 4711 fails, because the whole text has to match and not just its
    // beginning.
    for (const Caso& c : {Caso{"digita E_Pedido 4711", true, ""}, Caso{"guarda E_Pedido PEDIDO", true, ""},
                          Caso{"digita E_Pedido \"$PEDIDO-$ENTREGA\"", true, ""},
                          Caso{"confere E_Pedido 4711-27/12/2026", true, ""},
                          Caso{"confere E_Pedido 4711", false, "mostra \"4711-27/12/2026\", não \"4711\""},
                          Caso{"marca CB_Urgente sim", true, ""}, Caso{"confere CB_Urgente sim", true, ""},
                          Caso{"digita E_Pedido $OUTRO", false, "$OUTRO não foi guardado antes"},
                          Caso{"guarda E_Pedido \"dois nomes\"", false, "só letras"},
                          Caso{"guarda Nada X", false, "não tem Nada"}}) {
        std::string motivo;
        EXPECT_EQ(host::ExecutaAcao(*janela, c.acao, motivo, &variaveis), c.aceita)
            << c.acao << ": " << motivo;
        EXPECT_NE(motivo.find(c.motivo), std::string::npos) << c.acao << ": " << motivo;
    }
    // Still the value at the moment of "guarda": typing over the field later does not change what
    // was kept.
    EXPECT_EQ(variaveis["PEDIDO"], "4711");
    // The refused "digita E_Pedido $OUTRO" came after this text was typed and must not have
    // touched it.
    EXPECT_EQ(janela->Pedido->Text(), "4711-27/12/2026");
    // Without a place for them, names are refused rather than typed as they stand.
    std::string motivo;
    // The call leaves out the map. PEDIDO was kept in the one used above, but without it the name
    // is unknown, and "guarda" has nowhere to put a value.
    EXPECT_FALSE(host::ExecutaAcao(*janela, "digita E_Pedido $PEDIDO", motivo));
    EXPECT_FALSE(host::ExecutaAcao(*janela, "guarda E_Pedido PEDIDO", motivo));
    EXPECT_EQ(janela->Pedido->Text(), "4711-27/12/2026");
}

TEST(HostScript, ConfereReadsTheCurrentRowOfAGrid) {
    auto janela = rtl::MakeOwned<JanelaGrades>();
    janela->Show();
    struct Caso {
        const char* acao;
        bool aceita;
        const char* motivo;
    };
    // The first case moves to the second row, which the others rely on: ACME, order 1002. The view
    // is then checked without a step of its own, because it follows the same data set. For a grid
    // "confere" takes FIELD=value, so a bare 2 is refused even though "linha" accepts it.
    for (const Caso& c : {Caso{"linha DBGrid1 2", true, ""}, Caso{"confere DBGrid1 CLIENTE=ACME", true, ""},
                          Caso{"confere cxGridDBTV SEQUENCIAL_PEDIDO=1002", true, ""},
                          Caso{"confere DBGrid1 CLIENTE=Bovinos", false, "é \"ACME\", não \"Bovinos\""},
                          Caso{"confere DBGrid1 PEDIDO=1", false, "não tem o campo PEDIDO"},
                          Caso{"confere DBGrid1 2", false, "pede CAMPO=valor"}}) {
        std::string motivo;
        EXPECT_EQ(host::ExecutaAcao(*janela, c.acao, motivo), c.aceita) << c.acao << ": " << motivo;
        EXPECT_NE(motivo.find(c.motivo), std::string::npos) << c.acao << ": " << motivo;
    }
}

TEST(HostScript, TheTranscriptShowsWhatEachActionChangedAndTheValuesNamesStoodFor) {
    std::ostringstream saida;
    std::istringstream entrada;
    host::Transcricao t(saida, std::filesystem::temp_directory_path() / "morva-host-nada");
    // One step with five actions, of which the fourth must fail: the field shows 15, not 16. The
    // action after it still runs, so the window closes with mrOk and the failure is found in the
    // transcript instead.
    host::Respondedor r(t,
                        host::LeRoteiro("janela F_Controles digita E_Pedido 15 guarda E_Pedido N "
                                        "confere E_Pedido $N confere E_Pedido 16 resultado ok\n"),
                        false, entrada);
    auto janela = rtl::MakeOwned<JanelaControles>();
    EXPECT_EQ(janela->ShowModal(), rtl::mrOk);
    // Names kept by "guarda" stay with the object that answers the windows, and can still be read
    // after the window has closed.
    EXPECT_EQ(r.Variaveis().at("N"), "15");
    // "digita" logs the field's text before and after. An action holding a name is logged as
    // written, followed by the form with its value, while one without names appears once: "confere
    // E_Pedido 16" has no second form.
    for (const char* linha :
         {"ação: digita E_Pedido 15\n      E_Pedido: \"\" -> \"15\"", "guardado: $N = 15",
          "ação: confere E_Pedido $N (confere E_Pedido 15)\n    ação: confere E_Pedido 16",
          "FALHA: roteiro, linha 1: \"confere E_Pedido 16\" impossível em F_Controles: "
          "E_Pedido mostra \"15\", não \"16\""})
        EXPECT_NE(saida.str().find(linha), std::string::npos) << linha << "\n" << saida.str();
    // A single failure for the whole step: neither the successful "confere" nor "resultado ok"
    // adds one.
    EXPECT_EQ(t.Falhas().size(), 1u);
}

TEST(HostScript, AtTheTerminalAWindowShowsItsTextsAndTakesTheSameVerbs) {
    std::ostringstream saida;
    // Four lines, one action each, for a single window: it stays open and goes on reading until
    // "resultado ok" closes it.
    std::istringstream entrada(
        "digita E_Cliente 9\nguarda E_Cliente P\nconfere E_Cliente $P\nresultado ok\n");
    host::Transcricao t(saida, std::filesystem::temp_directory_path() / "morva-host-nada");
    host::Respondedor r(t, {}, true, entrada);
    auto janela = rtl::MakeOwned<JanelaGrades>();
    // Set before the window is shown, so the listing printed as it opens has a text to show; the 9
    // typed later replaces it.
    janela->Cliente->SetText("Frigo Sul");
    EXPECT_EQ(janela->ShowModal(), rtl::mrOk);
    // The expected pieces come from three places: the listing of the window's fields and grid
    // rows, the list of verbs offered, and the log of the value kept under $P.
    for (const char* linha : {"  E_Cliente: \"Frigo Sul\"", "  DBGrid1: SEQUENCIAL_PEDIDO | CLIENTE",
                              "    1002 | ACME", "guarda, confere", "guardado: $P = 9"})
        EXPECT_NE(saida.str().find(linha), std::string::npos) << linha << "\n" << saida.str();
    EXPECT_EQ(saida.str().find("ação não reconhecida: digita"), std::string::npos) << saida.str();
}

} // namespace
