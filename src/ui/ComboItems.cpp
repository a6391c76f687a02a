#include "ComboItems.h"
#include "SqlName.h"
#include <QComboBox>

void LoadComboItems(QComboBox *box, const ScratchQuery &qry, const QString &table,
                    const QString &typeValue, const QString &field)
{
    const QString f = CheckedSqlName(field);
    // Ordered by ID so both databases list the rows alike: PostgreSQL would
    // move an edited row to the end.
    const QList<QSqlRecord> rows = qry.select(
        QStringLiteral("select %1 from %2 where type = ? order by ID").arg(f, CheckedSqlName(table)), {typeValue});
    QStringList items;
    for (const QSqlRecord &row : rows)
        items.append(row.value(0).toString());
    box->clear();
    box->addItems(items);
}
