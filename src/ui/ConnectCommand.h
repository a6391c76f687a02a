#pragma once
#include "Messages.h"
#include <QObject>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// The one way to wire a signal to code of the operator's commands: the
// handler runs through Messages::RunReported, so an error it does not handle
// shows the default error box and ends the command there, and no exception
// ever unwinds through Qt's own frames (Debian's Qt is built without
// exception support).
//
// The handler is a member function of receiver or any callable; it takes the
// signal's leading arguments, as many as it has parameters (none, some or
// all), as Qt's own connect does. The connection lives as long as sender and
// receiver do.
//
//   ConnectCommand(btnSave, &QToolButton::clicked, this, &TfrmSort::btnSaveClick);
//   ConnectCommand(tree, &QTreeWidget::itemSelectionChanged, this, [this] { ... });

namespace CommandWiring {

template <typename F, typename Tuple, std::size_t... I>
constexpr bool Callable(std::index_sequence<I...>)
{
    return std::is_invocable_v<F &, std::tuple_element_t<I, Tuple>...>;
}

template <typename F, typename Tuple, std::size_t... I>
void CallIndexed(F &f, Tuple &args, std::index_sequence<I...>)
{
    std::invoke(f, std::get<I>(args)...);
}

// Calls f with the leading N of args, the most f takes (at least Min).
template <std::size_t N, std::size_t Min, typename F, typename Tuple>
void CallLeading(F &f, Tuple &args)
{
    if constexpr (N > Min && !Callable<F, Tuple>(std::make_index_sequence<N>()))
        CallLeading<N - 1, Min>(f, args);
    else
        CallIndexed(f, args, std::make_index_sequence<N>());
}

template <typename Receiver, typename Handler, typename... Args>
void Invoke(Receiver *receiver, Handler handler, Args &...args)
{
    if constexpr (std::is_member_function_pointer_v<Handler>) {
        auto all = std::forward_as_tuple(receiver, args...);
        CallLeading<sizeof...(Args) + 1, 1>(handler, all);
    } else {
        auto all = std::forward_as_tuple(args...);
        CallLeading<sizeof...(Args), 0>(handler, all);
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
