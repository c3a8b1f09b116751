#pragma once

#include <QtCore/QtGlobal>

namespace morvik {

class Clock;

// Milliseconds since the epoch for the names a report run makes (its job id, its file name): the clock's
// time, or one past the last value this process handed out when that is later, so that no two runs share
// a cancel token, history id or file.
qint64 nextReportStampMs(const Clock& clock);

} // namespace morvik
