// The main job's postal-code lookup: a code looked up through the library's TF_CEP (the city and the
// code completed in the tables, reused in a later run), and the search window driven by address.
// Unless the setting ws_cep.server names a real web-service server, the host starts a stand-in of
// the postal-code service on 127.0.0.1 with a credential of this run only.
#include "host/Demonstracao.h"
#include "host/PecasJanela.h"
#include "kortavo/loading/U_CEP.h"
#include "platform/core/Settings.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/ModalDriver.h"

#ifdef MORVA_GATEWAY_LOCAL
#include "platform/localhttp/LocalHttpServer.h"
#endif

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace host {

namespace {

constexpr const char* kServidor = "ws_cep.server";
constexpr const char* kHashAut = "ws_cep.hash_aut";

struct EnderecoDemo {
    // The rows below fill these strings by position, so a change of order still compiles and puts
    // values under the wrong tag. cep is eight digits without a hyphen, because ConsultaCep
    // compares it exactly with what arrives.
    std::string cod_munic, cep, endereco, uf, nome_munic, bairro;
};

// What the stand-in knows: two streets of the demo's first city.
const std::vector<EnderecoDemo>& EnderecosDemo() {
    // One list for the whole program: Responde collects pointers to its elements, which a list
    // returned by value would leave dangling.
    static const std::vector<EnderecoDemo> e = {
        {"4314902", "90010150", "RUA DOS ANDRADAS", "RS", "PORTO ALEGRE", "CENTRO HISTORICO"},
        {"4314902", "90020004", "RUA SETE DE SETEMBRO", "RS", "PORTO ALEGRE", "CENTRO HISTORICO"},
    };
    return e;
}

#ifdef MORVA_GATEWAY_LOCAL

// Takes the text between a parameter's opening and closing tags by plain search, without an XML
// parser. For nome "cep", <cep xsi:type="xsd:string">90010150</cep> gives "90010150". The space
// after the name keeps a longer tag with the same beginning from matching, and it also means the
// element must carry an attribute. A missing tag gives "", and entities are not decoded.
std::string Parametro(const std::string& corpo, const std::string& nome) {
    const auto abre = corpo.find("<" + nome + " ");
    if (abre == std::string::npos) return "";
    const auto inicio = corpo.find('>', abre);
    const auto fim = corpo.find("</" + nome + ">", inicio);
    if (inicio == std::string::npos || fim == std::string::npos) return "";
    return corpo.substr(inicio + 1, fim - inicio - 1);
}

// Builds an rpc-style reply whose element is the operation's name plus Response. The number in
// arrayType comes from the same list as the items, so they agree: one address gives CepStruct[1],
// none gives CepStruct[0] and an empty return. Values go in as they are, so the demo list must
// hold none that need XML escaping.
std::string Resposta(const std::string& operacao, const std::vector<const EnderecoDemo*>& enderecos) {
    std::string itens;
    for (const EnderecoDemo* e : enderecos)
        itens += "<item xsi:type=\"NS2:CepStruct\"><cod_munic xsi:type=\"xsd:string\">" + e->cod_munic +
                 "</cod_munic><cep xsi:type=\"xsd:string\">" + e->cep +
                 "</cep><endereco xsi:type=\"xsd:string\">" + e->endereco +
                 "</endereco><uf xsi:type=\"xsd:string\">" + e->uf +
                 "</uf><nome_munic xsi:type=\"xsd:string\">" + e->nome_munic +
                 "</nome_munic><bairro xsi:type=\"xsd:string\">" + e->bairro + "</bairro></item>";
    return R"(<?xml version="1.0" encoding="utf-8"?><SOAP-ENV:Envelope )"
           R"(xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" )"
           R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
           R"(xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/" )"
           R"(SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"><SOAP-ENV:Body><NS1:)" +
           operacao + R"(Response xmlns:NS1="urn:U_QDL-IQDLCep" xmlns:NS2="urn:ActionWebService">)" +
           R"(<return xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="NS2:CepStruct[)" +
           std::to_string(enderecos.size()) + "]\">" + itens + "</return></NS1:" + operacao +
           "Response></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string Fault(const std::string& texto) {
    return R"(<?xml version="1.0" encoding="utf-8"?><SOAP-ENV:Envelope )"
           R"(xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/"><SOAP-ENV:Body><SOAP-ENV:Fault>)"
           "<faultcode>SOAP-ENV:Client</faultcode><faultstring>" +
           texto + "</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The stand-in of the postal-code service: both operations over the demo's addresses, and a Fault
