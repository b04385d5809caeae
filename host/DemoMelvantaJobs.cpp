// The main job's step for the scheduled jobs of the sales parameters: company 2 switches the
// cancellation of pending orders on at 06:00 and saves; the job the save created is read back from
// the job queue, with its next run, and the row shows the job's number.
#include "host/BancoDemo.h"
#include "host/Biblioteca.h"
#include "host/Demonstracao.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/ModalDriver.h"
#include "platform/vcl/cxGrid.h"

#include <cstdint>

namespace host {

namespace {


// The null test short-circuits, so a name that is missing or is not a control never reaches Click.
// Either failure only adds "(não foi possível)" to the transcript line, and the caller carries on.
void Clica(Transcricao& t, rtl::TCustomForm& f, const char* nome) {
    auto* c = dynamic_cast<rtl::TControl*>(f.FindComponent(nome));
    const bool ok = c != nullptr && rtl::Input::Click(*c);
    t.Linha(std::string("  clica ") + nome + (ok ? "" : " (não foi possível)"));
}

// The row dataset the record window edits, reached through its company chooser.
rtl::TDataSet* Linha(rtl::TCustomForm& f) {
    auto* escolha = dynamic_cast<rtl::TDBLookupComboBox*>(f.FindComponent("DBLookupComboBox1"));
    // Null when the chooser is missing or has no data source, so callers must test the result
    // before using it.
    return escolha != nullptr && escolha->DataSource() != nullptr ? escolha->DataSource()->DataSet()
                                                                  : nullptr;
}

// Answers each modal window by its name. The record window runs while the list's btnAltera click
// is still in progress, so Run is entered again before the outer call ends.
class PilotoJobs : public rtl::ModalDriver {
public:
    // Installing returns the driver that was active before. It is kept so the destructor can put
    // it back, which means nested drivers must be destroyed in reverse order.
    explicit PilotoJobs(Transcricao& t) : t_(t), anterior_(rtl::InstallModalDriver(this)) {}
    ~PilotoJobs() override { rtl::InstallModalDriver(anterior_); }
    PilotoJobs(const PilotoJobs&) = delete;
    PilotoJobs& operator=(const PilotoJobs&) = delete;

    void Run(rtl::TCustomForm& form) override {
        t_.Linha("janela: " + form.Name() + " \"" + form.Caption() + "\"");
        if (form.Name() == "F_ParametrosVenda") {
            auto* view = dynamic_cast<rtl::TcxGridDBTableView*>(form.FindComponent("cxGridParametrosDBTV"));
            rtl::TDataSet* lista = view != nullptr && view->DataController().DataSource() != nullptr
                                       ? view->DataController().DataSource()->DataSet()
                                       : nullptr;
            // A missing grid view or data source leaves lista null and ends in the same "não está
            // na lista" message as a company that is not found.
            if (lista != nullptr && lista->Locate("CODIGO_EMPRESA", rtl::Variant(std::int64_t(2)))) {
                Clica(t_, form, "btnAltera");
                // The record window has run since the first Locate, so the row is found again
                // rather than trusting the cursor before the job number is read.
                if (lista->Locate("CODIGO_EMPRESA", rtl::Variant(std::int64_t(2))))
                    t_.Linha("  job na lista da empresa 2: " +
                             lista->FieldByName("NUMERO_JOB_CANCEL_PEDIDO")->AsString());
            } else {
                t_.Linha("  empresa 2 não está na lista");
            }
            Clica(t_, form, "btnSair");
        } else if (form.Name() == "F_ParametrosVendaDetalhe") {
            if (rtl::TDataSet* linha = Linha(form)) {
                linha->FieldByName("CANCELAR_AUT_PEDIDOS")->SetAsInteger(1);
                linha->FieldByName("DESC_HR_EXECUCAO_CANCEL_PED")->SetAsString("06:00");
                t_.Linha("  cancelamento automático de pedidos ligado às 06:00");
            }
            Clica(t_, form, "B_Grava");
            // Saving may already have closed the window, so B_Sair is clicked only if it is still
            // showing.
            if (form.Visible()) Clica(t_, form, "B_Sair");
        }
        // Catches a window that no click above has closed, including one with a name not handled
        // here, so the run does not stay waiting in it.
        if (!form.ModalCheck()) form.AbortModal();
    }

private:
    Transcricao& t_;
    rtl::ModalDriver* anterior_;
};

} // namespace

void DemoMelvantaJobs(Demonstracao& d) {
    Transcricao& t = d.t;
    t.Passo("Jobs agendados de libmelvanta.so: cancelamento de pedidos pendentes da empresa 2");
    ListaParametrosVenda(d, 2, [&](const std::function<void()>& abreLista) {
        // Scoped to the callback, so the previous driver is back as soon as the list returns.
        PilotoJobs piloto(t);
        abreLista();
    });

    Tenta(t, "a leitura do job agendado", [&] {
        // A session of its own reads the stored rows, not the values held by the windows'
        // datasets.
        auto s = server::Session::connect(d.banco, d.opcoes.usuario, SenhaDemo());
        const auto r =
            s->execute("SELECT J.JOB, TO_CHAR(J.NEXT_DATE, 'DD/MM/YYYY HH24:MI:SS'), J.\"INTERVAL\"\n"
                       "  FROM DBA_JOBS J, MORVA_VEN.PARAMETROS P\n"
                       " WHERE J.JOB = P.NUMERO_JOB_CANCEL_PEDIDO AND P.CODIGO_EMPRESA = 2");
        if (r.result.rows.empty()) t.Linha("DBA_JOBS: nenhum job da empresa 2");
        for (const auto& l : r.result.rows)
            t.Linha("DBA_JOBS: job " + std::to_string(l.at(0).asInteger()) + ", próxima execução " +
                    l.at(1).asText() + ", intervalo \"" + l.at(2).asText() + "\"");
    });
}

} // namespace host
