/*
 * Runs the program's jobs from the command line. ParseCommandLine turns the arguments into a
 * CommandLine naming one job, and RunJob admits the operator when the connection is to a server,
 * then prints one bill to PDF or backs up the local database. printPdf works through the shared
 * data module frmDM, selecting the bill's tables, recalculating and exporting a report template.
 * Messages go to standard error and each job returns an exit code; an AppError thrown inside a job
 * becomes ExitFailed.
 */
#include "CommandLine.h"
#include "AppError.h"
#include "Authority.h"
#include "CostCalculation.h"
#include "DatabaseBackup.h"
#include "Money.h"
#include "PasswordHash.h"
#include "PreparedReport.h"
#include "ReportData.h"
#include "ShowReport.h"
#include "TfrmDM.h"
#include "UnitRWini.h"
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QSqlRecord>
#include <cstdio>

const char *const CommandLineHelp =
    "用法：\n"
    "  Zantor                                   启动报价管理软件\n"
    "  Zantor --pdf 单据编号 [--template Rpt_01] -o 文件.pdf\n"
    "                                           重新统计该报价单并按模板输出 PDF\n"
    "  Zantor --backup 文件夹                   备份本地数据库到该文件夹\n"
    "  Zantor --help                            显示本说明\n"
    "服务器数据库需 --user 操作员名称，密码取自环境变量 ZANTOR_PASSWORD。\n"
    "退出状态：0 成功；1 执行失败；2 参数错误；3 数据库无法打开或操作员未通过验证。\n";

