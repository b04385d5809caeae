// libFuzzer target for the SOAP answer reader: any body gives a value, a Fault or a response
// error; nothing else may escape, crash, leak or hang. The contract covers literal and encoded
// styles, nested and self-nesting records, arrays, enumerations, anyType and out parameters.
#include "platform/soap/SOAPHTTPClient.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace rtl;

enum class Cor { Azul, Vermelho };

const TEnumInfo& CorInfo() {
    // The names follow the order of the enumerators, so Vermelho, the second, goes by "Poupança",
    // a name outside ASCII that differs from the one in the code.
    static const TEnumInfo info("Cor", {"Azul", "Poupança"});
    return info;
}

// The leaf of the contract's tree: a text, an enumeration and a decimal held by pointer. Each
// value has a _Specified flag beside it, and Info ties the two together, so a new field needs its
// flag and its Member entry too.
class Folha : public TRemotable {
public:
    static const TRecordInfo& Info();
    const TRecordInfo* RecordInfo() const override { return &Info(); }
    std::string FNome;
    bool FNome_Specified = false;
    Cor FCor = Cor::Azul;
    bool FCor_Specified = false;
    std::unique_ptr<TXSDecimal> FValor;
    bool FValor_Specified = false;
    // Called here and not left to the base class: once the base destructor runs, these fields are
    // gone and a virtual call no longer reaches this RecordInfo.
    ~Folha() override { ReleaseOwned(); }
};

const TArrayInfo& FolhasInfo() {
    static const TArrayInfo info("ArrayOfFolha", Folha::Info());
    return info;
}

// The record that can nest in itself: FFilho is another Galho, so the input decides how deep the
// tree goes, up to the depth limit set for the reader. The other fields add an array of records,
// repeated texts, a date, an anyType value and a 64-bit total.
class Galho : public TRemotable {
public:
    static const TRecordInfo& Info();
    const TRecordInfo* RecordInfo() const override { return &Info(); }
    std::unique_ptr<Galho> FFilho;
    bool FFilho_Specified = false;
    std::vector<std::unique_ptr<Folha>> FFolhas;
    bool FFolhas_Specified = false;
    std::vector<std::string> FTextos;
    bool FTextos_Specified = false;
    std::unique_ptr<TXSDateTime> FQuando;
    bool FQuando_Specified = false;
    Variant FQualquer;
    bool FQualquer_Specified = false;
    std::int64_t FTotal = 0;
    bool FTotal_Specified = false;
    ~Galho() override { ReleaseOwned(); }
};

const TArrayInfo& TextosInfo() {
    static const TArrayInfo info("ArrayOfstring", TypeWordInfo(TTypeWord::String));
    return info;
}

const TRecordInfo& Folha::Info() {
    // Built on the first call, as are the other descriptions, so they can refer to each other
    // without depending on the order of static initialisation.
    static const TRecordInfo info(
        "Folha", Creator<Folha>(),
        {Member<&Folha::FNome, &Folha::FNome_Specified>("Nome", TypeWordInfo(TTypeWord::String), mfNillable),
         Member<&Folha::FCor, &Folha::FCor_Specified>("Cor", CorInfo()),
         Member<&Folha::FValor, &Folha::FValor_Specified>("Valor", TypeWordInfo(TTypeWord::Decimal))});
    return info;
}

const TRecordInfo& Galho::Info() {
    // Filho is given the function &Galho::Info and not its result: calling Info() here would enter
    // the initialisation of this same static again, which is undefined behaviour.
    static const TRecordInfo info(
        "Galho", Creator<Galho>(),
        {Member<&Galho::FFilho, &Galho::FFilho_Specified>("Filho", &Galho::Info, mfNillable),
         Member<&Galho::FFolhas, &Galho::FFolhas_Specified>("Folhas", FolhasInfo(), mfNillable),
         Member<&Galho::FTextos, &Galho::FTextos_Specified>("Textos", TextosInfo(),
                                                            mfUnbounded | mfUnqualified),
         Member<&Galho::FQuando, &Galho::FQuando_Specified>("Quando", TypeWordInfo(TTypeWord::DateTime)),
         Member<&Galho::FQualquer, &Galho::FQualquer_Specified>("Qualquer", TypeWordInfo(TTypeWord::AnyType)),
         Member<&Galho::FTotal, &Galho::FTotal_Specified>("Total", TypeWordInfo(TTypeWord::Long))});
    return info;
}