// for a call without this run's credential.
class ServicoCEPDemo {
public:
    explicit ServicoCEPDemo(std::string chave) : chave_(std::move(chave)) {
        // The handler keeps this, so the object must stay at one address while the server lives;
        // DemoCep holds it through a unique_ptr.
        servidor_.Handle([this](const localhttp::RecordedRequest& r) { return Responde(r); });
    }
    std::string Servidor() const { return "http://127.0.0.1:" + std::to_string(servidor_.Port()); }
    std::size_t Pedidos() const { return servidor_.Requests().size(); }

private:
    // Checks the key before looking at the operation, so a call with another key learns nothing
    // about the addresses. Errors go out as HTTP 500 with a Fault body, as SOAP 1.1 asks; a search
    // that finds nothing is a normal 200 with an empty array.
    localhttp::ScriptedReply Responde(const localhttp::RecordedRequest& r) const {
        if (Parametro(r.Body, "pHashAut") != chave_) return {500, "text/xml", Fault("Acesso negado"), 0};
        const std::string acao = r.Header("SOAPAction");
        std::vector<const EnderecoDemo*> achados;
        // The quotes are part of the header value in SOAP 1.1, so they are part of the comparison;
        // without them the call ends as an unknown operation.
        if (acao == "\"urn:U_QDL-IQDLCep#ConsultaCep\"") {
            for (const EnderecoDemo& e : EnderecosDemo())
                if (e.cep == Parametro(r.Body, "cep")) achados.push_back(&e);
            return {200, "text/xml; charset=utf-8", Resposta("ConsultaCep", achados), 0};
        }
        if (acao == "\"urn:U_QDL-IQDLCep#ConsultaEndereco\"") {
            const std::string rua = Parametro(r.Body, "endereco");
            const std::string cidade = Parametro(r.Body, "nome_munic");
            // The street matches as a case-sensitive part of the name, so "RUA" finds both entries
            // and "ANDRADAS" one. The city must be equal in full, unless it is empty, which lifts
            // that condition.
            for (const EnderecoDemo& e : EnderecosDemo())
                if (e.endereco.find(rua) != std::string::npos && (cidade.empty() || e.nome_munic == cidade))
                    achados.push_back(&e);
            return {200, "text/xml; charset=utf-8", Resposta("ConsultaEndereco", achados), 0};
        }
        return {500, "text/xml", Fault("Operação desconhecida"), 0};
    }

    std::string chave_;
    localhttp::LocalHttpServer servidor_; // last: stopped before what its handler reads goes
};

// Draws 32 hexadecimal digits of four bits each, 128 bits in all. Such digits need no XML
// escaping, which matters because Parametro compares the raw text.
std::string ChaveDaExecucao() {
    std::random_device aleatorio;
    static const char digitos[] = "0123456789abcdef";
    std::string chave;
    for (int i = 0; i < 32; ++i)
        chave += digitos[aleatorio() % 16];
    return chave;
}

#endif

// Drives the search window while it is modal and hands every other window back.
class ConduzPesquisa : public rtl::ModalDriver {
public:
    // Installing returns the driver that was active; the destructor puts it back, so these objects
    // must be destroyed in the reverse order of their creation.
    explicit ConduzPesquisa(Transcricao& t) : t_(t) { anterior_ = rtl::InstallModalDriver(this); }
    ~ConduzPesquisa() override { rtl::InstallModalDriver(anterior_); }
    ConduzPesquisa(const ConduzPesquisa&) = delete;
    ConduzPesquisa& operator=(const ConduzPesquisa&) = delete;

