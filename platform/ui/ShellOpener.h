#pragma once

#include <QString>

// The system's "open" action for a file (its default viewer), behind an interface that
// tests replace with a recorder.
class ShellOpener
{
public:
    virtual ~ShellOpener() = default;

    // Hands the file to the system as a file URL (never as a command line); false when the
    // system could not open it.
    virtual bool openFile(const QString &path);

    static ShellOpener *instance();
    // Replaces the opener (not owned); nullptr restores the desktop's.
    static void setInstance(ShellOpener *opener);
};

// Opens a file through the opener; when the system cannot open it, raises a message that
// names the file, which stays where it is.
void openWithShell(const QString &path);
