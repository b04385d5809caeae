// The delivery-date sub-page of the order page: the switch that creates or drops the company's
// hour sets, the tabs of the general and exception sets, the hours grid and the exempt users.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePedidoDatas.h"

#include "components/Montagem.h"
#include "melvanta/framework/U_MORVA7.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <cstdlib>

namespace melvanta::paginas {

using T = TTipoCampo;
using morva::montagem::Cria;

// Builds the static controls of the page as rows of kind, name, bound column, caption, parent and
// choices. A parent stands before its children, except pgPedidos, which is not in this list. The
// names are also the lookup keys: the constructor and the handlers find buttons, check box and
// radio by these exact strings, so a rename here must be repeated there. The letter after the
// equals sign in a choice is what the code compares, as "R" in Região de Venda=R.
std::vector<TCampoPagina> CamposDatasEntrega() {
    return {
        {T::Aba, "tabDataEntrega", nullptr, "Data Entrega", "pgPedidos", nullptr},
        {T::Painel, "pnDiasMaximoEntrega", nullptr, nullptr, "tabDataEntrega", nullptr},
        {T::Rotulo, "LabelDiasMaximoEntrega", nullptr, "Dias Máximo Entrega", "pnDiasMaximoEntrega", nullptr},
        {T::Edit, "dbMaximoDiasEntrega", "DIAS_MAXIMO_ENTREGA", nullptr, "pnDiasMaximoEntrega", nullptr},
        {T::Radio, "rgMaximoDiasEntrega", "TIPO_DIAS_MAXIMO_ENTREGA", nullptr, "pnDiasMaximoEntrega",
         "Dias Corridos=C|Dias Úteis=U"},
        {T::Paginas, "pgDataEntregaExcecoes", nullptr, nullptr, "tabDataEntrega", nullptr},
        {T::Aba, "tabValidarDataEntrega", nullptr, "Validar Data Entrega no Pedido", "pgDataEntregaExcecoes",
         nullptr},
        {T::Painel, "pnlFormaExcecao", nullptr, nullptr, "tabValidarDataEntrega", nullptr},
        {T::Check, "ckbValidarDataEntregaPedido", "VALIDAR_DATA_ENTREGA_PEDIDO", "Ativar", "pnlFormaExcecao",
         nullptr},
        {T::Radio, "rdgTipoValidacaoData", "TIPO_VALIDACAO_DATA_ENTREGA", "Forma de Exceção",
         "pnlFormaExcecao", "Região de Venda=R|Linha de Produto=L"},
        {T::Botao, "btnAdicionarExcecaoRegiaoVenda", nullptr, "A&diciona Exceções", "pnlFormaExcecao",
         nullptr},
        {T::Botao, "btnExcluirExcecaoRegiaoVenda", nullptr, "E&xclui Exceção", "pnlFormaExcecao", nullptr},
        {T::Aba, "tabExcecoes", nullptr, "Exceções", "pgDataEntregaExcecoes", nullptr},
        {T::Botao, "SpeedButton45", nullptr, nullptr, "tabExcecoes", nullptr},
        {T::Botao, "SpeedButton46", nullptr, nullptr, "tabExcecoes", nullptr},
    };
}

namespace {

// One column list serves all the branches of the union in SqlHorarios, which must agree in number
// and type of columns. DIA_SEMANA has to stay third, because the union sorts by position 3. The
// two DESC_ columns cut the converted hour to five characters, enough for text such as 17:00, and
// weekday 1 is Domingo.
const char* const kColunasHorario =
    "PR.ID_PARAMETROS_DT_ENTREGA_PED, PR.CODIGO_EMPRESA, PR.DIA_SEMANA, PR.ATE_HORARIO, PR.ATE_NUMERO_DIAS,\n"
    "       PR.APOS_HORARIO, PR.APOS_NUMERO_DIAS, PR.SEQUENCIAL_REGIAO_VENDA, PR.SEQUENCIAL_LINHA,\n"
    "       SUBSTR(MORVA.CONVERTE_NUMERO_EM_HORAS(PR.ATE_HORARIO),1,5)  DESC_ATE_HORARIO,\n"
    "       SUBSTR(MORVA.CONVERTE_NUMERO_EM_HORAS(PR.APOS_HORARIO),1,5)  DESC_APOS_HORARIO,\n"
    "       DECODE(PR.DIA_SEMANA, 1, 'Domingo', 2, 'Segunda-Feira', 3, 'Terça-Feira', 4, 'Quarta-Feira',\n"
    "              5, 'Quinta-Feira', 6, 'Sexta-Feira', 7, 'Sábado') DESCRICAO_SEMANA\n";

std::string SqlHorarios() {
    const std::string c = kColunasHorario;
    return "SELECT " + c +
           "  FROM MORVA_VEN.PARAMETROS_DT_ENTREGA_PED PR\n"
           " WHERE PR.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
           "   AND PR.SEQUENCIAL_REGIAO_VENDA IS NULL\n   AND PR.SEQUENCIAL_LINHA IS NULL\n"
           "   AND :SEQUENCIAL_LINHA = 0\n   AND :SEQUENCIAL_REGIAO_VENDA = 0\n"
           "UNION\nSELECT " +
           c +
           "  FROM MORVA_VEN.PARAMETROS_DT_ENTREGA_PED PR, MORVA_FIN.REGIAO_VENDA RV\n"
           " WHERE RV.SEQUENCIAL_REGIAO_VENDA = PR.SEQUENCIAL_REGIAO_VENDA\n"
           "   AND PR.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
           "   AND PR.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA\n   AND PR.SEQUENCIAL_LINHA IS "
           "NULL\n"
           "UNION\nSELECT " +
           c +
           "  FROM MORVA_VEN.PARAMETROS_DT_ENTREGA_PED PR, MORVA_VEN.LINHA L\n"
           " WHERE L.SEQUENCIAL_LINHA = PR.SEQUENCIAL_LINHA\n"
           "   AND PR.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
           "   AND PR.SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA\n   AND PR.SEQUENCIAL_REGIAO_VENDA IS NULL\n"
           " ORDER BY 3";
}

// INDICE is meant to equal the tab position: 0 for Geral, then 1, 2 and so on in name order, so
// regions Norte and Sul get 1 and 2. Regions and lines are numbered separately, each from 1, so
// the positions are distinct only while the company has exceptions of one kind.
// HabilitaTipoValidacao supports that by locking the choice of kind once an exception tab exists.
const char* const kAbas = "SELECT 0 INDICE, 0 SEQUENCIAL, 'Geral' DESCRICAO FROM DUAL\n"
                          "UNION ALL\n"
                          "SELECT ROW_NUMBER() OVER (ORDER BY RV.NOME) INDICE, RV.SEQUENCIAL_REGIAO_VENDA "
                          "SEQUENCIAL, RV.NOME DESCRICAO\n"
                          "  FROM MORVA_FIN.REGIAO_VENDA RV\n"
                          " WHERE EXISTS (SELECT 1 FROM MORVA_VEN.PARAMETROS_DT_ENTREGA_PED P\n"
                          "                WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                          "                  AND P.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA)\n"
                          "UNION ALL\n"
                          "SELECT ROW_NUMBER() OVER (ORDER BY L.DESCRICAO) INDICE, L.SEQUENCIAL_LINHA "
                          "SEQUENCIAL, L.DESCRICAO DESCRICAO\n"
                          "  FROM MORVA_VEN.LINHA L\n"
                          " WHERE EXISTS (SELECT 1 FROM MORVA_VEN.PARAMETROS_DT_ENTREGA_PED P\n"
                          "                WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                          "                  AND P.SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA)\n"
                          " ORDER BY 1";

