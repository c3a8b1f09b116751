#pragma once

#include "app/core/utils/console.h"
#include "app/core/utils/number_text.h"

#include <QtCore/QString>

#include <optional>

// The texts that the sign-in state's paths share. Not for use outside AuthNotifier.
namespace morvik::auth_notifier_text {

inline const QString suspendedMessage = QStringLiteral("This school tenant is suspended. Contact SuperAdmin.");

inline QString optionalText(const std::optional<QString>& text) {
    return text ? *text : QStringLiteral("null");
}

inline void debugLine(const QString& text) {
    Console::writeLine(text);
}

} // namespace morvik::auth_notifier_text
