// Small statement helpers of the item window's units: one query on "Data_Base" with bound values,
// opened or run, freed by its owner.
#pragma once

#include "platform/data/DBTables.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace kortavo::produto {

using Bind = std::pair<const char*, rtl::Variant>;

inline void Liga(rtl::TQuery& q, std::initializer_list<Bind> binds) {
    // A value the statement does not use is left out.
    for (const auto& [nome, valor] : binds) {
        rtl::TParam* achado = q.Params.FindParam(nome);
        if (achado == nullptr) continue;
        rtl::TParam& p = *achado;
        if (valor.IsNullOrEmpty()) {
            p.DataType = rtl::ftFloat;
            p.Clear();
        } else if (valor.IsString()) {
            p.DataType = rtl::ftString;
            p.SetValue(valor);
        } else if (valor.VarType() == rtl::varDate) {
            p.DataType = rtl::ftDateTime;
            p.SetValue(valor);
        } else {
            p.DataType = rtl::ftFloat;
            p.SetValue(valor);
        }
    }
}

inline std::unique_ptr<rtl::TQuery> Abre(const std::string& sql, std::initializer_list<Bind> binds = {}) {
    auto q = std::make_unique<rtl::TQuery>("Q_Consulta");
    q->DatabaseName = "Data_Base";
    q->SQL.SetText(sql);
    Liga(*q, binds);
    q->Open();
    return q;
}

// The first column of the first row; Null when there is none.
inline rtl::Variant Primeiro(const std::string& sql, std::initializer_list<Bind> binds = {}) {
    auto q = Abre(sql, binds);
    if (q->IsEmpty()) return rtl::Variant::Null();
    return q->Fields[0]->Value();
}

inline double Numero(const rtl::Variant& v) {
    return v.IsNullOrEmpty() ? 0 : v.AsFloat();
}

} // namespace kortavo::produto
