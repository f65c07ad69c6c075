/*
 * Tests NumberBox under a comma-decimal default locale: the table-driven cases give the box a text
 * or a double through the program's setters, then compare the shown text and the held value. The
 * other cases show a window, type keys into the box, and check that the text stays exactly as
 * typed until Enter, a focus change or a form button reads it. A case that switches the default
 * locale to a point separator relies on cleanup() to put the comma locale back before the next
 * test function runs.
 */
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
    // The default locale is set before the first test function, and cleanup() sets it again after
    // each one, because roundsTheNumberAsWritten and pointLocale change it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania)); }
    void cleanup() { QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania)); }

    // Set "previous" first, so the rows whose text is no number can check which value the box
    // keeps; "decimal" chooses the two-decimal mode over the whole-number mode.
    void programText_data()
    {
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");

        // The maximum is set this high so large inputs pass unclamped. Only the "above the
        // maximum" row exceeds it: 123456789012 is shown as 9999999999,00.
        const double big = 9999999999;
        QTest::newRow("decimal: two decimals") << true << 0.0 << big << "" << "12,5" << "12,50" << 12.5;
        QTest::newRow("decimal: no thousands separator") << true << 0.0 << big << "" << "1234567,891" << "1234567,89" << 1234567.89;
        // Under ro_RO the point is the group separator, so "1.234,5" reads as 1234.5, and the box
        // shows it with no grouping as 1234,50.
        QTest::newRow("decimal: grouped text read by the locale") << true << 0.0 << big << "" << "1.234,5" << "1234,50" << 1234.5;
        // With the point as the group separator, "1234.5" is no valid number here, so the previous
        // 7 stays.
        QTest::newRow("decimal: point is no decimal separator here") << true << 0.0 << big << "7" << "1234.5" << "7,00" << 7.0;
        // An emptied box falls back to the minimum, not to the previous text.
        QTest::newRow("decimal: emptied shows the minimum") << true << 0.0 << big << "55" << "" << "0,00" << 0.0;
        QTest::newRow("decimal: blanks only count as empty") << true << 0.0 << big << "55" << "  " << "0,00" << 0.0;
        QTest::newRow("decimal: no number keeps the previous") << true << 0.0 << big << "3,25" << "abc" << "3,25" << 3.25;
        QTest::newRow("decimal: above the maximum") << true << 0.0 << big << "" << "123456789012" << "9999999999,00" << big;
        // A value below the range is raised to the minimum: -4 becomes 0,00.
        QTest::newRow("decimal: below the minimum") << true << 0.0 << big << "" << "-4" << "0,00" << 0.0;
        QTest::newRow("decimal: blanks around") << true << 0.0 << big << "" << " 8,1 " << "8,10" << 8.1;
        QTest::newRow("decimal: default range caps at 100") << true << 0.0 << 100.0 << "" << "250" << "100,00" << 100.0;
        // Whole mode rounds half to even: 2,5 becomes 2 and 3,5 becomes 4, but 2,51 is past the
        // half and becomes 3.
        QTest::newRow("whole: half to even down") << false << 0.0 << 100.0 << "" << "2,5" << "2" << 2.0;
        QTest::newRow("whole: half to even up") << false << 0.0 << 100.0 << "" << "3,5" << "4" << 4.0;
        QTest::newRow("whole: more than a half") << false << 0.0 << 100.0 << "" << "2,51" << "3" << 3.0;
        QTest::newRow("whole: emptied shows the minimum") << false << 1.0 << 100.0 << "5" << "" << "1" << 1.0;
        // In whole mode, 0 is below the minimum of 1 and is raised to it.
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

        // The box has no parent window, so these cases test only the conversion, with no focus or
        // key events.
        NumberBox box;
        box.setDecimal(decimal);
        box.setRange(minimum, maximum);
        box.setText(previous);
        // Set through the edit's own interface, as any caller holding a QLineEdit does.
        static_cast<QLineEdit &>(box).setText(text);
        // The text was set through the base-class setText, and the row still expects the box's own
        // normalised form. The box therefore has to normalise a text however it arrives, not only
        // through its own setter.
        QCOMPARE(box.text(), shown);
        QCOMPARE(box.value(), value);
    }

    // A text rounded as the decimal number written, not as the double nearest to it: set by the
    // program, then typed by the operator and left with Enter, under either decimal separator.
    // The box held 7 before; it keeps it for a text that is no finite number.
    void roundsTheNumberAsWritten_data()
    {
        // "locale" is a locale name given to QLocale. ro_RO uses a comma as the decimal separator
        // and en_US uses a point.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");

        // The double nearest 2.675 is slightly below it, so rounding that double would give 2,67.
        // The expected 2,68 follows the written digits: the tie goes to even, and 7 is odd, so it
        // rounds up to 8.
        QTest::newRow("comma: 2,675 half up to even") << "ro_RO" << true << "2,675" << "2,68" << 2.68;
        // The tie at 0,005 rounds to the even digit 0, giving 0,00. The same rule takes 1,005 to
        // 1,00.
        QTest::newRow("comma: 0,005 half down to even") << "ro_RO" << true << "0,005" << "0,00" << 0.0;
        QTest::newRow("comma: 1,005 half down to even") << "ro_RO" << true << "1,005" << "1,00" << 1.0;
        QTest::newRow("comma: 0,015 half up to even") << "ro_RO" << true << "0,015" << "0,02" << 0.02;
        QTest::newRow("comma: 2,665 half down to even") << "ro_RO" << true << "2,665" << "2,66" << 2.66;
        // Any nonzero digit after the 5 breaks the tie, so 2,66500001 rounds up to 2,67.
        QTest::newRow("comma: past the half") << "ro_RO" << true << "2,66500001" << "2,67" << 2.67;
        QTest::newRow("comma: negative half to even") << "ro_RO" << true << "-2,675" << "-2,68" << -2.68;
        // -0,005 rounds to a negative zero, and the box shows it with no minus sign.
        QTest::newRow("comma: negative half to zero, no minus") << "ro_RO" << true << "-0,005" << "0,00" << 0.0;
        // The carry runs through every digit: 9999999,995 rounds up to 10000000,00.
        QTest::newRow("comma: carry") << "ro_RO" << true << "9999999,995" << "10000000,00" << 10000000.0;
        // NaN, inf and -inf are not finite numbers, so the box keeps the 7 it held before.
        QTest::newRow("comma: NaN keeps the previous") << "ro_RO" << true << "NaN" << "7,00" << 7.0;
        QTest::newRow("comma: infinity keeps the previous") << "ro_RO" << true << "inf" << "7,00" << 7.0;
        QTest::newRow("comma: minus infinity keeps the previous") << "ro_RO" << true << "-inf" << "7,00" << 7.0;
        QTest::newRow("comma whole: 2,5 to 2") << "ro_RO" << false << "2,5" << "2" << 2.0;
        QTest::newRow("comma whole: 3,5 to 4") << "ro_RO" << false << "3,5" << "4" << 4.0;
        QTest::newRow("comma whole: -2,5 to -2") << "ro_RO" << false << "-2,5" << "-2" << -2.0;
        QTest::newRow("comma whole: -0,4 to 0, no minus") << "ro_RO" << false << "-0,4" << "0" << 0.0;
        // This text is only a hair past the half, but the written digits still decide, so it
        // rounds up to 3.
        QTest::newRow("comma whole: just past the half") << "ro_RO" << false << "2,50000000000001" << "3" << 3.0;
        QTest::newRow("comma whole: NaN keeps the previous") << "ro_RO" << false << "NaN" << "7" << 7.0;
        QTest::newRow("point: 2.675 half up to even") << "en_US" << true << "2.675" << "2.68" << 2.68;
        QTest::newRow("point: 0.005 half down to even") << "en_US" << true << "0.005" << "0.00" << 0.0;
        QTest::newRow("point: negative 1.005") << "en_US" << true << "-1.005" << "-1.00" << -1.0;
        QTest::newRow("point: infinity keeps the previous") << "en_US" << true << "inf" << "7.00" << 7.0;
        QTest::newRow("point whole: 1.5 to 2") << "en_US" << false << "1.5" << "2" << 2.0;
        QTest::newRow("point whole: 0.5 to 0") << "en_US" << false << "0.5" << "0" << 0.0;
    }
    void roundsTheNumberAsWritten()
    {
        QFETCH(QString, locale);
        QFETCH(bool, decimal);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(double, value);
        QLocale::setDefault(QLocale(locale));

        // The box needs a window that is shown, so that focus and key events reach it in the typed
        // half of the test.
        QWidget window;
        auto *box = new NumberBox(&window);
        box->setDecimal(decimal);
        // The wide range keeps the negative rows and the carry row from being clamped.
        box->setRange(-100, 9999999999);
        box->setValue(7);
        box->setText(text);
        QCOMPARE(box->text(), shown);
        QCOMPARE(box->value(), value);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The value is reset to 7 because the program half of the test changed it, and the "keeps
        // the previous" rows expect 7.
        box->setValue(7);
        box->setFocus();
        // selectAll makes the typed keys replace the shown text rather than add to it.
        box->selectAll();
        QTest::keyClicks(box, text);
        // While the box has focus, its text is kept exactly as typed and is not yet normalised.
        QCOMPARE(box->text(), text);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), shown);
        QCOMPARE(box->value(), value);
    }

    // A number the program gives the box, already a double, with its binary noise.
    void programValue_data()
    {
        // "number" holds a double computed in C++, with its binary error, rather than a text.
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("value");

        // The double of 2.675 lies just below it, yet the row expects 2,68, so the box treats the
        // double as the short decimal it stands for.
        QTest::newRow("decimal: the double of 2.675") << true << 2.675 << "2,68" << 2.68;
        QTest::newRow("decimal: the double of 0.005") << true << 0.005 << "0,00" << 0.0;
        // 0.1 + 0.2 gives a double slightly above 0.3, and the box shows it as 0,30.
        QTest::newRow("decimal: 0.1 + 0.2") << true << 0.1 + 0.2 << "0,30" << 0.3;
        // The product lies close to 3.015. The row treats it as that tie, and half to even takes
        // it to 3,02 because 1 is odd.
        QTest::newRow("decimal: 3 x 1.005") << true << 3 * 1.005 << "3,02" << 3.02;
        QTest::newRow("decimal: negative") << true << -2.675 << "-2,68" << -2.68;
        // A negative zero is shown as 0,00, with no minus sign.
        QTest::newRow("decimal: negative zero") << true << -0.0 << "0,00" << 0.0;
        // 1e300 is far above the range, so it is clamped to the maximum.
        QTest::newRow("decimal: above the maximum") << true << 1e300 << "9999999999,00" << 9999999999.0;
        QTest::newRow("decimal: NaN keeps the previous") << true << qQNaN() << "7,00" << 7.0;
        QTest::newRow("decimal: infinity keeps the previous") << true << qInf() << "7,00" << 7.0;
        QTest::newRow("decimal: minus infinity keeps the previous") << true << -qInf() << "7,00" << 7.0;
        // The row treats the product as 57.5. That tie goes to 58 because 57 is odd, whereas a
        // value taken as just below 57.5 would give 57.
        QTest::newRow("whole: 2.3 x 25 is 57.5, to 58") << false << 2.3 * 25 << "58" << 58.0;
        // 2.5 is an exact tie, and half to even takes it down to 2.
        QTest::newRow("whole: 2.5 to 2") << false << 2.5 << "2" << 2.0;
        QTest::newRow("whole: NaN keeps the previous") << false << qQNaN() << "7" << 7.0;
        QTest::newRow("whole: infinity keeps the previous") << false << qInf() << "7" << 7.0;
    }
    void programValue()
    {
        QFETCH(bool, decimal);
        QFETCH(double, number);
        QFETCH(QString, shown);
        QFETCH(double, value);
        NumberBox box;
        box.setDecimal(decimal);
        box.setRange(-100, 9999999999);
        // The box is set to 7 first, so that the NaN and infinity rows have a previous value to
        // keep.
        box.setValue(7);
        box.setValue(number);
        QCOMPARE(box.text(), shown);
        QCOMPARE(box.value(), value);
    }

    // A new box starts in whole mode with range 0 to 100. Switching it to decimal reformats the
    // shown text at once, and clear() does not leave it empty.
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
        // This second edit exists only to take the focus away from the box. It is moved below the
        // box so the two do not overlap.
        auto *other = new QLineEdit(&window);
        other->move(0, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("12,5"));
        QCOMPARE(box->text(), QStringLiteral("12,5"));
        QTest::keyClick(box, Qt::Key_Return);
        // Enter counts as leaving the box, so the typed 12,5 is read and shown as 12,50.
        QCOMPARE(box->text(), QStringLiteral("12,50"));

        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("3,456"));
        QCOMPARE(box->text(), QStringLiteral("3,456"));
        // Moving the focus to the other edit also counts as leaving the box: 3,456 is read and
        // rounded to 3,46.
        other->setFocus();
        QCOMPARE(box->text(), QStringLiteral("3,46"));
        QCOMPARE(box->value(), 3.46);

        box->setFocus();
        box->selectAll();
        // Delete on the selection empties the box. When the focus leaves, the empty text is shown
        // as the minimum, 0,00.
        QTest::keyClick(box, Qt::Key_Delete);
        other->setFocus();
        QCOMPARE(box->text(), QStringLiteral("0,00"));

        // The program first sets 20 as the previous value. The typed word is not a number, so
        // Enter brings back 20,00.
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
        // The handler passed here does not matter. The lambda connected after it is expected to
        // see 12,50, so the typed 12,5 must be read before that lambda runs, even though click()
        // moves no focus.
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
        // The C locale uses a point as the decimal separator and puts no group separators in the
        // output.
        QLocale::setDefault(QLocale::c());
        NumberBox box;
        box.setDecimal(true);
        box.setText(QStringLiteral("12.5"));
        QCOMPARE(box.text(), QStringLiteral("12.50"));
        // The range is widened because the default maximum of 100 would clamp 1234567.
        box.setRange(0, 9999999999);
        box.setText(QStringLiteral("1234567"));
        QCOMPARE(box.text(), QStringLiteral("1234567.00"));
        QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
    }
};

// QTEST_MAIN is used rather than the GUI-less form because the cases create widgets and show
// windows.
QTEST_MAIN(NumberBoxTest)
#include "tst_numberbox.moc"
