// Record types, interfaces and registrations of a small contract of the tests' own, written as the
// contract units write theirs: fields, presence flags, setters, member tables, element classes.
#pragma once

#include "platform/soap/InvokeRegistry.h"
#include "platform/soap/SOAPHTTPClient.h"
#include "platform/soap/XSBuiltIns.h"

#include <memory>
#include <string>
#include <vector>

namespace soaptest {

// Declares the records and interfaces that the SOAP tests exchange, with the namespaces they are
// registered under. A record pairs each optional field with a _Specified flag, and the setters
// hand both to SetValue or SetObject. Info gives a class its static descriptor, and RecordInfo
// reaches the same descriptor from an object through the base class. Fields are public because the
// descriptors bind them by member pointer from outside the class. RegistraContrato has to run
// before the registries are sealed.
inline const std::string kNsServico = "http://tempuri.org/";
inline const std::string kNsDados = "http://schemas.datacontract.org/2004/07/Teste.Dados";
inline const std::string kNsArrays = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";
inline const std::string kNsEncodado = "urn:Teste-IEncodado";
inline const std::string kNsEstruturas = "urn:TesteEstruturas";

enum class TipoConta { Corrente, Poupanca };
const rtl::TEnumInfo& TipoContaInfo();

// A leaf record: two optional members.
class Item2 : public rtl::TRemotable {
public:
    static const rtl::TRecordInfo& Info();
    const rtl::TRecordInfo* RecordInfo() const override { return &Info(); }
    int Codigo() const { return FCodigo; }
    // The flag goes along with the field so that a value equal to the default, such as 0, can
    // still count as present. Writing FCodigo directly leaves the flag as it was.
    void SetCodigo(int v) { SetValue(FCodigo, FCodigo_Specified, v); }
    const std::string& Nome() const { return FNome; }
    void SetNome(std::string v) { SetValue(FNome, FNome_Specified, std::move(v)); }

    int FCodigo = 0;
    bool FCodigo_Specified = false;
    std::string FNome;
    bool FNome_Specified = false;
};

// Its element class: no member of its own.
class Item : public Item2 {
public:
    static const rtl::TRecordInfo& Info();
    // Without this override an Item would report Item2's descriptor, because the inherited version
    // calls Item2::Info.
    const rtl::TRecordInfo* RecordInfo() const override { return &Info(); }
};

const rtl::TArrayInfo& ArrayOfItemInfo();
const rtl::TArrayInfo& ArrayOfintInfo();
const rtl::TArrayInfo& ArrayOfstringInfo();

// Two record arrays and three object members, for the order of release.
class Pacote2 : public rtl::TRemotable {
public:
    // Called here and not left to the base destructor: by then the members of this class are
    // already destroyed and RecordInfo no longer dispatches to it.
    ~Pacote2() override { ReleaseOwned(); }
    static const rtl::TRecordInfo& Info();
    const rtl::TRecordInfo* RecordInfo() const override { return &Info(); }
    // The vector holds unique pointers and cannot be copied, so a caller must move it in and gives
    // up the items.
    void SetItens(std::vector<std::unique_ptr<Item2>> v) { SetValue(FItens, FItens_Specified, std::move(v)); }
    void SetExtras(std::vector<std::unique_ptr<Item2>> v) {
        SetValue(FExtras, FExtras_Specified, std::move(v));
    }
    // Whatever SetObject hands back belongs to the caller; ignoring the result destroys that
    // object at the end of the statement.
    std::unique_ptr<rtl::TXSDateTime> SetData(std::unique_ptr<rtl::TXSDateTime> v) {
        return SetObject(FData, FData_Specified, std::move(v));
    }
    std::unique_ptr<rtl::TXSDecimal> SetValor(std::unique_ptr<rtl::TXSDecimal> v) {
        return SetObject(FValor, FValor_Specified, std::move(v));
    }
    std::unique_ptr<Item2> SetPrincipal(std::unique_ptr<Item2> v) {
        return SetObject(FPrincipal, FPrincipal_Specified, std::move(v));
    }

