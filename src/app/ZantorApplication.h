#pragma once
#include <QApplication>

// The application object of Zantor. An error that a command does not handle
// unwinds to notify(), which shows the default error box with the error's own
// message: the command is abandoned, the program goes on.
class ZantorApplication : public QApplication {
public:
    ZantorApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
