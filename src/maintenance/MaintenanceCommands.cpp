/*
 * Menu entry points for backup and restore, compaction and data clearing, each wrapped in
 * Messages::RunReported. Backup and compaction first refuse when the main connection is not
 * SQLite. Compaction also asks for confirmation, compacts the file of frmDM's connection and
 * restarts the program on success. Each dialog is created on first use with the main form as
 * parent and kept in its global.
 */
#include "MaintenanceCommands.h"
#include "AppError.h"
#include "EmbeddedDatabase.h"
#include "Messages.h"
#include "Modal.h"
#include "Program.h"
#include "TfrmBackupDataBase.h"
#include "TfrmClearData.h"
#include "TfrmDM.h"

namespace {

const QString CompactQuestion = QStringLiteral(
    "注意：\r\n"
    "1、本功能只对本地数据库有效；\r\n"
    "2、压缩数据库可以节省硬盘空间；\r\n"
    "3、没有提示前，请耐心等待完成。\r\n\r\n"
    "  确实要压缩数据库吗？");

} // namespace

// True tells the caller to stop, since the notice has already been shown; only the driver name
// decides, so every non-SQLite driver is treated as a server.
bool EmbeddedDatabaseOnly()
{
    if (frmDM->conQ.driverName() == "QSQLITE")
        return false;
    Messages::information(QStringLiteral("提示"),
                          QStringLiteral("此功能只适用于本地数据库。服务器数据库请用 Basekeep 备份与恢复。"));
    return true;
}

void OpenBackupDataBase()
{
    Messages::RunReported([] {
        if (EmbeddedDatabaseOnly())
            return;
        if (!frmBackupDataBase)
            frmBackupDataBase = new TfrmBackupDataBase(MainForm());
        ShowModal(frmBackupDataBase);
    });
}

void CompactDataBase()
{
    Messages::RunReported([] {
        if (EmbeddedDatabaseOnly())
            return;
        if (Messages::show(Messages::Icon::Question, QStringLiteral("提示"), CompactQuestion,
                           Messages::Ok | Messages::Cancel, Messages::Cancel) != Messages::Ok)
            return;
        // A compaction failure gets a fixed message here; CompactEmbeddedDatabase has already
        // reopened the connection before throwing.
        try {
            CompactEmbeddedDatabase(frmDM->conQ, frmDM->DBPath);
        } catch (const AppError &) {
            Messages::information(QStringLiteral("提示"), QStringLiteral("压缩数据库出错！"));
            return;
        }
        Messages::information(QStringLiteral("提示"), QStringLiteral("数据库压缩成功！系统即将关闭并重启。"));
        RestartProgram();
    });
}

void OpenClearData()
{
    // Clearing runs the statements of ClearData on whichever database is open.
    Messages::RunReported([] {
        if (!frmClearData)
            frmClearData = new TfrmClearData(MainForm());
        ShowModal(frmClearData);
    });
}
