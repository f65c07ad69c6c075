#pragma once

#include <functional>

#include <sys/types.h>

#include <QString>

// What a call gave in a process of another user, or why it could not run there.
struct OtherUserRun
{
    QString result;
    QString unavailable;  // empty when the call ran
};

// Runs the call in a child process that has dropped to the user and group given, with no
// other group, and brings back the text it returns (or says how the child ended, when it did
// not end well). Dropping needs root; keep the test process single-threaded meanwhile, as a
// forked child runs on with only this thread.
OtherUserRun asOtherUser(uid_t uid, gid_t gid, const std::function<QString()> &call);
