/*
 * Shows Basekeep's message boxes with QMessageBox, or, while a Recorder exists, records them and
 * returns scripted answers instead. Recorders nest: each saves the recorder active before it and
 * restores it when destroyed, so they must be destroyed in reverse order of creation. RunReported
 * turns an exception escaping a command into an error box.
 */
#include "ToolMessages.h"
#include "AppError.h"
#include <QApplication>
#include <QMessageBox>

namespace Basekeep::Messages {

namespace {

Recorder *s_recorder = nullptr;

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    }
    // Reached only for a value outside the enum.
    return QMessageBox::NoIcon;
}

} // namespace

int show(Icon icon, const QString &caption, const QString &text, int buttons, int defaultButton)
{
    if (s_recorder) {
        s_recorder->m_shown.append({icon, caption, text, buttons});
        // Example: with Cancel scripted once, the first box returns Cancel and every later one
        // returns its default button.
        return s_recorder->m_answers.isEmpty() ? defaultButton : s_recorder->m_answers.takeFirst();
    }
    // Ok is always offered; Cancel is offered only when asked for.
    QMessageBox::StandardButtons qtButtons = QMessageBox::Ok;
    if (buttons & Cancel)
        qtButtons |= QMessageBox::Cancel;
    QMessageBox box(boxIcon(icon), caption, text, qtButtons, QApplication::activeWindow());
    box.setDefaultButton(defaultButton == Cancel ? QMessageBox::Cancel : QMessageBox::Ok);
    // Escape and the frame's close button answer Cancel where it is offered.
    return box.exec() == QMessageBox::Ok ? Ok : (buttons & Cancel ? Cancel : Ok);
}

bool RunReported(const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const AppError &e) {
        // The error box offers only Ok, so its answer is not looked at.
        show(Icon::Error, QStringLiteral("错误"), e.message());
    } catch (const std::exception &e) {
        show(Icon::Error, QStringLiteral("错误"), QString::fromLocal8Bit(e.what()));
    }
    return false;
}

Recorder::Recorder() : m_previous(s_recorder)
{
    s_recorder = this;
}

Recorder::~Recorder()
{
    s_recorder = m_previous;
}

QStringList Recorder::texts() const
{
    QStringList result;
    for (const Shown &s : m_shown)
        result.append(s.text);
    return result;
}

} // namespace Basekeep::Messages
