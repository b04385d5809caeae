// The taxpayer registry's answer record and the reader of the NF-e gateway's answer text. Tags are
// taken literally (the gateway's answers carry HTML entity references an XML parser would refuse)
// and then HTML-decoded. Nothing here reaches the database, the network or a window.
#pragma once

#include <functional>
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

} // namespace kortavo
