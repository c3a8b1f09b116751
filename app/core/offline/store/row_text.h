#pragma once

#include "app/core/offline/store/local_row.h"
#include "app/core/utils/json.h"

#include <string>
#include <string_view>

namespace morvik {

// The text of a row value as the store compares it: a string as it is, null as empty text, anything
// else in the system's value text ("2", "true", compact JSON for lists and objects).
std::string rowValueText(const Json& value);

// `text` in lower case (Unicode case mapping; plain ASCII takes a fast path without conversion).
std::string lowerCaseText(std::string_view text);

// The value's text (as rowValueText) in lower case.
std::string lowerCaseValueText(const Json& value);
std::string lowerCaseValueText(const LocalRowValue& value);

// Whether `text` is plain ASCII; and ASCII without capital letters (lower case as it is).
bool isAsciiText(std::string_view text);
bool isLowerCaseAsciiText(std::string_view text);

// Whether ASCII `text`, lower-cased, is `loweredText`, compared without building the lower-cased copy.
bool asciiLowerCaseEquals(std::string_view text, std::string_view loweredText);

// Whether `text`, lower-cased, contains `loweredNeedle` (which the caller has lower-cased once).
// ASCII text is compared byte by byte without building the lower-cased copy.
bool lowerCaseContains(std::string_view text, std::string_view loweredNeedle);

} // namespace morvik
