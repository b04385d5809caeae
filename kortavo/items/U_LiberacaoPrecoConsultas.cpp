// The price-release windows' shared statements: table price, condition for table, price bands.
#include "kortavo/items/U_LiberacaoPrecoConsultas.h"

#include "kortavo/framework/U_MORVA.h"
#include "kortavo/framework/U_Texto.h"
#include "kortavo/orders/ConsultaPedido.h"
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace kortavo::liberacao {

using pedido::Binds;
using pedido::Liga;
using pedido::N;

// Answers what the price-release windows must know before a release is saved: the price a table
// gives for a product, the conditions a customer may use with it, and the discount bands of the
// connected user. PrecoTabela supplies the old price, Desconto turns old and released price into a
// percentage and an amount, and the caller tries these against FaixasUsuario, with
// PermiteForaFaixa as the way past the bands. Nothing is kept here between calls, though
// PermiteForaFaixa reopens a query lent by its caller.
const char* const kSemPermissao = "Usuário não tem permissão para liberação de preço.";

namespace {

// The payment condition is reached through the table's own list of conditions, and both joins are
// outer. A null condition, or one not linked to this table, still returns the item, with
// surcharge, precision and limit at 0.
constexpr const char* kPrecoTabela = R"(SELECT /*PRG#295*/ NVL(I.PRECO, 0) PRECO, NVL(I.PERMITE_DESCONTO, 0) PERMITE_DESCONTO,
       NVL(I.DESCONTO, 0) DESCONTO, NVL(I.PRECO_CUSTO, 0) PRECO_CUSTO,
       I.FAIXA1, I.FAIXA2, I.FAIXA3, I.FAIXA4, I.FAIXA5, I.FAIXA6,
       I.VLR_DESCONTO_FAIXA, I.VLR_DESCONTO_FAIXA2, I.VLR_DESCONTO_FAIXA3, I.VLR_DESCONTO_FAIXA4,
       I.VLR_DESCONTO_FAIXA5, I.VLR_DESCONTO_FAIXA6, I.VENDA_LIBERADA,
       NVL(V.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA,
       NVL(CP.ACRESCIMO, 0) ACRESCIMO, NVL(CP.PRECISAO, 0) PRECISAO, NVL(CP.LIMITE_DESCONTO, 0) LIMITE_DESCONTO
  FROM MORVA_VEN.ITEM_PRECO I
  JOIN MORVA_VEN.V_TABELA_PRECO_VARIACAO V ON V.SEQUENCIAL_TABELA_PRECO = I.SEQUENCIAL_TABELA_PRECO
  LEFT JOIN MORVA_VEN.TABELA_PRECO_CONDICAO TC ON TC.SEQUENCIAL_TABELA_PRECO = I.SEQUENCIAL_TABELA_PRECO
        AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO
  LEFT JOIN MORVA_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = TC.SEQUENCIAL_CONDICAO_PAGAMENTO
 WHERE I.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO
   AND I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)";

// The customer's situation gives the candidate conditions and the table's type narrows them: CA
// needs the condition linked to the table, CO needs it on at least one of the table's items, UN
// takes the candidates as they are. The brackets round the ORs must stay, since CondicaoAdmitida
// appends a further AND.
constexpr const char* kCondicoesTabela = R"(SELECT /*PRG#295*/ DISTINCT CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO,
       CP.SEQUENCIAL_CONDICAO_PAGAMENTO
  FROM MORVA_FIN.CLIENTE C
  JOIN MORVA_FIN.CONDICAO_SITUACAO CS ON CS.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE
  JOIN MORVA_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO
  JOIN MORVA_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND ((T.TIPO_PRECO = 'CA' AND EXISTS (SELECT 1 FROM MORVA_VEN.TABELA_PRECO_CONDICAO TC
                                          WHERE TC.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
                                            AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO))
     OR (T.TIPO_PRECO = 'CO' AND EXISTS (SELECT 1 FROM MORVA_VEN.ITEM_PRECO IP
                                          WHERE IP.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
                                            AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO))
     OR T.TIPO_PRECO = 'UN'))";

// The quantity price: the first band the quantity reaches, else the last amount.
double PrecoQuantidade(rtl::TQuery& q, double base, double unidade) {
    auto campo = [&q](const std::string& nome) { return q.FieldByName(nome)->Value(); };
    // The first amount's column has no number; the others end in 2 to 6.
    auto valor = [&](int k) { return N(campo(k == 1 ? std::string("VLR_DESCONTO_FAIXA")
                                                     : "VLR_DESCONTO_FAIXA" + std::to_string(k))); };
    // With FAIXA1 10, FAIXA2 50 and FAIXA3 empty, a quantity of 30 takes the second amount, and so
    // does 80, because the empty FAIXA3 makes band 2 the last. Limits are inclusive, so 10 stays
    // in band 1.
    for (int k = 1; k <= 5; ++k) {
        const rtl::Variant limite = campo("FAIXA" + std::to_string(k));
        const rtl::Variant seguinte = campo("FAIXA" + std::to_string(k + 1));
        if ((!limite.IsNullOrEmpty() && unidade <= limite.AsFloat()) || seguinte.IsNullOrEmpty())
            return base + valor(k);
    }
    // Reached when FAIXA2 to FAIXA6 are filled and the quantity is above the limits up to FAIXA5;
    // FAIXA6 itself is not compared with it.
    return base + valor(6);
}

} // namespace

