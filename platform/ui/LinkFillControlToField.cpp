#include "platform/ui/LinkFillControlToField.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "platform/db/PgField.h"
#include "platform/db/PgQuery.h"

LinkFillControlToField::LinkFillControlToField(QComboBox *combo, PgQuery *dataSet, const QString &fieldName,
                                               QObject *parent)
    : QObject(parent)
    , m_combo(combo)
    , m_dataSet(dataSet)
    , m_fieldName(fieldName)
{
    connect(dataSet, &PgQuery::rowsReset, this, &LinkFillControlToField::fillList);
    fillList();
}

void LinkFillControlToField::fillList()
{
    if (!m_combo)
        return;
    QStringList items;
    if (m_dataSet && m_dataSet->isActive()) {
        const int column = m_dataSet->requireFieldIndex(m_fieldName);
        const int rows = m_dataSet->recordCount();
        items.reserve(rows);
        // Read by visible row: the dataset's current row is not moved by the fill. Each item is
        // the field's text, as an edit bound to it shows it, whatever the column's type.
        for (int row = 0; row < rows; ++row)
            items << variantAsText(m_dataSet->value(row, column));
    }
    const QString selected = m_combo->currentIndex() >= 0 ? m_combo->currentText() : QString();
    const bool hadSelection = m_combo->currentIndex() >= 0;
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    m_combo->addItems(items);
    m_combo->setCurrentIndex(hadSelection ? int(items.indexOf(selected)) : -1);
}
