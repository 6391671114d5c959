// Lexer and recursive-descent parser of the DataWindow expression language.
#include "runtime/dw/expr_ast.h"
#include "runtime/dw/expr_functions.h"

#include <QHash>

#include <algorithm>

namespace rt::dw {

namespace {

// Limits that keep parsing and every walk over a tree within a small stack:
// brackets, calls, signs, powers and `not` nest at most MaxDepth deep while
// parsing, and no tree is higher than MaxTreeHeight (expr_ast.h).
constexpr int MaxDepth = 200;
// Counted after lexing and including the End token, so 8191 real tokens pass. It bounds long flat
// chains such as a + a + a, which form one node and so meet neither the depth nor the height
// limit.
constexpr size_t MaxTokens = 8192;

// Words such as and, like or when have no kind of their own. They arrive as Ident and the parser
// compares their text, so most of them matter only where the grammar asks for them.
enum class Tk : quint8 {
    End, Number, String, Ident, Hash,
    LParen, RParen, LBracket, RBracket, Comma,
    Plus, Minus, Star, Slash, Caret,
    Eq, Ne, Lt, Le, Gt, Ge,
    Bad,
};

// Positions are kept 0-based here; error messages add 1.
struct Token {
    Tk kind = Tk::End;
    int pos = 0;        // 0-based position in the text
    QString text;       // identifier (lower case), number text, string contents
    QString raw;        // identifier as written
};

// Splits the text completely before parsing starts, so the parser can look ahead freely. The list
// always ends with an End token on success, and the parser depends on that. An instance is good
// for one run, since the read position is not reset.
class Lexer {
public:
    explicit Lexer(const QString& text) : s_(text) {}

    // Splits the whole text; false with *error on a bad character or an
    // unterminated string or comment.
    bool run(std::vector<Token>* out, QString* error)
    {
        for (;;) {
            if (!skipBlanks(error))
                return false;
            Token t;
            t.pos = i_;
            if (i_ >= s_.size()) {
                t.kind = Tk::End;
                out->push_back(t);
                return true;
            }
            const QChar c = s_[i_];
            if (c == u'"' || c == u'\'') {
                if (!readString(c, &t, error))
                    return false;
            } else if (c.isDigit() || (c == u'.' && i_ + 1 < s_.size() && s_[i_ + 1].isDigit())) {
                // A leading point starts a number only if a digit follows, as in .5. A point on
                // its own reaches the symbol switch and is reported as unexpected.
                readNumber(&t);
            } else if (isIdentStart(c)) {
                const int b = i_;
                while (i_ < s_.size() && isIdentPart(s_[i_]))
                    ++i_;
                t.kind = Tk::Ident;
                t.raw = s_.mid(b, i_ - b);
                // Keywords, function names and column names are matched in lower case, which makes
                // the language case-insensitive. The spelling as typed is kept for error messages.
                t.text = t.raw.toLower();
            } else if (c == u'#') {
                ++i_;
                // The digits must follow # directly: '# 3' is an error, because blanks are not
                // skipped here.
                const int b = i_;
                while (i_ < s_.size() && s_[i_].isDigit())
                    ++i_;
                if (b == i_) {
                    *error = QStringLiteral("column number expected after # at position %1").arg(t.pos + 1);
                    return false;
                }
                t.kind = Tk::Hash;
                t.text = s_.mid(b, i_ - b);
            } else {
                ++i_;
                switch (c.unicode()) {
                case '(': t.kind = Tk::LParen; break;
                case ')': t.kind = Tk::RParen; break;
                case '[': t.kind = Tk::LBracket; break;
                case ']': t.kind = Tk::RBracket; break;
                case ',': t.kind = Tk::Comma; break;
                case '+': t.kind = Tk::Plus; break;
                case '-': t.kind = Tk::Minus; break;
                case '*': t.kind = Tk::Star; break;
                case '/': t.kind = Tk::Slash; break;
                case '^': t.kind = Tk::Caret; break;
                case '=': t.kind = Tk::Eq; break;
                case '<':
                    // The longest operator wins, so a<>b has one Ne token, while 'a < > b' has Lt
                    // and Gt and fails in the parser.
                    if (i_ < s_.size() && s_[i_] == u'>') { ++i_; t.kind = Tk::Ne; }
                    else if (i_ < s_.size() && s_[i_] == u'=') { ++i_; t.kind = Tk::Le; }
                    else t.kind = Tk::Lt;
                    break;
                case '>':
                    if (i_ < s_.size() && s_[i_] == u'=') { ++i_; t.kind = Tk::Ge; }
                    else t.kind = Tk::Gt;
                    break;
                case '!':
                    // An exclamation mark is valid only as part of !=. Alone it falls through to
                    // the error of the default branch.
                    if (i_ < s_.size() && s_[i_] == u'=') { ++i_; t.kind = Tk::Ne; break; }
                    [[fallthrough]];
                default:
                    *error = QStringLiteral("unexpected character '%1' at position %2").arg(c).arg(t.pos + 1);
                    return false;
                }
            }
            out->push_back(std::move(t));
        }
    }

private:
    static bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
    // Unlike the first character, later ones may be digits or $. A point is not part of a name, so
    // a.b is not read as one identifier.
    static bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

