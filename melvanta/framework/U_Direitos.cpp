// The rights query: each flag is true when its column is 1.
#include "melvanta/framework/U_Direitos.h"

#include "melvanta/framework/U_Global_Library.h"
#include "platform/core/SysUtils.h"

namespace melvanta {

// Asks the server once for three flags and returns them by value, raising before any query is
// built when the connection module is gone.
TDireitos LeDireitos() {
    if (Global_Library == nullptr) throw rtl::Exception("A conexão da biblioteca não existe (LibExit).");
    rtl::TFDQuery q("Q_Direitos");
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText(
        "SELECT NVL(morva.pkg_morva.get_NO_INSERT,0) NO_INSERT, NVL(morva.pkg_morva.get_NO_UPDATE,0) "
        "NO_UPDATE, NVL(morva.pkg_morva.get_NO_DELETE,0) NO_DELETE from DUAL");
    q.Open();
    TDireitos d;
    // NVL has already turned a null into 0, so 1 gives true while 0, null or 2 gives false.
    d.NO_Insert = q.FieldByName("NO_INSERT")->AsFloat() == 1;
    d.NO_Update = q.FieldByName("NO_UPDATE")->AsFloat() == 1;
    d.NO_Delete = q.FieldByName("NO_DELETE")->AsFloat() == 1;
    return d;
}

} // namespace melvanta
