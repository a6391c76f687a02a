#pragma once
#include "DataSet.h"
#include "ScratchQuery.h"
#include <QObject>
#include <QSqlDatabase>

// The data module: the one database connection and the data sets that several
// windows share, so two windows showing one table share its current record
// and its filter.
class TfrmDM : public QObject {
    Q_OBJECT
public:
    explicit TfrmDM(QObject *parent = nullptr);
    ~TfrmDM() override;

    // Opens the connection chosen by config.ini and the start-up tables.
    // Returns false when the database cannot be opened (the caller reports it);
    // a table that fails to open throws DbError.
    bool open();
    QString lastOpenError() const { return m_openError; }
    // The database answered but lacks tables the program needs: it holds no
    // quotation data yet (a new, empty server database).
    bool lacksTables() const { return m_lacksTables; }

    QString DBPath;        // <data folder>/Database/Quotation.db (DataFolder.h)
    QString CurBillCode;
    QString CurAuthority;
    QString CurOperator;   // name of the operator logged in last (bill maker, status bar)

    QSqlDatabase conQ;
    ScratchQuery qryAll() const { return ScratchQuery(conQ); }

    DataSet *tblT_Goods = nullptr;
    DataSet *tblSort = nullptr;
    DataSet *tblT_Proj = nullptr;
    DataSet *tblT_Bill = nullptr;        // master tblT_Proj on MasterProjID
    DataSet *tblT_BillDetail = nullptr;  // master tblT_Bill on BillCode
    DataSet *tblT_PlusCharge = nullptr;  // master tblT_Bill on BillCode
    DataSet *tblT_Calc = nullptr;
    DataSet *tblFJCaption = nullptr;
    DataSet *tblT_Cout = nullptr;
    DataSet *tblT_KeTi = nullptr;
    DataSet *tblCompany = nullptr;
    DataSet *tblPost_Area = nullptr;
    DataSet *tblOther = nullptr;
    DataSet *tblOperator = nullptr;
    DataSet *tblFieldShow = nullptr;
    DataSet *tblAppInfo = nullptr;

    // Full path of the embedded database beside the running executable.
    static QString embeddedDatabasePath();
    // Tests give each case its own database file.
    static void overrideEmbeddedDatabasePath(const QString &path);

private:
    void createDataSets();
    bool hasStartUpTables() const;
    QString m_openError;
    bool m_lacksTables = false;
};

extern TfrmDM *frmDM;
