// The bank-slip field map: the five lists as the library's load builds them, and unloading frees
// each mapping object once; the approval record and the global texts beside it.
#include "kortavo/loading/UDeDadosParaJSON.h"
#include "kortavo/loading/UHomologacaoBoleto.h"
#include "kortavo/loading/UTextosBoleto.h"
#include "platform/vcl/ObjectStringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kortavo::testing {
namespace {

// The list stores plain objects, so the mapping is reached by a cast to a reference, which throws
// if the item holds another type. The index must belong to an item that has an object.
const TDeDadosParaJSON& Mapa(const rtl::TObjectStringList& l, int i) {
    return dynamic_cast<const TDeDadosParaJSON&>(*l.Objects(i));
}

TEST(CamposBoleto, TheLoadBuildsTheFiveListsWithTheirItems) {
    // No test creates the lists first: they are expected to exist from the moment the library is
    // loaded.
    ASSERT_TRUE(ListaCamposTitulo && ListaCamposImpressao && ListaCamposCedente && ListaCamposConta &&
                ListaCamposConvenio);
    EXPECT_EQ(ListaCamposTitulo->Count(), 58);
    const auto& textos = ListaCamposTitulo->Strings().Lines();
    // 26 of the 58 title items have an empty text. They still count and keep their position, as
    // items 25 and 57 show below with their mappings.
    EXPECT_EQ(std::count(textos.begin(), textos.end(), std::string()), 26);
    EXPECT_EQ(ListaCamposImpressao->Count(), 1);
    EXPECT_EQ(ListaCamposCedente->Count(), 11);
    EXPECT_EQ(ListaCamposConta->Count(), 10);
    EXPECT_EQ(ListaCamposConvenio->Count(), 15);
}

// The list is given as a function, not as a pointer, and is called only when the test runs. A
// pointer taken earlier would dangle once the lists are freed and built again.
struct CasoCampo {
    rtl::TObjectStringList* (*lista)();
    int indice;
    const char* texto;
    const char* coluna;
    const char* api;
    TJSONTipoCampo tipo;
};

rtl::TObjectStringList* Titulo() { return ListaCamposTitulo.get(); }
rtl::TObjectStringList* Impressao() { return ListaCamposImpressao.get(); }
rtl::TObjectStringList* Cedente() { return ListaCamposCedente.get(); }
rtl::TObjectStringList* Conta() { return ListaCamposConta.get(); }
rtl::TObjectStringList* Convenio() { return ListaCamposConvenio.get(); }

class CampoBoletoTest : public ::testing::TestWithParam<CasoCampo> {};

TEST_P(CampoBoletoTest, EachItemCarriesItsMapping) {
    const CasoCampo c = GetParam();
    const rtl::TObjectStringList& l = *c.lista();
    // The index operator gives the item's text and Objects its mapping, so both halves must agree
    // at the same position.
    EXPECT_EQ(l[c.indice], c.texto);
    EXPECT_EQ(Mapa(l, c.indice).NomeColunaDataSet(), c.coluna);
    EXPECT_EQ(Mapa(l, c.indice).NomeColunaAPI(), c.api);
    EXPECT_EQ(Mapa(l, c.indice).TipoDoCampoJSON(), c.tipo);
}

INSTANTIATE_TEST_SUITE_P(
    Listas, CampoBoletoTest,
    ::testing::Values(CasoCampo{Titulo, 0, "LOCAL_PAGAMENTO", "LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
                      CasoCampo{Titulo, 22, "VALOR", "VALOR", "TituloValor", tpMoney},
                      CasoCampo{Titulo, 25, "", "", "TituloCodDesconto", tpString},
                      CasoCampo{Titulo, 34, "TituloCodigoMulta", "TituloCodigoMulta", "TituloCodigoMulta", tpString},
                      CasoCampo{Titulo, 57, "", "", "TituloTipoCobranca", tpString},
                      CasoCampo{Impressao, 0, "TIPO_IMPRESSAO_PLUGBOLETO", "TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao",
                                tpInteger},
                      CasoCampo{Cedente, 0, "CedenteRazaoSocial", "", "", tpString},
                      CasoCampo{Cedente, 10, "CedenteEmail", "", "", tpString},
                      CasoCampo{Conta, 8, "ContaValidacaoAtiva", "", "", tpBoolean},
                      CasoCampo{Convenio, 8, "Conta", "", "", tpInteger},
                      CasoCampo{Convenio, 14, "ConvenioNossoNumeroBanco", "", "", tpBoolean}));

// An object that notes each time it is freed.
class Contado : public rtl::TObject {
public:
    // Keeps a reference to the vector, which therefore has to outlive every object; the test
    // declares it outside the block that holds the list.
    Contado(std::vector<int>& liberados, int id) : liberados_(liberados), id_(id) {}
    ~Contado() override { liberados_.push_back(id_); }

private:
    std::vector<int>& liberados_;
    int id_;
};

TEST(ObjectStringList, DeletingClearingAndFreeingReleaseEachObjectOnce) {
    std::vector<int> liberados;
    {
        rtl::TObjectStringList l;
        for (int i = 1; i <= 4; ++i) l.AddObject("item" + std::to_string(i), std::make_unique<Contado>(liberados, i));
        // An item without an object is a valid entry: Objects gives null for it, and clearing the
        // list adds nothing to the record of freed ids.
        l.Add("sem objeto");
        EXPECT_EQ(l.Objects(4), nullptr);
        // Indexes start at 0, so this frees object 2 and moves "item3" into its place.
        l.Delete(1);
        EXPECT_EQ(liberados, std::vector<int>{2});
        EXPECT_EQ(l[1], "item3");
        EXPECT_THROW(l.Objects(9), rtl::EStringListError);
        l.Clear();
        // Clear frees the remaining objects from the last to the first: 4, 3, 1. Object 2 does not
        // appear again.
        EXPECT_EQ(liberados, (std::vector<int>{2, 4, 3, 1}));
        EXPECT_EQ(l.Count(), 0);
        // Object 5 is left in the list on purpose, so that leaving the block shows the destructor
        // freeing it.
        l.AddObject("outro", std::make_unique<Contado>(liberados, 5));
    }
    EXPECT_EQ(liberados, (std::vector<int>{2, 4, 3, 1, 5}));
}

TEST(CamposBoleto, UnloadingFreesTheListsAndSkipsThoseAlreadyGone) {
    LiberaListasCampos();
    EXPECT_FALSE(ListaCamposTitulo || ListaCamposImpressao || ListaCamposCedente || ListaCamposConta ||
                 ListaCamposConvenio);
    LiberaListasCampos(); // nothing left to free
    // The lists are global to the test process, so they are built again for any test that runs
    // after this one.
    CriaListasCampos();   // as the next load would
    EXPECT_EQ(ListaCamposTitulo->Count(), 58);
}

TEST(CamposBoleto, TheApprovalRecordStartsEmpty) {
    // The record is a global, read here without any setup: the number starts at zero and the other
    // two fields start empty.
    EXPECT_EQ(HomologacaoBoleto.Id_homologacao_boleto, 0);
    EXPECT_TRUE(HomologacaoBoleto.Homologado.IsEmpty());
    EXPECT_TRUE(HomologacaoBoleto.Chave_boleto.empty());
}

TEST(CamposBoleto, TheFourGlobalTextsStartEmpty) {
    // Goes through pointers so that the globals themselves are checked, not copies.
    for (const std::string* t : {&TextoBoleto1, &TextoBoleto2, &TextoBoleto3, &TextoBoleto4})
        EXPECT_TRUE(t->empty());
}

} // namespace
} // namespace kortavo::testing
