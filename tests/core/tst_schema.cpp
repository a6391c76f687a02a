/*
 * Checks the schema and delivered rows from Schema.h in an SQLite file and a PostgreSQL database,
 * both set up once in initTestCase and read with SQL spelled as elsewhere in the program. The
 * checks cover column sets, delivered values, grid layouts, clearing statements, uniqueness,
 * lengths, computed fields, cascades and an all-or-nothing install. Both installed databases are
 * shared by every test, so a test that writes to them either works inside a transaction it rolls
 * back or deletes what it added. Tests that need an empty database get one from fresh(). rows and
 * scalar end the run on any error, while tryExec reports failure as false.
 */
#include "AppError.h"
#include "PasswordHash.h"
#include "Schema.h"
#include "TestEnv.h"
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QtTest>

// The schema and the delivered rows, in a fresh SQLite file and a fresh
// PostgreSQL database, read the way the program's SQL spells its names.
class TestSchema : public QObject {
    Q_OBJECT

private:
    // Holds the files of the installed and fresh SQLite databases.
    TestFolder m_folder;
    // The installed connections read by most tests; any change left in them shows up in later
    // tests.
    QSqlDatabase m_sqlite;
    QSqlDatabase m_pg;

    // Any dialect name other than "sqlite" selects the server database.
    QSqlDatabase installed(const QString &dialect) { return dialect == "sqlite" ? m_sqlite : m_pg; }
    static void addDialectColumn() { QTest::addColumn<QString>("dialect"); }
    // Adds the dialect column with one row per database, for tests that need no other data.
    static void addDialectRows()
    {
        addDialectColumn();
        QTest::newRow("sqlite") << "sqlite";
        QTest::newRow("postgresql") << "postgresql";
    }
    // A database of its own for a test that must start empty.
    QSqlDatabase fresh(const QString &dialect)
    {
        // A new UUID per call gives a connection name that no earlier test used; in Id128 form it
        // holds only hex digits, so it also fits in the SQLite file name.
        const QString conn = "fresh-" + QUuid::createUuid().toString(QUuid::Id128);
        if (dialect == "sqlite")
            return OpenSqlite(m_folder.file(conn + ".db"), conn, false);
        return CreatePgDatabase(conn);
    }

    // Prepares the statement and binds values by position. Any failure ends the whole run with the
    // statement and driver error, since callers use the result without checking it.
    static QList<QSqlRecord> rows(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        QList<QSqlRecord> out;
        while (q.next())
            out << q.record();
        return out;
    }
    // Returns the first column of the first row, or an invalid QVariant when the statement returns
    // no rows.
    static QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
    {
        const auto r = rows(db, sql, values);
        return r.isEmpty() ? QVariant() : r.first().value(0);
    }
    // Meant for statements a test expects may be refused: failure comes back as false instead of
    // ending the run. Only statements with values are prepared, which keeps DDL and literal-only
    // statements working on the server.
    static bool tryExec(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(db);
        if (values.isEmpty())
            return q.exec(sql); // the server prepares no DDL
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec();
    }

private slots:
    void initTestCase()
    {
        // The SQLite file is opened with its last argument true and is not installed here, while
        // the server database is created empty and installed explicitly; the tests that follow
        // expect the same tables and rows in both.
        m_sqlite = OpenSqlite(m_folder.file("installed.db"), "installed-sqlite", true);
        m_pg = CreatePgDatabase("installed-pg");
        InstallDatabase(m_pg);
        // Seventeen schema tables, one for each entry in tablesHaveTheirFields_data.
        QCOMPARE(SchemaTables().size(), 17);
    }

