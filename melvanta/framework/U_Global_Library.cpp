// Connection module: the connection's design-time set-up, the set-up after each connect, the
// background connection's parameter copy, SetEmpresa, SaveLog and the grid style sheets.
#include "melvanta/framework/U_Global_Library.h"

#include "platform/core/DateUtils.h"
#include "platform/core/Settings.h"
#include "platform/core/SysUtils.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace melvanta {

// Holds the library's main and background database connections, prepares their sessions and
// supplies queries, grid styles and a daily log file. Queries from ConsultaNaConexao run on the
// main connection, reached through this global pointer, which must be set first. Connecting the
// main one leads to PreparaConexao, which sets up the session with the company found in that
// connection's parameters. The background one rebuilds its parameters just before it connects,
// from the main connection's, so those must be filled in by then.
TGlobal_Library* Global_Library = nullptr;

// Routines in this library pass this function itself as a query factory. The caller owns the
// returned query, which comes without SQL; the connection stays owned by the module.
std::unique_ptr<rtl::TCustomQuery> ConsultaNaConexao() {
    if (Global_Library == nullptr) throw rtl::Exception("A conexão da biblioteca não existe (LibExit).");
    auto q = std::make_unique<rtl::TFDQuery>();
    q->Connection = Global_Library->DBXConnection;
    return q;
}

TGlobal_Library::TGlobal_Library(rtl::TComponent* owner) : rtl::TForm(owner) {
    SetName("Global_Library");
    dbx_ = std::make_unique<rtl::TFDConnection>("DBXConnection");
    DBXConnection = dbx_.get();
    DBXConnection->ConnectionName = "OracleConnection";
    DBXConnection->LoginPrompt = false;
    // The stored values are placeholders that ZIRezeDA replaces.
    DBXConnection->Params.Add("Database=ORCL");
    DBXConnection->Params.Add("User_Name=MORVA");
    DBXConnection->AfterConnect = [this](rtl::TCustomConnection* Sender) {
        DBXConnectionAfterConnect(Sender);
    };

    threads_ = std::make_unique<rtl::TFDConnection>("SQLconectionThreads");
    SQLconectionThreads = threads_.get();
    SQLconectionThreads->ConnectionName = "OracleConnection";
    SQLconectionThreads->LoginPrompt = false;
    SQLconectionThreads->BeforeConnect = [this](rtl::TCustomConnection* Sender) {
        SQLconectionThreadsBeforeConnect(Sender);
    };

    // Owned by the form as a component, unlike the two connections, which the unique_ptr members
    // free.
    Main_StyleRepository = new rtl::TcxStyleRepository(this);
    Main_StyleRepository->SetName("Main_StyleRepository");
    CriaEstilos();
    OnCreate = [this](rtl::TObject* Sender) { FormCreate(Sender); };
}

// The connections close before the components go.
TGlobal_Library::~TGlobal_Library() {
    // The public pointers are plain views of what dbx_ and threads_ own, so they are cleared
    // before the objects go.
    DBXConnection = nullptr;
    SQLconectionThreads = nullptr;
    threads_.reset();
    dbx_.reset();
}

void TGlobal_Library::CriaEstilos() {
    struct Estilo {
        const char* nome;
        rtl::TColor cor;
        rtl::TColor texto;
    };
    constexpr rtl::TColor kSelecao = 6956042;
    const Estilo estilos[] = {
        {"cxStyle1", rtl::clWhite, rtl::clBlack}, {"cxStyle2", 15593713, rtl::clBlack},
        {"cxStyle3", rtl::clWhite, rtl::clBlack}, {"cxStyle4", kSelecao, rtl::clWhite},
        {"cxStyle5", kSelecao, rtl::clWhite},     {"cxStyle6", 13160660, rtl::clBlack},
        {"cxStyle7", rtl::clGray, 13160660},      {"cxStyle8", 10841658, rtl::clWhite},
        {"cxStyle9", 12377822, rtl::clBlack},     {"cxStyle10", 13160660, rtl::clBlack},
        {"cxStyle11", rtl::clWhite, kSelecao},    {"cxStyle12", rtl::clWhite, rtl::clBlack},
        {"cxStyle13", 15593713, rtl::clBlack},    {"cxStyle14", rtl::clWhite, rtl::clBlack},
        {"cxStyle15", kSelecao, rtl::clWhite},    {"cxStyle16", kSelecao, rtl::clWhite},
        {"cxStyle17", 13160660, rtl::clBlack},    {"cxStyle18", rtl::clGray, 13160660},
        {"cxStyle19", 10841658, rtl::clWhite},    {"cxStyle20", 12377822, rtl::clBlack},
        {"cxStyle21", 13160660, rtl::clBlack},    {"cxStyle22", rtl::clWhite, kSelecao},
        {"cxStyle23", 13160660, rtl::clBlack},
    };
    // Styles are created first because the sheets below look them up by name.
    for (const Estilo& e : estilos)
        Main_StyleRepository->CreateStyle(e.nome, e.cor, e.texto);
    // Fills a sheet from eleven consecutive styles starting at primeiro: 1 takes cxStyle1 to
    // cxStyle11, 12 takes cxStyle12 to cxStyle22. The order of the table above therefore decides
    // which part of the grid gets which colours; cxStyle23 is left for the band header of
    // Default2.
    auto preenche = [this](rtl::TcxGridTableViewStyleSheet* folha, int primeiro) {
        auto s = [&](int n) { return Main_StyleRepository->Style("cxStyle" + std::to_string(primeiro + n)); };
        folha->Caption = "Windows Standard";
        rtl::TcxGridTableViewStyles& st = folha->Styles;
        st.Content = s(0);
        st.ContentEven = s(1);
        st.ContentOdd = s(2);
        st.Inactive = s(3);
        st.Selection = s(4);
        st.Footer = s(5);
        st.Group = s(6);
        st.GroupByBox = s(7);
        st.Header = s(8);
        st.Indicator = s(9);
        st.Preview = s(10);
    };
    Default = Main_StyleRepository->CreateStyleSheet("Default", false);
    preenche(Default, 1);
    Default2 = Main_StyleRepository->CreateStyleSheet("Default2", true);
    preenche(Default2, 12);
    Default2->Styles.BandHeader = Main_StyleRepository->Style("cxStyle23");
}

