// The load-list windows' tests: the demo orders in an in-memory database, the order list open on
// company 1 (its two load-list checks answered by the test), and the window opened by class name
// as the order list's command opens it, driven by a script while it is modal.
#pragma once

#include "kortavo/framework/U_MORVA.h"
#include "kortavo/loading/JanelasRomaneio.h"
#include "kortavo/loading/U_Adiciona_Pedido_Romaneio.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "platform/core/DateUtils.h"
#include "platform/data/DBTables.h"
#include "server/Session.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedModals.h"
#include "tests/support/Ui.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kortavo::testing {

// The order list with its load-list checks answered by the test.
class ListaRomaneio : public TF_DigitacaoPedido {
public:
    // The owner passes straight to the real order list. This class replaces only the two checks
    // below, so the rest of the form runs its own code.
    explicit ListaRomaneio(rtl::TComponent* owner) : TF_DigitacaoPedido(owner) {}
    // Records the list number before answering, so a test can see that the check was asked even
    // when it answers false.
    bool ValidaTipoFretePedidoRomaneio(double romaneio) override {
        fretesVerificados.push_back(romaneio);
        return freteValido;
    }
    // Notes the customer first, then refuses those in clientesRecusados. Other customers still go
    // through the real overdue check, so an empty refusal list leaves the form's own answer in
    // force.
    bool validaClienteInadimplenteRomaneio(double cliente, double empresa) override {
        clientesVerificados.push_back(cliente);
        (void)empresa;
        // Exact comparison of doubles is enough here because the codes are whole numbers written
        // the same way on both sides.
        for (double r : clientesRecusados)
            if (r == cliente) return false;
        return TF_DigitacaoPedido::validaClienteInadimplenteRomaneio(cliente, empresa);
    }
    // True by default, so a test has to ask for the freight refusal.
    bool freteValido = true;
    std::vector<double> clientesRecusados;
    // One entry per call, in call order and with repeats, so a test can compare both which
    // customers were checked and how often.
    std::vector<double> clientesVerificados;
    std::vector<double> fretesVerificados;
};

// An empty MORVA_SOURCE_DIR counts as unset.
inline std::filesystem::path PastaDemoRomaneio() {
    if (const char* src = std::getenv("MORVA_SOURCE_DIR"); src != nullptr && *src != '\0')
        return std::filesystem::path(src) / "server" / "demo";
    // The header lies in tests/kortavo/loading, so three steps up reach the source root. This
    // works only if the path the compiler puts in __FILE__ still resolves when the test runs.
    return std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "server" / "demo";
}

