#pragma once
// Shared by the start-up and login tests: Zantor started for real in a test
// folder of its own, with the delivered database and config.ini.
#include "Messages.h"
#include "StartUp.h"
#include "TestEnv.h"
#include "TfrmDM.h"
#include "TfrmLogin.h"
#include "TfrmMain.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTest>

// Small valid pictures, so that only a test about missing pictures sees the
// picture notice.
inline void ProvidePictures(const TestFolder &folder)
{
    QDir(folder.path()).mkpath("Images");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    for (const char *name : {"Logo.bmp", "About.bmp", "Login.bmp"})
        image.save(folder.file(QString("Images/") + name), "BMP");
}

inline const char *EmbeddedConfig()
{
    return "[ConnectMode]\nConnectMode=Access\n";
}

// Types name and password into the login window and presses OK.
inline void TypeLogin(const QString &name, const QString &password)
{
    Find<QComboBox>(frmLogin, "cbbName")->setEditText(name);
    Find<QLineEdit>(frmLogin, "edtPassWord")->setText(password);
    frmLogin->btnOkClick();
}

inline void AddOperator(const QString &name, const QVariant &password, const QString &authority,
                        const QString &type = QStringLiteral("操作员"))
{
    frmDM->qryAll().exec("insert into Operator (Name, PassWord, Authority, Type) values (?, ?, ?, ?)",
                         {name, password, authority, type});
}

inline QVariant StoredPassword(const QString &name)
{
    const auto rows = frmDM->qryAll().select("select PassWord from Operator where Name = ?", {name});
    return rows.isEmpty() ? QVariant() : rows.first().value(0);
}
