// Taxpayer-registry lookup: the registry answer record and the reader of the NF-e gateway's answer
// text. Tags are taken literally (the gateway's answers carry HTML entity references an XML parser
// would refuse) and then HTML-decoded.
#pragma once

#include "kortavo/loading/U_CEP.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kortavo {

enum class TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };
std::string NomeDocumento(TTipoDocumentoConsulta tipo);

struct TXMLCadastro {
    std::string XML;
    std::string SituacaoRetorno;
    std::string MotivoRetorno;
    std::string SituacaoCadastro;
    std::string Nome;
    std::string Fantasia;
    std::string CNPJ;
    std::string IE;
    std::string Endereco;
    std::string Numero;
    std::string Bairro;
    std::string Cidade;
    std::string CEP;
    std::string UF;
    std::string RegimeApuracao;
    std::string CNAE;
};

// Results of ConsultaCNPJ. Sem resposta: nothing usable came back (no parameters, database or
// transport failure, HTTP status, gateway exception, no cStat); callers must not take it as enabled.
constexpr int kCadastroHabilitado = 0;
constexpr int kCadastroNaoHabilitado = 1;
constexpr int kCadastroOutraSituacao = -1;
constexpr int kCadastroSemResposta = 9;

// City name by IBGE code and state; empty when unknown.
using TBuscaCidade = std::function<std::string(const std::string& codigoMunicipio, const std::string& uf)>;

// The answer read, or why it is no usable answer (MotivoRetorno of the failure).
struct TRespostaCadastro {
    std::optional<TXMLCadastro> Cadastro;
    std::string Falha;
};

bool FindString(const std::string& sSubString, const std::string& sString);
// Text between the first "<tag>" and the first "</tag>"; empty when either is missing.
std::string GetValueTag(const std::string& sTag, const std::string& sXML);
// HTML character references (named and numeric) replaced by their UTF-8 characters.
std::string DecodificaHTML(const std::string& texto);
// Digits only, "-" before the sixth: "12345678" and "12345-678" both give "12345-678".
std::string FormataCEP(const std::string& cep);
// The gateway's exception answer without its markers, for the user.
std::string LimpaExcecaoGateway(const std::string& resposta);
bool RespostaComExcecao(const std::string& resposta);

// A gateway answer: a gateway exception or an answer without cStat is a failure; otherwise the
// statuses and the fields of the first infCad (CEP formatted, the city by cMun when xMun is "-").
TRespostaCadastro LeRespostaCadastro(const std::string& xml, const TBuscaCidade& buscaCidade);
// Whether an answer has the shape the lookup reads: a status, and the registrations "111" and
// "112" announce. Only such answers are cached or taken from the cache.
bool RespostaComFormato(const std::string& xml);

// The several-registrations walk: stops at the first element whose IE is the customer's or that is
// enabled; the fields are those of the last element read. 0 or 1 as that element's situation, or
// kCadastroSemResposta when the answer holds no complete infCad.
int PercorreCadastros(const std::string& xml, const std::string& ieCliente, const TBuscaCidade& buscaCidade,
                      TXMLCadastro& cadastro);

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
