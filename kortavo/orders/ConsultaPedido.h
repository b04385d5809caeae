// Small statements the order list's record handlers run on "Data_Base": one value, one command,
// and the refusal of a save (its message, the focus, a silent abort).
#pragma once

#include "platform/data/DBTables.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"

#include <string>
#include <utility>
#include <vector>

namespace kortavo::pedido {

using Binds = std::vector<std::pair<std::string, rtl::Variant>>;

inline void Liga(rtl::TQuery& q, const Binds& binds) {
    for (const auto& [nome, valor] : binds) {
        rtl::TParam& p = q.ParamByName(nome);
        if (valor.IsNullOrEmpty()) p.DataType = rtl::ftFloat;
        p.SetValue(valor);
    }
}

// The first column of the first row of a statement; null when there is none.
inline rtl::Variant Valor(const std::string& sql, const Binds& binds = {}) {
    rtl::TQuery q("Q_Verifica");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(sql);
    Liga(q, binds);
    q.Open();
    return q.IsEmpty() ? rtl::Variant::Null() : q.Fields[0]->Value();
}

inline bool Existe(const std::string& sql, const Binds& binds = {}) {
    return !Valor(sql, binds).IsNullOrEmpty();
}

inline void Executa(const std::string& sql, const Binds& binds = {}) {
    rtl::TQuery q("Q_Executa");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText(sql);
    Liga(q, binds);
    q.ExecSQL();
}

inline double N(const rtl::Variant& v) {
    return v.IsNullOrEmpty() ? 0 : v.AsFloat();
}

inline std::string T(const rtl::Variant& v) {
    return rtl::VarToStr(v);
}

// Focus errors (a hidden page, a disabled panel) never hide the message before them.
inline bool Foca(rtl::TWinControl* c) {
    if (c == nullptr) return false;
    try {
        if (!c->CanFocus()) return false;
        c->SetFocus();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The message of a refused save, then a silent abort of the post.
[[noreturn]] inline void Recusa(rtl::TMsgDlgType tipo, const std::string& texto,
                                rtl::TWinControl* foco = nullptr) {
    rtl::MessageDlg(texto, tipo, {rtl::mbOK});
    Foca(foco);
    rtl::Abort();
}

// A message box with the warning icon and its caption, then a silent abort.
[[noreturn]] inline void RecusaCaixa(const std::string& texto, const std::string& titulo) {
    rtl::DialogRequest aviso;
    aviso.Kind = rtl::TDialogKind::MessageBox;
    aviso.Caption = titulo;
    aviso.Icon = rtl::mtWarning;
    aviso.Buttons = {rtl::mbOK};
    aviso.Text = texto;
    rtl::AskDialog(aviso);
    rtl::Abort();
}

} // namespace kortavo::pedido
