// Descriptors and registration of the tests' own contract.
#include "tests/soap/TestContract.h"

namespace soaptest {

using namespace rtl;

namespace {
// Builds the descriptors of the test contract and enters them in the registries. Each descriptor
// is a function-local static, made on first call and returned by reference, so the pointers that
// interfaces keep to parameter and result types stay valid and name the same objects that are
// registered later. A descriptor that needs another calls its function, which builds the inner one
// first. RegistraContrato then adds the namespaces, SOAP actions, names and options that the
// descriptors do not hold.
const TTypeInfo& W(TTypeWord w) {
    return TypeWordInfo(w);
}
} // namespace

const TEnumInfo& TipoContaInfo() {
    // The names stand in enumerator order, Corrente at 0 and Poupança at 1, so a new enumerator
    // needs its name at the same position. The text keeps the cedilla that the C++ identifier
    // drops.
    static const TEnumInfo info("TipoConta", {"Corrente", "Poupança"});
    return info;
}

const TRecordInfo& Item2::Info() {
    // Member binds a field and its presence flag at compile time through member pointers, so
    // pairing a field with another field's flag would still compile. Nome may be nil; Codigo may
    // only be left out.
    static const TRecordInfo info(
        "Item2", Creator<Item2>(),
        {Member<&Item2::FCodigo, &Item2::FCodigo_Specified>("Codigo", W(TTypeWord::Int)),
         Member<&Item2::FNome, &Item2::FNome_Specified>("Nome", W(TTypeWord::String), mfNillable)});
    return info;
}

const TRecordInfo& Item::Info() {
    // The base descriptor takes the place of a member list, since Item adds no fields, while the
    // creator is Item's own.
    static const TRecordInfo info("Item", Creator<Item>(), Item2::Info());
    return info;
}

const TArrayInfo& ArrayOfItemInfo() {
    // The element descriptor is Item2's, matching the vectors of Item2 pointers that Pacote2
    // holds.
    static const TArrayInfo info("ArrayOfItem", Item2::Info());
    return info;
}
const TArrayInfo& ArrayOfintInfo() {
    static const TArrayInfo info("ArrayOfint", W(TTypeWord::Int));
    return info;
}
const TArrayInfo& ArrayOfstringInfo() {
    static const TArrayInfo info("ArrayOfstring", W(TTypeWord::String));
    return info;
}

const TRecordInfo& Pacote2::Info() {
    // Itens and Extras share one array descriptor, so whatever differs between them has to be
    // registered per member. Data and Valor are held by pointer yet carry no mfNillable, unlike
    // Principal.
    static const TRecordInfo info(
        "Pacote2", Creator<Pacote2>(),
        {Member<&Pacote2::FItens, &Pacote2::FItens_Specified>("Itens", ArrayOfItemInfo(), mfNillable),
         Member<&Pacote2::FExtras, &Pacote2::FExtras_Specified>("Extras", ArrayOfItemInfo(), mfNillable),
         Member<&Pacote2::FData, &Pacote2::FData_Specified>("Data", W(TTypeWord::DateTime)),
         Member<&Pacote2::FValor, &Pacote2::FValor_Specified>("Valor", W(TTypeWord::Decimal)),
         Member<&Pacote2::FPrincipal, &Pacote2::FPrincipal_Specified>("Principal", Item2::Info(),
                                                                      mfNillable)});
    return info;
}

const TRecordInfo& Cadastro2::Info() {
    using C = Cadastro2;
    // Obrigatorio and Vencimento are bound without a presence flag, which is what makes them
    // required. Anexo and Detalhe share a type and differ only in mfNillable, so a null can be
    // tested both ways. Linhas combines two flags: its elements repeat directly in the record
    // instead of sitting inside an array element, and they carry no namespace. Codigos is the
    // wrapped counterpart.
    static const TRecordInfo info(
        "Cadastro2", Creator<C>(),
        {Member<&C::FNome, &C::FNome_Specified>("Nome", W(TTypeWord::String), mfNillable),
         Member<&C::FQuantidade, &C::FQuantidade_Specified>("Quantidade", W(TTypeWord::Int)),
         Member<&C::FAtivo, &C::FAtivo_Specified>("Ativo", W(TTypeWord::Boolean)),
         Member<&C::FTotal, &C::FTotal_Specified>("Total", W(TTypeWord::Long)),
         Member<&C::FConta, &C::FConta_Specified>("Conta", TipoContaInfo()),
         Member<&C::FObrigatorio>("Obrigatorio", W(TTypeWord::String)),
         Member<&C::FVencimento>("Vencimento", W(TTypeWord::DateTime)),
         Member<&C::FAnexo, &C::FAnexo_Specified>("Anexo", Item2::Info(), mfNillable),
         Member<&C::FDetalhe, &C::FDetalhe_Specified>("Detalhe", Item2::Info()),
         Member<&C::FCodigos, &C::FCodigos_Specified>("Codigos", ArrayOfintInfo(), mfNillable),
         Member<&C::FLinhas, &C::FLinhas_Specified>("Linhas", ArrayOfstringInfo(),
                                                    mfUnbounded | mfUnqualified),
         Member<&C::FValor, &C::FValor_Specified>("Valor", W(TTypeWord::Decimal)),
         Member<&C::FQualquer, &C::FQualquer_Specified>("Qualquer", W(TTypeWord::AnyType), mfNillable)});
    return info;
}

const TRecordInfo& No2::Info() {
    // Filho gets the address of No2::Info, not its result. Calling it here would re-enter the
    // initialization of this same static, which is undefined behaviour; the pointer puts the
    // lookup off until the descriptor exists.
    static const TRecordInfo info("No2", Creator<No2>(),
                                  {Member<&No2::FFilho, &No2::FFilho_Specified>("Filho", &No2::Info),
                                   Member<&No2::FValor, &No2::FValor_Specified>("Valor", W(TTypeWord::Int))});
    return info;
}

const TRecordInfo& Estrutura::Info() {
    static const TRecordInfo info("Estrutura", Creator<Estrutura>(),
                                  {Member<&Estrutura::Fcep>("cep", W(TTypeWord::String)),
                                   Member<&Estrutura::Fuf>("uf", W(TTypeWord::String))});
    return info;
}

const TArrayInfo& EstruturaArrayInfo() {
    static const TArrayInfo info("EstruturaArray", Estrutura::Info());
    return info;
}

const TInterfaceInfo& IServicoTeste() {
    // Each entry gives the method name, its parameters and its result type. A null result type, as
    // in Trocar, means the method returns nothing directly: texto travels both ways and contagem
    // only comes back. Listar and the other entries with an empty list take no parameters.
    static const TInterfaceInfo info{
        "IServicoTeste",
        "{6A1D2C3B-0001-4000-8000-000000000001}",
        {
            {"Enviar", {{"cadastro", &Cadastro2::Info()}}, &W(TTypeWord::Int)},
            {"Listar", {}, &ArrayOfItemInfo()},
            {"Contar", {{"inicio", &W(TTypeWord::Int)}, {"limite", &W(TTypeWord::Int)}}, &W(TTypeWord::Int)},
            {"Trocar",
             {{"texto", &W(TTypeWord::String), TParamDirection::InOut},
              {"contagem", &W(TTypeWord::Int), TParamDirection::Out}},
             nullptr},
            {"Pacote", {{"pacote", &Pacote2::Info()}}, &Pacote2::Info()},
            {"Arvore", {}, &No2::Info()},
            {"Cadastro", {}, &Cadastro2::Info()},
            {"Tipos",
             {{"inteiro", &W(TTypeWord::Int)},
              {"logico", &W(TTypeWord::Boolean)},
              {"octeto", &W(TTypeWord::UnsignedByte)},
              {"momento", &W(TTypeWord::DateTime)}},
             &W(TTypeWord::Int)},
            {"Conta", {}, &TipoContaInfo()},
            {"Logico", {}, &W(TTypeWord::Boolean)},
            {"Octeto", {}, &W(TTypeWord::UnsignedByte)},
            {"Momento", {}, &W(TTypeWord::DateTime)},
        }};
    return info;
}

const TInterfaceInfo& IEncodado() {
    // Consulta uses the same array type for its argument and its result. Aplica has no direct
    // result, so its answers come back through OwnerData, which is also sent, and Total, which is
    // not.
    static const TInterfaceInfo info{
        "IEncodado",
        "{6A1D2C3B-0002-4000-8000-000000000002}",
        {
            {"Consulta",
             {{"chave", &W(TTypeWord::String)}, {"itens", &EstruturaArrayInfo()}},
             &EstruturaArrayInfo()},
            {"Aplica",
             {{"valor", &W(TTypeWord::Int)},
              {"OwnerData", &W(TTypeWord::AnyType), TParamDirection::InOut},
              {"Total", &W(TTypeWord::Int), TParamDirection::Out}},
             nullptr},
        }};
    return info;
}

void RegistraContrato(TSoapRegistries& r) {
    r.Invokable.RegisterInterface(IServicoTeste(), kNsServico, "utf-8");
    // The placeholder stands for the method name: Enviar gets the service namespace followed by
    // IServicoTeste/Enviar.
    r.Invokable.RegisterDefaultSOAPAction(IServicoTeste(), kNsServico + "IServicoTeste/%operationName%");
    // Only this interface is given ioDocument; IEncodado is left without invoke options, which
    // keeps it rpc/encoded.
    r.Invokable.RegisterInvokeOptions(IServicoTeste(), ioDocument);
    r.Invokable.RegisterMethodInfo(IServicoTeste(), "Enviar", "", "EnviarResult");
    r.Invokable.RegisterParamInfo(IServicoTeste(), "Enviar", "cadastro", "", kNsServico, "", mfNillable);
    // The result name set here, ListarResult, is the one the next call uses as a parameter name,
    // so the two must agree for the data namespace and the element name Item to reach the result.
    r.Invokable.RegisterMethodInfo(IServicoTeste(), "Listar", "", "ListarResult", mfOptional);
    r.Invokable.RegisterParamInfo(IServicoTeste(), "Listar", "ListarResult", "", kNsDados, "Item",
                                  mfNillable);
    r.Invokable.RegisterInterface(IEncodado(), kNsEncodado, "utf-8");
    r.Invokable.RegisterDefaultSOAPAction(IEncodado(), kNsEncodado + "#%operationName%");

    // Item2 and Item share the external name Item in one namespace.
    r.Remotable.RegisterXSClass(Item2::Info(), kNsDados, "Item2", "Item");
    r.Remotable.RegisterXSClass(Item::Info(), kNsDados, "Item");
    r.Remotable.RegisterXSInfo(ArrayOfItemInfo(), kNsDados, "ArrayOfItem");
    // The arrays of simple types go under the arrays namespace, not the data one that holds
    // ArrayOfItem.
    r.Remotable.RegisterXSInfo(ArrayOfintInfo(), kNsArrays, "ArrayOfint");
    r.Remotable.RegisterXSInfo(ArrayOfstringInfo(), kNsArrays, "ArrayOfstring");
    r.Remotable.RegisterXSInfo(TipoContaInfo(), kNsDados, "TipoConta");
    r.Remotable.RegisterXSClass(Pacote2::Info(), kNsDados, "Pacote2", "Pacote");
    // Names the elements of Itens. Extras has the same array type but gets no such entry.
    r.Remotable.RegisterExternalPropName(Pacote2::Info(), "Itens", "[ArrayItemName=\"Item\"]");
    r.Remotable.RegisterXSClass(Cadastro2::Info(), kNsDados, "Cadastro2", "Cadastro");
    r.Remotable.RegisterXSClass(No2::Info(), kNsDados, "No2", "No");
    r.Remotable.RegisterXSClass(Estrutura::Info(), kNsEstruturas, "Estrutura");
    r.Remotable.RegisterXSInfo(EstruturaArrayInfo(), kNsEstruturas, "EstruturaArray");
}

} // namespace soaptest
