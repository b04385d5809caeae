// TF_ExpedicaoLogin: the second user's login that releases a load list with orders whose customer
// could not be consulted in the registry. Only a user allowed to release such lists counts.
#pragma once

#include "kortavo/framework/C_Filter.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>
#include <string>

namespace kortavo {

class TF_ExpedicaoLogin : public TFilter {
public:
    explicit TF_ExpedicaoLogin(rtl::TComponent* owner);
    ~TF_ExpedicaoLogin() override;
    std::string ClassName() const override { return "TF_ExpedicaoLogin"; }

    rtl::TLabel* Label1;
    rtl::TEdit* Usuario;
    rtl::TEdit* Senha;
    std::unique_ptr<rtl::TDatabase> Database_Login;

    bool Conectou = false;

    void FormShow(rtl::TObject* Sender);
    void UsuarioExit(rtl::TObject* Sender);
    void SenhaExit(rtl::TObject* Sender);
    void B_OKClick(rtl::TObject* Sender) override;
    void B_CancelaClick(rtl::TObject* Sender) override;
};

extern TF_ExpedicaoLogin* F_ExpedicaoLogin;

} // namespace kortavo
