// Enter navigation and the pending exit handler of the window bases.
#include "components/JanelaBase.h"

#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/StdCtrls.h"

namespace morva {

// Both helpers act on the form's active control. One turns a typed Enter into a grid column step
// or a focus move; the other makes a data edit's exit code run while the user stays in the field.
void NavegacaoEnter(rtl::TCustomForm& form, char& key, bool memoGuardaEnter) {
    if (key != '\r') return;
    rtl::TWinControl* ativo = form.ActiveControl();
    if (auto* grid = dynamic_cast<rtl::TDBGrid*>(ativo)) {
        const int colunas = grid->Columns().Count();
        if (colunas > 0)
            grid->SetSelectedIndex(grid->SelectedIndex() + 1 < colunas ? grid->SelectedIndex() + 1 : 0);
        return;
    }
    if (memoGuardaEnter && dynamic_cast<rtl::TCustomMemo*>(ativo) != nullptr) return;
    key = 0;
    form.SelectNext(ativo, true, true);
}

void ExecutaSaidaPendente(rtl::TForm& form, bool outrosControles) {
    rtl::TWinControl* ativo = form.ActiveControl();
    auto* edit = dynamic_cast<rtl::TDBEdit*>(ativo);
    if (edit == nullptr) {
        if (!outrosControles || ativo == nullptr) return;
        form.SetActiveControl(nullptr);
        if (ativo->CanFocus()) form.SetActiveControl(ativo);
        return;
    }
    // Copied and detached before the focus moves, so the focus change cannot run it a second time.
    rtl::TNotifyEvent saida = edit->OnExit;
    edit->OnExit = nullptr;
    struct Religa {
        rtl::TForm& f;
        rtl::TDBEdit* edit;
        rtl::TNotifyEvent& saida;
        // Runs also when the handler throws; an exception leaving a destructor then would end the
        // program, hence the empty catch.
        ~Religa() {
            edit->OnExit = saida;
            try {
                if (edit->CanFocus()) f.SetActiveControl(edit);
            } catch (...) {
            }
        }
    } religa{form, edit, saida};
    form.SetActiveControl(nullptr);
    rtl::Fire(saida, edit);
}

} // namespace morva
