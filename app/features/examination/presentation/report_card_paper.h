#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/examination/domain/report_card.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <vector>

namespace morvik {

class ProviderContainer;

// What one printed report card shows besides the card itself: whose it is and of which school and class.
struct ReportCardSheet {
    QString schoolName;
    QString studentName;
    QString className; // "Class 10 A"
    QString rollNumber;
    ReportCard card;

    bool operator==(const ReportCardSheet&) const = default;
};

// Report cards on paper: each card an A4 page with the school, the student's name, class and roll number,
// each subject's marks and grade, the total, percentage, grade, rank, result and remarks.
class ReportCardPaper {
public:
    // The sheets of `cards` in their order, with the school's, students' and classes' names read for the
    // signed-in user; a class or section whose name cannot be read shows its id. Fails with the school's or
    // a student's read.
    static FailureOr<std::vector<ReportCardSheet>> sheetsOf(ProviderContainer& container,
                                                            const std::vector<ReportCard>& cards);
    // One PDF document with a page per sheet, in order; fails when nothing is given or the writer fails.
    static FailureOr<QByteArray> pdf(const std::vector<ReportCardSheet>& sheets);
    // "<roll> <name>.pdf" (the name alone without a roll number), with the characters a file name may not
    // hold written "_".
    static QString fileName(const ReportCardSheet& sheet);
    // Writes each sheet as its own PDF into `folder` under fileName (a second sheet of the same name gets
    // " (2)"); gives the paths written, in order. Stops at the first file it cannot write.
    static FailureOr<QStringList> writeEach(const std::vector<ReportCardSheet>& sheets, const QString& folder);
};

} // namespace morvik