void TGlobal_Library::FormCreate(rtl::TObject*) {
    // Starting closed means the next connect runs SQLconectionThreadsBeforeConnect and picks up
    // the parameters of that moment.
    SQLconectionThreads->Close();
}

void TGlobal_Library::PreparaConexao(rtl::TFDConnection& conexao) {
    double empresa = 0;
    // A missing or non-numeric company becomes 0, and the session is still prepared. The reset
    // matters because a failed conversion need not leave the variable untouched.
    if (!rtl::TryStrToFloat(rtl::Trim(conexao.Params.Values("DEFAULT COMPANY")), empresa)) empresa = 0;
    rtl::TFDQuery query;
    query.Connection = &conexao;
    morva::PreparaSessao(query, empresa);
}

void TGlobal_Library::DBXConnectionAfterConnect(rtl::TCustomConnection* Sender) {
    // In the offline set-up the main connection gets no session preparation at all.
    if (ePDVOFFLine) return;
    auto* conexao = dynamic_cast<rtl::TFDConnection*>(Sender);
    // The sender is prepared when it is a FireDAC connection; the main connection is the fallback.
    PreparaConexao(conexao != nullptr ? *conexao : *DBXConnection);
}

void TGlobal_Library::SQLconectionThreadsBeforeConnect(rtl::TCustomConnection*) {
    rtl::TStringList& p = SQLconectionThreads->Params;
    if (!ePDVOFFLine) {
        // Replaces the whole list, so a parameter set by hand on the background connection is lost
        // at its next connect.
        p = DBXConnection->Params;
    } else {
        SQLconectionThreads->DriverName = "Oracle (Core Lab)";
        SQLconectionThreads->ConnectionName = "Oracle (Core Lab)";
        // The offline list is built from nothing; just the database and the default company still
        // come from the main connection.
        p.Clear();
        p.Add("DriverID=Ora");
        p.Add("LibraryName=dbexpoda.dll");
        p.Add("GetDriverFunc=getSQLDriverORA");
        p.Add("Database=" + DBXConnection->Params.Values("Database"));
        p.Add("User_Name=MORVA$PDV");
        p.Add("Password=" + rtl::Settings::Instance().Get("pdv.password", ""));
        p.Add("DEFAULT COMPANY=" + DBXConnection->Params.Values("DEFAULT COMPANY"));
    }
    // Set after both branches, since either one would wipe an earlier value.
    p.SetValue("EnableBCD", "False");
}

void TGlobal_Library::SQLconectionThreadsAfterConnect(rtl::TCustomConnection* Sender) {
    auto* conexao = dynamic_cast<rtl::TFDConnection*>(Sender);
    PreparaConexao(conexao != nullptr ? *conexao : *SQLconectionThreads);
}

void TGlobal_Library::SetEmpresa(double codigo_empresa) {
    rtl::TFDQuery query;
    // Acts on the main connection's session; the background connection is not touched here.
    query.Connection = DBXConnection;
    morva::DefineEmpresa(query, codigo_empresa);
}

void TGlobal_Library::SaveLog(const std::string& msg, const std::string& Nome) {
    const std::filesystem::path pasta = std::filesystem::path(PastaExecutavel()) / "LogPDV";
    std::error_code ec;
    // The error code form does not throw. If the folder cannot be made, the stream below fails to
    // open and the message is dropped without an exception.
    std::filesystem::create_directories(pasta, ec);
    const rtl::TDateTime agora = rtl::Now();
    const std::string data = rtl::FormatDateTime("yymmdd", agora);
    // One file per day and name: on 5 March 2024 an empty Nome gives Notificacoes_240305.txt. The
    // same agora dates the file and the line, so they agree even around midnight.
    const std::string arquivo = (Nome.empty() ? "Notificacoes_" : Nome) + data + ".txt";
    // Binary mode keeps the written \r\n as it is; text mode on Windows would turn it into \r\r\n.
    std::ofstream out(pasta / arquivo, std::ios::app | std::ios::binary);
    // Tested before FIM, so a message holding both words counts as a start. Start and end messages
    // carry no time stamp, and an end adds a blank line after the block.
    if (msg.find("INICIO") != std::string::npos)
        out << msg << "\r\n";
    else if (msg.find("FIM") != std::string::npos)
        out << msg << "\r\n\r\n";
    else
        out << rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", agora) << " - " << msg << "\r\n";
}

} // namespace melvanta
