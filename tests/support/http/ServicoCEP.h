// The postal-code service IQDLCep stood in on 127.0.0.1: answers ConsultaCep from the addresses it
// knows by code and ConsultaEndereco with its search list, rpc/encoded as the service does, and
// keeps every request. A scripted reply, once given, answers instead (the faults).
#pragma once

#include "tests/support/http/LocalHttpServer.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct EnderecoCEP {
    std::string cod_munic, cep, endereco, uf, nome_munic, bairro;
};

class ServicoCEPLocal {
public:
    ServicoCEPLocal() {
        servidor_.Handle([this](const RecordedRequest& r) { return Atende(r); });
    }

    // "http://127.0.0.1:<port>": the web-service server's address, as the setting holds it.
    std::string Servidor() const { return "http://127.0.0.1:" + std::to_string(servidor_.Port()); }
    int Port() const { return servidor_.Port(); }
    std::vector<RecordedRequest> Requests() const { return servidor_.Requests(); }

    void Conhece(const std::string& cep8, std::vector<EnderecoCEP> enderecos) {
        std::lock_guard<std::mutex> l(mutex_);
        porCep_[cep8] = std::move(enderecos);
    }
    void Encontra(std::vector<EnderecoCEP> enderecos) {
        std::lock_guard<std::mutex> l(mutex_);
        busca_ = std::move(enderecos);
    }
    // From now on every request gets this reply.
    void Responde(ScriptedReply r) {
        std::lock_guard<std::mutex> l(mutex_);
        fixa_ = std::move(r);
    }

    // The text of a parameter element of a request ("" when absent).
    static std::string Parametro(const std::string& corpo, const std::string& nome) {
        const auto abre = corpo.find("<" + nome + " ");
        if (abre == std::string::npos) return "";
        const auto inicio = corpo.find('>', abre);
        const auto fim = corpo.find("</" + nome + ">", inicio);
        if (inicio == std::string::npos || fim == std::string::npos) return "";
        return corpo.substr(inicio + 1, fim - inicio - 1);
    }

    // The encoded answer of an operation: an array of CepStruct; a member left out when `falta` names it.
    static std::string Resposta(const std::string& operacao, const std::vector<EnderecoCEP>& enderecos,
                                const std::string& falta = "") {
        std::string itens;
        for (const EnderecoCEP& e : enderecos) {
            itens += "<item xsi:type=\"NS2:CepStruct\">";
            const std::pair<const char*, const std::string*> membros[] = {
                {"cod_munic", &e.cod_munic},   {"cep", &e.cep},      {"endereco", &e.endereco}, {"uf", &e.uf},
                {"nome_munic", &e.nome_munic}, {"bairro", &e.bairro}};
            for (const auto& [nome, valor] : membros)
                if (falta != nome)
                    itens +=
                        std::string("<") + nome + " xsi:type=\"xsd:string\">" + *valor + "</" + nome + ">";
            itens += "</item>";
        }
        return R"(<?xml version="1.0" encoding="utf-8"?><SOAP-ENV:Envelope )"
               R"(xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" )"
               R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
               R"(xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/" )"
               R"(SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><SOAP-ENV:Body>)"
               "<NS1:" +
               operacao + R"(Response xmlns:NS1="urn:U_QDL-IQDLCep" xmlns:NS2="urn:ActionWebService">)" +
               R"(<return xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="NS2:CepStruct[)" +
               std::to_string(enderecos.size()) + "]\">" + itens + "</return></NS1:" + operacao +
               "Response></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    }

private:
    ScriptedReply Atende(const RecordedRequest& r) {
        std::lock_guard<std::mutex> l(mutex_);
        if (fixa_) return *fixa_;
        const std::string acao = r.Header("SOAPAction");
        if (acao == "\"urn:U_QDL-IQDLCep#ConsultaCep\"") {
            const auto e = porCep_.find(Parametro(r.Body, "cep"));
            return {200, "text/xml; charset=utf-8",
                    Resposta("ConsultaCep", e == porCep_.end() ? std::vector<EnderecoCEP>{} : e->second), 0};
        }
        if (acao == "\"urn:U_QDL-IQDLCep#ConsultaEndereco\"")
            return {200, "text/xml; charset=utf-8", Resposta("ConsultaEndereco", busca_), 0};
        return {500, "text/plain", "operação desconhecida", 0};
    }

    std::mutex mutex_;
    std::map<std::string, std::vector<EnderecoCEP>> porCep_;
    std::vector<EnderecoCEP> busca_;
    std::optional<ScriptedReply> fixa_;
    LocalHttpServer servidor_; // last: stopped before what its handler reads goes
};

} // namespace testsupport
