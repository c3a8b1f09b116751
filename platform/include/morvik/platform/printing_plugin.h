#pragma once

#include "morvik/platform/platform_result.h"
#include "morvik/platform/plugin_registry.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace morvik {

// How a print job ended when nothing went wrong: printed (or saved as a PDF file), or the dialog was
// dismissed and nothing happened.
enum class PrintOutcome { printed, cancelled };

// The system's print dialog for a finished PDF document.
class PrintingPlugin : public Plugin {
public:
    // Shows `pdf` in the print dialog under the job name `jobName` (kept as given, also when it holds
    // characters a file name may not) and prints or saves it as the user says; waits until the dialog
    // has closed. "invalid-argument" when `pdf` is not a PDF document it can read, "unavailable" when the
    // printer fails.
    virtual PlatformResult<PrintOutcome> printPdf(const QString& jobName, const QByteArray& pdf) = 0;
};

} // namespace morvik
