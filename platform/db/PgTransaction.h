#pragma once

#include <functional>

class PgConnection;

// Runs the statements of `work` on the connection in one transaction: committed when `work`
// ends normally, rolled back when it raises (the exception goes on to the caller).
void runInTransaction(PgConnection &connection, const std::function<void()> &work);
