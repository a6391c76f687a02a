#pragma once
// The delivered database in a test folder of its own, with the demo bill
// current as the quotation workspace shows it (lines with their amounts, the
// charge sheet, the formula record, the company profile, goods and contacts
// open), and the folder's own Reports/ as the templates folder.
#include "Money.h"
#include "ShowReport.h"
#include "TestEnv.h"
#include "TfrmDM.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

inline const char *DemoBillCode()
{
    return "PQ-2026-12-01-0001";
}

class DemoBill {
public:
    DemoBill()
    {
        m_folder.openDataModule();
        AddTMoneyField(*frmDM->tblT_BillDetail);
        frmDM->tblT_Proj->open();
        frmDM->tblT_BillDetail->open();
        frmDM->tblT_Goods->open();
        frmDM->tblT_Cout->open();
        if (!frmDM->tblT_Bill->locate("BillCode", QString::fromLatin1(DemoBillCode())))
            qFatal("no demo bill");
        QDir(m_folder.path()).mkpath("Reports");
        SetReportsFolder(reports());
    }
    ~DemoBill()
    {
        SetReportsFolder(QString());
        delete frmDM;
        frmDM = nullptr;
    }

    const TestFolder &folder() const { return m_folder; }
    QString reports() const { return m_folder.file("Reports"); }
    QString reportFile(const QString &name) const { return m_folder.file("Reports/" + name); }

    // A delivered template copied into the folder's Reports/.
    void deliver(const QString &name) const
    {
        if (!QFile::copy(DeliveredReports() + "/" + name, reportFile(name)))
            qFatal("no delivered template %s", qPrintable(name));
        QFile(reportFile(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    static QString DeliveredReports() { return qEnvironmentVariable("ZANTOR_PROGRAM_DIR") + "/Reports"; }

private:
    TestFolder m_folder;
};

// The text of a PDF as pdftotext reads it, without white space: the text a
// customer copies out of it. A file pdftotext finds fault with ends the run.
inline QString PdfText(const QString &path, const QStringList &options = {})
{
    QProcess p;
    p.start("pdftotext", options + QStringList{path, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qFatal("pdftotext failed on %s", qPrintable(path));
    const QByteArray complaints = p.readAllStandardError();
    if (!complaints.isEmpty())
        qFatal("pdftotext on %s: %s", qPrintable(path), complaints.constData());
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    if (options.isEmpty())
        text.remove(QRegularExpression("\\s"));
    return text;
}