    // Every table and field of the system, as their names are spelled
    // elsewhere in the program; a few columns beyond the list are our own.
    void tablesHaveTheirFields_data()
    {
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("fields");
        // Fields are separated by spaces; a name ending in two two-digit numbers joined by a
        // hyphen stands for the whole numbered run.
        const QList<QPair<QString, QString>> tables = {
            {"Sort", "Type Code Name"},
            {"T_Goods", "AutoCode Type Code Name Model Spec Barcode Units InPrice OutPrice Product Safety TMemo Text01-17"},
            {"T_Cout", "Code Type Name Contact Contact2 Tel Fax Mobile CFO CFOTel Email Address Zip Country "
                       "Province City bank zh Tax OldCode Sample TMemo"},
            {"Post_Area", "Province City Area Zip"},
            {"T_KeTi", "KT_Code KT_Name KT_Spec KT_Type"},
            {"Other", "Type Name TMemo"},
            {"Company", "Name EnName Contact EnContact Address EnAddress Zip Tel Fax Email HomePage"},
            {"T_Proj", "MasterProjID MasterProjName MasterProjType ProjDate Remark"},
            {"T_Bill", "BillCode MasterProjID MasterProjName ProjName ProjModel ProjCode PinNo PicNo Amount Units "
                       "Parameter Cost Files Tmemo ProjDate Maker Auditer CoutName CoutPrincipal CoutTel CoutFax"},
            {"T_BillDetail", "BillCode GoodsName GoodsSpec Units InPrice OutPrice Amount Cost Discount Gain Remark "
                             "Number01-03 Text01-06"},
            {"T_PlusCharge", "BillCode PP2 PP3 PP6 PP7 PP9 PP10 KeTi ProjCost PP2Money PP3Money PP4Money PP5Money "
                             "PP6Money PP7Money PP8Money PP9Money PP10Money PP11Money Remark01-11"},
            {"T_Calc", "Name pp2 pp3 pp6 pp7 pp9 pp10 Tdefault"},
            {"FJCaption", "XM01-11 GS02 GS03 GS05-11 LY01 LY02 LY03 LY05-11"},
            {"Operator", "Name PassWord Authority Type Tmemo"},
            {"AppInfo", "SoftName Version EmitDate"},
            {"ClearData", "Action F_Flag SQL"},
            {"FieldShow", "TableName ShowID Show Name Field width DotSize ShowButton ReadOnly Color Remark"},
        };
        for (const QString dialect : {"sqlite", "postgresql"})
            for (const auto &t : tables)
                QTest::newRow(qPrintable(dialect + " " + t.first)) << dialect << t.first << t.second;
    }
    void tablesHaveTheirFields()
    {
        QFETCH(QString, dialect);
        QFETCH(QString, table);
        QFETCH(QString, fields);
        // Every table has id, but no list names it, so it is added first. Everything is
        // lower-cased because the databases may report names in another case.
        QStringList expected{"id"};
        // For example, GS05-11 matches as GS, 05 and 11 and becomes gs05 through gs11, seven
        // names; Text01-17 gives text01 to text17.
        const QRegularExpression numberedRange("^(\\D+)(\\d\\d)-(\\d\\d)$");
        for (const QString &f : fields.split(' ')) {
            const auto m = numberedRange.match(f);
            if (!m.hasMatch()) {
                expected << f.toLower();
                continue;
            }
            // rightJustified keeps two places, so 5 becomes 05 as in the column names.
            for (int n = m.captured(2).toInt(); n <= m.captured(3).toInt(); ++n)
                expected << (m.captured(1) + QString::number(n).rightJustified(2, '0')).toLower();
        }
        QSqlQuery q(installed(dialect));
        // The table is named in lower case to check that it answers to that spelling, and where 1
        // = 0 returns the column list without any rows.
        QVERIFY2(q.exec("select * from " + table.toLower() + " where 1 = 0"), qPrintable(q.lastError().text()));
        QStringList actual;
        for (int i = 0; i < q.record().count(); ++i)
            actual << q.record().fieldName(i).toLower();
        // Sorting makes column order irrelevant, while a missing or extra column still fails the
        // comparison.
        expected.sort();
        actual.sort();
        QCOMPARE(actual, expected);
    }

    // Statements as the program writes them: names in any case, the boolean
    // literal, like patterns, square-bracket-free field names.
    void programStatementsFindDeliveredRows_data()
    {
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<QString>("sql");
        // The like patterns have as many underscores as the delivered codes have digits, so each
        // one finds a delivered row.
        const QStringList statements = {
            "select Name from other",
            "select name from other where type = '员工资料'",
            "select * from FieldShow where TableName = 'T_Goods' order by ShowID ",
            "select Name from FieldShow where show = 1 and TableName = 'Post_Area' order by ShowID ",
            "select field,Name from fieldShow where show = 1 and TableName = 'T_Cout' order by ShowID",
            "select * from T_Calc where Tdefault = true",
            "select distinct Province from Post_Area",
            "select max(ID) as ID from T_Bill where BillCode like 'PQ-2026-12-01-____'",
            "select max(ID) as ID from T_Proj where MasterProjID like 'PJ-_____'",
            "select max(ID) as ID from T_Cout where Code like 'WL-_____'",
            "select max(ID) as ID from T_Goods where Code like '0101_____'",
            "select code from T_Goods where Code = '010100001'",
            "select * from Sort where Type = 'Goods' order by Code",
            "select max(Code) from Sort where Type = 'Proj' and Code like '__'",
            "select * from operator where Type = '操作员'",
            "select SoftName, Version, EmitDate from AppInfo",
            "select * from ClearData",
            "select * from T_BillDetail where BillCode = 'PQ-2026-12-01-0001'",
            "select * from T_PlusCharge where BillCode = 'PQ-2026-12-01-0001'",
            "select Tmemo, TMemo from T_Bill",
            "select kt_name from t_keti",
            "select * from Company",
            "select XM01, gs02, Ly11 from fjcaption",
        };
        for (const QString dialect : {"sqlite", "postgresql"})
            for (const QString &sql : statements)
                QTest::newRow(qPrintable(dialect + ": " + sql)) << dialect << sql;
    }
    void programStatementsFindDeliveredRows()
    {
        QFETCH(QString, dialect);
        QFETCH(QString, sql);
        // Each statement must find a row whose first value is not null, so a misspelled name or an
        // empty table fails.
        const auto found = rows(installed(dialect), sql);
        QVERIFY(!found.isEmpty());
        QVERIFY(!found.first().value(0).isNull());
    }

