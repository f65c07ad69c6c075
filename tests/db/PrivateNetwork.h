#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QString>

// A network of the test's own: a new network namespace holding only a loopback, which the test
// takes down and brings up as a broken cable would. Needs root.

// Moves the calling thread into a new network namespace and brings its loopback up; the threads
// and processes it starts from then on share it. Returns why that cannot be done, or empty.
QString enterPrivateNetwork();

// Brings the loopback of the calling thread's network up or down.
void setLoopbackUp(bool up);

// Takes the loopback down once `after` has passed, and up again when the outage goes, or once
// `atMost` has passed since its start, whichever comes first.
class LoopbackOutage
{
public:
    LoopbackOutage(std::chrono::milliseconds after, std::chrono::milliseconds atMost);
    ~LoopbackOutage();
    LoopbackOutage(const LoopbackOutage &) = delete;
    LoopbackOutage &operator=(const LoopbackOutage &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_ended = false;
    std::thread m_thread;
};
