#pragma once

#include "morvik/platform/document_value.h"

namespace morvik {

// The hosted service's order of values, shared by every backend so they all sort alike:
// null < booleans < NaN < numbers < timestamps < text < lists < maps. Integers and reals compare
// as numbers; text compares by Unicode code points (the order of its UTF-8 bytes); lists compare
// element by element; maps by their fields in key order.

// The place of a value's type in that order (numbers of both kinds share one rank, NaN has its own).
enum class ValueRank { null = 0, boolean = 1, nan = 2, number = 3, timestamp = 4, text = 5, list = 9, map = 10 };

ValueRank valueRank(const DocumentValue& value);

// Negative, zero or positive as `a` sorts before, with or after `b`.
int compareValues(const DocumentValue& a, const DocumentValue& b);

// Equality as queries see it: compareValues() == 0 (so 1 equals 1.0, and NaN equals NaN).
inline bool queryEquals(const DocumentValue& a, const DocumentValue& b) {
    return compareValues(a, b) == 0;
}

// Text in code-point order.
int compareText(const QString& a, const QString& b);

} // namespace morvik
