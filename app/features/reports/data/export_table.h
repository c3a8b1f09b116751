#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/registers/document_pages.h"

#include <QtCore/QStringList>

#include <memory>
#include <vector>

namespace morvik {

class DocumentValue;
class DocumentMap;

// The formats an export card writes.
enum class ExportFormat { pdf, excel, csv };

// One export card of the reports dashboard: its title, its Material icon and the collection it writes
// out (`underSchool`: the collection lies under schools/<school>/ instead of naming its school).
struct ReportExportCard {
    QString title;
    QString icon;
    QString collection;
    bool underSchool = false;
};

// The eight export cards in the dashboard's order.
const std::vector<ReportExportCard>& reportExportCards();

// What every export writes: the header texts and one row of cell texts per document.
struct ExportTable {
    QStringList headers;
    std::vector<QStringList> rows;

    bool operator==(const ExportTable&) const = default;
};

// A value in the export's text form: texts as they are, whole numbers plainly, reals with ".0" when whole,
// timestamps as local "yyyy-MM-dd HH:mm:ss.SSS" (three more digits of microseconds when not zero), lists
// "[a, b]" and maps "{key: value, ...}" in stored order.
QString exportValueText(const DocumentValue& value);
// The record's own date: the first of "date", "dateKey", "createdAt" and "updatedAt" it holds, else "-".
QString exportRecordDate(const DocumentMap& data);

// The export table of one card's documents of a school, read a page per step: every document, in
// document id order; a collection without one gives the single "No Data" row.
class ExportTableRead {
public:
    ExportTableRead(const DocumentDatabase& database, const ReportExportCard& card, const QString& schoolId);

    // Reads the next page; whether the read is over.
    bool step();
    // The table, or the failure of the read.
    FailureOr<ExportTable> result() const;

private:
    QString collection_;
    std::unique_ptr<DocumentPages> pages_;
    std::vector<QStringList> rows_;
    std::optional<Failure> failure_;
};

} // namespace morvik
