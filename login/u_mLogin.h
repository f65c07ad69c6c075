#pragma once

#include "platform/db/MemTable.h"
#include "platform/db/PgQuery.h"
#include "platform/ui/Form.h"

class ControlFieldLink;

namespace Ui
{
    class TmLogin;
}

// The login window: remembers the company and user name, finds the company in the
// directory, points the company connection at it, checks the operator and the application,
// fills the login fields of dmCon and records the login.
class TmLogin : public Form
{
    Q_OBJECT

public:
    explicit TmLogin(QWidget *parent = nullptr);
    ~TmLogin() override;

    MemTable dsLogin;
    PgQuery dsZubMobil;
    ControlFieldLink *LinkControlToField1;
    ControlFieldLink *LinkControlToField2;

    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::TmLogin *ui;

    void fetchMissingSounds();
    void runLogin();
    void endStep();
};

extern TmLogin *mLogin;
