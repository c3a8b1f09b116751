#pragma once

#include <QtCore/QString>

namespace morvik {

// A real number as the system shows it: an integral value keeps one decimal ("750.0"), any other
// value is the shortest text that reads back as the same number ("66.7", "0.1"); very large and very
// small magnitudes use an exponent ("1e+21", "1e-7"). Not-a-number is "NaN", infinities "Infinity".
QString numberText(double value);

// The value with exactly `decimals` digits after the point, rounding a tie away from zero on the
// number as shown (0.25 to one decimal is "0.3", -0.25 is "-0.3", 1.005 to two is "1.01").
QString fixedText(double value, int decimals);

// A flag as the console lines and stored texts spell it: "true" or "false".
QString boolText(bool value);

} // namespace morvik
