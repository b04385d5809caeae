// The main job's registry consultation: a demo customer looked up through the library's TF_SEFAZ.
// Unless the setting demo.registry_gateway names a real NF-e gateway, the host starts a local
// stand-in of its own on 127.0.0.1, which answers "111" (enabled) for the demo customers, and writes
// its address into the demo company's gateway parameters.
#include "host/Demonstracao.h"
#include "kortavo/loading/U_SEFAZ.h"
#include "platform/core/Settings.h"
#include "platform/rest/REST.h"

#ifdef MORVA_GATEWAY_LOCAL
#include "platform/localhttp/LocalHttpServer.h"
#endif

#include <cctype>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace host {

namespace {

// The company whose parameters the demonstration writes: the session's default company.
constexpr int kEmpresaDemo = 1;

// Turns a database value into text for the customer records. Null and the kinds not listed give an
// empty string, so callers need no null test.
std::string Texto(const server::Value& v) {
    switch (v.kind()) {
    case server::Value::Kind::Null:
        return "";
    case server::Value::Kind::Text:
        return v.asText();
    case server::Value::Kind::Integer:
        return std::to_string(v.asInteger());
    case server::Value::Kind::Real:
        // A real goes through its integer value, so a code the database returns as 101.0 reads
        // "101" and not "101.000000".
        return std::to_string(v.asInteger());
    default:
        return "";
    }
}

// Drops punctuation so that differently written numbers compare equal: "12.345-6" and "123456"
// both give "123456". The cast is needed because isdigit is undefined for negative char values,
// which accented letters can have.
std::string SoDigitos(const std::string& s) {
    std::string r;
    for (char c : s)
        if (std::isdigit(static_cast<unsigned char>(c))) r += c;
    return r;
}

struct ClienteDemo {
    std::string codigo, cnpj, razaoSocial, fantasia, ie, endereco, cep, cidade, uf, ibge;
};

// The demo's legal-entity customers with their city and state.
std::vector<ClienteDemo> ClientesDemo(server::Session& s) {
    // The left join keeps customers without a city; their cidade, uf and ibge come out empty. The
    // order by code makes the first element the same customer on each run over the same data, and
    // DemoRegistro looks up that one.
    const auto r =
        s.execute("SELECT C.CODIGO_CLIENTE, C.CGC, C.RAZAO_SOCIAL, C.NOME_FANTAZIA, C.INSCRICAO_ESTADUAL, "
                  "C.ENDERECO, C.CEP, CI.NOME, CI.UF, CI.CODIGO_IBGE "
                  "FROM MORVA_FIN.CLIENTE C LEFT JOIN MORVA_FIN.CIDADE CI "
                  "ON CI.CODIGO_CIDADE = C.CODIGO_CIDADE "
                  "WHERE C.CGC IS NOT NULL AND C.TIPO_CLIENTE = 'J' ORDER BY C.CODIGO_CLIENTE");
    std::vector<ClienteDemo> clientes;
    for (const server::RowRef linha : r.result.rows) {
        ClienteDemo c;
        // The positions follow the column order of the SELECT above, so a column added or moved
        // there must be matched here.
        c.codigo = Texto(linha[0]);
        c.cnpj = Texto(linha[1]);
        c.razaoSocial = Texto(linha[2]);
        c.fantasia = Texto(linha[3]);
        c.ie = Texto(linha[4]);
        c.endereco = Texto(linha[5]);
        c.cep = Texto(linha[6]);
        c.cidade = Texto(linha[7]);
        c.uf = Texto(linha[8]);
        c.ibge = Texto(linha[9]);
        clientes.push_back(std::move(c));
    }
    return clientes;
}

#ifdef MORVA_GATEWAY_LOCAL

// Escapes the three characters that matter in element text. Quotes are left alone, so the result
// is not meant for attribute values. Each source character is handled once, so "A & B" becomes "A
// &amp; B" and the new ampersand is not escaped again.
std::string EscapaXML(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '&')
            r += "&amp;";
        else if (c == '<')
            r += "&lt;";
        else if (c == '>')
            r += "&gt;";
        else
            r += c;
    }
    return r;
}