// Halves go away from zero. For 1.005 and 2 decimals the stored value scales to just under 100.5;
// the nudge lifts it over, round gives 101 and the result is 1.01.
double ArredondaMetadeAcima(double valor, int decimais) {
    const long double potencia = std::pow(10.0L, decimais);
    const long double x = static_cast<long double>(valor) * potencia;
    // The stored binary form of a decimal half may fall just below it; a tiny nudge keeps it a half.
    const long double nudge = x >= 0 ? 1e-9L : -1e-9L;
    return static_cast<double>(std::round(x + nudge) / potencia);
}

std::optional<TPrecoTabela> PrecoTabela(const rtl::Variant& tabela, const rtl::Variant& produto,
                                        const rtl::Variant& condicao, double unidade) {
    rtl::TQuery q("Q_PrecoTabela");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(kPrecoTabela);
    Liga(q, Binds{{"SEQUENCIAL_TABELA_PRECO", tabela},
                  {"SEQUENCIAL_PRODUTO", produto},
                  {"SEQUENCIAL_CONDICAO_PAGAMENTO", condicao}});
    q.Open();
    // No row means the product has no price in this table, which is not the same as a price of 0,
    // so callers must test the result.
    if (q.IsEmpty()) return std::nullopt;
    const double preco = q.FieldByName("PRECO")->AsFloat();
    const double base = q.FieldByName("PERMITE_DESCONTO")->AsFloat() == 1
                            ? preco - preco * q.FieldByName("DESCONTO")->AsFloat() / 100
                            : preco;
    const double quantidade = q.FieldByName("VARIACAO_UNIDADE_VENDIDA")->AsFloat() == 1
                                  ? PrecoQuantidade(q, base, unidade)
                                  : preco;
    const int precisao = static_cast<int>(q.FieldByName("PRECISAO")->AsFloat());
    const double acrescimo = q.FieldByName("ACRESCIMO")->AsFloat();
    const double limite = q.FieldByName("LIMITE_DESCONTO")->AsFloat();
    // Surcharge and reduction are percentages of the same amount, each rounded to the condition's
    // decimals; the final sum is not rounded. From 33.33 with ACRESCIMO 2.5, PRECISAO 2 and no
    // limit, 0.83325 becomes 0.83 and the price 34.16.
    const double somado = acrescimo == 0 ? 0 : ArredondaMetadeAcima(quantidade * acrescimo / 100, precisao);
    const double tirado = limite == 0 ? 0 : ArredondaMetadeAcima(quantidade * limite / 100, precisao);
    TPrecoTabela r;
    r.PRECO = quantidade + somado - tirado;
    r.PRECO_CUSTO = q.FieldByName("PRECO_CUSTO")->AsFloat();
    r.VENDA_LIBERADA = q.FieldByName("VENDA_LIBERADA")->Value();
    return r;
}

// Whoever runs this text must bind both :SEQUENCIAL_TABELA_PRECO and :CODIGO_CLIENTE.
std::string SqlCondicoesTabela() {
    return kCondicoesTabela;
}

bool CondicaoAdmitida(const rtl::Variant& cliente, const rtl::Variant& tabela, const rtl::Variant& condicao) {
    // A missing condition is refused without a query, as a comparison with null would match no row
    // anyway.
    if (condicao.IsNullOrEmpty()) return false;
    rtl::TQuery q("Q_CondicaoTabela");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(std::string(kCondicoesTabela) + "\n   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO");
    Liga(q, Binds{{"CODIGO_CLIENTE", cliente},
                  {"SEQUENCIAL_TABELA_PRECO", tabela},
                  {"SEQUENCIAL_CONDICAO_PAGAMENTO", condicao}});
    q.Open();
    return !q.IsEmpty();
}

