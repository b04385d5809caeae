// TF_DigitacaoPedido: the checks every save of an order runs before its post, one named step
// each, in their order. A refused step shows its message and aborts the post; the header window's
// save then rolls back and stays in edit with what was typed.
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/ConsultaPedido.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"

namespace kortavo {

using namespace pedido;
using detalhe::Le;
using detalhe::Num;

// Carries one run of the checks over the record being posted. It keeps references to the list, the
// header window and the list's main query, so it must not outlive them. Steps pass results to one
// another mostly through the record's own fields, which is why a later step can rely on a key that
// an earlier one wrote.
class VerificacoesGravacaoPedido {
public:
    VerificacoesGravacaoPedido(TF_DigitacaoPedido& lista, TF_DigitacaoPedidoDetalhe& janela)
        : l(lista), d(janela), m(*lista.MainTable) {}

    using Passo = void (VerificacoesGravacaoPedido::*)();
    // The text name lets a single step be run through ExecutaVerificacaoGravacao, so renaming one
    // changes what callers must pass.
    struct Verificacao {
        const char* nome;
        Passo passo;
    };
    static const std::vector<Verificacao>& Todas();

    // No step returns a status. A refusal leaves by exception, which ends the loop, so the steps
    // after it neither check nor assign anything, while fields filled by earlier steps keep their
    // new values.
    void Executa() {
        for (const Verificacao& v : Todas())
            (this->*v.passo)();
    }

private:
    TF_DigitacaoPedido& l;
    TF_DigitacaoPedidoDetalhe& d;
    rtl::TQuery& m;
    // The category's return-of-processed-goods flag, read by the category permission.
    bool retornoTerceiro_ = false;

    bool Inserindo() const { return m.State() == rtl::dsInsert; }
    bool Editando() const { return m.State() == rtl::dsEdit; }
    rtl::Variant V(const char* campo) const { return Le(m, campo); }
    double Nv(const char* campo) const { return Num(m, campo); }
    std::string Tv(const char* campo) const { return T(Le(m, campo)); }
    // Compares the edited value with the one loaded from the database, as text. Null and empty
    // count as the same: null to "" is no change, null to 5 is one, and 5 to 5 is none. It answers
    // false outside edit state, so steps that also concern new orders test Inserindo() beside it.
    bool Mudou(const char* campo) const {
        if (!Editando()) return false;
        rtl::TField* f = m.FieldByName(campo);
        const rtl::Variant agora = f->Value(), antes = f->OldValue();
        if (agora.IsNullOrEmpty() != antes.IsNullOrEmpty()) return true;
        return !agora.IsNullOrEmpty() && T(agora) != T(antes);
    }
    // Uses FindField, so a column the list does not select is skipped without an error and the
    // value is simply not stored.
    void Poe(const char* campo, const rtl::Variant& v) {
        if (rtl::TField* f = m.FindField(campo)) f->SetValue(v);
    }
    rtl::Variant Empresa() const { return V("CODIGO_EMPRESA"); }
    // Opens the parameters on first need and leaves them open, so later steps read the same row.
    // No parameter row gives null.
    rtl::Variant Parametro(const char* coluna) {
        if (!l.Q_Parametros->Active()) l.Q_Parametros->Open();
        rtl::TField* f = l.Q_Parametros->FieldByName(coluna);
        return l.Q_Parametros->IsEmpty() ? rtl::Variant::Null() : f->Value();
    }
    // The user is bound only when the query is opened. While it stays open the permissions are
    // those of that moment, and a changed grant is seen only after something closes the query. A
    // user without a row gets null.
    rtl::Variant Permissao(const char* coluna) {
        rtl::TQuery& q = *l.Q_VerificaPermissao;
        if (!q.Active()) {
            q.ParamByName("USUARIO").SetAsString(UsuarioBanco());
            q.Open();
        }
        return q.IsEmpty() ? rtl::Variant::Null() : q.FieldByName(coluna)->Value();
    }
    // The category columns the checks read; null when the category does not exist.
    rtl::Variant Categoria(const std::string& coluna, const rtl::Variant& categoria) {
        return Valor("SELECT " + coluna +
                         " FROM MORVA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA",
                     {{"CATEGORIA", categoria}});
    }

