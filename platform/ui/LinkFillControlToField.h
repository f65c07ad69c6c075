#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class PgQuery;
class QComboBox;

// Fills a combo's items with one column of a dataset, in the dataset's row order, and fills
// it again whenever the dataset's rows are read anew. The combo stays a plain list of texts:
// choosing an item writes nothing back into the dataset.
class LinkFillControlToField : public QObject
{
    Q_OBJECT

public:
    LinkFillControlToField(QComboBox *combo, PgQuery *dataSet, const QString &fieldName, QObject *parent = nullptr);

    // Reads the column into the combo again. The item selected before stays selected when its
    // text is still listed; refilling runs no change handler of the combo.
    void fillList();

private:
    QPointer<QComboBox> m_combo;
    QPointer<PgQuery> m_dataSet;
    QString m_fieldName;
};
