#pragma once

#include "app/core/offline/sync/download_progress.h"

#include <QtWidgets/QWidget>

#include <vector>

class QGridLayout;
class QLabel;
class QProgressBar;

namespace morvik {

// The synchroniser's download, collection by collection: the documents read of those the cloud counted,
// what is left for the next run, a count or a collection that failed, and where a resumed download
// took up again. Rows are made once and their texts changed in place, so that following a running
// download costs little per update.
class SyncDownloadProgressView final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* noDownloadText = "No download has run since the program started.";

    explicit SyncDownloadProgressView(QWidget* parent = nullptr);

    void setProgress(const SyncDownloadProgress& progress, bool running);

private:
    struct Row {
        QLabel* name;
        QProgressBar* bar;
        QLabel* text;
    };

    Row& rowAt(std::size_t index);

    QLabel* summary_;
    QGridLayout* grid_;
    std::vector<Row> rows_;
};

} // namespace morvik
