/*
 * Routes every modal showing through ShowModal: with a ModalHandler installed the window is shown
 * and handed to the handler without an event loop. Otherwise a QDialog runs exec, and any other
 * widget runs a local event loop until it is hidden or destroyed. Each handler saves the previous
 * one and restores it on destruction.
 */
#include "Modal.h"
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace {

ModalHandler *s_handler = nullptr;

// Ends the local loop of a modal non-dialog window once it is hidden or gone.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget *window, QEventLoop *loop) : m_loop(loop) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Destroy)
            m_loop->quit();
        return false;
    }

private:
    QEventLoop *m_loop;
};

int runWithHandler(QWidget *window, const ModalHandler::Fn &fn)
{
    QPointer<QWidget> guard(window);
    auto *dialog = qobject_cast<QDialog *>(window);
    // The result is reset so a handler that neither accepts nor rejects yields 0.
    if (dialog)
        dialog->setResult(0);
    window->show();
    fn(window);
    // The handler may delete the window; the guard then makes the result 0.
    if (!guard)
        return 0;
    const int result = dialog ? dialog->result() : 0;
    window->hide();
    return result;
}

int runWindowModal(QWidget *window)
{
    QPointer<QWidget> guard(window);
    const Qt::WindowModality before = window->windowModality();
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(window, &loop);
    window->show();
    loop.exec(QEventLoop::DialogExec);
    if (guard) {
        window->removeEventFilter(&watcher);
        window->setWindowModality(before);
    }
    return 0;
}

} // namespace

int ShowModal(QWidget *window)
{
    if (s_handler)
        return runWithHandler(window, s_handler->m_fn);
    if (auto *dialog = qobject_cast<QDialog *>(window))
        return dialog->exec();
    return runWindowModal(window);
}

ModalHandler::ModalHandler(Fn fn) : m_fn(std::move(fn)), m_previous(s_handler)
{
    s_handler = this;
}

ModalHandler::~ModalHandler()
{
    s_handler = m_previous;
}
