#pragma once
#include <QList>
#include <QString>
#include <functional>

class QWidget;

// Every message box of the system goes through here, so tests can script the
// answers and read back exactly what the operator would have seen.
namespace Messages {

enum class Icon { Information, Warning, Error, Question };
enum Button { Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8, Save = 0x10, Discard = 0x20 };

// Shows a box and returns the button pressed. Details, when given, are
// folded away under the box's "Show Details..." button.
int show(Icon icon, const QString &caption, const QString &text,
         int buttons = Ok, int defaultButton = Ok, const QString &details = QString());

inline void information(const QString &caption, const QString &text) { show(Icon::Information, caption, text); }
inline void error(const QString &caption, const QString &text) { show(Icon::Error, caption, text); }
inline void warning(const QString &caption, const QString &text) { show(Icon::Warning, caption, text); }
// Warning box with OK and Cancel; true for OK.
inline bool confirm(const QString &caption, const QString &text, int defaultButton = Ok)
{ return show(Icon::Warning, caption, text, Ok | Cancel, defaultButton) == Ok; }

// Asked before an edit would be left: "是否保存对" + what + "的修改？" with
// "保存" (Save), "不保存" (Discard) and "取消" (Cancel, the answer of Escape).
inline int askSave(const QString &what)
{ return show(Icon::Question, QStringLiteral("提示"), QStringLiteral("是否保存对%1的修改？").arg(what),
              Save | Discard | Cancel, Save); }
// The application's default error box for an error a command did not handle;
// an AppError's details (a database driver's own text) go under the box's details.
void defaultError(const QString &text, const QString &details = QString());
// Runs a command of the operator. An error it does not handle (of any kind)
// shows the default error box and ends the command, leaving what it changed
// so far; nothing escapes into the event loop. False when the command
// failed. Signals are wired to commands through ConnectCommand, which runs
// the handler here.
bool RunReported(const std::function<void()> &command);
extern const char *const DefaultErrorCaption;

// --- test seam ----------------------------------------------------------------
struct Shown {
    Icon icon;
    QString caption;
    QString text;
    int buttons;
    QString details = QString();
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
    friend int show(Icon, const QString &, const QString &, int, int, const QString &);
    QList<Shown> m_shown;
    QList<int> m_answers;
    Recorder *m_previous;
};

} // namespace Messages
