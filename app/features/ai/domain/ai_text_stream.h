#pragma once

#include "app/core/errors/failure.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace morvik {

// The listener of a generating service's output (Zerevo ZAZ, the content generator): the pieces of text as
// they come, then the end once, with the failure that stopped the work early, if any. Both are called on
// later turns of the event loop, never inside the call that starts the work.
struct AiTextStreamListener {
    std::function<void(const QString& piece)> piece;
    std::function<void(const std::optional<Failure>& failure)> done;
};

} // namespace morvik
