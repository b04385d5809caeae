// The card acquirer's checkout client: payment links of one order, created, updated or deleted,
// and the capture or void of its card transaction. One instance per operation; every statement
// runs on the operation's own integration connection and nothing raises to the caller.
#pragma once

#include "kortavo/loading/BruvolkaCheckout.API.Conn.h"

#include <memory>
#include <string>

namespace kortavo {

class TCieloCheckout : public rtl::TDataModule {
public:
    explicit TCieloCheckout(rtl::TComponent* owner);
    ~TCieloCheckout() override;
    std::string ClassName() const override { return "TCieloCheckout"; }

    // "OK", or the failure's text; AJsonRetorno receives the acquirer's answer. Virtual so that
    // a caller's tests can stand a failing client in its place.
    virtual std::string CriarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
    virtual std::string AtualizarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
    virtual std::string ExcluirLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
    virtual std::string ConsultarLinkPagamento(const std::string& AIdPedido, std::string& AJsonRetorno);
    virtual std::string ConsultarPagamentoIDLink(const std::string& AIdPedido, std::string& AJsonRetorno);
    virtual std::string ConsultarPagamentoCheckoutOrderNumber(const std::string& AIdPedido,
                                                              std::string& AJsonRetorno);
    virtual std::string CapturarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno);
    virtual std::string CancelarTransacao(const std::string& AIdPedido, std::string& AJsonRetorno);

private:
    struct Pedido;
    enum class Operacao {
        Criar,
        Atualizar,
        Excluir,
        ConsultarLink,
        PagamentoLink,
        PagamentoOrderNumber,
        Capturar,
        Cancelar
    };
    std::string Executa(Operacao op, const std::string& AIdPedido, std::string& AJsonRetorno);
    Pedido LePedido(TBruvolkaCheckoutConn& conn, const std::string& AIdPedido);
    void VerificaToken(TBruvolkaCheckoutConn& conn, const std::string& AIdAPI, const std::string& AIdPedido);
    void GravaRetornoLink(TBruvolkaCheckoutConn& conn, const std::string& AIdPedido,
                          const std::string& resposta, char letra, const std::string& cartaoSituacao);
    bool AutorizacaoVigente(TBruvolkaCheckoutConn& conn, const std::string& AIdPedido);
    void GravaRetornoPagamentoLink(TBruvolkaCheckoutConn& conn, const std::string& AIdPedido,
                                   const std::string& resposta);
    void GravaRetornoPagamentoOrderNumber(TBruvolkaCheckoutConn& conn, const std::string& AIdPedido,
                                          const std::string& resposta);
    void GravaRetornoTransacao(TBruvolkaCheckoutConn& conn, const std::string& AIdPedido,
                               const std::string& resposta, long long centavos, bool captura);
};

// An amount as the acquirer takes it: cents (1.234,50 -> "123450"); a weight in grams.
std::string TextoCentavos(double valor);
std::string TextoGramas(double quilos);

} // namespace kortavo
