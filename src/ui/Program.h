#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The life of the running program, for windows of every subsystem: its main
// form, its end and its restart. The main form is the application's main
// window even while hidden (before the first login, while the operator is
// being changed), so ending the program never depends on a visible window.

void SetMainForm(QWidget *form);
QWidget *MainForm();

// Closes the main form and leaves every running event loop. The start-up
// sequence asks ProgramEnding() before it enters the message loop.
void EndProgram();
bool ProgramEnding();
void ResetProgramEnding(); // a new start-up sequence begins

// Starts a fresh copy of the running executable in the current working
// directory, then ends this one. The running connection is never switched:
// new settings take effect through the new process.
void RestartProgram();

// Every program the system starts (tools, restarts) goes through here.
// Returns false when the program could not be started.
bool StartProcess(const QString &program, const QStringList &arguments, const QString &workingDirectory);

// --- test seam ----------------------------------------------------------------
// While a recorder lives, StartProcess records the request instead of
// starting anything and reports success.
class ProcessRecorder {
public:
    struct Started {
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };
    ProcessRecorder();
    ~ProcessRecorder();
    const QList<Started> &started() const { return m_started; }

private:
    friend bool StartProcess(const QString &, const QStringList &, const QString &);
    QList<Started> m_started;
    ProcessRecorder *m_previous;
};
