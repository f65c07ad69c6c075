/*
 * Sets the process-wide default locale, which every later default-constructed QLocale picks up.
 */
#include "tests/support/TestFixture.h"

void pinTestLocale(const QLocale &locale)
{
    QLocale::setDefault(locale);
}