    // Fills in the three fields, searches, copies the grid to the transcript and confirms. The
    // search click has to come before the grid is read, and OK comes last because it ends the work
    // with this window.
    void Run(rtl::TCustomForm& janela) override {
        if (janela.Name() != "F_CEP") {
            if (anterior_ != nullptr) anterior_->Run(janela);
            return;
        }
        t_.Linha("janela: " + janela.Name() + " \"" + janela.Caption() + "\" (" + janela.ClassName() + ")");
        rtl::Input::Type(Peca<rtl::TEdit>(janela, "edtMunic"), "porto alegre");
        rtl::Input::Type(Peca<rtl::TEdit>(janela, "edtUf"), "rs");
        rtl::Input::Type(Peca<rtl::TEdit>(janela, "edtEnd"), "rua");
        // Reads the fields back instead of repeating the typed text, so the transcript shows what
        // the controls really hold.
        t_.Linha("digita Município \"" + Peca<rtl::TEdit>(janela, "edtMunic").Text() + "\", UF \"" +
                 Peca<rtl::TEdit>(janela, "edtUf").Text() + "\", Endereço \"" +
                 Peca<rtl::TEdit>(janela, "edtEnd").Text() + "\"; limite " +
                 Peca<rtl::TSpinEdit>(janela, "spnLimite").Text() + "; clica \"&Localizar\"");
        rtl::Input::Click(Peca<rtl::TSpeedButton>(janela, "B_Localiza"));
        auto& vista = Peca<rtl::TcxGridDBTableView>(janela, "cxGrid1DBTableView1");
        for (const auto& linha : vista.ExportTable(false)) {
            std::string texto;
            for (const std::string& celula : linha)
                texto += (texto.empty() ? "" : " | ") + celula;
            t_.Linha("  " + texto);
        }
        linhas = vista.RecordCountShown();
        // Row indexes start at 0, so index 1 is the second row and needs at least two rows. With
        // fewer, the grid's own selection stands.
        if (linhas >= 2) {
            vista.SetFocusedRowIndex(1);
            t_.Linha("escolhe a segunda linha; clica \"&OK\"");
        } else {
            t_.Linha("clica \"&OK\"");
        }
        rtl::Input::Click(Peca<rtl::TSpeedButton>(janela, "B_OK"));
    }

    int linhas = 0;

private:
    Transcricao& t_;
    rtl::ModalDriver* anterior_ = nullptr;
};

// Returns a count as text, ready for the transcript and for comparison with "0" or "1". The query
// must use the bind :V and return a row, as COUNT does even when nothing matches.
std::string Conta(server::Session& s, const std::string& sql, const std::string& valor) {
    return std::to_string(s.execute(sql, {{"V", valor}}).result.rows.at(0).at(0).asInteger());
}

void MostraDados(Transcricao& t, const kortavo::TDadosCEP& d) {
    t.Linha("  " + d.CEP + " " + d.Endereco + " - " + d.Bairro + " - " + d.Municipio + "/" + d.UF +
            " (IBGE " + d.CodigoMunicipio + ", cidade " + std::to_string(static_cast<long long>(d.IDCidade)) +
            ")");
}

} // namespace

