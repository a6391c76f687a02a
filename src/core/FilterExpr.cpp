/*
 * Parses the system's filter text into an immutable tree of And, Or, Not, Compare and Like nodes
 * and tests rows against it. The Parser keeps one lookahead token and descends from or (lowest
 * precedence) through and and not to parenthesized groups and single conditions. Each field name
 * gets a slot in the expression's field list, with case-insensitive de-duplication, so evaluation
 * asks the caller for values by slot index. Like patterns are classified once at parse time: plain
 * prefix, suffix, contains or exact matches use QString's case-insensitive search, and the rest
 * use a backtracking wildcard matcher.
 */
#include "FilterExpr.h"
#include "AppError.h"

namespace {

// --- like ----------------------------------------------------------------

inline QChar fold(QChar c) { return c.toCaseFolded(); }

// Anchored match of a case-folded pattern; on a mismatch after "%" the
// scan resumes one character further, so no recursion and no allocation.
bool wildMatch(const QString &value, const QString &foldedPattern)
{
    // star is the last "%" seen in the pattern and mark is the value position where it began to
    // match; on a mismatch the "%" absorbs one more character. Trace of "abc" against "a%c": "a"
    // matches; "%" sets star=1, mark=1; "c" fails on "b", so i=mark=2; "c" matches, and i=3 with
    // j=3 gives true.
    const QChar *s = value.constData();
    const QChar *p = foldedPattern.constData();
    const int n = value.size(), m = foldedPattern.size();
    int i = 0, j = 0, star = -1, mark = 0;
    while (i < n) {
        if (j < m && p[j] == QLatin1Char('%')) {
            star = j++;
            mark = i;
        } else if (j < m && (p[j] == QLatin1Char('_') || p[j] == fold(s[i]))) {
            ++i;
            ++j;
        } else if (star >= 0) {
            j = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    // Trailing "%" signs match the empty rest; "%%" matches "".
    while (j < m && p[j] == QLatin1Char('%'))
        ++j;
    return j == m;
}

// Search and tree filters are almost always '%text%' or 'text%'; those go
// through QString's own case-insensitive search.
struct LikePattern {
    enum Kind { General, Contains, Prefix, Suffix, Exact };
    Kind kind = Exact;
    QString text; // the literal part, or the folded pattern for General

    // Examples: "%abc%" is Contains "abc", "abc%" Prefix, "%abc" Suffix, "a%b" General, any "_"
    // General. A lone "%" has no trailing part (size must exceed 1), so it becomes Suffix with
    // empty text and matches every value.
    explicit LikePattern(const QString &pattern = QString())
    {
        if (pattern.contains(QLatin1Char('_'))) {
            kind = General;
        } else {
            const bool lead = pattern.startsWith(QLatin1Char('%'));
            const bool trail = pattern.size() > (lead ? 1 : 0) && pattern.endsWith(QLatin1Char('%'));
            const QString inner = pattern.mid(lead ? 1 : 0, pattern.size() - (lead ? 1 : 0) - (trail ? 1 : 0));
            if (inner.contains(QLatin1Char('%')))
                kind = General;
            else if (lead && trail)
                kind = Contains;
            else if (lead)
                kind = Suffix;
            else if (trail)
                kind = Prefix;
            else
                kind = Exact;
            text = inner;
        }
        // General keeps the whole folded pattern; wildMatch folds each value character as it
        // compares.
        if (kind == General)
            text = pattern.toCaseFolded();
    }

    bool match(const QString &v) const
    {
        switch (kind) {
        case Contains: return v.contains(text, Qt::CaseInsensitive);
        case Prefix: return v.startsWith(text, Qt::CaseInsensitive);
        case Suffix: return v.endsWith(text, Qt::CaseInsensitive);
        case Exact: return v.compare(text, Qt::CaseInsensitive) == 0;
        case General: break;
        }
        return wildMatch(v, text);
    }
};

// --- values ----------------------------------------------------------------

bool isNumericType(const QVariant &v)
{
    // Bool counts as numeric, so two boolean or integer fields compare by value.
    switch (static_cast<int>(v.type())) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// A number for a numeric comparison; false for null, empty and other text.
bool toNumber(const QVariant &v, double *out)
{
    // Text is trimmed and then parsed: " 12 " gives 12, while "" and "abc" give false.
    if (v.isNull())
        return false;
    if (v.type() == QVariant::Bool) {
        *out = v.toBool() ? 1 : 0;
        return true;
    }
    if (isNumericType(v)) {
        *out = v.toDouble();
        return true;
    }
    bool ok = false;
    *out = v.toString().trimmed().toDouble(&ok);
    return ok;
}

QString toText(const QVariant &v)
{
    // NULL becomes empty text, so in a text comparison it equals ''.
    return v.isNull() ? QString() : v.toString();
}

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// Maps a three-way result (negative, zero, positive) onto the operator.
bool holds(Op op, int cmp)
{
    switch (op) {
    case Op::Eq: return cmp == 0;
    case Op::Ne: return cmp != 0;
    case Op::Lt: return cmp < 0;
    case Op::Gt: return cmp > 0;
    case Op::Le: return cmp <= 0;
    case Op::Ge: return cmp >= 0;
    }
    return false;
}

// slot indexes the expression's field list for Field; text and number hold literals.
struct Operand {
    enum Kind { Field, Text, Number };
    Kind kind = Text;
    int slot = -1;
    QString text;
    double number = 0;
};

} // namespace

// One node type serves every kind; kind selects which members are meaningful. Children are shared
// as const, so copies of an expression share one tree.
struct FilterExpr::Node {
    enum Kind { And, Or, Not, Compare, Like };
    Kind kind;
    std::shared_ptr<const Node> left, right; // And/Or: both; Not: left
    Operand a, b;                            // Compare: a op b; Like: a like pattern
    Op op = Op::Eq;
    LikePattern pattern;
    bool negated = false;                    // not like

    bool eval(const FilterExpr::SlotLookup &value) const;
};

namespace {

QVariant operandValue(const Operand &o, const FilterExpr::SlotLookup &value)
{
    switch (o.kind) {
    case Operand::Field: return value(o.slot);
    case Operand::Text: return o.text;
    case Operand::Number: return o.number;
    }
    return QVariant();
}

// Numeric when either side is a number literal or both values are numeric types. A side that does
// not convert (NULL, or text that is not a number) makes every operator false except <>: with
// Price NULL, "Price > 5" is false and "Price <> 5" is true. Otherwise both sides are compared as
// text without regard to case, so Name = 'abc' matches "ABC".
bool compare(const Operand &a, Op op, const Operand &b, const FilterExpr::SlotLookup &value)
{
    const QVariant va = operandValue(a, value);
    const QVariant vb = operandValue(b, value);
    const bool numeric = a.kind == Operand::Number || b.kind == Operand::Number
                         || (isNumericType(va) && isNumericType(vb));
    if (numeric) {
        double x, y;
        if (!toNumber(va, &x) || !toNumber(vb, &y))
            return op == Op::Ne;
        return holds(op, x < y ? -1 : (x > y ? 1 : 0));
    }
    return holds(op, QString::compare(toText(va), toText(vb), Qt::CaseInsensitive));
}

} // namespace

bool FilterExpr::Node::eval(const FilterExpr::SlotLookup &value) const
{
    switch (kind) {
    case And: return left->eval(value) && right->eval(value);
    case Or: return left->eval(value) || right->eval(value);
    case Not: return !left->eval(value);
    case Compare: return compare(a, op, b, value);
    // != on bools applies "not like": a match with negated set gives false.
    case Like: return pattern.match(toText(operandValue(a, value))) != negated;
    }
    return false;
}

// --- parser ----------------------------------------------------------------

namespace {

// pos is the token's start in the text; error messages show it 1-based.
struct Token {
    enum Kind { End, Ident, Keyword, String, Number, Oper, LParen, RParen };
    Kind kind = End;
    QString text; // identifier, keyword (lower case), string value, operator
    double number = 0;
    int pos = 0;  // 0-based position in the text
};

bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

class Parser {
public:
    // Reading the first token here means m_tok always holds the lookahead the parse functions
    // inspect.
    Parser(const QString &text, QStringList *fields) : m_text(text), m_fields(fields) { advance(); }

    // Anything left after a full expression is refused: "a = 1 b" stops at "b" and the message
    // quotes "b" onward.
    std::shared_ptr<const FilterExpr::Node> parseAll()
    {
        auto root = parseOr();
        if (m_tok.kind != Token::End)
            fail(QStringLiteral("多余的内容“%1”").arg(m_text.mid(m_tok.pos)));
        return root;
    }

private:
    using NodePtr = std::shared_ptr<const FilterExpr::Node>;

    // Reports the current token's 1-based position and the whole filter text.
    [[noreturn]] void fail(const QString &what) const
    {
        throw AppError(QStringLiteral("过滤条件有误：%1（位置 %2）：%3")
                           .arg(what).arg(m_tok.pos + 1).arg(m_text));
    }

    bool isKeyword(const char *word) const
    {
        return m_tok.kind == Token::Keyword && m_tok.text == QLatin1String(word);
    }

    // Skips blanks, then chooses by the first character: quote, digit or "." followed by a digit,
    // letter or "_", "[", a parenthesis, or else an operator. At the end of the text the token is
    // End, with pos equal to the length.
    void advance()
    {
        const int n = m_text.size();
        while (m_pos < n && m_text[m_pos].isSpace())
            ++m_pos;
        m_tok = Token();
        m_tok.pos = m_pos;
        if (m_pos >= n)
            return;
        const QChar c = m_text[m_pos];
        if (c == QLatin1Char('\''))
            readString();
        else if (c.isDigit() || (c == QLatin1Char('.') && m_pos + 1 < n && m_text[m_pos + 1].isDigit()))
            readNumber();
        else if (isIdentStart(c))
            readIdent();
        else if (c == QLatin1Char('['))
            readBracketed();
        else if (c == QLatin1Char('('))
            single(Token::LParen);
        else if (c == QLatin1Char(')'))
            single(Token::RParen);
        else
            readOperator();
    }

    void single(Token::Kind kind)
    {
        m_tok.kind = kind;
        m_tok.text = m_text.mid(m_pos++, 1);
    }

    // A doubled quote stands for one quote: 'O''Brien' reads as O'Brien. Text without a closing
    // quote fails at the opening quote, and m_pos ends up past the closing quote.
    void readString()
    {
        QString value;
        int i = m_pos + 1;
        for (;;) {
            if (i >= m_text.size())
                fail(QStringLiteral("引号没有结束"));
            if (m_text[i] == QLatin1Char('\'')) {
                if (i + 1 < m_text.size() && m_text[i + 1] == QLatin1Char('\'')) {
                    value += QLatin1Char('\'');
                    i += 2;
                    continue;
                }
                break;
            }
            value += m_text[i++];
        }
        m_tok.kind = Token::String;
        m_tok.text = value;
        m_pos = i + 1;
    }

    // Digits with an optional fraction and no sign or exponent; "5." reads as 5. A letter, digit
    // or "_" right after the number is refused, as in "12abc".
    void readNumber()
    {
        int i = m_pos;
        while (i < m_text.size() && m_text[i].isDigit())
            ++i;
        if (i < m_text.size() && m_text[i] == QLatin1Char('.')) {
            ++i;
            while (i < m_text.size() && m_text[i].isDigit())
                ++i;
        }
        m_tok.kind = Token::Number;
        m_tok.text = m_text.mid(m_pos, i - m_pos);
        m_tok.number = m_tok.text.toDouble();
        m_pos = i;
        if (m_pos < m_text.size() && isIdentPart(m_text[m_pos]))
            fail(QStringLiteral("数字“%1”后面紧跟其他字符").arg(m_tok.text));
    }

    // Keywords are matched without regard to case and stored in lower case, so a field named "Or"
    // or "Like" has to be written in brackets.
    void readIdent()
    {
        int i = m_pos;
        while (i < m_text.size() && isIdentPart(m_text[i]))
            ++i;
        m_tok.text = m_text.mid(m_pos, i - m_pos);
        m_pos = i;
        const QString lower = m_tok.text.toLower();
        static const QStringList keywords = {"and", "or", "not", "like"};
        if (keywords.contains(lower)) {
            m_tok.kind = Token::Keyword;
            m_tok.text = lower;
        } else {
            m_tok.kind = Token::Ident;
        }
    }

    // "[Unit Price]" allows any characters up to the first "]", which is why a name can hold
    // spaces; the name is trimmed and cannot be empty.
    void readBracketed()
    {
        const int close = m_text.indexOf(QLatin1Char(']'), m_pos + 1);
        if (close < 0)
            fail(QStringLiteral("缺少“]”"));
        m_tok.kind = Token::Ident;
        m_tok.text = m_text.mid(m_pos + 1, close - m_pos - 1).trimmed();
        if (m_tok.text.isEmpty())
            fail(QStringLiteral("方括号中没有字段名"));
        m_pos = close + 1;
    }

    // Two-character operators come first so that "<=" is not read as "<" followed by "="; "-" is
    // returned only for a negative number and parseComparison refuses it.
    void readOperator()
    {
        static const char *const ops[] = {"<>", "<=", ">=", "!=", "=", "<", ">", "-"};
        for (const char *op : ops) {
            const QLatin1String s(op);
            if (m_text.midRef(m_pos, s.size()) == s) {
                m_tok.kind = Token::Oper;
                m_tok.text = s;
                m_pos += s.size();
                return;
            }
        }
        fail(QStringLiteral("无法识别的字符“%1”").arg(m_text[m_pos]));
    }

    NodePtr binary(FilterExpr::Node::Kind kind, NodePtr left, NodePtr right)
    {
        auto node = std::make_shared<FilterExpr::Node>();
        node->kind = kind;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    // Left-associative, and and binds tighter: "a=1 or b=2 and c=3" is a=1 or (b=2 and c=3).
    NodePtr parseOr()
    {
        NodePtr left = parseAnd();
        while (isKeyword("or")) {
            advance();
            left = binary(FilterExpr::Node::Or, left, parseAnd());
        }
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (isKeyword("and")) {
            advance();
            left = binary(FilterExpr::Node::And, left, parseNot());
        }
        return left;
    }

    // Recursion allows "not not x"; Not uses only the left child.
    NodePtr parseNot()
    {
        if (!isKeyword("not"))
            return parsePrimary();
        advance();
        return binary(FilterExpr::Node::Not, parseNot(), nullptr);
    }

    // A parenthesized group restarts at the lowest precedence and must end with ")".
    NodePtr parsePrimary()
    {
        if (m_tok.kind == Token::LParen) {
            advance();
            NodePtr inner = parseOr();
            if (m_tok.kind != Token::RParen)
                fail(QStringLiteral("缺少“)”"));
            advance();
            return inner;
        }
        return parseCondition();
    }

    // A "not" after the left operand must be followed by like ("Name not like 'a%'"); a "not"
    // before a condition is handled by parseNot. The pattern must be a quoted string, while either
    // operand of a comparison may be a field, text or number.
    NodePtr parseCondition()
    {
        auto node = std::make_shared<FilterExpr::Node>();
        node->a = parseOperand();
        bool negated = false;
        if (isKeyword("not")) {
            negated = true;
            advance();
            if (!isKeyword("like"))
                fail(QStringLiteral("“not”后面应为“like”"));
        }
        if (isKeyword("like")) {
            advance();
            if (m_tok.kind != Token::String)
                fail(QStringLiteral("“like”后面应为带引号的模式"));
            node->kind = FilterExpr::Node::Like;
            node->pattern = LikePattern(m_tok.text);
            node->negated = negated;
            advance();
            return node;
        }
        node->kind = FilterExpr::Node::Compare;
        node->op = parseComparison();
        node->b = parseOperand();
        return node;
    }

    // End of text and other tokens get different messages, so "Price" alone reads as an incomplete
    // condition.
    Op parseComparison()
    {
        if (m_tok.kind != Token::Oper || m_tok.text == QLatin1String("-"))
            fail(m_tok.kind == Token::End ? QStringLiteral("条件不完整，缺少比较运算符")
                                          : QStringLiteral("应为比较运算符"));
        const QString s = m_tok.text;
        advance();
        if (s == QLatin1String("=")) return Op::Eq;
        if (s == QLatin1String("<>") || s == QLatin1String("!=")) return Op::Ne;
        if (s == QLatin1String("<")) return Op::Lt;
        if (s == QLatin1String(">")) return Op::Gt;
        if (s == QLatin1String("<=")) return Op::Le;
        // ">=" is the only operator left at this point.
        return Op::Ge;
    }

    // A leading "-" is allowed only before a number and is applied to that token in place: "-5"
    // gives -5, and "- Price" is refused.
    Operand parseOperand()
    {
        Operand o;
        if (m_tok.kind == Token::Oper && m_tok.text == QLatin1String("-")) {
            advance();
            if (m_tok.kind != Token::Number)
                fail(QStringLiteral("“-”后面应为数字"));
            m_tok.number = -m_tok.number;
        }
        switch (m_tok.kind) {
        case Token::Ident:
            o.kind = Operand::Field;
            o.slot = slotOf(m_tok.text);
            break;
        case Token::String:
            o.kind = Operand::Text;
            o.text = m_tok.text;
            break;
        case Token::Number:
            o.kind = Operand::Number;
            o.number = m_tok.number;
            break;
        // fail never returns, so End does not fall through to the next message.
        case Token::End:
            fail(QStringLiteral("条件不完整"));
        default:
            fail(QStringLiteral("应为字段名、带引号的文字或数字，而不是“%1”").arg(m_tok.text));
        }
        advance();
        return o;
    }

    // Names that differ only in case share a slot and the first spelling is kept: "Price > 1 and
    // price < 9" uses one slot.
    int slotOf(const QString &field)
    {
        for (int i = 0; i < m_fields->size(); ++i)
            if (m_fields->at(i).compare(field, Qt::CaseInsensitive) == 0)
                return i;
        m_fields->append(field);
        return m_fields->size() - 1;
    }

    // A reference: the parser must not outlive the text passed to it, which parse() guarantees by
    // keeping the parser local.
    const QString &m_text;
    QStringList *m_fields;
    int m_pos = 0;
    Token m_tok;
};

} // namespace

// Blank or whitespace-only text gives an expression with no root, which matches every row.
FilterExpr FilterExpr::parse(const QString &text)
{
    FilterExpr expr;
    if (text.trimmed().isEmpty())
        return expr;
    Parser parser(text, &expr.m_fields);
    expr.m_root = parser.parseAll();
    return expr;
}

bool FilterExpr::matchesSlots(const SlotLookup &value) const
{
    // With no root every row matches; otherwise value is asked once per field operand that is
    // evaluated, and and/or stop early.
    return !m_root || m_root->eval(value);
}

bool FilterExpr::matches(const FieldLookup &field) const
{
    // Turns each slot back into the field name recorded at parse time, so the caller looks fields
    // up by name.
    return matchesSlots([&](int slot) { return field(m_fields.at(slot)); });
}

// The pattern is classified again on every call, with the same rules as a like in a filter.
bool LikeMatch(const QString &value, const QString &pattern)
{
    return LikePattern(pattern).match(value);
}
