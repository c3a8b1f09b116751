/*
 * Gives stored values one total order by ranking their types first and comparing contents only
 * within a rank. compareValues drives this: it asks valueRank for both sides, then hands numbers,
 * text, lists and maps to their own helpers. Lists and maps call back into compareValues for their
 * elements, so nested values follow the same order at any depth.
 */
#include "document_database/value_order.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace morvik {

namespace {

template <class T> int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Integers and reals compare exactly, even where a real cannot hold the integer.
int compareNumbers(const DocumentValue& a, const DocumentValue& b) {
    if (a.isInteger() && b.isInteger()) return threeWay(a.toInteger(), b.toInteger());
    if (a.isReal() && b.isReal()) return threeWay(a.toNumber(), b.toNumber());
    // The mixed case is worked out as integer against real, and the sign is flipped at the end if
    // the real came first.
    const bool integerFirst = a.isInteger();
    const qint64 integer = integerFirst ? a.toInteger() : b.toInteger();
    const double real = integerFirst ? b.toNumber() : a.toNumber();
    int order;
    // 2^63 is one past the largest qint64, so these range checks must precede the cast below; they
    // also settle the infinities. NaN would slip past both, but valueRank keeps it out of the
    // number rank.
    if (real >= 9223372036854775808.0) {
        order = -1;
    } else if (real < -9223372036854775808.0) {
        order = 1;
    } else {
        // Rounding down, not towards zero, keeps negatives right: for -3 against -3.5 the floor is
        // -4, so the integer sorts after. For 3 against 3.5 the wholes tie and the leftover
        // fraction puts the integer first.
        const double whole = std::floor(real);
        const auto wholeInteger = static_cast<qint64>(whole);
        order = integer != wholeInteger ? threeWay(integer, wholeInteger) : (real > whole ? -1 : 0);
    }
    return integerFirst ? order : -order;
}

// The pointers refer into `map`, which must outlive the result unchanged.
std::vector<const DocumentMap::Entry*> sortedEntries(const DocumentMap& map) {
    std::vector<const DocumentMap::Entry*> entries;
    entries.reserve(static_cast<size_t>(map.size()));
    for (const auto& entry : map)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](auto* x, auto* y) { return compareText(x->name, y->name) < 0; });
    return entries;
}

int compareMaps(const DocumentMap& a, const DocumentMap& b) {
    const auto left = sortedEntries(a);
    const auto right = sortedEntries(b);
    for (size_t i = 0; i < left.size() && i < right.size(); ++i) {
        // The first differing key decides before any value is looked at: {a: 1, b: 9} sorts before
        // {a: 1, c: 0}. Size counts only when one map's entries run out.
        if (int byKey = compareText(left[i]->name, right[i]->name)) return byKey;
        if (int byValue = compareValues(left[i]->value, right[i]->value)) return byValue;
    }
    return threeWay(left.size(), right.size());
}

int compareLists(const DocumentList& a, const DocumentList& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (int order = compareValues(a[i], b[i])) return order;
    return threeWay(a.size(), b.size());
}

} // namespace

ValueRank valueRank(const DocumentValue& value) {
    switch (value.type()) {
    case DocumentValue::Type::null:
        return ValueRank::null;
    case DocumentValue::Type::boolean:
        return ValueRank::boolean;
    case DocumentValue::Type::integer:
        return ValueRank::number;
    case DocumentValue::Type::real:
        // NaN needs its own rank because threeWay would call it equal to every number, which
        // breaks sorting.
        return std::isnan(value.toNumber()) ? ValueRank::nan : ValueRank::number;
    case DocumentValue::Type::timestamp:
        return ValueRank::timestamp;
    case DocumentValue::Type::text:
        return ValueRank::text;
    case DocumentValue::Type::list:
        return ValueRank::list;
    case DocumentValue::Type::map:
    case DocumentValue::Type::fieldValue:
        return ValueRank::map;
    }
    return ValueRank::map;
}

int compareText(const QString& a, const QString& b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x == y) continue;
        // UTF-16 units sort like code points except that surrogates (characters above U+FFFF) must
        // come after U+E000..U+FFFF: move the surrogates up and that block down.
        if (x >= 0xD800 && y >= 0xD800) {
            // Surrogates land on F800..FFFF and the E000 block on D800..F7FF, so U+FF01 (now F701)
            // sorts before a character starting with D83D (now F83D).
            x = x >= 0xE000 ? x - 0x800 : x + 0x2000;
            y = y >= 0xE000 ? y - 0x800 : y + 0x2000;
        }
        return x < y ? -1 : 1;
    }
    // With no difference in the common part, the shorter text comes first.
    return threeWay(a.size(), b.size());
}

int compareValues(const DocumentValue& a, const DocumentValue& b) {
    const ValueRank rankA = valueRank(a);
    const ValueRank rankB = valueRank(b);
    if (rankA != rankB) return threeWay(static_cast<int>(rankA), static_cast<int>(rankB));
    switch (rankA) {
    case ValueRank::null:
    case ValueRank::nan:
        return 0;
    case ValueRank::boolean:
        return threeWay(a.toBool(), b.toBool());
    case ValueRank::number:
        return compareNumbers(a, b);
    case ValueRank::timestamp:
        return threeWay(a.toTimestamp(), b.toTimestamp());
    case ValueRank::text:
        return compareText(a.toText(), b.toText());
    case ValueRank::list:
        return compareLists(a.toList(), b.toList());
    case ValueRank::map:
        return compareMaps(a.toMap(), b.toMap());
    }
    return 0;
}

} // namespace morvik
