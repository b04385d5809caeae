// Dataset filter expressions: comparisons of fields with literals joined by AND, OR and NOT.
#include "platform/data/internal/Filter.h"

#include "platform/data/DB.h"

#include <cctype>
#include <vector>

namespace rtl::internal {

// Turns a filter text into a tree once, then answers yes or no for the record a dataset is on.
// Tokenize cuts the text into tokens, Parser builds the tree by recursive descent with OR binding
// loosest, then AND, then NOT, and Eval walks it. Field names are not checked while parsing; they
// are looked up during evaluation. Compare nodes use field, op and literal, the two Null tests
// just field, and the others left and right, with right empty for Not.
struct FilterExpr::Node {
    enum class Kind { And, Or, Not, Compare, IsNull, IsNotNull } kind;
    std::unique_ptr<Node> left, right;
    std::string field;
    std::string op;
    Variant literal;
};

namespace {

struct Token {
    enum class Kind { Name, String, Number, Op, LParen, RParen, End } kind;
    std::string text;
};

// The closing End token is what lets the parser look at the current token without a bounds check.
std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < s.size()) {
        // The cast matters: the character tests are undefined for negative values, which a plain
        // char can give for bytes from 0x80 up.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        if (c == '(') {
            out.push_back({Token::Kind::LParen, "("});
            ++i;
            continue;
        }
        if (c == ')') {
            out.push_back({Token::Kind::RParen, ")"});
            ++i;
            continue;
        }
        if (c == '\'') {
            std::string text;
            ++i;
            while (i < s.size()) {
                if (s[i] == '\'') {
                    // Two quotes in a row stand for one inside the text, so 'D''AGUA' gives
                    // D'AGUA; a single one ends it.
                    if (i + 1 < s.size() && s[i + 1] == '\'') {
                        text += '\'';
                        i += 2;
                        continue;
                    }
                    break;
                }
                text += s[i++];
            }
            if (i >= s.size()) throw EDatabaseError("Unterminated string in filter: " + std::string(s));
            ++i;
            out.push_back({Token::Kind::String, text});
            continue;
        }
        if (c == '[') {
            const std::size_t end = s.find(']', i);
            if (end == std::string_view::npos)
                throw EDatabaseError("Missing ']' in filter: " + std::string(s));
            out.push_back({Token::Kind::Name, std::string(s.substr(i + 1, end - i - 1))});
            i = end + 1;
            continue;
        }
        if (c == '<' || c == '>' || c == '=') {
            std::string op(1, static_cast<char>(c));
            if (i + 1 < s.size() && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>'))) op += s[i + 1];
            i += op.size();
            out.push_back({Token::Kind::Op, op});
            continue;
        }
        // A minus sign counts only as the start of a number, since there is no arithmetic: A-5
        // gives a name and then the number -5, which the parser rejects.
        if (std::isdigit(c) || ((c == '-' || c == '.') && i + 1 < s.size() &&
                                std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            std::size_t j = i + 1;
            while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.'))
                ++j;
            out.push_back({Token::Kind::Number, std::string(s.substr(i, j - i))});
            i = j;
            continue;
        }
        if (std::isalpha(c) || c == '_' || c >= 0x80) {
            std::size_t j = i + 1;
            while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' ||
                                    static_cast<unsigned char>(s[j]) >= 0x80))
                ++j;
            out.push_back({Token::Kind::Name, std::string(s.substr(i, j - i))});
            i = j;
            continue;
        }
        throw EDatabaseError("Invalid character in filter: " + std::string(s));
    }
    out.push_back({Token::Kind::End, {}});
    return out;
}

class Parser {
public:
    Parser(std::vector<Token> tokens, std::string_view text) : t_(std::move(tokens)), text_(text) {}