    // Skips blanks and comments in any mixture. A single slash is left alone, since it is the
    // division sign. False means an unterminated comment, with the message set.
    bool skipBlanks(QString* error)
    {
        while (i_ < s_.size()) {
            const QChar c = s_[i_];
            if (c.isSpace()) {
                ++i_;
            } else if (c == u'/' && i_ + 1 < s_.size() && s_[i_ + 1] == u'*') {
                const int end = s_.indexOf(QLatin1String("*/"), i_ + 2);
                if (end < 0) {
                    *error = QStringLiteral("unterminated comment at position %1").arg(i_ + 1);
                    return false;
                }
                i_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // Reads up to the same quote character that opened the string, so the other kind may appear
    // inside unescaped. Doubling a quote does not escape it; that takes a tilde, as in 'it~'s'.
    // The token gets the text with its escapes already resolved.
    bool readString(QChar quote, Token* t, QString* error)
    {
        const int start = i_++;
        QString v;
        while (i_ < s_.size()) {
            const QChar c = s_[i_++];
            if (c == quote) {
                t->kind = Tk::String;
                t->text = v;
                return true;
            }
            // A tilde as the very last character has nothing to escape. It is added as it is, and
            // the loop then ends in the unterminated string error.
            if (c == u'~' && i_ < s_.size()) {
                const QChar e = s_[i_++];
                switch (e.unicode()) {
                case 't': v += u'\t'; break;
                case 'n': v += u'\n'; break;
                case 'r': v += u'\r'; break;
                case 'f': v += u'\f'; break;
                case 'b': v += u'\b'; break;
                case 'v': v += u'\v'; break;
                default: v += e; break;   // ~" ~' ~~ and any other character itself
                }
                continue;
            }
            v += c;
        }
        *error = QStringLiteral("unterminated string starting at position %1").arg(start + 1);
        return false;
    }

    // Takes digits, an optional fraction and an optional exponent. A sign is never part of the
    // token; it comes as Plus or Minus and is handled by the parser.
    void readNumber(Token* t)
    {
        const int b = i_;
        while (i_ < s_.size() && s_[i_].isDigit())
            ++i_;
        if (i_ < s_.size() && s_[i_] == u'.') {
            ++i_;
            while (i_ < s_.size() && s_[i_].isDigit())
                ++i_;
        }
        if (i_ < s_.size() && (s_[i_] == u'e' || s_[i_] == u'E')) {
            // The exponent is tried with a separate index and taken only if a digit follows.
            // '2e+5' is one number, whereas '2e' gives the number 2 and the identifier e, which
            // the parser then rejects.
            int j = i_ + 1;
            if (j < s_.size() && (s_[j] == u'+' || s_[j] == u'-'))
                ++j;
            if (j < s_.size() && s_[j].isDigit()) {
                i_ = j;
                while (i_ < s_.size() && s_[i_].isDigit())
                    ++i_;
            }
        }
        t->kind = Tk::Number;
        t->text = s_.mid(b, i_ - b);
    }

    // Only a reference is held, so the text must outlive the lexer. The tokens own their strings
    // and do not depend on it.
    const QString& s_;
    int i_ = 0;
};

SType typeOfValue(const Value& v) { return staticTypeOf(v.type()); }

// One method per precedence level, each calling the next tighter one: or, and, not, comparison,
// additive, multiplicative, sign, power, primary. For 'not a + 1 = b' that yields not ((a + 1) =
// b). A null node means failure with the message already recorded, so each caller passes it up
// without adding its own. Finished compound nodes go through seal(), which keeps their height
// within the limit.
class Parser {
public:
    // The list must not be empty and must end with End: peek() and next() index it without testing
    // for that.
    Parser(std::vector<Token> tokens, QString* error) : t_(std::move(tokens)), error_(error) {}

    std::unique_ptr<Node> parseAll()
    {
        auto n = parseOr();
        if (!n)
            return nullptr;
        // A complete expression may still be followed by leftovers. Without this test 'a b' would
        // be accepted as just a.
        if (peek().kind != Tk::End)
            return fail(QStringLiteral("unexpected %1").arg(describe(peek())));
        return n;
    }

private:
    const Token& peek(int ahead = 0) const
    {
        // Looking beyond the end yields the End token again, so a lookahead needs no bounds check
        // by its caller.
        const size_t k = std::min(p_ + size_t(ahead), t_.size() - 1);
        return t_[k];
    }
    // Returns the consumed token and never moves past End. The reference stays valid after further
    // calls because the token list is not changed while parsing; several methods keep using a
    // token after stepping over it.
    const Token& next() { const Token& t = t_[p_]; if (p_ + 1 < t_.size()) ++p_; return t; }
    bool isWord(const char* w, int ahead = 0) const
    {
        const Token& t = peek(ahead);
        return t.kind == Tk::Ident && t.text == QLatin1String(w);
    }
    bool acceptWord(const char* w)
    {
        if (!isWord(w))
            return false;
        next();
        return true;
    }
    bool accept(Tk k)
    {
        if (peek().kind != k)
            return false;
        next();
        return true;
    }

    static QString describe(const Token& t)
    {
        const QString at = QStringLiteral(" at position %1").arg(t.pos + 1);
        switch (t.kind) {
        case Tk::End: return QStringLiteral("end of expression");
        case Tk::Ident: return QStringLiteral("'%1'").arg(t.raw) + at;
        case Tk::Number: return QStringLiteral("'%1'").arg(t.text) + at;
        case Tk::String: return QStringLiteral("string") + at;
        case Tk::Hash: return QStringLiteral("'#%1'").arg(t.text) + at;
        default: return QStringLiteral("symbol") + at;
        }
    }

    // Returns null so that a method can report and leave in one statement. The first message is
    // kept, since it is the one closest to the cause.
    std::unique_ptr<Node> fail(const QString& message)
    {
        if (error_ && error_->isEmpty())
            *error_ = message;
        failed_ = true;
        return nullptr;
    }
    // Consumes the token if it matches. On false the error is already set, and the caller only has
    // to return null.
    bool expect(Tk k, const char* what)
    {
        if (accept(k))
            return true;
        fail(QStringLiteral("'%1' expected, found %2").arg(QLatin1String(what), describe(peek())));
        return false;
    }

    static std::unique_ptr<Node> make(Op op, int pos)
    {
        auto n = std::make_unique<Node>();
        n->op = op;
        n->pos = pos;
        return n;
    }
    std::unique_ptr<Node> binary(Op op, std::unique_ptr<Node> a, std::unique_ptr<Node> b, int pos)
    {
        auto n = make(op, pos);
        n->kids.push_back(std::move(a));
        n->kids.push_back(std::move(b));
        return seal(std::move(n));
    }

    // Sets a finished node's height from its parts; a tree higher than
    // MaxTreeHeight is refused.
    std::unique_ptr<Node> seal(std::unique_ptr<Node> n)
    {
        if (!n)
            return nullptr;
        int below = 0;
        // Some parts are optional, such as the upper bound of a case test or the else branch, so
        // null is skipped.
        const auto see = [&below](const std::unique_ptr<Node>& k) {
            if (k)
                below = std::max(below, k->height);
        };
        for (const auto& k : n->kids)
            see(k);
        for (const auto& arm : n->arms) {
            for (const auto& t : arm.tests) {
                see(t.a);
                see(t.b);
            }
            see(arm.result);
        }
        see(n->elseNode);
        n->height = below + 1;
        // The depth counter cannot replace this test. A chain like a = b = c = d is built in a
        // loop without recursion, yet each further comparison puts the tree so far one level
        // lower.
        if (n->height > MaxTreeHeight)
            return tooDeep();
        return n;
    }

    std::unique_ptr<Node> tooDeep() { return fail(QStringLiteral("expression nested too deeply")); }

    // Raises the counter for the lifetime of a scope, so every early return lowers it again.
    // Callers test the limit right after creating the guard.
    struct DepthGuard {
        explicit DepthGuard(int& d) : d_(d) { ++d_; }
        ~DepthGuard() { --d_; }
        int& d_;
    };

    std::unique_ptr<Node> parseOr()
    {
        // Every bracket, argument and list item comes through here, so this is where most nesting
        // is counted. The outermost call is level 1, so 199 nested brackets pass and the 200th is
        // refused. A nested function call uses two levels, one in parseCall and one for its
        // argument.
        DepthGuard g(depth_);
        if (depth_ > MaxDepth)
            return tooDeep();
        return parseLogical(Op::Or, "or", &Parser::parseAnd);
    }

    std::unique_ptr<Node> parseAnd() { return parseLogical(Op::And, "and", &Parser::parseNot); }

    // a or b or c: one node over all operands, however long the chain.
    std::unique_ptr<Node> parseLogical(Op op, const char* word, std::unique_ptr<Node> (Parser::*operand)())
    {
        // Without the operator word the operand is returned as it is, so levels that are not used
        // add no node to the tree.
        auto a = (this->*operand)();
        if (!a || !isWord(word))
            return a;
        auto n = make(op, peek().pos);
        n->kids.push_back(std::move(a));
        while (acceptWord(word)) {
            auto b = (this->*operand)();
            if (!b)
                return nullptr;
            n->kids.push_back(std::move(b));
        }
        return seal(std::move(n));
    }

    std::unique_ptr<Node> parseNot()
    {
        // Binds looser than comparison: 'not a = b' means not (a = b). It calls itself, so 'not
        // not a' works and each word counts against the depth limit.
        if (isWord("not")) {
            DepthGuard g(depth_);
            if (depth_ > MaxDepth)
                return tooDeep();
            const int pos = next().pos;
            auto a = parseNot();
            if (!a)
                return nullptr;
            auto n = make(Op::Not, pos);
            n->kids.push_back(std::move(a));
            return seal(std::move(n));
        }
        return parseComparison();
    }

    std::unique_ptr<Node> parseComparison()
    {
        // Comparisons are left-associative: each result becomes the left side of the next, so a =
        // b = c is (a = b) = c.
        auto a = parseAdditive();
        while (a) {
            const Token& t = peek();
            Op op;
            switch (t.kind) {
            case Tk::Eq: op = Op::Eq; break;
            case Tk::Ne: op = Op::Ne; break;
            case Tk::Lt: op = Op::Lt; break;
            case Tk::Le: op = Op::Le; break;
            case Tk::Gt: op = Op::Gt; break;
            case Tk::Ge: op = Op::Ge; break;
            default:
                if (isWord("like")) {
                    op = Op::Like;
                } else if (isWord("not") && isWord("like", 1)) {
                    next();
                    op = Op::NotLike;
                } else if (isWord("in")) {
                    op = Op::In;
                } else if (isWord("not") && isWord("in", 1)) {
                    next();
                    op = Op::NotIn;
                } else {
                    return a;
                }
            }
            const int pos = next().pos;
            if (op == Op::In || op == Op::NotIn) {
                // The first kid is the value being looked for, the rest are the list items.
                auto n = make(op, pos);
                n->kids.push_back(std::move(a));
                if (!expect(Tk::LParen, "("))
                    return nullptr;
                // At least one item is required: 'a in ()' fails because no expression can start
                // with a closing bracket.
                do {
                    auto item = parseOr();
                    if (!item)
                        return nullptr;
                    n->kids.push_back(std::move(item));
                } while (accept(Tk::Comma));
                if (!expect(Tk::RParen, ")"))
                    return nullptr;
                a = seal(std::move(n));
                // Goes round again, so the result can itself be compared, as in a in (1, 2) =
                // true.
                continue;
            }
            auto b = parseAdditive();
            if (!b)
                return nullptr;
            a = binary(op, std::move(a), std::move(b), pos);
        }
        return a;
    }

    std::unique_ptr<Node> parseAdditive()
    {
        return parseArith(Tk::Plus, Op::Add, Tk::Minus, Op::Sub, &Parser::parseMultiplicative);
    }

    std::unique_ptr<Node> parseMultiplicative()
    {
        return parseArith(Tk::Star, Op::Mul, Tk::Slash, Op::Div, &Parser::parseUnary);
    }

    // a + b - c: one Arith node over all operands, however long the chain.
    std::unique_ptr<Node> parseArith(Tk tk1, Op op1, Tk tk2, Op op2, std::unique_ptr<Node> (Parser::*operand)())
    {
        auto a = (this->*operand)();
        if (!a || (peek().kind != tk1 && peek().kind != tk2))
            return a;
        // Keeps one link fewer than kids, where links[i] joins kids[i] and kids[i + 1]. For a + b
        // - c the kids are a, b, c and the links Add, Sub. Evaluation order is therefore left to
        // right in list order, and the tree stays flat.
        auto n = make(Op::Arith, peek().pos);
        n->kids.push_back(std::move(a));
        while (peek().kind == tk1 || peek().kind == tk2) {
            const Token& t = next();
            n->links.push_back({t.kind == tk1 ? op1 : op2, t.pos});
            auto b = (this->*operand)();
            if (!b)
                return nullptr;
            n->kids.push_back(std::move(b));
        }
        return seal(std::move(n));
    }

    std::unique_ptr<Node> parseUnary()
    {
        // A sign binds looser than the power operator: -2^2 is read as -(2^2), that is -4. A plus
        // sign is consumed but leaves no node.
        if (peek().kind == Tk::Minus || peek().kind == Tk::Plus) {
            DepthGuard g(depth_);
            if (depth_ > MaxDepth)
                return tooDeep();
            const Token& t = next();
            const bool minus = t.kind == Tk::Minus;
            const int pos = t.pos;
            auto a = parseUnary();
            if (!a || !minus)
                return a;
            auto n = make(Op::Neg, pos);
            n->kids.push_back(std::move(a));
            return seal(std::move(n));
        }
        return parsePower();
    }

    std::unique_ptr<Node> parsePower()
    {
        auto a = parsePrimary();
        if (a && peek().kind == Tk::Caret) {
            DepthGuard g(depth_);
            if (depth_ > MaxDepth)
                return tooDeep();
            const int pos = next().pos;
            // Going back to the sign level also admits a signed exponent, as in 2^-1.
            auto b = parseUnary();   // right-associative: 2^3^2 = 2^(3^2)
            if (!b)
                return nullptr;
            a = binary(Op::Pow, std::move(a), std::move(b), pos);
        }
        return a;
    }

    // name[-1]: optional relative row after a column reference.
    bool parseOffset(Node* n)
    {
        // The offset is optional, so a missing bracket is success and leaves the node's offset at
        // its default. False always means that an error has been recorded.
        if (!accept(Tk::LBracket))
            return true;
        bool negative = false;
        if (accept(Tk::Minus))
            negative = true;
        else
            accept(Tk::Plus);
        if (peek().kind != Tk::Number) {
            fail(QStringLiteral("row offset expected, found %1").arg(describe(peek())));
            return false;
        }
        bool ok = false;
        // Only whole numbers convert, so price[1.5] is refused as a bad offset. The sign was read
        // separately: price[-1] stores -1.
        const int v = next().text.toInt(&ok);
        if (!ok) {
            fail(QStringLiteral("bad row offset"));
            return false;
        }
        n->offset = negative ? -v : v;
        return expect(Tk::RBracket, "]");
    }

    std::unique_ptr<Node> parsePrimary()
    {
        const Token& t = peek();
        switch (t.kind) {
        case Tk::Number: {
            next();
            auto n = make(Op::Const, t.pos);
            n->value = numberLiteral(t.text);
            // numberLiteral has no error channel of its own; a null value is its sign of failure.
            if (n->value.isNull())
                return fail(QStringLiteral("bad number '%1' at position %2").arg(t.text).arg(t.pos + 1));
            n->stype = SType::Number;
            return n;
        }
        case Tk::String: {
            next();
            auto n = make(Op::Const, t.pos);
            n->value = Value(t.text);
            n->stype = SType::String;
            return n;
        }
        case Tk::Hash: {
            next();
            auto n = make(Op::Column, t.pos);
            bool ok = false;
            n->column = t.text.toInt(&ok);
            // Columns count from 1, so #0 is refused, as is a number too large for int.
            if (!ok || n->column < 1)
                return fail(QStringLiteral("bad column number #%1").arg(t.text));
            n->byNumber = true;
            n->name = QLatin1Char('#') + t.text;
            if (!parseOffset(n.get()))
                return nullptr;
            return n;
        }
        case Tk::LParen: {
            next();
            // Brackets leave no node of their own. Their effect is only in the shape of the tree.
            auto n = parseOr();
            if (!n)
                return nullptr;
            if (!expect(Tk::RParen, ")"))
                return nullptr;
            return n;
        }
        case Tk::Ident: {
            const QString word = t.text;
            const int pos = t.pos;
            next();
            // The bracket is tested before the word itself, so a function name without one is
            // still usable as a column: date(x) is a call, date alone a column.
            if (peek().kind == Tk::LParen)
                return parseCall(word, pos);
            if (word == QLatin1String("true") || word == QLatin1String("false")) {
                auto n = make(Op::Const, pos);
                n->value = Value(word == QLatin1String("true"));
                n->stype = SType::Boolean;
                return n;
            }
            // Without this, a stray keyword as in 'a + and' would pass as a column name and the
            // mistake would show up much later, if at all.
            if (isReservedWord(word))
                return fail(QStringLiteral("unexpected '%1' at position %2").arg(word).arg(pos + 1));
            auto n = make(Op::Column, pos);
            n->name = word;
            if (!parseOffset(n.get()))
                return nullptr;
            return n;
        }
        default:
            return fail(QStringLiteral("unexpected %1").arg(describe(t)));
        }
    }

    // Words with a meaning only in certain places, such as is, to, all or page, are not listed, so
    // columns may bear these names.
    static bool isReservedWord(const QString& w)
    {
        static const QStringList words = {QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not"),
                                          QStringLiteral("like"), QStringLiteral("in"), QStringLiteral("when"),
                                          QStringLiteral("then"), QStringLiteral("else"), QStringLiteral("for")};
        return words.contains(w);
    }

    // Picks the representation by spelling: 1e3 is a double, 12 a whole number, 1.5 an exact
    // decimal. Whole numbers beyond 64 bits go on to Decimal, and what Decimal cannot hold goes on
    // to double. An empty Value means that nothing fitted.
    static Value numberLiteral(const QString& text)
    {
        if (text.contains(u'e') || text.contains(u'E')) {
            bool ok = false;
            const double d = text.toDouble(&ok);
            return ok ? Value(d) : Value();
        }
        if (!text.contains(u'.')) {
            bool ok = false;
            const qint64 v = text.toLongLong(&ok);
            if (ok)
                return Value(v);   // Long, or Decimal beyond 32 bits
        }
        if (const auto d = Decimal::parse(text))
            return Value(*d);
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok ? Value(d) : Value();
    }

    // Takes over the node, appends the arguments to its kids and hands it back, or null on
    // failure. An empty list is accepted here; the caller checks the count. A trailing comma is an
    // error, since another expression must follow it.
    std::unique_ptr<Node> parseArgs(std::unique_ptr<Node> n)
    {
        // '(' already current
        next();
        if (accept(Tk::RParen))
            return n;
        do {
            auto a = parseOr();
            if (!a)
                return nullptr;
            n->kids.push_back(std::move(a));
        } while (accept(Tk::Comma));
        if (!expect(Tk::RParen, ")"))
            return nullptr;
        return n;
    }

    // Wraps every kind of call, so parseCallBody and the methods it uses may return unsealed
    // nodes. A null from them passes through seal() unchanged.
    std::unique_ptr<Node> parseCall(const QString& name, int pos)
    {
        DepthGuard g(depth_);
        if (depth_ > MaxDepth)
            return tooDeep();
        return seal(parseCallBody(name, pos));
    }

    // The order matters: if, case and the aggregates have a syntax of their own and are not in the
    // function table, so they have to be recognised before the lookup reports an unknown name.
    std::unique_ptr<Node> parseCallBody(const QString& name, int pos)
    {
        if (name == QLatin1String("if")) {
            auto n = parseArgs(make(Op::If, pos));
            if (!n)
                return nullptr;
            if (n->kids.size() != 3)
                return fail(QStringLiteral("if() takes 3 arguments (position %1)").arg(pos + 1));
            return n;
        }
        if (name == QLatin1String("case"))
            return parseCase(pos);
        Agg agg;
        if (aggregateByName(name, &agg))
            return parseAggregate(name, agg, pos);

        const FunctionInfo* info = findFunction(name);
        if (!info)
            return fail(QStringLiteral("unknown function '%1' at position %2").arg(name).arg(pos + 1));
        auto n = make(Op::Call, pos);
        n->fn = info->fn;
        n->name = name;
        n = parseArgs(std::move(n));
        if (!n)
            return nullptr;
        const int argc = int(n->kids.size());
        // A negative maximum means no upper limit. callPure reads its arguments by index and
        // relies on this test: left('abc') is stopped here because it needs two.
        if (argc < info->minArgs || (info->maxArgs >= 0 && argc > info->maxArgs))
            return fail(QStringLiteral("wrong number of arguments for %1() at position %2").arg(name).arg(pos + 1));
        return n;
    }

    static bool aggregateByName(const QString& name, Agg* agg)
    {
        static const QHash<QString, Agg> map = {
            {QStringLiteral("sum"), Agg::Sum},     {QStringLiteral("count"), Agg::Count},
            {QStringLiteral("avg"), Agg::Avg},     {QStringLiteral("max"), Agg::Max},
            {QStringLiteral("min"), Agg::Min},     {QStringLiteral("first"), Agg::First},
            {QStringLiteral("last"), Agg::Last},
        };
        const auto it = map.find(name);
        if (it == map.end())
            return false;
        *agg = *it;
        return true;
    }

    // sum([distinct] x [for all|page|group n] [distinct]); max/min(a, b) are scalar.
    std::unique_ptr<Node> parseAggregate(const QString& name, Agg agg, int pos)
    {
        next();   // (
        auto n = make(Op::Aggregate, pos);
        n->agg = agg;
        n->name = name;
        // Read before the argument, since distinct is not reserved and would otherwise be taken
        // for a column. It may also come at the end; both places set the same flag.
        if (acceptWord("distinct"))
            n->distinct = true;
        auto arg = parseOr();
        if (!arg)
            return nullptr;
        // Whether max or min is an aggregate or a plain comparison is known only once a comma
        // follows the first argument. Then the aggregate node is dropped and a Call on the two
        // values is returned instead. A third argument fails at the closing bracket, and after
        // distinct the comma itself does.
        if ((agg == Agg::Max || agg == Agg::Min) && !n->distinct && peek().kind == Tk::Comma) {
            next();
            auto b = parseOr();
            if (!b)
                return nullptr;
            if (!expect(Tk::RParen, ")"))
                return nullptr;
            auto c = make(Op::Call, pos);
            c->fn = agg == Agg::Max ? Fn::Max2 : Fn::Min2;
            c->name = name;
            c->kids.push_back(std::move(arg));
            c->kids.push_back(std::move(b));
            return c;
        }
        n->kids.push_back(std::move(arg));
        // With no 'for' part the range keeps the node's default. The argument stops before the
        // word because for is reserved and is no operator.
        if (acceptWord("for")) {
            if (acceptWord("all")) {
                n->range = Range::All;
            } else if (acceptWord("page")) {
                n->range = Range::Page;
            } else if (acceptWord("group")) {
                n->range = Range::Group;
                if (peek().kind != Tk::Number)
                    return fail(QStringLiteral("group number expected after 'for group' at position %1")
                                    .arg(peek().pos + 1));
                bool ok = false;
                n->groupLevel = next().text.toInt(&ok);
                // Groups count from 1; 'for group 0' and fractions are refused.
                if (!ok || n->groupLevel < 1)
                    return fail(QStringLiteral("bad group number in %1()").arg(name));
            } else {
                return fail(QStringLiteral("'all', 'page' or 'group n' expected after 'for', found %1")
                                .arg(describe(peek())));
            }
        }
        if (acceptWord("distinct"))
            n->distinct = true;
        if (!expect(Tk::RParen, ")"))
            return nullptr;
        // Reached only by true aggregates. The two-argument form has already returned and carries
        // no cache.
        n->cache = std::make_unique<AggCache>();
        return n;
    }

    // case(x when a then b when c, d then e when 1 to 5 then f when is > 9 then g else h)
    std::unique_ptr<Node> parseCase(int pos)
    {
        next();   // (
        auto n = make(Op::Case, pos);
        auto subject = parseOr();
        if (!subject)
            return nullptr;
        // The subject is the only kid; tests and results live in the arms, the fallback in
        // elseNode.
        n->kids.push_back(std::move(subject));
        if (!isWord("when"))
            return fail(QStringLiteral("'when' expected in case(), found %1").arg(describe(peek())));
        while (acceptWord("when")) {
            CaseArm arm;
            // One arm may hold several tests separated by commas: 'when 1, 2 then x' gives one arm
            // with two tests and a single result.
            do {
                CaseTest test;
                if (acceptWord("is")) {
                    test.kind = CaseTest::Is;
                    switch (peek().kind) {
                    case Tk::Eq: test.is = Op::Eq; break;
                    case Tk::Ne: test.is = Op::Ne; break;
                    case Tk::Lt: test.is = Op::Lt; break;
                    case Tk::Le: test.is = Op::Le; break;
                    case Tk::Gt: test.is = Op::Gt; break;
                    case Tk::Ge: test.is = Op::Ge; break;
                    default:
                        return fail(QStringLiteral("comparison expected after 'is', found %1").arg(describe(peek())));
                    }
                    next();
                    test.a = parseAdditive();
                    if (!test.a)
                        return nullptr;
                } else {
                    // Test values stop below the comparison level, so the parser next expects a
                    // comma, 'to' or 'then'. A comparison such as 'when a = 1' needs brackets
                    // around it or the form with 'is'.
                    test.a = parseAdditive();
                    if (!test.a)
                        return nullptr;
                    // '1 to 5' stores 1 in a and 5 in b. For the other kinds of test b stays null.
                    if (acceptWord("to")) {
                        test.kind = CaseTest::Between;
                        test.b = parseAdditive();
                        if (!test.b)
                            return nullptr;
                    }
                }
                arm.tests.push_back(std::move(test));
            } while (accept(Tk::Comma));
            if (!acceptWord("then"))
                return fail(QStringLiteral("'then' expected in case(), found %1").arg(describe(peek())));
            // Results are full expressions. They end by themselves at the next when, at else or at
            // the closing bracket, as none of these continues an expression.
            arm.result = parseOr();
            if (!arm.result)
                return nullptr;
            n->arms.push_back(std::move(arm));
        }
        // Without an else branch elseNode stays null, so code walking the tree has to expect that.
        if (acceptWord("else")) {
            n->elseNode = parseOr();
            if (!n->elseNode)
                return nullptr;
        }
        if (!expect(Tk::RParen, ")"))
            return nullptr;
        return n;
    }

    std::vector<Token> t_;
    // Index of the current token; it stops at the End token and never passes it.
    size_t p_ = 0;
    QString* error_;
    bool failed_ = false;
    // Current nesting level, changed only through DepthGuard.
    int depth_ = 0;
};

}  // namespace

// Runs the lexer, checks the size, then parses. On failure it returns null with a message; on
// success the caller owns the tree, which keeps no reference to the text.
std::unique_ptr<Node> parseExpression(const QString& text, QString* error)
{
    QString local;
    // The caller may pass null for the error. A local string then takes the messages, so the code
    // below can write without testing.
    QString* err = error ? error : &local;
    // Needed for more than tidiness: fail() writes only into an empty string, so a text left from
    // an earlier call would hide the new message.
    err->clear();
    std::vector<Token> tokens;
    Lexer lexer(text);
    if (!lexer.run(&tokens, err))
        return nullptr;
    // The End token alone means the text was empty or held nothing but blanks and comments.
    if (tokens.size() == 1) {
        *err = QStringLiteral("empty expression");
        return nullptr;
    }
    if (tokens.size() > MaxTokens) {
        *err = QStringLiteral("expression too long");
        return nullptr;
    }
    Parser parser(std::move(tokens), err);
    auto n = parser.parseAll();
    // Makes sure that a null result comes with some message, whatever path led to it.
    if (!n && err->isEmpty())
        *err = QStringLiteral("invalid expression");
    return n;
}

SType staticTypeOfValue(const Value& v) { return typeOfValue(v); }

// Folds the numeric types into one Number, because the expression language does not tell them
// apart statically. Types not named here are Unknown.
SType staticTypeOf(Type t)
{
    switch (t) {
    case Type::Integer: case Type::UInt: case Type::Long: case Type::ULong:
    case Type::Real: case Type::Double: case Type::Decimal:
        return SType::Number;
    case Type::String: return SType::String;
    case Type::Date: return SType::Date;
    case Type::DateTime: return SType::DateTime;
    case Type::Time: return SType::Time;
    case Type::Boolean: return SType::Boolean;
    default: return SType::Unknown;
    }
}

}  // namespace rt::dw
