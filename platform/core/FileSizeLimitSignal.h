#pragma once

// Ignores SIGXFSZ, whose default ends the process when a write goes beyond its file-size limit
// (ulimit -f): such a write then fails with its reason (EFBIG), which the file writers report,
// and the program goes on. Call once at start-up.
void ignoreFileSizeLimitSignal();