// Binary mode keeps the script's bytes and line ends as they are on disk. A file that cannot be
// opened gives an empty string, not an exception.
inline std::string LeArquivoRomaneio(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// 01/03/2024 10:00.
constexpr double kMarcoRomaneio = 45352.0 + 10.0 / 24.0;

using ScriptJanela = std::function<void(TF_AdicionaPedidoRomaneio&)>;

// Each test gets its own database and session. The window's queries and the test's own SQL share
// that session through Data_Base, so each side sees the other's changes at once.
class RomaneioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        db = server::Database::memory();
        // The fixed clock comes before the scripts and inserts, so that their dates do not depend
        // on the day the tests run.
        db->setClock(kMarcoRomaneio);
        db->installSchema();
        db->runScript(LeArquivoRomaneio(PastaDemoRomaneio() / "demo.sql"));
        db->runScript(LeArquivoRomaneio(PastaDemoRomaneio() / "demo_pedidos.sql"));
        for (const char* u : {"VENDAS", "GERENTE"}) {
            db->createUser(u, "senha-teste");
            db->grantRole("MORVA_USER", u);
        }
        sessao = server::Session::connect(db, "GERENTE", "senha-teste");
        // Each statement sent through Run stands by itself, with no commit call in the tests.
        sessao->setAutoCommit(true);
        // A Data_Base already registered is reused. Otherwise the fixture makes one and keeps it
        // in own, which stays null in the first case.
        base = rtl::Session().FindDatabase("Data_Base");
        if (base == nullptr) {
            own = std::make_unique<rtl::TDatabase>("Data_Base");
            base = own.get();
        }
        base->SetHandle(sessao->handle());
        sessao->execute("BEGIN MORVA.SET_NLS_PARAMETERS; END;");
        // The package's company is session state and must agree with the company chosen in the
        // list's combo below.
        sessao->execute("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(1); END;");
        // The demo's lists and orders already on lists stay out of the way of the cases.
        Run("UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET CONSULTA_SIT_CLIENTE_SEFAZ = 0");
        lista = rtl::New<ListaRomaneio>(&app.App());
        lista->Show();
        lista->ComboEmpresa->SetKeyValue(1);
    }
    // The order matters: the form goes while its database still has a handle, and the handle is
    // taken away before the session member is destroyed. A reused Data_Base would otherwise
    // outlive the fixture while pointing at a dead session. The null tests cover a SetUp that
    // stopped halfway.
    void TearDown() override {
        if (lista != nullptr) rtl::Free(lista);
        lista = nullptr;
        if (base != nullptr) base->SetHandle(nullptr);
        own.reset();
    }

    void Run(const std::string& sql, const server::Binds& binds = {}) { sessao->execute(sql, binds); }
    // Gives the first column of the first row, or a default Value when the query finds no row.
    server::Value Valor(const std::string& sql, const server::Binds& binds = {}) {
        auto r = sessao->execute(sql, binds);
        return r.result.rows.empty() ? server::Value() : r.result.rows[0][0];
    }
    // Null reads as -1, which keeps it apart from a real 0.
    long long Inteiro(const std::string& sql, const server::Binds& binds = {}) {
        const server::Value v = Valor(sql, binds);
        return v.isNull() ? -1 : v.asInteger();
    }

    // Opens the window of the class over the orders as "&Gerar Romaneio" does and runs the script
    // while it is modal; the window is closed by its border afterwards unless the script closed it.
    void Gera(const std::vector<double>& pedidos, const ScriptJanela& script,
              const std::string& classe = "TF_AdicionaPedidoRomaneio") {
        // The script has to be queued before GeraRomaneio, which does not return until the modal
        // window has ended.
        modals.Expect("", [&](rtl::TCustomForm& f) {
            // The cast to a reference throws if another kind of form opens. The loading-order
            // variant passes through the same cast.
            auto& j = dynamic_cast<TF_AdicionaPedidoRomaneio&>(f);
            script(j);
            if (f.ModalResult() == rtl::mrNone) f.SetModalResult(rtl::mrCancel);
        });
        GeraRomaneio(classe, pedidos);
    }

    // The pending orders' keys, in the list's order.
    static std::vector<double> Pendentes(TF_AdicionaPedidoRomaneio& j) {
        std::vector<double> v;
        rtl::TDataSet& q = *j.Q_Pedidos;
        for (q.First(); !q.Eof(); q.Next())
            v.push_back(q.FieldByName("SEQUENCIAL_PEDIDO")->AsFloat());
        // The walk moved the window's own cursor to the end, so it goes back to the first row
        // before the test goes on.
        q.First();
        return v;
    }
    // The rows are marked in the order of the vector, and the last one stays current; some cases
    // depend on both. A missing order fails the test but leaves only this helper, so the calling
    // script continues.
    static void Seleciona(TF_AdicionaPedidoRomaneio& j, const std::vector<double>& pedidos) {
        j.DBGrid1->SelectedRows().Clear();
        for (double p : pedidos) {
            ASSERT_TRUE(j.Q_Pedidos->Locate("SEQUENCIAL_PEDIDO", p)) << p;
            j.DBGrid1->SelectedRows().SetCurrentRowSelected(true);
        }
    }
    static void SelecionaNoRomaneio(TF_AdicionaPedidoRomaneio& j, const std::vector<double>& pedidos) {
        j.DBGrid2->SelectedRows().Clear();
        for (double p : pedidos) {
            ASSERT_TRUE(j.Q_Pedido_Romaneio->Locate("SEQUENCIAL_PEDIDO", p)) << p;
            j.DBGrid2->SelectedRows().SetCurrentRowSelected(true);
        }
    }
    // An order without a position gives 0, because the query turns null into 0.
    long long Ordem(double pedido) {
        return Inteiro("SELECT NVL(ORDEM_CARREGAMENTO, 0) FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
                       {{"P", pedido}});
    }
    // Gives 0 for an order on no list, so a case can compare with 0 to show that nothing was
    // written.
    long long RomaneioDe(double pedido) {
        return Inteiro(
            "SELECT NVL(SEQUENCIAL_ROMANEIO, 0) FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
            {{"P", pedido}});
    }
    long long Romaneios() { return Inteiro("SELECT COUNT(*) FROM MORVA_VEN.ROMANEIO"); }

    // A closed order of company 1 with one item, on no list.
    void NovoPedido(double pedido, double cliente = 101, const std::string& usuario = "GERENTE") {
        Run("INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, "
            "SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, "
            "SITUACAO, FECHADO, "
            "SEQUENCIAL_REGIAO_VENDA, USUARIO_DIGITACAO, SITUACAO_SINTEGRA, DATA_ENTREGA) VALUES (:P, :P, 1, "
            "TRUNC(SYSDATE), 1, "
            ":C, 201, 1, 'A', 1, 1, :U, 'H', TRUNC(SYSDATE) + 2)",
            {{"P", pedido}, {"C", cliente}, {"U", usuario}});
        // The item takes the order's own key, so item 9101 belongs to order 9101 and a test can
        // reach it without a lookup.
        Run("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
            "SEQUENCIAL_PRODUTO, "
            "QUANTIDADE, VALOR_UNITARIO) VALUES (:I, :P, 1, 10, 5)",
            {{"I", pedido}, {"P", pedido}});
    }

    // Members are destroyed from last to first, so the session goes before the database and the
    // application goes last.
    testsupport::TestApplication app;
    testsupport::ScriptedDialogs dialogs;
    testsupport::ScriptedModals modals;
    std::shared_ptr<server::Database> db;
    std::unique_ptr<server::Session> sessao;
    rtl::TDatabase* base = nullptr;
    std::unique_ptr<rtl::TDatabase> own;
    ListaRomaneio* lista = nullptr;
};

} // namespace kortavo::testing
