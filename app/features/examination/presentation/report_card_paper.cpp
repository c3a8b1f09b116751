/*
 * Builds printed report cards in two stages: card records are joined with school, student, class
 * and section names into sheets, and the sheets are then drawn as A4 pages of a PDF. The sheets
 * carry what the drawing needs, so drawing and file naming read no repository. On a page a running
 * y goes from line to line, each drawn line giving back where the next one starts. Writing one
 * file per card draws a single-sheet document for each and keeps the names apart within that run.
 */
#include "app/features/examination/presentation/report_card_paper.h"

#include "app/core/reporting/pdf_document_fixes.h"
#include "app/core/reporting/pdf_report_layout.h"
#include "app/core/utils/number_text.h"
#include "app/features/examination/presentation/screens/report_card_page.h"
#include "app/features/school_structure/presentation/structure_providers.h"

#include "morvik/platform/atomic_file.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

namespace morvik {

namespace {

constexpr double paperMargin = 48;
// In points: A4 is 595.28 wide, so the text area is 595.28 - 96 = 499.28. This holds only while
// pdf draws at 72 units an inch.
constexpr double paperWidth = 595.28 - 2 * paperMargin;

// The text of a subject row's marks: "70/100", or the row's absence.
QString paperMarksText(const SubjectMark& row) {
    // Asked before the absence, so a row without entered marks does not read "Absent".
    if (row.grade == notEnteredGrade) return notEnteredGrade;
    if (row.isAbsent) return QStringLiteral("Absent");
    // The 'g' format drops needless zeros: 70.0 gives "70" and 72.5 gives "72.5".
    return QStringLiteral("%1/%2").arg(QString::number(row.marksObtained, 'g', 10)).arg(row.maxMarks);
}

// Draws one line of text at `y` in columns starting at `xs`; gives the next line's y.
double paperLine(QPainter& painter, double y, const QStringList& cells, const std::vector<double>& xs, double points,
                 bool bold) {
    painter.setFont(pdfReportFont(points, bold));
    // Measured for the painter's device, so the height is in the page's units and not the
    // screen's.
    const double height = QFontMetricsF(painter.font(), painter.device()).height();
    for (qsizetype i = 0; i < cells.size() && i < static_cast<qsizetype>(xs.size()); ++i) {
        // A cell ends 4 points short of the next column, the last one 4 short of the right margin.
        // With columns 0, 240 and 380 the second cell starts at 48 + 240 = 288 and is 380 - 240 -
        // 4 = 136 wide.
        const double right =
            i + 1 < static_cast<qsizetype>(xs.size()) ? xs[static_cast<std::size_t>(i) + 1] : paperWidth;
        painter.drawText(QRectF(paperMargin + xs[static_cast<std::size_t>(i)], y,
                                right - xs[static_cast<std::size_t>(i)] - 4, height),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cells[i]);
    }
    return y + height * 1.35;
}

void paperSheet(QPainter& painter, const ReportCardSheet& sheet) {
    const ReportCard& card = sheet.card;
    double y = paperMargin;
    y = paperLine(painter, y, {sheet.schoolName}, {0}, 18, true);
    QStringList heading{QStringLiteral("Report Card")};
    if (!card.term.isEmpty()) heading << card.term;
    if (!card.academicYear.isEmpty()) heading << card.academicYear;
    y = paperLine(painter, y, {heading.join(QStringLiteral(" · "))}, {0}, 12, false);
    y += 8;
    y = paperLine(painter, y, {QStringLiteral("Student:"), sheet.studentName}, {0, 110}, 12, true);
    y = paperLine(painter, y, {QStringLiteral("Class:"), sheet.className}, {0, 110}, 11, false);
    y = paperLine(painter, y, {QStringLiteral("Roll No:"), sheet.rollNumber}, {0, 110}, 11, false);
    y += 10;
    y = paperLine(painter, y, {QStringLiteral("Subject"), QStringLiteral("Marks"), QStringLiteral("Grade")},
                  {0, 240, 380}, 11, true);
    // y is already the next line's top, so the rule goes 4 points back into the gap the 1.35
    // spacing leaves: a 14-point line leaves 4.9.
    painter.drawLine(QPointF(paperMargin, y - 4), QPointF(paperMargin + paperWidth, y - 4));
    for (const SubjectMark& row : card.subjectMarks)
        y = paperLine(painter, y,
                      {row.subject, paperMarksText(row), row.grade == notEnteredGrade ? QString() : row.grade},
                      {0, 240, 380}, 11, false);
    painter.drawLine(QPointF(paperMargin, y - 4), QPointF(paperMargin + paperWidth, y - 4));
    y += 6;
    // A rank that is unset, zero or negative is shown as "-".
    const std::pair<QString, QString> totals[] = {
        {QStringLiteral("Total:"), QStringLiteral("%1 / %2").arg(card.totalMarksObtained).arg(card.totalMaxMarks)},
        {QStringLiteral("Percentage:"), reportCardPercentText(card.percentage)},
        {QStringLiteral("Grade:"), card.finalGrade},
        {QStringLiteral("Rank:"), card.rank && *card.rank > 0 ? QString::number(*card.rank) : QStringLiteral("-")},
        {QStringLiteral("Result:"), card.passFailStatus}};
    for (const auto& [label, value] : totals)
        y = paperLine(painter, y, {label, value}, {0, 110}, 12, label == QStringLiteral("Total:"));
    if (!card.teacherRemarks.isEmpty())
        y = paperLine(painter, y + 6, {QStringLiteral("Teacher Remarks:"), card.teacherRemarks}, {0, 130}, 11, false);
    if (!card.principalRemarks.isEmpty())
        paperLine(painter, y, {QStringLiteral("Principal Remarks:"), card.principalRemarks}, {0, 130}, 11, false);
}

// A class's or section's name by id, read once; its id when it cannot be read.
template <class Repository, class Read>
QString paperStructureName(QHash<QString, QString>& known, Repository* repository, const QString& id, Read read) {
    if (id.isEmpty()) return {};
    if (const auto found = known.constFind(id); found != known.constEnd()) return *found;
    QString name = id;
    // An id that cannot be read is remembered as its own name, so it is tried once however many
    // cards share it.
    if (repository)
        if (auto record = read(*repository, id)) name = record->name;
    known.insert(id, name);
    return name;
}

} // namespace

FailureOr<std::vector<ReportCardSheet>> ReportCardPaper::sheetsOf(ProviderContainer& container,
                                                                  const std::vector<ReportCard>& cards) {
    std::vector<ReportCardSheet> sheets;
    if (cards.empty()) return sheets;
    // One school name goes on every sheet, that of the first card, so the cards given must all be
    // of one school.
    const auto school = reportCardSchoolName(container, cards.front().schoolId);
    if (!school) return school.failure();
    const auto students = reportCardStudents(container, cards);
    if (!students) return students.failure();
    const std::shared_ptr<ClassRepository> classes = container.read(classRepositoryProvider);
    const std::shared_ptr<SectionRepository> sections = container.read(sectionRepositoryProvider);
    QHash<QString, QString> classNames;
    QHash<QString, QString> sectionNames;
    for (const ReportCard& card : cards) {
        const Student student = students->value(card.studentId);
        const QString className = paperStructureName(
            classNames, classes.get(), card.classId,
            [](ClassRepository& repository, const QString& id) { return repository.getClassById(id); });
        const QString sectionName = paperStructureName(
            sectionNames, sections.get(), card.sectionId,
            [](SectionRepository& repository, const QString& id) { return repository.getSectionById(id); });
        // Trimming drops the space that join leaves beside an empty name: "Class 10" without a
        // section stays "Class 10".
        sheets.push_back({.schoolName = *school,
                          .studentName = student.fullName(),
                          .className = QStringList({className, sectionName}).join(QLatin1Char(' ')).trimmed(),
                          .rollNumber = student.rollNumber.value_or(QString()),
                          .card = card});
    }
    return sheets;
}

FailureOr<QByteArray> ReportCardPaper::pdf(const std::vector<ReportCardSheet>& sheets) {
    const Failure cannotDraw = GenericFailure(QStringLiteral("The report cards could not be drawn as a PDF"));
    if (sheets.empty()) return GenericFailure(QStringLiteral("There are no report cards to print"));
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        // The scope ends the writer before the bytes are read below. The painter, declared after
        // the writer, is destroyed before it on an early return too.
        QPdfWriter writer(&bytes);
        // 72 units an inch make one drawing unit one point, which paperMargin, paperWidth and the
        // column positions count on. The page's own margins are zero because the drawing adds
        // paperMargin itself.
        writer.setResolution(72);
        writer.setTitle(sheets.size() == 1 ? sheets.front().studentName : QStringLiteral("Report Cards"));
        writer.setCreator(QStringLiteral("Morvik School ERP"));
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer)) return cannotDraw;
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            // The writer starts on its first page, so a new one is asked for only from the second
            // sheet on; otherwise the document would open with a blank page.
            if (i > 0 && !writer.newPage()) return cannotDraw;
            paperSheet(painter, sheets[i]);
        }
        // Ended by hand because the destructor could not report a failure to finish the document.
        if (!painter.end()) return cannotDraw;
    }
    return withExactA4Box(bytes.data());
}