    void deliveredRows_data() { addDialectRows(); }
    void deliveredRows()
    {
        QFETCH(QString, dialect);
        QSqlDatabase db = installed(dialect);

        const auto app = rows(db, "select * from AppInfo");
        QCOMPARE(app.size(), 1);
        QCOMPARE(app[0].value("SoftName").toString(), QString("Quendal报价管理软件"));
        QCOMPARE(app[0].value("Version").toString(), QString("2.0"));

        const auto fj = rows(db, "select * from FJCaption");
        QCOMPARE(fj.size(), 1);
        // GS02 to GS11, without GS04, hold the default formulas: pc names read earlier rows of the
        // charge sheet and pp names read the rates, as recomputed in demoDataIsConsistent.
        const QStringList formulas = {"pc1*pp2", "pc1*pp3", "pc1+pc2+pc3+pc4", "pc5*pp6", "pc5*pp7",
                                      "pc5+pc6+pc7", "pc8*pp9", "pc8*pp10", "pc8+pc9+pc10"};
        const QStringList formulaFields = {"GS02", "GS03", "GS05", "GS06", "GS07", "GS08", "GS09", "GS10", "GS11"};
        for (int i = 0; i < formulas.size(); ++i)
            QCOMPARE(fj[0].value(formulaFields[i]).toString(), formulas[i]);
        QCOMPARE(fj[0].value("XM01").toString(), QString("(1).元件费合计"));
        QCOMPARE(fj[0].value("XM06").toString(), QString("(6).包装费计"));
        QCOMPARE(fj[0].value("XM11").toString(), QString("造      价"));
        QCOMPARE(fj[0].value("LY05").toString(), QString("(1) +(2) +(3) +(4)"));
        QCOMPARE(fj[0].value("LY11").toString(), QString("(8) +(9) +(10)"));

        const auto rate = rows(db, "select * from T_Calc where Tdefault = true");
        QCOMPARE(rate.size(), 1);
        // QCOMPARE compares doubles fuzzily, so these hold whether a rate comes back as floating
        // point or as a decimal.
        QCOMPARE(rate[0].value("pp2").toDouble(), 0.05);
        QCOMPARE(rate[0].value("pp3").toDouble(), 0.1);
        QCOMPARE(rate[0].value("pp6").toDouble(), 0.02);
        QCOMPARE(rate[0].value("pp7").toDouble(), 0.03);
        QCOMPARE(rate[0].value("pp9").toDouble(), 0.08);
        QCOMPARE(rate[0].value("pp10").toDouble(), 0.17);
        QVERIFY(rate[0].value("Tdefault").toBool());

        const auto ops = rows(db, "select * from Operator where Name = 'admin'");
        QCOMPARE(ops.size(), 1);
        // The delivered administrator has a password hash, not plain text, which matches admin
        // only in that case.
        const QString stored = ops[0].value("PassWord").toString();
        QVERIFY(IsPasswordHash(stored));
        QVERIFY(PasswordMatches(stored, "admin"));
        QVERIFY(!PasswordMatches(stored, "Admin"));
        // Fifty-six ones, the full length of Authority as checked in serverEnforcesLengths.
        QCOMPARE(ops[0].value("Authority").toString(), QString(56, '1'));
        QCOMPARE(ops[0].value("Type").toString(), QString("操作员"));

        QStringList keys;
        for (const auto &r : rows(db, "select distinct TableName from FieldShow"))
            keys << r.value(0).toString();
        keys.sort();
        // Exactly these tables have grid layouts; adding or losing one fails here.
        QCOMPARE(keys, QStringList({"FieldShow", "Post_Area", "T_Bill", "T_BillDetail", "T_Calc", "T_Cout",
                                    "T_Goods", "T_KeTi", "T_Proj"}));

        QVERIFY(!rows(db, "select * from ClearData").isEmpty());
        // Each list of the Other table named here must have at least one entry.
        for (const QString list : {"部门资料", "员工资料", "单位符号", "安全规范", "数量单位"})
            QVERIFY2(scalar(db, "select count(*) from Other where Type = ?", {list}).toInt() > 0, qPrintable(list));
    }

