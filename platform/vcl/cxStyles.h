// Grid styles: a repository of named styles (colours of a grid part) and style sheets that point
// each part of a table view at one of them. Headless: the values are kept for whoever draws.
#pragma once

#include "platform/vcl/Component.h"
#include "platform/vcl/Types.h"

#include <string>

namespace rtl {

class TcxStyle : public TComponent {
public:
    explicit TcxStyle(TComponent* owner) : TComponent(owner) {}
    std::string ClassName() const override { return "TcxStyle"; }

    TColor Color = clWhite;
    TColor TextColor = clBlack;
    bool HasTextColor = false;
};

// The parts of a table view a sheet styles; banded views add the band headers.
struct TcxGridTableViewStyles {
    TcxStyle* Content = nullptr;
    TcxStyle* ContentEven = nullptr;
    TcxStyle* ContentOdd = nullptr;
    TcxStyle* Inactive = nullptr;
    TcxStyle* Selection = nullptr;
    TcxStyle* Footer = nullptr;
    TcxStyle* Group = nullptr;
    TcxStyle* GroupByBox = nullptr;
    TcxStyle* Header = nullptr;
    TcxStyle* Indicator = nullptr;
    TcxStyle* Preview = nullptr;
    TcxStyle* BandHeader = nullptr;
};

class TcxGridTableViewStyleSheet : public TComponent {
public:
    explicit TcxGridTableViewStyleSheet(TComponent* owner, bool banded = false)
        : TComponent(owner), Banded(banded) {}
    std::string ClassName() const override {
        return Banded ? "TcxGridBandedTableViewStyleSheet" : "TcxGridTableViewStyleSheet";
    }

    const bool Banded;
    std::string Caption;
    TcxGridTableViewStyles Styles;
};

class TcxStyleRepository : public TComponent {
public:
    explicit TcxStyleRepository(TComponent* owner) : TComponent(owner) {}
    std::string ClassName() const override { return "TcxStyleRepository"; }

    // A style owned by the repository, named as given.
    TcxStyle* CreateStyle(const std::string& name, TColor color);
    TcxStyle* CreateStyle(const std::string& name, TColor color, TColor textColor);
    TcxGridTableViewStyleSheet* CreateStyleSheet(const std::string& name, bool banded);
    TcxStyle* Style(const std::string& name) const;
};

} // namespace rtl
