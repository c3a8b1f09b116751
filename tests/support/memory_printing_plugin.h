#pragma once

#include "morvik/platform/printing_plugin.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <vector>

namespace morvik::testing {

// The print dialog in memory: records every job handed to it (its name and the document's bytes) and
// ends each with `answer`.
class MemoryPrintingPlugin final : public PrintingPlugin {
public:
    struct Job {
        QString name;
        QByteArray pdf;
    };

    std::vector<Job> jobs;
    PlatformResult<PrintOutcome> answer = PrintOutcome::printed;

    PlatformResult<PrintOutcome> printPdf(const QString& jobName, const QByteArray& pdf) override {
        jobs.push_back({jobName, pdf});
        return answer;
    }
};

} // namespace morvik::testing
