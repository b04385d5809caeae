// TF_Login_Confirmacao: a second user's name and password, proved by a connection of their own,
// before an order window lets through what the connected user may not authorise alone.
#pragma once

#include "kortavo/framework/C_Filter.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>
#include <string>

namespace kortavo {

class TF_Login_Confirmacao : public TFilter {
public:
    explicit TF_Login_Confirmacao(rtl::TComponent* owner);
    ~TF_Login_Confirmacao() override;
    std::string ClassName() const override { return "TF_Login_Confirmacao"; }

    rtl::TImage* Image1;
    rtl::TLabel* Label1;
    rtl::TLabel* Label2;
    rtl::TLabel* Label3;
    rtl::TEdit* Usuario;
    rtl::TEdit* Senha;
    std::unique_ptr<rtl::TQuery> Query1;
    std::unique_ptr<rtl::TDatabase> Database_Login;

    bool conectou = false;
    std::string current_user;

    void FormShow(rtl::TObject* Sender);
    void FormActivate(rtl::TObject* Sender);
    void FormClose(rtl::TObject* Sender, rtl::TCloseAction& Action);
    void UsuarioExit(rtl::TObject* Sender);
    void UsuarioKeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);
    void SenhaKeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);
    void B_OKClick(rtl::TObject* Sender) override;
    void B_CancelaClick(rtl::TObject* Sender) override;
    void FormKeyPress(rtl::TObject* Sender, char& Key) override;

    // Whether the user typed here may put customers with overdue titles on a load list.
    bool permiteClienteDevRomaneio();
};

extern TF_Login_Confirmacao* F_Login_Confirmacao;

} // namespace kortavo
