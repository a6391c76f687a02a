#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

// The system's data-set filter texts, evaluated on loaded rows:
//   Type like '01%' and (Name = 'A''B' or not Price > 3.5)
// like: % any run, _ one character, case-insensitive; comparisons of a field
// with a number compare numerically, otherwise as text. A null field is "".
class FilterExpr {
public:
    using FieldLookup = std::function<QVariant(const QString &field)>;

    // Throws AppError("过滤条件有误：...") on a text that does not parse.
    static FilterExpr parse(const QString &text);
    bool matches(const FieldLookup &field) const;
    bool isEmpty() const { return !m_root; }

    struct Node;
private:
    std::shared_ptr<const Node> m_root;
};

// "%" any run, "_" one character, case-insensitive; also used by the SQL-like
// checks elsewhere.
bool LikeMatch(const QString &value, const QString &pattern);
