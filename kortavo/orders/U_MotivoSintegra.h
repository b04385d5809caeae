// TF_MotivoSintegra: the reason a user gives for enabling an order whose customer failed the
// taxpayer-registry check.
#pragma once

#include "kortavo/framework/C_Form5.h"
#include "platform/vcl/StdCtrls.h"

#include <string>

namespace kortavo {

class TF_MotivoSintegra : public TF_Single_Form5 {
public:
    explicit TF_MotivoSintegra(rtl::TComponent* owner);
    ~TF_MotivoSintegra() override;
    std::string ClassName() const override { return "TF_MotivoSintegra"; }

    rtl::TMemo* Memo1;
    rtl::TSpeedButton* SpeedButton1;

    bool ok = false;

    void FormShow(rtl::TObject* Sender) override;
    void B_SairClick(rtl::TObject* Sender) override;
    void SpeedButton1Click(rtl::TObject* Sender);
    void FormClose(rtl::TObject* Sender, rtl::TCloseAction& Action);
};

extern TF_MotivoSintegra* F_MotivoSintegra;

} // namespace kortavo
