#include "TfrmAbout.h"
#include "LoadPicture.h"
#include "MakerContact.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAbout *frmAbout = nullptr;

namespace {

// Rich text with browser interaction and open external links makes a click on an anchor go to the
// desktop (the browser for http, the mail program for mailto) instead of only emitting
// linkActivated.
QLabel *textLine(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setOpenExternalLinks(true);
    return label;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName("frmAbout");
    setWindowTitle(QStringLiteral("关于我们"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    imgAbout = new QLabel(this);
    imgAbout->setObjectName("imgAbout");
    // The picture is stretched to exactly 440×120 whatever its own pixel size, and this width sets
    // the dialog's width.
    imgAbout->setFixedSize(440, 120);
    imgAbout->setScaledContents(true);
    LoadPicture(imgAbout, "Images/About.bmp");

    lblAppInfo = new QLabel(this);
    lblAppInfo->setObjectName("lblAppInfo");
    QFont bold = lblAppInfo->font();
    bold.setBold(true);
    // 15% larger than the label's own font, e.g. 9 pt becomes 10.35 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    lblAppInfo->setFont(bold);

    const QString home = QString::fromUtf8(Maker::HomePage);
    const QString mail = QString::fromUtf8(Maker::FeedbackMail);
    auto *details = new QVBoxLayout;
    details->setContentsMargins(24, 12, 24, 4);
    details->setSpacing(6);
    details->addWidget(lblAppInfo);
    details->addSpacing(4);
    // %1 is used twice, so the address is both the link target and its visible text.
    details->addWidget(textLine(this, QStringLiteral("公司主页：<a href=\"%1\">%1</a>").arg(home)));
    details->addWidget(textLine(this, QStringLiteral("意见反馈：<a href=\"mailto:%1\">%1</a>").arg(mail)));
    details->addWidget(textLine(this, QStringLiteral("服务电话：%1").arg(QString::fromUtf8(Maker::Telephone))));
    details->addSpacing(6);
    auto *rights = new QLabel(QStringLiteral("版权所有 © Quendal。保留所有权利。\n"
                                             "本软件受著作权法保护，未经许可不得复制或传播。"),
                              this);
    rights->setObjectName("lblRights");
    rights->setStyleSheet("color: #555555;");
    details->addWidget(rights);

    auto *btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 8, 24, 16);
    buttons->addStretch();
    buttons->addWidget(btnOK);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(imgAbout);
    layout->addLayout(details);
    layout->addLayout(buttons);
    // The dialog takes the layout's size hint and cannot be resized by the operator.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmAbout::setAppInfo(const QString &text)
{
    lblAppInfo->setText(text);
}