// Seven general rows, only while the company has no row without a region.
const char* const kInserirGeral =
    "DECLARE\n"
    "  V_QTDE NUMBER;\n"
    "  V_HORA VARCHAR2(5);\n"
    "BEGIN\n"
    "  SELECT COUNT(*) INTO V_QTDE FROM MORVA_VEN.PARAMETROS_DT_ENTREGA_PED\n"
    "   WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND SEQUENCIAL_REGIAO_VENDA IS NULL;\n"
    "  IF V_QTDE = 0 THEN\n"
    "    FOR I IN 1 .. 7 LOOP\n"
    "      IF I = 7 THEN\n"
    "        V_HORA := '11:00';\n"
    "      ELSE\n"
    "        V_HORA := '17:00';\n"
    "      END IF;\n"
    "      INSERT INTO MORVA_VEN.PARAMETROS_DT_ENTREGA_PED\n"
    "        (ID_PARAMETROS_DT_ENTREGA_PED, CODIGO_EMPRESA, DIA_SEMANA, ATE_HORARIO, ATE_NUMERO_DIAS,\n"
    "         APOS_HORARIO, APOS_NUMERO_DIAS)\n"
    "      VALUES\n"
    "        (MORVA_VEN.SQ_PARAMETROS_DT_ENTREGA_PED.NEXTVAL, :CODIGO_EMPRESA, I,\n"
    "         TO_NUMBER(SUBSTR(V_HORA, 1, 2)) / 24 + TO_NUMBER(SUBSTR(V_HORA, 4, 2)) / 24 / 60,\n"
    "         CASE WHEN I = 7 THEN 2 ELSE 1 END,\n"
    "         TO_NUMBER(SUBSTR(V_HORA, 1, 2)) / 24 + TO_NUMBER(SUBSTR(V_HORA, 4, 2)) / 24 / 60,\n"
    "         CASE WHEN I = 7 THEN 3 ELSE 2 END);\n"
    "    END LOOP;\n"
    "  END IF;\n"
    "  COMMIT;\n"
    "END;";

