/*
 * Holds a process-wide queue of linking steps that linkAll drains and discard empties.
 */
#include "platform/ui/LateLinks.h"

#include <vector>

namespace
{
    std::vector<std::function<void()>> &pendingLinks()
    {
        static std::vector<std::function<void()>> links;
        return links;
    }
}

void LateLinks::whenAllExist(std::function<void()> link)
{
    pendingLinks().push_back(std::move(link));
}

void LateLinks::linkAll()
{
    // Swapping the queue out before running lets a step register new steps into the emptied queue,
    // and the loop runs those in a later pass until none remain.
    while (!pendingLinks().empty()) {
        std::vector<std::function<void()>> links;
        links.swap(pendingLinks());
        for (const std::function<void()> &link : links)
            link();
    }
}

void LateLinks::discard()
{
    pendingLinks().clear();
}
