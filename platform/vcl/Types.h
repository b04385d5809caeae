// Small value types shared by the window layer: sets of enumerations, shift states, modal results,
// alignment, colours, cursors and the virtual key codes.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace rtl {

// A set over an enumeration with fewer than 64 members, written as the platform writes sets:
// TShiftState{ssShift, ssCtrl}.
template <class E> class TSet {
public:
    // An empty set is all bits zero, which is what Empty() tests, so a default-constructed set
    // needs no further setup.
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items) {
        for (E e : items)
            bits_ |= Bit(e);
    }
    constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    // Changes this set in place and returns it, so calls can be chained; operator+ and operator-
    // leave their operands alone. Including a member twice has no further effect.
    constexpr TSet& Include(E e) {
        bits_ |= Bit(e);
        return *this;
    }
    constexpr TSet& Exclude(E e) {
        bits_ &= ~Bit(e);
        return *this;
    }
    constexpr TSet operator+(TSet o) const {
        TSet r;
        r.bits_ = bits_ | o.bits_;
        return r;
    }
    // Members of o that this set lacks are ignored: {ssShift, ssCtrl} - {ssCtrl, ssAlt} leaves
    // {ssShift}.
    constexpr TSet operator-(TSet o) const {
        TSet r;
        r.bits_ = bits_ & ~o.bits_;
        return r;
    }
    // The members common to both sets; follow it with Empty() to ask whether two sets overlap.
    constexpr TSet operator*(TSet o) const {
        TSet r;
        r.bits_ = bits_ & o.bits_;
        return r;
    }
    friend constexpr bool operator==(TSet a, TSet b) { return a.bits_ == b.bits_; }

private:
    // The enumerator's value is its bit number, so it must lie between 0 and 63. The one is
    // widened to 64 bits before the shift, since shifting a plain int would fail for the higher
    // members.
    static constexpr std::uint64_t Bit(E e) { return std::uint64_t{1} << static_cast<unsigned>(e); }
    std::uint64_t bits_ = 0;
};

// The order fixes the bits in TShiftState: ssShift is bit 0 and ssCtrl bit 2, so {ssShift, ssCtrl}
// is stored as 1 + 4 = 5.
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

using Word = std::uint16_t;

// Modal results as the platform numbers them (and the message-box answers they mirror).
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;
constexpr TModalResult mrClose = 11;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

using TColor = std::int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
// Red sits in the low byte and blue in the third, the reverse of the usual web notation: 0x0000FF
// is red and 0xFF0000 is blue.
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clNavy = 0x800000;
constexpr TColor clMaroon = 0x000080;
// The high byte FF marks a system colour, and the low byte is its index in the system palette, not
// a red level. These values do not fit a signed 32-bit number, so the cast makes them negative;
// resolve them before splitting into channels.
constexpr TColor clWindow = static_cast<TColor>(0xFF000005);
constexpr TColor clWindowText = static_cast<TColor>(0xFF000008);
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);
constexpr TColor clInfoBk = static_cast<TColor>(0xFF000018);

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crIBeam = -4;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crHandPoint = -21;

// Virtual key codes.
constexpr Word VK_BACK = 0x08;
constexpr Word VK_TAB = 0x09;
constexpr Word VK_RETURN = 0x0D;
constexpr Word VK_SHIFT = 0x10;
constexpr Word VK_CONTROL = 0x11;
constexpr Word VK_MENU = 0x12;
constexpr Word VK_ESCAPE = 0x1B;
constexpr Word VK_SPACE = 0x20;
constexpr Word VK_PRIOR = 0x21;
constexpr Word VK_NEXT = 0x22;
constexpr Word VK_END = 0x23;
constexpr Word VK_HOME = 0x24;
constexpr Word VK_LEFT = 0x25;
constexpr Word VK_UP = 0x26;
constexpr Word VK_RIGHT = 0x27;
constexpr Word VK_DOWN = 0x28;
constexpr Word VK_INSERT = 0x2D;
constexpr Word VK_DELETE = 0x2E;
// The function keys are consecutive, so key n is 0x6F + n: F5 is 0x74.
constexpr Word VK_F1 = 0x70;
constexpr Word VK_F2 = 0x71;
constexpr Word VK_F3 = 0x72;
constexpr Word VK_F4 = 0x73;
constexpr Word VK_F5 = 0x74;
constexpr Word VK_F6 = 0x75;
constexpr Word VK_F7 = 0x76;
constexpr Word VK_F8 = 0x77;
constexpr Word VK_F9 = 0x78;
constexpr Word VK_F10 = 0x79;
constexpr Word VK_F11 = 0x7A;
constexpr Word VK_F12 = 0x7B;

} // namespace rtl
