/*
 * Dialog for backing up and restoring the SQLite database. A folder tree on one QFileSystemModel
 * drives a list of .db files, which comes from a second model through the FilesOnly proxy.
 * setFolder keeps the tree's current index, the file model's root and the list's root in step.
 * Backup writes a dated copy of frmDM's connection into the shown folder. Restore replaces frmDM's
 * database file with the file selected in the list and then ends the program.
 */
#include "TfrmBackupDataBase.h"
#include "AppError.h"
#include "EmbeddedDatabase.h"
#include "Messages.h"
#include "Program.h"
#include "TfrmDM.h"
#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

// The dialog's single instance; the destructor clears it when that instance goes away.
TfrmBackupDataBase *frmBackupDataBase = nullptr;

namespace {

// The file list shows files only: a file system model keeps showing a
// folder it was once opened on, whatever its filter says.
class FilesOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        // The source model is m_files, set in the constructor.
        auto *files = static_cast<QFileSystemModel *>(sourceModel());
        const QModelIndex index = files->index(row, 0, parent);
        if (!files->isDir(index))
            return true;
        // The folders above the open one and itself carry the list's root.
        const QString path = files->filePath(index);
        const QString root = files->rootPath();
        // With root "/a/b", the folder "/a" passes because "/a/" is a prefix, and "/a/b" passes as
        // equal, while "/a/bc" fails.
        return root == path || root.startsWith(path.endsWith('/') ? path : path + '/');
    }
};

const QString RestoreQuestion = QStringLiteral(
    "注意：\r\n"
    "    1、请确保源数据库及当前数据库版本一致；\r\n"
    "    2、恢复数据库前，程序自动关闭当前数据库；\r\n"
    "    3、数据库恢复后，当前数据库将被删除。\r\n\r\n"
    "        您确定要恢复数据库吗？");

} // namespace

TfrmBackupDataBase::TfrmBackupDataBase(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmBackupDataBase");
    setWindowTitle(QStringLiteral("备份与恢复数据库"));

    m_folders = new QFileSystemModel(this);
    // Drives adds drive roots where the platform has them; files never appear in the tree.
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folders->setRootPath(QDir::rootPath());
    dirlstBackup = new QTreeView(this);
    dirlstBackup->setObjectName("dirlstBackup");
    dirlstBackup->setModel(m_folders);
    // Only the name column stays visible.
    for (int c = 1; c < m_folders->columnCount(); ++c)
        dirlstBackup->hideColumn(c);
    dirlstBackup->header()->hide();

    m_files = new QFileSystemModel(this);
    m_files->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    m_files->setNameFilters({"*.db"});
    // Files that fail the "*.db" filter are hidden rather than shown greyed out.
    m_files->setNameFilterDisables(false);
    m_shownFiles = new FilesOnly(this);
    m_shownFiles->setSourceModel(m_files);
    fllstBackup = new QListView(this);
    fllstBackup->setObjectName("fllstBackup");
    fllstBackup->setModel(m_shownFiles);

    // The tree fills in the background: show the open folder once it is there.
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this] {
        dirlstBackup->scrollTo(dirlstBackup->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
    connect(dirlstBackup->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // An invalid current index is ignored, so the list keeps its folder.
                if (current.isValid())
                    setFolder(m_folders->filePath(current));
            });

    auto *group = new QGroupBox(QStringLiteral("【数据库存放的文件夹】 "), this);
    auto *lists = new QHBoxLayout(group);
    lists->addWidget(dirlstBackup, 1);
    lists->addWidget(fllstBackup, 1);

    auto *note = new QLabel(QStringLiteral("注意：只适用于备份与恢复本地数据库。"), this);
    btnBackup = new QPushButton(QStringLiteral("备份 (&B)"), this);
    btnBackup->setObjectName("btnBackup");
    btnFix = new QPushButton(QStringLiteral("恢复 (&F)"), this);
    btnFix->setObjectName("btnFix");
    btnQuit = new QPushButton(QStringLiteral("关闭 (&Q)"), this);
    btnQuit->setObjectName("btnQuit");
    // Neither button is auto-default, so pressing Enter in the dialog starts neither a backup nor
    // a restore.
    btnBackup->setAutoDefault(false);
    btnFix->setAutoDefault(false);
    // Both commands go through Messages::RunReported, as the menu commands do.
    connect(btnBackup, &QPushButton::clicked, this, [this] { Messages::RunReported([this] { btnBackupClick(); }); });
    connect(btnFix, &QPushButton::clicked, this, [this] { Messages::RunReported([this] { btnFixClick(); }); });
    connect(btnQuit, &QPushButton::clicked, this, &TfrmBackupDataBase::btnQuitClick);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(note, 1);
    buttons->addWidget(btnBackup);
    buttons->addWidget(btnFix);
    buttons->addWidget(btnQuit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);
    resize(720, 420);

    // Starts in the database file's folder; without frmDM, absolutePath of the working directory
    // gives that directory's parent.
    setFolder(QFileInfo(frmDM ? frmDM->DBPath : QDir::currentPath()).absolutePath());
}

