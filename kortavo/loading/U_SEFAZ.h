// Taxpayer-registry lookup: the registry lookup window, over the gateway answer reader of
// SEFAZ.Respostas.h.
#pragma once

#include "kortavo/loading/SEFAZ.Respostas.h"
#include "kortavo/loading/U_CEP.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>
#include <string>

namespace kortavo {

// The lookup as a program that loads the library reaches it: through the instance that
// NovaConsultaCadastro makes, without linking the library.
class IConsultaCadastro {
public:
    virtual ~IConsultaCadastro() = default;
    virtual int ConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF) = 0;
    virtual int ConsultaNovoCNPJ(double CodigoEmpresa, const std::string& CNPJ) = 0;
    // The last answer (XMLCadastro).
    virtual const TXMLCadastro& Cadastro() const = 0;
};

// The registry lookup. Each window that needs it holds its own instance. Nothing but answers that
// carry a status is cached, and every failure answers kCadastroSemResposta.
class TF_SEFAZ : public rtl::TForm, public IConsultaCadastro {
public:
    explicit TF_SEFAZ(rtl::TComponent* owner);
    ~TF_SEFAZ() override;
    std::string ClassName() const override { return "TF_SEFAZ"; }

    rtl::TComboBox* cmbUF = nullptr;
    rtl::TLabel* LTipoDocumento = nullptr;
    rtl::TEdit* edDocumento = nullptr;
    rtl::TLabel* LProgresso = nullptr;
    rtl::TButton* cxButton1 = nullptr;
    rtl::TPanel* Panel1 = nullptr;
    rtl::TLabel* L_nome = nullptr;
    rtl::TRadioButton* R_endereco1 = nullptr;
    rtl::TRadioButton* R_endereco2 = nullptr;
    rtl::TLabel* L_cep = nullptr;
    rtl::TButton* b_confirmar = nullptr;

    TXMLCadastro XMLCadastro;

    int ConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF) override;
    // Shows the window modally: the user picks the state, looks the CNPJ up and confirms the
    // registry's address or the postal code's. The window's result (_Resultado).
    int ConsultaNovoCNPJ(double CodigoEmpresa, const std::string& CNPJ) override;
    const TXMLCadastro& Cadastro() const override { return XMLCadastro; }
    void Inicializa(double CodigoEmpresa);
    std::string NomeDocumento() const { return kortavo::NomeDocumento(_TipoDocumento); }

    // The postal-code lookup the window uses from now on (tests put a double in its place).
    void TrocaConsultaCEP(std::unique_ptr<TConsultaCEP> consulta) { cepSubstituto_ = std::move(consulta); }
    // The window's own TF_CEP; null once something else freed it.
    TF_CEP* JanelaCEP() const { return _F_CEP; }

protected:
    void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

private:
    void FormShow(rtl::TObject* Sender);
    void cmbUFKeyPress(rtl::TObject* Sender, char& Key);
    void cxButton1Click(rtl::TObject* Sender);
    void b_confirmarClick(rtl::TObject* Sender);

    // The answer for (CNPJ, UF) from the cache or the gateway, or the reason there is none.
    bool ConsultaCadastro(const std::string& CNPJ, const std::string& UF, std::string& xml,
                          std::string& motivo);
    std::string BuscaCidade(const std::string& codigoMunicipio, const std::string& uf);
    void Progresso(const std::string& texto);
    void MostraCadastro();

    double _CodigoEmpresa = 0;
    TTipoDocumentoConsulta _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    std::string _Documento;
    int _Resultado = -1;
    // Owned by the application, as the lookup creates it; freed here unless the application went first.
    TF_CEP* _F_CEP = nullptr;
    std::unique_ptr<TConsultaCEP> cepSubstituto_;
    TConsultaCEP semJanelaCEP_; // answers 9 once the window is gone
    TConsultaCEP& ConsultaCEP();
    int v_Height = 0;
};

// A lookup window of its own (owner may be null), for programs that load the library and reach it
// by this function's symbol.
IConsultaCadastro* NovaConsultaCadastro(rtl::TComponent* owner);

} // namespace kortavo
