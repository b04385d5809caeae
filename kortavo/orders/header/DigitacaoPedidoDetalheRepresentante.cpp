// TF_DigitacaoPedidoDetalhe: representative and sales team of an order in both typing modes (by
// sales region, by sales team), the delivery-date box and the customer order number.
#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/CabecalhoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

using namespace cabecalho;
using detalhe::Le;
using detalhe::Num;

namespace {

// Tells whether the user may see the orders of every user. The permission query is opened on the
// first call and then stays open, so later calls do not go to the database. No row means no
// permission. F_DigitacaoPedido must exist, since it is used unchecked.
bool VeTodosPedidos() {
    rtl::TQuery& q = *F_DigitacaoPedido->Q_VerificaPermissao;
    if (!q.Active()) q.Open();
    return !q.IsEmpty() && Num(q, "VISUALIZAR_PEDIDOS") != 0;
}

// The order's team when it restricts anything: set and not "0".
bool TemEquipe(rtl::TDataSet& p) {
    // The code is compared as trimmed text, so " 0 " counts as no team, just like a blank.
    const std::string e = rtl::Trim(rtl::VarToStr(Le(p, "CODIGO_EQUIPE_VENDA")));
    return !e.empty() && e != "0";
}

} // namespace

// Builds the search for a representative according to the typing mode, puts the choice into the
// order and then runs the exit checks of the box. Mode "R" goes by sales region, and every other
// value goes by sales team.
void TF_DigitacaoPedidoDetalhe::b_representanteClick(rtl::TObject*) {
    pedido::Foca(DBEdit1);
    rtl::TQuery& p = Pedido();
    std::string sql;
    if (vFiltro_digitacao_pedido != "R") {
        // Offers only representatives in teams to which the connected database user belongs.
        // DISTINCT is needed because a representative in two of those teams would otherwise be
        // listed twice.
        sql = "SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", R.NOME_FANTASIA \"Nome Fantasia\", R.RAZAO_SOCIAL "
              "\"Razão Social\"\n"
              "FROM MORVA_FIN.REPRESENTANTE R, MORVA_VEN.ENTIDADE E, MORVA_VEN.EQUIPE_VENDA_MEMBRO M,\n"
              " MORVA_VEN.EQUIPE_VENDA_USUARIO U, MORVA_VEN.EQUIPE_VENDA EV\n"
              "WHERE E.ID_ENTIDADE = R.ID_ENTIDADE AND M.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
              " AND U.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA AND U.USERNAME = USER AND EV.ID_EQUIPE_VENDA = "
              "M.ID_EQUIPE_VENDA";
        // The search takes finished SQL text without parameters, so the codes are written into it
        // as whole numbers.
        if (TemEquipe(p)) sql += "\n AND EV.CODIGO_EQUIPE_VENDA = " + Inteiro(Num(p, "CODIGO_EQUIPE_VENDA"));
    } else {
        sql = "SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", VE.NOME_FANTASIA \"Nome Fantasia\"\n"
              "FROM MORVA_FIN.REPRESENTANTE R, MORVA_VEN.ENTIDADE E, MORVA_VEN.V_ENTIDADE VE,\n"
              " MORVA_FIN.REGIAO_REPRESENTANTE RR\n"
              "WHERE E.ID_ENTIDADE = R.ID_ENTIDADE AND VE.ID_ENTIDADE = E.ID_ENTIDADE\n"
              " AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
              " AND EXISTS (SELECT 1 FROM MORVA_FIN.REGIAO_USUARIO RU WHERE RU.SEQUENCIAL_REGIAO_VENDA = "
              "RR.SEQUENCIAL_REGIAO_VENDA" +
              std::string(VeTodosPedidos() ? "" : " AND RU.USERNAME = USER") + ")";
        // The region and customer conditions are added only when the order already has those
        // values. An order with neither offers representatives of all regions the user may work
        // with.
        if (Num(p, "SEQUENCIAL_REGIAO_VENDA") != 0)
            sql += "\n AND RR.SEQUENCIAL_REGIAO_VENDA = " + Inteiro(Num(p, "SEQUENCIAL_REGIAO_VENDA"));
        // Keeps only representatives linked to the order's customer, leaving out links marked as
        // excluded by date or by user.
        if (!Le(p, "CODIGO_ENTIDADE_CLIENTE").IsNullOrEmpty())
            sql += "\n AND EXISTS (SELECT 1 FROM MORVA_FIN.CLIENTE_REPRESENTANTE CR, MORVA_FIN.CLIENTE C, "
                   "MORVA_VEN.ENTIDADE EC\n"
                   "   WHERE CR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND C.CODIGO_CLIENTE = "
                   "CR.CODIGO_CLIENTE\n"
                   "   AND EC.ID_ENTIDADE = C.ID_ENTIDADE AND EC.CODIGO_ENTIDADE = " +
                   Inteiro(Num(p, "CODIGO_ENTIDADE_CLIENTE")) +
                   "\n   AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL)";
    }
    const rtl::Variant v = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch);
    // No choice leaves the order and its fields as they were.
    if (v.IsNullOrEmpty()) return;
    p.FieldByName("CODIGO_ENTIDADE_REPRESENTANTE")->SetValue(v);
    // Setting the field in code does not count as leaving the box, so the exit handler is called
    // to check the code and fill in the name.
    DBEdit1Exit(DBEdit1);
    // The customer's checks are repeated because they may depend on the representative. In mode
    // "R" this is skipped while the order has no customer.
    if (vFiltro_digitacao_pedido != "R" || !Le(p, "CODIGO_ENTIDADE_CLIENTE").IsNullOrEmpty()) DBEdit4Exit(DBEdit4);
}