// Undoes the encoding of a query value: "%2F" becomes "/" and "a+b" becomes "a b".
std::string DecodificaURL(const std::string& s) {
    std::string r;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A percent sign counts only with two hex digits after it; the length test keeps the
        // lookahead inside the string. Otherwise, as in "50%", the sign is copied as it is.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            r += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            // Skips the two hex digits; the loop's own step skips the percent sign.
            i += 2;
        } else {
            r += s[i] == '+' ? ' ' : s[i];
        }
    }
    return r;
}

// The value of a query parameter of the request's path, decoded; empty when absent.
std::string Parametro(const std::string& caminho, const std::string& nome) {
    // Everything before the question mark is ignored, and a path without one has no parameters.
    const auto q = caminho.find('?');
    if (q == std::string::npos) return "";
    std::size_t i = q + 1;
    while (i <= caminho.size()) {
        // For the last parameter find returns npos, which the minimum turns into the string's
        // length. The next start is then one past the end, and the loop stops.
        const auto fim = std::min(caminho.find('&', i), caminho.size());
        const std::string par = caminho.substr(i, fim - i);
        const auto igual = par.find('=');
        // Without an equals sign igual is npos, so the whole piece is taken as the name and its
        // value is empty. Names are compared undecoded, and the first match wins.
        if (par.substr(0, igual) == nome)
            return igual == std::string::npos ? "" : DecodificaURL(par.substr(igual + 1));
        i = fim + 1;
    }
    return "";
}

// The street and the number of an address written "street, number".
std::pair<std::string, std::string> RuaENumero(const std::string& endereco) {
    // The last comma divides, since a street may hold one itself: "Rua A, Bloco 2, 150" gives "Rua
    // A, Bloco 2" and "150". Without a comma the whole text is the street and the number is "S/N".
    const auto virgula = endereco.rfind(", ");
    if (virgula == std::string::npos) return {endereco, "S/N"};
    return {endereco.substr(0, virgula), endereco.substr(virgula + 2)};
}

// The authority's answer, as the gateway passes it on: one enabled registration, or not a taxpayer.
std::string RespostaCadastro(const ClienteDemo* c, const std::string& cnpj, const std::string& uf) {
    // A null customer selects the refusal with status 259, which repeats the CNPJ and state asked
    // for. Otherwise the answer is built from the customer's record alone, and cnpj and uf are not
    // used.
    std::string xml = "<retConsCad versao=\"2.00\"><infCons><verAplic>MORVA-DEMO</verAplic>";
    if (c == nullptr)
        return xml +
               "<cStat>259</cStat><xMotivo>Rejeicao: CNPJ da consulta nao cadastrado como contribuinte na "
               "UF</xMotivo><UF>" +
               EscapaXML(uf) + "</UF><CNPJ>" + EscapaXML(cnpj) + "</CNPJ></infCons></retConsCad>";
    const auto [rua, numero] = RuaENumero(c->endereco);
    // CNPJ, IE and CEP are reduced to digits and so need no escaping; the texts from the database
    // go through EscapaXML, because a name with an ampersand would break the XML.
    return xml + "<cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrencia</xMotivo><UF>" +
           EscapaXML(c->uf) + "</UF><CNPJ>" + SoDigitos(c->cnpj) + "</CNPJ><infCad><IE>" + SoDigitos(c->ie) +
           "</IE><CNPJ>" + SoDigitos(c->cnpj) + "</CNPJ><UF>" + EscapaXML(c->uf) +
           "</UF><cSit>1</cSit><xNome>" + EscapaXML(c->razaoSocial) + "</xNome><xFant>" +
           EscapaXML(c->fantasia) +
           "</xFant><xRegApur>NORMAL - REGIME PERIODICO DE "
           "APURACAO</xRegApur><CNAE>4722901</CNAE><ender><xLgr>" +
           EscapaXML(rua) + "</xLgr><nro>" + EscapaXML(numero) + "</nro><xBairro>Centro</xBairro><cMun>" +
           EscapaXML(c->ibge) + "</cMun><xMun>" + EscapaXML(c->cidade) + "</xMun><CEP>" + SoDigitos(c->cep) +
           "</CEP></ender></infCad></infCons></retConsCad>";
}

