#pragma once

#include <QObject>
#include <QString>

class MemTable;
class QLineEdit;

// Binds an edit to a column of a table with tracking off: the edit shows the column's value
// of the current row, and writes its text back when the operator leaves it (editing finished),
// not on every keystroke. Writing into an empty table creates its one row.
class ControlFieldLink : public QObject
{
    Q_OBJECT

public:
    ControlFieldLink(QLineEdit *edit, MemTable *table, const QString &column, QObject *parent = nullptr);

    // Shows the current row's value in the edit.
    void refreshControl();
    // Writes the edit's text into the current row.
    void writeField();

private:
    QLineEdit *m_edit;
    MemTable *m_table;
    QString m_column;
};
