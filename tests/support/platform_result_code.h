#pragma once

#include "morvik/platform/platform_result.h"

#include <QtCore/QString>

namespace morvik::testing {

// "ok" for a success, else the error's code: one value to compare in a table of cases.
template <class T> QString codeOf(const PlatformResult<T>& result) {
    return result ? QStringLiteral("ok") : result.error().code();
}

} // namespace morvik::testing
