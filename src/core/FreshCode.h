#pragma once
#include <QSqlDatabase>
#include <QString>
#include <functional>

class DataSet;

// One transaction of a connection: rolled back unless committed, so a throw
// anywhere leaves nothing behind. Throws DbError when the database refuses
// to begin or to commit.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    void commit();
    void rollback();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    QSqlDatabase m_db;
    bool m_done = false;
};

// Saving a new record whose code the program proposed (goods, bills,
// projects, contacts). Between proposing a code and saving it another
// workstation may save the same one; the unique index on the code refuses
// the second, and the save takes the next free number and tries again.
//
// Runs store in one transaction of ds's connection; store starts by posting
// ds, a new record (DataSet::Insert) whose field holds a code made by
// makeCode. When the database refuses that record because its code is taken
// (DbError::Duplicate), or because another workstation holds the embedded
// database (DbError::Busy), the transaction is rolled back, the field gets
// the next code and store runs again, up to MaxCodeTries times in all; the
// last refusal is thrown. Any other failure, or one after ds was posted,
// rolls everything back and throws.
//
// The next code is makeCode's, unless that is not past the code refused (the
// newest row may hold an older number than another row): then the code
// refused with its number raised by one (PJ-00041 → PJ-00042).
//
// A contact window saving a contact with an automatic code:
//   PostWithFreshCode(*frmDM->tblT_Cout, "Code",
//                     [] { return NewSerialCode(frmDM->qryAll(), "T_Cout", "WL", "Code"); });
// A code typed by hand is not changed: post it as it is, and a DbError of
// kind Duplicate means the code is taken.
const int MaxCodeTries = 20;
void StoreWithFreshCode(DataSet &ds, const QString &field, const std::function<QString()> &makeCode,
                        const std::function<void()> &store);
// The record alone: store is ds.post().
void PostWithFreshCode(DataSet &ds, const QString &field, const std::function<QString()> &makeCode);

// The code with the number at its end raised by one, keeping at least its
// digits ("0102 00009" → "0102 00010", "PJ-99999" → "PJ-100000"); the code
// unchanged when it does not end in a digit.
QString CodeAfter(const QString &code);
