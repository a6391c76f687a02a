#pragma once
#include <QApplication>

// The application object of Zantor. Commands report their own errors
// (every signal wired to code that may throw runs through
// Messages::RunReported); an exception that still reaches notify() is a
// fault of the program: it is logged, not shown, and the event is dropped.
class ZantorApplication : public QApplication {
public:
    ZantorApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