    std::vector<std::unique_ptr<Item2>> FItens;
    bool FItens_Specified = false;
    std::vector<std::unique_ptr<Item2>> FExtras;
    bool FExtras_Specified = false;
    std::unique_ptr<rtl::TXSDateTime> FData;
    bool FData_Specified = false;
    std::unique_ptr<rtl::TXSDecimal> FValor;
    bool FValor_Specified = false;
    std::unique_ptr<Item2> FPrincipal;
    bool FPrincipal_Specified = false;
};

// Every kind of member the writer decides on.
class Cadastro2 : public rtl::TRemotable {
public:
    ~Cadastro2() override { ReleaseOwned(); }
    static const rtl::TRecordInfo& Info();
    const rtl::TRecordInfo* RecordInfo() const override { return &Info(); }
    void SetNome(std::string v) { SetValue(FNome, FNome_Specified, std::move(v)); }
    void SetQuantidade(int v) { SetValue(FQuantidade, FQuantidade_Specified, v); }
    void SetAtivo(bool v) { SetValue(FAtivo, FAtivo_Specified, v); }
    void SetTotal(std::int64_t v) { SetValue(FTotal, FTotal_Specified, v); }
    void SetConta(TipoConta v) { SetValue(FConta, FConta_Specified, v); }
    std::unique_ptr<Item2> SetAnexo(std::unique_ptr<Item2> v) {
        return SetObject(FAnexo, FAnexo_Specified, std::move(v));
    }
    std::unique_ptr<Item2> SetDetalhe(std::unique_ptr<Item2> v) {
        return SetObject(FDetalhe, FDetalhe_Specified, std::move(v));
    }
    void SetCodigos(std::vector<int> v) { SetValue(FCodigos, FCodigos_Specified, std::move(v)); }
    void SetLinhas(std::vector<std::string> v) { SetValue(FLinhas, FLinhas_Specified, std::move(v)); }
    std::unique_ptr<rtl::TXSDecimal> SetValor(std::unique_ptr<rtl::TXSDecimal> v) {
        return SetObject(FValor, FValor_Specified, std::move(v));
    }
    void SetQualquer(rtl::Variant v) { SetValue(FQualquer, FQualquer_Specified, std::move(v)); }

    std::string FNome;
    bool FNome_Specified = false;
    int FQuantidade = 0;
    bool FQuantidade_Specified = false;
    bool FAtivo = false;
    bool FAtivo_Specified = false;
    std::int64_t FTotal = 0;
    bool FTotal_Specified = false;
    // Corrente is also the starting value, so only the flag tells an unset account type from a
    // chosen one.
    TipoConta FConta = TipoConta::Corrente;
    bool FConta_Specified = false;
    // With no flag beside it, an unset string here looks the same as an empty one. This field and
    // FVencimento have no setter and are assigned directly; FVencimento is null until then.
    std::string FObrigatorio;                      // required
    std::unique_ptr<rtl::TXSDateTime> FVencimento; // required
    std::unique_ptr<Item2> FAnexo;                 // optional, nillable
    bool FAnexo_Specified = false;
    std::unique_ptr<Item2> FDetalhe; // optional, not nillable
    bool FDetalhe_Specified = false;
    std::vector<int> FCodigos; // ArrayOfint
    bool FCodigos_Specified = false;
    std::vector<std::string> FLinhas; // unbounded, unqualified
    bool FLinhas_Specified = false;
    std::unique_ptr<rtl::TXSDecimal> FValor;
    bool FValor_Specified = false;
    rtl::Variant FQualquer;
    bool FQualquer_Specified = false;
};

// A record that holds itself, for the depth limit.
class No2 : public rtl::TRemotable {
public:
    ~No2() override { ReleaseOwned(); }
    static const rtl::TRecordInfo& Info();
    const rtl::TRecordInfo* RecordInfo() const override { return &Info(); }
    // Each node owns its child, so destroying the top one destroys the chain. There is no setter:
    // a test that builds a chain by hand must also set FFilho_Specified on each node that has a
    // child.
    std::unique_ptr<No2> FFilho;
    bool FFilho_Specified = false;
    int FValor = 0;
    bool FValor_Specified = false;
};

// rpc/encoded structure: every member required.
class Estrutura : public rtl::TRemotable {
public:
    // No destructor is needed to release anything, since the fields are plain strings. They have
    // no flags, so an empty cep cannot be told from one never set.
    static const rtl::TRecordInfo& Info();
    const rtl::TRecordInfo* RecordInfo() const override { return &Info(); }
    std::string Fcep;
    std::string Fuf;
};
const rtl::TArrayInfo& EstruturaArrayInfo();

// The document/literal interface and the rpc/encoded one.
const rtl::TInterfaceInfo& IServicoTeste();
// Named like an interface, but a function that returns the descriptor, the same object on each
// call.
const rtl::TInterfaceInfo& IEncodado();

// Registers the whole test contract, in the order the contract units use.
void RegistraContrato(rtl::TSoapRegistries& r);

} // namespace soaptest
