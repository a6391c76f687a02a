/*
 * Describes every table, index, unique code index and delete trigger of the system in code and
 * turns that description into SQL for SQLite or PostgreSQL. describeTables assembles the TableDefs
 * with small field builders; SchemaStatements emits tables first, then indexes, unique code
 * indexes and cascade triggers, since the later statements refer to the tables. InstallDatabase
 * runs these statements, then the .sql files compiled in as Qt resources, then the first operator,
 * all in one transaction; CreateTables runs the schema alone. Table and field lookups search a
 * static description, built once, without regard to case.
 */
#include "Schema.h"
#include "AppError.h"
#include "PasswordHash.h"
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

// The delivered rows are compiled into the core library; a static library
// has to register its resources by hand.
static void initDeliveredRows()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so the call sits in a free static
    // function outside the anonymous namespace.
    Q_INIT_RESOURCE(DeliveredRows);
}

namespace {

FieldDef field(const QString &name, FieldKind kind, const QString &defaultValue = QString())
{
    FieldDef f;
    f.name = name;
    f.kind = kind;
    f.defaultValue = defaultValue;
    return f;
}

FieldDef text(const QString &name, int length, const QString &defaultValue = QString())
{
    FieldDef f = field(name, FieldKind::Text, defaultValue);
    f.length = length;
    return f;
}

FieldDef memo(const QString &name) { return field(name, FieldKind::Memo); }
FieldDef number(const QString &name) { return field(name, FieldKind::Number); }
FieldDef integer(const QString &name) { return field(name, FieldKind::Integer); }

// decimals is the count shown, with -1 meaning as the value reads; mayBeNegative set to false
// marks prices and quantities.
FieldDef decimal(const QString &name, int decimals, bool mayBeNegative = true)
{
    FieldDef f = number(name);
    f.decimals = decimals;
    f.mayBeNegative = mayBeNegative;
    return f;
}
FieldDef money(const QString &name) { return decimal(name, 2); }
FieldDef price(const QString &name) { return decimal(name, 2, false); }
FieldDef rate(const QString &name) { return decimal(name, 3); }
FieldDef quantity(const QString &name) { return decimal(name, -1, false); }
// The default is the SQL literal false, inserted verbatim into the column definition.
FieldDef boolean(const QString &name) { return field(name, FieldKind::Boolean, "false"); }
FieldDef dateTime(const QString &name) { return field(name, FieldKind::DateTime); }

FieldDef dateTimeNow(const QString &name)
{
    FieldDef f = dateTime(name);
    f.defaultNow = true;
    return f;
}

// Numbered fields: Text01 … Text17 (two digits) or PP2Money … PP11Money.
QVector<FieldDef> numbered(const QString &prefix, const QVector<int> &numbers, const FieldDef &like,
                           int digits = 2, const QString &suffix = QString())
{
    QVector<FieldDef> out;
    for (int n : numbers) {
        FieldDef f = like;
        // prefix "Text", n 1, digits 2 gives Text01; prefix "PP", digits 1, suffix "Money", n 10
        // gives PP10Money.
        f.name = prefix + QString::number(n).rightJustified(digits, '0') + suffix;
        out << f;
    }
    return out;
}

QVector<int> range(int from, int to)
{
    QVector<int> out;
    for (int n = from; n <= to; ++n)
        out << n;
    return out;
}

// chargeRowsWithout({1, 4}) yields 2, 3 and 5 to 11, nine numbers, so FJCaption gets GS02, GS03,
// GS05 … GS11.
QVector<int> chargeRowsWithout(const QVector<int> &skipped)
{
    QVector<int> out;
    for (int n = 1; n <= 11; ++n)
        if (!skipped.contains(n))
            out << n;
    return out;
}

// ID is always inserted first, which keeps the "ID first" rule of TableDef::fields.
TableDef table(const QString &name, const QVector<QVector<FieldDef>> &groups)
{
    TableDef t;
    t.name = name;
    t.fields << field("ID", FieldKind::Id);
    for (const auto &group : groups)
        t.fields << group;
    return t;
}

QVector<TableDef> describeTables()
{
    QVector<TableDef> t;
    // The order of this list is the order in which the tables are created.
    t << table("Sort", {{text("Type", 20), text("Code", 20), text("Name", 100)}});
    t << table("T_Goods", {
        {field("AutoCode", FieldKind::AutoCode), text("Type", 20), text("Code", 50),
         text("Name", 200), text("Model", 100), text("Spec", 200), text("Barcode", 50),
         text("Units", 50), price("InPrice"), price("OutPrice"), text("Product", 100),
         text("Safety", 100), memo("TMemo")},
        numbered("Text", range(1, 17), text("", 100)),
    });
    t << table("T_Cout", {{
        text("Code", 50), text("Type", 20), text("Name", 200), text("Contact", 50),
        text("Contact2", 50), text("Tel", 50), text("Fax", 50), text("Mobile", 50),
        text("CFO", 50), text("CFOTel", 50), text("Email", 100), text("Address", 200),
        text("Zip", 20), text("Country", 50), text("Province", 50), text("City", 50),
        text("bank", 100), text("zh", 50), text("Tax", 50), text("OldCode", 50),
        text("Sample", 200), memo("TMemo")}});
    t << table("Post_Area", {{text("Province", 50), text("City", 50), text("Area", 20), text("Zip", 20)}});
    t << table("T_KeTi", {{text("KT_Code", 50), text("KT_Name", 200), text("KT_Spec", 200), text("KT_Type", 20)}});
    t << table("Other", {{text("Type", 50), text("Name", 100), text("TMemo", 200)}});
    t << table("Company", {{
        text("Name", 200), text("EnName", 200), text("Contact", 50), text("EnContact", 100),
        text("Address", 200), text("EnAddress", 300), text("Zip", 20), text("Tel", 50),
        text("Fax", 50), text("Email", 100), text("HomePage", 200)}});
    t << table("T_Proj", {{
        text("MasterProjID", 50), text("MasterProjName", 200), text("MasterProjType", 20),
        dateTimeNow("ProjDate"), text("Remark", 200)}});
    t << table("T_Bill", {{
        text("BillCode", 50), text("MasterProjID", 50), text("MasterProjName", 200),
        text("ProjName", 200), text("ProjModel", 100), text("ProjCode", 50), text("PinNo", 50),
        text("PicNo", 50), quantity("Amount"), text("Units", 50), rate("Parameter"),
        money("Cost"), text("Files", 255), memo("Tmemo"), dateTime("ProjDate"),
        text("Maker", 100), text("Auditer", 100), text("CoutName", 200),
        text("CoutPrincipal", 50), text("CoutTel", 50), text("CoutFax", 50)}});
    t << table("T_BillDetail", {
        {text("BillCode", 50), text("GoodsName", 200), text("GoodsSpec", 200), text("Units", 50),
         price("InPrice"), price("OutPrice"), quantity("Amount"), money("Cost"),
         money("Discount"), money("Gain"), text("Remark", 200)},
        numbered("Number", range(1, 3), number("")),
        numbered("Text", range(1, 6), text("", 50)),
    });
    t << table("T_PlusCharge", {
        {text("BillCode", 50), rate("PP2"), rate("PP3"), rate("PP6"), rate("PP7"),
         rate("PP9"), rate("PP10"), text("KeTi", 500), money("ProjCost")},
        numbered("PP", range(2, 11), money(""), 1, "Money"),
        numbered("Remark", range(1, 11), text("", 200)),
    });
    t << table("T_Calc", {{
        text("Name", 50), rate("pp2"), rate("pp3"), rate("pp6"), rate("pp7"),
        rate("pp9"), rate("pp10"), boolean("Tdefault")}});
    t << table("FJCaption", {
        numbered("XM", range(1, 11), text("", 50)),
        numbered("GS", chargeRowsWithout({1, 4}), text("", 500)),
        numbered("LY", chargeRowsWithout({4}), text("", 100)),
    });
    t << table("Operator", {{
        text("Name", 50), text("PassWord", 200), text("Authority", 56),
        text("Type", 20, "'操作员'"), memo("Tmemo")}});
    t << table("AppInfo", {{text("SoftName", 100), text("Version", 20), text("EmitDate", 20)}});
    t << table("ClearData", {{text("Action", 100), boolean("F_Flag"), memo("SQL")}});
    t << table("FieldShow", {{
        text("TableName", 50), integer("ShowID"), integer("Show"), text("Name", 50),
        text("Field", 50), integer("width"), integer("DotSize"), integer("ShowButton"),
        integer("ReadOnly"), text("Color", 20), text("Remark", 100)}});
    return t;
}

struct IndexDef {
    QString table;
    QStringList columns;
};

const QVector<IndexDef> &indexes()
{
    // Index names come from the table and its columns, so one table with the same column list must
    // not appear twice.
    static const QVector<IndexDef> list = {
        {"T_Bill", {"BillCode"}},
        {"T_Proj", {"MasterProjID"}},
        {"T_Bill", {"MasterProjID"}},
        {"T_BillDetail", {"BillCode"}},
        {"T_PlusCharge", {"BillCode"}},
        {"T_Goods", {"Type"}},
        {"T_Goods", {"Code"}},
        {"T_Cout", {"Code"}},
        {"T_Cout", {"Type"}},
        {"T_KeTi", {"KT_Type"}},
        {"T_Proj", {"MasterProjType"}},
        {"Sort", {"Type", "Code"}},
        {"Other", {"Type"}},
        {"FieldShow", {"TableName"}},
    };
    return list;
}

// The record codes that name one record each. Compared as the code
// generators and ValueExists compare them, without regard to case; an empty
// code is no code (goods and contacts may be without one), so several rows
// may have none. The unique index is what keeps two workstations from
// saving one code: a save that meets it takes the next code (StoreWithFreshCode).
struct UniqueCodeDef {
    QString table;
    QString column;
};

const QVector<UniqueCodeDef> &uniqueCodes()
{
    static const QVector<UniqueCodeDef> list = {
        {"T_Bill", "BillCode"},
        {"T_Proj", "MasterProjID"},
        {"T_Cout", "Code"},
        {"T_Goods", "Code"},
    };
    return list;
}

QString createUniqueCode(const UniqueCodeDef &u)
{
    // For T_Bill and BillCode this gives "create unique index ux_T_Bill_BillCode on T_Bill
    // (upper(BillCode)) where BillCode <> ''". Empty and NULL codes fall outside the partial
    // index, so they may repeat.
    return QString("create unique index ux_%1_%2 on %1 (upper(%2)) where %2 <> ''").arg(u.table, u.column);
}

QString columnType(const FieldDef &f, SqlDialect dialect)
{
    const bool pg = dialect == SqlDialect::PostgreSQL;
    switch (f.kind) {
    case FieldKind::Id:
        // SQLite's autoincrement never hands out an ID again, and PostgreSQL's "by default"
        // identity still accepts an explicit ID.
        return pg ? "integer generated by default as identity primary key"
                  : "integer primary key autoincrement";
    case FieldKind::AutoCode:
        // AutoCode is always derived from ID, which is why IsDatabaseComputedField keeps it out of
        // INSERT and UPDATE statements.
        return pg ? "integer generated always as (ID) stored"
                  : "integer generated always as (ID) virtual";
    case FieldKind::Text: return QString("varchar(%1)").arg(f.length);
    case FieldKind::Memo: return "text";
    case FieldKind::Number: return pg ? "double precision" : "real";
    case FieldKind::Integer: return "integer";
    case FieldKind::Boolean: return "boolean";
    case FieldKind::DateTime: return pg ? "timestamp" : "text";
    }
    return QString();
}

QString columnDefault(const FieldDef &f, SqlDialect dialect)
{
    // Both forms give the local time to whole seconds; SQLite needs the parentheses because the
    // default is an expression rather than a literal.
    if (f.defaultNow)
        return dialect == SqlDialect::PostgreSQL
            ? " default localtimestamp(0)"
            : " default (strftime('%Y-%m-%dT%H:%M:%S', 'now', 'localtime'))";
    return f.defaultValue.isEmpty() ? QString() : " default " + f.defaultValue;
}

QString createTable(const TableDef &t, SqlDialect dialect)
{
    QStringList columns;
    for (const FieldDef &f : t.fields)
        columns << f.name + " " + columnType(f, dialect) + columnDefault(f, dialect);
    return "create table " + t.name + " (" + columns.join(", ") + ")";
}

QString createIndex(const IndexDef &ix)
{
    // Sort on Type and Code gives "create index ix_Sort_Type_Code on Sort (Type, Code)".
    const QString name = "ix_" + ix.table + "_" + ix.columns.join('_');
    return QString("create index %1 on %2 (%3)").arg(name, ix.table, ix.columns.join(", "));
}

// A deleted row's dependants, by the code that links them.
struct CascadeDef {
    QString table;
    QString key;
    QStringList deletes; // "table.column" whose rows go with it
};

const QVector<CascadeDef> &cascades()
{
    static const QVector<CascadeDef> list = {
        {"T_Proj", "MasterProjID", {"T_Bill.MasterProjID"}},
        {"T_Bill", "BillCode", {"T_BillDetail.BillCode", "T_PlusCharge.BillCode"}},
    };
    return list;
}

QStringList createCascade(const CascadeDef &c, SqlDialect dialect)
{
    QString deletes;
    for (const QString &target : c.deletes) {
        const QStringList parts = target.split('.');
        // For T_Bill this gives "delete from T_BillDetail where BillCode = old.BillCode; delete
        // from T_PlusCharge where BillCode = old.BillCode; ", and the trailing "; " lets "%4end"
        // close the body.
        deletes += QString("delete from %1 where %2 = old.%3; ").arg(parts[0], parts[1], c.key);
    }
    const QString name = "tr_" + c.table + "_delete";
    // SQLite takes one trigger with a WHEN clause. PostgreSQL needs a plpgsql function and then a
    // trigger that calls it, so that dialect returns two statements. In both, a deleted row with
    // an empty key removes nothing, so rows whose links are empty are left alone.
    if (dialect == SqlDialect::SQLite)
        return {QString("create trigger %1 after delete on %2 when old.%3 <> '' begin %4end")
                    .arg(name, c.table, c.key, deletes)};
    return {
        QString("create function %1() returns trigger language plpgsql as $$ "
                "begin if old.%2 <> '' then %3end if; return null; end $$")
            .arg(name, c.key, deletes),
        QString("create trigger %1 after delete on %2 for each row execute function %1()")
            .arg(name, c.table),
    };
}

// Statements of a delivered-rows file: separated by ";" outside quoted
// literals; "--" starts a comment line.
QStringList splitStatements(const QString &text)
{
    QStringList out;
    QString current;
    bool inQuote = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A "--" outside quotes skips to the end of its line; continue then steps past the
        // newline, so the comment never reaches the statement.
        if (!inQuote && c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        }
        // A ';' between quotes stays part of the statement text.
        if (c == '\'')
            inQuote = !inQuote; // a doubled quote toggles twice
        if (!inQuote && c == ';') {
            // Empty pieces, such as those left by ";;" or a file of comments alone, are dropped.
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

// With no values, the SQL runs directly; otherwise it is prepared and the values are bound by
// position. Any failure throws with the SQL attached.
void run(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    bool ok;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        ok = ok && q.exec();
    }
    if (!ok)
        throw DbErrorFrom(q.lastError(), sql);
}

QString readResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError("cannot read " + path);
    return QString::fromUtf8(f.readAll());
}

void loadDeliveredRows(QSqlDatabase &db)
{
    initDeliveredRows();
    const QDir dir(":/data");
    // Files run in name order, so their names decide which file loads first.
    const QStringList files = dir.entryList({"*.sql"}, QDir::Files, QDir::Name);
    // No .sql file under :/data means the resource was not built in or not registered.
    if (files.isEmpty())
        throw DbError("the delivered rows are missing from the program");
    for (const QString &file : files)
        for (const QString &sql : splitStatements(readResource(dir.filePath(file))))
            run(db, sql);
}

// The first operator; hashed here so the delivered file never holds a
// password in clear.
void insertAdministrator(QSqlDatabase &db)
{
    // The authority string holds 56 '1' characters, the full length of the Authority column. The
    // password is stored only as HashPassword's result.
    run(db, "insert into Operator (Name, PassWord, Authority, Type, Tmemo) values (?, ?, ?, ?, ?)",
        {QString("admin"), HashPassword("admin"), QString(56, '1'), QString("操作员"),
         QString("系统管理员，请及时修改初始密码")});
}

// Everything or nothing: a failed statement rolls back what came before.
template <typename Work>
void inTransaction(QSqlDatabase &db, Work work)
{
    // On any exception the transaction is rolled back and the exception rethrown. A failed commit
    // is also rolled back, and its error is captured before the rollback can replace lastError.
    if (!db.transaction())
        throw DbErrorFrom(db.lastError(), "begin transaction");
    try {
        work();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        const DbError error = DbErrorFrom(db.lastError(), "commit");
        db.rollback();
        throw error;
    }
}

} // namespace