    void ValidaCategoria();
    void DefineTipoFrete();
    void GrupoIcmsDosItens();
    void CepDaEntidadeCliente();
    void CepDoCliente();
    void RegiaoDeVenda();
    void NumeroReservado();
    void RegiaoDoUsuario();
    void EquipeDeVenda();
    void ClienteBloqueado();
    void ClienteDoRepresentante();
    void ChaveTabelaPreco();
    void TabelaBloqueada();
    void TabelaDoRepresentante();
    void ChaveCondicaoPagamento();
    void CondicaoDaSituacao();
    void ParcelasDaCondicao();
    void CondicaoDaTabela();
    void EspecieCobranca();
    void EspecieERegiao();
    void PermissaoCategoria();
    void ClienteDoAgente();
    void ConsistenciaEntrada();
    void LimitesDeCredito();
    void DescontosMaximos();
    void LocalEntrega();
    void SecaoComercial();
    void ValidadeSuframa();
    void PedidoAgrupado();
    void NotaTransmitida();
    void PortoDeOrigem();
    void SituacaoContribuinte();
    void EquipeDoPedidoDeRefaturamento();
    void AcordoComercial();
    void NotaDevolucao();
    void SetorDeVenda();
    void DistribuicaoRede();
    void DataEntregaObrigatoria();
    void EntidadesAtivas();
    void CobrancaDeFrete();
};

const std::vector<VerificacoesGravacaoPedido::Verificacao>& VerificacoesGravacaoPedido::Todas() {
    using V = VerificacoesGravacaoPedido;
    // The order matters because several steps write what later ones read. RegiaoDeVenda fills the
    // region before the region and sector steps, ChaveTabelaPreco the table key before the table
    // steps, ChaveCondicaoPagamento the condition key before the condition, species and agreement
    // steps, and SecaoComercial settles the section before AcordoComercial. PermissaoCategoria
    // must come before ClienteDoAgente. A new step belongs after whatever fills its fields.
    static const std::vector<Verificacao> passos = {
        {"ValidaCategoria", &V::ValidaCategoria},
        {"DefineTipoFrete", &V::DefineTipoFrete},
        {"GrupoIcmsDosItens", &V::GrupoIcmsDosItens},
        {"CepDaEntidadeCliente", &V::CepDaEntidadeCliente},
        {"CepDoCliente", &V::CepDoCliente},
        {"RegiaoDeVenda", &V::RegiaoDeVenda},
        {"NumeroReservado", &V::NumeroReservado},
        {"RegiaoDoUsuario", &V::RegiaoDoUsuario},
        {"EquipeDeVenda", &V::EquipeDeVenda},
        {"ClienteBloqueado", &V::ClienteBloqueado},
        {"ClienteDoRepresentante", &V::ClienteDoRepresentante},
        {"ChaveTabelaPreco", &V::ChaveTabelaPreco},
        {"TabelaBloqueada", &V::TabelaBloqueada},
        {"TabelaDoRepresentante", &V::TabelaDoRepresentante},
        {"ChaveCondicaoPagamento", &V::ChaveCondicaoPagamento},
        {"CondicaoDaSituacao", &V::CondicaoDaSituacao},
        {"ParcelasDaCondicao", &V::ParcelasDaCondicao},
        {"CondicaoDaTabela", &V::CondicaoDaTabela},
        {"EspecieCobranca", &V::EspecieCobranca},
        {"EspecieERegiao", &V::EspecieERegiao},
        {"PermissaoCategoria", &V::PermissaoCategoria},
        {"ClienteDoAgente", &V::ClienteDoAgente},
        {"ConsistenciaEntrada", &V::ConsistenciaEntrada},
        {"LimitesDeCredito", &V::LimitesDeCredito},
        {"DescontosMaximos", &V::DescontosMaximos},
        {"LocalEntrega", &V::LocalEntrega},
        {"SecaoComercial", &V::SecaoComercial},
        {"ValidadeSuframa", &V::ValidadeSuframa},
        {"PedidoAgrupado", &V::PedidoAgrupado},
        {"NotaTransmitida", &V::NotaTransmitida},
        {"PortoDeOrigem", &V::PortoDeOrigem},
        {"SituacaoContribuinte", &V::SituacaoContribuinte},
        {"EquipeDoPedidoDeRefaturamento", &V::EquipeDoPedidoDeRefaturamento},
        {"AcordoComercial", &V::AcordoComercial},
        {"NotaDevolucao", &V::NotaDevolucao},
        {"SetorDeVenda", &V::SetorDeVenda},
        {"DistribuicaoRede", &V::DistribuicaoRede},
        {"DataEntregaObrigatoria", &V::DataEntregaObrigatoria},
        {"EntidadesAtivas", &V::EntidadesAtivas},
        {"CobrancaDeFrete", &V::CobrancaDeFrete},
    };
    return passos;
}

// ---- category, freight, ICMS, postal codes, region ----------------------------------------------

void VerificacoesGravacaoPedido::ValidaCategoria() {
    // An unchanged category on an existing order is not validated again, so an old order can still
    // be saved for other reasons.
    if (!Inserindo() && !Mudou("SEQUENCIAL_CATEGORIA_PEDIDO")) return;
    if (ValidaCategoriaPedido(Nv("SEQUENCIAL_CATEGORIA_PEDIDO"))) return;
    // This step shows no text of its own; it only returns the user to the category field and stops
    // the post.
    Foca(d.DBEdit3);
    rtl::Abort();
}

// Derives the freight type from the modality on every save, overwriting what the record held.
// Modality 4 gives "F", while 0, 3 or any unlisted value gives "C".
void VerificacoesGravacaoPedido::DefineTipoFrete() {
    const double modalidade = Nv("CODIGO_MODALIDADE_FRETE");
    Poe("TIPO_FRETE", modalidade == 1 || modalidade == 2 || modalidade == 4 ? "F" : "C");
}

// When the category of an existing order changes, its items must have an ICMS group entry for the
// new category. A new order is left out because this looks at item rows already stored for the
// order.
void VerificacoesGravacaoPedido::GrupoIcmsDosItens() {
    if (!Editando() || V("SEQUENCIAL_CATEGORIA_PEDIDO").IsNullOrEmpty() ||
        !Mudou("SEQUENCIAL_CATEGORIA_PEDIDO"))
        return;
    // The order's destination: the region of the customer's state, as the list selects it.
    const rtl::Variant destino = V("CODIGO_REGIAO_UF");
    // Finds the items that fail: an item is returned when no entry matches its product, its
    // product's group, the destination and the new category together. An empty result therefore
    // means that every item is covered.
    rtl::TQuery q("Q_GrupoIcms");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(
        "/*PRG# 0263*/ SELECT PR.CODIGO_PRODUTO, PR.NOME, PR.SEQUENCIAL_GRUPO_ICMS\n"
        "FROM MORVA_VEN.ITEM_PEDIDO IT, MORVA_VEN.PRODUTO PR\n"
        "WHERE PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO AND IT.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
        " AND NOT EXISTS (SELECT 1 FROM MORVA_VEN.ITEM_GRUPO_ICMS G\n"
        "   WHERE G.SEQUENCIAL_GRUPO_ICMS = PR.SEQUENCIAL_GRUPO_ICMS AND G.DESTINO = :DESTINO\n"
        "   AND G.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND G.SEQUENCIAL_PRODUTO = "
        "PR.SEQUENCIAL_PRODUTO)\n"
        "ORDER BY IT.SEQUENCIAL_ITEM_PEDIDO");
    Liga(q, {{"SEQUENCIAL_PEDIDO", V("SEQUENCIAL_PEDIDO")},
             {"DESTINO", destino},
             {"CATEGORIA", V("SEQUENCIAL_CATEGORIA_PEDIDO")}});
    q.Open();
    if (q.IsEmpty()) return;
    std::string produtos, grupo;
    for (q.First(); !q.Eof(); q.Next()) {
        // The break goes in front of each product except the first, so the list in the message
        // does not end in an empty line. Names are cut to 20 characters to keep each product
        // short.
        if (!produtos.empty()) produtos += "\r";
        produtos += q.FieldByName("CODIGO_PRODUTO")->AsString() + " " +
                    rtl::Copy(q.FieldByName("NOME")->AsString(), 1, 20);
        grupo = q.FieldByName("SEQUENCIAL_GRUPO_ICMS")->AsString();
    }
    RecusaCaixa(
        "Operação cancelada! Os seguintes itens não possuem grupo de icms informado para a categoria " +
            Tv("SEQUENCIAL_CATEGORIA_PEDIDO") + " e destino " + T(destino) + "\r" + "Grupo ICMS: " + grupo +
            "\r" + "Produtos: " + "\r" + produtos,
        l.Caption());
}

namespace {

// The postal code, its city and the city's IBGE code of one customer row, by the statement given.
void VerificaCep(const std::string& sql, const rtl::Variant& chave, const std::string& semCep,
                 const std::string& semCidade) {
    rtl::TQuery q("Q_Cep");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(sql);
    Liga(q, {{"CODIGO_CLIENTE", chave}});
    q.Open();
    // Without a customer row there is nothing to judge, so the check passes; whether the customer
    // is acceptable is left to other steps.
    if (q.IsEmpty()) return;
    // Only the last row is judged, so the caller's ORDER BY decides which one counts when several
    // come back.
    q.Last();
    const std::string cep = q.FieldByName("CEP")->AsString();
    // The tests go from cause to consequence. A missing postal code also leaves the city empty,
    // and a missing city leaves the IBGE code empty, so testing in another order would name the
    // wrong register to correct.
    if (rtl::Trim(cep).empty()) Recusa(rtl::mtWarning, semCep);
    if (q.FieldByName("CODIGO_CIDADE")->IsNull()) Recusa(rtl::mtWarning, semCidade + cep);
    if (q.FieldByName("CODIGO_IBGE")->IsNull())
        Recusa(rtl::mtWarning,
               "Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: " +
                   q.FieldByName("CODIGO_CIDADE")->AsString() + " - " + q.FieldByName("NOME")->AsString());
}

// The shared middle of both postal code statements. It ends inside the FROM list, which lets a
// caller add another table with a leading comma before its own WHERE.
const char* const kCepCidade = " CEP.CODIGO_CIDADE, CID.NOME, CID.CODIGO_IBGE\n"
                               "FROM MORVA_FIN.CLIENTE C, MORVA_FIN.CEP CEP, MORVA_FIN.CIDADE CID\n";

} // namespace

// The entity may own several customer rows. Sorting by customer code means that VerificaCep, which
// reads the last row, judges the one with the highest code.
void VerificacoesGravacaoPedido::CepDaEntidadeCliente() {
    if (V("CODIGO_CLIENTE").IsNullOrEmpty()) return;
    VerificaCep(
        std::string("/*PRG# 0263*/ SELECT C.CEP,") + kCepCidade +
            ", MORVA_VEN.ENTIDADE E\n"
            "WHERE E.CODIGO_ENTIDADE = :CODIGO_CLIENTE AND C.ID_ENTIDADE = E.ID_ENTIDADE\n"
            " AND CEP.CEP(+) = C.CEP AND CID.CODIGO_CIDADE(+) = CEP.CODIGO_CIDADE\n"
            "ORDER BY C.CODIGO_CLIENTE",
        V("CODIGO_CLIENTE"), "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!",
        "Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: ");
}

// The (+) joins keep the customer's row even when its postal code or city is not registered. With
// plain joins that row would vanish and VerificaCep would pass it as nothing to check.
void VerificacoesGravacaoPedido::CepDoCliente() {
    if (V("CODIGO_CLIENTE").IsNullOrEmpty()) return;
    VerificaCep(std::string("/*PRG# 0263*/ SELECT C.CEP,") + kCepCidade +
                    "WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
                    " AND CEP.CEP(+) = C.CEP AND CID.CODIGO_CIDADE(+) = CEP.CODIGO_CIDADE",
                V("CODIGO_CLIENTE"),
                "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!",
                "Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: ");
}

// Fills the region from the customer only when the order has none, so a region already chosen is
// kept. If the customer has none either, the save is refused, and the steps after this one can
// count on a region.
void VerificacoesGravacaoPedido::RegiaoDeVenda() {
    if (Nv("SEQUENCIAL_REGIAO_VENDA") != 0) return;
    const rtl::Variant regiao =
        Valor("SELECT SEQUENCIAL_REGIAO_VENDA FROM MORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE",
              {{"CODIGO_CLIENTE", V("CODIGO_CLIENTE")}});
    if (regiao.IsNullOrEmpty())
        Recusa(rtl::mtInformation,
               " Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região "
               "para o cliente ou informe uma região \r na tela de seleção de pedidos.");
    Poe("SEQUENCIAL_REGIAO_VENDA", regiao);
}

void VerificacoesGravacaoPedido::NumeroReservado() {
    // The panel's visibility is the switch for the whole step: while it is hidden, neither the
    // series is demanded nor the reservation routine called.
    if (!d.pnlNumeroReservado->Visible()) return;
    if (Nv("NUMERO_RESERVADO_NOTA") > 0 && rtl::Trim(Tv("SERIE_RESERVADO_NOTA")).empty())
        Recusa(rtl::mtWarning,
               "O Campo Número Nota  Fiscal Reservado foi preenchido e o campo série está vazio! "
               "Por Favor Verifique!");
    // Called on each save with the panel visible, even when no number was typed. It runs before
    // the post, so a refusal by a later step comes after it and depends on the save's rollback.
    l.geraRegistroNumeroReservado();
}

// Applies only when the list works by region. A user allowed to view orders needs just an existing
// region; anyone else needs a link between the region and the Oracle session user.
void VerificacoesGravacaoPedido::RegiaoDoUsuario() {
    if (l.vFiltro_digitacao_pedido != "R") return;
    const bool existe =
        N(Permissao("VISUALIZAR_PEDIDOS")) != 0
            ? Existe("SELECT 1 FROM MORVA_FIN.REGIAO_VENDA WHERE SEQUENCIAL_REGIAO_VENDA = :REGIAO",
                     {{"REGIAO", V("SEQUENCIAL_REGIAO_VENDA")}})
            : Existe("SELECT 1 FROM MORVA_FIN.REGIAO_USUARIO WHERE SEQUENCIAL_REGIAO_VENDA = :REGIAO\n"
                     " AND USERNAME = USER",
                     {{"REGIAO", V("SEQUENCIAL_REGIAO_VENDA")}});
    if (!existe) Recusa(rtl::mtError, "Região de Venda não permitida para o usuário! ");
}

// ---- team, customer, price table, condition, species --------------------------------------------

void VerificacoesGravacaoPedido::EquipeDeVenda() {
    // Outside team mode the team key is cleared, so an order saved in another mode does not keep a
    // team from before.
    if (l.vFiltro_digitacao_pedido != "E") {
        Poe("ID_EQUIPE_VENDA", rtl::Variant::Null());
        return;
    }
    if (rtl::Trim(Tv("CODIGO_EQUIPE_VENDA")).empty())
        Recusa(rtl::mtInformation, "Atenção! É Obrigatório informar a Equipe de Venda. Por favor verifique.");
    // Joins the typed team code to the connected user's memberships, so an unknown team and a team
    // the user does not belong to both give no row and share one message.
    rtl::TQuery q("Q_EquipeVenda");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(
        "/*PRG# 0263*/ SELECT EV.ID_EQUIPE_VENDA, EV.DESCRICAO\n"
        "FROM MORVA_VEN.EQUIPE_VENDA EV, MORVA_VEN.EQUIPE_VENDA_USUARIO EU\n"
        "WHERE EV.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA AND EU.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA\n"
        " AND EU.USERNAME = USER");
    Liga(q, {{"CODIGO_EQUIPE_VENDA", V("CODIGO_EQUIPE_VENDA")}});
    q.Open();
    if (q.IsEmpty())
        Recusa(rtl::mtInformation,
               "O usuário \"" + UsuarioBanco() + "\" não possui permissão de cadastro de pedidos\r" +
                   "na Equipe de Venda informada ou a equipe de venda não existe.\r\r" +
                   "Informe uma Equipe de Venda válida!",
               d.dbEquipeVenda);
    const rtl::Variant equipe = q.FieldByName("ID_EQUIPE_VENDA")->Value();
    // The key and description come from the row just found, which keeps them in step with the code
    // typed.
    Poe("ID_EQUIPE_VENDA", equipe);
    Poe("DESCRICAO_EQUIPE_VENDA", q.FieldByName("DESCRICAO")->Value());
    // The agent must be a member of the same team. The record is matched by the agent's entity
    // code, so the query goes through the representative to the entity.
    if (!Existe(
            "SELECT 1 FROM MORVA_VEN.EQUIPE_VENDA_MEMBRO M, MORVA_FIN.REPRESENTANTE R, MORVA_VEN.ENTIDADE E\n"
            "WHERE M.ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA AND M.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
            " AND R.ID_ENTIDADE = E.ID_ENTIDADE AND E.CODIGO_ENTIDADE = :REPRESENTANTE",
            {{"ID_EQUIPE_VENDA", equipe}, {"REPRESENTANTE", V("CODIGO_ENTIDADE_REPRESENTANTE")}})) {
        rtl::MessageDlg(
            "Este representante não existe ou não está relacionado\rcom a Equipe de Venda informada !",
            rtl::mtWarning, {rtl::mbOK});
        // When Foca reports false for the agent's field, the page control receives the focus
        // instead, and the post is aborted in both cases.
        if (!Foca(d.DBEdit1)) Foca(d.PageControl1);
        rtl::Abort();
    }
}

void VerificacoesGravacaoPedido::ClienteBloqueado() {
    if (Tv("TIPO_ESPECIE_COBRANCA") == "CT") return;
    // The history is read newest first and only the latest entry counts: a 'B' followed by a later
    // entry of another type no longer blocks. The id breaks ties between entries with the same
    // date. A customer without history passes, and species type "CT" is not tested at all.
    const rtl::Variant tipo =
        Valor("SELECT TIPO FROM MORVA_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
              "ORDER BY DATA DESC, ID_HISTORICO_BLOQUEIO DESC",
              {{"CODIGO_CLIENTE", V("CODIGO_CLIENTE")}});
    if (T(tipo) == "B")
        Recusa(rtl::mtError, "Não é possível realizar esta operação com um Cliente Bloqueado!");
}

// Checks the link between customer and representative on every save, not only when one of them
// changed, so removing the link stops later edits of an existing order too.
void VerificacoesGravacaoPedido::ClienteDoRepresentante() {
    if (!Existe(
            "SELECT 1 FROM MORVA_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
            " AND CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
            {{"CODIGO_CLIENTE", V("CODIGO_CLIENTE")}, {"CODIGO_REPRESENTANTE", V("CODIGO_REPRESENTANTE")}}))
        Recusa(rtl::mtError, "Esse Cliente não é deste Representante!");
}

// Turns the typed table number into the key the next steps use. With decentralised tables the
// number alone does not identify a table, so the list's company is added. An unknown number gives
// no message here; it leaves the key without a value.
void VerificacoesGravacaoPedido::ChaveTabelaPreco() {
    const bool descentralizada = N(Parametro("TABELA_PRECO_DESCENTRALIZADA")) == 1;
    Binds binds{{"NUMERO_TABELA", V("NUMERO_TABELA")}};
    // The company is bound only when its placeholder is in the statement, so that the binds and
    // the SQL stay matched.
    if (descentralizada)
        binds.emplace_back("CODIGO_EMPRESA", l.Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value());
    Poe("SEQUENCIAL_TABELA_PRECO",
        Valor(std::string("SELECT SEQUENCIAL_TABELA_PRECO FROM MORVA_VEN.TABELA_PRECO WHERE NUMERO_TABELA = "
                          ":NUMERO_TABELA") +
                  (descentralizada ? " AND CODIGO_EMPRESA = :CODIGO_EMPRESA" : ""),
              binds));
}

void VerificacoesGravacaoPedido::TabelaBloqueada() {
    // Works like the customer's block: the newest occurrence decides, with the id settling equal
    // dates, and a table without occurrences is open.
    const rtl::Variant situacao = Valor(
        "SELECT SITUACAO FROM MORVA_VEN.OCORRENCIA_TABELA_PRECO WHERE SEQUENCIAL_TABELA_PRECO = :TABELA\n"
        "ORDER BY DATA DESC, ID_OCORRENCIA_TABELA_PRECO DESC",
        {{"TABELA", V("SEQUENCIAL_TABELA_PRECO")}});
    if (T(situacao) == "B")
        Recusa(rtl::mtError, "Não é possível realizar esta operação com uma Tabela Bloqueada!");
}

void VerificacoesGravacaoPedido::TabelaDoRepresentante() {
    // With the price table button disabled the table is not checked against the agent.
    if (!d.B_TabelaPreco->Enabled() || (!Inserindo() && !Editando())) return;
    // One link is enough, either from the table to the representative or from the table to the
    // customer. Selecting from DUAL turns the two tests into a single row or none.
    if (!Existe("SELECT 1 FROM DUAL WHERE EXISTS (SELECT 1 FROM MORVA_VEN.TABELA_PRECO_REPRESENTANTE\n"
                "   WHERE SEQUENCIAL_TABELA_PRECO = :TABELA AND CODIGO_REPRESENTANTE = :REPRESENTANTE)\n"
                " OR EXISTS (SELECT 1 FROM MORVA_FIN.CLIENTE_TABELA_PRECO\n"
                "   WHERE SEQUENCIAL_TABELA_PRECO = :TABELA AND CODIGO_CLIENTE = :CLIENTE)",
                {{"TABELA", V("SEQUENCIAL_TABELA_PRECO")},
                 {"REPRESENTANTE", V("CODIGO_REPRESENTANTE")},
                 {"CLIENTE", V("CODIGO_CLIENTE")}}))
        Recusa(rtl::mtWarning, "Essa Tabela de Preço não pertence a este Representante!");
}

// Rewrites the condition's key from its typed code on every save. The following steps compare by
// key, so running them before this one would judge the condition chosen earlier.
void VerificacoesGravacaoPedido::ChaveCondicaoPagamento() {
    Poe("SEQUENCIAL_CONDICAO_PAGAMENTO",
        BuscaValor("MORVA_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                   "CODIGO_CONDICAO_PAGAMENTO", "", V("CODIGO_CONDICAO_PAGAMENTO")));
}

void VerificacoesGravacaoPedido::CondicaoDaSituacao() {
    // The condition must be allowed for the customer's situation, not for the customer directly. A
    // rule without a company applies to all companies, and one with a company only to the order's.
    // The condition must also have at least one instalment to be accepted.
    if (!Existe("SELECT 1 FROM MORVA_FIN.CONDICAO_SITUACAO CS, MORVA_FIN.CLIENTE C\n"
                "WHERE CS.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO AND C.CODIGO_CLIENTE = :CLIENTE\n"
                " AND CS.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE\n"
                " AND (CS.CODIGO_EMPRESA IS NULL OR CS.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
                " AND EXISTS (SELECT 1 FROM MORVA_VEN.PARCELA_CONDICAO PC\n"
                "   WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO)",
                {{"CONDICAO", V("SEQUENCIAL_CONDICAO_PAGAMENTO")},
                 {"CLIENTE", V("CODIGO_CLIENTE")},
                 {"CODIGO_EMPRESA", Empresa()}}))
        Recusa(rtl::mtError, "Esta Condição de Pagamento não é autorizada para este Cliente!");
}

void VerificacoesGravacaoPedido::ParcelasDaCondicao() {
    if (!Existe("SELECT 1 FROM MORVA_VEN.PARCELA_CONDICAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO",
                {{"CONDICAO", V("SEQUENCIAL_CONDICAO_PAGAMENTO")}}))
        Recusa(rtl::mtError, "Esta Condição de Pagamento não possui parcelas cadastradas !");
}

void VerificacoesGravacaoPedido::CondicaoDaTabela() {
    // What the table must contain depends on its price type. 'CA' needs the condition linked to
    // the table, 'CO' needs at least one item price under that condition, and 'UN' accepts any
    // condition. A table of another type, or an unknown number, matches none and is refused.
    if (!Existe("SELECT 1 FROM MORVA_VEN.TABELA_PRECO TP WHERE TP.NUMERO_TABELA = :NUMERO_TABELA\n"
                " AND ((TP.TIPO_PRECO = 'CA' AND EXISTS (SELECT 1 FROM MORVA_VEN.TABELA_PRECO_CONDICAO TC\n"
                "   WHERE TC.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO\n"
                "   AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO))\n"
                " OR (TP.TIPO_PRECO = 'CO' AND EXISTS (SELECT 1 FROM MORVA_VEN.ITEM_PRECO IP\n"
                "   WHERE IP.SEQUENCIAL_TABELA_PRECO = TP.SEQUENCIAL_TABELA_PRECO\n"
                "   AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO))\n"
                " OR TP.TIPO_PRECO = 'UN')",
                {{"NUMERO_TABELA", V("NUMERO_TABELA")}, {"CONDICAO", V("SEQUENCIAL_CONDICAO_PAGAMENTO")}}))
        Recusa(rtl::mtWarning,
               "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");
}

void VerificacoesGravacaoPedido::EspecieCobranca() {
    // A nonzero parameter switches this check off for the company.
    if (N(Parametro("BUSCA_ESPECIE_COBRANCA_VENDA")) != 0) return;
    Binds binds{{"ESPECIE", V("ID_ESPECIE_COBRANCA")}, {"CONDICAO", V("SEQUENCIAL_CONDICAO_PAGAMENTO")}};
    // Added to both statements below, so a species must be linked to its customer or
    // representative and also be permitted for the payment condition. Failing either half gives
    // the same message.
    const std::string permitida =
        " AND MORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(:ESPECIE, :CONDICAO) = 1";
    // Nonzero means the customer's own species list governs; otherwise the representative's list
    // does. Each branch adds only the bind its statement names, and the customer branch returns so
    // that the representative's list is not tested as well.
    if (d.especie_pagamento_cliente != 0) {
        binds.emplace_back("CLIENTE", V("CODIGO_CLIENTE"));
        if (!Existe("SELECT 1 FROM MORVA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE\n"
                    " AND ID_ESPECIE_COBRANCA = :ESPECIE" +
                        permitida,
                    binds)) {
            rtl::MessageDlg(
                "Essa Espécie Cobrança não é autorizada para este Cliente ou não permitida para a "
                "Condição de Pagamento!",
                rtl::mtError, {rtl::mbOK});
            // The species field may be locked, so it is enabled and given its editable colour
            // before the focus moves to it.
            d.DBEdit11->SetEnabled(true);
            d.DBEdit11->SetColor(rtl::clWhite);
            Foca(d.DBEdit11);
            rtl::Abort();
        }
        return;
    }
    binds.emplace_back("REPRESENTANTE", V("CODIGO_REPRESENTANTE"));
    if (!Existe(
            "SELECT 1 FROM MORVA_FIN.ESPECIE_COBRANCA_REPRES WHERE CODIGO_REPRESENTANTE = :REPRESENTANTE\n"
            " AND ID_ESPECIE_COBRANCA = :ESPECIE" +
                permitida,
            binds))
        Recusa(
            rtl::mtError,
            "Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de Pagamento!");
}

void VerificacoesGravacaoPedido::EspecieERegiao() {
    if (l.vFiltro_digitacao_pedido != "R") return;
    const rtl::Variant regiao = V("SEQUENCIAL_REGIAO_VENDA");
    // Counts the species rules of the region. The query treats species 0 as "any", so regras(0.0)
    // counts every rule of the region and a real id only its own. It closes first, because new
    // binds take effect when the query is opened again.
    auto regras = [&](const rtl::Variant& especie) {
        rtl::TQuery& q = *l.Q_EspecieCobranca;
        q.Close();
        Liga(q, {{"SEQUENCIAL_REGIAO_VENDA", regiao}, {"ID_ESPECIE_COBRANCA", especie}});
        q.Open();
        return q.FieldByName("QTDE")->AsFloat();
    };
    // A region without rules accepts every species; once it has rules, the species must be among
    // them. With three rules and none for the order's species the counts are 3 and 0, and the save
    // is refused. With no rules the first count is 0 and it passes.
    if (regras(0.0) > 0 && regras(V("ID_ESPECIE_COBRANCA")) == 0)
        Recusa(rtl::mtError, "Espécie de Cobrança não permitida para esta Região de Venda! ");
    const Binds binds{{"REPRESENTANTE", V("CODIGO_ENTIDADE_REPRESENTANTE")}, {"REGIAO", regiao}};
    const bool atende = Existe("SELECT 1 FROM MORVA_FIN.REGIAO_REPRESENTANTE RR, MORVA_FIN.REPRESENTANTE R,\n"
                               " MORVA_VEN.ENTIDADE E\n"
                               "WHERE RR.SEQUENCIAL_REGIAO_VENDA = :REGIAO\n"
                               " AND RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND R.ID_ENTIDADE = "
                               "E.ID_ENTIDADE\n"
                               " AND E.CODIGO_ENTIDADE = :REPRESENTANTE",
                               binds);
    const bool doUsuario =
        Existe("SELECT 1 FROM MORVA_FIN.REGIAO_USUARIO WHERE SEQUENCIAL_REGIAO_VENDA = :REGIAO\n"
               " AND USERNAME = TRIM(:USUARIO)",
               {{"REGIAO", regiao}, {"USUARIO", UsuarioBanco()}});
    // For users who may view orders the agent must still serve the region, but their own link to
    // it is waived when they may also view all regions. The separate tests allow a message for
    // each cause.
    if (N(Permissao("VISUALIZAR_PEDIDOS")) != 0) {
        if (!atende) Recusa(rtl::mtInformation, "Este agente não é permitido para a região do cliente!");
        if (N(Permissao("VISUALIZAR_REGIOES")) == 0 && !doUsuario)
            Recusa(rtl::mtInformation,
                   "Região de Venda não permitida para o usuário!\rUsuário sem permissão de "
                   "visualizar todas as regiões de venda");
        return;
    }
    // Without that permission both links are required, and one message covers either failure.
    if (!atende || !doUsuario)
        Recusa(rtl::mtInformation,
               "Este não é um agente válido ou \rRegião de Venda não permitida para o usuário! ");
}

// ---- category permission, customer of the agent, entry consistency ------------------------------

void VerificacoesGravacaoPedido::PermissaoCategoria() {
    const rtl::Variant empresaLista = l.Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value();
    // The mode comes from the list's company, whereas the company permission further down is
    // tested against the order's own company. 0 asks for a link to the representative, 1 for a
    // link to the customer, and any other value accepts either.
    const int modo = static_cast<int>(
        N(BuscaValor("MORVA_VEN.PARAMETROS", "FILTRO_CATEGORIA_PEDIDO", "CODIGO_EMPRESA", "", empresaLista)));
    const std::string representante =
        "EXISTS (SELECT 1 FROM MORVA_VEN.CATEGORIA_PEDIDO_REPRESENTANTE CR\n"
        "   WHERE CR.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO\n"
        "   AND CR.CODIGO_REPRESENTANTE = :REPRESENTANTE)";
    const std::string cliente = "EXISTS (SELECT 1 FROM MORVA_VEN.CATEGORIA_PEDIDO_CLIENTE CC\n"
                                "   WHERE CC.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO\n"
                                "   AND CC.CODIGO_CLIENTE = :CLIENTE)";
    const std::string vinculo = modo == 0   ? representante
                                : modo == 1 ? cliente
                                            : "(" + representante + " OR " + cliente + ")";
    rtl::TQuery q("Q_PermissaoCategoria");
    q.DatabaseName = "Data_Base";
    // Returns the category only if it passes both the link test and the company test.
    // PERMISSAO_EMPRESA at 1 limits it to the companies listed for it, and 0 or null leaves it
    // open to all. The flag is fetched in the same row to save a second query.
    q.SQL.SetText("/*PRG# 0263*/ SELECT NVL(CP.RETORNO_BENEF_TERCEIRO, 0) RETORNO_BENEF_TERCEIRO\n"
                  "FROM MORVA_VEN.CATEGORIA_PEDIDO CP WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA\n"
                  " AND " +
                  vinculo +
                  "\n"
                  " AND ((NVL(CP.PERMISSAO_EMPRESA, 0) = 1 AND EXISTS (SELECT 1 FROM "
                  "MORVA_VEN.CATEGORIA_PEDIDO_EMPRESA CE\n"
                  "   WHERE CE.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO\n"
                  "   AND CE.CODIGO_EMPRESA = :CODIGO_EMPRESA)) OR NVL(CP.PERMISSAO_EMPRESA, 0) = 0)");
    Binds binds{{"CATEGORIA", V("SEQUENCIAL_CATEGORIA_PEDIDO")}, {"CODIGO_EMPRESA", Empresa()}};
    // These conditions mirror the choice of link above: mode 0 binds only the representative, mode
    // 1 only the customer, and the other modes both. A change to one must be made in the other.
    if (modo != 1) binds.emplace_back("REPRESENTANTE", V("CODIGO_REPRESENTANTE"));
    if (modo != 0) binds.emplace_back("CLIENTE", V("CODIGO_CLIENTE"));
    Liga(q, binds);
    q.Open();
    if (q.IsEmpty())
        Recusa(rtl::mtInformation,
               modo == 0
                   ? "Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!"
               : modo == 1
                   ? "Categoria de Pedido inválida para o Cliente ou não permitida para a empresa do  Pedido!"
                   : "Categoria de Pedido inválida para o Agente/Cliente! ou não permitida para a empresa "
                     "do  Pedido!");
    retornoTerceiro_ = q.FieldByName("RETORNO_BENEF_TERCEIRO")->AsFloat() == 1;
}

void VerificacoesGravacaoPedido::ClienteDoAgente() {
    // The link is looked up through the customer's entity, so it is enough that any customer row
    // of that entity is tied to the representative. ClienteDoRepresentante, by contrast, tests the
    // exact customer code.
    if (!Existe(
            "SELECT 1 FROM MORVA_FIN.CLIENTE_REPRESENTANTE CR, MORVA_FIN.CLIENTE C, MORVA_VEN.ENTIDADE E\n"
            "WHERE E.CODIGO_ENTIDADE = :CLIENTE AND C.ID_ENTIDADE = E.ID_ENTIDADE\n"
            " AND CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE AND CR.CODIGO_REPRESENTANTE = :REPRESENTANTE",
            {{"CLIENTE", V("CODIGO_ENTIDADE_CLIENTE")}, {"REPRESENTANTE", V("CODIGO_REPRESENTANTE")}}))
        Recusa(rtl::mtInformation, "Este Cliente não pertence ao Agente informado! ");
    if (!retornoTerceiro_) return;
    // The stock locations of the warehouse view, with the third party they hold stock of.
    if (!Existe(
            "SELECT 1 FROM MORVA_MAT.ALMOXARIFADO WHERE ATIVO = 1 AND ID_ENTIDADE_RELACIONADA = :ENTIDADE",
            {{"ENTIDADE", V("CODIGO_ENTIDADE_CLIENTE")}}))
        Recusa(rtl::mtError,
               "Não existe almoxarifado cadastrado com o tipo 'Estoque de Terceiro' para o terceiro " +
                   Tv("CODIGO_ENTIDADE_CLIENTE") + " - " +
                   T(Valor("SELECT NOME FROM MORVA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :ENTIDADE",
                           {{"ENTIDADE", V("CODIGO_ENTIDADE_CLIENTE")}})));
}

void VerificacoesGravacaoPedido::ConsistenciaEntrada() {
    // Only orders already shipped or being shipped are held to this rule; before that the category
    // may change freely as far as this step is concerned.
    const std::string situacao = Tv("SITUACAO_PED");
    if (!Editando() || (situacao != "Expedido" && situacao != "Em Expedição") ||
        !Mudou("SEQUENCIAL_CATEGORIA_PEDIDO"))
        return;
    rtl::TField* f = m.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO");
    const rtl::Variant antiga = f->OldValue(), nova = f->Value();
    // What must match is the flag, not the category. Changing between two categories that both
    // have 1 passes, while 1 to 0 is refused. NVL makes a missing flag equal to 0.
    if (N(Categoria("NVL(GERA_CONSISTENCIA_ENTRADA, 0)", antiga)) ==
        N(Categoria("NVL(GERA_CONSISTENCIA_ENTRADA, 0)", nova)))
        return;
    Recusa(
        rtl::mtInformation,
        "Não é permitido alterar a Categoria Pedido " + T(antiga) + " para categoria " + T(nova) +
            ", pois divergem no parâmetro Gera Consistência Entrada." +
            "Informe uma categoria com o parâmetro Gera Consistência Entrada, parametrizado conforme a "
            "categoria anterior, ou caso " +
            "seja necessário gere um novo pedido com a categoria desejada, e transfira as caixas expedidas "
            "pelo programa de \"Exportação Produtos Expedidos\".");
}

// ---- credit, discounts, delivery place, section, SUFRAMA ---------------------------------------

void VerificacoesGravacaoPedido::LimitesDeCredito() {
    // Decides whether the credit limit is worth asking about. A new order is asked only with a
    // nonzero total, and an existing one only when its total, customer or category changed, so
    // other edits are not stopped by a limit exceeded since.
    const bool pergunta =
        Inserindo() ? Nv("VALOR_TOTAL") != 0
                    : Mudou("VALOR_TOTAL") || Mudou("CODIGO_CLIENTE") || Mudou("SEQUENCIAL_CATEGORIA_PEDIDO");
    if (pergunta && d.UltrapassouLimiteCredito(0, false))
        RecusaCaixa("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !", ".:: Advertência ::.");
    // The limit per order has no such condition and is tested on every save.
    if (d.UltrapassouLimitePedido(0))
        RecusaCaixa("Valor do Pedido Ultrapassou o limite por pedido do Cliente !", ".:: Advertência ::.");
}

void VerificacoesGravacaoPedido::DescontosMaximos() {
    // Pairs each maximum held by the window with the field it limits and its message. They are
    // tested in this order and the first excess ends the step.
    const struct {
        double maximo;
        const char* campo;
        const char* texto;
    } descontos[] = {
        {d.promocional_ate, "DESCONTO_PROMOCIONAL",
         "O desconto promocional informado é maior que o desconto promocional máximo permitido."},
        {d.especial_ate, "DESCONTO_ESPECIAL",
         "O desconto especial informado é maior que o desconto especial máximo permitido."},
        {d.financeiro_ate, "DESCONTO_DUPLICATA",
         "O desconto financeiro informado é maior que o desconto financeiro máximo permitido."},
    };
    // A maximum of 0 means no limit, and the maximum itself is allowed. With a maximum of 10, a
    // discount of 10 passes and 10.5 is refused; with 0, a discount of 50 passes.
    for (const auto& x : descontos)
        if (x.maximo != 0 && Nv(x.campo) > x.maximo) Recusa(rtl::mtError, x.texto);
}

void VerificacoesGravacaoPedido::LocalEntrega() {
    // A place counts as chosen only if the combo has a value and its query is open with rows.
    // Otherwise the field is cleared, which removes a place saved before.
    const bool escolhido = !d.DBLookupComboBox2->KeyValue().IsNullOrEmpty() && d.Q_LocalEntrega->Active() &&
                           !d.Q_LocalEntrega->IsEmpty();
    // The key is read from the query's current row and not from the combo's value, so the query
    // must be standing on the place the user selected.
    Poe("SEQUENCIAL_LOCAL_ENTREGA", escolhido
                                        ? d.Q_LocalEntrega->FieldByName("SEQUENCIAL_LOCAL_ENTREGA")->Value()
                                        : rtl::Variant::Null());
}

void VerificacoesGravacaoPedido::SecaoComercial() {
    const rtl::Variant cliente = V("CODIGO_CLIENTE");
    // Separates a customer that has no sections from one whose section was chosen wrongly. The
    // first has any section on the order cleared; only the second is refused. A customer with
    // sections may still be saved without one.
    const bool temSecoes =
        Existe("SELECT 1 FROM MORVA_VEN.SECAO_COMERCIAL_CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE",
               {{"CLIENTE", cliente}});
    if (temSecoes && !V("ID_SECAO_COMERCIAL").IsNullOrEmpty()) {
        if (!Existe("SELECT 1 FROM MORVA_VEN.SECAO_COMERCIAL_CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE\n"
                    " AND ID_SECAO_COMERCIAL = :SECAO",
                    {{"CLIENTE", cliente}, {"SECAO", V("ID_SECAO_COMERCIAL")}}))
            Recusa(rtl::mtError, "Seção inválida para o cliente informado !");
        return;
    }
    Poe("ID_SECAO_COMERCIAL", rtl::Variant::Null());
}

void VerificacoesGravacaoPedido::ValidadeSuframa() {
    // Only categories that ask for it have the SUFRAMA date checked.
    if (N(Categoria("NVL(VALIDA_SUFRAMA, 0)", V("SEQUENCIAL_CATEGORIA_PEDIDO"))) != 1) return;
    // The query itself selects the failure: it returns the date only for a customer with a
    // registration that has already expired. Null therefore covers both no registration and a
    // valid one. Comparing with the start of today keeps a registration that expires today valid.
    const rtl::Variant validade =
        Valor("SELECT DATA_VALIDADE_SUFRAMA FROM MORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE\n"
              " AND TRIM(SUFRAMA) IS NOT NULL AND DATA_VALIDADE_SUFRAMA < TRUNC(SYSDATE)",
              {{"CLIENTE", V("CODIGO_CLIENTE")}});
    if (validade.IsNullOrEmpty()) return;
    // Set before the refusal because Recusa does not come back to this step.
    d.Categoria_OK = false;
    Recusa(rtl::mtError,
           "A data de validade SUFRAMA deste cliente venceu dia " +
               rtl::DateToStr(rtl::TDateTime(validade.AsFloat())) + "!" + "\r" + "\n" +
               "Atualize o cadastro do Cliente ou escolha outra Categoria de Pedido que não valide "
               "clientes suframa.");
}

// ---- groupings, invoices, port, registry, team of re-invoiced orders ----------------------------

void VerificacoesGravacaoPedido::PedidoAgrupado() {
    // Limits the step to existing orders flagged as platform orders, with the feature switched on
    // in the configuration and no item being modified. The configuration is read last, only when
    // the rest holds.
    if (!Editando() || d.modifica_item || Nv("PEDIDO_PLATAFORMA") != 1 ||
        T(LeConfiguracao("UTILIZA_PEDIDO_PLATAFORMA")) != "1")
        return;
    const Binds binds{{"SEQUENCIAL_PEDIDO", V("SEQUENCIAL_PEDIDO")}};
    // An order that appears in no distribution has not been grouped, so there is nothing to
    // protect.
    if (!Existe("SELECT 1 FROM MORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO I, MORVA_VEN.DISTRIBUICAO_PEDIDO D\n"
                "WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND D.ID_DISTRIBUICAO_PEDIDO = "
                "I.ID_DISTRIBUICAO_PEDIDO",
                binds))
        return;
    const double comNota = N(
        Valor("SELECT COUNT(*) FROM MORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO I\n"
              " JOIN MORVA_VEN.DISTRIBUICAO_PEDIDO D ON D.ID_DISTRIBUICAO_PEDIDO = I.ID_DISTRIBUICAO_PEDIDO\n"
              " LEFT JOIN MORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO\n"
              "   AND NVL(NS.SITUACAO, 'N') <> 'C'\n"
              "WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
              binds));
    if (comNota == 1)
        Recusa(rtl::mtError,
               "Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de "
               "Pedidos!");
}

void VerificacoesGravacaoPedido::NotaTransmitida() {
    if (!Editando() || !Mudou("SITUACAO")) return;
    // Only a change away from 'F' is guarded. Entering 'F', or editing an order in that situation
    // without touching it, passes.
    if (T(m.FieldByName("SITUACAO")->OldValue()) != "F") return;
    const rtl::Variant situacao =
        Valor("SELECT NF.SITUACAO FROM MORVA_MAT.NOTA_SAIDA NS, MORVA_NFE.NOTA_FISCAL NF\n"
              "WHERE NS.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND NF.SEQUENCIAL_NOTA_SAIDA = "
              "NS.SEQUENCIAL_NOTA_SAIDA\n"
              "ORDER BY NS.SEQUENCIAL_NOTA_SAIDA DESC",
              {{"SEQUENCIAL_PEDIDO", V("SEQUENCIAL_PEDIDO")}});
    // The newest outgoing invoice decides. No electronic invoice, or one in situation 'D', leaves
    // the order free to change; any other situation refuses.
    if (!situacao.IsNullOrEmpty() && T(situacao) != "D")
        Recusa(rtl::mtError,
               "Alteração não permitida! O Pedido já foi faturado e a Nota Fiscal transmitida!");
}

void VerificacoesGravacaoPedido::PortoDeOrigem() {
    // The port matters only when the export tab is shown and the order has items loaded, so an
    // order without items can be saved before it is filled in.
    if (!d.Tab_Exp->TabVisible() || !d.Q_Item_Pedido->Active() || d.Q_Item_Pedido->IsEmpty()) return;
    if (N(Categoria("NVL(VENDA_EXPORTACAO_INDIRETA, 0)", V("SEQUENCIAL_CATEGORIA_PEDIDO"))) <= 0) return;
    if (Existe("SELECT 1 FROM MORVA_VEN.PORTO WHERE SEQUENCIAL_PORTO = :PORTO",
               {{"PORTO", V("SEQUENCIAL_PORTO")}}))
        return;
    rtl::MessageDlg(
        "ATENÇÃO: O campo Porto de Origem na aba Exportação precisa ser preenchido com um valor válido! "
        "Por favor verifique.",
        rtl::mtWarning, {rtl::mbOK});
    // The page is brought forward before the focus moves, because a control on a hidden page
    // cannot take it. The index counts from zero, so moving tabs around means changing this
    // number.
    d.PageControl1->SetActivePageIndex(5);
    Foca(d.DBEdit14);
    rtl::Abort();
}

void VerificacoesGravacaoPedido::SituacaoContribuinte() {
    // Saves that change neither the customer nor the category skip the consultation and keep the
    // letter already stored on the order.
    if (!Inserindo() && !Mudou("CODIGO_CLIENTE") && !Mudou("SEQUENCIAL_CATEGORIA_PEDIDO")) return;
    if (!d.ativaConsultaSEFAZ(Nv("SEQUENCIAL_CATEGORIA_PEDIDO"))) {
        // A category that does not call for the consultation stores "H", which replaces a letter
        // left by the former category or customer.
        Poe("SITUACAO_SINTEGRA", "H");
        return;
    }
    const std::string letra = l.ConsultaSituacaoSintegra(
        N(l.Q_Empresa->FieldByName("CODIGO_EMPRESA")->Value()), Nv("CODIGO_CLIENTE"));
    // The letter is stored and the save goes on, even for "B": this step refuses nothing and only
    // shows the result in the window.
    Poe("SITUACAO_SINTEGRA", letra);
    d.txtSituacaoConsultaSefaz->SetCaption(letra == "H"   ? "HABILITADO"
                                           : letra == "B" ? "NÃO HABILITADO - VENDA BLOQUEADA!"
                                           : letra == "F" ? "HABILITADO PELO USUÁRIO"
                                                          : "Não foi possível consultar...");
    // The user may enable the order by hand only when there was no usable answer. An answer of not
    // enabled keeps the button off.
    d.btnHabilitaPedido->SetEnabled(letra == "N");
}

void VerificacoesGravacaoPedido::EquipeDoPedidoDeRefaturamento() {
    if (l.vFiltro_digitacao_pedido == "E" && Tv("ORIGEM") == "R" && V("CODIGO_EQUIPE_VENDA").IsNullOrEmpty())
        Recusa(rtl::mtWarning, "Atenção! Informe a Equipe de Venda!");
}

void VerificacoesGravacaoPedido::AcordoComercial() {
    // The agreement is looked up again only when one of the values it is searched by changed.
    // Otherwise the discount stored on the order stays, even if the agreements were altered
    // meanwhile.
    if (!Inserindo() && !Mudou("CODIGO_EMPRESA") && !Mudou("CODIGO_CLIENTE") &&
        !Mudou("CODIGO_REPRESENTANTE") && !Mudou("ID_ESPECIE_COBRANCA") &&
        !Mudou("SEQUENCIAL_CONDICAO_PAGAMENTO") && !Mudou("ID_SECAO_COMERCIAL"))
        return;
    rtl::TQuery& q = *l.Q_AcordoComercial;
    // The query is shared and kept on the list, so it is closed before the new binds; the old
    // result would otherwise still be the one read.
    q.Close();
    Liga(q, {{"CODIGO_EMPRESA", Empresa()},
             {"CODIGO_CLIENTE", V("CODIGO_CLIENTE")},
             {"CODIGO_REPRESENTANTE", V("CODIGO_REPRESENTANTE")},
             {"ID_ESPECIE_COBRANCA", V("ID_ESPECIE_COBRANCA")},
             {"SEQUENCIAL_CONDICAO_PAGAMENTO", V("SEQUENCIAL_CONDICAO_PAGAMENTO")},
             {"ID_SECAO_COMERCIAL", V("ID_SECAO_COMERCIAL")}});
    q.Open();
    const bool vazio = q.IsEmpty();
    // Only the first row is used, so the query's ORDER BY chooses the agreement. With none found
    // both fields are cleared, which removes the discount of a former customer or condition.
    Poe("CONDICAO_DESCONTO_VALOR", vazio ? rtl::Variant::Null() : q.FieldByName("DESCONTO")->Value());
    Poe("CONDICAO_DESCONTO_ACRESCER", vazio ? rtl::Variant::Null() : q.FieldByName("ACRESCIDO")->Value());
}

// ---- return invoice, sector, store distribution, delivery date, entities, freight ---------------

void VerificacoesGravacaoPedido::NotaDevolucao() {
    // The visible panel is the sign that the category demands a return invoice, so this step
    // relies on the window having updated it after the category was chosen.
    if (V("NOTA_DEVOLUCAO").IsNullOrEmpty() && d.pnlNotaDevolucao->Visible())
        Recusa(
            rtl::mtError,
            "Atenção! Categoria utilizada exige que a nota de devolução seja informada! Por Favor verifique!",
            d.DBNotaDevolucao);
}

void VerificacoesGravacaoPedido::SetorDeVenda() {
    // Without a region the sector is left as it was. In a full run RegiaoDeVenda has already
    // filled the region or refused the save.
    if (Nv("SEQUENCIAL_REGIAO_VENDA") == 0) return;
    Poe("SEQUENCIAL_SETOR_VENDA", BuscaValor("MORVA_FIN.REGIAO_VENDA", "SEQUENCIAL_SETOR_VENDA",
                                             "SEQUENCIAL_REGIAO_VENDA", "", V("SEQUENCIAL_REGIAO_VENDA")));
}

void VerificacoesGravacaoPedido::DistribuicaoRede() {
    rtl::TField* f = m.FieldByName("DISTRIBUICAO_REDE");
    // A new order has no earlier value, so it counts as 0 and there is nothing to delete.
    const double antes = Inserindo() ? 0 : N(f->OldValue());
    // Only switching the distribution off, from 1 to 0, removes its rows; 0 to 1 and 1 to 1 leave
    // them alone.
    if (antes != 1 || N(f->Value()) != 0) return;
    // The namespace is written out because the class has its own Executa(), which would hide this
    // function. The rows are deleted before the post, so a refusal by a later step depends on the
    // save's rollback to restore them.
    pedido::Executa(
        "/*PRG# 0263*/ DELETE FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE SEQUENCIAL_ITEM_PEDIDO IN\n"
        " (SELECT SEQUENCIAL_ITEM_PEDIDO FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = "
        ":SEQUENCIAL_PEDIDO)",
        {{"SEQUENCIAL_PEDIDO", V("SEQUENCIAL_PEDIDO")}});
}

void VerificacoesGravacaoPedido::DataEntregaObrigatoria() {
    // Export layouts 3 and 5 need a delivery date; with any other layout it may stay empty.
    const double layout = N(Parametro("LAYOUT_EXPORTACAO_DADOS"));
    if ((layout != 3 && layout != 5) || !V("DATA_ENTREGA").IsNullOrEmpty()) return;
    rtl::MessageDlg("É necessário informar a data de entrega!", rtl::mtInformation, {rtl::mbOK});
    d.CheckBox1->SetChecked(true);
    Foca(d.AdrockDBDateTimeEdit1);
    rtl::Abort();
}

void VerificacoesGravacaoPedido::EntidadesAtivas() {
    // Activity is kept on the entity, so the customer's code is first turned into its entity id,
    // and likewise the agent's below. A code of 0 or less is skipped, and only a result of exactly
    // 1 counts as active.
    if (Nv("CODIGO_CLIENTE") > 0) {
        const double entidade =
            N(Valor("SELECT ID_ENTIDADE FROM MORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE",
                    {{"CLIENTE", V("CODIGO_CLIENTE")}}));
        if (EntidadeAtiva(entidade) != 1)
            Recusa(rtl::mtError,
                   "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de "
                   "Entidades! ");
    }
    if (Nv("CODIGO_REPRESENTANTE") > 0) {
        const double entidade =
            N(Valor("SELECT ID_ENTIDADE FROM MORVA_FIN.REPRESENTANTE WHERE CODIGO_REPRESENTANTE "
                    "= :REPRESENTANTE",
                    {{"REPRESENTANTE", V("CODIGO_REPRESENTANTE")}}));
        if (EntidadeAtiva(entidade) != 1)
            Recusa(rtl::mtError,
                   "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de "
                   "Entidades! ");
    }
}

// Charging freight to the customer is accepted only with modality 0 or 3. Modality 1 with the
// charge set is refused, while 1 without it passes.
void VerificacoesGravacaoPedido::CobrancaDeFrete() {
    const double modalidade = Nv("CODIGO_MODALIDADE_FRETE");
    if (modalidade != 0 && modalidade != 3 && Nv("COBRAR_FRETE_VENDA") == 1)
        Recusa(rtl::mtError,
               "Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! ");
}

// ---- the list's side ----------------------------------------------------------------------------

void TF_DigitacaoPedido::CriaConsultasGravacao() {
    Q_EspecieCobranca = std::make_unique<rtl::TQuery>("Q_EspecieCobranca");
    Q_EspecieCobranca->DatabaseName = "Data_Base";
    Q_EspecieCobranca->SQL.SetText(
        "/*PRG# 0263*/ SELECT COUNT(*) QTDE FROM MORVA_FIN.REGIAO_ESPECIE_COBRANCA\n"
        "WHERE SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA\n"
        " AND (:ID_ESPECIE_COBRANCA = 0 OR ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA)");
    Q_AcordoComercial = std::make_unique<rtl::TQuery>("Q_AcordoComercial");
    Q_AcordoComercial->DatabaseName = "Data_Base";
    // The keys common to both halves of the agreement query. An empty key on an agreement works as
    // a wildcard, and a filled one must equal the order's. An order without a section matches only
    // agreements whose section is null or 0, since comparing with null is never true.
    const std::string chaves =
        " AND (CD.CODIGO_EMPRESA IS NULL OR CD.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
        " AND (CD.CODIGO_REPRESENTANTE IS NULL OR CD.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)\n"
        " AND (CD.ID_ESPECIE_COBRANCA IS NULL OR CD.ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA)\n"
        " AND (CD.SEQUENCIAL_CONDICAO_PAGAMENTO IS NULL\n"
        "   OR CD.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO)\n"
        " AND (NVL(CD.ID_SECAO_COMERCIAL, 0) = 0 OR CD.ID_SECAO_COMERCIAL = :ID_SECAO_COMERCIAL)\n";
    // Both CASE expressions make the same test, so the discount and its companion value come from
    // the same pair. A financial discount of 3 with an instruction discount of 5 gives 3; with 0
    // or null in the first, 5 is taken.
    const std::string colunas =
        " CD.CODIGO_EMPRESA, CD.CODIGO_CLIENTE, CD.CODIGO_REPRESENTANTE, CD.ID_ESPECIE_COBRANCA,\n"
        " CD.SEQUENCIAL_CONDICAO_PAGAMENTO,\n"
        " CASE WHEN NVL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN CD.DESCONTO_FINANCEIRO ELSE "
        "CD.DESCONTO_INSTRUCAO END "
        "DESCONTO,\n"
        " CASE WHEN NVL(CD.DESCONTO_FINANCEIRO, 0) > 0 THEN CD.DESCONTO_FINANCEIRO_ACRESCIDO\n"
        "   ELSE CD.DESCONTO_INSTRUCAO_ACRESCIDO END ACRESCIDO\n";
    // The first half finds agreements for the customer itself or for no particular customer. The
    // second finds those of another customer that extend to its network, when that customer's CGC
    // is the order customer's CGC_MATRIZ. Sorting by REDE puts the first half ahead, so a network
    // agreement is used only when there is no direct or general one.
    Q_AcordoComercial->SQL.SetText(
        "/*PRG# 0263*/ SELECT * FROM (\n"
        "SELECT 0 REDE," +
        colunas +
        "FROM MORVA_VEN.CONDICAO_DESCONTO CD\n"
        "WHERE (CD.CODIGO_CLIENTE IS NULL OR CD.CODIGO_CLIENTE = :CODIGO_CLIENTE)\n" +
        chaves +
        "UNION ALL\n"
        "SELECT 1 REDE," +
        colunas +
        "FROM MORVA_VEN.CONDICAO_DESCONTO CD, MORVA_FIN.CLIENTE RC, MORVA_FIN.CLIENTE C\n"
        "WHERE NVL(CD.INCLUIR_REDE, 0) = 1 AND RC.CODIGO_CLIENTE = CD.CODIGO_CLIENTE\n"
        " AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE AND C.CGC_MATRIZ = RC.CGC\n" +
        chaves +
        ") ORDER BY REDE, CODIGO_EMPRESA DESC, CODIGO_CLIENTE DESC, CODIGO_REPRESENTANTE DESC,\n"
        " ID_ESPECIE_COBRANCA DESC, SEQUENCIAL_CONDICAO_PAGAMENTO DESC");
}

// Returns the names in the order in which the steps run, ready to be passed to
// ExecutaVerificacaoGravacao.
std::vector<std::string> TF_DigitacaoPedido::NomesVerificacoesGravacao() {
    std::vector<std::string> nomes;
    for (const auto& v : VerificacoesGravacaoPedido::Todas())
        nomes.emplace_back(v.nome);
    return nomes;
}

// Runs one step by name. False means that the header window is not open or the name is unknown; a
// refused step does not return false but leaves by exception.
bool TF_DigitacaoPedido::ExecutaVerificacaoGravacao(const std::string& nome) {
    if (F_DigitacaoPedidoDetalhe == nullptr) return false;
    // A new object serves this one step, so nothing earlier has prepared the record. Fields such
    // as the table or condition key must already be filled for the result to match that of a full
    // save.
    VerificacoesGravacaoPedido verificacoes(*this, *F_DigitacaoPedidoDetalhe);
    for (const auto& v : VerificacoesGravacaoPedido::Todas())
        if (nome == v.nome) {
            (verificacoes.*v.passo)();
            return true;
        }
    return false;
}

void TF_DigitacaoPedido::MainTableBeforePost(rtl::TDataSet*) {
    // The checks read the header window; a post of the list alone (a print mark) has none.
    if (F_DigitacaoPedidoDetalhe == nullptr) return;
    // A temporary object for each post keeps the category flag of one save from reaching the next.
    // A refusal passes through here as an exception, and that is what stops the post.
    VerificacoesGravacaoPedido(*this, *F_DigitacaoPedidoDetalhe).Executa();
}

} // namespace kortavo
