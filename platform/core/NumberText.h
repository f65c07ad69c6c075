#pragma once

#include <QString>

// A number written as text the way the program writes every number it shows or sends: at
// most 15 significant digits, the shortest form that holds them (no trailing zeros, an
// exponent only for very large or very small values), the process locale's decimal
// separator and no thousands separator. 0.1 + 0.2 is "0,3" under a comma locale, never
// "0,30000000000000004"; 1234.5 is "1234,5", never "1.234,5".
QString generalNumberText(double value);
