// What the print bases of both libraries share: the guard that keeps a second report click from
// starting while one runs, the exports of a query or a report to a spreadsheet or a PDF file, and
// handing a finished spreadsheet to the user's program.
#pragma once

#include "platform/data/DB.h"
#include "platform/print/Report.h"
#include "platform/sheet/XLSReadWriteII.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <functional>
#include <string>

namespace morva {

// Takes the focus away from every control (a pending edit reaches its field), drops the click
// without a word while clicado is set, else runs the handler with clicado set and clears it when
// the handler ends, also when it fails.
void CliqueProtegido(rtl::TForm& form, bool& clicado, const rtl::TNotifyEvent& evento, rtl::TObject* Sender);

// Every field of every record, from the first, on the sheet "Relatório" of caminho; asks whether
// to open it. Failures end in a message, never in an exception.
void ExportaPlanilha(rtl::TApplication& app, rtl::TXLSReadWriteII& XLS, rtl::TDataSet* Q_Registro,
                     const std::string& caminho);
// The report as a PDF file; an existing file is replaced only when the user agrees.
void ExportaPdf(rtl::TReport* ppRelatorio, const std::string& caminho);
// The first NumeroTotalColunas fields (0: all) under their names, each value as a number, a date
// or a text by what its text reads as.
void ExportaPlanilhaPorTexto(rtl::TDataSet* Q_Registro, const std::string& caminho, int NumeroTotalColunas);

// "&Salvar" of the export dialogs: an empty path is refused with its message and the focus back in
// it; with pdf the report goes to the path followed by ".pdf" (even when it has an extension),
// else the query to the spreadsheet named as typed.
void SalvaExportacao(rtl::TEdit& caminho, bool pdf, const std::function<void(const std::string&)>& exportaPdf,
                     const std::function<void(const std::string&)>& exportaPlanilha);

// Opens a spreadsheet file for the user with the spreadsheet program the settings name
// ("sheet.program"), else with the desktop's opener; when neither can open it, says so.
void AbrePlanilha(rtl::TApplication& app, const std::string& arquivo);

} // namespace morva
