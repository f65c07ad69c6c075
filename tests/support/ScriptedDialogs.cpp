/*
 * Registers itself as the dialog service for its whole life and logs each shown text into its own
 * list, answering questions from a queue.
 */
#include "tests/support/ScriptedDialogs.h"

ScriptedDialogs::ScriptedDialogs()
{
    DialogService::setInstance(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    DialogService::setInstance(nullptr);
}

void ScriptedDialogs::showMessage(const QString &text) { messages << text; }
void ScriptedDialogs::showError(const QString &text) { errors << text; }

bool ScriptedDialogs::askYesNo(const QString &text)
{
    questions << text;
    return answers.isEmpty() ? false : answers.takeFirst();
}

void ScriptedDialogs::clear()
{
    messages.clear();
    questions.clear();
    errors.clear();
    // The answer queue is emptied too, so answers one test left unused do not answer the next
    // test's questions.
    answers.clear();
}
