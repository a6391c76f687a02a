/*
 * Wraps a ReportPreview in a maximisable dialog, adds a 关闭 action to the preview's own toolbar
 * that accepts the dialog, and titles the window after the report handed to setReport.
 */
#include "TfrmPreview.h"
#include "ReportPreview.h"
#include <QAction>
#include <QDomElement>
#include <QToolBar>
#include <QVBoxLayout>

TfrmPreview::TfrmPreview(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmPreview");
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    m_preview = new ReportPreview(this);
    m_preview->toolBar()->addSeparator();
    QAction *close = m_preview->toolBar()->addAction(QStringLiteral("关闭(&C)"));
    close->setObjectName("btnClose");
    connect(close, &QAction::triggered, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_preview);
    // This size applies when the operator restores the window from its maximised state.
    resize(1000, 760);
    setWindowState(Qt::WindowMaximized);
}

void TfrmPreview::setReport(const QDomElement &content, const QString &name)
{
    const QString title = content.firstChildElement(QStringLiteral("report:title")).text();
    // A report without a report:title element keeps the plain title.
    setWindowTitle(title.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - ") + title);
    m_preview->setReport(content, name);
}