TfrmBackupDataBase::~TfrmBackupDataBase()
{
    if (frmBackupDataBase == this)
        frmBackupDataBase = nullptr;
}

QString TfrmBackupDataBase::BackupFileName(const QDate &date)
{
    // The name holds only the date, so a second backup on the same day replaces the first one.
    return "Quotaton_bak_" + date.toString("yyyy-MM-dd") + ".db";
}

QString TfrmBackupDataBase::folder() const
{
    // The file model's root path serves as the current folder, so no separate field keeps it.
    return m_files->rootPath();
}

void TfrmBackupDataBase::setFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    // Cleaned paths are compared, so the call does nothing when the folder is already open; this
    // also ends the loop with the tree's currentChanged handler.
    if (clean == folder())
        return;
    const QModelIndex root = m_files->setRootPath(clean);
    // FilesOnly's decisions depend on the root path, so the proxy must filter again after the root
    // changes.
    m_shownFiles->invalidate();
    fllstBackup->setRootIndex(m_shownFiles->mapFromSource(root));
    const QModelIndex index = m_folders->index(clean);
    // The tree moves only when it knows the folder and is not already on it.
    if (index.isValid() && dirlstBackup->currentIndex() != index) {
        dirlstBackup->setCurrentIndex(index);
        dirlstBackup->scrollTo(index);
    }
}

QString TfrmBackupDataBase::selectedFile() const
{
    const QModelIndex current = fllstBackup->currentIndex();
    // Mapped back through the proxy, because only m_files knows the file path.
    return current.isValid() ? m_files->filePath(m_shownFiles->mapToSource(current)) : QString();
}

void TfrmBackupDataBase::selectFile(const QString &path)
{
    setFolder(QFileInfo(path).absolutePath());
    // The folder is opened first, so the file's row exists in the list before it is made current.
    fllstBackup->setCurrentIndex(m_shownFiles->mapFromSource(m_files->index(QFileInfo(path).absoluteFilePath())));
}

void TfrmBackupDataBase::showEvent(QShowEvent *event)
{
    // The backup date is set again each time the dialog is shown.
    dtpBackup = QDate::currentDate();
    QDialog::showEvent(event);
}

void TfrmBackupDataBase::btnBackupClick()
{
    // Covers a call made before the dialog was ever shown.
    if (!dtpBackup.isValid())
        dtpBackup = QDate::currentDate();
    const QString target = QDir(folder()).filePath(BackupFileName(dtpBackup));
    BackupEmbeddedDatabase(frmDM->conQ, target);
    Messages::information(QStringLiteral("提示"),
                          QStringLiteral("备份成功！文件备份在") + QDir::toNativeSeparators(target));
}

void TfrmBackupDataBase::btnFixClick()
{
    if (Messages::show(Messages::Icon::Question, QStringLiteral("询问"), RestoreQuestion,
                       Messages::Ok | Messages::Cancel, Messages::Cancel) != Messages::Ok)
        return;
    // With no selection the source is empty; CheckDatabaseFile then reports a missing file and the
    // restore throws before anything changes.
    const QString source = selectedFile();
    try {
        RestoreEmbeddedDatabase(frmDM->conQ, frmDM->DBPath, source);
    } catch (const AppError &e) {
        Messages::error(QStringLiteral("错误"), QStringLiteral("恢复数据库出错！") + e.message());
        return;
    }
    // After a successful restore the dialog and the main form are hidden, and the program ends
    // once the notice is closed.
    hide();
    if (MainForm())
        MainForm()->hide();
    Messages::information(QStringLiteral("提示"), QStringLiteral("数据库已经成功恢复，请自行重启程序。"));
    EndProgram();
}

void TfrmBackupDataBase::btnQuitClick()
{
    reject();
}
