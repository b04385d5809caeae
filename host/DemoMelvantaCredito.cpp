// The main job's closing step for the sales-parameters library: company 1's detail window visits
// every page, then on "Crédito e Cobrança" one approval range gets one authorised user and
// "Copiar Regras" copies the company's credit-analysis rules to its branch; the copy is read back
// from the demo database.
#include "host/BancoDemo.h"
#include "host/Biblioteca.h"
#include "host/Demonstracao.h"
#include "platform/core/CodePage.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DB.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/ModalDriver.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"
#include "platform/vcl/cxVGrid.h"

#include <cstdint>

namespace host {

namespace {


// The ranges are one list for the whole database: the demo's own range starts it afresh. Company 2
// is company 1's branch; company 1 approves by ranges.
const char* const kCreditoDemo = R"(
DELETE FROM MORVA_VEN.ALCADA_LIMITE_CREDITO_USUARIO;
DELETE FROM MORVA_VEN.ALCADA_LIMITE_CREDITO;
DELETE FROM MORVA_FIS.FILIAL WHERE CODIGO_EMPRESA = 1 AND CODIGO_EMPRESA_FILIAL = 2;
INSERT INTO MORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 2);
UPDATE MORVA_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1, ALCADA_APROVAR_AVFINANCEIRA = 1,
  APROVAR_DESBLOQUEIO_INATIVOS = 1, APROVAR_DESBLOQ_INADIMPLENTE = 2 WHERE CODIGO_EMPRESA = 1;
)";

// A number or text of a row read back, as the transcript shows it.
std::string Texto(const server::Value& v) {
    // Null is tested before a value is read. An Integer 2 shows as 2, a Real 2 gets two decimals,
    // and the remaining kinds show as their text.
    if (v.isNull()) return "nulo";
    if (v.kind() == server::Value::Kind::Integer) return std::to_string(v.asInteger());
    if (v.kind() == server::Value::Kind::Real) return rtl::FormatFloat("0.00", v.asReal());
    return v.asText();
}

// Follows the view's data controller and data source to the data set; a missing view or an
// unlinked source gives null. The driver below writes through this data set instead of typing into
// cells.
rtl::TDataSet* DadosDaGrade(rtl::TCustomForm& f, const char* vista) {
    auto* v = dynamic_cast<rtl::TcxCustomGridTableView*>(f.FindComponent(vista));
    rtl::TDataSource* fonte = v != nullptr ? v->DataController().DataSource() : nullptr;
    return fonte != nullptr ? fonte->DataSet() : nullptr;
}

// The questions of this step, answered and written to the transcript.
class RespostasCredito : public rtl::DialogResponder {
public:
    // The responder it replaces is kept and put back by the destructor, so this one answers only
    // while the object lives.
    explicit RespostasCredito(Transcricao& t) : t_(t), anterior_(rtl::InstallDialogResponder(this)) {}
    ~RespostasCredito() override { rtl::InstallDialogResponder(anterior_); }
    RespostasCredito(const RespostasCredito&) = delete;
    RespostasCredito& operator=(const RespostasCredito&) = delete;

    rtl::DialogAnswer Answer(const rtl::DialogRequest& r) override {
        rtl::DialogAnswer a;
        // With position 0, rfind tests whether the text starts with these words. A question that
        // does gets Yes, any other question gets No, and a message without a Yes button gets OK. A
        // copy question worded differently would therefore be declined.
        const bool copia = r.Text.rfind("Deseja copiar", 0) == 0;
        const bool pergunta = r.Buttons.Contains(rtl::mbYes);
        a.Result = pergunta ? (copia ? rtl::mrYes : rtl::mrNo) : rtl::mrOk;
        t_.Linha("  mensagem: \"" + r.Text + "\"" + (pergunta ? (copia ? " -> Sim" : " -> Não") : ""));
        return a;
    }

private:
    Transcricao& t_;
    rtl::DialogResponder* anterior_;
};

