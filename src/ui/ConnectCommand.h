#pragma once
#include "Messages.h"
#include <QObject>
#include <type_traits>
#include <utility>

// The one way to wire a signal to code of the operator's commands: the
// handler runs through Messages::RunReported, so an error it does not handle
// shows the default error box and ends the command there, and no exception
// ever unwinds through Qt's own frames (Debian's Qt is built without
// exception support).
//
// The handler is a member function of receiver or any callable; it takes the
// signal's arguments or none. The connection lives as long as sender and
// receiver do.
//
//   ConnectCommand(btnSave, &QToolButton::clicked, this, &TfrmSort::btnSaveClick);
//   ConnectCommand(tree, &QTreeWidget::itemSelectionChanged, this, [this] { ... });

namespace CommandWiring {

template <typename Receiver, typename Handler, typename... Args>
void Invoke(Receiver *receiver, const Handler &handler, Args &&...args)
{
    if constexpr (std::is_member_function_pointer_v<Handler>) {
        if constexpr (std::is_invocable_v<Handler, Receiver *, Args...>)
            (receiver->*handler)(std::forward<Args>(args)...);
        else
            (receiver->*handler)();
    } else {
        if constexpr (std::is_invocable_v<const Handler &, Args...>)
            handler(std::forward<Args>(args)...);
        else
            handler();
    }
}

} // namespace CommandWiring

template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection ConnectCommand(Sender *sender, Signal signal, Receiver *receiver, Handler handler)
{
    return QObject::connect(sender, signal, receiver, [receiver, handler](auto &&...args) -> void {
        Messages::RunReported([&] { CommandWiring::Invoke(receiver, handler, args...); });
    });
}
