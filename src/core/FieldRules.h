#pragma once
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

struct FieldDef;

// The rules of the schema (Schema.h) a value meets before it is stored, so
// that nothing is stored longer than its column allows (SQLite would take
// it, PostgreSQL would refuse it) or cut short without a word, and no price
// or quantity goes below zero. A refusal throws AppError that names the
// field by the caption the operator knows it by.

// caption is asked only for a refusal.
using CaptionFn = std::function<QString()>;

// Text longer than the column holds.
void CheckTextFits(const FieldDef &def, const CaptionFn &caption, const QVariant &value);
// A number below zero in a field that may not be negative.
void CheckNotNegative(const FieldDef &def, const CaptionFn &caption, const QVariant &value);

// Characters as both databases count them for a varchar column: code
// points, not UTF-16 units.
int CharacterCount(const QString &text);

// The column titles of a table's grid layout (FieldShow: Field -> Name),
// keyed by the lower-case field name; empty when the table has none or
// FieldShow cannot be read.
QHash<QString, QString> GridCaptions(const QSqlDatabase &db, const QString &table);
