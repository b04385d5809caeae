// TF_ExpedicaoNovoConsultaClienteSefaz: the registry check of a load list's customers before it is
// sent to shipping. Each consultation is recorded as an occurrence of the customer, a customer found
// not enabled is blocked, and each order looked up gets its registry situation for shipping.
#pragma once

#include "kortavo/framework/C_Form5.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>
#include <string>

namespace kortavo {

class IConsultaCadastro;

class TF_ExpedicaoNovoConsultaClienteSefaz : public TF_Single_Form5 {
public:
    explicit TF_ExpedicaoNovoConsultaClienteSefaz(rtl::TComponent* owner);
    ~TF_ExpedicaoNovoConsultaClienteSefaz() override;
    std::string ClassName() const override { return "TF_ExpedicaoNovoConsultaClienteSefaz"; }

    rtl::TLabel* lblConsultandoRomaneio;
    rtl::TProgressBar* barraProgressoConsulta;
    rtl::TRichEdit* redtResultado;

    bool bloqueado = false;
    std::string sMsg;
    double qtdeNaoConsultado = 0;
    double romaneioConsulta = 0;
    // The check went through every order (or there was none to check). A sender never sends a list
    // whose check stopped part-way.
    bool consultaConcluida = false;

    void gerenciaConsultaClienteSefaz(double romaneio);
    void executaConsultaSefaz();
    // The authorisation to send with orders not consulted; a refusal aborts the sender silently.
    bool validarPedidosSemConsulta();

    void FormCreate(rtl::TObject* Sender) override;
    void FormShow(rtl::TObject* Sender) override;
    void FormDestroy(rtl::TObject* Sender) override;
    void FormActivate(rtl::TObject* Sender);

    // The lookup the check uses from now on (tests and hosts put their own in its place).
    void TrocaConsulta(std::unique_ptr<IConsultaCadastro> consulta);

private:
    bool romaneioExigeConsulta(double romaneio);
    void consultaClientesRomaneio(double romaneio);
    void limpaResultado();
    void adicionaLinhaResultado(const std::string& linha, rtl::TColor cor, rtl::TFontStyles estilo = {});
    std::string tipoUltimoBloqueioCliente(double cliente);
    void gravaOcorrenciaCliente(const std::string& cgc, const std::string& historico, const std::string& tipo,
                                const std::string& resposta, double cliente);
    void gravaBloqueioCliente(double cliente);
    void gravaSituacaoSefazPedido(const std::string& situacao, double pedido);

    std::unique_ptr<IConsultaCadastro> _F_SEFAZ;
};

} // namespace kortavo
