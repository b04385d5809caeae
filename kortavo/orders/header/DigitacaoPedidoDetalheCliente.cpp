// TF_DigitacaoPedidoDetalhe: the customer of an order: its lookup, the checks of its exit and the
// cascade it sets off (region, category, price table, condition, species, delivery place, registry
// data), and the representative taken from the customer when the order has none.
#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/framework/ChavesClausulaIn.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/CabecalhoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/vcl/Dialogs.h"

#include <set>

namespace kortavo {

// Defined in DigitacaoPedidoDetalheCategoria.cpp and declared here by hand, so both signatures
// must change together or the program no longer links.
std::string TextoCategorias(int filtro, const std::string& representante, const std::string& cliente,
                            const std::string& empresa, bool validacao);

using namespace cabecalho;
using detalhe::Le;
using detalhe::Num;

namespace {

// Raises a flag for the life of a scope and then puts back the value it found, not false. Nested
// guards therefore keep the flag up until the outermost ends, and an exception that leaves the
// scope restores it too.
struct Silencio {
    bool& f;
    bool antes;
    explicit Silencio(bool& flag) : f(flag), antes(flag) { f = true; }
    ~Silencio() { f = antes; }
};

// Key under which the representative's regions are kept in MORVA.CLAUSULA_IN; the customer lookup
// and the exit check both read the list through it.
constexpr int kRegioes = chave_clausula::kRegioesRepresentante;

const char* kSemRegiao = " Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o "
                         "cliente ou informe uma região \r na tela de seleção de pedidos.";

// Live links only: a removed link keeps its row with who removed it and when.
const char* kLigacaoViva = "CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL";

// The representative's regions under a key of their own; 0 alone when he has none.
void PoeRegioesRepresentante(const rtl::Variant& representante) {
    // The old list goes first, so regions of a representative handled earlier do not widen the
    // next search. Call this before running a query that reads the key.
    LimpaClausulaIn(kRegioes);
    auto q = Abre("/*PRG#270*/ SELECT DISTINCT SEQUENCIAL_REGIAO_VENDA FROM MORVA_FIN.REGIAO_REPRESENTANTE\n"
                  "WHERE CODIGO_REPRESENTANTE = :REPRESENTANTE",
                  {{"REPRESENTANTE", representante}});
    if (q->IsEmpty()) InsereClausulaIn(kRegioes, 0.0);
    for (q->First(); !q->Eof(); q->Next())
        InsereClausulaIn(kRegioes, q->Fields[0]->Value());
}

// The condition is pasted straight after the WHERE clause, so it must be empty or begin with AND.
// DISTINCT is needed because a customer joined to several representatives would otherwise be
// listed once for each.
std::string ListaClientes(const std::string& condicao) {
    return "SELECT DISTINCT VE.CODIGO_ENTIDADE \"Código\", VE.NOME_FANTASIA \"Fantasia\", VE.NOME \"Razão "
           "Social\",\n VE.CGC \"CNPJ\"\n"
           "FROM MORVA_VEN.V_ENTIDADE VE, MORVA_FIN.CLIENTE C, MORVA_FIN.CLIENTE_REPRESENTANTE CR\n"
           "WHERE C.ID_ENTIDADE = VE.ID_ENTIDADE AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE" +
           condicao + "\nORDER BY 2";
}

} // namespace

// The list is narrowed by what the order already has. Without the region filter it takes the
// representative's live links, or all customers when he is missing. With filter "R" it adds the
// order's region, or all the regions of the representative when the order has none.
void TF_DigitacaoPedidoDetalhe::B_ClienteClick(rtl::TObject*) {
    pedido::Foca(DBEdit4);
    rtl::TQuery& p = Pedido();
    const std::string viva = std::string(" AND ") + kLigacaoViva;
    const bool regiao = vFiltro_digitacao_pedido == "R";
    std::string sql;
    // Becomes true in the two cases where filter "R" is on and the representative is known; it
    // decides which routine handles the chosen customer.
    bool saida = false;
    if (!regiao) {
        sql = ListaClientes(Le(p, "CODIGO_REPRESENTANTE").IsNullOrEmpty()
                                ? ""
                                : "\n AND CR.CODIGO_REPRESENTANTE = " + Inteiro(Num(p, "CODIGO_REPRESENTANTE")) + viva);
    } else if (Le(p, "CODIGO_ENTIDADE_REPRESENTANTE").IsNullOrEmpty()) {
        sql = ListaClientes("");
    } else if (Num(p, "SEQUENCIAL_REGIAO_VENDA") != 0) {
        sql = ListaClientes("\n AND CR.CODIGO_REPRESENTANTE = " + Inteiro(Num(p, "CODIGO_REPRESENTANTE")) + viva +
                            "\n AND C.SEQUENCIAL_REGIAO_VENDA = " + Inteiro(Num(p, "SEQUENCIAL_REGIAO_VENDA")));
        saida = true;
    } else {
        // The region rows must be stored before the search opens, since the statement built next
        // reads them from CLAUSULA_IN.
        PoeRegioesRepresentante(Le(p, "CODIGO_REPRESENTANTE"));
        sql = ListaClientes("\n AND CR.CODIGO_REPRESENTANTE = " + Inteiro(Num(p, "CODIGO_REPRESENTANTE")) + viva +
                            "\n AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT CI.NUMERO FROM MORVA.CLAUSULA_IN CI "
                            "WHERE CI.CHAVE = " +
                            Inteiro(kRegioes) + ")");
        saida = true;
    }
    const rtl::Variant v = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    p.FieldByName("CODIGO_ENTIDADE_CLIENTE")->SetValue(v);
    // With representative and region filter in place the full exit runs. Otherwise the customer is
    // loaded first and CarregaClienteEntidade looks for a representative, running the exits itself
    // when it finds exactly one.
    if (saida) DBEdit4Exit(DBEdit4);
    else CarregaClienteEntidade();
}

void TF_DigitacaoPedidoDetalhe::DBEdit4Enter(rtl::TObject*) {
    // The code on entry is what DBEdit4Exit compares with to tell a changed customer. An exit
    // called from code does not pass through here and compares with the value of the last entry.
    vcodClienteAntigo = Num(Pedido(), "CODIGO_ENTIDADE_CLIENTE");
}

void TF_DigitacaoPedidoDetalhe::DBEdit4KeyDown(rtl::TObject*, rtl::Word& Key, rtl::TShiftState) {
    if (Key == rtl::VK_F3) {
        // F3 respects the button's state, so a locked customer cannot be changed from the
        // keyboard.
        if (B_Cliente->Enabled()) B_Cliente->Click();
    } else if (Key == rtl::VK_ESCAPE) {
        // Escape steps back to the representative's edit, or to the panel when that edit cannot
        // take the focus.
        if (!pedido::Foca(DBEdit1)) pedido::Foca(Panel_AgenteCliente);
    }
}

void TF_DigitacaoPedidoDetalhe::Q_ClienteAfterOpen(rtl::TDataSet* DataSet) {
    rtl::TQuery& p = Pedido();
    const double secoes = DataSet->IsEmpty() ? 0 : Num(*DataSet, "TEM_SECAO");
    if (p.State() == rtl::dsEdit || p.State() == rtl::dsInsert) Panel_Secao->SetVisible(secoes > 0);
    // A customer with sections gets its table through the section. The credit refresh reopens the
    // query for the same customer: the edit then stays as the customer's exit left it.
    const double cliente = DataSet->IsEmpty() ? 0 : Num(*DataSet, "CODIGO_CLIENTE");
    // The table edit is opened or closed just on a new order and just when the customer differs
    // from the one last seen. Trava receives the same value as the button's SetEnabled: with no
    // sections both get true.
    if (p.State() == rtl::dsInsert && cliente != clienteSecoes_) {
        Trava(DBEdit5, secoes <= 0);
        B_TabelaPreco->SetEnabled(secoes <= 0);
    }
    // Stored in every state, not just on insert, so the comparison above refers to the customer
    // last opened. An empty query stores 0.
    clienteSecoes_ = cliente;
    vExigeInfPedidoCompraXML = DataSet->IsEmpty() ? 0 : static_cast<int>(Num(*DataSet, "EXIGE_INF_PEDIDO_COMPRA_XML"));
}

namespace {

// Both queries are found by the entity code the user typed, not by CODIGO_CLIENTE, which the
// callers fill from the result. The customer query also depends on the order's company.
void AbreCliente(rtl::TQuery& entidade, rtl::TQuery& cliente, rtl::TDataSet& p) {
    entidade.Close();
    entidade.ParamByName("CODIGO_ENTIDADE").SetAsFloat(Num(p, "CODIGO_ENTIDADE_CLIENTE"));
    entidade.Open();
    cliente.Close();
    cliente.ParamByName("CODIGO_ENTIDADE").SetAsFloat(Num(p, "CODIGO_ENTIDADE_CLIENTE"));
    cliente.ParamByName("CODIGO_EMPRESA").SetAsFloat(Num(p, "CODIGO_EMPRESA"));
    cliente.Open();
}

} // namespace

// Completes an order that has a customer but no representative: it loads the customer, takes the
// region from his registry and looks for representatives with a live link to him who serve that
// region.
void TF_DigitacaoPedidoDetalhe::CarregaClienteEntidade() {
    rtl::TQuery& p = Pedido();
    // A window whose close has begun is being left, as when leaving sets sair.
    if (sair || ModalResult() != rtl::mrNone) return;
    if (!Le(p, "CODIGO_ENTIDADE_CLIENTE").IsNullOrEmpty() && RegistroAlterado(&p)) {
        AbreCliente(*Q_Entidade, *Q_Cliente, p);
        // CODIGO_CLIENTE must be written before the region is read and the representatives are
        // searched, since both use it as their key.
        PoeCampo("CODIGO_CLIENTE", Le(*Q_Cliente, "CODIGO_CLIENTE"));
        PoeCampo("NOME_CLIENTE", Le(*Q_Cliente, "NOME"));
        vUf_Cliente = rtl::VarToStr(Le(*Q_Cliente, "UF"));
    }
    const rtl::Variant regiao = BuscaValor("MORVA_FIN.CLIENTE", "SEQUENCIAL_REGIAO_VENDA", "CODIGO_CLIENTE", "",
                                           Le(p, "CODIGO_CLIENTE"));
    if (regiao.IsNullOrEmpty()) pedido::Recusa(rtl::mtInformation, kSemRegiao);
    PoeCampo("SEQUENCIAL_REGIAO_VENDA", regiao);
    PoeCampo("REGIAO_VENDA", BuscaValor("MORVA_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA", "", regiao));
    // DISTINCT matters here: the number of rows is taken below as the number of representatives. A
    // representative counts when he serves the customer's region and that region is assigned to at
    // least one user.
    auto q = Abre(std::string("/*PRG#270*/ SELECT DISTINCT EC.CODIGO_ENTIDADE, ER.CODIGO_ENTIDADE "
                              "ENTIDADE_REPRESENTANTE\n"
                              "FROM MORVA_FIN.CLIENTE_REPRESENTANTE CR, MORVA_FIN.CLIENTE C, MORVA_VEN.ENTIDADE EC,\n"
                              " MORVA_FIN.REPRESENTANTE R, MORVA_VEN.ENTIDADE ER, MORVA_FIN.REGIAO_REPRESENTANTE RR\n"
                              "WHERE C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE AND EC.ID_ENTIDADE = C.ID_ENTIDADE\n"
                              " AND C.CODIGO_CLIENTE = :CLIENTE AND ") +
                      kLigacaoViva +
                      "\n AND R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE AND ER.ID_ENTIDADE = R.ID_ENTIDADE\n"
                      " AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND RR.SEQUENCIAL_REGIAO_VENDA = :REGIAO\n"
                      " AND EXISTS (SELECT 1 FROM MORVA_FIN.REGIAO_USUARIO RU WHERE RU.SEQUENCIAL_REGIAO_VENDA = "
                      "RR.SEQUENCIAL_REGIAO_VENDA)",
                  {{"CLIENTE", Le(p, "CODIGO_CLIENTE")}, {"REGIAO", regiao}});
    // The focus goes to the panel when the customer edit cannot take it.
    if (q->IsEmpty())
        pedido::Recusa(rtl::mtWarning, "Não existe Representante relacionado com este cliente!",
                       DBEdit4->CanFocus() ? static_cast<rtl::TWinControl*>(DBEdit4) : Panel_AgenteCliente);
    // With several representatives none is chosen and the field stays empty for the user to fill.
    const bool unico = q->RecordCount() == 1;
    // The routine runs for an order without representative: his only one is taken even when the
    // representative edit is still empty.
    if (unico) {
        // The representative is written before the exits run. DBEdit4Exit calls this routine just
        // while that field is empty, so filling it first is what stops the two from calling each
        // other without end.
        PoeCampo("CODIGO_ENTIDADE_REPRESENTANTE", q->FieldByName("ENTIDADE_REPRESENTANTE")->Value());
        DBEdit1Exit(DBEdit1);
        DBEdit4Exit(DBEdit4);
    }
}

// The first customer or representative table of a query, copied to the order.
void TF_DigitacaoPedidoDetalhe::AplicaTabelaCliente(rtl::TQuery& q, bool travaSeUnica) {
    // Shared by the customer's and the representative's tables. The query must return the columns
    // read here by name, positioned on the row to use; the caller decides whether the choice is
    // final.
    TF_DigitacaoPedido& lista = *F_DigitacaoPedido;
    PoeCampo("NUMERO_TABELA", q.FieldByName("NUMERO_TABELA")->Value());
    PoeCampo("SEQUENCIAL_TABELA_PRECO", q.FieldByName("SEQUENCIAL_TABELA_PRECO")->Value());
    PoeCampo("DESCRICAO_TABELA_PRECO", q.FieldByName("DESCRICAO")->Value());
    PoeCampo("TIPO_PRECO", q.FieldByName("TIPO_PRECO")->Value());
    const std::string tipoQtde = q.FieldByName("TIPO_QTDE_NEGOCIADA")->AsString();
    const double variacao = q.FieldByName("VARIACAO_UNIDADE_VENDIDA")->AsFloat();
    PoeCampo("TIPO_QTDE_NEGOCIADA", tipoQtde);
    PoeCampo("VARIACAO_UNIDADE_VENDIDA", variacao);
    // A true travaSeUnica gives false to both the edit and the button, closing the choice; false
    // leaves the copied table as a suggestion.
    Trava(DBEdit5, !travaSeUnica);
    B_TabelaPreco->SetEnabled(!travaSeUnica);
    TabelaPreco_OK = true;
    // Both flags need a variation of exactly 1 and different types, so at most one is on: "P" for
    // the product mix, "I" for the item.
    lista.vExibirQtdeNegociadaMixProduto = tipoQtde == "P" && variacao == 1;
    lista.vQtdeNegociadaPorItem = tipoQtde == "I" && variacao == 1;
    // The columns follow a looser rule than the flags. A variation of 2 shows both columns while
    // neither flag is set.
    for (const char* c : {"UNIDADES_VENDIDAS", "PRECO_MINIMO"})
        cxGridItensDBTV->GetColumnByFieldName(c)->Visible = variacao > 0;
}

// Runs when the user leaves the edit, after a lookup and from CarregaClienteEntidade. The numbered
// steps build on each other: the customer's code feeds region, category, table, condition and
// species in that order, and each later query binds what an earlier step wrote to the order.
// Reordering them would search with the previous customer's data.
void TF_DigitacaoPedidoDetalhe::DBEdit4Exit(rtl::TObject*) {
    rtl::TQuery& p = Pedido();
    TF_DigitacaoPedido& lista = *F_DigitacaoPedido;
    rtl::TQuery& par = *lista.Q_Parametros;
    const bool editando = p.State() == rtl::dsEdit || p.State() == rtl::dsInsert;
    // A window whose close has begun is being left: the checks and the cascade do not run.
    const bool saindo = sair || ModalResult() != rtl::mrNone;
    // 1
    if (rtl::Trim(DBEdit4->Text()).empty()) {
        // Clearing the edit erases the customer's code, name and state on an order being edited,
        // and none of the later steps run.
        if (editando) {
            PoeCampo("CODIGO_CLIENTE", rtl::Variant::Null());
            PoeCampo("NOME_CLIENTE", "");
            vUf_Cliente.clear();
        }
        return;
    }
    // 2, 3
    if (Le(p, "CODIGO_ENTIDADE_REPRESENTANTE").IsNullOrEmpty() && !Le(p, "CODIGO_ENTIDADE_CLIENTE").IsNullOrEmpty() &&
        RegistroAlterado(&p)) {
        // The exits it runs again leave the start of item entry to this one.
        Silencio s(emCascata_);
        // This may run the whole exit once, nested, with the flag up. When it returns the guard is
        // gone, and if a representative was found the cascade below runs again in this outer call,
        // which is the one allowed to start item entry.
        CarregaClienteEntidade();
    }
    vcodClienteNovo = Num(p, "CODIGO_ENTIDADE_CLIENTE");
    // Decides whether the region on the order still belongs to this customer, and whether the
    // credit flag and the freight mode are renewed at the end.
    const bool mudou = vcodClienteAntigo != vcodClienteNovo;
    // 4
    if (!Le(p, "CODIGO_ENTIDADE_REPRESENTANTE").IsNullOrEmpty() && !Le(p, "CODIGO_ENTIDADE_CLIENTE").IsNullOrEmpty() &&
        RegistroAlterado(&p) && !saindo) {
        // The fields this cascade fills start item entry once, at its end.
        Silencio cascata(emCascata_);
        // 5
        const std::string ligacao = std::string("/*PRG#270*/ SELECT 1 FROM MORVA_FIN.CLIENTE_REPRESENTANTE CR, "
                                                "MORVA_FIN.CLIENTE C, MORVA_VEN.ENTIDADE E\n"
                                                "WHERE CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND E.ID_ENTIDADE = "
                                                "C.ID_ENTIDADE\n"
                                                " AND E.CODIGO_ENTIDADE = :ENTIDADE AND CR.CODIGO_REPRESENTANTE = "
                                                ":REPRESENTANTE AND ") +
                                    kLigacaoViva;
        pedido::Binds binds{{"ENTIDADE", Le(p, "CODIGO_ENTIDADE_CLIENTE")},
                            {"REPRESENTANTE", Le(p, "CODIGO_REPRESENTANTE")}};
        // Without the region filter a live link between customer and representative is enough.
        if (vFiltro_digitacao_pedido != "R") {
            if (!pedido::Existe(ligacao, binds))
                pedido::Recusa(rtl::mtWarning, "Este Cliente não é deste Representante!", DBEdit4);
        } else {
            bool existe;
            // The order's region is used as a test just while the customer is the same. After a
            // change it may be the former customer's, so any region of the representative is
            // accepted and step 8 reads the new one.
            if (Num(p, "SEQUENCIAL_REGIAO_VENDA") != 0 && !mudou) {
                // REGIAO is bound in this branch alone because the other statement has no such
                // marker.
                binds.push_back({"REGIAO", Le(p, "SEQUENCIAL_REGIAO_VENDA")});
                existe = pedido::Existe(ligacao + " AND C.SEQUENCIAL_REGIAO_VENDA = :REGIAO", binds);
            } else {
                PoeRegioesRepresentante(Le(p, "CODIGO_REPRESENTANTE"));
                existe = pedido::Existe(ligacao + " AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT CI.NUMERO FROM "
                                                  "MORVA.CLAUSULA_IN CI WHERE CI.CHAVE = " +
                                            Inteiro(kRegioes) + ")",
                                        binds);
            }
            // Unlike the refusal without the region filter, this one erases the customer code
            // before aborting. Abort raises an exception, so no later step runs and the guard puts
            // the flag back on the way out.
            if (!existe) {
                rtl::MessageDlg("Este Cliente não é deste Representante ou o Cliente não pertence a Região de "
                                "Venda informada!",
                                rtl::mtWarning, {rtl::mbOK});
                PoeCampo("CODIGO_ENTIDADE_CLIENTE", rtl::Variant::Null());
                pedido::Foca(DBEdit4);
                rtl::Abort();
            }
        }
        // saindo was taken at the start, while sair is read again here. Leaving that began in
        // between skips steps 6 to 13, but the registry checks and the panels after them still
        // run.
        if (!sair) {
            // 6
            PoeCampo("ID_ESPECIE_COBRANCA", rtl::Variant::Null());
            // Reopened before the copies below. Step 10 also reads TEM_SECAO from this query, and
            // the later steps use the CODIGO_CLIENTE it yields.
            AbreCliente(*Q_Entidade, *Q_Cliente, p);
            PoeCampo("CODIGO_CLIENTE", Le(*Q_Cliente, "CODIGO_CLIENTE"));
            PoeCampo("NOME_CLIENTE", Le(*Q_Cliente, "NOME"));
            // Set before step 9, whose category exit reads it to decide on the export tab.
            vUf_Cliente = rtl::VarToStr(Le(*Q_Cliente, "UF"));
            Tab_Exp->SetTabVisible(vUf_Cliente == "EX");
            if (!Q_Cliente->IsEmpty()) {
                ConfiguraPainelCreditoRede();
                Label20->SetCaption(Q_Cliente->FieldByName("TIPO_LIMITE_PEDIDO")->AsString() == "D" ? "Limite p/ Dia"
                                                                                                   : "Limite p/ Pedido");
            }
            Visualiza_Descontos();
            // Says that a customer was loaded, not that he is active; that is checked in the last
            // lines of this method.
            Cliente_OK = true;
            // 7
            PreencheLocalEntrega();
            // 8
            if (!(Num(p, "SEQUENCIAL_REGIAO_VENDA") != 0 && !mudou)) {
                // Reached when the order has no region or the customer changed. An unchanged
                // customer keeps the region already on the order.
                const rtl::Variant regiao = BuscaValor("MORVA_FIN.CLIENTE", "SEQUENCIAL_REGIAO_VENDA",
                                                       "CODIGO_CLIENTE", "", Le(p, "CODIGO_CLIENTE"));
                if (regiao.IsNullOrEmpty()) pedido::Recusa(rtl::mtInformation, kSemRegiao);
                PoeCampo("SEQUENCIAL_REGIAO_VENDA", regiao);
            }
            PoeCampo("REGIAO_VENDA", BuscaValor("MORVA_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA", "",
                                                Le(p, "SEQUENCIAL_REGIAO_VENDA")));
            // 9
            if (Num(p, "SEQUENCIAL_CATEGORIA_PEDIDO") == 0 || RegistroAlterado(&p)) {
                // The company is passed empty, so these candidates are not narrowed by company
                // permission, unlike those of the category lookup.
                const std::string sql =
                    TextoCategorias(vFiltroCategoriaVenda, Inteiro(Num(p, "CODIGO_REPRESENTANTE")),
                                    Inteiro(Num(p, "CODIGO_CLIENTE")), "", false);
                if (!sql.empty()) {
                    auto c = Abre(sql);
                    // Counts codes rather than rows, because filters 2 and 3 may return a category
                    // twice. Rows (7, 'R') and (7, 'C') make two records but one candidate.
                    std::set<double> distintas;
                    for (c->First(); !c->Eof(); c->Next())
                        distintas.insert(c->Fields[0]->AsFloat());
                    // The loop left the query at its end, and the values are taken from the first
                    // row, which the sort put in front.
                    c->First();
                    // A category is taken when it is the one candidate or when the first row is
                    // marked as default in its link. An existing order that already has a category
                    // keeps it.
                    if (!c->IsEmpty() && (distintas.size() == 1 || c->Fields[2]->AsFloat() == 1) &&
                        (Inserindo() || Num(p, "SEQUENCIAL_CATEGORIA_PEDIDO") == 0)) {
                        PoeCampo("SEQUENCIAL_CATEGORIA_PEDIDO", c->Fields[0]->Value());
                        PoeCampo("DESCRICAO_CATEGORIA", c->Fields[1]->Value());
                        // Run by hand because the code was set by the program; it validates the
                        // category and arranges its tabs and panels.
                        DBEdit3Exit(DBEdit3);
                    }
                }
                // Judged by the order's field, so a category kept from before counts even when no
                // candidate was taken.
                Categoria_OK = Num(p, "SEQUENCIAL_CATEGORIA_PEDIDO") != 0;
            }
            // 10
            if (Num(*Q_Cliente, "TEM_SECAO") == 0) {
                // A customer without sections has nothing to choose there. With sections this
                // whole step is skipped, since the table then comes through the section.
                Secao_OK = true;
                if (Le(p, "NUMERO_TABELA").IsNullOrEmpty() || RegistroAlterado(&p)) {
                    // With decentralised tables both searches are limited to the order's company.
                    // The marker and its value are added under the same condition, so text and
                    // binds agree.
                    const bool descentralizada = Num(par, "TABELA_PRECO_DESCENTRALIZADA") == 1;
                    const std::string empresa = descentralizada ? " AND TP.CODIGO_EMPRESA = :EMPRESA" : "";
                    pedido::Binds b{{"CLIENTE", Le(p, "CODIGO_CLIENTE")}};
                    if (descentralizada) b.push_back({"EMPRESA", Le(p, "CODIGO_EMPRESA")});
                    // One column list for both searches, since AplicaTabelaCliente reads either
                    // result. The NVL defaults of 'I' and 0 make a table without these settings
                    // behave as one with no variation.
                    const std::string colunas =
                        "TP.NUMERO_TABELA, TP.SEQUENCIAL_TABELA_PRECO, TP.DESCRICAO, TP.TIPO_PRECO,\n"
                        " NVL(TP.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA, NVL(TP.VARIACAO_UNIDADE_VENDIDA, 0) "
                        "VARIACAO_UNIDADE_VENDIDA";
                    auto t = Abre("/*PRG#270*/ SELECT " + colunas +
                                      "\nFROM MORVA_FIN.CLIENTE_TABELA_PRECO CT, MORVA_VEN.TABELA_PRECO TP\n"
                                      "WHERE TP.SEQUENCIAL_TABELA_PRECO = CT.SEQUENCIAL_TABELA_PRECO AND "
                                      "CT.CODIGO_CLIENTE = :CLIENTE\n AND NVL(TP.CANCELADO, 0) <> 1" +
                                      empresa + "\nORDER BY TP.NUMERO_TABELA",
                                  b);
                    if (!t->IsEmpty()) {
                        // The table with the lowest number is applied even when there are several.
                        // It is final just when it is the single one: with tables 10 and 20, table
                        // 10 is filled in and the edit stays open.
                        AplicaTabelaCliente(*t, t->RecordCount() < 2);
                    } else {
                        Trava(DBEdit5, true);
                        B_TabelaPreco->SetEnabled(true);
                    }
                    // The field is read again after the first search, so the representative's
                    // tables are tried just when the customer's left the order without one.
                    if (Le(p, "NUMERO_TABELA").IsNullOrEmpty()) {
                        pedido::Binds br{{"REPRESENTANTE", Le(p, "CODIGO_REPRESENTANTE")}};
                        if (descentralizada) br.push_back({"EMPRESA", Le(p, "CODIGO_EMPRESA")});
                        auto r = Abre("/*PRG#270*/ SELECT " + colunas +
                                          "\nFROM MORVA_VEN.TABELA_PRECO_REPRESENTANTE TR, MORVA_VEN.TABELA_PRECO TP\n"
                                          "WHERE TP.SEQUENCIAL_TABELA_PRECO = TR.SEQUENCIAL_TABELA_PRECO\n"
                                          " AND TR.CODIGO_REPRESENTANTE = :REPRESENTANTE AND NVL(TP.CANCELADO, 0) <> 1" +
                                          empresa + "\nORDER BY TP.NUMERO_TABELA",
                                      br);
                        // Here several tables give no suggestion at all: just a single one is
                        // applied, and it closes the edit. With two or more the edit stays open
                        // and empty.
                        if (r->RecordCount() == 1) {
                            AplicaTabelaCliente(*r, true);
                        } else if (r->IsEmpty()) {
                            Trava(DBEdit5, true);
                            B_TabelaPreco->SetEnabled(true);
                        }
                    }
                }
            }
            // 11
            if (Le(p, "CODIGO_CONDICAO_PAGAMENTO").IsNullOrEmpty() || RegistroAlterado(&p)) {
                // A condition must be allowed for the customer's situation and by the table's
                // price type: 'UN' and 'U' accept all of these, 'CA' those listed for the table,
                // 'CO' those with an item price in it. The table number comes from step 10; while
                // it is null the comparison matches nothing and no condition is found.
                const std::string base =
                    std::string("/*PRG#270*/ SELECT DISTINCT CPG.CODIGO_CONDICAO_PAGAMENTO, CPG.DESCRICAO, "
                                "CPG.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
                                "FROM MORVA_FIN.CLIENTE C, MORVA_FIN.CONDICAO_SITUACAO CS, "
                                "MORVA_VEN.CONDICAO_PAGAMENTO CPG,\n MORVA_VEN.TABELA_PRECO TP\n"
                                "WHERE C.CODIGO_CLIENTE = :CLIENTE AND CS.SEQUENCIAL_SITUACAO_CLIENTE = "
                                "C.SEQUENCIAL_SITUACAO_CLIENTE\n"
                                " AND CPG.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
                                " AND TP.NUMERO_TABELA = :NUMERO_TABELA\n"
                                " AND (TP.TIPO_PRECO IN ('UN', 'U')\n"
                                "  OR (TP.TIPO_PRECO = 'CA' AND EXISTS (SELECT 1 FROM MORVA_VEN.TABELA_PRECO_CONDICAO "
                                "TC\n"
                                "    WHERE TC.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO\n"
                                "    AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = CPG.SEQUENCIAL_CONDICAO_PAGAMENTO))\n"
                                "  OR (TP.TIPO_PRECO = 'CO' AND EXISTS (SELECT 1 FROM MORVA_VEN.ITEM_PRECO IP\n"
                                "    WHERE IP.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO\n"
                                "    AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = CPG.SEQUENCIAL_CONDICAO_PAGAMENTO)))");
                const pedido::Binds b{{"CLIENTE", Le(p, "CODIGO_CLIENTE")}, {"NUMERO_TABELA", Le(p, "NUMERO_TABELA")}};
                // trava is true for a condition that is the customer's sole choice, which closes
                // the edit and its button; false copies it as a suggestion.
                auto copia = [&](rtl::TQuery& c, bool trava) {
                    PoeCampo("CODIGO_CONDICAO_PAGAMENTO", c.Fields[0]->Value());
                    PoeCampo("DESCRICAO_CONDICAO_PAGAMENTO", c.Fields[1]->Value());
                    PoeCampo("SEQUENCIAL_CONDICAO_PAGAMENTO",
                             BuscaValor("MORVA_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                                        "CODIGO_CONDICAO_PAGAMENTO", "", c.Fields[0]->Value()));
                    Trava(DBEdit6, !trava);
                    B_CondicaoPagamento->SetEnabled(!trava);
                };
                auto c = Abre(base, b);
                // One permitted condition is taken as final and marked as checked.
                if (c->RecordCount() == 1) {
                    copia(*c, true);
                    CondicaoPagamento_OK = true;
                } else {
                    // With none or several, the main condition with the lowest code is suggested
                    // and the edit stays open. CondicaoPagamento_OK is not raised on this path.
                    auto principal = Abre(base + "\n AND NVL(CS.PRINCIPAL, 0) = 1\nORDER BY 1", b);
                    if (!principal->IsEmpty()) copia(*principal, false);
                    Trava(DBEdit6, true);
                    B_CondicaoPagamento->SetEnabled(true);
                }
            }
            // 12
            if (editando) {
                // The sources are tried in order: the customer's single species, then the
                // calculated one when the parameter is on, then the representative's single
                // species. A customer with several matches none of the three branches and is left
                // to step 13.
                auto e = Abre("/*PRG#270*/ SELECT ID_ESPECIE_COBRANCA FROM MORVA_FIN.ESPECIE_COBRANCA_CLIENTE\n"
                              "WHERE CODIGO_CLIENTE = :CLIENTE",
                              {{"CLIENTE", NumeroDe(DBEdit4->Text())}});
                if (e->RecordCount() == 1) {
                    PoeCampo("ID_ESPECIE_COBRANCA", e->Fields[0]->Value());
                    DBEdit11Exit(DBEdit11);
                    DBEdit11->SetReadOnly(true);
                    B_EspeciePagamento->SetEnabled(false);
                } else if (e->IsEmpty() && Num(par, "BUSCA_ESPECIE_COBRANCA_VENDA") != 0) {
                    // The calculation uses the category and the condition, which is why it comes
                    // after steps 9 and 11.
                    AplicaEspecie(buscaEspecieCobrancaPadrao(Num(p, "CODIGO_EMPRESA"), Num(p, "CODIGO_CLIENTE"),
                                                             NumeroDe(DBEdit3->Text()),
                                                             Num(p, "SEQUENCIAL_CONDICAO_PAGAMENTO")),
                                  false);
                    DBEdit11->SetReadOnly(true);
                    B_EspeciePagamento->SetEnabled(false);
                } else if (e->IsEmpty()) {
                    // The representative is found from the entity code in his edit, so the
                    // subquery turns it into CODIGO_REPRESENTANTE.
                    auto r = Abre("/*PRG#270*/ SELECT ID_ESPECIE_COBRANCA FROM MORVA_FIN.ESPECIE_COBRANCA_REPRES\n"
                                  "WHERE CODIGO_REPRESENTANTE = (SELECT R.CODIGO_REPRESENTANTE FROM "
                                  "MORVA_FIN.REPRESENTANTE R, MORVA_VEN.ENTIDADE E\n"
                                  "   WHERE E.ID_ENTIDADE = R.ID_ENTIDADE AND E.CODIGO_ENTIDADE = :ENTIDADE)",
                                  {{"ENTIDADE", NumeroDe(DBEdit1->Text())}});
                    if (r->RecordCount() == 1) {
                        PoeCampo("ID_ESPECIE_COBRANCA", r->Fields[0]->Value());
                        DBEdit11Exit(DBEdit11);
                        DBEdit11->SetReadOnly(true);
                        B_EspeciePagamento->SetEnabled(false);
                    }
                }
            }
            // 13
            if (Le(p, "ID_ESPECIE_COBRANCA").IsNullOrEmpty() || RegistroAlterado(&p)) {
                especie_pagamento_cliente_padrao = 0;
                // Just species permitted under the chosen condition are returned, so step 11 must
                // be done. Defaults sort first, which lets the code below take row one as the
                // default.
                auto e = Abre("/*PRG#270*/ SELECT E.ID_ESPECIE_COBRANCA, NVL(E.PADRAO, 0) PADRAO\n"
                              "FROM MORVA_FIN.ESPECIE_COBRANCA_CLIENTE E\n"
                              "WHERE E.CODIGO_CLIENTE = :CLIENTE\n"
                              " AND MORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, "
                              ":CONDICAO) = 1\n"
                              "ORDER BY 2 DESC, 1",
                              {{"CLIENTE", Le(p, "CODIGO_CLIENTE")},
                               {"CONDICAO", Num(p, "SEQUENCIAL_CONDICAO_PAGAMENTO")}});
                // Distinct species and default marks are counted apart. Rows (3, 1) and (5, 0)
                // give two species and one default, so species 3 is taken.
                std::set<double> distintas;
                int padroes = 0;
                for (e->First(); !e->Eof(); e->Next()) {
                    distintas.insert(e->Fields[0]->AsFloat());
                    padroes += static_cast<int>(e->Fields[1]->AsFloat());
                }
                e->First();
                especie_pagamento_cliente = static_cast<int>(distintas.size());
                especie_pagamento_cliente_padrao = padroes;
                auto toma = [&](const rtl::Variant& especie) {
                    AplicaEspecie(especie, true);
                    EspeciePagamento_OK = true;
                };
                if (distintas.size() == 1) {
                    toma(e->Fields[0]->Value());
                } else {
                    // One default among several species is taken; two or more defaults are
                    // ambiguous and none is.
                    if (padroes == 1) toma(e->Fields[0]->Value());
                    const bool calculada = Num(par, "BUSCA_ESPECIE_COBRANCA_VENDA") != 0;
                    // When the species is calculated by parameter the edit and button are closed;
                    // otherwise they stay open, even after a default was filled in.
                    Trava(DBEdit11, !calculada);
                    B_EspeciePagamento->SetEnabled(!calculada);
                    // Several species and no default fall back on the representative, and just
                    // when he has a single one.
                    if (distintas.size() > 1 && padroes == 0) {
                        auto r = Abre("/*PRG#270*/ SELECT ID_ESPECIE_COBRANCA FROM MORVA_FIN.ESPECIE_COBRANCA_REPRES\n"
                                      "WHERE CODIGO_REPRESENTANTE = :REPRESENTANTE",
                                      {{"REPRESENTANTE", Le(p, "CODIGO_REPRESENTANTE")}});
                        if (r->RecordCount() == 1) toma(r->Fields[0]->Value());
                    }
                }
            }
        }
        // 14, 15
        if (!Le(p, "CODIGO_CLIENTE").IsNullOrEmpty()) {
            // Shared by both checks, so each statement must use the alias C for the row with the
            // CEP. The description falls back on the city's name, and the municipality code on
            // CODIGO_IBGE.
            const std::string cidade = ", CID.CODIGO_CIDADE ID_CIDADE, NVL(CID.DESCRICAO, CID.NOME) DESCRICAO, "
                                       "NVL(CID.CODIGO_MUNICIPIO_IBGE, CID.CODIGO_IBGE) CODIGO_MUNICIPIO_IBGE\n";
            // The outer joins keep the customer's row when the CEP or the city is missing. With
            // inner joins the row would vanish, and verifica would take the empty result as
            // nothing to check.
            const std::string juntas = " LEFT JOIN MORVA_FIN.CEP CEP ON CEP.CEP = C.CEP\n"
                                       " LEFT JOIN MORVA_FIN.CIDADE CID ON CID.CODIGO_CIDADE = CEP.CODIGO_CIDADE\n";
            // Tests from the CEP to the city to the municipality code, since each is found through
            // the one before; the message names the first that is missing.
            auto verifica = [&](const std::string& sql, const std::string& semCep, const std::string& semCidade) {
                auto r = Abre(sql, {{"CLIENTE", Le(p, "CODIGO_CLIENTE")}});
                if (r->IsEmpty()) return;
                const std::string cep = rtl::Trim(r->FieldByName("CEP")->AsString());
                if (cep.empty()) pedido::Recusa(rtl::mtWarning, semCep);
                if (r->FieldByName("ID_CIDADE")->IsNull()) pedido::Recusa(rtl::mtWarning, semCidade + cep);
                if (r->FieldByName("CODIGO_MUNICIPIO_IBGE")->IsNull())
                    pedido::Recusa(rtl::mtWarning, "Verifique o cadastro de cidade!\rCódigo do município no IBGE não "
                                                   "informado!\rCidade: " +
                                                       r->FieldByName("ID_CIDADE")->AsString() + " - " +
                                                       r->FieldByName("DESCRICAO")->AsString());
            };
            verifica("/*PRG#270*/ SELECT C.CEP" + cidade +
                         "FROM MORVA_VEN.ENTIDADE E JOIN MORVA_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE\n" + juntas +
                         "WHERE E.CODIGO_ENTIDADE = :CLIENTE",
                     "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!",
                     "Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: ");
            verifica("/*PRG#270*/ SELECT C.CEP" + cidade + "FROM MORVA_FIN.CLIENTE C\n" + juntas +
                         "WHERE C.CODIGO_CLIENTE = :CLIENTE",
                     "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!",
                     "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: ");
        }
        // 16
        pnlSituacaoPagamento->SetVisible(rtl::VarToStr(Le(p, "TIPO_ESPECIE_COBRANCA")) == "CT");
        AjustaPainelSituacaoCliente();
        // Given back before the guard's scope ends, so the next test sees the state outside this
        // cascade. Within an outer cascade that is still true and the start of item entry is left
        // to it; the destructor later writes the same value again.
        cascata.f = cascata.antes;
        if (Inserindo() && !emCascata_) {
            // On a new order a complete header goes straight to adding an item; otherwise, with
            // the agent settled, the focus moves to the first field still pending.
            if (CabecalhoPronto(true)) B_Adiciona->Click();
            else if (Agente_OK) FocaPrimeiroPendente();
        }
        // 17
        ConfiguraQuantidadePrevista();
    }
    // 18
    Visualiza_Descontos();
    // These last steps run even when the cascade was skipped, as long as the edit has text. A
    // changed customer makes the credit limit due for a new update and reloads the freight mode.
    if (mudou) {
        vExecutouAtualizacaoLimiteCredCliente = false;
        CarregaModalidadeFrete();
    }
    if (!rtl::Trim(rtl::VarToStr(Le(p, "CODIGO_ENTIDADE_CLIENTE"))).empty()) AtualizaCreditoCliente();
    // The active check works on the entity behind the customer and comes last, so an inactive
    // customer is refused with his data already on the order.
    if (Cliente_OK) {
        const double entidade = pedido::N(
            BuscaValor("MORVA_FIN.CLIENTE", "ID_ENTIDADE", "CODIGO_CLIENTE", "", Le(p, "CODIGO_CLIENTE")));
        if (EntidadeAtiva(entidade) == 0)
            pedido::Recusa(rtl::mtError,
                           "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de "
                           "Entidades! ");
    }
}

} // namespace kortavo
