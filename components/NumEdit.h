// TNumEdit, the single-line edit for numbers of both libraries: a key filter, a fixed number of
// decimals, the minus key toggling the sign, a range that refuses the exit, and a formatted display
// while it does not have the focus. It depends on the platform only, so both libraries compile it.
#pragma once

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <cstdint>
#include <memory>
#include <string>

namespace morva {

// What the control's own painting needs of a canvas: text widths and character heights.
class TNumEditCanvas {
public:
    virtual ~TNumEditCanvas() = default;
    virtual int TextWidth(const rtl::TFont& font, const std::string& text) const = 0;
    virtual int TextHeight(const rtl::TFont& font) const = 0;
    // Character height of the system font.
    virtual int SystemTextHeight() const = 0;
};

// A fixed-pitch measure from the font size, used until a front end attaches a real canvas.
class TFixedPitchCanvas : public TNumEditCanvas {
public:
    int TextWidth(const rtl::TFont& font, const std::string& text) const override;
    int TextHeight(const rtl::TFont& font) const override;
    int SystemTextHeight() const override;
};

// What the control draws while it does not have the focus; with the focus it is a plain edit.
struct TNumEditPaint {
    bool PlainEdit = false;
    std::string Text;
    int X = 0, Y = 0;                             // where the text starts
    int Left = 0, Top = 0, Right = 0, Bottom = 0; // the area the text is clipped to
    bool Frame = false;                           // one-pixel frame in the window-frame colour
    rtl::TColor FontColor = rtl::clWindowText;
    rtl::TColor Background = rtl::clWindow;
};

class TNumEdit : public rtl::TCustomEdit {
public:
    explicit TNumEdit(rtl::TComponent* owner);
    ~TNumEdit() override;
    std::string ClassName() const override { return "TNumEdit"; }

    rtl::TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(rtl::TAlignment value);
    std::uint8_t Decimals() const { return FDecimals; }
    void SetDecimals(std::uint8_t value);
    bool ShowSeparator() const { return FShowSeparator; }
    void SetShowSeparator(bool value);
    long double MinValue() const { return FMinValue; }
    void SetMinValue(long double value) { FMinValue = value; }
    long double MaxValue() const { return FMaxValue; }
    void SetMaxValue(long double value) { FMaxValue = value; }
    // The value lives in the text alone.
    double Value() const;
    void SetValue(double value);
    rtl::TNotifyEvent OnOutOfRange;

    // The border as the control draws it.
    rtl::TFormBorderStyle BorderStyle = rtl::bsSingle;
    bool Ctl3D = true;
    // Drawn in the themed (new) style of the system's controls.
    bool NewStyle = true;
    // The edit's own left margin in pixels.
    int EditLeftMargin = 0;

    // The canvas the control measures its text with; owned by the control.
    TNumEditCanvas& Canvas() const { return *FCanvas; }
    void SetCanvas(std::unique_ptr<TNumEditCanvas> canvas);
    TNumEditPaint Paint() const;

    // The digits and the first separator of a text, as a number; a leading "-" negates it.
    static double TextoParaValor(const std::string& texto);

    void KeyPress(char& key) override;
    void DoEnter() override;
    void DoExit() override;
    void UserClick() override;

private:
    static char Separador();
    std::string TextoFixo(double value) const;
    void DefineTexto(const std::string& texto, int inicio, int tamanho);
    bool TrataSinal();
    bool TrataSeparador();
    bool TrataCasasDecimais(char key);
    void ValidaFaixa();

    rtl::TAlignment FAlignment = rtl::taRightJustify;
    std::unique_ptr<TNumEditCanvas> FCanvas;
    std::uint8_t FDecimals = 2;
    long double FMaxValue = 0;
    long double FMinValue = 0;
    bool FShowSeparator = true;
    bool FEntrouAgora = false;
};

} // namespace morva
