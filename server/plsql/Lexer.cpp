// Splits a PL/SQL block into tokens: identifiers, quoted identifiers, numbers, strings (also the
// q'[...]' form), bind variables and operators; comments and blanks are left between tokens.
#include "server/plsql/Lexer.h"

#include "server/Session.h"

#include <cctype>

namespace server::internal::plsql {
namespace {

// Turns the block's text into a vector of tokens in one left-to-right pass. The main loop skips
// blanks and comments, stamps each token with its start offset, line and column, lets lexOne pick
// a reader from the next one to three bytes, then stamps the end offset. The readers share one
// byte position and the line counters, and they move only through advance, so positions stay right
// after strings and comments that span lines. Text that cannot be tokenized raises through
// compileError, so a caller gets a complete list or none.
bool identStart(unsigned char c) {
    return std::isalpha(c) || c >= 0x80;
}
// Digits, '_', '$' and '#' may continue a name but not start one. Bytes from 0x80 up count as
// letters, so a multi-byte UTF-8 character stays inside one identifier.
bool identPart(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

// Works byte by byte. The cast to unsigned char is needed because std::toupper is undefined for
// negative values, which plain char can hold for bytes above 0x7F.
std::string upper(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

class Lexer {
public:
    explicit Lexer(std::string_view src) : src_(src) {}

    std::vector<Token> run() {
        std::vector<Token> out;
        for (;;) {
            skipBlanks();
            Token t;
            t.begin = pos_;
            t.line = line_;
            t.col = static_cast<int>(pos_ - lineStart_) + 1;
            if (pos_ >= src_.size()) {
                // The last token keeps Token's default kind, End, with begin and end both at the
                // source's length. It is added even for empty input, so the result holds at least
                // one token.
                t.end = pos_;
                out.push_back(std::move(t));
                return out;
            }
            lexOne(t);
            t.end = pos_;
            out.push_back(std::move(t));
        }
    }

private:
    // Reading past the end gives '\0', so two- and three-byte lookahead needs no bounds check of
    // its own.
    char at(std::size_t i) const { return i < src_.size() ? src_[i] : '\0'; }

    // Needs pos_ to be inside the source. lineStart_ is the offset just after the last newline, so
    // a byte at offset 12 on a line starting at 10 is in column 3.
    void advance() {
        if (src_[pos_] == '\n') {
            ++line_;
            lineStart_ = pos_ + 1;
        }
        ++pos_;
    }

    void skipBlanks() {
        while (pos_ < src_.size()) {
            char c = src_[pos_];
            if (std::isspace(static_cast<unsigned char>(c))) {
                advance();
            } else if (c == '-' && at(pos_ + 1) == '-') {
                while (pos_ < src_.size() && src_[pos_] != '\n')
                    advance();
            } else if (c == '/' && at(pos_ + 1) == '*') {
                // The opening position is saved because an unclosed comment is only noticed at the
                // end of the source, while the error should point at where it began.
                int line = line_, col = static_cast<int>(pos_ - lineStart_) + 1;
                advance();
                advance();
                while (pos_ < src_.size() && !(src_[pos_] == '*' && at(pos_ + 1) == '/'))
                    advance();
                if (pos_ >= src_.size()) compileError(line, col, "PLS-00110: comment not terminated");
                advance();
                advance();
            } else {
                return;
            }
        }
    }

    // The order of tests matters: the q'…', n'…' and nq'…' prefixes start with letters, so they
    // must be tried before identifiers, or "q" would become a name followed by an ordinary string.
    void lexOne(Token& t) {
        unsigned char c = static_cast<unsigned char>(src_[pos_]);
        char next = at(pos_ + 1);
        if ((c == 'q' || c == 'Q') && next == '\'') return lexQuote(t, pos_ + 2);
        if ((c == 'n' || c == 'N') && next == '\'') {
            advance();
            return lexString(t);
        }
        if ((c == 'n' || c == 'N') && (next == 'q' || next == 'Q') && at(pos_ + 2) == '\'')
            return lexQuote(t, pos_ + 3);
        if (identStart(c)) {
            std::size_t b = pos_;
            while (pos_ < src_.size() && identPart(static_cast<unsigned char>(src_[pos_])))
                advance();
            t.kind = Tok::Ident;
            t.text = upper(src_.substr(b, pos_ - b));
            return;
        }
        if (c == '"') {
            t.kind = Tok::QuotedIdent;
            t.text = lexQuotedName(t);
            return;
        }
        if (std::isdigit(c) || (c == '.' && std::isdigit(static_cast<unsigned char>(next))))
            return lexNumber(t);
        if (c == '\'') return lexString(t);
        // ':' followed by '=' is left for the operator table, so "x:=1" is an assignment and not a
        // bind variable.
        if (c == ':' && next != '=') return lexBind(t);
        static const char* const twoChar[] = {":=", "=>", "..", "||", "<=", ">=", "<>",
                                              "!=", "^=", "~=", "**", "<<", ">>"};
        for (const char* op : twoChar) {
            if (c == static_cast<unsigned char>(op[0]) && next == op[1]) {
                t.kind = Tok::Op;
                t.text = op;
                advance();
                advance();
                return;
            }
        }
        // Any other byte becomes a one-character operator, known or not; the lexer does not judge
        // it, and the parser rejects it where it does not fit.
        t.kind = Tok::Op;
        t.text = std::string(1, static_cast<char>(c));
        advance();
    }

    // Used for plain quoted names and for :"name" binds. Error positions come from the token's
    // start, which for a bind is the colon.
    std::string lexQuotedName(const Token& t) {
        advance();
        std::size_t b = pos_;
        bool doubled = false;
        for (;;) {
            while (pos_ < src_.size() && src_[pos_] != '"')
                advance();
            if (pos_ >= src_.size())
                compileError(t.line, t.col, "PLS-00112: end-of-line in quoted identifier");
            if (at(pos_ + 1) != '"') break;
            doubled = true; // read whole, so the rest of the block is not misread
            advance();
            advance();
        }
        std::string name(src_.substr(b, pos_ - b));
        advance();
        if (doubled)
            compileError(t.line, t.col,
                         "PLS-00103: Encountered the symbol \"" + name +
                             "\" (an identifier holds no double quote)");
        if (name.empty()) compileError(t.line, t.col, "PLS-00114: identifier '' too long or empty");
        return name;
    }

    void lexNumber(Token& t) {
        std::size_t b = pos_;
        while (std::isdigit(static_cast<unsigned char>(at(pos_))))
            advance();
        // "1..10" is a range, not a decimal point.
        if (at(pos_) == '.' && at(pos_ + 1) != '.') {
            advance();
            while (std::isdigit(static_cast<unsigned char>(at(pos_))))
                advance();
        }
        // The exponent is taken only when a digit follows, directly or after a sign. "1e5" and
        // "1e-5" are one number, while "1else" gives the number 1 and then an identifier.
        if ((at(pos_) == 'e' || at(pos_) == 'E') &&
            (std::isdigit(static_cast<unsigned char>(at(pos_ + 1))) ||
             ((at(pos_ + 1) == '+' || at(pos_ + 1) == '-') &&
              std::isdigit(static_cast<unsigned char>(at(pos_ + 2)))))) {
            advance();
            if (at(pos_) == '+' || at(pos_) == '-') advance();
            while (std::isdigit(static_cast<unsigned char>(at(pos_))))
                advance();
        }
        t.kind = Tok::Number;
        t.text = std::string(src_.substr(b, pos_ - b));
    }

    // Starts on the opening quote. A doubled quote adds one quote to the value, so 'it''s' yields
    // it's; a single quote ends the string.
    void lexString(Token& t) {
        advance();
        std::string value;
        for (;;) {
            if (pos_ >= src_.size())
                compileError(t.line, t.col,
                             "PLS-00103: Encountered the symbol \"end-of-file\" inside a string literal");
            char c = src_[pos_];
            if (c == '\'') {
                if (at(pos_ + 1) == '\'') {
                    value += '\'';
                    advance();
                    advance();
                    continue;
                }
                advance();
                break;
            }
            value += c;
            advance();
        }
        t.kind = Tok::String;
        t.text = std::move(value);
    }

    // q'<delim>...<delim>' with [] {} () <> pairing.
    void lexQuote(Token& t, std::size_t delimPos) {
        char open = at(delimPos);
        if (open == '\0' || std::isspace(static_cast<unsigned char>(open)))
            compileError(t.line, t.col,
                         "PLS-00103: Encountered the symbol \"'\" in a q-quoted literal without a delimiter");
        char close = open == '[' ? ']' : open == '{' ? '}' : open == '(' ? ')' : open == '<' ? '>' : open;
        // Skips the prefix, the quote and the opening delimiter, whether the prefix was q or nq.
        while (pos_ <= delimPos)
            advance();
        std::size_t b = pos_;
        // Only the closing delimiter directly followed by a quote ends the literal, and brackets
        // are not counted: q'[a]b]' yields a]b.
        while (pos_ < src_.size() && !(src_[pos_] == close && at(pos_ + 1) == '\''))
            advance();
        if (pos_ >= src_.size())
            compileError(t.line, t.col,
                         "PLS-00103: Encountered the symbol \"end-of-file\" inside a string literal");
        t.kind = Tok::String;
        t.text = std::string(src_.substr(b, pos_ - b));
        advance();
        advance();
    }

    void lexBind(Token& t) {
        advance();
        t.kind = Tok::Bind;
        char c = at(pos_);
        if (c == '"') {
            t.text = lexQuotedName(t);
            t.quoted = true;
            return;
        }
        std::size_t b = pos_;
        // No identStart test is made, so numbered binds such as :1 are accepted, with "1" as their
        // name.
        while (pos_ < src_.size() && identPart(static_cast<unsigned char>(src_[pos_])))
            advance();
        if (pos_ == b)
            compileError(t.line, t.col,
                         "PLS-00103: Encountered the symbol \":\" without a bind variable name");
        t.text = upper(src_.substr(b, pos_ - b));
    }

    std::string_view src_;
    std::size_t pos_ = 0;
    std::size_t lineStart_ = 0;
    int line_ = 1;
};

} // namespace

std::vector<Token> tokenize(std::string_view src) {
    return Lexer(src).run();
}

void compileError(int line, int col, const std::string& detail) {
    throw OracleError(6550, "ORA-06550: line " + std::to_string(line) + ", column " + std::to_string(col) +
                                ":\n" + detail);
}

} // namespace server::internal::plsql
