#pragma once
#include <QDate>
#include <QDialog>

class QFileSystemModel;
class QListView;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;

// Backup and restore of the embedded database: a folder tree, the backup
// files of the chosen folder, and the commands. Created at first use and kept.
class TfrmBackupDataBase : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackupDataBase(QWidget *parent = nullptr);
    ~TfrmBackupDataBase() override;

    // "Quotaton_bak_" + date (yyyy-MM-dd, safe in any file name) + ".db".
    static QString BackupFileName(const QDate &date);

    QString folder() const;
    void setFolder(const QString &path);
    // Full path of the file selected in the list; empty when none is.
    QString selectedFile() const;
    void selectFile(const QString &path);

    void btnBackupClick();
    void btnFixClick();
    void btnQuitClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QFileSystemModel *m_folders;
    QFileSystemModel *m_files;
    QSortFilterProxyModel *m_shownFiles;
    QTreeView *dirlstBackup;
    QListView *fllstBackup;
    QPushButton *btnBackup;
    QPushButton *btnFix;
    QPushButton *btnQuit;
    QDate dtpBackup;
};

extern TfrmBackupDataBase *frmBackupDataBase;