// A key of this run only, so that the stand-in's credentials are no built-in password.
std::string ChaveDaExecucao() {
    // Draws 32 hex digits of four bits each, 128 bits in all, from the system's random source.
    std::random_device aleatorio;
    static const char digitos[] = "0123456789abcdef";
    std::string chave;
    for (int i = 0; i < 32; ++i)
        chave += digitos[aleatorio() % 16];
    return chave;
}

// The local stand-in of the NF-e gateway's registry interface.
class GatewayCadastroLocal {
public:
    // The expected Authorization header is built once here and later compared as a whole. The
    // handler captures this, so the object must stay where it was made; DemoRegistro holds it
    // through a shared pointer and never copies it.
    GatewayCadastroLocal(std::vector<ClienteDemo> clientes, const std::string& usuario,
                         const std::string& senha)
        : clientes_(std::move(clientes)), autorizacao_("Basic " + rtl::Base64Encode(usuario + ":" + senha)) {
        servidor_.Handle([this](const localhttp::RecordedRequest& r) { return Responde(r); });
    }
    // The port is known only from the running server, so the caller reads it here before it writes
    // the parameters.
    int Porta() const { return servidor_.Port(); }
    std::size_t Pedidos() const { return servidor_.Requests().size(); }

private:
    // Checks run from the outside in: path, then credentials, then the customer. An unknown
    // customer still gets HTTP status 200, because the refusal is part of the registry's answer
    // and not a transport error.
    localhttp::ScriptedReply Responde(const localhttp::RecordedRequest& r) const {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (r.Method != "GET" || r.Path.rfind("/ManagerAPIWeb/nfe/conscad?", 0) != 0)
            return {404, "text/plain; charset=utf-8", "recurso desconhecido", 0};
        if (r.Header("Authorization") != autorizacao_)
            return {401, "text/plain; charset=utf-8", "usuario ou senha invalidos", 0};
        const std::string cnpj = Parametro(r.Path, "CNPJConsCad");
        const std::string uf = Parametro(r.Path, "UF");
        // Both numbers are compared by digits, so stored punctuation does not matter, but the
        // state must be equal: a known CNPJ asked for in another state is answered as not
        // registered. An empty CNPJ matches nobody.
        for (const ClienteDemo& c : clientes_)
            if (!cnpj.empty() && SoDigitos(c.cnpj) == SoDigitos(cnpj) && c.uf == uf)
                return {200, "text/xml; charset=utf-8", RespostaCadastro(&c, cnpj, uf), 0};
        return {200, "text/xml; charset=utf-8", RespostaCadastro(nullptr, cnpj, uf), 0};
    }

    std::vector<ClienteDemo> clientes_;
    std::string autorizacao_;
    // Declared last and therefore destroyed first, so the customer list and the authorization text
    // its handler reads outlive the server.
    localhttp::LocalHttpServer servidor_;
};

#endif

// The gateway's address as the parameters keep it: the host with its scheme, and the port.
bool SeparaEndereco(const std::string& endereco, std::string& host, std::string& porta) {
    // Splits "servidor:8443/api" into the host "servidor" and the port "8443". A scheme, when
    // there is one, is set aside first so that its own colon is not taken for the port's, and is
    // put back in front of the host at the end.
    const auto esquema = endereco.find("://");
    const std::size_t inicio = esquema == std::string::npos ? 0 : esquema + 3;
    std::string resto = endereco.substr(inicio);
    // The path goes before the port is looked for, so a colon inside it cannot be mistaken for the
    // port's.
    if (const auto barra = resto.find('/'); barra != std::string::npos) resto.erase(barra);
    const auto doisPontos = resto.rfind(':');
    // What follows the last colon is a port only if it is not empty and all digits. Otherwise the
    // colon stays in the host and the scheme decides: 443 for https, 80 for anything else.
    if (doisPontos != std::string::npos && doisPontos + 1 < resto.size() &&
        SoDigitos(resto.substr(doisPontos + 1)) == resto.substr(doisPontos + 1)) {
        porta = resto.substr(doisPontos + 1);
        resto.erase(doisPontos);
    } else {
        porta = endereco.rfind("https://", 0) == 0 ? "443" : "80";
    }
    // With no host left the answer is false. The host parameter is then unchanged, but porta has
    // already been written, so callers use neither.
    if (resto.empty()) return false;
    host = endereco.substr(0, inicio) + resto;
    return true;
}

