#pragma once

#include <vector>

#include <QObject>
#include <QStringList>
#include <QVariant>

// An in-memory table with persistent columns, saved to and loaded from a JSON file.
// Edits apply to its own rows at once; it never talks to a database.
class MemTable : public QObject
{
    Q_OBJECT

public:
    struct Column
    {
        QString name;
        QMetaType::Type type = QMetaType::QString;
        int size = 0;
    };

    explicit MemTable(QObject *parent = nullptr);

    void addColumn(const QString &name, QMetaType::Type type, int size = 0);
    const std::vector<Column> &columns() const { return m_columns; }
    int columnIndex(const QString &name) const;

    void open();
    void close();
    bool isActive() const { return m_active; }

    int recordCount() const { return int(m_rows.size()); }
    int recNo() const { return m_current; }
    void setRecNo(int row);
    void first() { setRecNo(0); }

    QVariant value(const QString &column) const;
    void setValue(const QString &column, const QVariant &value);

    // Adds an empty row and makes it current.
    void append();
    // Moves to the first row whose column equals the value exactly; false when none does.
    bool locate(const QString &column, const QVariant &value);

    // Replaces the file whole (WholeFile); raises AppError and leaves the earlier file when it
    // cannot be written.
    void saveToFile(const QString &path) const;
    // Replaces the rows with the file's; raises AppError when it cannot be read.
    void loadFromFile(const QString &path);

signals:
    void rowsReset();
    void currentRowChanged(int row);

private:
    int requireColumn(const QString &column) const;
    QVariantList emptyRow() const;

    std::vector<Column> m_columns;
    std::vector<QVariantList> m_rows;
    int m_current = -1;
    bool m_active = false;
};