void DemoCep(Demonstracao& d) {
    // Lines of the registry step, whose window holds this lookup: the step numbers stay as they were.
    d.t.Linha("consulta de CEP (TF_CEP) pelo serviço de CEP");
    server::Session& s = *d.sessao;
    rtl::Settings& config = rtl::Settings::Instance();
    const bool real = !config.Get(kServidor, "").empty();
#ifdef MORVA_GATEWAY_LOCAL
    // Declared outside the branch and ahead of cep, so the server outlives the object that calls
    // it.
    std::unique_ptr<ServicoCEPDemo> substituto;
#endif
    if (real) {
        d.t.Linha("serviço de CEP: o servidor da configuração ws_cep.server (credencial: ws_cep.hash_aut)");
    } else {
#ifdef MORVA_GATEWAY_LOCAL
        const std::string chave = ChaveDaExecucao();
        substituto = std::make_unique<ServicoCEPDemo>(chave);
        config.Set(kServidor, substituto->Servidor());
        config.Set(kHashAut, chave);
        d.t.Linha("serviço de CEP: o do próprio programa em " + substituto->Servidor() +
                  ", não o servidor real; conhece " + std::to_string(EnderecosDemo().size()) +
                  " endereços de Porto Alegre");
        d.t.Linha("credencial do serviço: uma chave desta execução, só na configuração ws_cep.hash_aut");
#else
        d.t.Falha("este programa foi construído sem o servidor HTTP local; configure ws_cep.server");
        return;
#endif
    }

    // The mangled name fixes the function's name and parameter type but not its return type, so
    // the type given here must be kept in step with the library by hand.
    auto* nova = d.kortavo->Simbolo<kortavo::TConsultaCEP*(rtl::TComponent*)>(
        "_ZN7kortavo15NovaConsultaCEPEPN3rtl10TComponentE");
    std::unique_ptr<kortavo::TConsultaCEP> cep(nova(nullptr));
    const std::string codigo = "90010-150";
    const std::string cidadesAntes =
        Conta(s, "SELECT COUNT(*) FROM MORVA_FIN.CIDADE WHERE UPPER(DESCRICAO) = :V", "PORTO ALEGRE");
    const std::string cepsAntes = Conta(s, "SELECT COUNT(*) FROM MORVA_FIN.CEP WHERE CEP = :V", codigo);
    // Ends the transaction of the counts before the library works on the same tables; the commits
    // after Consulta likewise let the next counts start a new one.
    s.execute("COMMIT");
    d.t.Linha("antes: " + cidadesAntes + " cidade(s) PORTO ALEGRE com descrição e " + cepsAntes +
              " linha(s) do CEP " + codigo + " nas tabelas");

    int r = cep->Consulta(codigo);
    d.t.Linha("Consulta(\"" + codigo + "\") = " + std::to_string(r));
    if (r == 0) MostraDados(d.t, cep->Dados);
    s.execute("COMMIT");
    const std::string cidades =
        Conta(s, "SELECT COUNT(*) FROM MORVA_FIN.CIDADE WHERE UPPER(DESCRICAO) = :V", "PORTO ALEGRE");
    const std::string ceps = Conta(s, "SELECT COUNT(*) FROM MORVA_FIN.CEP WHERE CEP = :V", codigo);
    s.execute("COMMIT");
    // cepsAntes chooses the wording: "0" reports the city and code as added, any other count
    // reports them as reused.
    d.t.Linha("depois: " + cidades + " cidade(s) e " + ceps + " linha(s) do CEP (" +
              (cepsAntes == "0" ? "cidade e CEP incluídos" : "já estavam: reaproveitados, nada incluído") +
              ")");

    const std::string desconhecido = "99999-999";
    d.t.Linha("Consulta(\"" + desconhecido + "\") = " + std::to_string(cep->Consulta(desconhecido)) +
              " (CEP não encontrado)");
    d.t.Linha("Consulta(\"90010150\") = " + std::to_string(cep->Consulta("90010150")) +
              " (sem hífen: nenhuma chamada)");

    // The inner block limits the driver to this one call; at its end the earlier driver is active
    // again.
    int pesquisa = 0;
    {
        ConduzPesquisa conduz(d.t);
        pesquisa = cep->Pesquisa();
    }
    d.t.Linha("Pesquisa = " + std::to_string(pesquisa));
    if (pesquisa == 0) MostraDados(d.t, cep->Dados);
    s.execute("COMMIT");
    // The object goes before the settings it was used with are emptied.
    cep.reset();

#ifdef MORVA_GATEWAY_LOCAL
    if (substituto) {
        d.t.Linha("pedidos recebidos pelo serviço de CEP do programa: " +
                  std::to_string(substituto->Pedidos()));
        if (r != 0) d.t.FalhaSalvoSoLeitura("a consulta do CEP " + codigo + " deu " + std::to_string(r));
        // Exactly one row is expected for the code, so a duplicate counts as a failure just as a
        // missing row does.
        if (cidades == "0" || ceps != "1") d.t.FalhaSalvoSoLeitura("a consulta não completou as tabelas de cidade e CEP");
        if (pesquisa != 0) d.t.FalhaSalvoSoLeitura("a pesquisa por endereço deu " + std::to_string(pesquisa));
        config.Set(kServidor, "");
        config.Set(kHashAut, "");
    }
#endif
}

} // namespace host
