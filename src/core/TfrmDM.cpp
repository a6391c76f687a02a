/*
 * Opens the program's one database connection and owns the data sets built on it; config.ini's
 * ConnectMode decides between a PostgreSQL server and the embedded SQLite file. open() fills in
 * conQ, checks that the database answers and holds the start-up tables, then creates every data
 * set, links the bill tables as master and detail, and opens five of them. Each failure before the
 * data sets exist leaves a message in m_openError and returns false. The destructor tears down in
 * reverse order: data sets first, then the connection, then its registration, and it clears frmDM
 * if frmDM points here.
 */
#include "TfrmDM.h"
#include "DataFolder.h"
#include "DataSource.h"
#include "UnitRWini.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

TfrmDM *frmDM = nullptr;

namespace {

// A function-local static, so tests can set it before any module exists; when it is empty, the
// data folder's default path is used.
QString &databasePathOverride()
{
    static QString path;
    return path;
}

// A data source without a port (port 0 or less) leaves the driver's default port in place.
void applyDataSource(QSqlDatabase &db, const QString &dataSource)
{
    const ServerAddress address = SplitDataSource(dataSource);
    db.setHostName(address.host);
    if (address.port > 0)
        db.setPort(address.port);
}

} // namespace

TfrmDM::TfrmDM(QObject *parent) : QObject(parent)
{
    setObjectName("frmDM");
    DBPath = embeddedDatabasePath();
}

TfrmDM::~TfrmDM()
{
    // The data sets are built on conQ, so they are deleted first. conQ is reset before
    // removeDatabase so that no handle held by this object still refers to the connection.
    const QString name = conQ.connectionName();
    qDeleteAll(findChildren<DataSet *>(QString(), Qt::FindDirectChildrenOnly));
    conQ.close();
    conQ = QSqlDatabase();
    if (!name.isEmpty())
        QSqlDatabase::removeDatabase(name);
    if (frmDM == this)
        frmDM = nullptr;
}

QString TfrmDM::embeddedDatabasePath()
{
    if (!databasePathOverride().isEmpty())
        return databasePathOverride();
    return QDir::cleanPath(CurrentDataPlaces().data + "/Database/Quotation.db");
}

void TfrmDM::overrideEmbeddedDatabasePath(const QString &path)
{
    databasePathOverride() = path;
}

bool TfrmDM::open()
{
    m_lacksTables = false;
    // Each open gets a fresh name, so a second module or a reopen never replaces a connection that
    // is already registered.
    const QString connection = "conQ-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (IsServerMode(ReadConnectMode())) {
        const ConnectionValues v = ReadConnection();
        conQ = QSqlDatabase::addDatabase("QPSQL", connection);
        applyDataSource(conQ, v.dataSource);
        conQ.setDatabaseName(v.initialCatalog);
        conQ.setUserName(v.userId);
        conQ.setPassword(v.password);
        conQ.setConnectOptions("connect_timeout=10");
    } else {
        conQ = QSqlDatabase::addDatabase("QSQLITE", connection);
        conQ.setDatabaseName(DBPath);
        conQ.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
        // SQLite would make an empty file; a missing database is a connection error.
        if (!QFileInfo(DBPath).isFile()) {
            m_openError = "database file not found: " + DBPath;
            return false;
        }
    }
    if (!conQ.open()) {
        m_openError = conQ.lastError().text();
        conQ.close();
        return false;
    }
    // A file that is not a database opens fine and fails at the first read.
    QSqlQuery probe(conQ);
    const bool embedded = conQ.driverName() == "QSQLITE";
    // SQLite reports a file that is not a database only when its schema table is actually read.
    if (!probe.exec(embedded ? "select count(*) from sqlite_master" : "select 1")) {
        m_openError = probe.lastError().text();
        probe.finish();
        conQ.close();
        return false;
    }
    probe.finish();
    if (!hasStartUpTables()) {
        m_lacksTables = true;
        m_openError = "the database holds none of the quotation tables";
        conQ.close();
        return false;
    }

    createDataSets();
    tblCompany->open();
    tblAppInfo->open();
    tblT_PlusCharge->open();
    tblFJCaption->open();
    tblT_Bill->open();
    return true;
}

bool TfrmDM::hasStartUpTables() const
{
    // PostgreSQL reports unquoted names in lower case and SQLite reports them as created, so both
    // are lowered before the check.
    QStringList present = conQ.tables();
    for (QString &table : present)
        table = table.toLower();
    for (const char *table : {"company", "appinfo", "t_pluscharge", "fjcaption", "t_bill"})
        if (!present.contains(QLatin1String(table)))
            return false;
    return true;
}

void TfrmDM::createDataSets()
{
    // Each data set is parented to this module and named "tbl" plus its table, e.g. "tblT_Goods",
    // matching its member.
    auto make = [this](const char *table) {
        auto *ds = new DataSet(conQ, table, this);
        ds->setObjectName(QString("tbl") + table);
        return ds;
    };
    tblT_Goods = make("T_Goods");
    tblSort = make("Sort");
    tblT_Proj = make("T_Proj");
    tblT_Bill = make("T_Bill");
    tblT_BillDetail = make("T_BillDetail");
    tblT_PlusCharge = make("T_PlusCharge");
    tblT_Calc = make("T_Calc");
    tblFJCaption = make("FJCaption");
    tblT_Cout = make("T_Cout");
    tblT_KeTi = make("T_KeTi");
    tblCompany = make("Company");
    tblPost_Area = make("Post_Area");
    tblOther = make("Other");
    tblOperator = make("Operator");
    tblFieldShow = make("FieldShow");
    tblAppInfo = make("AppInfo");

    tblT_Bill->setMaster(tblT_Proj, "MasterProjID", "MasterProjID");
    tblT_BillDetail->setMaster(tblT_Bill, "BillCode", "BillCode");
    tblT_PlusCharge->setMaster(tblT_Bill, "BillCode", "BillCode");
}
