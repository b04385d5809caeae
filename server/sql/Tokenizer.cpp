// The Oracle SQL tokenizer.
#include "server/sql/Tokenizer.h"

#include "server/Session.h"

#include <cctype>

namespace server::internal {

// Changes only a to z, byte by byte, so the bytes of UTF-8 letters pass through intact and the
// length stays the same, whatever the locale.
std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

namespace {

// Bytes from 0x80 up count as letters, which keeps UTF-8 names in one piece. The parameter is
// unsigned because std::isalpha is undefined for negative values.
bool isIdentStart(unsigned char c) {
    return std::isalpha(c) || c >= 0x80 || c == '_';
}
// Digits, $ and # may continue a name but not start one.
bool isIdentChar(unsigned char c) {
    return std::isalnum(c) || c >= 0x80 || c == '_' || c == '$' || c == '#';
}

[[noreturn]] void unterminated(const char* what) {
    throw OracleError(1756, std::string("ORA-01756: ") + what + " not properly terminated");
}

// The quoted name at s[i] == '"'; moves i past its closing quote. A doubled quote is read as part
// of the name only to reject the whole name: Oracle allows no double quote inside an identifier, and
// reading "A""B" as "A" followed by the alias "B" would run a different statement.
std::string quotedName(std::string_view s, size_t& i, bool bind) {
    size_t b = i + 1, e = b;
    bool doubled = false;
    for (;;) {
        // Finds the next quote. In "A""B" it stops after A, sees a second quote, and goes on from
        // B, so the name runs to the last quote.
        e = s.find('"', e);
        if (e == std::string_view::npos) unterminated("quoted identifier");
        if (e + 1 < s.size() && s[e + 1] == '"') {
            doubled = true;
            e += 2;
            continue;
        }
        break;
    }
    // Keeps the outer quotes, so the error shows the name as it was written.
    std::string_view written = s.substr(i, e + 1 - i);
    i = e + 1;
    if (doubled) {
        if (bind)
            throw OracleError(1745, "ORA-01745: invalid host/bind variable name: :" + std::string(written));
        throw OracleError(904, "ORA-00904: " + std::string(written) + ": invalid identifier");
    }
    // Nothing stood between the quotes. A name that passes is returned in its written case, unlike
    // a plain word.
    if (e == b) throw OracleError(1741, "ORA-01741: illegal zero-length identifier");
    return std::string(s.substr(b, e - b));
}

} // namespace

// Splits the statement from left to right, each branch consuming one token or one gap and starting
// over. The order of the branches matters: comments are tried before the operators - and /, and
// the N of a national string before words. Text that fits no branch raises an error rather than
// being skipped.
std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    size_t i = 0, n = s.size();
    bool space = false;
    // Records the token's value beside its exact source text, its offset, and whether a gap came
    // before it. The flag is then cleared, so it describes only the next token.
    auto push = [&](TokKind k, std::string text, size_t start, size_t end) {
        Token t{k, std::move(text), std::string(s.substr(start, end - start)), false, start, space};
        out.push_back(std::move(t));
        space = false;
    };
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
            space = true;
            continue;
        }
        if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            // Stops at the line break without consuming it; the whitespace branch takes it. A
            // comment on the last line simply ends with the text.
            while (i < n && s[i] != '\n')
                ++i;
            space = true;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            auto end = s.find("*/", i + 2);
            if (end == std::string_view::npos) unterminated("comment");
            i = end + 2;
            // A comment separates tokens as a blank does.
            space = true;
            continue;
        }
        size_t start = i;
        // N'abc' gives the same value as 'abc'; the prefix survives only in the source text.
        if (c == '\'' || ((c == 'N' || c == 'n') && i + 1 < n && s[i + 1] == '\'')) {
            if (c != '\'') ++i;
            std::string text;
            ++i;
            for (;;) {
                if (i >= n) unterminated("quoted string");
                if (s[i] == '\'') {
                    // Two quotes inside a string stand for one: 'it''s' has the value it's.
                    if (i + 1 < n && s[i + 1] == '\'') {
                        text += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            push(TokKind::String, std::move(text), start, i);
            continue;
        }
        if (c == '"') {
            std::string name = quotedName(s, i, false);
            push(TokKind::QuotedIdent, std::move(name), start, i);
            continue;
        }
        // Leaves := to the operators below. A colon at the very end also falls through, and is
        // refused there.
        if (c == ':' && i + 1 < n && s[i + 1] != '=') {
            ++i;
            if (i < n && s[i] == '"') {
                std::string name = quotedName(s, i, true);
                push(TokKind::Bind, std::move(name), start, i);
                // Set after the push because push creates tokens with the flag off. It marks a
                // name whose case was kept, whereas unquoted bind names are put in upper case.
                out.back().quotedBind = true;
                continue;
            }
            size_t b = i;
            // Digits are accepted from the first character, so :1 is a bind named 1.
            while (i < n && isIdentChar(static_cast<unsigned char>(s[i])))
                ++i;
            if (i == b) throw OracleError(911, "ORA-00911: invalid character");
            push(TokKind::Bind, upperAscii(s.substr(b, i - b)), start, i);
            continue;
        }
        if (std::isdigit(c) ||
            (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            while (i < n && std::isdigit(static_cast<unsigned char>(s[i])))
                ++i;
            // A dot followed by another dot is not taken as a decimal point, so in 1..10 the
            // number ends after the 1. A lone trailing dot is taken: "1." is one number.
            if (i < n && s[i] == '.' && !(i + 1 < n && s[i + 1] == '.')) {
                ++i;
                while (i < n && std::isdigit(static_cast<unsigned char>(s[i])))
                    ++i;
            }
            if (i < n && (s[i] == 'e' || s[i] == 'E')) {
                // Looks ahead before accepting an exponent, which needs a digit after the optional
                // sign. 1e5 is one number, while 2em gives the number 2 and the word EM.
                size_t j = i + 1;
                if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
                if (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) {
                    i = j;
                    while (i < n && std::isdigit(static_cast<unsigned char>(s[i])))
                        ++i;
                }
            }
            push(TokKind::Number, std::string(s.substr(start, i - start)), start, i);
            continue;
        }
        if (isIdentStart(c)) {
            while (i < n && isIdentChar(static_cast<unsigned char>(s[i])))
                ++i;
            // The value is in upper case, so keywords and plain names compare without regard to
            // case; the source text keeps the written form.
            push(TokKind::Word, upperAscii(s.substr(start, i - start)), start, i);
            continue;
        }
        switch (c) {
        case '(':
            ++i;
            push(TokKind::LParen, "(", start, i);
            continue;
        case ')':
            ++i;
            push(TokKind::RParen, ")", start, i);
            continue;
        case ',':
            ++i;
            push(TokKind::Comma, ",", start, i);
            continue;
        case '.':
            ++i;
            push(TokKind::Dot, ".", start, i);
            continue;
        case ';':
            ++i;
            push(TokKind::Semicolon, ";", start, i);
            continue;
        default:
            break;
        }
        // Two-character operators stand before the single ones because the first match wins;
        // otherwise <= would be read as < and then =.
        static const char* const ops[] = {"||", "<>", "!=", "^=", "<=", ">=", ":=", "=>", "**",
                                          "..", "=",  "<",  ">",  "+",  "-",  "*",  "/",  "%",
                                          "@",  "&",  "!",  "|",  "^",  "~",  "?"};
        bool matched = false;
        for (const char* op : ops) {
            std::string_view o(op);
            // Near the end of the text substr returns fewer characters, so a longer operator
            // simply does not match.
            if (s.substr(i, o.size()) == o) {
                i += o.size();
                push(TokKind::Op, std::string(o), start, i);
                matched = true;
                break;
            }
        }
        if (!matched) throw OracleError(911, "ORA-00911: invalid character");
    }
    return out;
}

} // namespace server::internal
