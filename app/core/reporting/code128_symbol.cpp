/*
 * Encodes ASCII text as Code 128 values and paints them as bars. encode picks a start set, walks
 * the text while changing sets where needed, and ends with the checksum; paint looks up each
 * value's pattern and adds the stop pattern itself. The same value means different characters in
 * different sets, so a switch code must come before the first value of the new set. modules and
 * paint have to agree on the total width, or the bars would not fill the target.
 */
#include "app/core/reporting/code128_symbol.h"

#include <QtGui/QColor>
#include <QtGui/QPainter>

#include <array>

namespace morvik {

namespace {

// The bar and space widths (in modules, bar first) of values 0 to 105; the stop code follows apart.
constexpr std::array<const char*, 106> code128Patterns = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232"};
// Seven widths instead of six: the last 2 is a closing bar, and the sum is 13 modules where the
// other patterns have 11.
constexpr const char* code128Stop = "2331112";

enum class Code128Set { a, b, c };
// This value means a switch in sets A and B only; in set C, 99 is the digit pair 99.
constexpr int code128SwitchToC = 99;
constexpr int code128SwitchToB = 100;
constexpr int code128SwitchToA = 101;
constexpr int code128StartA = 103;
constexpr int code128StartB = 104;
constexpr int code128StartC = 105;

int code128DigitRun(const QString& text, qsizetype from) {
    qsizetype end = from;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    return static_cast<int>(end - from);
}

// Set A holds the control characters and upper case, set B the printable characters with lower case.
int code128Value(char16_t character, Code128Set set) {
    // The caller must already be in a set that holds the character. Tab (9) gives 73 in set A, "A"
    // (65) gives 33 in either set, and "a" (97) gives 65, which reads as that letter in set B
    // alone.
    if (set == Code128Set::a && character < 32) return character + 64;
    return character - 32;
}

// Whether a run of digits is worth set C: four or more at the end of the text, six or more elsewhere.
bool code128WorthSetC(int digits, bool reachesEnd) {
    // Set C halves the digits but costs a switch code, and a second one to leave it. Four digits
    // at the end take 1 + 2 = 3 values instead of 4; in the middle they would take 4 and gain
    // nothing, while six take 5.
    return reachesEnd ? digits >= 4 : digits >= 6;
}

} // namespace

std::optional<Code128Symbol> Code128Symbol::encode(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    for (const QChar character : text)
        if (character.unicode() > 127) return std::nullopt;

    std::vector<int> values;
    const int leadingDigits = code128DigitRun(text, 0);
    Code128Set set = Code128Set::b;
    // A text of just an even number of digits starts in set C even when short: "42" needs one data
    // value.
    if (leadingDigits == text.size() && leadingDigits % 2 == 0) {
        set = Code128Set::c;
    } else if (leadingDigits >= 4) {
        set = Code128Set::c;
    } else if (text[0].unicode() < 32) {
        set = Code128Set::a;
    }
    values.push_back(set == Code128Set::c ? code128StartC : set == Code128Set::a ? code128StartA : code128StartB);

    qsizetype at = 0;
    while (at < text.size()) {
        const int digits = code128DigitRun(text, at);
        if (set == Code128Set::c) {
            if (digits >= 2) {
                values.push_back(text.mid(at, 2).toInt());
                at += 2;
                continue;
            }
            // No character is consumed here; the next pass reads the same one in the new set.
            // Fewer than two digits stand at this place, so that pass cannot switch straight back
            // to set C.
            set = text[at].unicode() < 32 ? Code128Set::a : Code128Set::b;
            values.push_back(set == Code128Set::a ? code128SwitchToA : code128SwitchToB);
            continue;
        }
        if (code128WorthSetC(digits, at + digits == text.size())) {
            // An odd digit goes first in the current set, so that set C takes whole pairs.
            if (digits % 2 == 1) values.push_back(code128Value(text[at++].unicode(), set));
            values.push_back(code128SwitchToC);
            set = Code128Set::c;
            continue;
        }
        const char16_t character = text[at].unicode();
        // Characters 32 to 95 are in both sets, so the set changes only for a character the
        // current one lacks.
        if (set == Code128Set::b && character < 32) {
            values.push_back(code128SwitchToA);
            set = Code128Set::a;
        } else if (set == Code128Set::a && character >= 96) {
            values.push_back(code128SwitchToB);
            set = Code128Set::b;
        }
        values.push_back(code128Value(character, set));
        ++at;
    }

    // The start code and the first data value both weigh 1, the next value 2, and so on. For "42"
    // that is 105 + 42 = 147, and 147 modulo 103 gives 44.
    int checksum = values.front();
    for (std::size_t position = 1; position < values.size(); ++position)
        checksum += values[position] * static_cast<int>(position);
    values.push_back(checksum % 103);
    return Code128Symbol(std::move(values));
}

int Code128Symbol::modules() const {
    // The checksum is among the values, so "42" has three and measures 3 * 11 + 13 = 46 modules.
    return static_cast<int>(values_.size()) * 11 + 13;
}

void Code128Symbol::paint(QPainter& painter, const QRectF& target, const QColor& color) const {
    // The module may be a fraction of a unit, so the symbol spans the target whatever its width.
    const double module = target.width() / modules();
    double x = target.left();
    const auto paintPattern = [&](const char* widths) {
        bool bar = true;
        // Bars and spaces take turns, and x moves on for both. Each six-width pattern ends with a
        // space, so the next can begin with a bar.
        for (const char* width = widths; *width; ++width, bar = !bar) {
            const double span = (*width - '0') * module;
            if (bar) painter.fillRect(QRectF(x, target.top(), span, target.height()), color);
            x += span;
        }
    };
    for (const int value : values_)
        paintPattern(code128Patterns[static_cast<std::size_t>(value)]);
    paintPattern(code128Stop);
}

} // namespace morvik
