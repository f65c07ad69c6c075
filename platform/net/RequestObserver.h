#pragma once

// Watches the requests that the program makes to remote services, so that the user
// interface can show that the program is waiting for one. Requests run on the thread that
// makes them: requestStarted() and requestFinished() come in pairs on that thread, the
// second however the request ends (reply, failure, exception).
class RequestObserver
{
public:
    virtual ~RequestObserver() = default;

    virtual void requestStarted() = 0;
    virtual void requestFinished() = 0;

    // The observer told of every request; none by default.
    static RequestObserver *instance();
    // Installs the observer (not owned); nullptr removes it.
    static void setInstance(RequestObserver *observer);
};

// For as long as it lives, a request is running: the observer installed when it was made is
// told at its start and at its end.
class RequestScope
{
public:
    RequestScope();
    ~RequestScope();
    RequestScope(const RequestScope &) = delete;
    RequestScope &operator=(const RequestScope &) = delete;

private:
    RequestObserver *m_observer;
};
