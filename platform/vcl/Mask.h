// The mask edit: input limited by a mask such as "!90:00;1;_" (mask, keep literals, blank char).
#pragma once

#include "platform/vcl/StdCtrls.h"

#include <string>
#include <vector>

namespace rtl {

class EDBEditError : public Exception {
public:
    explicit EDBEditError(const std::string& message) : Exception(message) {}
};

class TCustomMaskEdit : public TCustomEdit {
public:
    explicit TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}
    std::string ClassName() const override { return "TCustomMaskEdit"; }

    const std::string& EditMask() const { return mask_; }
    void SetEditMask(const std::string& mask);
    // As shown: literals in place, empty positions as the blank character.
    std::string EditText() const;
    // The value: with the literals when the mask keeps them, empty positions as blanks.
    std::string Text() const override;
    void SetText(const std::string& text) override;
    bool IsMasked() const { return !slots_.empty(); }
    // Raises EDBEditError when some required position is empty (an empty edit passes).
    void ValidateEdit() const;

    void DoExit() override;
    void DefaultKeyDown(Word key, TShiftState shift) override;
    void DefaultChar(const std::string& ch) override;

private:
    struct Slot {
        bool literal = false;
        char kind = 0;     // mask character for an input position
        char caseRule = 0; // '>' upper, '<' lower
        std::string literalText;
        std::string value; // typed character, empty when blank
    };
    bool Accepts(const Slot& slot, const std::string& ch) const;
    void Fill(const std::string& value, bool withLiterals);
    std::string Compose(bool forEdit) const;
    // The shown text follows the positions, so selections count its characters.
    void Changed();
    int NextInput(int from) const;

    std::string mask_;
    std::vector<Slot> slots_;
    bool saveLiterals_ = true;
    char blank_ = '_';
    int cursor_ = 0;
};

class TMaskEdit : public TCustomMaskEdit {
public:
    explicit TMaskEdit(TComponent* owner) : TCustomMaskEdit(owner) {}
    std::string ClassName() const override { return "TMaskEdit"; }
};

} // namespace rtl
