#pragma once

#include <functional>

#include <QString>

// The message of the AppError that a call raises; empty when it raises none.
QString errorOf(const std::function<void()> &call);
