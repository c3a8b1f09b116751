/*
 * Checks how records become PortalRow values in the parent, student and shared portal code, and
 * how PortalRowView and PortalList draw those values. A table of cases drives the first part: one
 * parameterised test builds a case's row and hands it to that case's own check, which compares
 * plain fields. Small builders and two id-to-name maps supply the records that several cases use.
 * The remaining tests build real widgets, find their parts by object name and, in the last one,
 * count coloured pixels under an applied theme. That theme is application-wide state, which the
 * last test changes and leaves on dark.
 */
#include "app/features/portals/presentation/parent/parent_portal_rows.h"
#include "app/features/portals/presentation/shared/portal_colors.h"
#include "app/features/portals/presentation/shared/portal_message_rows.h"
#include "app/features/portals/presentation/shared/portal_row.h"
#include "app/features/portals/presentation/student/student_portal_rows.h"

#include "app/core/presentation/elided_text_label.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"
#include "app/features/portals/presentation/shared/portal_list.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <functional>

namespace morvik {
namespace {

// One record's row as a page shows it, with what it must read.
struct PortalRowCase {
    // Becomes part of the test's name through the generator at the end of the table, so it must be
    // unique there and hold just letters, digits or underscores, as GoogleTest requires.
    const char* name;
    // A function rather than a finished row, so the record and its row are built while the test
    // runs and not while the table is being registered.
    std::function<PortalRow()> row;
    // Holds the expectations that matter to this case alone; a field it leaves out is not tested
    // by it.
    std::function<void(const PortalRow&)> check;
};

// The first name varies because the badge and the title draw on it. The class and section ids
// differ from the labels that the cases pass beside the child, so a row that printed "class-5" in
// place of "Class 5" would fail.
Student portalRowChild(const QString& firstName) {
    Student child;
    child.id = QStringLiteral("st-1");
    child.firstName = firstName;
    child.lastName = QStringLiteral("Rao");
    child.classId = QStringLiteral("class-5");
    child.sectionId = QStringLiteral("sec-a");
    return child;
}

// The subject id "Maths" is a key of portalRowSubjectNames, whose value "Mathematics" differs from
// it, so a title tells whether the name was looked up or the id printed.
TimetablePeriod portalRowPeriod(const QString& day) {
    return {.subjectId = QStringLiteral("Maths"),
            .roomNumber = QStringLiteral("4"),
            .dayOfWeek = day,
            .startTime = QStringLiteral("09:00"),
            .endTime = QStringLiteral("09:45")};
}

// Holds hw-3 alone: that id stands for homework that can be found, and another one, such as hw-9,
// for homework that cannot.
const RecordLabels portalRowHomeworkTitles{{QStringLiteral("hw-3"), QStringLiteral("Fractions worksheet")}};
const RecordLabels portalRowSubjectNames{{QStringLiteral("Maths"), QStringLiteral("Mathematics")}};

// Only the copy count varies. Zero and one sit on either side of the change from issued to
// available.
Book portalRowBook(qint64 available) {
    return {
        .title = QStringLiteral("The Guide"), .author = QStringLiteral("R. K. Narayan"), .availableCopies = available};
}

// Has no set-up of its own: the cases share nothing but constant label maps, so they can run in
// any order.
class PortalRowsTest : public ::testing::TestWithParam<PortalRowCase> {};

// The row is a temporary that lives until the whole expression ends, so a check may read it freely
// but must not keep a reference to it.
TEST_P(PortalRowsTest, ReadsAsThePageShowsIt) {
    GetParam().check(GetParam().row());
}

// To cover another row, add a PortalRowCase to this list; the lambda at the end uses its name
// field in place of GoogleTest's running number.
INSTANTIATE_TEST_SUITE_P(
    Rows, PortalRowsTest,
    ::testing::Values(
        PortalRowCase{"childUpperCasedInitialOnGold",
                      [] {
                          // The initial is upper-cased for the badge only: "asha" gives the badge
                          // "A", while the title keeps the name as stored.
                          return parentChildRow({portalRowChild("asha"), "Class 5", "A"});
                      },
                      [](const PortalRow& row) {
                          EXPECT_EQ(row.subtitle, "Class: Class 5 | Section: A");
                          EXPECT_EQ(row.mark.kind, PortalRowMark::Kind::letters);
                          EXPECT_EQ(row.mark.content, "A");
                          // rgb() leaves the alpha out, so this line compares the hue and the next
                          // one the opacity.
                          EXPECT_EQ(row.mark.colours.circle.rgb(), portalColors::gold.rgb());
                          // The tolerance is there because a colour holds its alpha in a limited
                          // number of steps, so 0.2 need not read back exactly.
                          EXPECT_NEAR(row.mark.colours.circle.alphaF(), 0.2, 0.005);
                          EXPECT_EQ(row.title, "asha Rao");
                          EXPECT_TRUE(row.boldTitle);
                      }},
        PortalRowCase{"childWithoutFirstNameHasAnEmptyBadge",
                      [] {
                          // The surname is still Rao, so the empty badge shows that the initial is
                          // not borrowed from it when the first name is missing.
                          return parentChildRow({portalRowChild(""), "-", "-"});
                      },
                      [](const PortalRow& row) {
                          EXPECT_EQ(row.mark.kind, PortalRowMark::Kind::letters);
                          EXPECT_EQ(row.mark.content, "");
                      }},
        PortalRowCase{"resultPercentageToOneDecimal",
                      [] {
                          ReportCard card;
                          card.term = QStringLiteral("Term 1");
                          card.totalMarksObtained = 400;
                          card.totalMaxMarks = 600;
                          // The row formats this field and does not divide the marks itself;
                          // 66.666 to one decimal is 66.7.
                          card.percentage = 66.666;
                          card.finalGrade = QStringLiteral("B+");
                          return parentResultRow(card);
                      },
                      [](const PortalRow& row) {
                          EXPECT_EQ(row.title, "Term: Term 1");
                          EXPECT_EQ(row.subtitle, "Marks: 400 / 600 (66.7%)");
                          EXPECT_EQ(row.end.text, "B+");
                          EXPECT_TRUE(row.end.bold);
                          EXPECT_EQ(row.end.pixelSize, 18);
                      }},
        PortalRowCase{"resultWholePercentageKeepsItsDecimal",
                      [] {
                          ReportCard card;
                          // Both totals stay at zero, and no division of them could give 80, so
                          // the expected text shows that the card's own percentage is used. The
                          // decimal is kept even when it is zero.
                          card.percentage = 80;
                          return parentResultRow(card);
                      },
                      [](const PortalRow& row) { EXPECT_EQ(row.subtitle, "Marks: 0 / 0 (80.0%)"); }},
        PortalRowCase{"dayOfTwoLettersWhole",
                      [] { return parentTimetableRow(portalRowPeriod("Mo"), &portalRowSubjectNames); },
                      [](const PortalRow& row) {
                          // A mark takes at most three letters of the day: "Mo" is shorter and
                          // stays whole, "Wed" fits exactly, and "Thursday" is cut to "Thu".
                          EXPECT_EQ(row.mark.content, "Mo");
                          EXPECT_EQ(row.title, "Mathematics");
                          EXPECT_EQ(row.subtitle, "09:00 - 09:45");
                          EXPECT_EQ(row.end.text, "Room: 4");
                      }},
        PortalRowCase{"dayOfThreeLetters", [] { return parentTimetableRow(portalRowPeriod("Wed"), nullptr); },
                      [](const PortalRow& row) { EXPECT_EQ(row.mark.content, "Wed"); }},
        PortalRowCase{"longDayCutToThree", [] { return parentTimetableRow(portalRowPeriod("Thursday"), nullptr); },
                      [](const PortalRow& row) { EXPECT_EQ(row.mark.content, "Thu"); }},
        PortalRowCase{"noCopyLeftIsIssuedInRed", [] { return parentLibraryRow(portalRowBook(0)); },
                      [](const PortalRow& row) {
                          // No free copy reads as issued; the next case shows that a single free
                          // copy is enough for available.
                          EXPECT_EQ(row.end.text, "Issued");
                          EXPECT_EQ(row.end.color, portalColors::red);
                          EXPECT_TRUE(row.end.bold);
                      }},
        PortalRowCase{"aCopyLeftIsAvailableInGreen", [] { return parentLibraryRow(portalRowBook(1)); },
                      [](const PortalRow& row) {
                          EXPECT_EQ(row.end.text, "Available");
                          EXPECT_EQ(row.end.color, portalColors::green);
                      }},
        PortalRowCase{"lateIsARedCross",
                      [] {
                          // The time is local, so in a zone behind UTC a row that took the UTC
                          // date would show 5 May. The empty child name leaves the subtitle with
                          // the status alone.
                          return parentAttendanceRow(
                              {.date = QDateTime(QDate(2026, 5, 4), QTime(23, 30)), .status = AttendanceStatus::late},
                              QString());
                      },
                      [](const PortalRow& row) {
                          // Late does not get the check that present gets: it has the red cross,
                          // and the subtitle gives the exact status.
                          EXPECT_EQ(row.mark.content, "close");
                          EXPECT_EQ(row.mark.colours.content, portalColors::red);
                          EXPECT_EQ(row.title, "2026-05-04");
                          EXPECT_EQ(row.subtitle, "Status: late");
                          EXPECT_EQ(row.end.kind, PortalRowEnd::Kind::none);
                      }},
        PortalRowCase{"aUtcTimeShowsItsLocalDate",
                      [] {
                          // Half past midnight has the previous date in UTC wherever local time is
                          // ahead by more than half an hour: at +05:30 the stored time is 19:00 on
                          // 3 May. The row must go back to local time to read 4 May. In a zone at
                          // or behind UTC both dates agree, so the case cannot tell the two apart
                          // there.
                          const QDateTime local(QDate(2026, 5, 4), QTime(0, 30));
                          return parentAttendanceRow({.date = local.toUTC(), .status = AttendanceStatus::present},
                                                     QString());
                      },
                      [](const PortalRow& row) { EXPECT_EQ(row.title, "2026-05-04"); }},
        PortalRowCase{"attendanceNamesItsChild",
                      [] {
                          return parentAttendanceRow(
                              {.date = QDateTime(QDate(2026, 5, 4), QTime(9, 0)), .status = AttendanceStatus::present},
                              QStringLiteral("Asha Rao"));
                      },
                      [](const PortalRow& row) {
                          // A child's name goes before the status with a bar between them; with an
                          // empty name, as in the cases above, the bar goes too.
                          EXPECT_EQ(row.subtitle, "Asha Rao | Status: present");
                          EXPECT_EQ(row.mark.content, "check");
                      }},
        PortalRowCase{"roomWithoutNameMessageOrTime",
                      [] { return portalChatRoomRow(ChatRoom{.id = "r", .type = "direct"}); },
                      [](const PortalRow& row) {
                          // The missing name and message each have a fixed text in their place,
                          // while a missing time removes the trailing part altogether.
                          EXPECT_EQ(row.title, "Chat");
                          EXPECT_EQ(row.subtitle, "No messages yet");
                          EXPECT_TRUE(row.oneLineSubtitle);
                          EXPECT_EQ(row.end.kind, PortalRowEnd::Kind::none);
                      }},
        PortalRowCase{"roomWithItsLastMessage",
                      [] {
                          // With the optional fields filled, they replace the fallback texts, and
                          // the time is reduced to its date, so 08:00 does not appear.
                          return portalChatRoomRow(
                              ChatRoom{.id = "r",
                                       .type = "group",
                                       .name = "Class 5 parents",
                                       .lastMessageText = "See you",
                                       .lastMessageTime = QDateTime(QDate(2026, 5, 30), QTime(8, 0))});
                      },
                      [](const PortalRow& row) {
                          EXPECT_EQ(row.title, "Class 5 parents");
                          EXPECT_EQ(row.subtitle, "See you");
                          EXPECT_EQ(row.end.text, "2026-05-30");
                          EXPECT_EQ(row.end.pixelSize, 12);
                      }},
        PortalRowCase{"halfDayIsTheRedCancelMark",
                      [] {
                          return studentAttendanceRow(
                              {.date = QDateTime(QDate(2026, 5, 6), QTime(9, 0)), .status = AttendanceStatus::halfDay});
                      },
                      [](const PortalRow& row) {
                          // The student's row uses a plain icon called "cancel", where the
                          // parent's attendance row uses "close" for its red mark, so the two
                          // builders need checks of their own.
                          EXPECT_EQ(row.mark.kind, PortalRowMark::Kind::plainIcon);
                          EXPECT_EQ(row.mark.content, "cancel");
                          EXPECT_EQ(row.mark.colours.content, portalColors::red);
                          EXPECT_EQ(row.title, "Date: 2026-05-06");
                          EXPECT_EQ(row.subtitle, "Status: halfDay");
                      }},
        PortalRowCase{"presentIsTheGreenCheck",
                      [] { return studentAttendanceRow({.status = AttendanceStatus::present}); },
                      [](const PortalRow& row) {
                          // The record has no date, so only the mark is compared here.
                          EXPECT_EQ(row.mark.content, "check_circle");
                          EXPECT_EQ(row.mark.colours.content, portalColors::green);
                      }},
        PortalRowCase{"anUnmarkedSubmissionIsTitledByItsHomeworkAndHasNoDate",
                      [] {
                          // markedAt stays unset, and the row must then leave its end out rather
                          // than show an empty date.
                          HomeworkSubmission submission;
                          submission.homeworkId = QStringLiteral("hw-3");
                          submission.status = QStringLiteral("pending");
                          return studentSubmissionRow(submission, &portalRowHomeworkTitles);
                      },
                      [](const PortalRow& row) {
                          EXPECT_EQ(row.title, "Fractions worksheet");
                          EXPECT_EQ(row.subtitle, "Status: pending");
                          EXPECT_EQ(row.end.kind, PortalRowEnd::Kind::none);
                      }},
        PortalRowCase{"aSubmissionOfHomeworkSinceRemovedSaysSo",
                      [] {
                          HomeworkSubmission submission;
                          // This id is not in the map, so the title names the id that was not
                          // found and is not left blank.
                          submission.homeworkId = QStringLiteral("hw-9");
                          return studentSubmissionRow(submission, &portalRowHomeworkTitles);
                      },
                      [](const PortalRow& row) { EXPECT_EQ(row.title, "Homework not found (hw-9)"); }},
        PortalRowCase{"aMarkedSubmissionShowsItsDate",
                      [] {
                          HomeworkSubmission submission;
                          // No homework id is set, as this case looks only at the trailing date.
                          submission.status = QStringLiteral("completed");
                          submission.markedAt = PreciseDateTime(QDateTime(QDate(2026, 5, 7), QTime(15, 0)));
                          return studentSubmissionRow(submission, &portalRowHomeworkTitles);
                      },
                      [](const PortalRow& row) { EXPECT_EQ(row.end.text, "2026-05-07"); }},
        PortalRowCase{"aStudentsPeriodNamesItsSubject",
                      [] { return studentTimetableRow(portalRowPeriod("Monday"), &portalRowSubjectNames); },
                      [](const PortalRow& row) {
                          EXPECT_EQ(row.title, "Mathematics");
                          EXPECT_TRUE(row.boldTitle);
                          EXPECT_EQ(row.subtitle, "09:00 - 09:45");
                          // The student's row spells the day out at its end, while the parent's
                          // row shortens it for the mark.
                          EXPECT_EQ(row.end.text, "Monday");
                      }},
        PortalRowCase{"aStudentsPeriodOfASubjectSinceRemovedSaysSo",
                      [] {
                          // An empty map and a null pointer mean different things. Empty says that
                          // the names were read and this id is not among them, so the id is shown;
                          // null, in the next case, says that there are no names to look in.
                          const RecordLabels none;
                          return studentTimetableRow(portalRowPeriod("Monday"), &none);
                      },
                      [](const PortalRow& row) { EXPECT_EQ(row.title, "Subject not found (Maths)"); }},
        PortalRowCase{"aStudentsPeriodWhoseSubjectsCannotBeReadSaysSo",
                      [] { return studentTimetableRow(portalRowPeriod("Monday"), nullptr); },
                      [](const PortalRow& row) { EXPECT_EQ(row.title, "Subject name unavailable"); }},
        PortalRowCase{"marksWithoutACardNameTheirSubjectsAndTotal",
                      [] {
                          // Without a report card the row lists the marks and adds them up: 45.5 +
                          // 0 makes 45.5. A mark of zero is printed as 0, whereas an absence is
                          // printed as a word.
                          return studentResultRow({.examName = "Unit Test 1",
                                                   .marks = {{.subject = "Maths", .marksObtained = 45.5},
                                                             {.subject = "Science", .marksObtained = 0},
                                                             {.subject = "Hindi", .isAbsent = true}}});
                      },
                      [](const PortalRow& row) {
                          EXPECT_EQ(row.title, "Unit Test 1");
                          EXPECT_TRUE(row.boldTitle);
                          EXPECT_EQ(row.subtitle, "Maths: 45.5, Science: 0, Hindi: Absent");
                          EXPECT_EQ(row.end.kind, PortalRowEnd::Kind::label);
                          EXPECT_EQ(row.end.text, "45.5 Marks");
                      }},
        PortalRowCase{
            "aRankedCardGivesTheSubjectsOutOfTheirMaximumAndTheRank",
            [] {
                // Covers three ways to write a subject: a mark over its maximum, an absence, and
                // notEnteredGrade, whose text replaces the figures even though a maximum of 50 is
                // set.
                ReportCard card{.subjectMarks = {{.subject = "Maths", .marksObtained = 78, .maxMarks = 100},
                                                 {.subject = "Science", .maxMarks = 100, .isAbsent = true},
                                                 {.subject = "Art", .maxMarks = 50, .grade = notEnteredGrade}},
                                .totalMarksObtained = 78,
                                .rank = 3};
                // The separate mark is 70 and the card says 78; the row must show 78, so a card
                // takes precedence over the marks. Its rank likewise takes the place of the total.
                return studentResultRow(
                    {.examName = "Half-Yearly", .marks = {{.subject = "Maths", .marksObtained = 70}}, .card = card});
            },
            [](const PortalRow& row) {
                EXPECT_EQ(row.title, "Half-Yearly");
                EXPECT_EQ(row.subtitle, "Maths: 78/100, Science: Absent, Art: Not entered");
                EXPECT_EQ(row.end.text, "Rank 3");
            }},
        PortalRowCase{
            "aCardWithoutARankGivesItsTotal",
            [] { return studentResultRow({.examName = "Exam", .card = ReportCard{.totalMarksObtained = 240}}); },
            [](const PortalRow& row) { EXPECT_EQ(row.end.text, "240 Marks"); }},
        PortalRowCase{"aStudentsBook", [] { return studentBookRow(portalRowBook(3)); },
                      [](const PortalRow& row) {
                          EXPECT_EQ(row.mark.iconSize, 40);
                          // The count is printed as a number here, unlike the parent's row, which
                          // reduces it to issued or available.
                          EXPECT_EQ(row.subtitle, "Author: R. K. Narayan | Copies Available: 3");
                      }}),
    [](const ::testing::TestParamInfo<PortalRowCase>& info) { return std::string(info.param.name); });

// The second argument asks for a card around the row, and the handler given as the third makes
// that card tappable.
TEST(PortalRowView, ShowsTheRowInACardThatCanBeTapped) {
    int taps = 0;
    PortalRowView view(parentResultRow(ReportCard{.term = "Term 2", .finalGrade = "A"}), true, [&taps] { ++taps; });
    EXPECT_EQ(view.titleLabel()->text(), "Term: Term 2");
    ASSERT_NE(view.card(), nullptr);
    EXPECT_TRUE(view.card()->isTappable());
    // The lookup goes by object name, so a renamed child in the view would fail here. The size
    // check is fatal because front() must not be called on an empty list.
    const auto ends = view.findChildren<ElidedTextLabel*>(QStringLiteral("portalRowEnd"));
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.front()->text(), "A");
    EXPECT_TRUE(ends.front()->font().bold());
    // The report card sets no marks, so its defaults give zeros, and the percentage still has its
    // decimal.
    EXPECT_EQ(view.findChild<ElidedTextLabel*>(QStringLiteral("portalRowSubtitle"))->text(), "Marks: 0 / 0 (0.0%)");
}

// Without a card the content stands directly in the view. A single mark and no report card give an
// end of the label kind, which is drawn as a badge and not as an ElidedTextLabel.
TEST(PortalRowView, APlainRowHasNoCardAndALabelEndIsABadge) {
    PortalRowView view(
        studentResultRow({.examName = "Unit Test 1", .marks = {{.subject = "Maths", .marksObtained = 12}}}), false, {});
    EXPECT_EQ(view.card(), nullptr);
    const auto* badge = view.findChild<ErpStatusBadge*>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->label(), "12 Marks");
    EXPECT_EQ(badge->status(), ErpBadgeStatus::info);
    EXPECT_TRUE(view.titleLabel()->font().bold());
}

