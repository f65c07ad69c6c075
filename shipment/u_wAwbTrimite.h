#pragma once

#include <QDate>
#include <QString>

#include "platform/ui/Form.h"

class LinkGridToDataSource;

namespace Ui
{
    class TwAwbTrimite;
}

// The FanCourier position picker: shows the positions of one document that carry no AWB yet,
// every one ticked, in dmAWB.dsAwbPoz; the operator unticks what does not travel and confirms.
// The ticks stay in that open query for the caller to read.
class TwAwbTrimite : public Form
{
    Q_OBJECT

public:
    explicit TwAwbTrimite(QWidget *parent = nullptr);
    ~TwAwbTrimite() override;

    LinkGridToDataSource *LinkGridToDataSourceBindSourceDB1;

    // The document, set by the caller before each showing.
    QDate paramDataDoc;
    QString paramTipDoc;
    QString paramNrDoc;

    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::TwAwbTrimite *ui;
};

extern TwAwbTrimite *wAwbTrimite;
