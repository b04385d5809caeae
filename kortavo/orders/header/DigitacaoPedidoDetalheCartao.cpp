// TF_DigitacaoPedidoDetalhe: the card payment link of an order. Closing an order of a checkout card
// species creates its link through the checkout client, or updates the link the order keeps; a
// close that then fails takes back the link its attempt made.
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/loading/Cielo.API.Checkout.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Application.h"

#include <cmath>
#include <memory>

namespace kortavo {

namespace {

using detalhe::Le;
using detalhe::Num;

const char* const kPrefixoCielo = "Erro ao comunicar com a Cielo \r";

std::string ChaveTexto(double chave) {
    return std::to_string(std::llround(chave));
}

rtl::Variant ColunaPedido(const std::string& coluna, double chave) {
    return BuscaValor("MORVA_VEN.PEDIDO", coluna, "SEQUENCIAL_PEDIDO", "", rtl::Variant(chave));
}

// One checkout operation on its own client, freed on every path; any failure comes back prefixed.
void ChamaCheckout(std::string (TCieloCheckout::*operacao)(const std::string&, std::string&),
                   const std::string& chave) {
    std::string resultado;
    try {
        auto checkout = std::make_unique<TCieloCheckout>(nullptr);
        std::string retorno;
        resultado = ((*checkout).*operacao)(chave, retorno);
    } catch (const std::exception& e) {
        throw rtl::Exception(kPrefixoCielo + std::string(e.what()));
    }
    if (resultado != "OK") throw rtl::Exception(kPrefixoCielo + resultado);
}

// A block on the shared session, committed with it.
void ExecutaBloco(const std::string& sql, const std::vector<std::pair<std::string, rtl::Variant>>& valores) {
    rtl::TQuery q("Q_LinkCartao");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(sql);
    for (const auto& [nome, valor] : valores) {
        rtl::TParam& p = q.ParamByName(nome);
        p.DataType = valor.IsNullOrEmpty() ? rtl::ftString : p.DataType;
        p.SetValue(valor);
    }
    q.ExecSQL();
}

} // namespace

void TF_DigitacaoPedidoDetalhe::CriaCartao() {
    Q_EspecieCobranca = std::make_unique<rtl::TQuery>("Q_EspecieCobranca");
    Q_EspecieCobranca->DatabaseName = "Data_Base";
    Q_EspecieCobranca->SQL.SetText(
        "/*PRG#270*/ SELECT TIPO_ESPECIE_COBRANCA TIPO, ID_INTEGRACAO_API, TIPO_INTEGRACAO_API, "
        "ID_AUTO_TEXTO_INTEGRACAO\n"
        "FROM MORVA_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA");
}

void TF_DigitacaoPedidoDetalhe::AbreEspecieCobranca() {
    Q_EspecieCobranca->Close();
    rtl::TParam& especie = Q_EspecieCobranca->ParamByName("ID_ESPECIE_COBRANCA");
    especie.DataType = rtl::ftFloat;
    especie.SetValue(Le(Pedido(), "ID_ESPECIE_COBRANCA"));
    Q_EspecieCobranca->Open();
}

bool TF_DigitacaoPedidoDetalhe::GeraSuperLinkCartao() {
    // The checkout reads the order through its own connection: it must find the header saved.
    if (Pedido().State() == rtl::dsEdit || Pedido().State() == rtl::dsInsert) {
        Grava();
        Altera();
    }
    AbreEspecieCobranca();
    if (Q_EspecieCobranca->FieldByName("TIPO")->AsString() != "CT" ||
        Q_EspecieCobranca->FieldByName("TIPO_INTEGRACAO_API")->AsFloat() != 1)
        return false;
    return CriarLinkPagamento();
}

bool TF_DigitacaoPedidoDetalhe::CriarLinkPagamento() {
    const double chave = Num(Pedido(), "SEQUENCIAL_PEDIDO");
    // The client updates a link the order keeps (PUT) and posts only for an order without one.
    const bool tinhaLink = !ColunaPedido("ID_LINK", chave).IsNullOrEmpty();
    if (!tinhaLink) {
        cartaoAntesDoLink_ = ColunaPedido("CARTAO_SITUACAO", chave);
        situacaoAntesDoLink_ = ColunaPedido("SITUACAO", chave);
    }
    ChamaCheckout(&TCieloCheckout::CriarLinkPagamento, ChaveTexto(chave));
    return !tinhaLink && !ColunaPedido("ID_LINK", chave).IsNullOrEmpty();
}

bool TF_DigitacaoPedidoDetalhe::ExcluiSuperLinkCartao() {
    AbreEspecieCobranca();
    if (Q_EspecieCobranca->FieldByName("TIPO")->AsString() != "CT") return false;
    const double chave = Num(Pedido(), "SEQUENCIAL_PEDIDO");
    if (!ColunaPedido("ORDER_NUMBER_LINK", chave).IsNullOrEmpty())
        throw rtl::Exception("Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui "
                             "Pagamento por meio de Cartão de Crédito, porque já foi enviado Requisição de "
                             "Pré-Autorização para a Operadora do Cartão!");
    if (Q_EspecieCobranca->FieldByName("TIPO_INTEGRACAO_API")->AsFloat() != 1) return false;
    ChamaCheckout(&TCieloCheckout::ExcluirLinkPagamento, ChaveTexto(chave));
    // A deleted link is no link of the order, whatever the client recorded.
    ExecutaBloco("BEGIN\n"
                 "  UPDATE MORVA_VEN.PEDIDO SET ID_LINK = NULL, URL_LINK = NULL WHERE SEQUENCIAL_PEDIDO = "
                 ":SEQUENCIAL_PEDIDO;\n"
                 "  COMMIT;\n"
                 "END;",
                 {{"SEQUENCIAL_PEDIDO", rtl::Variant(chave)}});
    return false;
}

void TF_DigitacaoPedidoDetalhe::FechaComLinkCartao(const std::function<void()>& fecha) {
    const bool linkNovo = GeraSuperLinkCartao();
    if (!linkNovo) {
        fecha();
        return;
    }
    try {
        fecha();
    } catch (...) {
        rtl::HandleEventException(this);
        try {
            ExcluiSuperLinkCartao();
            // The order goes back to the card state it had before this attempt's link.
            ExecutaBloco("BEGIN\n"
                         "  UPDATE MORVA_VEN.PEDIDO SET CARTAO_SITUACAO = :CARTAO_SITUACAO, SITUACAO = "
                         ":SITUACAO\n"
                         "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n"
                         "  COMMIT;\n"
                         "END;",
                         {{"CARTAO_SITUACAO", cartaoAntesDoLink_},
                          {"SITUACAO", situacaoAntesDoLink_},
                          {"SEQUENCIAL_PEDIDO", rtl::Variant(Num(Pedido(), "SEQUENCIAL_PEDIDO"))}});
        } catch (...) {
            rtl::HandleEventException(this);
        }
        rtl::Abort();
    }
}

} // namespace kortavo
