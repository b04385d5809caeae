// TNumEdit: key filter, sign toggle, decimals kept, range check on exit and the formatted display.
#include "components/NumEdit.h"

#include "platform/core/SysUtils.h"

#include <algorithm>

namespace morva {

// Keeps a number as the edit's text alone: Value parses it back and SetValue formats it with
// FDecimals digits. Keys go through KeyPress, whose helpers either report the key as dealt with,
// so that it is zeroed, or trim the text first and leave the character to be inserted. Leaving the
// field runs the range check, which can abort the exit. Paint describes the look without focus,
// measuring with a replaceable canvas whose default is the fixed-pitch one.
int TFixedPitchCanvas::TextWidth(const rtl::TFont& font, const std::string& text) const {
    // Half the pixel height per character, about what a proportional font averages.
    return static_cast<int>(rtl::Utf8Chars(text).size()) * std::max(1, TextHeight(font) / 2);
}

// Points become pixels at 96 per inch, rounded up, plus 3: size 8 gives 839 / 72 = 11, then 14.
int TFixedPitchCanvas::TextHeight(const rtl::TFont& font) const {
    return (font.Size * 96 + 71) / 72 + 3;
}

int TFixedPitchCanvas::SystemTextHeight() const {
    return 16;
}

TNumEdit::TNumEdit(rtl::TComponent* owner)
    : rtl::TCustomEdit(owner), FCanvas(std::make_unique<TFixedPitchCanvas>()) {
    // The base class has an Alignment of its own, so both copies must be set together, as
    // SetAlignment also does.
    rtl::TCustomEdit::Alignment = FAlignment;
}

TNumEdit::~TNumEdit() = default;

char TNumEdit::Separador() {
    return rtl::FormatSettings().DecimalSeparator;
}

// Drops whatever is neither a digit nor the first separator: with ',' as separator, "1.234,50" is
// parsed as "01234,50". The leading zero turns ",5" into "0,5" and leaves "" and "-" at 0.
double TNumEdit::TextoParaValor(const std::string& texto) {
    const char separador = Separador();
    std::string montado = "0";
    bool temSeparador = false;
    for (char c : texto) {
        if (c >= '0' && c <= '9') {
            montado += c;
        } else if (c == separador && !temSeparador) {
            montado += c;
            temSeparador = true;
        }
    }
    if (montado == "0") return 0;
    if (montado.back() == separador) montado += '0';
    double valor = 0;
    if (!rtl::TryStrToFloat(montado, valor)) return 0;
    return !texto.empty() && texto[0] == '-' ? -valor : valor;
}

std::string TNumEdit::TextoFixo(double value) const {
    return rtl::FloatToStrF(value, rtl::ffFixed, 15, FDecimals);
}

double TNumEdit::Value() const {
    const std::string texto = Text();
    // Without this test the digits of a name would count: "NumEdit1" would read as 1.
    if (texto == Name()) return 0; // the designer's placeholder
    return TextoParaValor(texto);
}

void TNumEdit::SetValue(double value) {
    SetText(TextoFixo(value));
    if (Focused()) SelectAll();
}

// Rewrites the text at the new precision, so decimals cut by a smaller count do not come back when
// it is raised again.
void TNumEdit::SetDecimals(std::uint8_t value) {
    const double atual = Value();
    FDecimals = value;
    SetValue(atual);
}

void TNumEdit::SetAlignment(rtl::TAlignment value) {
    FAlignment = value;
    rtl::TCustomEdit::Alignment = value;
    if (Focused()) SelectAll();
}

void TNumEdit::SetShowSeparator(bool value) {
    FShowSeparator = value;
}

void TNumEdit::SetCanvas(std::unique_ptr<TNumEditCanvas> canvas) {
    // A null canvas leaves the current one in place, because Paint dereferences FCanvas unchecked.
    if (canvas) FCanvas = std::move(canvas);
}

void TNumEdit::DefineTexto(const std::string& texto, int inicio, int tamanho) {
    // The text goes first, since the caret position refers to the new text.
    SetText(texto);
    SetSelStart(inicio);
    SetSelLength(tamanho);
}

// "-": the whole text selected lets it be typed over; otherwise it toggles the sign in place.
bool TNumEdit::TrataSinal() {
    const std::string texto = Text();
    // Empty text also ends here (0 == 0), so a minus can start a number.
    if (SelLength() == static_cast<int>(texto.size())) return false;
    const double valor = Value();
    const int caret = SelStart();
    // "12" with the caret at 2 becomes "-12" with it at 3, on the same digit boundary; at zero the
    // text stays and the key is swallowed.
    if (valor < 0)
        DefineTexto(texto.substr(1), std::max(0, caret - 1), 0);
    else if (valor > 0)
        DefineTexto("-" + texto, caret + 1, 0);
    return true;
}

// The separator: jump over an existing one; otherwise keep at most Decimals digits after the
// caret where the separator is about to go.
bool TNumEdit::TrataSeparador() {
    const std::string texto = Text();
    const int tamanho = static_cast<int>(texto.size());
    const bool tudoSelecionado = SelLength() == tamanho;
    const auto existente = texto.find(Separador());
    if (existente != std::string::npos && !tudoSelecionado) {
        SetSelStart(static_cast<int>(existente) + 1);
        return true;
    }
    // With 2 decimals and the caret at 1, "12345" is cut to "123", and the separator then typed
    // makes it "1,23".
    if (!tudoSelecionado && SelStart() + FDecimals < tamanho) {
        const int caret = SelStart();
        DefineTexto(texto.substr(0, static_cast<std::size_t>(caret + FDecimals)), caret, 0);
    }
    return false;
}

// A digit typed among full decimals: before the end the last digit makes room, at the end it is
// refused. Keys that add nothing (Backspace, copy) never cost a digit.
bool TNumEdit::TrataCasasDecimais(char key) {
    if (key < '0' || key > '9') return false;
    const std::string texto = Text();
    const auto separador = texto.find(Separador());
    if (separador == std::string::npos || SelLength() != 0) return false;
    const int tamanho = static_cast<int>(texto.size());
    const int caret = SelStart();
    const int sep = static_cast<int>(separador);
    // Integer digits and unfilled decimals pass. With 2 decimals, typing 7 at caret 2 of "1,25"
    // first cuts it to "1,2", then gives "1,72".
    if (caret <= sep || tamanho - sep - 1 < FDecimals) return false;
    if (caret < tamanho) {
        DefineTexto(texto.substr(0, texto.size() - 1), caret, 0);
        return false;
    }
    rtl::Beep();
    return true;
}

void TNumEdit::KeyPress(char& key) {
    rtl::TCustomEdit::KeyPress(key);
    if (key == 0) return;
    const char separador = Separador();
    if (key == ',' || key == '.') key = separador;

    const bool permitida = key == 3 || key == '\b' || key == 22 || key == 24 || key == ',' || key == '-' ||
                           key == '.' || (key >= '0' && key <= '9');
    // With the caret before the sign of a negative number, every key but the minus is refused, so
    // no digit lands ahead of it.
    const bool antesDoSinal = Value() < 0 && SelStart() == 0 && SelLength() == 0 && key != '-';
    if (!permitida || antesDoSinal || (key == separador && FDecimals == 0)) {
        rtl::Beep();
        key = 0;
        return;
    }
    if (key == '-') {
        if (TrataSinal()) key = 0;
        return;
    }
    if (key == separador) {
        if (TrataSeparador()) key = 0;
        return;
    }
    if (TrataCasasDecimais(key)) key = 0;
}

void TNumEdit::DoEnter() {
    SetText(TextoFixo(Value()));
    rtl::TCustomEdit::DoEnter();
    SelectAll();
    FEntrouAgora = true;
}

void TNumEdit::UserClick() {
    // The click that brought the focus keeps the whole text selected.
    if (FEntrouAgora) SelectAll();
    FEntrouAgora = false;
    rtl::TCustomEdit::UserClick();
}

void TNumEdit::ValidaFaixa() {
    const long double valor = Value();
    // Both limits at 0 switch the check off; otherwise the limits themselves are accepted.
    if ((FMinValue == 0 && FMaxValue == 0) || (FMinValue <= valor && valor <= FMaxValue)) return;
    if (OnOutOfRange)
        rtl::Fire(OnOutOfRange, this);
    else
        rtl::Beep();
    SelectAll();
    // Raising here keeps the focus on the control: the exit does not happen.
    throw rtl::EAbort();
}

void TNumEdit::DoExit() {
    FEntrouAgora = false;
    // Runs before the base exit, which a value out of range therefore never reaches.
    ValidaFaixa();
    rtl::TCustomEdit::DoExit();
}

TNumEditPaint TNumEdit::Paint() const {
    TNumEditPaint p;
    if (Focused()) {
        p.PlainEdit = true;
        p.Text = Text();
        return p;
    }
    p.Text = rtl::FloatToStrF(Value(), FShowSeparator ? rtl::ffNumber : rtl::ffFixed, 15, FDecimals);
    p.FontColor = EffectivelyEnabled() ? Font().Color : rtl::clGray;
    p.Background = Color();
    p.Left = 0;
    p.Top = 0;
    p.Right = Width();
    p.Bottom = Height();
    const bool borda = BorderStyle != rtl::bsNone;
    if (borda && !(NewStyle && Ctl3D)) {
        p.Frame = true;
        ++p.Left;
        ++p.Top;
        --p.Right;
        --p.Bottom;
    }
    int margemEsquerda = 0;
    int margemTopo = 0;
    if (NewStyle) {
        const int extra = !borda ? 0 : Ctl3D ? 1 : 2;
        margemEsquerda = EditLeftMargin + extra;
        margemTopo = extra;
    } else if (borda) {
        margemEsquerda = std::min(FCanvas->SystemTextHeight(), FCanvas->TextHeight(Font())) / 4;
        margemTopo = margemEsquerda;
    }
    const int largura = FCanvas->TextWidth(Font(), p.Text);
    switch (FAlignment) {
    case rtl::taLeftJustify:
        p.X = p.Left + margemEsquerda;
        break;
    case rtl::taRightJustify:
        // At width 100 with no frame, a margin of 1 and text 28 wide, X is 100 - 28 - 1 - 1 = 70.
        p.X = p.Right - largura - margemEsquerda - 1;
        break;
    case rtl::taCenter:
        p.X = p.Left + (p.Right - p.Left) / 2 - largura / 2;
        break;
    }
    p.Y = p.Top + margemTopo;
    return p;
}

} // namespace morva