// The general rows copied, weekday by weekday, into a set of a region or a line (0 for none).
const char* const kInserirExcecao =
    "BEGIN\n"
    "  FOR R IN (SELECT DIA_SEMANA, ATE_HORARIO, ATE_NUMERO_DIAS, APOS_HORARIO, APOS_NUMERO_DIAS\n"
    "              FROM MORVA_VEN.PARAMETROS_DT_ENTREGA_PED\n"
    "             WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    "               AND SEQUENCIAL_REGIAO_VENDA IS NULL\n"
    "               AND SEQUENCIAL_LINHA IS NULL\n"
    "             ORDER BY DIA_SEMANA) LOOP\n"
    "    INSERT INTO MORVA_VEN.PARAMETROS_DT_ENTREGA_PED\n"
    "      (ID_PARAMETROS_DT_ENTREGA_PED, CODIGO_EMPRESA, DIA_SEMANA, ATE_HORARIO, ATE_NUMERO_DIAS,\n"
    "       APOS_HORARIO, APOS_NUMERO_DIAS, SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_LINHA)\n"
    "    VALUES\n"
    "      (MORVA_VEN.SQ_PARAMETROS_DT_ENTREGA_PED.NEXTVAL, :CODIGO_EMPRESA, R.DIA_SEMANA, R.ATE_HORARIO,\n"
    "       R.ATE_NUMERO_DIAS, R.APOS_HORARIO, R.APOS_NUMERO_DIAS,\n"
    "       DECODE(:SEQUENCIAL_REGIAO_VENDA, 0, NULL, :SEQUENCIAL_REGIAO_VENDA),\n"
    "       DECODE(:SEQUENCIAL_LINHA, 0, NULL, :SEQUENCIAL_LINHA));\n"
    "  END LOOP;\n"
    "  COMMIT;\n"
    "END;";

// Turns the unfilled places of an hour mask into zeros, so "1_:3_" becomes "10:30" and "__:__"
// becomes "00:00". The text is taken by value, so the caller's string is untouched, and an empty
// text stays empty.
std::string SemBrancos(std::string texto) {
    for (char& c : texto)
        if (c == '_' || c == ' ') c = '0';
    return texto;
}

} // namespace