// How many pixels of `part`, as `whole` draws it, are `colour` give or take a little.
int portalRowPixelsOf(QWidget& whole, const QWidget& part, const QColor& colour) {
    // The whole widget is drawn and not the part alone, so the pixels are those the part has in
    // its place, background included.
    const QImage drawn = whole.grab().toImage();
    // Turns the part's corner into the picture's coordinates; mapTo() needs `whole` to be an
    // ancestor of `part`.
    const QRect area(part.mapTo(&whole, QPoint(0, 0)), part.size());
    int count = 0;
    // bottom() and right() of a QRect are the last row and column inside it, hence <= in both
    // loops. An empty area gives a count of 0.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            // The three channel differences are added up: against (255, 0, 0), a pixel of (250, 4,
            // 3) is off by 5 + 4 + 3 = 12 and still counts, while 13 would not.
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) <=
                12)
                ++count;
        }
    return count;
}

// Under the program's theme a list draws a label in the theme's text colour whatever its palette says:
// the trailing texts and the footnote keep their own colours there.
TEST(PortalRowView, ARowInAListUnderTheThemeKeepsItsColours) {
    // Applied before the list is made, so that the list is created and drawn under the theme.
    AppThemeApplier::apply(AppTheme::lightTheme());
    PortalList list({.emptyText = QStringLiteral("None")});
    list.resize(600, 400);
    // An issued book, an available book and a row with a footnote give the three colours looked
    // for below. The count handed to the list must match this vector, since rowAt indexes it
    // without a check.
    const std::vector<PortalRow> rows{parentLibraryRow({.title = "Malgudi Days", .availableCopies = 0}),
                                      parentLibraryRow({.title = "The Guide", .availableCopies = 2}),
                                      {.title = "Sports day", .footnote = "2026-05-22T10:00:00"}};
    // The value true only says that data has arrived; the builder ignores it and takes the rows
    // from the vector.
    list.show(AsyncValue<bool>::data(true), [&rows](bool) {
        return PortalRows{.count = 3, .rowAt = [&rows](int index) { return rows[static_cast<std::size_t>(index)]; }};
    });
    // PortalList has a show() of its own that hides the inherited one, so the widget's must be
    // named in full.
    list.QWidget::show();
    // Runs the pending show and layout events before the rows are looked up and drawn.
    QApplication::processEvents();
    // Searches inside one row, because the same object names occur in the others. The row must
    // already be built.
    const auto partOf = [&list](int row, const char* name) {
        return list.rowView(row)->findChild<QWidget*>(QString::fromLatin1(name));
    };
    // One matching pixel is enough, as letters cover only a part of the label and their smoothed
    // edges blend with the background.
    EXPECT_GT(portalRowPixelsOf(list, *partOf(0, "portalRowEnd"), portalColors::red), 0);
    EXPECT_GT(portalRowPixelsOf(list, *partOf(1, "portalRowEnd"), portalColors::green), 0);
    EXPECT_GT(portalRowPixelsOf(list, *partOf(2, "portalRowFootnote"), Qt::gray), 0);
    // Tests that run later in this process start from the dark theme.
    AppThemeApplier::apply(AppTheme::darkTheme());
}

} // namespace
} // namespace morvik
