/*
 * Builds the main window: two menu entries in a tree, with the menu layout hidden until the login
 * dialog closes with OK. A click on an entry then opens the single-document or multi-document
 * window. Handlers run through connectGuarded and runGuarded, and closing this window quits the
 * application.
 */
#include "app/u_wZubAwbMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>

#include "documents/u_wAwbMultiDoc.h"
#include "documents/u_wAwbUnDoc.h"
#include "login/u_mLogin.h"
#include "platform/ui/Form.h"
#include "platform/ui/HandlerGuard.h"
#include "platform/ui/ShowModal.h"
#include "ui_u_wZubAwbMenu.h"

// Set by ApplicationInstances::create() at start-up and reset to null when destroyAll() deletes
// the window.
TwZubAwbMenu *wZubAwbMenu = nullptr;

TwZubAwbMenu::TwZubAwbMenu(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::TwZubAwbMenu)
{
    ui->setupUi(this);
    TreeViewItemDocLivrabile = new QTreeWidgetItem(ui->TreeView1, {QStringLiteral("Documente Livrabile")});
    TreeViewEmiteAwb = new QTreeWidgetItem(ui->TreeView1, {QStringLiteral("Emite AWB MultiDocument")});
    // The UserRole text only tags the items; clicks are dispatched by comparing item pointers.
    TreeViewItemDocLivrabile->setData(0, Qt::UserRole, QStringLiteral("TreeViewItemDocLivrabile"));
    TreeViewEmiteAwb->setData(0, Qt::UserRole, QStringLiteral("TreeViewEmiteAwb"));

    connectGuarded(ui->ButtonLogin, &QPushButton::clicked, this, &TwZubAwbMenu::ButtonLoginClick);
    connect(ui->TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // Any item other than the two stored ones is ignored.
        if (item == TreeViewItemDocLivrabile)
            runGuarded([this] { TreeViewItemDocLivrabileClick(); });
        else if (item == TreeViewEmiteAwb)
            runGuarded([this] { TreeViewEmiteAwbClick(); });
    });
}

TwZubAwbMenu::~TwZubAwbMenu()
{
    delete ui;
}

void TwZubAwbMenu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a show the program asks for runs FormShow(). A spontaneous show from the window system,
    // such as restoring from minimized, would otherwise hide Layout2 again after login.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TwZubAwbMenu::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program, whatever other windows are open.
    QWidget::closeEvent(event);
    QApplication::quit();
}

void TwZubAwbMenu::FormShow()
{
    ui->Layout2->hide();
}

void TwZubAwbMenu::ButtonLoginClick()
{
    // The dialog's result arrives later in loginClosed() through the callback, not as a return
    // value.
    showModal(mLogin, [this](int modalResult) { loginClosed(modalResult); });
}

void TwZubAwbMenu::loginClosed(int modalResult)
{
    // Any result but mrOk, such as a cancelled dialog, keeps the login layout shown.
    if (modalResult != mrOk)
        return;
    ui->Layout1->hide();
    ui->Layout2->show();
}

void TwZubAwbMenu::TreeViewItemDocLivrabileClick()
{
    // The instance exists by now: every instance is created at start-up, before the menu can be
    // clicked.
    wAwbUnDoc->showNonModal();
}

void TwZubAwbMenu::TreeViewEmiteAwbClick()
{
    wAwbMultiDoc->showNonModal();
}