// Runs the list and detail windows of this step by name; a window with any other name gets no
// clicks and goes straight to the closing check in Run.
class PilotoCredito : public rtl::ModalDriver {
public:
    explicit PilotoCredito(Transcricao& t) : t_(t), anterior_(rtl::InstallModalDriver(this)) {}
    ~PilotoCredito() override { rtl::InstallModalDriver(anterior_); }
    PilotoCredito(const PilotoCredito&) = delete;
    PilotoCredito& operator=(const PilotoCredito&) = delete;

    void Run(rtl::TCustomForm& form) override {
        t_.Linha("janela: " + form.Name() + " \"" + form.Caption() + "\"");
        if (form.Name() == "F_ParametrosVenda") {
            // Moves the grid's data set to company 1, so that btnAltera opens that company
            // wherever its row stands in the list.
            if (rtl::TDataSet* linhas = DadosDaGrade(form, "cxGridParametrosDBTV"))
                linhas->Locate("CODIGO_EMPRESA", rtl::Variant(std::int64_t(1)));
            Clica(form, "btnAltera");
            Clica(form, "btnSair");
        } else if (form.Name() == "F_ParametrosVendaDetalhe") {
            Tenta(t_, "o trabalho na janela de detalhe", [&] { Detalhe(form); });
            // Kept out of Detalhe so that its early returns still lead to the window being closed.
            Clica(form, "B_Sair");
        }
        if (!form.ModalCheck()) form.AbortModal();
    }

private:
    void Clica(rtl::TCustomForm& f, const char* nome) {
        auto* c = dynamic_cast<rtl::TControl*>(f.FindComponent(nome));
        const bool ok = c != nullptr && rtl::Input::Click(*c);
        t_.Linha(std::string("  clica ") + nome + (ok ? "" : " (não foi possível)"));
    }

    // The order of the steps matters: the range is posted first, then its user, and the copy is
    // asked for last, once both are in place.
    void Detalhe(rtl::TCustomForm& f) {
        auto* paginas = dynamic_cast<rtl::TPageControl*>(f.FindComponent("PageControl1"));
        if (paginas == nullptr) return;
        std::string visitadas;
        for (int i = 0; i < paginas->PageCount(); ++i) {
            rtl::TTabSheet* aba = paginas->Pages(i);
            paginas->SelectPage(aba);
            visitadas += (visitadas.empty() ? "" : ", ") + aba->Caption();
        }
        t_.Linha("  páginas visitadas: " + visitadas);
        std::string senhas;
        for (const char* nome : {"DBEdit34", "edtSenha", "edtSenhaSafeTrace"})
            if (auto* e = dynamic_cast<rtl::TCustomEdit*>(f.FindComponent(nome)))
                senhas += std::string(senhas.empty() ? "" : ", ") + nome + " \"" + e->DisplayText() + "\"";
        t_.Linha("  senhas dos serviços como aparecem: " + senhas);
        if (auto* g = dynamic_cast<rtl::TcxCustomVerticalGrid*>(f.FindComponent("cxDBVerticalGrid1")))
            t_.Linha("  Expedição: " + std::to_string(g->ShownRows().size()) + " linhas mostradas");
        // The loop above left the last page in front, so the credit page and its inner page are
        // selected before their grids are used.
        paginas->SelectPage(dynamic_cast<rtl::TTabSheet*>(f.FindComponent("TabSheet9")));
        auto* credito = dynamic_cast<rtl::TPageControl*>(f.FindComponent("pgCreditoCobranca"));
        if (credito != nullptr) credito->SelectPage(dynamic_cast<rtl::TTabSheet*>(f.FindComponent("tabAnaliseCredito")));
        rtl::TDataSet* faixas = DadosDaGrade(f, "Grid_AlcadasDBTableView1");
        rtl::TDataSet* usuarios = DadosDaGrade(f, "Grid_UsuarioAutorizadosDBTableView1");
        // Leaves before the first Append, so when the ranges are not available the copy is not
        // tried either.
        if (faixas == nullptr || usuarios == nullptr || !faixas->Active()) {
            t_.Linha("  as alçadas não estão abertas");
            return;
        }
        faixas->Append();
        faixas->FieldByName("VALOR_INICIAL")->SetValue(rtl::Variant(10000.0));
        faixas->FieldByName("VALOR_FINAL")->SetValue(rtl::Variant(50000.0));
        // The range is posted before the user is appended, since the user's row refers to it by
        // ID_ALCADA_LIMITE_CREDITO. That key is not set here, so it is read only after Post.
        faixas->Post();
        // The amounts in this line are fixed text and have to be changed together with the values
        // set above.
        t_.Linha("  alçada " + faixas->FieldByName("ID_ALCADA_LIMITE_CREDITO")->AsString() + ": 10.000,00 a 50.000,00");
        usuarios->Append();
        usuarios->FieldByName("USUARIO")->SetValue(rtl::Variant(std::string("GERENTE")));
        usuarios->Post();
        t_.Linha("  usuário autorizado: GERENTE (" + usuarios->FieldByName("OPERACAO")->AsString() + ")");
        Clica(f, "SpB_CopiarRegrasAnaliseCredito");
    }