// Works in two parts. First a changed code is checked against the user's regions or teams; then,
// whether or not it was checked, the entity is looked up and the dependent fields are filled or
// cleared.
void TF_DigitacaoPedidoDetalhe::DBEdit1Exit(rtl::TObject*) {
    rtl::TQuery& p = Pedido();
    const double entidade = Num(p, "CODIGO_ENTIDADE_REPRESENTANTE");
    // A window whose close has begun is being left, as when leaving sets sair.
    const bool saindo = sair || ModalResult() != rtl::mrNone;
    // The check is skipped when the order was not altered or the window is closing, so that a
    // wrong code cannot hold the user in a window being left.
    if (entidade != 0 && RegistroAlterado(&p) && !saindo) {
        const bool todos = VeTodosPedidos();
        const std::string usuario = todos ? "" : " AND RU.USERNAME = USER";
        // Turns the entity code typed in the box into the representative code used by the region
        // and team tables. Both modes embed it, so both must bind ENTIDADE.
        const std::string representante = "SELECT R.CODIGO_REPRESENTANTE FROM MORVA_FIN.REPRESENTANTE R, "
                                          "MORVA_VEN.ENTIDADE E\n"
                                          "   WHERE E.ID_ENTIDADE = R.ID_ENTIDADE AND E.CODIGO_ENTIDADE = :ENTIDADE";
        if (vFiltro_digitacao_pedido == "R") {
            const double regiao = Num(p, "SEQUENCIAL_REGIAO_VENDA");
            pedido::Binds binds{{"ENTIDADE", entidade}};
            std::string sql = "/*PRG#270*/ SELECT 1 FROM MORVA_FIN.REGIAO_REPRESENTANTE RR\n"
                              "WHERE RR.CODIGO_REPRESENTANTE IN (" +
                              representante +
                              ")\n AND EXISTS (SELECT 1 FROM MORVA_FIN.REGIAO_USUARIO RU\n"
                              "   WHERE RU.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA" +
                              usuario + ")";
            // The bind is added together with its condition, so the parameter list always matches
            // the text. With region 7 there are two binds, with region 0 only ENTIDADE.
            if (regiao != 0) {
                sql += "\n AND RR.SEQUENCIAL_REGIAO_VENDA = :REGIAO";
                binds.push_back({"REGIAO", regiao});
            }
            if (!pedido::Existe(sql, binds)) {
                std::string texto;
                // The wording depends on whether the order has a region and, if so, on whether the
                // user sees all orders.
                if (regiao == 0)
                    texto = "Este representante não está relacionado com pelo menos uma região de venda ou \r"
                            "não há permissões nas regiões de venda para o usuário ! ";
                else if (todos)
                    texto = "Este representante não está relacionado com a região de venda ou \r"
                            "não há permissões na região de venda para o usuário ! ";
                else
                    texto = "Este representante não está relacionado com pelo a região de venda ou \r"
                            "não há permissões nas região de venda para o usuário ! ";
                pedido::Recusa(rtl::mtWarning, texto, DBEdit1);
            }
        } else if (vFiltro_digitacao_pedido == "E") {
            pedido::Binds binds{{"ENTIDADE", entidade}};
            std::string sql = "/*PRG#270*/ SELECT 1 FROM MORVA_VEN.EQUIPE_VENDA_MEMBRO M, "
                              "MORVA_VEN.EQUIPE_VENDA_USUARIO U,\n"
                              " MORVA_VEN.EQUIPE_VENDA EV\n"
                              "WHERE U.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA AND U.USERNAME = USER\n"
                              " AND EV.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA AND M.CODIGO_REPRESENTANTE IN (" +
                              representante + ")";
            // The team code is compared as text on both sides, because the order's value is also
            // read as text. Without a team, one shared team between user and representative is
            // enough.
            if (TemEquipe(p)) {
                sql += "\n AND TO_CHAR(EV.CODIGO_EQUIPE_VENDA) = :EQUIPE";
                binds.push_back({"EQUIPE", rtl::Trim(rtl::VarToStr(Le(p, "CODIGO_EQUIPE_VENDA")))});
            }
            if (!pedido::Existe(sql, binds))
                pedido::Recusa(rtl::mtWarning,
                               "Este representante não existe ou não está relacionado\r"
                               "com a Equipe de Venda informada !",
                               vRepresentanteDigitando ? nullptr : DBEdit1);
        }
    }
    // Stays false for a blank code or an unknown entity, and ends up in Agente_OK.
    bool achou = false;
    if (entidade > 0) {
        Q_Entidade->Close();
        Q_Entidade->ParamByName("CODIGO_ENTIDADE").SetAsFloat(entidade);
        Q_Entidade->Open();
        achou = !Q_Entidade->IsEmpty();
        // For an unknown entity the key is null, and the lookups below are made with that null
        // rather than with the previous representative's key.
        const rtl::Variant id = achou ? Q_Entidade->FieldByName("ID_ENTIDADE")->Value() : rtl::Variant::Null();
        const rtl::Variant codigo = BuscaValor("MORVA_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", "ID_ENTIDADE", "", id);
        PoeCampo("CODIGO_REPRESENTANTE", codigo);
        PoeCampo("NOME_REPRESENTANTE", BuscaValor("MORVA_VEN.ENTIDADE", "NOME_FANTASIA", "ID_ENTIDADE", "", id));
        // Searched by the representative code found two steps earlier, so this lookup has to stay
        // after it.
        PoeCampo("FORMA_PEDIDO",
                 BuscaValor("MORVA_FIN.REPRESENTANTE", "VENDA_PADRAO", "CODIGO_REPRESENTANTE", "", codigo));
        // Fills a team only where none was typed. The exit handler is then called so that the
        // team's description and key follow the code.
        if (vFiltro_digitacao_pedido == "E" && Le(p, "CODIGO_EQUIPE_VENDA").IsNullOrEmpty()) {
            PoeCampo("CODIGO_EQUIPE_VENDA", BuscaEquipeVendaPadrao(pedido::N(codigo)));
            dbEquipeVendaExit(dbEquipeVenda);
        }
    } else {
        // Without a code the dependent fields are cleared, so no name of an earlier representative
        // remains.
        PoeCampo("CODIGO_REPRESENTANTE", rtl::Variant::Null());
        PoeCampo("NOME_REPRESENTANTE", "");
        PoeCampo("FORMA_PEDIDO", "");
    }
    Visualiza_Descontos();
    Agente_OK = achou;
    // achou is tested first because the key is read from Q_Entidade, which has a row only then.
    // Agente_OK is already set, so it is true for an inactive entity too.
    if (achou && EntidadeAtiva(Q_Entidade->FieldByName("ID_ENTIDADE")->AsFloat()) == 0)
        pedido::Recusa(rtl::mtError,
                       "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
}

// Suggests a team only when there is exactly one candidate; with none or with two the answer is
// null and the user has to choose. A representative code of 0 drops that condition and considers
// all teams of the user. DISTINCT is what makes the count usable: one team with five members would
// otherwise give five rows and never be suggested.
rtl::Variant TF_DigitacaoPedidoDetalhe::BuscaEquipeVendaPadrao(double codigoRepresentante) {
    auto q = Abre("/*PRG#270*/ SELECT DISTINCT EV.ID_EQUIPE_VENDA, EV.CODIGO_EQUIPE_VENDA, EV.DESCRICAO\n"
                  "FROM MORVA_VEN.EQUIPE_VENDA EV, MORVA_VEN.EQUIPE_VENDA_MEMBRO M, MORVA_VEN.EQUIPE_VENDA_USUARIO U\n"
                  "WHERE M.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA AND U.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA\n"
                  " AND U.USERNAME = USER AND (:REPRESENTANTE = 0 OR M.CODIGO_REPRESENTANTE = :REPRESENTANTE)",
                  {{"REPRESENTANTE", codigoRepresentante}});
    if (q->RecordCount() != 1) return rtl::Variant::Null();
    return q->FieldByName("CODIGO_EQUIPE_VENDA")->Value();
}

void TF_DigitacaoPedidoDetalhe::b_EquipeVendaClick(rtl::TObject*) {
    pedido::Foca(dbEquipeVenda);
    // Lists just the teams of the connected user, the same condition by which dbEquipeVendaExit
    // looks the code up again.
    const rtl::Variant v = F_PesquisaGlobal5->Open(
        "SELECT DISTINCT EV.CODIGO_EQUIPE_VENDA \"Código\", EV.DESCRICAO \"Descrição\"\n"
        "FROM MORVA_VEN.EQUIPE_VENDA EV, MORVA_VEN.EQUIPE_VENDA_USUARIO U\n"
        "WHERE U.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA AND U.USERNAME = USER ORDER BY 2",
        1, 2, 1, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    Pedido().FieldByName("CODIGO_EQUIPE_VENDA")->SetValue(v);
    dbEquipeVendaExit(dbEquipeVenda);
}

void TF_DigitacaoPedidoDetalhe::dbEquipeVendaExit(rtl::TObject*) {
    rtl::TQuery& p = Pedido();
    // A blank code or an unaltered order ends here, leaving the description and key fields as they
    // are.
    if (Le(p, "CODIGO_EQUIPE_VENDA").IsNullOrEmpty() || !RegistroAlterado(&p)) return;
    auto q = Abre("/*PRG#270*/ SELECT EV.DESCRICAO, EV.ID_EQUIPE_VENDA\n"
                  "FROM MORVA_VEN.EQUIPE_VENDA EV, MORVA_VEN.EQUIPE_VENDA_USUARIO U\n"
                  "WHERE U.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA AND U.USERNAME = USER\n"
                  " AND TO_CHAR(EV.CODIGO_EQUIPE_VENDA) = :EQUIPE",
                  {{"EQUIPE", rtl::Trim(rtl::VarToStr(Le(p, "CODIGO_EQUIPE_VENDA")))}});
    // When the code is unknown or is not a team of this user, the description becomes empty and
    // the key null. The typed code itself stays and no message appears.
    PoeCampo("DESCRICAO_EQUIPE_VENDA", q->IsEmpty() ? rtl::Variant("") : q->FieldByName("DESCRICAO")->Value());
    PoeCampo("ID_EQUIPE_VENDA", q->IsEmpty() ? rtl::Variant::Null() : q->FieldByName("ID_EQUIPE_VENDA")->Value());
}

void TF_DigitacaoPedidoDetalhe::CheckBox1Click(rtl::TObject*) {
    // The date box is adjusted to the check mark first, and the customer's credit is recalculated
    // after it.
    HabilitaDataEntrega();
    AtualizaCreditoCliente();
}

void TF_DigitacaoPedidoDetalhe::DBEdit12Exit(rtl::TObject*) {
    rtl::TQuery& p = Pedido();
    const std::string numero = rtl::VarToStr(Le(p, "PEDIDO_CLIENTE"));
    // The number is written straight to the order's row by its own UPDATE and does not wait for
    // the order to be saved. A blank number is not written, so clearing the box leaves the stored
    // number in place.
    if (!PedidoOrigemSemNotaAutorizada() || numero.empty()) return;
    // Stored as typed: leading zeros and letters are part of the customer's number.
    pedido::Executa("/*PRG#270*/ UPDATE MORVA_VEN.PEDIDO SET PEDIDO_CLIENTE = :PEDIDO_CLIENTE\n"
                    "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                    {{"PEDIDO_CLIENTE", numero}, {"SEQUENCIAL_PEDIDO", Le(p, "SEQUENCIAL_PEDIDO")}});
}

} // namespace kortavo
