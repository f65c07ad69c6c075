#pragma once

#include <QList>
#include <QStringList>

#include "platform/ui/DialogService.h"

// Stands in for the operator at message boxes: records every text shown and answers
// Yes/No questions from a queue (No when the queue is empty). Installed while it lives.
class ScriptedDialogs : public DialogService
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void showMessage(const QString &text) override;
    bool askYesNo(const QString &text) override;
    void showError(const QString &text) override;

    QStringList messages;
    QStringList questions;
    QStringList errors;
    QList<bool> answers;

    void clear();
};
