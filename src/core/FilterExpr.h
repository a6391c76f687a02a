#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

// The system's data-set filter texts, evaluated on loaded rows:
//   Type like '01%' and (Name = 'A''B' or not Price > 3.5)
// like: % any run, _ one character, case-insensitive; comparisons of a field
// with a number compare numerically, otherwise as text without regard to case.
// A null field is "" as text; a field that holds no number (null, empty or
// other text) is neither equal to, less nor greater than any number, so
// only "<>" holds for it. Booleans count as 1 and 0.
class FilterExpr {
public:
    using FieldLookup = std::function<QVariant(const QString &field)>;

    // Throws AppError("过滤条件有误：...") on a text that does not parse.
    static FilterExpr parse(const QString &text);
    bool matches(const FieldLookup &field) const;
    bool isEmpty() const { return !m_root; }

    // The fields the text names, each once (spelled as first written, matched
    // without regard to case). Evaluating many rows through matchesSlots
    // spares a name lookup per field and row: value(i) is fields()[i].
    const QStringList &fields() const { return m_fields; }
    using SlotLookup = std::function<QVariant(int slot)>;
    bool matchesSlots(const SlotLookup &value) const;

    struct Node;
private:
    std::shared_ptr<const Node> m_root;
    QStringList m_fields;
};

// "%" any run, "_" one character, case-insensitive; also used by the SQL-like
// checks elsewhere.
bool LikeMatch(const QString &value, const QString &pattern);
