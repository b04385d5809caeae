// Splitting a script into statements. Plain statements end at ';'; a PL/SQL block or stored unit
// ends where its own structure closes (BEGIN ... END, CASE ... END, END IF, END LOOP, END CASE), so an
// END inside it never cuts it. A line holding only '/' ends any statement.
#include "server/sql/Engine.h"
#include "server/sql/Tokenizer.h"

#include <cctype>

namespace server::internal {
namespace {

// Cuts a script into statements in one pass from left to right. Literals and comments are copied
// whole, so a ';' or an END inside them counts for nothing. Words decide whether the statement is
// a block and, in a block, push and pop a stack of open constructs. A ';' ends a plain statement
// at once, but a block only when an END has emptied the stack. Each cut clears all per-statement
// state, so nothing carries over to the next one.
bool wordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// What an END closes.
enum class Opener {
    Begin, // BEGIN ... END
    Case,  // CASE ... END (an expression) or END CASE (a statement)
    Unit   // DECLARE, a subprogram after IS/AS, a package: its END comes after its BEGIN, if any
};

struct Frame {
    Opener opener;
    // Lets a unit's own BEGIN share its frame: DECLARE ... BEGIN ... END has two opening words but
    // one END.
    bool begun = false; // Unit: its BEGIN was seen
};

class Splitter {
public:
    explicit Splitter(std::string_view s) : s_(s) {}

    std::vector<std::string> run() {
        std::size_t n = s_.size();
        while (i_ < n) {
            char c = s_[i_];
            if (c == '/' && atLineStart(i_) && slashLine()) continue;
            if (c == '\'' || c == '"') {
                quoted(c);
                continue;
            }
            if (c == '-' && i_ + 1 < n && s_[i_ + 1] == '-') {
                std::size_t e = s_.find('\n', i_);
                take(e == std::string_view::npos ? n : e);
                continue;
            }
            if (c == '/' && i_ + 1 < n && s_[i_ + 1] == '*') {
                std::size_t e = s_.find("*/", i_ + 2);
                take(e == std::string_view::npos ? n : e + 2);
                continue;
            }
            // Tested before word(), which would otherwise take the q as a name and leave the rest
            // to quoted(), where a quote inside the literal would end it too early.
            if ((c == 'q' || c == 'Q') && i_ + 2 < n && s_[i_ + 1] == '\'' &&
                (i_ == 0 || !wordChar(s_[i_ - 1]))) {
                alternativeQuote();
                continue;
            }
            // The label hides the BEGIN or DECLARE after it from word()'s first-word test, so the
            // block is recognised here. Both '<' are still copied below.
            if (c == '<' && i_ + 1 < n && s_[i_ + 1] == '<' && !significant_) {
                block_ = true; // a labelled block
                significant_ = true;
            }
            if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                word();
                continue;
            }
            if (c == '(') ++paren_;
            // A stray ')' must not take the depth below zero, or a later IS or AS would no longer
            // be seen at depth 0.
            if (c == ')' && paren_ > 0) --paren_;
            if (c == ';') {
                semicolon();
                continue;
            }
            if (!std::isspace(static_cast<unsigned char>(c))) significant_ = true;
            cur_ += c;
            ++i_;
        }
        // The last statement may lack its ';' or '/', and a block left open comes out as far as it
        // goes.
        flush();
        return std::move(out_);
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
    std::vector<std::string> out_;
    std::string cur_;
    bool significant_ = false; // the statement has begun (more than blanks and comments)
    bool block_ = false;
    std::vector<Frame> frames_;
    // Stays set until the statement is flushed, even if further frames open meanwhile.
    bool closed_ = false;     // an END closed the block's outermost frame
    bool subPending_ = false; // PROCEDURE/FUNCTION/PACKAGE header waiting for its IS/AS
    bool typePending_ = false;
    int paren_ = 0;
    std::vector<std::string> head_; // the statement's first words
    std::string lastWord_;

    // Blank text adds no statement, so the '/' line after a block's "END;" finds just a newline
    // and yields nothing.
    void flush() {
        std::size_t b = cur_.find_first_not_of(" \t\r\n");
        if (b != std::string::npos) {
            std::size_t e = cur_.find_last_not_of(" \t\r\n");
            out_.push_back(cur_.substr(b, e - b + 1));
        }
        cur_.clear();
        significant_ = block_ = closed_ = subPending_ = typePending_ = false;
        frames_.clear();
        paren_ = 0;
        head_.clear();
        lastWord_.clear();
    }

    void take(std::size_t end) {
        cur_.append(s_.substr(i_, end - i_));
        i_ = end;
    }

    bool atLineStart(std::size_t p) const {
        while (p > 0 && (s_[p - 1] == ' ' || s_[p - 1] == '\t'))
            --p;
        return p == 0 || s_[p - 1] == '\n';
    }

    // False leaves the '/' to run(), as a division or the start of a comment. On success the
    // newline itself is not consumed.
    bool slashLine() {
        std::size_t e = i_ + 1;
        while (e < s_.size() && (s_[e] == ' ' || s_[e] == '\t' || s_[e] == '\r'))
            ++e;
        if (e != s_.size() && s_[e] != '\n') return false;
        flush();
        i_ = e;
        return true;
    }

    void quoted(char q) {
        significant_ = true;
        std::size_t e = s_.find(q, i_ + 1);
        // A doubled quote belongs to the text: in 'it''s' the search resumes after the pair and
        // stops at the last quote. Without a closing quote the rest of the script is taken.
        while (e != std::string_view::npos && e + 1 < s_.size() && s_[e + 1] == q)
            e = s_.find(q, e + 2);
        take(e == std::string_view::npos ? s_.size() : e + 1);
    }

