// The list query of the sales-parameters row and what the window does with its fields on open.
#include "melvanta/parameters/U_ParametrosVendaLinha.h"

#include "platform/core/SysUtils.h"

#include <set>

namespace melvanta {

namespace {

// The SQL quotes are part of the text, because SelectParametros pastes it into NVL as a literal.
// It stands in for the two local company names when their look-up gives Null.
constexpr const char* kSemEmpresaLocal = "'A Empresa Local será a mesma do título'";

// Pads to two digits, so 3 gives "03" and 10 stays "10". Only the output aliases use it; the
// table's own columns carry the bare number, as in ALMOXARIFADO_PRODUTO_3 against
// CODIGO_ALMOX_PRODUTO_03.
std::string Numero2(int n) {
    return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

// A correlated look-up of one column of the referenced row; Null when the code is Null or dangling.
std::string Busca(const TDescricaoParametro& d, const TSaidaDescricao& s) {
    return "(SELECT X." + std::string(s.Origem) + " FROM " + d.Tabela + " X WHERE X." + d.Chave + " = P." +
           d.Coluna + ")";
}

// Pairs an output alias with the numeric hour column whose text form it shows; the query is built
// from these pairs.
struct THoraTexto {
    const char* Nome;
    const char* Coluna;
};
constexpr THoraTexto kHoras[] = {
    {"DESC_HORA_NOTIF_LEMBRETE_TIT", "HORA_NOTIFICACAO_LEMBRETE_TIT"},
    {"DESC_HR_EXECUCAO_CANCEL_PED", "HR_EXECUCAO_JOB_CANCEL_PEDIDO"},
    {"DESC_HR_EXECUCAO_INADIMPLE", "HORA_BLOQUEIO_INADIMPLENCIA"},
    {"DESC_HR_EXECUCAO_INATIVIDADE", "HORA_BLOQUEIO_INATIVIDADE"},
    {"DESC_HR_EXECUCAO_PONTUALIDADE", "HR_EXECUCAO_JOB_PONTUALIDADE"},
    {"DESC_HR_EXECUCAO_MAC", "HR_EXECUCAO_MAIOR_ACUMULO"},
    {"DESC_HR_EXECUCAO_MEC", "HR_EXECUCAO_MAIOR_EXPOSICAO"},
};

} // namespace

// Builds the text in one pass: table columns, look-ups, company name, ten warehouses, hour texts,
// then two computed columns. The text takes no parameters, and names come from the static tables.
std::string SelectParametros() {
    std::string sql = "SELECT";
    bool primeira = true;
    // The first expression gets no comma and each later one does, so columns can be added in any
    // order without a stray separator.
    auto coluna = [&](const std::string& expressao) {
        sql += primeira ? "\n       " : "\n     , ";
        sql += expressao;
        primeira = false;
    };
    for (const TColunaParametro& c : ColunasParametros()) {
        const std::string nome = c.Nome;
        // The column keeps its own name as alias even inside NVL, so fields are found by the same
        // name whether or not a Null default applies.
        if (c.Nulo != nullptr)
            coluna("NVL(P." + nome + ", " + c.Nulo + ") " + nome);
        else
            coluna("P." + nome);
        // Selected twice; the copy is never written.
        if (nome == "PERMISSAO_ESTACAO_EXPEDICAO") coluna("P." + nome);
    }
    for (const TDescricaoParametro& d : DescricoesParametros())
        for (const TSaidaDescricao& s : d.Saidas) {
            const std::string saida = s.Nome;
            if (saida == "EMPRESA_LOCAL" || saida == "EMPRESA_LOCAL_RECEBER")
                coluna("NVL(" + Busca(d, s) + ", " + kSemEmpresaLocal + ") " + saida);
            else
                coluna(Busca(d, s) + " " + saida);
        }
    coluna("E.RAZAO_SOCIAL");
    // Each warehouse gives three outputs: code, name and database link. Reading the code through
    // the look-up makes it Null when the row points to a warehouse that no longer exists.
    for (int i = 1; i <= 10; ++i) {
        const std::string almox = "P.ALMOXARIFADO_PRODUTO_" + std::to_string(i);
        const std::string busca =
            " FROM MORVA_MAT.ALMOXARIFADO A WHERE A.CODIGO_ALMOXARIFADO = " + almox + ")";
        coluna("(SELECT A.CODIGO_ALMOXARIFADO" + busca + " CODIGO_ALMOX_PRODUTO_" + Numero2(i));
        coluna("(SELECT A.NOME" + busca + " DESCRICAO_ALMOX_PRODUTO_" + Numero2(i));
        // Tells two cases apart: no warehouse chosen gives Null, while a warehouse without a link
        // gives the message. MAX keeps the subquery to a single row when the company has several
        // units, and yields Null, which NVL catches, when it has none.
        coluna("CASE WHEN " + almox +
               " IS NULL THEN NULL ELSE NVL((SELECT MAX(U.DBLINK) FROM MORVA.UNIDADE U, "
               "MORVA_MAT.ALMOXARIFADO A "
               "WHERE A.CODIGO_ALMOXARIFADO = " +
               almox +
               " AND U.CODIGO_EMPRESA = A.CODIGO_EMPRESA), 'DBLink não cadastrado!') END DESCRICAO_DBLINK" +
               Numero2(i));
    }
    for (const THoraTexto& h : kHoras)
        coluna("SUBSTR(MORVA.CONVERTE_NUMERO_EM_HORAS(P." + std::string(h.Coluna) + "), 1, 10) " + h.Nome);
    coluna(
        "CASE WHEN P.ID_AUTO_TEXTO_LIBERACAO_PRECO IS NULL THEN 0 ELSE 1 END UTILIZA_NOTIFICACAO_LIB_PRECO");
    // The account of the company itself first, else one of a company it is a branch of; the
    // condition lives inside the look-up, so every company is listed once whatever matches.
    coluna(
        "NVL((SELECT MIN(C.DESCRICAO) FROM MORVA_FIS.CONTA_CONTABIL C WHERE C.CONTA = "
        "P.MULTICTE_CONTA_CONTABIL "
        "AND C.CODIGO_EMPRESA = P.CODIGO_EMPRESA), (SELECT MIN(C.DESCRICAO) FROM MORVA_FIS.CONTA_CONTABIL C "
        "WHERE C.CONTA = P.MULTICTE_CONTA_CONTABIL AND C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM "
        "MORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = P.CODIGO_EMPRESA))) DESCR_CONTA_CONTABIL_MC");
    // This is an inner join, so a parameters row without its company row does not appear.
    sql += "\n  FROM MORVA_VEN.PARAMETROS P, MORVA_FIS.EMPRESA E"
           "\n WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA"
           "\n   AND P.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM MORVA.EMPRESAS_PERMITIDAS)"
           "\n ORDER BY P.CODIGO_EMPRESA";
    return sql;
}

// Compares names in upper case. A field is reported when the table has no such column or when its
// name was already seen; the original spelling is returned.
std::vector<std::string> ColunasNaoGravadas(const rtl::TDataSet& dataSet) {
    std::set<std::string> tabela;
    for (const TColunaParametro& c : ColunasParametros())
        tabela.insert(rtl::UpperCase(c.Nome));
    std::vector<std::string> outras;
    std::set<std::string> vistas;
    for (const rtl::TField* f : dataSet.Fields) {
        const std::string nome = rtl::UpperCase(f->FieldName);
        // The second copy of a column comes under a name of its own.
        if (!tabela.count(nome) || !vistas.insert(nome).second) outras.push_back(f->FieldName);
    }
    return outras;
}

// Only the display format is set, not the stored value. Columns missing from the dataset are
// skipped, so the lists may name more than a given query returns.
void AplicaFormatosParametros(rtl::TDataSet& dataSet) {
    struct TFormato {
        const char* Formato;
        std::vector<const char*> Colunas;
    };
    const TFormato formatos[] = {
        {"##0.00",
         {"PERCENTUAL_LIMITE_TROCA", "RETENCAO_ICMS_FRETE_ALIQUOTA", "TEMPERATURA_MINIMA",
          "TEMPERATURA_MAXIMA"}},
        {"R$###,###,##0.00", {"VALOR_MINIMO_BOLETO", "TAXA_ADICIONAL"}},
        {",0.00", {"VALOR_PAUTA_FIS"}},
        {"###,###,##0",
         {"PESO_MINIMO_BALANCAO", "PESO_MAXIMO_BALANCAO", "TARA_MINIMA_BALANCAO", "TARA_MAXIMA_BALANCAO"}},
        {"###,###,##0.000", {"PESO_MEDIO_GANCHO", "PESO_MEDIO_PALLET", "LIMITE_QUEBRA_PESO"}},
    };
    for (const TFormato& f : formatos)
        for (const char* nome : f.Colunas)
            if (rtl::TField* campo = dataSet.FindField(nome)) campo->DisplayFormat = f.Formato;
}

} // namespace melvanta