// The user name is trimmed on both sides of the comparison, so padded values still match.
// FaixasNoPost relies on the sort when it words a refusal from the last band. A user with no bands
// gets an empty list.
std::vector<TFaixa> FaixasUsuario() {
    rtl::TQuery q("Q_Faixas");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText("SELECT /*PRG#295*/ F.PERCENTUAL_MINIMO, F.PERCENTUAL_MAXIMO, F.TIPO_FAIXA\n"
                  "  FROM MORVA_VEN.FAIXA_LIBERACAO_PRECO F, MORVA_VEN.FAIXA_LIBERACAO_PRECO_USER U\n"
                  " WHERE U.ID_FAIXA_LIBERACAO_PRECO = F.ID_FAIXA_LIBERACAO_PRECO\n"
                  "   AND TRIM(U.USUARIO) = :USUARIO\n"
                  " ORDER BY F.PERCENTUAL_MINIMO");
    q.ParamByName("USUARIO").SetAsString(rtl::Trim(UsuarioBanco()));
    q.Open();
    std::vector<TFaixa> out;
    for (q.First(); !q.Eof(); q.Next())
        out.push_back({q.FieldByName("PERCENTUAL_MINIMO")->AsFloat(), q.FieldByName("PERCENTUAL_MAXIMO")->AsFloat(),
                       q.FieldByName("TIPO_FAIXA")->AsString()});
    return out;
}

// Leaves one band for each kind present, stretched from the lowest minimum to the highest maximum.
// Percentage bands 0 to 5 and 10 to 15 become 0 to 15, so the gap between them disappears.
std::vector<TFaixa> GruposFaixas(const std::vector<TFaixa>& faixas) {
    std::vector<TFaixa> grupos;
    for (const TFaixa& f : faixas) {
        auto it = std::find_if(grupos.begin(), grupos.end(),
                               [&f](const TFaixa& g) { return g.Valor() == f.Valor(); });
        if (it == grupos.end()) {
            grupos.push_back(f);
            continue;
        }
        it->PERCENTUAL_MINIMO = std::min(it->PERCENTUAL_MINIMO, f.PERCENTUAL_MINIMO);
        it->PERCENTUAL_MAXIMO = std::max(it->PERCENTUAL_MAXIMO, f.PERCENTUAL_MAXIMO);
    }
    // Merging can lower a group's minimum below that of a group ahead of it, so the order is set
    // again; equal minimums keep the order they came in.
    std::stable_sort(grupos.begin(), grupos.end(), [](const TFaixa& a, const TFaixa& b) {
        return a.PERCENTUAL_MINIMO < b.PERCENTUAL_MINIMO;
    });
    return grupos;
}

// Closing first makes the permission be read afresh for the connected user. No staff row means no
// permission, and the query is left open afterwards.
bool PermiteForaFaixa(rtl::TQuery& Q_PermissaoUsuario) {
    Q_PermissaoUsuario.Close();
    Q_PermissaoUsuario.ParamByName("USUARIO").SetAsString(rtl::Trim(UsuarioBanco()));
    Q_PermissaoUsuario.Open();
    if (Q_PermissaoUsuario.IsEmpty()) return false;
    return N(Q_PermissaoUsuario.FieldByName("PERMITE_PREC_FORA_FX_LIBERACAO")->Value()) != 0;
}

TDesconto Desconto(double precoAnterior, double precoLiberado) {
    TDesconto d;
    // A released price equal to or above the old one is no discount, and the test for 0 protects
    // the division below.
    if (precoAnterior <= precoLiberado || precoAnterior == 0) return d;
    // From 8.00 down to 7.50, P is 6.25 and V is 0.50.
    d.P = ArredondaDecimais(2, (precoAnterior - precoLiberado) / precoAnterior * 100);
    d.V = ArredondaDecimais(2, precoAnterior - precoLiberado);
    return d;
}

std::string MensagemForaFaixa(const TFaixa& ultima, const TDesconto& d, double precoLiberado) {
    const std::string inicio = "Usuário não tem permissão de liberação de preço de ";
    // A value band reports the released price itself, a percentage band the discount.
    if (ultima.Valor()) return inicio + "R$ " + rtl::FormatFloat("##,###,##0.0000", precoLiberado);
    return inicio + rtl::FloatToStr(d.P) + "%";
}

} // namespace kortavo::liberacao