// Wires queries, grids and clicks in dependency order: a query exists before its events are set
// and before a grid receives its data source, and the tab control exists before the hours grid
// names it as parent. Nothing is opened directly here; the hours and tabs are loaded later, from
// Passo or from the switch.
TPaginaDatasEntrega::TPaginaDatasEntrega(TF_ParametrosVendaDetalhe& j) : TPaginaDetalhe(j) {
    Consulta(Q_TabelaHorariosDataEntrega, DS_TabelaHorariosDataEntrega, "Q_TabelaHorariosDataEntrega",
             SqlHorarios());
    rtl::TFDQuery& h = *Q_TabelaHorariosDataEntrega;
    EmCache(h, "MORVA_VEN.PARAMETROS_DT_ENTREGA_PED", "ID_PARAMETROS_DT_ENTREGA_PED");
    // The flags are set again after each opening, when the fields are there. The three fields in
    // the second call are computed by the SELECT and are not stored under those names in the
    // table.
    h.AfterOpen = [](rtl::TDataSet* d) {
        TCF_Global_FormXE::SetFlagKey(*d, {"ID_PARAMETROS_DT_ENTREGA_PED"});
        TCF_Global_FormXE::SetFlagField(*d, {"DESC_ATE_HORARIO", "DESC_APOS_HORARIO", "DESCRICAO_SEMANA"},
                                        {});
    };
    // The user types only the first hour and the first number of days; the rest of the row is
    // derived here. What was typed in the two APOS columns is overwritten on every post, so the
    // second limit always follows the first.
    h.BeforePost = [](rtl::TDataSet* d) {
        const std::string texto = SemBrancos(d->FieldByName("DESC_ATE_HORARIO")->AsString());
        // Hours are read from places 0 and 1 and minutes from 3 and 4, with the separator between
        // them. "23:59" passes, "24:00" fails on the hour and "12:60" on the minutes. Abort then
        // ends the post before any of the derived fields is written.
        if (texto.size() >= 5 &&
            (std::atoi(texto.substr(0, 2).c_str()) > 23 || std::atoi(texto.substr(3, 2).c_str()) > 59)) {
            rtl::MessageDlg(kHoraInvalida, rtl::mtError, {rtl::mbOK});
            rtl::Abort();
        }
        // The numeric columns hold an hour as a fraction of a day, the form the insert block for
        // the general set also uses: 17:30 is 17/24 + 30/1440, about 0.729. An empty text is
        // stored as 0. The same fraction goes into both the until and the after column.
        const double fracao = texto.empty() ? 0.0 : ConverteHoraFracaoDia(texto);
        d->FieldByName("ATE_HORARIO")->SetValue(rtl::Variant(fracao));
        d->FieldByName("DESC_APOS_HORARIO")->SetValue(rtl::Variant(texto));
        d->FieldByName("APOS_HORARIO")->SetValue(rtl::Variant(fracao));
        // The day count after the hour is one more than the count up to it: 1 day until 17:00
        // gives 2 days after 17:00.
        d->FieldByName("APOS_NUMERO_DIAS")
            ->SetValue(rtl::Variant(d->FieldByName("ATE_NUMERO_DIAS")->AsFloat() + 1));
    };
    h.AfterPost = [](rtl::TDataSet* d) { AplicaJa(d); };

    Consulta(Q_DescricaoAbaDataEntrega, DS_DescricaoAbaDataEntrega, "Q_DescricaoAbaDataEntrega", kAbas);
    // This block runs only when the switch is turned on. It gives weekdays 1 to 6 the hour 17:00
    // with 1 and 2 days, and weekday 7 the hour 11:00 with 2 and 3 days. It commits by itself, so
    // the rows remain even if the user later cancels the edit of the parameter row.
    Consulta(Q_InserirDataEntregaGeral, DS_InserirDataEntregaGeral, "Q_InserirDataEntregaGeral",
             kInserirGeral);
    // Copies whatever general rows exist at that moment; later changes to the general set do not
    // reach the copies. Its DECODE turns a 0 parameter into NULL, which is how the hours query
    // tells a general row from one of a region or a line. Like the general block, it commits by
    // itself.
    Consulta(Q_InserirExcecaoDataEntrega, DS_InserirExcecaoDataEntrega, "Q_InserirExcecaoDataEntrega",
             kInserirExcecao);

    Consulta(Q_ExcecoesUsuarioDataEntrega, DS_ExcecoesUsuarioDataEntrega, "Q_ExcecoesUsuarioDataEntrega",
             "SELECT U.ID_USUARIO_EXCECAO_DT_ENTREGA, U.CODIGO_EMPRESA, U.USUARIO\n"
             "  FROM MORVA_VEN.USUARIO_EXCECAO_DT_ENTREGA U\n WHERE U.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
             " ORDER BY U.USUARIO");
    rtl::TFDQuery& u = *Q_ExcecoesUsuarioDataEntrega;
    EmCache(u, "MORVA_VEN.USUARIO_EXCECAO_DT_ENTREGA", "ID_USUARIO_EXCECAO_DT_ENTREGA");
    LigaEmpresa(u);
    // Key and company are filled as soon as a row is inserted, so SpeedButton45Click has only the
    // user name left to set before posting.
    u.AfterInsert = [this](rtl::TDataSet* d) {
        d->FieldByName("ID_USUARIO_EXCECAO_DT_ENTREGA")
            ->SetValue(rtl::Variant(ProximoSequencial("MORVA_VEN.SQ_USUARIO_EXCECAO_DT_ENTREGA")));
        d->FieldByName("CODIGO_EMPRESA")->SetValue(rtl::Variant(janela.Numero("CODIGO_EMPRESA")));
    };

    // The tab control is created in code rather than in the field list, and it must come before
    // the grid below, which names it as its parent. A single grid serves all the tabs: changing
    // the tab only reloads its query with other parameters.
    tabControlDataEntrega = Cria<rtl::TTabControl>(&janela, "tabControlDataEntrega",
                                                   C<rtl::TWinControl>("tabValidarDataEntrega"));
    tabControlDataEntrega->OnChange = [this](rtl::TObject*) { tabControlDataEntregaChange(); };
    rtl::TcxGridDBTableView* grade =
        Grade("cxGridDataEntregaPedido", "tabControlDataEntrega", DS_TabelaHorariosDataEntrega.get(),
              {"DESCRICAO_SEMANA=Dia Semana", "DESC_ATE_HORARIO=Até Horário",
               "ATE_NUMERO_DIAS=Data Entrega Maior ou  Igual Data Emissão mais 'n' dias",
               "DESC_APOS_HORARIO=Após Horário",
               "APOS_NUMERO_DIAS=Data Entrega Maior ou Igual Data Emissão mais 'n' dias"});
    grade->OptionsData.Editing = true;
    Grade("cxGridUsuarioDataEntrega", "tabExcecoes", DS_ExcecoesUsuarioDataEntrega.get(),
          {"USUARIO=Usuário"});

    Clique("ckbValidarDataEntregaPedido", [this] { cxDBCheckBox1PropertiesEditValueChanged(); });
    Clique("btnAdicionarExcecaoRegiaoVenda", [this] { btnAdicionarExcecaoRegiaoVendaClick(); });
    Clique("btnExcluirExcecaoRegiaoVenda", [this] { btnExcluirExcecaoRegiaoVendaClick(); });
    Clique("SpeedButton45", [this] { SpeedButton45Click(); });
    Clique("SpeedButton46", [this] { SpeedButton46Click(); });
}

