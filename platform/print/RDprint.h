// TRDprint, the text-mode page printer: texts placed by line and column on pages of a job, which on
// closing goes to a text page file, a PDF, a printer queue or the preview, as set up.
#pragma once

#include "platform/core/SysUtils.h"
#include "platform/print/PrintJob.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rtl {

// The same alias as the window layer's colours; the printer only needs clNone of them.
using TColor = std::int32_t;
inline constexpr TColor clNone = 0x1FFFFFFF;

// Raised by the printer: calls without an open job, a queue that refuses the job, files not written.
class EPrinterError : public Exception {
public:
    explicit EPrinterError(const std::string& message) : Exception(message, "EPrinterError") {}
};

class TRDprint {
public:
    TRDprint() = default;
    TRDprint(const TRDprint&) = delete;
    TRDprint& operator=(const TRDprint&) = delete;

    // Page setup. Changing it while a job is open affects the current page when nothing is on it
    // yet, and every later page.
    int TamanhoQteLinhas = 66;
    int TamanhoQteColunas = 80;
    TLinha TamanhoQteLPP = TLinha::Seis;
    TSize FonteTamanhoPadrao = TSize::S10cpp;
    TAcentuacao Acentuacao = TAcentuacao::Transliterate;
    TModeloImpressora Impressora = TModeloImpressora::Epson;
    TOrientacao Orientacao = TOrientacao::poRetrato;
    std::string FonteGrafica = "Courier New"; // drawn with the machine's monospaced font
    std::string PortaComunicacao = "LPT1";
    bool ReduzirParaCaber = true; // shrink to the paper in PDF and on the queue
    double MargemEsquerda = 5.0;  // millimetres, PDF and queue only
    double MargemSuperior = 5.0;
    int Copias = 1;
    std::string Titulo;
    bool OpcaoPreview = false; // on closing, keep the job for the preview instead of delivering it
    bool MostrarProgresso = false;

    // Called after Novapagina has started a page, with its number.
    std::function<void(TRDprint&, int page)> OnNewPage;
    // Called by Fechar with the finished job instead of the delivery by settings (the host, tests).
    std::function<void(const PrintJob&)> OnFinished;

    void Abrir();
    void Fechar();
    void Cancelar(); // drops the open job, delivering nothing
    bool Aberto() const { return open_; }

    void Imp(int line, int column, std::string_view text, TColor colour = clNone);
    void ImpF(int line, int column, std::string_view text, TFonte fonts, TColor colour = clNone);
    // Right-aligned: the text ends at the column.
    void ImpD(int line, int column, std::string_view text, TFonte fonts = {}, TColor colour = clNone);
    // Centred on the column.
    void ImpC(int line, int column, std::string_view text, TFonte fonts = {}, TColor colour = clNone);
    // A horizontal rule of '-' over the columns, both included.
    void LinhaH(int line, int fromColumn, int toColumn, TFonte fonts = {});
    void Novapagina();

    int PaginaAtual() const; // 0 without an open job
    // The open job, or the last one closed; tests read pages and the call log from it.
    const PrintJob& Job() const { return job_; }

private:
    void RequireOpen(const char* call) const;
    PageSetup CurrentSetup() const;
    // utf8 is the same text as UTF-8, kept in the call log.
    void Place(int line, int column, std::u32string_view text, std::string utf8, TFonte fonts);
    void Deliver();

    bool open_ = false;
    PrintJob job_;
};

// Where closed jobs go when no OnFinished handler takes them:
//   print.output_dir  folder that receives <title>-<n>.txt and .pdf for every job
//   print.queue       printer queue that receives the PDF through the spooler command
//   print.lp_command  spooler command, "lp" unless set
void DeliverPrintJob(const PrintJob& job);

} // namespace rtl
