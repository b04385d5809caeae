// The WS_CEP unit: the generated registrations handed to the SOAP registries of this load, and the
// client of IQDLCep over THTTPRIO. Every answer is checked whole before anyone reads it: an element
// that is not a CepStruct, lacks a member, or carries a municipality code or postal code that is no
// number is a wrong shape, never a half-filled address.
#include "kortavo/loading/WS_CEP.h"

#include "kortavo/contracts/Contratos.h"
#include "platform/core/Settings.h"

#include <cctype>
#include <utility>

namespace kortavo::WS_CEP {

namespace {

// Empty text answers false, so Enderecos refuses a blank cod_munic just as it refuses one with
// letters in it.
bool SoDigitos(const std::string& s) {
    if (s.empty()) return false;
    // The cast to unsigned char matters for accented bytes: where char is signed they are
    // negative, and isdigit is undefined for such values.
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// When Any() gives nothing the result is a default Variant, so an in-out argument copied back
// through here does not keep what the caller had put in it.
rtl::Variant Variante(const rtl::TSoapValue& v) {
    if (const rtl::Variant* a = v.Any()) return *a;
    return rtl::Variant();
}

// The arguments of a call as name, value, name, value...; a value may own an object, so it moves.
inline void Junta(rtl::TSoapArgs&) {}
// Takes one name and value off the front and recurses on the rest until the empty overload ends
// it, so a name without its value does not compile.
template <class V, class... R> void Junta(rtl::TSoapArgs& a, const char* nome, V&& valor, R&&... resto) {
    a.push_back({nome, rtl::TSoapValue(std::forward<V>(valor))});
    Junta(a, std::forward<R>(resto)...);
}
// Pairs land in the order written, and the methods below read results back by that position: in
// AS_ApplyUpdates, OwnerData is the fourth pair and so a[3]. Inserting or reordering a pair means
// renumbering those reads.
template <class... R> rtl::TSoapArgs Argumentos(R&&... r) {
    rtl::TSoapArgs a;
    Junta(a, std::forward<R>(r)...);
    return a;
}

// Each method packs its arguments, sends them through Chama and unpacks the answer: the AS_
// methods through Variante and the argument list, the two address lookups through Enderecos.
class TIQDLCepRIO final : public IQDLCep {
public:
    explicit TIQDLCepRIO(std::shared_ptr<rtl::THTTPRIO> rio) : rio_(std::move(rio)) {}

    rtl::Variant AS_ApplyUpdates(const std::string& ProviderName, const rtl::Variant& Delta,
                                 std::int32_t MaxErrors, rtl::Variant& OwnerData,
                                 std::int32_t& ErrorCount) override {
        // ErrorCount is output only, so an empty value holds its place at index 4 for the answer
        // to fill.
        rtl::TSoapArgs a = Argumentos("ProviderName", ProviderName, "Delta", Delta, "MaxErrors", MaxErrors,
                                      "OwnerData", OwnerData, "ErrorCount", rtl::TSoapValue());
        rtl::Variant r = Variante(Chama("AS_ApplyUpdates", a));
        // Outputs are read only after Chama returns; if the call throws, the caller's OwnerData
        // and ErrorCount stay as they were.
        OwnerData = Variante(a[3].Value);
        // Without an integer in the answer ErrorCount keeps the caller's value, so a caller should
        // set it before the call.
        if (const auto* n = a[4].Value.Integer()) ErrorCount = static_cast<std::int32_t>(*n);
        return r;
    }
    rtl::Variant AS_GetRecords(const std::string& ProviderName, std::int32_t Count, std::int32_t Options,
                               const std::string& CommandText, rtl::Variant& Params, rtl::Variant& OwnerData,
                               std::int32_t& RecsOut) override {
        rtl::TSoapArgs a =
            Argumentos("ProviderName", ProviderName, "Count", Count, "Options", Options, "CommandText",
                       CommandText, "Params", Params, "OwnerData", OwnerData, "RecsOut", rtl::TSoapValue());
        rtl::Variant r = Variante(Chama("AS_GetRecords", a));
        // Seven pairs were sent, so Params, OwnerData and RecsOut sit at 4, 5 and 6.
        Params = Variante(a[4].Value);
        OwnerData = Variante(a[5].Value);
        if (const auto* n = a[6].Value.Integer()) RecsOut = static_cast<std::int32_t>(*n);
        return r;
    }
    rtl::Variant AS_DataRequest(const std::string& ProviderName, const rtl::Variant& Data) override {
        rtl::TSoapArgs a = Argumentos("ProviderName", ProviderName, "Data", Data);
        return Variante(Chama("AS_DataRequest", a));
    }
    rtl::Variant AS_GetProviderNames() override {
        rtl::TSoapArgs a;
        return Variante(Chama("AS_GetProviderNames", a));
    }
    rtl::Variant AS_GetParams(const std::string& ProviderName, rtl::Variant& OwnerData) override {
        rtl::TSoapArgs a = Argumentos("ProviderName", ProviderName, "OwnerData", OwnerData);
        rtl::Variant r = Variante(Chama("AS_GetParams", a));
        OwnerData = Variante(a[1].Value);
        return r;
    }
    rtl::Variant AS_RowRequest(const std::string& ProviderName, const rtl::Variant& Row,
                               std::int32_t RequestType, rtl::Variant& OwnerData) override {
        rtl::TSoapArgs a = Argumentos("ProviderName", ProviderName, "Row", Row, "RequestType", RequestType,
                                      "OwnerData", OwnerData);
        rtl::Variant r = Variante(Chama("AS_RowRequest", a));
        OwnerData = Variante(a[3].Value);
        return r;
    }
    void AS_Execute(const std::string& ProviderName, const std::string& CommandText, rtl::Variant& Params,
                    rtl::Variant& OwnerData) override {
        rtl::TSoapArgs a = Argumentos("ProviderName", ProviderName, "CommandText", CommandText, "Params",
                                      Params, "OwnerData", OwnerData);
        // The operation has no result of its own; what it gives back arrives through Params and
        // OwnerData in the argument list.
        Chama("AS_Execute", a);
        Params = Variante(a[2].Value);
        OwnerData = Variante(a[3].Value);
    }
    CepStructArray ConsultaCep(const std::string& pHashAut, const std::string& cep,
                               const std::string& pInfo) override {
        rtl::TSoapArgs a = Argumentos("pHashAut", pHashAut, "cep", cep, "pInfo", pInfo);
        return Enderecos("ConsultaCep", Chama("ConsultaCep", a));
    }
    CepStructArray ConsultaEndereco(const std::string& pHashAut, const std::string& endereco,
                                    const std::string& bairro, const std::string& nome_munic,
                                    const std::string& uf, std::int32_t limit,
                                    const std::string& pInfo) override {
        rtl::TSoapArgs a = Argumentos("pHashAut", pHashAut, "endereco", endereco, "bairro", bairro,
                                      "nome_munic", nome_munic, "uf", uf, "limit", limit, "pInfo", pInfo);
        // The limit is only sent along: Enderecos keeps every address that comes back and does not
        // cut the list to it.
        return Enderecos("ConsultaEndereco", Chama("ConsultaEndereco", a));
    }

private:
    // The arguments go by reference because Invoke leaves the output values in the same list the
    // AS_ methods then read.
    rtl::TSoapValue Chama(const std::string& operacao, rtl::TSoapArgs& args) {
        return rio_->Invoke(IQDLCep::Info(), operacao, args);
    }

    // Counts from one for the reader, so n = 0 with membro "cep" reports "return/item[1]/cep".
    // Being noreturn, it lets Enderecos use lido right after the null check.
    [[noreturn]] void Recusa(const std::string& operacao, std::size_t n, const std::string& membro,
                             const std::string& texto, const std::string& motivo) const {
        throw rtl::ESOAPResponseError(
            "Resposta inválida de " + operacao + " em " + rtl::SafeAddress(rio_->URL()) + ": o endereço " +
                std::to_string(n + 1) + " " + motivo + ".",
            operacao, "return/item[" + std::to_string(n + 1) + "]/" + membro, texto);
    }

    CepStructArray Enderecos(const std::string& operacao, rtl::TSoapValue resposta) const {
        CepStructArray out;
        // An empty answer means no address was found and gives an empty list; only a value that is
        // present but not a list is an error.
        if (resposta.IsEmpty()) return out;
        rtl::TSoapValue::TItems* itens = resposta.Items();
        if (itens == nullptr)
            throw rtl::ESOAPResponseError("Resposta inválida de " + operacao + " em " +
                                              rtl::SafeAddress(rio_->URL()) +
                                              ": o retorno não é uma lista de endereços.",
                                          operacao, "return", "");
        for (std::size_t n = 0; n < itens->size(); ++n) {
            // Ownership moves out of the answer into objeto, so a refusal further down frees the
            // element as the exception leaves.
            std::unique_ptr<rtl::TRemotable> objeto = (*itens)[n].TakeObject();
            // The cast also gives null when the element held no object, so both cases meet the
            // same refusal.
            auto* lido = dynamic_cast<CepStruct*>(objeto.get());
            if (lido == nullptr) Recusa(operacao, n, "", "", "não é um CepStruct");
            // Presence is checked for the whole member table before any content, so a missing cep
            // is reported as missing and not as a bad number. A member added to the table becomes
            // mandatory here.
            for (const rtl::TMemberInfo& m : CepStruct::Info().Members)
                if (!m.Stored(*lido))
                    Recusa(operacao, n, std::string(m.Name), "", "não tem " + std::string(m.Name));
            // Digits are required but no fixed length, unlike cep below.
            if (!SoDigitos(lido->cod_munic()))
                Recusa(operacao, n, "cod_munic", lido->cod_munic(), "tem cod_munic que não é um número");
            // Formatted codes fail as well: "01310-100" has nine characters and is refused, while
            // "01310100" passes.
            if (lido->cep().size() != 8 || !SoDigitos(lido->cep()))
                Recusa(operacao, n, "cep", lido->cep(), "tem cep que não tem oito dígitos");
            // objeto must let go before out receives the pointer; otherwise its destructor would
            // delete, at the end of this pass, the address just added.
            objeto.release();
            out.emplace_back(lido);
        }
        return out;
    }

    std::shared_ptr<rtl::THTTPRIO> rio_;
};

} // namespace

void Registra(rtl::TSoapRegistries& registros) {
    RegistraInterface(registros, {});
    RegistraTipos(registros, {});
}

rtl::TContractUnit Unidade() {
    return {"WS_CEP", &Registra};
}

std::string EnderecoPadrao(bool useWSDL) {
    std::string servidor = rtl::Settings::Instance().Get(kConfiguracaoServidor, "");
    // Both paths begin with a slash, so trailing ones are stripped: a setting ending in "8080/ "
    // loses the space, then the slash. One made only of slashes and spaces ends up empty.
    while (!servidor.empty() && (servidor.back() == '/' || servidor.back() == ' '))
        servidor.pop_back();
    // Returning the bare path here would get past the empty-address check in GetIQDLCep.
    if (servidor.empty()) return "";
    return servidor + (useWSDL ? kCaminhoDescricao : kCaminhoServico);
}

std::unique_ptr<IQDLCep> GetIQDLCep(bool useWSDL, const std::string& addr,
                                    std::shared_ptr<rtl::THTTPRIO> HTTPRIO) {
    const std::string endereco = addr.empty() ? EnderecoPadrao(useWSDL) : addr;
    // Refused before the empty check, so asking for the description document gives this message
    // even when no server is configured.
    if (useWSDL)
        throw rtl::ESOAPRequestError(
            "O serviço de CEP não pode ser obtido pelo documento de descrição (WSDL); "
            "informe o endereço do serviço.");
    if (endereco.empty())
        throw rtl::ESOAPRequestError("O endereço do servidor do serviço de CEP não está configurado (" +
                                     std::string(kConfiguracaoServidor) + ").");
    // The library's registries are needed only to build a client here; a caller that brings its
    // own HTTPRIO does not depend on them.
    if (!HTTPRIO) {
        if (RegistrosSOAP == nullptr)
            throw rtl::ESOAPRequestError("Os contratos SOAP da biblioteca não estão registrados.");
        HTTPRIO = std::make_shared<rtl::THTTPRIO>(*RegistrosSOAP);
    }
    // Applies to a client passed in too: its previous URL is replaced, which anyone else sharing
    // that client will notice.
    HTTPRIO->SetURL(endereco);
    return std::make_unique<TIQDLCepRIO>(std::move(HTTPRIO));
}

} // namespace kortavo::WS_CEP