// Each data source is released before the query it was created with, so it does not outlive its
// dataset.
TPaginaDatasEntrega::~TPaginaDatasEntrega() {
    DS_TabelaHorariosDataEntrega.reset();
    Q_TabelaHorariosDataEntrega.reset();
    DS_DescricaoAbaDataEntrega.reset();
    Q_DescricaoAbaDataEntrega.reset();
    DS_ExcecoesUsuarioDataEntrega.reset();
    Q_ExcecoesUsuarioDataEntrega.reset();
}

// The window drives the page by step names, and a name not listed here does nothing. The first
// step rebuilds tabs and hours from the stored switch, the second reloads the exempt users and the
// third decides whether the kind of exception may be changed.
void TPaginaDatasEntrega::Passo(const std::string& passo) {
    if (passo == "CancelamentoPedido") HabilitaDataEntrega();
    if (passo == "HorarioDigitacao") Reabre(*Q_ExcecoesUsuarioDataEntrega);
    if (passo == "TipoValidacaoData") HabilitaTipoValidacao();
}

// The flag matters as much as the disabling: HabilitaDataEntrega, HabilitaTipoValidacao and the
// tab change run again later and would turn controls back on if they did not test it. Tabs can
// still be changed, so the sets stay readable.
void TPaginaDatasEntrega::SomenteLeitura() {
    somenteLeitura_ = true;
    Habilita(
        {"btnAdicionarExcecaoRegiaoVenda", "btnExcluirExcecaoRegiaoVenda", "SpeedButton45", "SpeedButton46"},
        false, rtl::clBtnFace);
    if (auto* g = C<rtl::TcxGridDBTableView>("cxGridDataEntregaPedidoDBTableView1"))
        g->OptionsData.Editing = false;
}

void TPaginaDatasEntrega::HabilitaTipoValidacao() {
    if (auto* r = C<rtl::TControl>("rdgTipoValidacaoData"))
        r->SetEnabled(!somenteLeitura_ && tabControlDataEntrega->Tabs().Count() == 1);
}

// Turning the switch on creates the general set if needed and loads the tabs; turning it off
// deletes the sets after a question. Unless Mostrando() holds and the page is writable, the data
// is left alone and only the state of the radio is refreshed.
void TPaginaDatasEntrega::cxDBCheckBox1PropertiesEditValueChanged() {
    if (Mostrando() && !SomenteLeituraAtivo()) {
        auto* caixa = C<rtl::TDBCheckBox>("ckbValidarDataEntregaPedido");
        if (caixa != nullptr && caixa->Checked()) {
            rtl::TFDQuery& q = *Q_InserirDataEntregaGeral;
            q.ParamByName("CODIGO_EMPRESA").SetAsFloat(janela.Numero("CODIGO_EMPRESA"));
            q.ExecSQL();
            HabilitaDataEntrega();
        } else if (Q_TabelaHorariosDataEntrega->Active() && !Q_TabelaHorariosDataEntrega->IsEmpty()) {
            if (rtl::MessageDlg(
                    "Atenção! Está operação irá excluir toda a parametrização de Data Entrega. Deseja "
                    "continuar?",
                    rtl::mtWarning, {rtl::mbYes, rtl::mbNo}) == rtl::mrYes) {
                // The delete filters by company alone, so the general set and all region and line
                // sets go together. It runs on the connection of the hours query.
                rtl::TFDQuery apaga;
                apaga.Connection = Q_TabelaHorariosDataEntrega->Connection;
                apaga.SQL.SetText("DELETE FROM MORVA_VEN.PARAMETROS_DT_ENTREGA_PED WHERE CODIGO_EMPRESA = "
                                  ":CODIGO_EMPRESA");
                apaga.ParamByName("CODIGO_EMPRESA").SetAsFloat(janela.Numero("CODIGO_EMPRESA"));
                apaga.ExecSQL();
                // HabilitaDataEntrega goes by the value of the field, not by the check box, and
                // with the switch at 0 it closes both queries. The old captions would stay on the
                // tab control, so they are cleared separately.
                HabilitaDataEntrega();
                tabControlDataEntrega->Tabs().Clear();
            } else {
                // Only the switch goes back: the row's other changes stay.
                Poe("VALIDAR_DATA_ENTREGA_PEDIDO", rtl::Variant(std::int64_t(1)));
                // Resetting the link makes the box read the field again; otherwise it could go on
                // showing the unchecked state the user had just refused. The cast gives null for a
                // missing box, which is then skipped.
                if (auto* b = dynamic_cast<rtl::TDBBinding*>(caixa)) b->DataLink().Reset();
            }
        }
    }
    HabilitaTipoValidacao();
}

