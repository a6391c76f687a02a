#pragma once
#include <QDialog>

class QDomElement;
class ReportPreview;

// The preview window of a print command: the prepared report, its print,
// export, paging and zoom, shown maximised until the operator closes it.
class TfrmPreview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPreview(QWidget *parent = nullptr);
    void setReport(const QDomElement &content, const QString &name = QString());
    ReportPreview *frxPreview() const { return m_preview; }

private:
    ReportPreview *m_preview;
};
