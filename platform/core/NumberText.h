#pragma once

#include <QString>

// A number written as text the way the program writes every number it shows or sends: at
// most 15 significant digits, the shortest form that holds them (no trailing zeros, an
// exponent only for very large or very small values), the process locale's decimal
// separator and no thousands separator. 0.1 + 0.2 is "0,3" under a comma locale, never
// "0,30000000000000004"; 1234.5 is "1234,5", never "1.234,5". A finite value is written as a
// finite number (see significant15).
QString generalNumberText(double value);

// A double as its 15 significant digits: the decimal number that was meant, without the
// binary noise of its arithmetic (0.1 + 0.2 gives 0.3, 3 x 1.005 gives 3.015). A finite value
// stays finite: next to the largest double, whose 15 digits would round beyond it, the digits
// are those of 1.79769313486231e308.
double significant15(double value);

// The decimal number of significant15(value) rounded to `decimals` places, a half to the
// even neighbour: 2.675 gives 2.68 and 0.005 gives 0 (two places), although the doubles
// nearest to them lie just below and just above the half. NaN and infinities stay.
double roundHalfEven15(double value, int decimals);