const TInterfaceInfo& Literal() {
    // Arvore takes nothing and returns the nested record. Trocar returns a boolean and also hands
    // back "texto", which goes both ways, and "n", which only comes out, so its answer has three
    // values to read.
    static const TInterfaceInfo info{"ILiteral",
                                     "{F0000000-0000-4000-8000-000000000001}",
                                     {{"Arvore", {}, &Galho::Info()},
                                      {"Trocar",
                                       {{"texto", &TypeWordInfo(TTypeWord::String), TParamDirection::InOut},
                                        {"n", &TypeWordInfo(TTypeWord::Int), TParamDirection::Out}},
                                       &TypeWordInfo(TTypeWord::Boolean)}}};
    return info;
}

const TInterfaceInfo& Encoded() {
    // The only operation here returns an array of Folha, so the array is the answer itself and not
    // a field of a record.
    static const TInterfaceInfo info{
        "IEncoded",
        "{F0000000-0000-4000-8000-000000000002}",
        {{"Consulta", {{"chave", &TypeWordInfo(TTypeWord::String)}}, &FolhasInfo()}}};
    return info;
}

const TSoapRegistries& Registries() {
    static TSoapRegistries r;
    // The initialiser of this static runs once, on the first call, so later inputs reuse the same
    // registries. The registrations all come before Seal, and a new type or interface belongs
    // there too.
    static const bool ready = [] {
        r.Invokable.RegisterInterface(Literal(), "http://tempuri.org/", "utf-8");
        // Only the literal interface gets ioDocument; the encoded one is registered without
        // options, so the two are read in different styles.
        r.Invokable.RegisterInvokeOptions(Literal(), ioDocument);
        r.Invokable.RegisterMethodInfo(Literal(), "Arvore", "", "ArvoreResult");
        r.Invokable.RegisterInterface(Encoded(), "urn:Fuzz-IEncoded", "utf-8");
        r.Remotable.RegisterXSClass(Folha::Info(), "urn:dados", "Folha");
        r.Remotable.RegisterXSClass(Galho::Info(), "urn:dados", "Galho");
        r.Remotable.RegisterXSInfo(FolhasInfo(), "urn:dados", "ArrayOfFolha");
        r.Remotable.RegisterXSInfo(CorInfo(), "urn:dados", "Cor");
        r.Seal();
        return true;
    }();
    (void)ready;
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    TSoapReadLimits limits;
    // Bounds the recursion a body can cause by putting one Filho inside another.
    limits.MaxDepth = 32;
    // 1 << 20 is 1,048,576 bytes, or 1 MiB.
    limits.MaxBytes = 1 << 20;
    // The references stay valid because both interface descriptions are function statics.
    const struct {
        const TInterfaceInfo& intf;
        const char* op;
    } calls[] = {{Literal(), "Arvore"}, {Literal(), "Trocar"}, {Encoded(), "Consulta"}};
    // The same body is read once for each operation, three times in all. The try sits inside the
    // loop so that a Fault or a response error in one reading still lets the others run; another
    // exception type leaves the function and counts as a finding.
    for (const auto& call : calls) {
        try {
            TSoapAnswer answer =
                ReadSoapResponse(Registries(), call.intf, call.op, body, "http://fuzz/", limits);
            (void)answer;
        } catch (const ERemotableException&) {
        } catch (const ESOAPResponseError&) {
        }
    }
    return 0;
}
