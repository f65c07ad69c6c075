#pragma once

#include <functional>

#include <QObject>

// Runs an event handler the way the run loop does: an exception that escapes it is shown
// by the application's default exception display and goes no further. Returns true when
// the handler ended without an exception.
bool runGuarded(const std::function<void()> &handler);

// Connects a signal to a handler of a receiver, run through the guard.
template<typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, Receiver *receiver, Handler handler)
{
    return QObject::connect(sender, signal, receiver, [receiver, handler] { runGuarded([&] { (receiver->*handler)(); }); });
}
