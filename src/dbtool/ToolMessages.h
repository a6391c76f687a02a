#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The message boxes of Basekeep. The tool links no widget library of Zantor,
// so it has this small seam of its own: tests script the answers and read
// back what the administrator would have seen.
namespace Basekeep::Messages {

enum class Icon { Information, Warning, Error };
enum Button { Ok = 0x1, Cancel = 0x2 };

// Shows a box and returns the button pressed.
int show(Icon icon, const QString &caption, const QString &text, int buttons = Ok, int defaultButton = Ok);

// Runs a command of the administrator; an error it does not handle shows the
// default error box and ends the command. False when the command failed.
bool RunReported(const std::function<void()> &command);

struct Shown {
    Icon icon;
    QString caption;
    QString text;
    int buttons;
};

// While a Recorder lives, boxes are not shown: each is recorded and answered
// with the next scripted answer (or its default button when none is left).
class Recorder {
public:
    Recorder();
    ~Recorder();
    void answer(int button) { m_answers.append(button); }
    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

private:
    friend int show(Icon, const QString &, const QString &, int, int);
    QList<Shown> m_shown;
    QList<int> m_answers;
    Recorder *m_previous;
};

} // namespace Basekeep::Messages
