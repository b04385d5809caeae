// The bank-slip field map's five lists, created once at load in the order the API documents them
// and freed at unload; the library itself reads none of them.
#include "kortavo/loading/UDeDadosParaJSON.h"

#include <span>

namespace kortavo {

// The five lists own their items. They are null until CriaListasCampos has run and again after
// LiberaListasCampos. They must stay defined above ciclo: objects of one source file are destroyed
// in reverse order, so the lists still exist when its destructor resets them.
std::unique_ptr<rtl::TObjectStringList> ListaCamposTitulo;
std::unique_ptr<rtl::TObjectStringList> ListaCamposImpressao;
std::unique_ptr<rtl::TObjectStringList> ListaCamposCedente;
std::unique_ptr<rtl::TObjectStringList> ListaCamposConta;
std::unique_ptr<rtl::TObjectStringList> ListaCamposConvenio;

namespace {

// Holds bare pointers, which is fine for the string literals used here. coluna becomes both the
// item's text and the mapping object's column, api the name of the field sent to the service.
struct Campo {
    const char* coluna;
    const char* api;
    TJSONTipoCampo tipo;
};

// The slip's fields: the item text is the database column, empty for the fields without one.
const Campo kTitulo[] = {
    {"LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
    {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", tpString},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", tpString},
    {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", tpString},
    {"CODIGO_BANCO", "CedenteContaCodigoBanco", tpString},
    {"CNPJ_CLIENTE", "SacadoCPFCNPJ", tpString},
    {"EMAIL_FINANCEIRO", "SacadoEmail", tpString},
    {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", tpString},
    {"BAIRRO", "SacadoEnderecoBairro", tpString},
    {"CEP", "SacadoEnderecoCep", tpString},
    {"CIDADE", "SacadoEnderecoCidade", tpString},
    {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", tpString},
    {"ENDERECO", "SacadoEnderecoLogradouro", tpString},
    {"SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
    {"UF", "SacadoEnderecoUf", tpString},
    {"NOME_CLIENTE", "SacadoNome", tpString},
    {"SacadoTelefone", "SacadoTelefone", tpString},
    {"SacadoCelular", "SacadoCelular", tpString},
    {"DATA_EMISSAO", "TituloDataEmissao", tpString},
    {"DATA_VENCIMENTO", "TituloDataVencimento", tpString},
    {"NUMERO_TITULO_BANCO", "TituloNossoNumero", tpString},
    {"NUMERO_TITULO", "TituloNumeroDocumento", tpString},
    {"VALOR", "TituloValor", tpMoney},
    {"ACEITE_COBRANCA", "TituloAceite", tpString},
    {"TituloDocEspecie", "TituloDocEspecie", tpString},
    {"", "TituloCodDesconto", tpString},
    {"DATA_DESCONTO", "TituloDataDesconto", tpString},
    {"DESCONTO", "TituloValorDescontoTaxa", tpString},
    {"", "TituloCodDesconto2", tpString},
    {"", "TituloDataDesconto2", tpString},
    {"", "TituloValorDescontoTaxa2", tpString},
    {"", "TituloCodigoJuros", tpString},
    {"", "TituloDataJuros", tpString},
    {"", "TituloValorJuros", tpString},
    {"TituloCodigoMulta", "TituloCodigoMulta", tpString},
    {"TituloDataMulta", "TituloDataMulta", tpString},
    {"MULTA", "TituloValorMultaTaxa", tpString},
    {"TituloCodProtesto", "TituloCodProtesto", tpString},
    {"DIAS_PROTESTO", "TituloPrazoProtesto", tpString},
    {"", "TituloCodBaixaDevolucao", tpString},
    {"", "TituloPrazoBaixa", tpString},
    {"", "TituloSacadorAvalista", tpString},
    {"", "TituloSacadorAvalistaEndereco", tpString},
    {"", "TituloSacadorAvalistaCidade", tpString},
    {"", "TituloSacadorAvalistaCEP", tpString},
    {"", "TituloSacadorAvalistaUF", tpString},
    {"", "TituloInscricaoSacadorAvalista", tpString},
    {"", "TituloEmissaoBoleto", tpString},
    {"", "TituloCategoria", tpString},
    {"", "TituloPostagemBoleto", tpString},
    {"", "TituloCodEmissaoBloqueto", tpString},
    {"", "TituloOutrosAcrescimos", tpString},
    {"", "TituloInformacoesAdicionais", tpString},
    {"", "TituloInstrucoes", tpString},
    {"", "TituloParcela", tpString},
    {"", "TituloVariacaoCarteira", tpString},
    {"", "TituloCodigoReferencia", tpString},
    {"", "TituloTipoCobranca", tpString},
};

// An array even with a single entry, so that it converts to the span PorColuna takes.
const Campo kImpressao[] = {{"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger}};

// The beneficiary, account and agreement lists name the API field only.
const std::pair<const char*, TJSONTipoCampo> kCedente[] = {
    {"CedenteRazaoSocial", tpString},
    {"CedenteNomeFantasia", tpString},
    {"CedenteCPFCNPJ", tpString},
    {"CedenteEnderecoLogradouro", tpString},
    {"CedenteEnderecoNumero", tpString},
    {"CedenteEnderecoComplemento", tpString},
    {"CedenteEnderecoBairro", tpString},
    {"CedenteEnderecoCEP", tpString},
    {"CedenteEnderecoCidadeIBGE", tpString},
    {"CedenteTelefone", tpString},
    {"CedenteEmail", tpString},
};
// The kind is the one thing the mapping object keeps from these tables, so the two tpBoolean
// entries differ from the rest only by it.
const std::pair<const char*, TJSONTipoCampo> kConta[] = {
    {"ContaCodigoBanco", tpString},
    {"ContaAgencia", tpString},
    {"ContaAgenciaDV", tpString},
    {"ContaNumero", tpString},
    {"ContaNumeroDV", tpString},
    {"ContaTipo", tpString},
    {"ContaCodigoBeneficiario", tpString},
    {"ContaCodigoEmpresa", tpString},
    {"ContaValidacaoAtiva", tpBoolean},
    {"ContaImpressaoAtualizada", tpBoolean},
};
// This table mixes text, boolean and integer kinds, so an entry added here needs its kind chosen
// with care: PorCampoAPI copies it as it stands and checks nothing.
const std::pair<const char*, TJSONTipoCampo> kConvenio[] = {
    {"ConvenioNumero", tpString},
    {"ConvenioDescricao", tpString},
    {"ConvenioCarteira", tpString},
    {"ConvenioEspecie", tpString},
    {"ConvenioPadraoCNAB", tpString},
    {"ConvenioReiniciarDiariamente", tpBoolean},
    {"ConvenioNumeroRemessa", tpString},
    {"ConvenioUtilizaVan", tpBoolean},
    {"Conta", tpInteger},
    {"ConvenioDensidaDeRemessa", tpInteger},
    {"ConvenioApiId", tpString},
    {"ConvenioApiKey", tpString},
    {"ConvenioApiSecret", tpString},
    {"ConvenioEstacao", tpString},
    {"ConvenioNossoNumeroBanco", tpBoolean},
};

// Many rows of kTitulo have an empty column, so the item text is no unique key in that list; those
// entries can be told apart only by the API name in their object. Each object is handed over to
// the list as a unique_ptr, and the list itself to the caller.
std::unique_ptr<rtl::TObjectStringList> PorColuna(std::span<const Campo> campos) {
    auto lista = std::make_unique<rtl::TObjectStringList>();
    for (const Campo& c : campos)
        lista->AddObject(c.coluna, std::make_unique<TDeDadosParaJSON>(c.coluna, c.api, c.tipo));
    return lista;
}

// The mapping object of these lists carries neither column nor API name: only the kind.
std::unique_ptr<rtl::TObjectStringList> PorCampoAPI(std::span<const std::pair<const char*, TJSONTipoCampo>> campos) {
    // The item text is the API name here, unlike in PorColuna, so code that walks the lists must
    // know which kind it holds before using the text as a column.
    auto lista = std::make_unique<rtl::TObjectStringList>();
    for (const auto& [api, tipo] : campos) lista->AddObject(api, std::make_unique<TDeDadosParaJSON>("", "", tipo));
    return lista;
}

// The unit's initialization and finalization sections, tied to the library's load and unload.
struct Ciclo {
    // Runs while the library's static objects are being set up. Static objects of other source
    // files must not count on the lists in their own constructors, because the order between
    // source files is not fixed.
    Ciclo() { CriaListasCampos(); }
    ~Ciclo() { LiberaListasCampos(); }
    // A copy would free the shared lists when it was destroyed, while the original was still in
    // use.
    Ciclo(const Ciclo&) = delete;
    Ciclo& operator=(const Ciclo&) = delete;
};
// Its construction and destruction are its whole use, which is why nothing reads it. It must
// remain the last static object here, after the lists and the tables its constructor needs.
const Ciclo ciclo;

} // namespace

// A second call builds new lists and frees the old ones on assignment, so pointers to a list or
// its items taken earlier become invalid.
void CriaListasCampos() {
    ListaCamposTitulo = PorColuna(kTitulo);
    ListaCamposImpressao = PorColuna(kImpressao);
    ListaCamposCedente = PorCampoAPI(kCedente);
    ListaCamposConta = PorCampoAPI(kConta);
    ListaCamposConvenio = PorCampoAPI(kConvenio);
}

// Loops over addresses because a unique_ptr cannot be copied into the braced list. Resetting a
// null pointer does nothing, so calling this by hand before the unload, when ciclo calls it again,
// is harmless.
void LiberaListasCampos() {
    for (auto* lista : {&ListaCamposTitulo, &ListaCamposImpressao, &ListaCamposCedente, &ListaCamposConta,
                        &ListaCamposConvenio})
        lista->reset();
}

} // namespace kortavo
