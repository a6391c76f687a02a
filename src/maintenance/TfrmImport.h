#pragma once
#include <QDialog>
#include <QStringList>

class DataGrid;
class QLabel;
class QPushButton;

// The field mapping of an import: each shown field of the target table can
// be paired with a header of the workbook; the pairing is kept in
// FieldShow.Remark for the next import. Created at first use and kept.
class TfrmImport : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImport(QWidget *parent = nullptr);
    ~TfrmImport() override;

    QString ImportTable; // "T_Goods" or "T_Cout"

    // Reads the headers and the row count of the workbook's first sheet
    // into the window. Throws AppError when the file cannot be read.
    void OpenWorkbook(const QString &path);
    QString workbook() const { return m_workbook; }
    QStringList headers() const { return m_headers; }

    void btnImportClick();
    void btnHelpClick();
    void btnQuitClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void FormShow();
    void FormClose();

    QLabel *lblImport;
    DataGrid *dbgrdhImport;
    QPushButton *btnHelp;
    QPushButton *btnImport;
    QPushButton *btnQuit;
    QString m_workbook;
    QStringList m_headers;
};

extern TfrmImport *frmImport;

// The menu commands "导入货物明细资料" (T_Goods) and "导入往来明细资料"
// (T_Cout): the workbook is chosen in the open dialog, then the mapping
// window is shown.
void ImportList(const QString &table);
