#pragma once

#include <QtCore/QString>

#include <functional>

namespace morvik {

// Where the embedded services' one-line notices go. The application's own lines go through its
// console module; the platform layer cannot reach it, so the host hands its services this writer
// (standard output by default, in whole flushed lines like the application's) and tests capture it.
using ConsoleLineWriter = std::function<void(const QString& line)>;

ConsoleLineWriter standardOutputLineWriter();

} // namespace morvik
