#pragma once

#include <functional>

class PgConnection;

// Runs the statements of `work` on the connection in one transaction: committed when `work`
// ends normally, rolled back when it raises (the exception goes on to the caller). It raises
// too when nothing could be committed although `work` ended normally: the session was lost
// on the way, or a statement failed and `work` went on.
void runInTransaction(PgConnection &connection, const std::function<void()> &work);
