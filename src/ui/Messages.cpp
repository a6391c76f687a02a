/*
 * Shows every message box through one function that maps the Icon and Button flags to QMessageBox
 * values and back. While a Recorder is installed, show records each request and answers from its
 * script instead of opening a box. Recorders stack: each saves the previous one and restores it
 * when destroyed, so they must end in reverse order of creation. RunReported turns any exception
 * escaping a command into the default error box.
 */
#include "Messages.h"
#include "AppError.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace Messages {

const char *const DefaultErrorCaption = "错误";

namespace {

Recorder *s_recorder = nullptr;

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

const struct { Button ours; QMessageBox::StandardButton qt; } ButtonMap[] = {
    {Ok, QMessageBox::Ok},
    {Cancel, QMessageBox::Cancel},
    {Yes, QMessageBox::Yes},
    {No, QMessageBox::No},
    {Save, QMessageBox::Save},
    {Discard, QMessageBox::Discard},
};

QMessageBox::StandardButtons boxButtons(int buttons)
{
    QMessageBox::StandardButtons result;
    for (const auto &b : ButtonMap)
        if (buttons & b.ours)
            result |= b.qt;
    // With no known flag set, for example buttons == 0, the box still gets an OK button so it can
    // be closed.
    return result ? result : QMessageBox::Ok;
}

QMessageBox::StandardButton boxButton(int button)
{
    for (const auto &b : ButtonMap)
        if (button == b.ours)
            return b.qt;
    return QMessageBox::NoButton;
}

// For Save|Discard|Cancel an unmapped result gives Cancel; for Yes|No it gives No.
int ourButton(int qtButton, int buttons)
{
    for (const auto &b : ButtonMap)
        if (qtButton == b.qt)
            return b.ours;
    // Closed by Escape or the frame: the refusing answer the box offers.
    if (buttons & Cancel)
        return Cancel;
    if (buttons & No)
        return No;
    return Ok;
}

} // namespace

int show(Icon icon, const QString &caption, const QString &text, int buttons, int defaultButton,
         const QString &details)
{
    if (s_recorder) {
        s_recorder->m_shown.append({icon, caption, text, buttons, details});
        // Once the scripted answers run out, the default button is the answer, so an unscripted
        // confirm returns Ok.
        return s_recorder->m_answers.isEmpty() ? defaultButton : s_recorder->m_answers.takeFirst();
    }
    QMessageBox box(boxIcon(icon), caption, text, boxButtons(buttons), QApplication::activeWindow());
    box.setDefaultButton(boxButton(defaultButton));
    // Only Save and Discard get local captions; the other buttons keep Qt's.
    if (QAbstractButton *save = box.button(QMessageBox::Save))
        save->setText(QStringLiteral("保存"));
    if (QAbstractButton *discard = box.button(QMessageBox::Discard))
        discard->setText(QStringLiteral("不保存"));
    if (!details.isEmpty())
        box.setDetailedText(details);
    return ourButton(box.exec(), buttons);
}

void defaultError(const QString &text, const QString &details)
{
    show(Icon::Error, QString::fromUtf8(DefaultErrorCaption), text, Ok, Ok, details);
}

bool RunReported(const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const AppError &e) {
        defaultError(e.message(), e.details());
        return false;
    } catch (const std::exception &e) {
        defaultError(QString::fromLocal8Bit(e.what()));
        return false;
    } catch (...) {
        defaultError(QStringLiteral("发生了未知的错误，操作已中止。"));
        return false;
    }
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

} // namespace Messages
