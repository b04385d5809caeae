// MORVA.FORMATA_CPF and MORVA.FORMATA_CNPJ: a person's or a company's tax number with its dots,
// slash and dash ("123.456.789-01", "12.345.678/0001-90"). The digits of the argument are taken,
// padded with zeros on the left to the document's length; a longer number comes back as it was.
#include "server/packages/Packages.h"

namespace server::internal {

namespace {

Value Formata(const Value& v, std::size_t tamanho, const char* mascara) {
    if (v.isNull()) return {};
    std::string texto;
    if (v.kind() == Value::Kind::Text)
        texto = v.asText();
    else if (v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Real)
        texto = std::to_string(v.asInteger());
    else
        return {};
    std::string digitos;
    for (char c : texto)
        if (c >= '0' && c <= '9') digitos += c;
    if (digitos.empty()) return {};
    if (digitos.size() > tamanho) return Value(texto);
    digitos.insert(0, tamanho - digitos.size(), '0');
    std::string saida;
    std::size_t i = 0;
    for (const char* m = mascara; *m != '\0'; ++m)
        saida += *m == '#' ? digitos[i++] : *m;
    return Value(saida);
}

void Registra(const char* nome, std::size_t tamanho, const char* mascara) {
    RoutineInfo info;
    info.isFunction = true;
    info.minArgs = info.maxArgs = 1;
    info.body = [tamanho, mascara](RoutineCall& call) -> Value {
        return Formata(call.args.at(0), tamanho, mascara);
    };
    registerRoutine(nome, std::move(info));
}

} // namespace

void registerFormataDocumento() {
    Registra("MORVA.FORMATA_CPF", 11, "###.###.###-##");
    Registra("MORVA.FORMATA_CNPJ", 14, "##.###.###/####-##");
}

} // namespace server::internal
