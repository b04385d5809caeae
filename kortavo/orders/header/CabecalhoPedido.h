// Small pieces the units of the order header fields share: statements opened with bound values,
// whole-number codes written into lookup texts, and the edit colours of a locked field.
#pragma once

#include "kortavo/orders/ConsultaPedido.h"
#include "platform/core/SysUtils.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/DBCtrls.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

namespace kortavo::cabecalho {

using pedido::Binds;

// The menu colour of a control that cannot be typed in.
constexpr rtl::TColor clMenu = static_cast<rtl::TColor>(0xFF000004);

inline std::unique_ptr<rtl::TQuery> Abre(const std::string& sql, const Binds& binds = {}) {
    auto q = std::make_unique<rtl::TQuery>("Q_Cabecalho");
    q->DatabaseName = "Data_Base";
    q->SQL.SetText(sql);
    pedido::Liga(*q, binds);
    q->Open();
    return q;
}

// A code taken from a numeric column, as the whole number a lookup text carries.
inline std::string Inteiro(double v) {
    return rtl::IntToStr(static_cast<std::int64_t>(std::trunc(v)));
}

// The number an edit shows; 0 when it shows no number.
inline double NumeroDe(const std::string& texto) {
    double v = 0;
    return rtl::TryStrToFloat(rtl::Trim(texto), v) ? v : 0;
}

inline void Trava(rtl::TDBEdit* e, bool livre) {
    e->SetEnabled(livre);
    e->SetColor(livre ? rtl::clWindow : clMenu);
}

} // namespace kortavo::cabecalho