namespace {

void say(const QString &text)
{
    // Text goes to standard error in the local 8-bit encoding, so standard output carries only the
    // backup path.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// The bill with its project, lines, charge sheet and formula record current,
// as the quotation workspace shows it.
bool selectBill(const QString &code)
{
    const auto rows = frmDM->qryAll().select("select MasterProjID from T_Bill where BillCode = ?", {code});
    // No row means there is no bill with that code, and the job reports it and fails.
    if (rows.isEmpty())
        return false;
    frmDM->tblT_Proj->open();
    if (!frmDM->tblT_Proj->locate("MasterProjID", rows.first().value(0)))
        return false;
    AddTMoneyField(*frmDM->tblT_BillDetail);
    frmDM->tblT_BillDetail->open();
    return frmDM->tblT_Bill->locate("BillCode", code);
}

int printPdf(const CommandLine &command)
{
    if (!selectBill(command.bill)) {
        say(QStringLiteral("没有这张报价单：") + command.bill);
        return ExitFailed;
    }
    // Printing recalculates first, as the bill print menu does; the
    // calculated values stay pending, not stored.
    QJSEngine engine;
    CalculateCost(engine, *frmDM->tblT_Bill, *frmDM->tblT_PlusCharge, *frmDM->tblT_BillDetail,
                  *frmDM->tblFJCaption);
    QString name = command.templateName;
    // A name without a suffix gets one, e.g. Rpt_01 becomes Rpt_01.kreport, while report.kreport
    // is kept as given.
    if (QFileInfo(name).suffix().isEmpty())
        name += ".kreport";
    const QString path = QDir(ReportsFolder()).filePath(name);
    if (!QFileInfo(path).isFile()) {
        say(QStringLiteral("没有这个报表模板：") + QDir::toNativeSeparators(path));
        return ExitFailed;
    }
    ReportComponent &report = frxReport1();
    report.loadFromFile(path);
    const QDomElement content = report.content().documentElement();
    QuietReportEngine();
    // The snapshot is taken from the loaded template's content; a false result means the PDF could
    // not be written to the output path.
    if (!ExportReportPdf(content, ReportSnapshot::take(content), command.output)) {
        say(QStringLiteral("无法写入 PDF 文件：") + QDir::toNativeSeparators(command.output));
        return ExitFailed;
    }
    return ExitOk;
}

int backup(const CommandLine &command)
{
    // Only the embedded database file is copied here, so server mode is refused.
    if (IsServerMode(ReadConnectMode())) {
        say(QStringLiteral("服务器数据库请用 Basekeep 备份。"));
        return ExitFailed;
    }
    if (!QFileInfo(command.folder).isDir()) {
        say(QStringLiteral("备份文件夹不存在：") + QDir::toNativeSeparators(command.folder));
        return ExitFailed;
    }
    // The folder is made absolute, so the printed target is a full path.
    const QString target = BackupFileName(QFileInfo(command.folder).absoluteFilePath(), QDate::currentDate());
    const QString error = BackupEmbeddedDatabase(frmDM->DBPath, target);
    if (!error.isEmpty()) {
        say(QStringLiteral("备份失败：") + error);
        return ExitFailed;
    }
    // On success the target path is the only output on standard output, so a script can capture
    // it.
    std::printf("%s\n", QDir::toNativeSeparators(target).toLocal8Bit().constData());
    return ExitOk;
}

// The server is shared: a job there runs as an operator who proves it.
bool admitted(const CommandLine &command)
{
    // A local database needs no operator login.
    if (!IsServerMode(ReadConnectMode()))
        return true;
    if (command.user.isEmpty()) {
        say(QStringLiteral("服务器数据库需要 --user 操作员名称及环境变量 ZANTOR_PASSWORD。"));
        return false;
    }
    const auto rows = frmDM->qryAll().select("select * from Operator where Name = ?", {command.user});
    // Exactly one operator row must match: no match or a duplicated name are both refused. The
    // password comes from ZANTOR_PASSWORD, never from the arguments.
    if (rows.size() != 1 ||
        !PasswordMatches(rows.first().value("PassWord").toString(), qEnvironmentVariable("ZANTOR_PASSWORD"))) {
        say(QStringLiteral("操作员名称或密码错误。"));
        return false;
    }
    // Printing a bill is the quotation workspace's work: its right (3, 1).
    if (AuthorityRefuses(rows.first().value("Authority").toString(), 3, 1)) {
        say(QStringLiteral("您没有此权限，请与管理员系统！"));
        return false;
    }
    return true;
}

} // namespace

// Each option but --help and -h needs a non-empty following argument, and an unknown option ends
// parsing. --help wins only if no error was found before it, e.g. "--pdf A --help" gives Help but
// "--x --help" is invalid.
CommandLine ParseCommandLine(const QStringList &arguments)
{
    CommandLine c;
    auto invalid = [&c](const QString &why) {
        c.job = CommandLine::Invalid;
        c.error = why;
        return c;
    };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        const bool takesValue = a == "--pdf" || a == "--template" || a == "-o" || a == "--backup" || a == "--user";
        if (a == "--help" || a == "-h") {
            c.job = CommandLine::Help;
            return c;
        }
        if (!takesValue)
            return invalid(QStringLiteral("未知参数：") + a);
        if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
            return invalid(QStringLiteral("参数缺少值：") + a);
        const QString value = arguments[++i];
        if (a == "--pdf" || a == "--backup") {
            // The job starts as Windows, so a second --pdf or --backup, e.g. "--pdf A --pdf B", is
            // refused.
            if (c.job != CommandLine::Windows)
                return invalid(QStringLiteral("--pdf 与 --backup 只能选一个"));
            c.job = a == "--pdf" ? CommandLine::Pdf : CommandLine::Backup;
            (a == "--pdf" ? c.bill : c.folder) = value;
        } else if (a == "--template") {
            c.templateName = value;
        } else if (a == "-o") {
            c.output = value;
        } else {
            c.user = value;
        }
    }
    // No arguments at all keep the interactive Windows job, while arguments without a job, e.g.
    // only "--user bob", are invalid.
    if (c.job == CommandLine::Windows && arguments.size() > 0)
        return invalid(QStringLiteral("缺少 --pdf 或 --backup"));
    // Only a PDF job needs -o; --template and --user are optional.
    if (c.job == CommandLine::Pdf && c.output.isEmpty())
        return invalid(QStringLiteral("--pdf 需要 -o 文件.pdf"));
    return c;
}

int RunJob(const CommandLine &command)
{
    // A failed login or refused right gives ExitNoDatabase rather than ExitFailed.
    if (!admitted(command))
        return ExitNoDatabase;
    try {
        // An AppError thrown anywhere in the job is reported by its message and turned into
        // ExitFailed.
        return command.job == CommandLine::Pdf ? printPdf(command) : backup(command);
    } catch (const AppError &e) {
        say(e.message());
        return ExitFailed;
    }
}