// Brings the page into line with the stored switch. When it is off, both queries are closed, which
// also makes SequencialDaAba answer 0 and the delete handler return early. When it is on,
// everything is reloaded with Geral selected.
void TPaginaDatasEntrega::HabilitaDataEntrega() {
    const bool ativo = janela.Numero("VALIDAR_DATA_ENTREGA_PEDIDO") == 1;
    Habilita({"btnAdicionarExcecaoRegiaoVenda", "btnExcluirExcecaoRegiaoVenda"}, ativo && !somenteLeitura_,
             rtl::clBtnFace);
    tabControlDataEntrega->SetEnabled(ativo);
    if (!ativo) {
        Q_TabelaHorariosDataEntrega->Close();
        Q_DescricaoAbaDataEntrega->Close();
        return;
    }
    CarregaAbasDataEntrega(0);
}

// Rebuilds all the tabs and selects the one whose SEQUENCIAL equals the argument. Passing 0
// selects Geral, and so does a sequence that is not found, because the choice starts at 0. Callers
// use it after every insert or delete of a set, so that captions and positions match the table
// again.
void TPaginaDatasEntrega::CarregaAbasDataEntrega(double valor) {
    rtl::TFDQuery& abas = *Q_DescricaoAbaDataEntrega;
    abas.Close();
    abas.ParamByName("CODIGO_EMPRESA").SetAsFloat(janela.Numero("CODIGO_EMPRESA"));
    abas.Open();
    tabControlDataEntrega->Tabs().Clear();
    int escolhida = 0;
    for (abas.First(); !abas.Eof(); abas.Next()) {
        const int indice = abas.FieldByName("INDICE")->AsInteger();
        auto& t = tabControlDataEntrega->Tabs();
        // The rows arrive sorted by INDICE, so each insert normally lands at the end. The minimum
        // keeps the position within the present count: an index of 3 with two tabs is inserted at
        // 2.
        t.Insert(std::min(indice, t.Count()), abas.FieldByName("DESCRICAO")->AsString());
        if (abas.FieldByName("SEQUENCIAL")->AsFloat() == valor) escolhida = indice;
    }
    tabControlDataEntrega->SetTabIndex(escolhida);
    // The hours are loaded by a direct call, so the grid is refreshed even when setting the index
    // in code raises no change event.
    tabControlDataEntregaChange();
}

// Translates a tab position into the key of its region or line by walking the tab query, which
// moves that query's cursor. A closed query, an index of -1 and Geral all give 0, which the
// callers treat as the general set.
double TPaginaDatasEntrega::SequencialDaAba(int indice) {
    rtl::TFDQuery& abas = *Q_DescricaoAbaDataEntrega;
    if (!abas.Active()) return 0;
    for (abas.First(); !abas.Eof(); abas.Next())
        if (abas.FieldByName("INDICE")->AsInteger() == indice)
            return abas.FieldByName("SEQUENCIAL")->AsFloat();
    return 0;
}

