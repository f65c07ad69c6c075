#pragma once

#include <QStringList>

#include "platform/ui/ShellOpener.h"

// Stands in for the desktop's "open" action: records every path and answers as told.
// Installed while it lives.
class RecordingOpener : public ShellOpener
{
public:
    RecordingOpener() { ShellOpener::setInstance(this); }
    ~RecordingOpener() override { ShellOpener::setInstance(nullptr); }

    bool openFile(const QString &path) override
    {
        opened << path;
        return succeeds;
    }

    QStringList opened;
    bool succeeds = true;
};