    std::unique_ptr<FilterExpr::Node> Parse() {
        auto n = Or();
        if (t_[p_].kind != Token::Kind::End) Fail();
        return n;
    }

private:
    using NodeP = std::unique_ptr<FilterExpr::Node>;
    [[noreturn]] void Fail() { throw EDatabaseError("Invalid filter expression: " + std::string(text_)); }
    // Consumes the token only on a match, so callers can try one word after another. Keywords
    // arrive as Name tokens and match in upper or lower case.
    bool Word(const char* w) {
        if (t_[p_].kind == Token::Kind::Name && SameText(t_[p_].text, w)) {
            ++p_;
            return true;
        }
        return false;
    }
    // Evaluating and freeing a tree recurse as deep as it is: nesting and length are bounded.
    static constexpr int kMaxDepth = 100;
    static constexpr int kMaxNodes = 2000;
    [[noreturn]] void TooComplex() {
        throw EDatabaseError("Filter expression too complex (more than " + std::to_string(kMaxDepth) +
                             " levels or " + std::to_string(kMaxNodes) + " conditions)");
    }
    // Counts the AND, OR and NOT nodes. A chain such as a and b and c nests to the left, ((a and
    // b) and c), so the tree deepens with its length and kMaxDepth alone would not bound it.
    NodeP Join(FilterExpr::Node::Kind k, NodeP a, NodeP b) {
        if (++nodes_ > kMaxNodes) TooComplex();
        auto n = std::make_unique<FilterExpr::Node>();
        n->kind = k;
        n->left = std::move(a);
        n->right = std::move(b);
        return n;
    }
    NodeP Or() {
        auto n = And();
        while (Word("or"))
            n = Join(FilterExpr::Node::Kind::Or, std::move(n), And());
        return n;
    }
    NodeP And() {
        auto n = Unary();
        while (Word("and"))
            n = Join(FilterExpr::Node::Kind::And, std::move(n), Unary());
        return n;
    }
    NodeP Unary() {
        // Gives the level back on every way out, exceptions included, so depth_ counts the nesting
        // now open and not the parentheses seen so far.
        struct Level {
            int& d;
            ~Level() { --d; }
        } level{++depth_};
        if (depth_ > kMaxDepth) TooComplex();
        // NOT takes just the next unary: not A = 1 and B = 2 reads as (not A = 1) and B = 2.
        if (Word("not")) return Join(FilterExpr::Node::Kind::Not, Unary(), nullptr);
        if (t_[p_].kind == Token::Kind::LParen) {
            ++p_;
            auto n = Or();
            if (t_[p_].kind != Token::Kind::RParen) Fail();
            ++p_;
            return n;
        }
        return Comparison();
    }
    NodeP Comparison() {
        if (t_[p_].kind != Token::Kind::Name) Fail();
        auto n = std::make_unique<FilterExpr::Node>();
        n->field = t_[p_++].text;
        if (Word("is")) {
            const bool negated = Word("not");
            if (!Word("null")) Fail();
            n->kind = negated ? FilterExpr::Node::Kind::IsNotNull : FilterExpr::Node::Kind::IsNull;
            return n;
        }
        if (t_[p_].kind != Token::Kind::Op) Fail();
        n->kind = FilterExpr::Node::Kind::Compare;
        n->op = t_[p_++].text;
        // This may step past the End token, but then the kind matches none of the cases and Fail
        // throws before t_ is read again.
        const Token& lit = t_[p_++];
        if (lit.kind == Token::Kind::String)
            n->literal = Variant(lit.text);
        else if (lit.kind == Token::Kind::Number)
            n->literal = Variant(Number(lit.text));
        else if (lit.kind == Token::Kind::Name && SameText(lit.text, "null"))
            n->literal = Variant::Null();
        else
            Fail();
        return n;
    }

    double Number(const std::string& text) {
        try {
            return std::stod(text);
        } catch (const std::exception&) { // beyond a double
            Fail();
        }
    }

    std::vector<Token> t_;
    std::string_view text_;
    std::size_t p_ = 0;
    int depth_ = 0;
    int nodes_ = 0;
};

bool CompareResult(int cmp, const std::string& op) {
    if (op == "=") return cmp == 0;
    if (op == "<>") return cmp != 0;
    if (op == "<") return cmp < 0;
    if (op == "<=") return cmp <= 0;
    if (op == ">") return cmp > 0;
    return cmp >= 0;
}

bool Eval(const FilterExpr::Node& n, const TDataSet& ds, bool ci, bool partial) {
    using K = FilterExpr::Node::Kind;
    switch (n.kind) {
    case K::And:
        return Eval(*n.left, ds, ci, partial) && Eval(*n.right, ds, ci, partial);
    case K::Or:
        return Eval(*n.left, ds, ci, partial) || Eval(*n.right, ds, ci, partial);
    case K::Not:
        return !Eval(*n.left, ds, ci, partial);
    case K::IsNull:
        return ds.FieldByName(n.field)->IsNull();
    case K::IsNotNull:
        return !ds.FieldByName(n.field)->IsNull();
    case K::Compare:
        break;
    }
    const TField* f = ds.FieldByName(n.field);
    // Must come before the Null test below, or A = null could never be true.
    if (n.literal.IsNull()) return n.op == "=" ? f->IsNull() : !f->IsNull();
    // A Null field makes a comparison with a value false, even for <>, and NOT then turns that
    // into true: with A Null, A <> 1 is false but not A = 1 is true.
    if (f->IsNull()) return false;
    // The literal, not the field, decides how to compare. Quoted, it is compared as text: a field
    // whose text is 10 is not > '9', since 1 sorts before 9, but it is > 9 as a number.
    if (n.literal.IsString()) {
        std::string a = f->AsString();
        std::string b = n.literal.AsString();
        if (ci) {
            a = AnsiUpperCase(a);
            b = AnsiUpperCase(b);
        }
        // A trailing star matches by prefix: = 'AB*' holds for AB and ABC but not for A. A star
        // alone holds for every field that is not Null. With the other operators it stays an
        // ordinary character.
        if (partial && !b.empty() && b.back() == '*' && (n.op == "=" || n.op == "<>")) {
            b.pop_back();
            const bool match = a.compare(0, b.size(), b) == 0;
            return n.op == "=" ? match : !match;
        }
        return CompareResult(a.compare(b), n.op);
    }
    const double a = f->AsFloat();
    const double b = n.literal.AsFloat();
    return CompareResult(a < b ? -1 : a > b ? 1 : 0, n.op);
}

} // namespace

std::unique_ptr<FilterExpr> FilterExpr::Parse(std::string_view text) {
    std::unique_ptr<FilterExpr> e(new FilterExpr());
    e->root_ = Parser(Tokenize(text), text).Parse();
    return e;
}

FilterExpr::~FilterExpr() = default;

bool FilterExpr::Evaluate(const TDataSet& dataSet, bool caseInsensitive, bool partialCompare) const {
    return Eval(*root_, dataSet, caseInsensitive, partialCompare);
}

} // namespace rtl::internal
