/*
 * Reduces row values to text and compares that text without regard to letter case. Both value
 * overloads end in lowerCaseText, which picks the ASCII or the Unicode route by isAsciiText. The
 * comparisons lower only their first argument: a capital left in the second never matches.
 */
#include "app/core/offline/store/row_text.h"

#include <algorithm>

namespace morvik {

namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

} // namespace

bool isAsciiText(std::string_view text) {
    // Without the cast, a signed char of byte 0xC3 would be -61 and pass as ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isLowerCaseAsciiText(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && !(c >= 'A' && c <= 'Z'); });
}

bool asciiLowerCaseEquals(std::string_view text, std::string_view loweredText) {
    // The sizes are compared first because std::equal takes no end for loweredText and would read
    // past a shorter one.
    return text.size() == loweredText.size() &&
           std::equal(text.begin(), text.end(), loweredText.begin(),
                      [](char fromText, char lowered) { return asciiLower(fromText) == lowered; });
}

std::string rowValueText(const Json& value) {
    if (value.is_string()) return value.get_ref<const std::string&>();
    if (value.is_null()) return {};
    return toStd(jsonValueText(value));
}

std::string lowerCaseText(std::string_view text) {
    if (isAsciiText(text)) {
        std::string lowered(text);
        std::transform(lowered.begin(), lowered.end(), lowered.begin(), asciiLower);
        return lowered;
    }
    // The result may differ from the input in byte length, and invalid UTF-8 comes back as
    // replacement characters.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
}

std::string lowerCaseValueText(const Json& value) {
    if (value.is_string()) return lowerCaseText(value.get_ref<const std::string&>());
    return lowerCaseText(rowValueText(value));
}

std::string lowerCaseValueText(const LocalRowValue& value) {
    if (const auto plain = value.plainText()) return lowerCaseText(*plain);
    return lowerCaseText(value.valueText());
}

bool lowerCaseContains(std::string_view text, std::string_view loweredNeedle) {
    if (loweredNeedle.empty()) return true;
    // Even an ASCII needle needs the Unicode route here: the Kelvin sign (U+212A) lowers to a
    // plain "k".
    if (!isAsciiText(text)) return lowerCaseText(text).find(loweredNeedle) != std::string::npos;
    // Lower-cased ASCII stays ASCII, so a needle with other characters cannot occur in it.
    const auto found = std::search(text.begin(), text.end(), loweredNeedle.begin(), loweredNeedle.end(),
                                   [](char fromText, char fromNeedle) { return asciiLower(fromText) == fromNeedle; });
    return found != text.end();
}

} // namespace morvik
