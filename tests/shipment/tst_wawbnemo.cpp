#include <QTest>
class NemoFormTest : public QObject { Q_OBJECT };
QTEST_MAIN(NemoFormTest)
#include "tst_wawbnemo.moc"