void TPaginaDatasEntrega::tabControlDataEntregaChange() {
    const double valor = SequencialDaAba(tabControlDataEntrega->TabIndex());
    rtl::TFDQuery& q = *Q_TabelaHorariosDataEntrega;
    q.Close();
    q.ParamByName("CODIGO_EMPRESA").SetAsFloat(janela.Numero("CODIGO_EMPRESA"));
    const bool regiao = janela.Texto("TIPO_VALIDACAO_DATA_ENTREGA") == "R";
    q.ParamByName("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(regiao ? valor : 0);
    q.ParamByName("SEQUENCIAL_LINHA").SetAsFloat(regiao ? 0 : valor);
    q.Open();
    // In read-only mode the hours are still loaded, but the method leaves before it could enable
    // the buttons again. Otherwise exclusion is offered only for a key above 0, so not for Geral.
    if (somenteLeitura_) return;
    Habilita({"btnAdicionarExcecaoRegiaoVenda"}, true, rtl::clBtnFace);
    Habilita({"btnExcluirExcecaoRegiaoVenda"}, valor > 0, rtl::clBtnFace);
}

void TPaginaDatasEntrega::btnAdicionarExcecaoRegiaoVendaClick() {
    if (SomenteLeituraAtivo() || janela.MainTable == nullptr) return;
    // The exception set belongs to the row as the rule book lets it be stored.
    if (EmEdicao(janela.MainTable)) {
        // The post stores pending changes before the copy, and an exception raised by it leaves
        // the method with no set created. Edit then returns the row to editing, so the user can go
        // on where he was.
        janela.MainTable->Post();
        janela.MainTable->Edit();
    }
    // The button is examined after the post, so if posting has disabled it, no set is created.
    auto* botao = C<rtl::TControl>("btnAdicionarExcecaoRegiaoVenda");
    if (botao == nullptr || !botao->Enabled()) return;
    rtl::TFDQuery& copia = *Q_InserirExcecaoDataEntrega;
    copia.ParamByName("CODIGO_EMPRESA").SetAsFloat(janela.Numero("CODIGO_EMPRESA"));
    if (janela.Texto("TIPO_VALIDACAO_DATA_ENTREGA") == "R") {
        // The search lists only regions of this company that have no set yet, which keeps a region
        // from being given a second group of rows. A null answer means nothing was chosen, and the
        // tabs stay as they are.
        const rtl::Variant regiao = F_PesquisaGlobalXE->Open(
            "SELECT RV.SEQUENCIAL_REGIAO_VENDA \"Código\",        RV.NOME \"Descrição\"   FROM "
            "MORVA_FIN.REGIAO_VENDA "
            "RV  WHERE RV.CODIGO_EMPRESA =  " +
                Empresa() +
                "\n   AND NOT EXISTS (SELECT 1 \n     FROM MORVA_VEN.PARAMETROS_DT_ENTREGA_PED P\n    WHERE "
                "P.CODIGO_EMPRESA = RV.CODIGO_EMPRESA\n      AND P.SEQUENCIAL_REGIAO_VENDA = "
                "RV.SEQUENCIAL_REGIAO_VENDA)\n  ORDER BY RV.NOME ASC",
            1, 2, 2, morva::pgWordSearch, "");
        if (!regiao.IsNull()) {
            copia.ParamByName("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(regiao.AsFloat());
            copia.ParamByName("SEQUENCIAL_LINHA").SetAsFloat(0);
            copia.ExecSQL();
            CarregaAbasDataEntrega(regiao.AsFloat());
        }
    } else {
        const rtl::Variant codigo = F_PesquisaGlobalXE->Open(
            "SELECT L.CODIGO_LINHA \"Código\",        L.DESCRICAO  \"Descrição\"   FROM MORVA_VEN.LINHA L  "
            "WHERE "
            "NOT EXISTS (SELECT 1                      FROM MORVA_VEN.PARAMETROS_DT_ENTREGA_PED P            "
            "     "
            "    WHERE P.CODIGO_EMPRESA = " +
                Empresa() + "\nAND P.SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA )\nORDER BY L.DESCRICAO  ASC",
            1, 2, 2, morva::pgWordSearch, "");
        if (!codigo.IsNull()) {
            // For lines the search returns CODIGO_LINHA, while the sets are keyed by
            // SEQUENCIAL_LINHA, so the code has to be translated before the copy. A region needs
            // no such step, since its search returns the sequence itself.
            const rtl::Variant linha =
                BuscaValor("MORVA_VEN.LINHA", "SEQUENCIAL_LINHA", "CODIGO_LINHA", "", codigo);
            const double sequencial = linha.IsNull() ? 0 : ConverteTextoNumero(linha.AsString(), 0);
            copia.ParamByName("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(0);
            copia.ParamByName("SEQUENCIAL_LINHA").SetAsFloat(sequencial);
            copia.ExecSQL();
            CarregaAbasDataEntrega(sequencial);
        }
    }
    // The first exception raises the tab count from 1 to 2, which locks the kind of exception from
    // here on.
    HabilitaTipoValidacao();
}

// Removes the whole set of the selected tab. The caption is fetched only for a valid index, so
// with no tab selected the question shows an empty name and the test below then stops the delete.
void TPaginaDatasEntrega::btnExcluirExcecaoRegiaoVendaClick() {
    if (SomenteLeituraAtivo() || !Q_DescricaoAbaDataEntrega->Active()) return;
    const int aba = tabControlDataEntrega->TabIndex();
    std::string descricao;
    if (aba >= 0 && aba < tabControlDataEntrega->Tabs().Count())
        descricao = tabControlDataEntrega->Tabs()[aba];
    if (rtl::MessageDlg("Deseja excluir a Exceção por Região Venda (" + descricao + ")?", rtl::mtConfirmation,
                        {rtl::mbYes, rtl::mbNo}) != rtl::mrYes)
        return;
    // Position 0 is Geral, which is kept even after a yes; the general rows go only when the
    // switch is turned off.
    if (aba > 0 && Q_TabelaHorariosDataEntrega->Active() && !Q_TabelaHorariosDataEntrega->IsEmpty()) {
        const bool regiao = janela.Texto("TIPO_VALIDACAO_DATA_ENTREGA") == "R";
        const char* coluna = regiao ? "SEQUENCIAL_REGIAO_VENDA" : "SEQUENCIAL_LINHA";
        rtl::TFDQuery apaga;
        apaga.Connection = Q_TabelaHorariosDataEntrega->Connection;
        // The chosen name serves both as column and as parameter, giving for example
        // SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA. Its value comes from the current row of the grid;
        // any row will do, because all rows of a tab share the same key.
        apaga.SQL.SetText(
            std::string("DELETE FROM MORVA_VEN.PARAMETROS_DT_ENTREGA_PED WHERE CODIGO_EMPRESA = "
                        ":CODIGO_EMPRESA AND ") +
            coluna + " = :" + coluna);
        apaga.ParamByName("CODIGO_EMPRESA").SetAsFloat(janela.Numero("CODIGO_EMPRESA"));
        apaga.ParamByName(coluna).SetAsFloat(Q_TabelaHorariosDataEntrega->FieldByName(coluna)->AsFloat());
        apaga.ExecSQL();
        // The deleted tab no longer exists, so the page returns to Geral. If it was the last
        // exception, one tab remains and the call below releases the kind again.
        CarregaAbasDataEntrega(0);
    }
    HabilitaTipoValidacao();
}

// Adds an exempt user picked from the employees that have a user name and are not yet exempt in
// this company, so the search itself keeps duplicates out.
void TPaginaDatasEntrega::SpeedButton45Click() {
    if (SomenteLeituraAtivo() || janela.MainTable == nullptr) return;
    const rtl::Variant escolhido = F_PesquisaGlobalXE->Open(
        "SELECT F.USERNAME \"Usuário\" FROM MORVA_RH.FUNCIONARIO F WHERE F.USERNAME IS NOT NULL   AND "
        "NOT EXISTS(SELECT 1 FROM MORVA_VEN.USUARIO_EXCECAO_DT_ENTREGA PC WHERE PC.USUARIO = F.USERNAME AND "
        "PC.CODIGO_EMPRESA = " +
            Empresa() + ")",
        1, 1, 1, morva::pgWordSearch, "");
    if (escolhido.IsNull()) return;
    rtl::TFDQuery& q = *Q_ExcecoesUsuarioDataEntrega;
    if (!q.Active()) q.Open();
    q.Append();
    q.FieldByName("USUARIO")->SetValue(rtl::Variant(escolhido.AsString()));
    q.Post();
    // The row is applied before the reopening, which reads the table again. The reopening also
    // puts the new name in its alphabetical place, since Append had added it at the end.
    AplicaJa(&q);
    Reabre(q);
}

// Deletes the row the users grid stands on and applies it at once. An empty or closed query
// returns before the question is asked.
void TPaginaDatasEntrega::SpeedButton46Click() {
    rtl::TFDQuery& q = *Q_ExcecoesUsuarioDataEntrega;
    if (SomenteLeituraAtivo() || !q.Active() || q.IsEmpty()) return;
    if (rtl::MessageDlg("Deseja excluir o registro?", rtl::mtConfirmation, {rtl::mbYes, rtl::mbNo}) !=
        rtl::mrYes)
        return;
    q.Delete();
    AplicaJa(&q);
}

std::unique_ptr<TPaginaDetalhe> CriaPaginaDatasEntrega(TF_ParametrosVendaDetalhe& janela) {
    return std::make_unique<TPaginaDatasEntrega>(janela);
}

} // namespace melvanta::paginas
