#include "platform/core/NumberText.h"

#include <QLocale>

QString generalNumberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // A negative zero is written as zero.
    if (value == 0.0)
        value = 0.0;
    return locale.toString(value, 'g', 15);
}
