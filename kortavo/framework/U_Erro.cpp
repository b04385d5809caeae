// The error window and its handling of unhandled exceptions: the database's text for the user,
// the technical text kept for support, and the on-line accounting path with its inconsistency list.
#include "kortavo/framework/U_Erro.h"

#include "kortavo/Kortavo.h"
#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/Clipbrd.h"

#include <exception>

namespace kortavo {

// Turns an exception into a window for the user. Translate looks at the message: ordinary ones go
// through MostraErro, which asks the database for the text to show and keeps the original for
// copying. Those that contain CTB_ONLINE lead instead to the list of accounting inconsistencies,
// which the server fills before and clears after.
TF_Erro* F_Erro = nullptr;

namespace {

void ExecutaBloco(const char* bloco) {
    rtl::TQuery query;
    query.SQL.SetText(bloco);
    query.ExecSQL();
}

} // namespace

TF_Erro::TF_Erro(rtl::TComponent* owner) : rtl::TForm(owner) {
    SetName("F_Erro");
    SetCaption("Mensagem");
    // Without a border there is no title bar to close the window by, so the OK button and the
    // Fechar item both end it.
    BorderStyle = rtl::bsNone;
    Position = rtl::poScreenCenter;
    SetColor(rtl::clWhite);
    SetBounds(0, 0, 420, 220);

    Image1 = montagem::Cria<rtl::TImage>(this, "Image1", this);
    Image1->SetAlign(rtl::alClient);
    Image1->Stretch = true;
    Image2 = montagem::Cria<rtl::TImage>(this, "Image2", this);
    Image2->SetBounds(12, 12, 48, 48);

    PopupMenu1 = new rtl::TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    Copiarinformaestcnicas1 = new rtl::TMenuItem(this);
    Copiarinformaestcnicas1->SetName("Copiarinformaestcnicas1");
    Copiarinformaestcnicas1->Caption = "Copiar informações técnicas";
    PopupMenu1->Items().Add(Copiarinformaestcnicas1);
    Fechar1 = new rtl::TMenuItem(this);
    Fechar1->SetName("Fechar1");
    Fechar1->Caption = "Fechar";
    // The menu belongs to Memo1, which gives Enter in the read-only text the same effect as the OK
    // button.
    Fechar1->ShortCut = rtl::ShortCut(rtl::VK_RETURN, {});
    PopupMenu1->Items().Add(Fechar1);

    Memo1 = montagem::Cria<rtl::TMemo>(this, "Memo1", this);
    Memo1->SetBounds(72, 12, 336, 150);
    Memo1->SetReadOnly(true);
    Memo1->SetColor(rtl::clWhite);
    Memo1->SetPopupMenu(PopupMenu1);

    SpeedButton1 = montagem::Cria<rtl::TSpeedButton>(this, "SpeedButton1", this);
    SpeedButton1->SetBounds(170, 178, 80, 28);
    SpeedButton1->SetCaption("&OK");
    SpeedButton1->Flat = true;

    SpeedButton1->OnClick = [this](rtl::TObject* Sender) { SpeedButton1Click(Sender); };
    Fechar1->OnClick = [this](rtl::TObject* Sender) { SpeedButton1Click(Sender); };
    Copiarinformaestcnicas1->OnClick = [this](rtl::TObject* Sender) { Copiarinformaestcnicas1Click(Sender); };
}

void TF_Erro::Translate(rtl::TObject*, const rtl::Exception& E) {
    const std::string mensagem = E.Message();
    // The marker may stand anywhere in the message, since database errors usually wrap the text in
    // codes and line breaks.
    if (mensagem.find("CTB_ONLINE") == std::string::npos) {
        MostraErro(mensagem);
        return;
    }
    ProcessaContabilizacaoOnline();
}

void TF_Erro::MostraErro(const std::string& mensagem) {
    // Kept before the query runs, because the copy command needs the original text and not the
    // database's wording of it.
    sMensagemTecnica = mensagem;
    {
        rtl::TQuery query;
        query.SQL.SetText("select morva.pkg_erro.mensagem_erro(:1) mensagem from dual");
        // Bound as a parameter, so quotes inside the message cannot break the statement.
        query.ParamByName("1").SetAsString(mensagem);
        query.Open();
        Memo1->Lines().SetText(query.FieldByName("mensagem")->AsString());
    }
    // The inner block has already released the query, so none stays open while the window waits
    // for the user.
    ShowModal();
}

// The error itself is never shown: the server records what went wrong, the list shows it, and the
// records are cleared again whatever happened in between.
void TF_Erro::ProcessaContabilizacaoOnline() {
    // Stands outside the try: if recording fails, the exception leaves at once and neither the
    // list nor the clearing runs.
    ExecutaBloco("BEGIN MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");

    std::exception_ptr falha;
    try {
        Application->CreateForm(F_ProcessarContabilizacaoInconsistencia);
        // Closed and opened again so that the list is read after the records were written, even if
        // the query was already open.
        F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->Close();
        F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->Open();
        if (!F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->IsEmpty())
            F_ProcessarContabilizacaoInconsistencia->ShowModal();
    } catch (...) {
        // Held back instead of thrown, because the window must be freed and the records cleared
        // first.
        falha = std::current_exception();
    }

    // Also reached when creating the window failed; FreeAndNil accepts a null pointer.
    rtl::FreeAndNil(F_ProcessarContabilizacaoInconsistencia);
    try {
        // Clearing happens even when the list was empty or failed. If both the list and the
        // clearing fail, the list's exception is the one rethrown; if only the clearing fails, its
        // own goes out.
        ExecutaBloco("BEGIN\r\n"
                     "  MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;\r\n"
                     "  DELETE FROM MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;\r\n"
                     "END;");
    } catch (...) {
        // The first failure is the one worth reporting.
        if (!falha) throw;
    }
    if (falha) std::rethrow_exception(falha);
}

void TF_Erro::SpeedButton1Click(rtl::TObject*) {
    SetModalResult(rtl::mrOk);
}

void TF_Erro::Copiarinformaestcnicas1Click(rtl::TObject*) {
    std::string memo;
    for (const std::string& linha : Memo1->Lines().ToVector())
        memo += linha + "\r\n";
    // The shown text comes first and the technical one last, each under its heading, with two
    // blank lines between them. The technical part is what the last MostraErro stored.
    const std::string texto = std::string("****** Mensagem Exibida ******") + "\r\n" + memo + "\r\n" +
                              "\r\n" + "****** Mensagem Técnica ******" + "\r\n" + sMensagemTecnica + "\r\n";
    rtl::Clipboard()->SetAsText(texto);
}

} // namespace kortavo
