#pragma once

#include <QString>

#include <benchmark/benchmark.h>

#include "platform/db/PgResult.h"

// The two prefixes a keystroke benchmark types in turn ("fa", then "far").
extern const QString kKeystrokePrefixes[2];

// The reference for a filter keystroke: a plain loop over a fetched result that keeps the
// rows whose partner starts with the prefix, ignoring case.
void plainPrefixLoop(benchmark::State &state, const PgResult &result);
