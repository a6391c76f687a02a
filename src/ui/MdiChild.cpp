/*
 * Adds a window to an MDI area once and keeps it alive: closing its frame only minimises it, and
 * each call shows it maximised and active.
 */
#include "MdiChild.h"
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class MinimiseOnClose : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        event->ignore();
        static_cast<QWidget *>(watched)->showMinimized();
        return true;
    }
};

} // namespace

void ShowMdiChildMaximized(QMdiArea *area, QWidget *window)
{
    // A window that was added before has its QMdiSubWindow as parent, so later calls reuse that
    // frame.
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (!frame) {
        frame = area->addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        frame->installEventFilter(new MinimiseOnClose(frame));
    }
    window->show();
    frame->showMaximized();
    area->setActiveSubWindow(frame);
}