// Writes the company's gateway address (and, for the stand-in, its credentials of this run).
void GravaParametros(server::Session& s, const std::string& host, const std::string& porta,
                     const std::string* usuario, const std::string* senha) {
    const server::Binds chave = {{"EMPRESA", kEmpresaDemo}};
    // The UPDATE below changes nothing when the company has no row, so one is inserted first. A
    // count always returns one row, which is why at(0) can be used directly.
    if (s.execute("SELECT COUNT(*) FROM MORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA", chave)
            .result.rows.at(0)
            .at(0)
            .asInteger() == 0)
        s.execute("INSERT INTO MORVA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_GRUPO) VALUES (:EMPRESA, 'DEMO')",
                  chave);
    s.execute("UPDATE MORVA_NFE.PARAMETROS SET EDOC_HOST = :HOST, EDOC_PORTA = :PORTA WHERE CODIGO_EMPRESA = "
              ":EMPRESA",
              {{"HOST", host}, {"PORTA", porta}, {"EMPRESA", kEmpresaDemo}});
    // Credentials are written only when both are given. For a real gateway both pointers are null,
    // and the user and password already stored remain.
    if (usuario != nullptr && senha != nullptr)
        s.execute("UPDATE MORVA_NFE.PARAMETROS SET EDOC_USUARIO = :USUARIO, EDOC_SENHA = :SENHA "
                  "WHERE CODIGO_EMPRESA = :EMPRESA",
                  {{"USUARIO", *usuario}, {"SENHA", *senha}, {"EMPRESA", kEmpresaDemo}});
    // Other connections see the new parameters only after the commit, and the library may read
    // them through one.
    s.execute("COMMIT");
}

std::string NomeDoResultado(int r) {
    switch (r) {
    case kortavo::kCadastroHabilitado:
        return "habilitado";
    case kortavo::kCadastroNaoHabilitado:
        return "não habilitado";
    case kortavo::kCadastroOutraSituacao:
        return "outra situação na Sefaz";
    case kortavo::kCadastroSemResposta:
        return "sem resposta utilizável";
    default:
        return "?";
    }
}

} // namespace

