/*
 * Turns a snapshot of the synchroniser's download into a summary line and a grid with one row per
 * collection: a label, a bar and a text. The free functions derive texts and bar values from the
 * progress alone and touch no widget. setProgress applies them to rows that rowAt creates on
 * demand and that later snapshots reuse by position, so a row is not tied to one collection.
 */
#include "app/features/offline/presentation/sync_download_progress_view.h"

#include "app/core/session/core_collections.h"
#include "app/features/attendance/data/attendance_collections.h"
#include "app/features/examination/data/examination_collections.h"
#include "app/features/fees/data/fee_collections.h"
#include "app/features/homework/data/homework_collections.h"
#include "app/features/students/data/student_collections.h"
#include "app/features/teachers/data/teacher_collections.h"

#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {

// A collection without an entry here is shown under its raw collection name, so a newly
// synchronised collection still gets a row with a label.
QString collectionLabel(const QString& collection) {
    static const QHash<QString, QString> labels{
        {collections::students, QStringLiteral("Students")},
        {collections::teachers, QStringLiteral("Teachers")},
        {collections::attendance, QStringLiteral("Attendance")},
        {collections::homeworks, QStringLiteral("Homework")},
        {collections::feeStructures, QStringLiteral("Fee structures")},
        {collections::feeLedgers, QStringLiteral("Fee ledgers")},
        {collections::feePayments, QStringLiteral("Fee payments")},
        {collections::studentMarks, QStringLiteral("Student marks")},
        {collections::examinations, QStringLiteral("Examinations")},
        {collections::settings, QStringLiteral("Settings")},
    };
    return labels.value(collection, collection);
}

// The locale is fixed to English, so 1200 reads "1,200" whatever the system's language, in keeping
// with the English texts around it.
QString countText(qint64 count) {
    return QLocale(QLocale::English).toString(count);
}

// "1,200 of 4,000", "1,200 of more than 10,000", or what is known of the total.
QString documentsText(const CollectionDownloadProgress& progress) {
    // A known total wins over a count error, so the error shows only when there is no total to
    // compare with.
    if (progress.total)
        return QStringLiteral("%1 of %2%3")
            .arg(countText(progress.done), progress.totalIsLowerBound ? QStringLiteral("more than ") : QString(),
                 countText(*progress.total));
    // Both values go into one arg call, which replaces the markers in a single pass; a "%1" inside
    // the error text therefore stays as it is.
    if (progress.countError)
        return QStringLiteral("%1 read; the total could not be counted: %2")
            .arg(countText(progress.done), *progress.countError);
    return progress.done > 0 ? QStringLiteral("%1 read; counting the rest").arg(countText(progress.done))
                             : QStringLiteral("Counting the documents");
}

// Combines the state with the document counts. A waiting collection shows its counts only if it
// has already read something, and a completed one with nothing read says it is up to date instead
// of "0 of 0".
QString progressText(const CollectionDownloadProgress& progress) {
    QString text;
    switch (progress.state) {
    case CollectionDownloadState::waiting:
        text = progress.done > 0 ? documentsText(progress) + QStringLiteral(", waiting for its turn")
                                 : QStringLiteral("Waiting");
        break;
    case CollectionDownloadState::running:
        text = documentsText(progress);
        break;
    case CollectionDownloadState::continuing:
        text = documentsText(progress) + QStringLiteral(", the rest in the next run");
        break;
    case CollectionDownloadState::completed:
        text = progress.done == 0 ? QStringLiteral("Up to date, nothing new")
                                  : documentsText(progress) + QStringLiteral(", done");
        break;
    case CollectionDownloadState::failed:
        text = documentsText(progress) + QStringLiteral(", failed: ") + progress.error.value_or(QString());
        break;
    }
    // Added after the switch because a resumed download can be in any state; the line break puts
    // it under the state's text.
    if (progress.resumedAt)
        text += QStringLiteral("\nResumed from its checkpoint after %1 documents").arg(countText(*progress.resumedAt));
    return text;
}

