#pragma once
#include <functional>

class QWidget;

// Every modal window of the system is shown through ShowModal. Tests install
// a handler: the window is then shown without a nested event loop, the
// handler plays the operator (clicks, types), and ShowModal returns the
// dialog result when the handler is done.
int ShowModal(QWidget *window);

class ModalHandler {
public:
    using Fn = std::function<void(QWidget *window)>;
    explicit ModalHandler(Fn fn);
    ~ModalHandler();

private:
    Fn m_fn;
    ModalHandler *m_previous;
    friend int ShowModal(QWidget *);
};
