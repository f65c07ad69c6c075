#pragma once

// The offscreen platform warns about every raise and size hint; this keeps a window test's
// log readable by dropping those warnings (installed once per process).
void quietOffscreenWarnings();