QString ReportCardPaper::fileName(const ReportCardSheet& sheet) {
    static const QRegularExpression unsafe(QStringLiteral(R"([/\\:*?"<>|\x00-\x1f])"));
    QString name =
        sheet.rollNumber.isEmpty() ? sheet.studentName : sheet.rollNumber + QLatin1Char(' ') + sheet.studentName;
    name = name.replace(unsafe, QStringLiteral("_")).trimmed();
    // A name that starts with a dot would be a hidden file on Unix-like systems, so ".x" becomes
    // "Report card .x.pdf".
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name.prepend(QStringLiteral("Report card "));
    return name + QStringLiteral(".pdf");
}

FailureOr<QStringList> ReportCardPaper::writeEach(const std::vector<ReportCardSheet>& sheets, const QString& folder) {
    QStringList written;
    QSet<QString> used;
    const QDir into(folder);
    for (const ReportCardSheet& sheet : sheets) {
        const auto document = pdf({sheet});
        if (!document) return document.failure();
        QString name = fileName(sheet);
        // The 4 characters chopped are ".pdf": a second "7 A.pdf" becomes "7 A (2).pdf" and a
        // third "7 A (3).pdf". Only names given in this run are compared, not the files already in
        // the folder.
        for (int n = 2; used.contains(name); ++n)
            name = fileName(sheet).chopped(4) + QStringLiteral(" (%1).pdf").arg(n);
        used.insert(name);
        const QString path = into.filePath(name);
        if (auto saved = writeFileAtomically(path, *document); !saved)
            return asFailureOr(saved, Failure::Kind::generic, ErrorText::detail).failure();
        written << path;
    }
    return written;
}

} // namespace morvik
