#pragma once

#include "platform/net/RequestObserver.h"

// Shows the wait cursor over the whole application while a request to a remote service
// holds the user interface thread, and takes it away when the last running request ends.
// Requests made on other threads leave the cursor alone.
class WaitCursor : public RequestObserver
{
public:
    void requestStarted() override;
    void requestFinished() override;

    // Makes the application's one wait cursor the request observer.
    static void install();

private:
    int m_running = 0;  // requests running on the user interface thread
};
