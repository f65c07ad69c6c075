#pragma once

#include <QList>
#include <QString>

#include "platform/ui/DataSetTableModel.h"

class PgQuery;
class QLineEdit;

// The courier locality lists of the DPD, SameDay and NemoExpres forms: the list query on the
// nomenclature connection, its grid columns, the prefix filter typed in the filter edits and
// the Select button.
//
// How a form uses it (DPD shown; SameDay and NemoExpres with LocalityList::SameDay / ::Nemo,
// two filter edits and ButtonLocalitSelect):
//   constructor:  defineLocalityList(dsLocalitateDpd, LocalityList::Dpd);
//                 dsLocalitateDpd.setOnFilterRecord([this](PgQuery *ds, bool &accept) {
//                     dsLocalitateDpdFilterRecord(ds, accept); });
//                 (new LinkGridToDataSource(&dsLocalitateDpd, localityGridColumns(LocalityList::Dpd), this))
//                     ->bind(ui->Grid1);
//   FormShow:     dsLocalitateDpd.openOrRefresh();
//   dsLocalitateDpdFilterRecord(ds, accept):  localityFilterRecord(ds, accept);
//   EditFilterLocalitChangeTracking():  filterLocalities(dsLocalitateDpd, QStringLiteral("name"),
//                                                         ui->EditFilterLocalit->text());
//   EditFilterJudChangeTracking():      filterLocalities(dsLocalitateSmd, QStringLiteral("judet"),
//                                                         ui->EditFilterJud->text());
//   ButtonSelectClick():  selectLocality(dsLocalitateDpd, LocalityList::Dpd, ui->EditLocalitate, ui->EditJudet);

enum class LocalityList { Dpd, SameDay, Nemo };

// Read-only list on dmCon->conZubGen with the courier's statement and fields.
void defineLocalityList(PgQuery &list, LocalityList kind);

// The grid columns of the courier's list (member, header, width; read-only).
QList<GridColumn> localityGridColumns(LocalityList kind);

// One keystroke in a filter edit: an empty text switches the list's filtering off (the whole
// list shows, whatever another filter edit holds); otherwise the list's one filter becomes
// column = 'text*' (quotes doubled), a prefix match, and filtering is switched on.
void filterLocalities(PgQuery &list, const QString &column, const QString &text);

// The lists' filter-record handler: makes the filter ignore case and accepts every row (the
// filter expression does the choosing).
void localityFilterRecord(PgQuery *dataSet, bool &accept);

// Select: copies the locality and county columns of the list's current row into the edits
// (both emptied when the list shows no row).
void selectLocality(PgQuery &list, LocalityList kind, QLineEdit *EditLocalitate, QLineEdit *EditJudet);
