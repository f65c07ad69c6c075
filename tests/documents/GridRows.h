#pragma once

#include <QString>
#include <QStringList>

class QTableView;

// A grid's column as the operator reads it, by the field it shows (Booleans as "true" or
// "false", from their ticks).
QStringList gridColumn(const QTableView *grid, const QString &member);
// Moves the grid to the first row whose column shows the value; false when none does.
bool selectGridRow(QTableView *grid, const QString &member, const QString &value);