    Transcricao& t_;
    rtl::ModalDriver* anterior_;
};

} // namespace

void DemoMelvantaCredito(Demonstracao& d) {
    Transcricao& t = d.t;
    t.Passo("Crédito e Cobrança de libmelvanta.so: uma alçada, seu usuário e \"Copiar Regras\" da empresa 1");
    // Runs before the list is opened, so that the windows find the prepared rows.
    d.banco->runScript(kCreditoDemo);

    ListaParametrosVenda(d, 1, [&](const std::function<void()>& abreLista) {
        // Both objects live just for the call to abreLista. On return the driver is removed first
        // and then the responder, the reverse of their installation.
        RespostasCredito respostas(t);
        PilotoCredito piloto(t);
        abreLista();
    });

    Tenta(t, "a leitura das alçadas gravadas", [&] {
        auto s = server::Session::connect(d.banco, d.opcoes.usuario, SenhaDemo());
        // The script gave company 1 the values 1, 1 and 2 in these three columns; the same three
        // on company 2's line show that the rules reached the branch.
        const auto r = s->execute("SELECT P.CODIGO_EMPRESA, P.ALCADA_APROVAR_AVFINANCEIRA, P.APROVAR_DESBLOQUEIO_INATIVOS,\n"
                                  "       P.APROVAR_DESBLOQ_INADIMPLENTE\n  FROM MORVA_VEN.PARAMETROS P\n"
                                  " WHERE P.CODIGO_EMPRESA IN (1, 2) ORDER BY 1");
        for (const auto& l : r.result.rows)
            t.Linha("empresa " + Texto(l.at(0)) + ": alçadas " + Texto(l.at(1)) + ", inativos " + Texto(l.at(2)) +
                    ", inadimplentes " + Texto(l.at(3)));
        // The join gives one line for each pair of range and user, so a range without users yields
        // none. The script emptied both tables beforehand, which leaves the range and user added
        // by Detalhe as the expected line.
        const auto u = s->execute("SELECT A.VALOR_INICIAL, A.VALOR_FINAL, U.USUARIO, U.OPERACAO\n"
                                  "  FROM MORVA_VEN.ALCADA_LIMITE_CREDITO A, MORVA_VEN.ALCADA_LIMITE_CREDITO_USUARIO U\n"
                                  " WHERE U.ID_ALCADA_LIMITE_CREDITO = A.ID_ALCADA_LIMITE_CREDITO");
        for (const auto& l : u.result.rows)
            t.Linha("alçada gravada: " + Texto(l.at(0)) + " a " + Texto(l.at(1)) + ", " + Texto(l.at(2)) + " (" +
                    Texto(l.at(3)) + ")");
    });
}

} // namespace host
