#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "platform/db/PgConnection.h"
#include "platform/db/PgQuery.h"
#include "platform/ui/Form.h"
#include "platform/ui/LinkFillControlToField.h"
#include "platform/ui/ShowModal.h"
#include "tests/support/TestDatabases.h"

namespace
{
    QStringList items(const QComboBox &combo)
    {
        QStringList texts;
        for (int i = 0; i < combo.count(); ++i)
            texts << combo.itemText(i);
        return texts;
    }

    // A small window with an edit and a button, as the filter window is to its callers.
    class EditWindow : public Form
    {
    public:
        EditWindow()
        {
            auto *layout = new QVBoxLayout(this);
            edit = new QLineEdit(this);
            button = new QPushButton(QStringLiteral("Go"), this);
            button->setAutoDefault(false);
            layout->addWidget(edit);
            layout->addWidget(button);
            connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
            resize(200, 80);
        }
        QLineEdit *edit;
        QPushButton *button;
        int clicks = 0;
    };

    void clickThroughWindowSystem(QWidget *widget)
    {
        QWidget *window = widget->window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, widget->rect().center()));
    }
}

// The widget side of the platform layer: combos filled from a dataset column, and windows
// shown non-modally while a modal window is up.
class FormUiTest : public QObject
{
    Q_OBJECT

    TestDatabases *m_db = nullptr;
    PgConnection m_connection;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
        m_db = new TestDatabases;
        m_db->execCompany(QStringLiteral("create table combo_t (nume text, ord integer); "
                                         "insert into combo_t values ('Standard', 2), ('Cont Colector', 1), (null, 3); "
                                         "grant all on combo_t to zub;"));
        m_db->connectCompany(m_connection);
    }
    void cleanupTestCase()
    {
        m_connection.close();
        delete m_db;
    }

    // Filled in the query's order, filled again when the query runs again, the chosen item kept;
    // neither the fill nor a choice changes the query or runs the combo's change handler.
    void comboFilledFromDatasetColumn()
    {
        PgQuery query;
        query.setConnection(&m_connection);
        query.setSql(QStringLiteral("select * from combo_t order by ord"));
        QComboBox combo;
        QSignalSpy changes(&combo, &QComboBox::currentIndexChanged);
        LinkFillControlToField link(&combo, &query, QStringLiteral("nume"));
        QCOMPARE(combo.count(), 0);

        query.open();
        QCOMPARE(items(combo), (QStringList{"Cont Colector", "Standard", ""}));
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(query.recNo(), 0);

        combo.setCurrentIndex(1);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(query.recNo(), 0);  // nothing written back, the current row stays
        QCOMPARE(query.field(QStringLiteral("nume")).asString(), QStringLiteral("Cont Colector"));

        m_db->execCompany(QStringLiteral("insert into combo_t values ('Alfa', 0)"));
        query.refresh();
        QCOMPARE(items(combo), (QStringList{"Alfa", "Cont Colector", "Standard", ""}));
        QCOMPARE(combo.currentText(), QStringLiteral("Standard"));
        QCOMPARE(changes.count(), 1);

        m_db->execCompany(QStringLiteral("delete from combo_t where nume = 'Standard'"));
        query.refresh();
        QCOMPARE(combo.currentIndex(), -1);
        query.close();
        QCOMPARE(combo.count(), 0);
        QCOMPARE(changes.count(), 1);
    }

    // A window shown non-modally from within a modal one takes clicks and typing, while the
    // windows behind the modal one stay blocked; once the modal one has closed it stands alone.
    void nonModalWindowShownFromModalTakesInput()
    {
        EditWindow behind;
        behind.showNonModal();
        QVERIFY(QTest::qWaitForWindowExposed(&behind));

        Form lookup;
        lookup.resize(200, 100);
        int result = -1;
        showModal(&lookup, [&result](int modalResult) { result = modalResult; });
        QVERIFY(QTest::qWaitForWindowExposed(&lookup));

        EditWindow filter;
        filter.showNonModal();
        QVERIFY(QTest::qWaitForWindowExposed(&filter));
        QVERIFY(QTest::qWaitForWindowActive(&filter));
        clickThroughWindowSystem(filter.button);
        QCOMPARE(filter.clicks, 1);
        filter.edit->setFocus();
        for (char c : {'b', 'u'})
            QTest::keyClick(filter.windowHandle(), c);
        QCOMPARE(filter.edit->text(), QStringLiteral("bu"));

        clickThroughWindowSystem(behind.button);
        QCOMPARE(behind.clicks, 0);

        lookup.close();
        QCOMPARE(result, int(mrCancel));
        clickThroughWindowSystem(behind.button);
        QCOMPARE(behind.clicks, 1);
        filter.showNonModal();
        QCOMPARE(filter.windowHandle()->transientParent(), nullptr);
        clickThroughWindowSystem(filter.button);
        QCOMPARE(filter.clicks, 2);
    }
};

QTEST_MAIN(FormUiTest)
#include "tst_formui.moc"