    // q'[...]', q'{...}', q'<...>', q'(...)' or q'X...X'.
    void alternativeQuote() {
        significant_ = true;
        char open = s_[i_ + 2];
        char close = open == '[' ? ']' : open == '{' ? '}' : open == '<' ? '>' : open == '(' ? ')' : open;
        std::size_t p = i_ + 3;
        for (;;) {
            std::size_t e = s_.find(close, p);
            if (e == std::string_view::npos) {
                take(s_.size());
                return;
            }
            // The closing character counts only with a quote right after it: q'[a]b]' passes the
            // first ']' and ends at the second.
            if (e + 1 < s_.size() && s_[e + 1] == '\'') {
                take(e + 2);
                return;
            }
            p = e + 1;
        }
    }

    // The next word after position p, skipping blanks and comments; upper case.
    std::string nextWord(std::size_t p) const {
        std::size_t n = s_.size();
        for (;;) {
            while (p < n && std::isspace(static_cast<unsigned char>(s_[p])))
                ++p;
            if (p + 1 < n && s_[p] == '-' && s_[p + 1] == '-') {
                p = s_.find('\n', p);
                if (p == std::string_view::npos) return {};
                continue;
            }
            if (p + 1 < n && s_[p] == '/' && s_[p + 1] == '*') {
                p = s_.find("*/", p + 2);
                if (p == std::string_view::npos) return {};
                p += 2;
                continue;
            }
            break;
        }
        std::size_t e = p;
        while (e < n && wordChar(s_[e]))
            ++e;
        return upperAscii(s_.substr(p, e - p));
    }

    // Where PROCEDURE or FUNCTION may start a subprogram: in a CREATE header, or in a unit before
    // its BEGIN.
    bool atDeclarations() const {
        return frames_.empty() ? block_ && head_.size() > 0 && head_[0] == "CREATE"
                               : frames_.back().opener == Opener::Unit && !frames_.back().begun;
    }

    // Takes the whole name first, so END_DATE is never read as END, and leaves i_ behind it, where
    // blockWord() looks for the word after END. lastWord_ changes last, because blockWord() still
    // needs the previous word.
    void word() {
        std::size_t e = i_;
        while (e < s_.size() && wordChar(s_[e]))
            ++e;
        std::string w = upperAscii(s_.substr(i_, e - i_));
        take(e);
        bool first = !significant_;
        significant_ = true;
        if (head_.size() < 6) head_.push_back(w);
        if (first && (w == "BEGIN" || w == "DECLARE")) block_ = true;
        if (!block_ && !head_.empty() && head_[0] == "CREATE") createWord(w);
        if (block_) blockWord(w);
        lastWord_ = w;
    }

    // CREATE [OR REPLACE] [EDITIONABLE] PACKAGE | PROCEDURE | FUNCTION | TRIGGER | TYPE BODY
    void createWord(const std::string& w) {
        // Only TYPE BODY holds code; any other CREATE TYPE stays plain and ends at its first ';'.
        if (typePending_) {
            typePending_ = false;
            if (w == "BODY") {
                block_ = true;
                subPending_ = true;
            }
            return;
        }
        // Just these words may stand between CREATE and the kind, so a column named TYPE in CREATE
        // TABLE starts no block.
        for (std::size_t k = 1; k + 1 < head_.size(); ++k) {
            const std::string& h = head_[k];
            if (h != "OR" && h != "REPLACE" && h != "EDITIONABLE" && h != "NONEDITIONABLE") return;
        }
        if (w == "PACKAGE" || w == "PROCEDURE" || w == "FUNCTION") {
            block_ = true;
            subPending_ = true;
        } else if (w == "TRIGGER") {
            // No IS or AS is awaited here, so REFERENCING NEW AS N opens no unit.
            block_ = true;
        } else if (w == "TYPE") {
            typePending_ = true;
        }
    }

    void blockWord(const std::string& w) {
        if (w == "BEGIN") {
            if (!frames_.empty() && frames_.back().opener == Opener::Unit && !frames_.back().begun)
                frames_.back().begun = true;
            else
                frames_.push_back({Opener::Begin});
        } else if (w == "DECLARE") {
            frames_.push_back({Opener::Unit});
        } else if (w == "CASE") {
            // In END CASE the END has already popped the frame; this CASE must not open another.
            if (lastWord_ != "END") frames_.push_back({Opener::Case});
        } else if (w == "END") {
            std::string next = nextWord(i_);
            // IF and LOOP push no frame, so their END must pop none.
            if (next == "IF" || next == "LOOP") return;
            if (!frames_.empty()) frames_.pop_back();
            if (frames_.empty()) closed_ = true;
        } else if ((w == "PROCEDURE" || w == "FUNCTION") && atDeclarations()) {
            // The frame waits for IS or AS outside parentheses, so an AS within a parameter
            // default's CAST does not open it.
            subPending_ = true;
        } else if ((w == "IS" || w == "AS") && subPending_ && paren_ == 0) {
            subPending_ = false;
            frames_.push_back({Opener::Unit});
        }
    }

    void semicolon() {
        cur_ += ';';
        ++i_;
        // Otherwise, after "PROCEDURE P;" in a package, the IS of a following "CURSOR C IS" would
        // open a unit that no END closes.
        if (paren_ == 0) subPending_ = false; // a forward declaration
        if (!block_) {
            // A plain statement is returned without its ';', a block with it.
            cur_.pop_back();
            flush();
            return;
        }
        // Both tests are needed: a CASE ... END in a trigger's WHEN condition sets closed_ before
        // the body's BEGIN, whose frame then holds the statement open.
        if (closed_ && frames_.empty()) flush();
    }
};

} // namespace

std::vector<std::string> splitScript(std::string_view script) {
    return Splitter(script).run();
}

} // namespace server::internal
