// Style repository: styles and sheets are components of the repository.
#include "platform/vcl/cxStyles.h"

namespace rtl {

// Creates named styles and style sheets as components owned by the repository, so Style can later
// find a style among them by name.
TcxStyle* TcxStyleRepository::CreateStyle(const std::string& name, TColor color) {
    auto* style = new TcxStyle(this);
    style->SetName(name);
    style->Color = color;
    return style;
}

TcxStyle* TcxStyleRepository::CreateStyle(const std::string& name, TColor color, TColor textColor) {
    TcxStyle* style = CreateStyle(name, color);
    style->TextColor = textColor;
    style->HasTextColor = true;
    return style;
}

TcxGridTableViewStyleSheet* TcxStyleRepository::CreateStyleSheet(const std::string& name, bool banded) {
    auto* sheet = new TcxGridTableViewStyleSheet(this, banded);
    sheet->SetName(name);
    return sheet;
}

// A name that belongs to a style sheet gives null here, because the cast lets only a TcxStyle
// through.
TcxStyle* TcxStyleRepository::Style(const std::string& name) const {
    return dynamic_cast<TcxStyle*>(FindComponent(name));
}

} // namespace rtl