// The bar's fill in thousandths; none while nothing is known of the total.
int barValue(const CollectionDownloadProgress& progress) {
    // Tested before the total, so a completed collection fills the bar even when its total is
    // missing, zero or only a lower bound.
    if (progress.state == CollectionDownloadState::completed) return 1000;
    if (!progress.total || *progress.total == 0) return 0;
    // 1,200 of 4,000 gives 1,200,000 / 4,000 = 300 thousandths. The cap matters when more is read
    // than the total says, as it can be with a lower bound: 12,000 of 10,000 would give 1,200 and
    // is held at 1,000. The arithmetic stays in 64 bits until the result fits an int.
    return static_cast<int>(std::min<qint64>(1000, progress.done * 1000 / *progress.total));
}

// Adds up the documents read across the collections; totals are left out, since some may be
// unknown or mere lower bounds.
QString summaryText(const SyncDownloadProgress& progress, bool running) {
    qint64 done = 0;
    for (const CollectionDownloadProgress& collection : progress.collections)
        done += collection.done;
    return QStringLiteral("%1: %2 documents read")
        .arg(running ? QStringLiteral("Download in progress") : QStringLiteral("Last download"), countText(done));
}

} // namespace

// The labels and the grid are created without a parent; adding them to the column layout, which
// belongs to this widget, hands them over to it.
SyncDownloadProgressView::SyncDownloadProgressView(QWidget* parent)
    : QWidget(parent), summary_(new QLabel), grid_(new QGridLayout) {
    setObjectName(QStringLiteral("downloadProgress"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    summary_->setObjectName(QStringLiteral("downloadSummary"));
    summary_->setWordWrap(true);
    QFont bold = summary_->font();
    bold.setBold(true);
    summary_->setFont(bold);
    column->addWidget(summary_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(12);
    grid_->setVerticalSpacing(6);
    // The text column takes the spare width, so long messages wrap there while names and bars keep
    // their size.
    grid_->setColumnStretch(2, 1);
    column->addLayout(grid_);
    summary_->setText(QString::fromUtf8(noDownloadText));
}

// Creates rows until the index exists. Rows are never removed, so a row's index in the vector is
// also its grid line. The reference returned holds only until the next growth, because push_back
// may move the elements.
SyncDownloadProgressView::Row& SyncDownloadProgressView::rowAt(std::size_t index) {
    while (rows_.size() <= index) {
        const int line = static_cast<int>(rows_.size());
        Row row{new QLabel, new QProgressBar, new QLabel};
        // The range must match the thousandths that barValue returns.
        row.bar->setRange(0, 1000);
        row.bar->setTextVisible(false);
        row.bar->setFixedWidth(120);
        row.bar->setMaximumHeight(8);
        row.text->setWordWrap(true);
        grid_->addWidget(row.name, line, 0, Qt::AlignTop);
        grid_->addWidget(row.bar, line, 1, Qt::AlignTop | Qt::AlignVCenter);
        grid_->addWidget(row.text, line, 2, Qt::AlignTop);
        rows_.push_back(row);
    }
    return rows_[index];
}

void SyncDownloadProgressView::setProgress(const SyncDownloadProgress& progress, bool running) {
    summary_->setText(progress.isEmpty() ? QString::fromUtf8(noDownloadText) : summaryText(progress, running));
    for (std::size_t i = 0; i < progress.collections.size(); ++i) {
        const CollectionDownloadProgress& collection = progress.collections[i];
        Row& row = rowAt(i);
        row.name->setText(collectionLabel(collection.collection));
        // The object name is set on each update because the row may have shown another collection
        // before.
        row.text->setObjectName(QStringLiteral("download:") + collection.collection);
        row.text->setText(progressText(collection));
        row.bar->setValue(barValue(collection));
    }
    // Rows left over from a longer snapshot are hidden, not deleted: after five collections, a
    // snapshot of three hides rows 3 and 4, and a later longer one shows them again.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const bool shown = i < progress.collections.size();
        rows_[i].name->setVisible(shown);
        rows_[i].bar->setVisible(shown);
        rows_[i].text->setVisible(shown);
    }
}

} // namespace morvik
