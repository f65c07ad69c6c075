#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/ui/Form.h"
#include "platform/ui/NumberBox.h"

// The number box under a comma-decimal locale: what it shows after the program sets a text,
// after the operator types and leaves it, and which value it then holds.
class NumberBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania)); }

    void programText_data()
    {
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");

        const double big = 9999999999;
        QTest::newRow("decimal: two decimals") << true << 0.0 << big << "" << "12,5" << "12,50" << 12.5;
        QTest::newRow("decimal: no thousands separator") << true << 0.0 << big << "" << "1234567,891" << "1234567,89" << 1234567.89;
        QTest::newRow("decimal: grouped text read by the locale") << true << 0.0 << big << "" << "1.234,5" << "1234,50" << 1234.5;
        QTest::newRow("decimal: point is no decimal separator here") << true << 0.0 << big << "7" << "1234.5" << "7,00" << 7.0;
        QTest::newRow("decimal: emptied shows the minimum") << true << 0.0 << big << "55" << "" << "0,00" << 0.0;
        QTest::newRow("decimal: blanks only count as empty") << true << 0.0 << big << "55" << "  " << "0,00" << 0.0;
        QTest::newRow("decimal: no number keeps the previous") << true << 0.0 << big << "3,25" << "abc" << "3,25" << 3.25;
        QTest::newRow("decimal: above the maximum") << true << 0.0 << big << "" << "123456789012" << "9999999999,00" << big;
        QTest::newRow("decimal: below the minimum") << true << 0.0 << big << "" << "-4" << "0,00" << 0.0;
        QTest::newRow("decimal: blanks around") << true << 0.0 << big << "" << " 8,1 " << "8,10" << 8.1;
        QTest::newRow("decimal: default range caps at 100") << true << 0.0 << 100.0 << "" << "250" << "100,00" << 100.0;
        QTest::newRow("whole: half to even down") << false << 0.0 << 100.0 << "" << "2,5" << "2" << 2.0;
        QTest::newRow("whole: half to even up") << false << 0.0 << 100.0 << "" << "3,5" << "4" << 4.0;
        QTest::newRow("whole: more than a half") << false << 0.0 << 100.0 << "" << "2,51" << "3" << 3.0;
        QTest::newRow("whole: emptied shows the minimum") << false << 1.0 << 100.0 << "5" << "" << "1" << 1.0;
        QTest::newRow("whole: zero raised to the minimum") << false << 1.0 << 100.0 << "5" << "0" << "1" << 1.0;
        QTest::newRow("whole: capped") << false << 1.0 << 100.0 << "" << "1000" << "100" << 100.0;
        QTest::newRow("whole: no number keeps the previous") << false << 1.0 << 100.0 << "7" << "x7" << "7" << 7.0;
    }
    void programText()
    {
        QFETCH(bool, decimal);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(QString, previous);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(double, value);

        NumberBox box;
        box.setDecimal(decimal);
        box.setRange(minimum, maximum);
        box.setText(previous);
        // Set through the edit's own interface, as any caller holding a QLineEdit does.
        static_cast<QLineEdit &>(box).setText(text);
        QCOMPARE(box.text(), shown);
        QCOMPARE(box.value(), value);
    }

    void newBoxShowsItsMinimum()
    {
        NumberBox box;
        QCOMPARE(box.text(), QStringLiteral("0"));
        QCOMPARE(box.minimum(), 0.0);
        QCOMPARE(box.maximum(), 100.0);
        box.setDecimal(true);
        QCOMPARE(box.text(), QStringLiteral("0,00"));
        box.clear();
        QCOMPARE(box.text(), QStringLiteral("0,00"));
    }

    // Typing stays as typed until the operator leaves the box (Enter or focus out).
    void operatorTextReadOnLeaving()
    {
        QWidget window;
        auto *box = new NumberBox(&window);
        box->setDecimal(true);
        box->setRange(0, 9999999999);
        auto *other = new QLineEdit(&window);
        other->move(0, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("12,5"));
        QCOMPARE(box->text(), QStringLiteral("12,5"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), QStringLiteral("12,50"));

        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("3,456"));
        QCOMPARE(box->text(), QStringLiteral("3,456"));
        other->setFocus();
        QCOMPARE(box->text(), QStringLiteral("3,46"));
        QCOMPARE(box->value(), 3.46);

        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        other->setFocus();
        QCOMPARE(box->text(), QStringLiteral("0,00"));

        box->setText(QStringLiteral("20"));
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("douazeci"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), QStringLiteral("20,00"));
    }

    // A form's button reads text typed into a number box before its handler runs, as the
    // focus leaving the box would, also when the click comes without a focus change.
    void buttonReadsTypedText()
    {
        Form form;
        auto *box = new NumberBox(&form);
        box->setDecimal(true);
        box->setRange(0, 9999999999);
        auto *button = new QPushButton(&form);
        QString sent;
        double value = 0;
        form.connectButton(button, &form, &Form::showNonModal);  // any handler of the form
        QObject::connect(button, &QPushButton::clicked, &form, [&] {
            sent = box->text();
            value = box->value();
        });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("12,5"));
        QCOMPARE(box->text(), QStringLiteral("12,5"));
        button->click();
        QCOMPARE(sent, QStringLiteral("12,50"));
        QCOMPARE(value, 12.5);
    }

    // The decimal separator follows the process locale.
    void pointLocale()
    {
        QLocale::setDefault(QLocale::c());
        NumberBox box;
        box.setDecimal(true);
        box.setText(QStringLiteral("12.5"));
        QCOMPARE(box.text(), QStringLiteral("12.50"));
        box.setRange(0, 9999999999);
        box.setText(QStringLiteral("1234567"));
        QCOMPARE(box.text(), QStringLiteral("1234567.00"));
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
    }
};

QTEST_MAIN(NumberBoxTest)
#include "tst_numberbox.moc"