// Points the company's parameters at a gateway, clears the cached answer and asks twice for the
// same customer, so that both the gateway and the cache are exercised. Without customers or a
// usable gateway it reports a failure and returns before any query.
void DemoRegistro(Demonstracao& d) {
    d.t.Passo("Consulta de cadastro na Sefaz (TF_SEFAZ) de um cliente de demonstração");
    server::Session& s = *d.sessao;
    s.execute("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(" + std::to_string(kEmpresaDemo) + "); END;");
    const std::vector<ClienteDemo> clientes = ClientesDemo(s);
    if (clientes.empty()) {
        d.t.Falha("o banco de demonstração não tem clientes pessoa jurídica com CNPJ");
        return;
    }

    const std::string real = rtl::Settings::Instance().Get("demo.registry_gateway", "");
    std::function<std::size_t()> pedidos;
    if (!real.empty()) {
        std::string host, porta;
        if (!SeparaEndereco(real, host, porta)) {
            d.t.Falha("demo.registry_gateway não é um endereço: " + real);
            return;
        }
        GravaParametros(Preparo(d), host, porta, nullptr, nullptr);
        // Lets a later step write the same parameters again. Host and port are captured by copy
        // because these locals end with the block; d is captured by reference and has to outlive
        // the function object.
        d.retomaGateway = [&d, host, porta] { GravaParametros(Preparo(d), host, porta, nullptr, nullptr); };
        d.t.Linha("gateway de cadastro: o da configuração demo.registry_gateway, " + host + ":" + porta +
                  " (usuário e senha: os já gravados em MORVA_NFE.PARAMETROS)");
    } else {
#ifdef MORVA_GATEWAY_LOCAL
        const std::string usuario = "demo";
        const std::string senha = ChaveDaExecucao();
        auto gateway = std::make_shared<GatewayCadastroLocal>(clientes, usuario, senha);
        const std::string porta = std::to_string(gateway->Porta());
        GravaParametros(Preparo(d), "http://127.0.0.1", porta, &usuario, &senha);
        // The port and credentials are copied into the closure, and the addresses passed on are
        // those of the copies, so they stay valid after this block has ended.
        d.retomaGateway = [&d, porta, usuario, senha] {
            GravaParametros(Preparo(d), "http://127.0.0.1", porta, &usuario, &senha);
        };
        d.t.Linha("gateway de cadastro: substituto local do programa em http://127.0.0.1:" + porta +
                  ", não o gateway eDoc real; responde \"111\" (habilitado) para os " +
                  std::to_string(clientes.size()) + " clientes de demonstração");
        d.t.Linha("senha do substituto: uma chave desta execução, gravada só em MORVA_NFE.PARAMETROS");
        pedidos = [gateway] { return gateway->Pedidos(); };
        // The demonstration's state shares ownership, so the server keeps answering at the stored
        // address after this function returns.
        d.gatewayCadastro = gateway;
#else
        d.t.Falha("este programa foi construído sem o servidor HTTP local; configure demo.registry_gateway");
        return;
#endif
    }
    d.t.Linha("parâmetros do gateway da empresa " + std::to_string(kEmpresaDemo) +
              " gravados em MORVA_NFE.PARAMETROS");

    // The list was found not empty above, so front is valid; it is the customer with the lowest
    // code in the query's order.
    const ClienteDemo& c = clientes.front();
    // The demonstration always asks the gateway first: the answer of an earlier run is forgotten.
    Prepara(d, [&](server::Session& p) {
        // The key is the same cnpj and uf text that ConsultaCNPJ receives below, punctuation
        // included.
        p.execute("DELETE FROM MORVA.CACHE_CADASTRO WHERE CNPJ = :CNPJ AND UF = :UF",
                  {{"CNPJ", c.cnpj}, {"UF", c.uf}});
    });

    // The symbol is the C++ mangled name of kortavo::NovaConsultaCadastro(rtl::TComponent*), so a
    // change of namespace, name or parameter needs a new string here. The return type is not part
    // of that name, so nothing checks the one written in the template argument.
    auto* nova = d.kortavo->Simbolo<kortavo::IConsultaCadastro*(rtl::TComponent*)>(
        "_ZN7kortavo20NovaConsultaCadastroEPN3rtl10TComponentE");
    // Created without an owner component, so the unique_ptr alone frees it.
    std::unique_ptr<kortavo::IConsultaCadastro> sefaz(nova(nullptr));
    for (int vez = 1; vez <= 2; ++vez) {
        d.t.Linha(std::string(vez == 1 ? "consulta" : "nova consulta (do cache do dia)") + " do cliente " +
                  c.codigo + " " + c.razaoSocial + ", CNPJ " + c.cnpj + ", UF " + c.uf);
        const int r = sefaz->ConsultaCNPJ(kEmpresaDemo, c.cnpj, c.uf);
        const kortavo::TXMLCadastro& x = sefaz->Cadastro();
        d.t.Linha("  ConsultaCNPJ = " + std::to_string(r) + " (" + NomeDoResultado(r) + "); retorno " +
                  x.SituacaoRetorno + " - " + x.MotivoRetorno);
        // Only these two results print registration data; for the others the status and reason
        // above are all that is shown.
        if (r == kortavo::kCadastroHabilitado || r == kortavo::kCadastroNaoHabilitado)
            d.t.Linha("  " + x.Nome + " | IE " + x.IE + " | " + x.Endereco + ", " + x.Numero + " - " +
                      x.Bairro + " - " + x.Cidade + "/" + x.UF + " | CEP " + x.CEP);
        if (pedidos) d.t.Linha("  pedidos recebidos pelo substituto local: " + std::to_string(pedidos()));
        if (pedidos && r != kortavo::kCadastroHabilitado)
            d.t.FalhaOuRecusa(x.MotivoRetorno.find("ORA-01031") != std::string::npos
                                  ? "a consulta não gravou o cadastro: " + x.MotivoRetorno.substr(0, x.MotivoRetorno.find('\n'))
                                  : "o substituto local respondeu \"111\" habilitado e a consulta deu " +
                                        std::to_string(r));
    }
    // The lookup keeps its cache in the host's session, which the library shares: the host commits
    // it, so that the next steps' own connections meet no lock.
    s.execute("COMMIT");
}

} // namespace host
