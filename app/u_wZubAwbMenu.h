#pragma once

#include <QWidget>

class QTreeWidgetItem;

namespace Ui
{
    class TwZubAwbMenu;
}

// The main window: "Login" until an operator has logged in, then the two-item menu.
class TwZubAwbMenu : public QWidget
{
    Q_OBJECT

public:
    explicit TwZubAwbMenu(QWidget *parent = nullptr);
    ~TwZubAwbMenu() override;

    QTreeWidgetItem *TreeViewItemDocLivrabile;
    QTreeWidgetItem *TreeViewEmiteAwb;

    void FormShow();
    void ButtonLoginClick();
    void TreeViewItemDocLivrabileClick();
    void TreeViewEmiteAwbClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::TwZubAwbMenu *ui;

    void loginClosed(int modalResult);
};

extern TwZubAwbMenu *wZubAwbMenu;
