/*
 * Keeps the installed observer in an atomic pointer; RequestScope reads it once when constructed,
 * so one observer gets both the start and the finish call.
 */
#include "platform/net/RequestObserver.h"

#include <atomic>

namespace
{
    std::atomic<RequestObserver *> installed{nullptr};
}

RequestObserver *RequestObserver::instance()
{
    return installed.load();
}

void RequestObserver::setInstance(RequestObserver *observer)
{
    installed.store(observer);
}

RequestScope::RequestScope()
    : m_observer(RequestObserver::instance())
{
    if (m_observer)
        m_observer->requestStarted();
}

RequestScope::~RequestScope()
{
    if (m_observer)
        m_observer->requestFinished();
}
