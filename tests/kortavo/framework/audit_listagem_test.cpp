// The default report page's logo: loaded from the current company once, the first time the report
// prints; a failure leaves the picture empty and the report still prints; a hidden picture is
// never loaded.
#include "kortavo/framework/U_Listagem5.h"
#include "kortavo/framework/U_Relatorio_Default5.h"
#include "tests/kortavo/framework/morva_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace kortavo::testing {
namespace {

class AuditLogotipo : public BasesFixture {
protected:
    // The company row and the current company are in place before the report is created, so its
    // first print has a logo to find.
    void SetUp() override {
        BasesFixture::SetUp();
        Run("insert into morva_fis.empresa (codigo_empresa, logotipo) values (1, :l)",
            {{"L", server::Value(server::Blob{'L', 'O', 'G', 'O', '1'})}});
        Run("begin morva.pkg_morva.set_empresa(1); end;");
        relatorio = rtl::New<TF_Listagem5>(&app.App());
    }
    // Turns the picture's bytes into text so that they can be compared with the letters stored in
    // the blob.
    std::string Figura() const {
        const auto& p = relatorio->QRImage1->Picture;
        return std::string(p.begin(), p.end());
    }
    TF_Listagem5* relatorio = nullptr;
};

// Tag goes from 0 to 1 with the first print and marks the load as done.
TEST_F(AuditLogotipo, TheCurrentCompanysLogoIsLoadedOnceWhenTheReportPrints) {
    EXPECT_EQ(relatorio->QRImage1->Tag, 0);
    EXPECT_TRUE(Figura().empty()) << "nothing is read before printing";
    relatorio->QuickRep1.PrintToPages();
    EXPECT_EQ(relatorio->QRImage1->Tag, 1);
    EXPECT_EQ(Figura(), "LOGO1");

    Run("update morva_fis.empresa set logotipo = :l where codigo_empresa = 1",
        {{"L", server::Value(server::Blob{'N', 'O', 'V', 'O'})}});
    // The spy is reset after the logo was changed, so that update is not counted and zero means
    // that the second print ran no statement.
    spy.Reset();
    relatorio->QuickRep1.PrintToPages();
    EXPECT_EQ(Figura(), "LOGO1") << "the logo is read only the first time";
    EXPECT_EQ(spy.Count(), 0);
}

TEST_F(AuditLogotipo, AFailureLeavesThePictureEmptyAndTheReportPrints) {
    spy.Reset();
    spy.FailStatement(1);
    EXPECT_NO_THROW(relatorio->QuickRep1.PrintToPages());
    EXPECT_GE(relatorio->QuickRep1.PageCount(), 1);
    // The mark is set even though the load failed, just as after a successful one.
    EXPECT_EQ(relatorio->QRImage1->Tag, 1);
    EXPECT_TRUE(Figura().empty());
}

// Tag staying at 0 tells this case apart from a failed load, which also leaves the picture empty.
TEST_F(AuditLogotipo, AHiddenPictureIsNeverLoaded) {
    relatorio->QRImage1->Visible = false;
    spy.Reset();
    relatorio->QuickRep1.PrintToPages();
    EXPECT_EQ(relatorio->QRImage1->Tag, 0);
    EXPECT_TRUE(Figura().empty());
    EXPECT_EQ(spy.Count(), 0);
}

} // namespace
} // namespace kortavo::testing