SqlDialect DialectOf(const QSqlDatabase &db)
{
    const QString driver = db.driverName();
    // Prefix matching also accepts driver names that extend QPSQL or QSQLITE.
    if (driver.startsWith("QPSQL"))
        return SqlDialect::PostgreSQL;
    if (driver.startsWith("QSQLITE"))
        return SqlDialect::SQLite;
    throw DbError("unsupported database driver \"" + driver + "\"");
}

const QVector<TableDef> &SchemaTables()
{
    // Built once, on first use; the pointers FindSchemaTable and FindSchemaField return stay valid
    // for as long as the program runs.
    static const QVector<TableDef> tables = describeTables();
    return tables;
}

const TableDef *FindSchemaTable(const QString &table)
{
    for (const TableDef &t : SchemaTables())
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const FieldDef *FindSchemaField(const QString &table, const QString &field)
{
    const TableDef *t = FindSchemaTable(table);
    if (!t)
        return nullptr;
    for (const FieldDef &f : t->fields)
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

bool IsDatabaseComputedField(const QString &table, const QString &field)
{
    const FieldDef *f = FindSchemaField(table, field);
    // For a table or field outside the schema, only a field named ID, in any case, counts as
    // filled by the database.
    return f ? f->kind == FieldKind::Id || f->kind == FieldKind::AutoCode
             : field.compare("ID", Qt::CaseInsensitive) == 0;
}

QStringList SchemaStatements(SqlDialect dialect)
{
    QStringList out;
    for (const TableDef &t : SchemaTables())
        out << createTable(t, dialect);
    for (const IndexDef &ix : indexes())
        out << createIndex(ix);
    for (const UniqueCodeDef &u : uniqueCodes())
        out << createUniqueCode(u);
    for (const CascadeDef &c : cascades())
        out << createCascade(c, dialect);
    return out;
}

void CreateTables(QSqlDatabase db)
{
    // The dialect is resolved before the transaction begins, so an unsupported driver throws
    // without opening one.
    const QStringList statements = SchemaStatements(DialectOf(db));
    inTransaction(db, [&] {
        for (const QString &sql : statements)
            run(db, sql);
    });
}

void InstallDatabase(QSqlDatabase db)
{
    const QStringList statements = SchemaStatements(DialectOf(db));
    inTransaction(db, [&] {
        for (const QString &sql : statements)
            run(db, sql);
        // The delivered rows come after the schema, and the administrator comes last, inside the
        // same transaction, so a failure at any step leaves the database empty.
        loadDeliveredRows(db);
        insertAdministrator(db);
    });
}
