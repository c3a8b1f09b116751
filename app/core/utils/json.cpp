/*
 * Gives strings and reals their own text forms; integers, booleans, null, lists and objects fall
 * through to dump().
 */
#include "app/core/utils/json.h"

#include "app/core/utils/number_text.h"

namespace morvik {

QString jsonValueText(const Json& value) {
    if (value.is_string()) return fromStd(value.get<std::string>());
    if (value.is_number_float()) return numberText(value.get<double>());
    return fromStd(value.dump());
}

} // namespace morvik
