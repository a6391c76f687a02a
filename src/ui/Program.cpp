/*
 * Keeps the main form, an ending flag and the current ProcessRecorder in file-level state shared
 * by every caller. EndProgram acts once until ResetProgramEnding clears the flag; StartProcess
 * records requests while a recorder lives.
 */
#include "Program.h"
#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QWidget>

namespace {
QPointer<QWidget> s_mainForm;
bool s_ending = false;
ProcessRecorder *s_recorder = nullptr;
} // namespace

void SetMainForm(QWidget *form)
{
    s_mainForm = form;
}

QWidget *MainForm()
{
    return s_mainForm;
}

void EndProgram()
{
    if (s_ending)
        return;
    // Set before the main form is closed, so a call made while it closes returns at once.
    s_ending = true;
    if (s_mainForm)
        s_mainForm->close();
    QCoreApplication::exit(0);
}

bool ProgramEnding()
{
    return s_ending;
}

void ResetProgramEnding()
{
    s_ending = false;
}

void RestartProgram()
{
    StartProcess(QCoreApplication::applicationFilePath(), {}, QDir::currentPath());
    EndProgram();
}

bool StartProcess(const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    if (s_recorder) {
        s_recorder->m_started.append({program, arguments, workingDirectory});
        return true;
    }
    return QProcess::startDetached(program, arguments, workingDirectory);
}

ProcessRecorder::ProcessRecorder() : m_previous(s_recorder)
{
    s_recorder = this;
}

ProcessRecorder::~ProcessRecorder()
{
    s_recorder = m_previous;
}