    // The delivered database as the build made it: its administrator is
    // hashed at the full cost, whatever cost the tests run at.
    void deliveredAdministratorAtFullCost()
    {
        // The built file is read from the delivered directory named by the environment and opened
        // read-only, so the check cannot change it.
        const QString file = qEnvironmentVariable("ZANTOR_DELIVERED_DIR") + "/Database/Quotation.db";
        QVERIFY2(QFile::exists(file), qPrintable(file));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "delivered");
            db.setDatabaseName(file);
            db.setConnectOptions("QSQLITE_OPEN_READONLY");
            QVERIFY(db.open());
            const QString stored = scalar(db, "select PassWord from Operator where Name = 'admin'").toString();
            // The file was built outside the tests, so its administrator carries the full argon2id
            // cost even though the tests hash at the cheaper one.
            QVERIFY2(stored.startsWith("$argon2id$v=19$m=65536,t=2,p=1$"), qPrintable(stored));
            QVERIFY(PasswordMatches(stored, "admin"));
            db.close();
        }
        QSqlDatabase::removeDatabase("delivered");
    }

    // The grids search these titles by default; every layout row names a
    // field its grid has, and no two columns of a grid share a place.
    void gridLayoutsFitTheirTables_data() { addDialectRows(); }
    void gridLayoutsFitTheirTables()
    {
        QFETCH(QString, dialect);
        QSqlDatabase db = installed(dialect);
        const QList<QPair<QString, QString>> searchDefaults = {
            {"T_Goods", "名称"}, {"T_Cout", "往来名称"}, {"T_KeTi", "名称"}, {"Post_Area", "市籍"}};
        // Each default search title appears exactly once among the shown columns of its grid.
        for (const auto &d : searchDefaults)
            QCOMPARE(scalar(db, "select count(*) from FieldShow where show = 1 and TableName = ? and Name = ?",
                            {d.first, d.second}).toInt(), 1);
        for (const auto &r : rows(db, "select TableName, Field from FieldShow")) {
            const QString table = r.value(0).toString(), field = r.value(1).toString();
            // TMoney is no column of T_BillDetail, as the field list in tablesHaveTheirFields_data
            // shows, so it is the only layout field allowed outside the schema; the check that
            // follows requires it to be read-only and titled 金额.
            const bool calculated = table == "T_BillDetail" && field == "TMoney";
            QVERIFY2(calculated || FindSchemaField(table, field), qPrintable(table + "." + field));
        }
        QCOMPARE(scalar(db, "select count(*) from FieldShow where TableName = 'T_BillDetail' and Field = 'TMoney' "
                            "and Name = '金额' and ReadOnly = 1").toInt(), 1);
        // No table may have two layout columns at the same ShowID; the derived table carries the
        // alias d because PostgreSQL may refuse a subquery in from without one.
        QCOMPARE(scalar(db, "select count(*) from (select TableName, ShowID from FieldShow "
                            "group by TableName, ShowID having count(*) > 1) d").toInt(), 0);
        // Exactly two layout columns carry a button.
        QCOMPARE(scalar(db, "select count(*) from FieldShow where ShowButton = 1").toInt(), 2);
    }

    // Every clearing statement is valid SQL in both databases.
    void clearingActionsRun_data() { addDialectRows(); }
    void clearingActionsRun()
    {
        QFETCH(QString, dialect);
        QSqlDatabase db = installed(dialect);
        const auto actions = rows(db, "select Action, SQL from ClearData");
        // All clearing statements run in one transaction that is always rolled back, so the shared
        // databases keep their demo rows for the other tests.
        QVERIFY(db.transaction());
        for (const auto &a : actions) {
            QSqlQuery q(db);
            const bool ok = q.exec(a.value("SQL").toString());
            // Rolling back before the failing QVERIFY returns matters: on the server a failed
            // statement aborts the transaction, and if it were left open, the later tests'
            // statements on this connection would fail.
            if (!ok)
                db.rollback();
            QVERIFY2(ok, qPrintable(a.value("Action").toString() + ": " + q.lastError().text()));
        }
        // Clearing must empty the bill lines, and the rollback must bring them back.
        QCOMPARE(scalar(db, "select count(*) from T_BillDetail").toInt(), 0);
        QVERIFY(db.rollback());
        QVERIFY(scalar(db, "select count(*) from T_BillDetail").toInt() > 0);
    }

    void postalAreas_data() { addDialectRows(); }
    void postalAreas()
    {
        QFETCH(QString, dialect);
        QSqlDatabase db = installed(dialect);
        // 34 distinct provinces. The samples check whole rows, and their leading zeros, as in 0471
        // and 010000, must survive the round trip.
        QCOMPARE(scalar(db, "select count(distinct Province) from Post_Area").toInt(), 34);
        const QList<QStringList> samples = {{"北京市", "北京市", "010", "100000"},
                                            {"上海市", "上海市", "021", "200000"},
                                            {"广东省", "广州市", "020", "510000"},
                                            {"内蒙古自治区", "呼和浩特市", "0471", "010000"}};
        for (const QStringList &s : samples)
            QCOMPARE(scalar(db, "select count(*) from Post_Area where Province = ? and City = ? and Area = ? and Zip = ?",
                            {s[0], s[1], s[2], s[3]}).toInt(), 1);
    }

    // The demo catalogue hangs in its category trees, and the demo bill's
    // charge sheet is what the default formulas make of its lines.
    void demoDataIsConsistent_data() { addDialectRows(); }
    void demoDataIsConsistent()
    {
        QFETCH(QString, dialect);
        QSqlDatabase db = installed(dialect);
        // Every goods item, topic, contact and project must belong to a category of the matching
        // Sort type.
        QCOMPARE(scalar(db, "select count(*) from T_Goods g where not exists "
                            "(select 1 from Sort s where s.Type = 'Goods' and s.Code = g.Type)").toInt(), 0);
        for (const auto &g : rows(db, "select Type, Code from T_Goods")) {
            const QString type = g.value(0).toString(), code = g.value(1).toString();
            // A goods code is its category code followed by exactly five digits.
            QVERIFY2(QRegularExpression("^" + type + "\\d{5}$").match(code).hasMatch(), qPrintable(code));
        }
        QCOMPARE(scalar(db, "select count(*) from T_KeTi k where not exists "
                            "(select 1 from Sort s where s.Type = 'KeTi' and s.Code = k.KT_Type)").toInt(), 0);
        QCOMPARE(scalar(db, "select count(*) from T_Cout c where not exists "
                            "(select 1 from Sort s where s.Type = 'Cout' and s.Code = c.Type)").toInt(), 0);
        QCOMPARE(scalar(db, "select count(*) from T_Proj p where not exists "
                            "(select 1 from Sort s where s.Type = 'Proj' and s.Code = p.MasterProjType)").toInt(), 0);

        // The demo bill is the one bill whose project exists.
        const auto bill = rows(db, "select * from T_Bill b where exists "
                                   "(select 1 from T_Proj p where p.MasterProjID = b.MasterProjID)");
        QCOMPARE(bill.size(), 1);
        const QString code = bill[0].value("BillCode").toString();
        double total = 0;
        // ProjCost must equal the sum of sale price times quantity over the bill's lines.
        for (const auto &line : rows(db, "select OutPrice, Amount from T_BillDetail where BillCode = ?", {code}))
            total += line.value(0).toDouble() * line.value(1).toDouble();
        const auto sheet = rows(db, "select * from T_PlusCharge where BillCode = ?", {code});
        QCOMPARE(sheet.size(), 1);
        const QSqlRecord &c = sheet[0];
        QCOMPARE(c.value("ProjCost").toDouble(), total);

        // Each row sees the earlier ones as number text of 15 digits.
        double pc[12];
        // seen(k) reads row k, with ProjCost for row 1, and rounds it to 15 significant digits, as
        // the formulas see it; for example, 0.30000000000000004 is seen as 0.3.
        auto seen = [&](int k) { return QString::number(c.value(k == 1 ? QString("ProjCost")
                                                                         : QString("PP%1Money").arg(k)).toDouble(),
                                                        'g', 15).toDouble(); };
        const double pp2 = c.value("PP2").toDouble(), pp3 = c.value("PP3").toDouble(),
                     pp6 = c.value("PP6").toDouble(), pp7 = c.value("PP7").toDouble(),
                     pp9 = c.value("PP9").toDouble(), pp10 = c.value("PP10").toDouble();
        pc[2] = seen(1) * pp2;
        pc[3] = seen(1) * pp3;
        // Row 5 adds row 4 as stored, since row 4 has no formula of its own.
        pc[5] = seen(1) + seen(2) + seen(3) + seen(4);
        pc[6] = seen(5) * pp6;
        pc[7] = seen(5) * pp7;
        pc[8] = seen(5) + seen(6) + seen(7);
        pc[9] = seen(8) * pp9;
        pc[10] = seen(8) * pp10;
        pc[11] = seen(8) + seen(9) + seen(10);
        // Only rows with a formula are compared; PP4Money is whatever was stored.
        for (int k : {2, 3, 5, 6, 7, 8, 9, 10, 11})
            QCOMPARE(c.value(QString("PP%1Money").arg(k)).toDouble(), pc[k]);
        // The bill's cost is the charge sheet's final total times the bill's Parameter.
        QCOMPARE(bill[0].value("Cost").toDouble(),
                 c.value("PP11Money").toDouble() * bill[0].value("Parameter").toDouble());
    }

    // Record codes name one record each, without regard to case; several
    // goods or contacts may be without a code.
    void uniqueCodes_data()
    {
        addDialectColumn();
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        for (const char *d : {"sqlite", "postgresql"}) {
            const auto row = [d](const char *name) -> QTestData & { return QTest::addRow("%s: %s", d, name) << QString(d); };
            row("bill taken") << "T_Bill" << "BillCode" << "PQ-2026-12-01-0001" << false;
            row("bill, other case") << "T_Bill" << "BillCode" << "pq-2026-12-01-0001" << false;
            row("project taken") << "T_Proj" << "MasterProjID" << "PJ-00001" << false;
            row("contact taken") << "T_Cout" << "Code" << "WL-00001" << false;
            row("goods taken") << "T_Goods" << "Code" << "010100001" << false;
            row("goods, other case") << "T_Goods" << "Code" << "GD-a" << false;
            row("goods without code") << "T_Goods" << "Code" << "" << true;
            row("contact without code") << "T_Cout" << "Code" << "" << true;
            row("free code") << "T_Cout" << "Code" << "WL-00002" << true;
        }
    }
    void uniqueCodes()
    {
        QFETCH(QString, dialect);
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        // A fresh database with tables only, so the five codes and the one empty value inserted
        // into the chosen column are its only contents.
        QSqlDatabase db = fresh(dialect);
        CreateTables(db);
        const QString insert = QString("insert into %1 (%2) values (?)").arg(table, field);
        // All six values go into the same table and column; their results are ignored because only
        // the final insert is checked.
        for (const QString &taken : {"PQ-2026-12-01-0001", "PJ-00001", "WL-00001", "010100001", "GD-A", ""})
            tryExec(db, insert, {QString(taken)});
        const int before = scalar(db, QString("select count(*) from %1").arg(table)).toInt();
        QCOMPARE(tryExec(db, insert, {value}), accepted);
        // The count rises by one only when the insert is accepted, and a refusal must leave the
        // table as it was. GD-a clashes with GD-A, while a second empty code is accepted.
        QCOMPARE(scalar(db, QString("select count(*) from %1").arg(table)).toInt(), before + (accepted ? 1 : 0));
    }

    // The line table's lengths are fixed; the server refuses what is longer
    // (counted in characters, Chinese included).
    void serverEnforcesLengths_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("length");
        QTest::newRow("GoodsName") << "T_BillDetail" << "GoodsName" << 200;
        QTest::newRow("GoodsSpec") << "T_BillDetail" << "GoodsSpec" << 200;
        QTest::newRow("line BillCode") << "T_BillDetail" << "BillCode" << 50;
        QTest::newRow("Units") << "T_BillDetail" << "Units" << 50;
        QTest::newRow("Remark") << "T_BillDetail" << "Remark" << 200;
        QTest::newRow("Text06") << "T_BillDetail" << "Text06" << 50;
        QTest::newRow("bill BillCode") << "T_Bill" << "BillCode" << 50;
        QTest::newRow("Authority") << "Operator" << "Authority" << 56;
    }
    void serverEnforcesLengths()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(int, length);
        // Only the server is checked. The longest allowed value is stored and deleted again,
        // leaving the shared database unchanged, and one character more must be refused.
        for (int n : {length, length + 1}) {
            const QString value(n, QChar(0x65AD)); // 断
            const bool stored = tryExec(m_pg, "insert into " + table + " (" + field + ") values (?)", {value});
            if (stored)
                QVERIFY(tryExec(m_pg, "delete from " + table + " where " + field + " = ?", {value}));
            QCOMPARE(stored, n == length);
        }
    }

    void autoCodeEqualsId_data() { addDialectRows(); }
    void autoCodeEqualsId()
    {
        QFETCH(QString, dialect);
        QSqlDatabase db = installed(dialect);
        // The delivered catalogue has at least 30 goods, each with AutoCode equal to its ID.
        QVERIFY(scalar(db, "select count(*) from T_Goods").toInt() >= 30);
        QCOMPARE(scalar(db, "select count(*) from T_Goods where AutoCode is null or AutoCode <> ID").toInt(), 0);
        // A new goods row given no AutoCode gets its ID there too, and an explicit AutoCode is
        // refused.
        QVERIFY(tryExec(db, "insert into T_Goods (Type, Name) values (?, ?)", {QString("0101"), QString("测试")}));
        const auto added = rows(db, "select ID, AutoCode from T_Goods where ID = (select max(ID) from T_Goods)");
        QCOMPARE(added[0].value("AutoCode").toLongLong(), added[0].value("ID").toLongLong());
        QVERIFY(!tryExec(db, "insert into T_Goods (AutoCode, Name) values (?, ?)", {12345, QString("x")}));
        // The lookup ignores the case of both names and reports AutoCode, but not Code, as
        // computed by the database.
        QVERIFY(IsDatabaseComputedField("t_goods", "autocode"));
        QVERIFY(!IsDatabaseComputedField("T_Goods", "Code"));
        // The added row is deleted, so the shared database keeps only its delivered goods.
        QVERIFY(tryExec(db, "delete from T_Goods where ID = ?", {added[0].value("ID")}));
    }

    // A date-time and a flag come back as they went in; a new project is
    // dated when stored.
    void valuesRoundTrip_data() { addDialectRows(); }
    void valuesRoundTrip()
    {
        QFETCH(QString, dialect);
        QSqlDatabase db = installed(dialect);
        // Everything is written inside a transaction that is rolled back before any comparison, so
        // a failing comparison cannot leave the transaction open or the rows behind.
        QVERIFY(db.transaction());
        // The 89 milliseconds check that the date-time keeps its milliseconds through the
        // database.
        const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
        QVERIFY(tryExec(db, "insert into T_Bill (BillCode, ProjDate) values (?, ?)", {QString("RT-1"), when}));
        const QDateTime back = scalar(db, "select ProjDate from T_Bill where BillCode = 'RT-1'").toDateTime();
        QVERIFY(tryExec(db, "insert into T_Calc (Name, Tdefault) values (?, ?)", {QString("RT"), false}));
        // Adding a rate set with Tdefault false must leave exactly one default.
        const int defaults = scalar(db, "select count(*) from T_Calc where Tdefault = true").toInt();
        const QVariant flag = scalar(db, "select Tdefault from T_Calc where Name = 'RT'");
        QVERIFY(tryExec(db, "insert into T_Proj (MasterProjID) values (?)", {QString("PJ-RT")}));
        const QDateTime dated = scalar(db, "select ProjDate from T_Proj where MasterProjID = 'PJ-RT'").toDateTime();
        const QDateTime delivered = scalar(db, "select ProjDate from T_Bill where BillCode = 'PQ-2026-12-01-0001'")
                                        .toDateTime();
        QVERIFY(db.rollback());
        QCOMPARE(back, when);
        QCOMPARE(defaults, 1);
        QVERIFY(!flag.toBool());
        QVERIFY(dated.isValid());
        // A project stored without a date gets one within a day of the current time.
        QVERIFY(qAbs(dated.daysTo(QDateTime::currentDateTime())) <= 1);
        QCOMPARE(delivered, QDateTime(QDate(2026, 12, 1), QTime(9, 30)));
    }

    // Codes are reused after a delete, so a bill takes its lines and charge
    // sheet with it, and a project its bills.
    void deletingTakesDependants_data() { addDialectRows(); }
    void deletingTakesDependants()
    {
        QFETCH(QString, dialect);
        QSqlDatabase db = installed(dialect);
        // No transaction here: the cascades are checked with rows added and deleted for real, and
        // the test deletes its leftovers at the end.
        QVERIFY(tryExec(db, "insert into T_Proj (MasterProjID) values ('PJ-DEL')"));
        // PQ-KEEP names a project that is never inserted, and the insert must still succeed.
        QVERIFY(tryExec(db, "insert into T_Bill (BillCode, MasterProjID) values ('PQ-DEL-1', 'PJ-DEL'), "
                            "('PQ-DEL-2', 'PJ-DEL'), ('PQ-KEEP', 'PJ-KEEP')"));
        // One line has an empty code, so the test can later check that deleting an empty-coded
        // bill leaves it in place.
        QVERIFY(tryExec(db, "insert into T_BillDetail (BillCode) values ('PQ-DEL-1'), ('PQ-DEL-1'), "
                            "('PQ-DEL-2'), ('PQ-KEEP'), ('')"));
        QVERIFY(tryExec(db, "insert into T_PlusCharge (BillCode) values ('PQ-DEL-1'), ('PQ-KEEP')"));
        const int demoLines = scalar(db, "select count(*) from T_BillDetail where BillCode = 'PQ-2026-12-01-0001'").toInt();

        // Deleting PQ-DEL-1 removes both its lines and its charge sheet but leaves PQ-DEL-2's
        // line.
        QVERIFY(tryExec(db, "delete from T_Bill where BillCode = 'PQ-DEL-1'"));
        QCOMPARE(scalar(db, "select count(*) from T_BillDetail where BillCode = 'PQ-DEL-1'").toInt(), 0);
        QCOMPARE(scalar(db, "select count(*) from T_PlusCharge where BillCode = 'PQ-DEL-1'").toInt(), 0);
        QCOMPARE(scalar(db, "select count(*) from T_BillDetail where BillCode = 'PQ-DEL-2'").toInt(), 1);

        // Deleting the project removes its remaining bill PQ-DEL-2 and, through it, that bill's
        // line.
        QVERIFY(tryExec(db, "delete from T_Proj where MasterProjID = 'PJ-DEL'"));
        QCOMPARE(scalar(db, "select count(*) from T_Bill where MasterProjID = 'PJ-DEL'").toInt(), 0);
        QCOMPARE(scalar(db, "select count(*) from T_BillDetail where BillCode = 'PQ-DEL-2'").toInt(), 0);

        // A bill without a code takes no stray lines with it.
        QVERIFY(tryExec(db, "insert into T_Bill (BillCode) values ('')"));
        QVERIFY(tryExec(db, "delete from T_Bill where BillCode = ''"));
        // Two: PQ-KEEP's line and the line with an empty code both remain.
        QCOMPARE(scalar(db, "select count(*) from T_BillDetail where BillCode in ('PQ-KEEP', '')").toInt(), 2);
        QCOMPARE(scalar(db, "select count(*) from T_PlusCharge where BillCode = 'PQ-KEEP'").toInt(), 1);
        QCOMPARE(scalar(db, "select count(*) from T_BillDetail where BillCode = 'PQ-2026-12-01-0001'").toInt(), demoLines);
        // Deleting PQ-KEEP takes its line and charge sheet with it; the empty-coded line needs a
        // delete of its own.
        QVERIFY(tryExec(db, "delete from T_Bill where BillCode = 'PQ-KEEP'"));
        QVERIFY(tryExec(db, "delete from T_BillDetail where BillCode = ''"));
    }

    // A second install into the same database fails on its first statement
    // and leaves the first install as it was.
    void installingTwiceKeepsTheFirst_data() { addDialectRows(); }
    void installingTwiceKeepsTheFirst()
    {
        QFETCH(QString, dialect);
        QSqlDatabase db = fresh(dialect);
        InstallDatabase(db);
        // The first install must succeed, and its goods count is the baseline for after the second
        // attempt.
        const int goods = scalar(db, "select count(*) from T_Goods").toInt();
        try {
            InstallDatabase(db);
            QFAIL("the second install succeeded");
        } catch (const DbError &e) {
            // The failure must come from a create table statement, and the counts that follow show
            // the first install untouched.
            QVERIFY2(e.details().contains("create table"), qPrintable(e.message()));
        }
        QCOMPARE(scalar(db, "select count(*) from AppInfo").toInt(), 1);
        QCOMPARE(scalar(db, "select count(*) from Operator").toInt(), 1);
        QCOMPARE(scalar(db, "select count(*) from T_Goods").toInt(), goods);
    }

    // A failure late in the install takes back every table made before it.
    void failedInstallLeavesNothing_data() { addDialectRows(); }
    void failedInstallLeavesNothing()
    {
        QFETCH(QString, dialect);
        QSqlDatabase db = fresh(dialect);
        // A FieldShow of the test's own makes the install fail when it reaches that table.
        QVERIFY(tryExec(db, "create table FieldShow (Mine integer)"));
        QVERIFY_EXCEPTION_THROWN(InstallDatabase(db), DbError);
        // Sort and T_Goods do not exist afterwards, while the test's own FieldShow is still there,
        // so the install was undone as a whole.
        QVERIFY(!tryExec(db, "select * from Sort"));
        QVERIFY(!tryExec(db, "select * from T_Goods"));
        QVERIFY(tryExec(db, "select Mine from FieldShow"));
    }
};

QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
