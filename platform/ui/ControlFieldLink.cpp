/*
 * Keeps a line edit and one column of a MemTable's current row in step. The table's reset and
 * current-row signals refresh the edit. The edit's editingFinished writes back through runGuarded,
 * so an exception from the table is shown as an error and leaves the slot there.
 */
#include "platform/ui/ControlFieldLink.h"

#include <QLineEdit>

#include "platform/db/MemTable.h"
#include "platform/ui/HandlerGuard.h"

ControlFieldLink::ControlFieldLink(QLineEdit *edit, MemTable *table, const QString &column, QObject *parent)
    : QObject(parent)
    , m_edit(edit)
    , m_table(table)
    , m_column(column)
{
    connect(table, &MemTable::rowsReset, this, &ControlFieldLink::refreshControl);
    connect(table, &MemTable::currentRowChanged, this, &ControlFieldLink::refreshControl);
    connect(edit, &QLineEdit::editingFinished, this, [this] { runGuarded([this] { writeField(); }); });
}

void ControlFieldLink::refreshControl()
{
    // An inactive table shows an empty edit.
    m_edit->setText(m_table->isActive() ? m_table->value(m_column).toString() : QString());
}

void ControlFieldLink::writeField()
{
    if (!m_table->isActive())
        return;
    // Leaving an empty edit over a table with no records writes nothing.
    if (m_table->recordCount() == 0 && m_edit->text().isEmpty())
        return;
    // Writes only when the text differs from the stored text.
    if (m_table->value(m_column).toString() != m_edit->text())
        m_table->setValue(m_column, m_edit->text());
}
