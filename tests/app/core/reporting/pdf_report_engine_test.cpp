/*
 * Renders small reports to PDF and judges them by what can be read back from the finished
 * document: page count, sheet size, text, fonts, barcodes, QR codes and colours. The builders at
 * the top compose data sets; the fixture table pairs them with footer, title and options, and one
 * test walks the whole table. The other tests go deeper into paging, fonts, palette, the QR
 * failure, date format and Indian scripts. They share one fixed instant, handed to the engine
 * through a manual clock, so dates and QR texts can be compared literally. Most steps depend on an
 * earlier one, which is why generating and reading are asserted before their results are used.
 */
#include "app/core/reporting/pdf_report_engine.h"

#include "app/core/reporting/report_definition.h"
#include "app/core/reporting/report_pdf_inputs.h"
#include "support/pdf_reading.h"
#include "support/symbol_reading.h"

#include <QtCore/QDate>
#include <QtCore/QRegularExpression>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The milliseconds matter: the report QR text is expected to end in 10:15:30.123. As local time
// the instant is written without a zone suffix, so the expected text is the same on a machine in
// any time zone.
const QDateTime pdfTestNow(QDate(2025, 1, 5), QTime(10, 15, 30, 123), Qt::LocalTime);

// Admission numbers are padded to four digits, so 7 becomes ADM0007. With equal lengths no number
// is the start of another (ADM1 would also be found inside ADM10), and the paging test relies on
// that when it counts how often each number occurs. A count of 0 gives headers without rows.
ReportDataSet pdfTestStudents(int count) {
    ReportDataSet dataSet;
    dataSet.headers = {"Admission No", "Name", "Class", "Section", "Status"};
    for (int i = 1; i <= count; ++i)
        dataSet.rows.push_back({QStringLiteral("ADM%1").arg(i, 4, 10, QLatin1Char('0')).toStdString(),
                                "Student " + std::to_string(i), "VII", "B", "active"});
    return dataSet;
}

// One row whose first cell is the caller's, since the barcode is made from the first cell of the
// first row. The second cell holds a rupee sign and a dash outside ASCII, so these fixtures also
// carry text that a Latin-1 path would lose.
ReportDataSet pdfTestFirstCell(Json firstCell) {
    ReportDataSet dataSet;
    dataSet.headers = {"Reference", "Amount"};
    dataSet.rows = {{std::move(firstCell), "₹ 1,200.50 — paid"}};
    return dataSet;
}

// A payslip as the HR subsystem composes it.
ReportDataSet pdfTestPayslip() {
    ReportDataSet dataSet;
    dataSet.headers = {"Field", "Value"};
    // The 21 pairs become rows of label and value, and each value is text, even the amounts. The
    // first cell of the first row is therefore the label Employee, and this label is what the
    // payslip fixtures expect in the barcode, not the code EMP001.
    const std::vector<std::pair<const char*, const char*>> fields = {{"Employee", "Meera Iyer"},
                                                                     {"Code", "EMP001"},
                                                                     {"Department", "Science"},
                                                                     {"Period", "1/2025"},
                                                                     {"Run", "run-3"},
                                                                     {"Status", "paid"},
                                                                     {"Working days", "26"},
                                                                     {"Present", "25"},
                                                                     {"Absent", "1"},
                                                                     {"Late", "0"},
                                                                     {"Half day", "0"},
                                                                     {"Leave", "1"},
                                                                     {"Overtime (h)", "0"},
                                                                     {"Overtime pay", "0"},
                                                                     {"Gross", "50000"},
                                                                     {"Deductions", "4999.5"},
                                                                     {"Net pay", "45000.5"},
                                                                     {"Basic", "30000"},
                                                                     {"HRA", "20000"},
                                                                     {"Bank account", "XXXX1234"},
                                                                     {"IFSC", "SBIN0000001"}};
    for (const auto& [label, value] : fields)
        dataSet.rows.push_back({label, value});
    // A key of _label names the totals row and is not printed: the payslip fixture expects
    // "Totals: Value=45000.5" and no NET anywhere. The text search is case-sensitive, so the row
    // "Net pay" does not disturb that check.
    dataSet.totals = {{"_label", "NET"}, {"Value", "45000.5"}};
    dataSet.meta = {{"type", "payslip"}, {"id", "ps-7"}};
    return dataSet;
}

// The salary register as the HR subsystem composes it.
ReportDataSet pdfTestSalaryRegister() {
    ReportDataSet dataSet;
    dataSet.headers = {"Code",  "Employee", "Department", "Present", "Absent", "Late",
                       "Leave", "Gross",    "Deductions", "Net",     "Status"};
    // Counts and amounts are JSON numbers here, unlike in the payslip, so these rows also check
    // how numbers are written: 4999.5 must keep its fraction, and 50000 must not gain one.
    dataSet.rows = {{"EMP001", "Meera Iyer", "Science", 25, 1, 0, 1, 50000, 4999.5, 45000.5, "paid"},
                    {"EMP002", "Ravi Kumar", "Maths", 26, 0, 0, 0, 40000, 4000, 36000, "paid"}};
    // The sums match the rows: 50000 + 40000 = 90000 and 45000.5 + 36000 = 81000.5. The fixture
    // expects gross, net, count in this order, which is the order of insertion; sorting the keys
    // would put count first and fail it.
    dataSet.totals = {{"_label", "TOTAL"}, {"gross", 90000}, {"net", 81000.5}, {"count", 2}};
    dataSet.meta = {{"type", "salary_register"}, {"departmentFilter", nullptr}, {"rowCount", 2}};
    return dataSet;
}

// Two inputs built from this definition differ only in the sensitive flag, so a difference between
// their PDFs in watermark or signature boxes comes from that flag. The id ends up in the QR text,
// and the category in the footer as feeCollection.
ReportDefinition pdfTestDefinition(bool sensitive) {
    ReportDefinition definition;
    definition.id = QStringLiteral("fees.collection");
    definition.title = QStringLiteral("Fee Collection");
    definition.category = ReportCategory::feeCollection;
    definition.description = QStringLiteral("Payments received");
    definition.sensitive = sensitive;
    return definition;
}

// The pages' texts, as pdftotext ends each page with a form feed.
QStringList pdfTestPages(const QString& text) {
    QStringList pages = text.split(u'\f');
    // Each page ends with a form feed, so splitting leaves one empty piece after the last:
    // "a\fb\f" gives "a", "b" and "". Only that one piece is dropped, so a blank page further up
    // still counts as a page.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// One call of the engine and what must be readable in its result. The table fills the fields by
// position, so a new field belongs at the end, with a default, or each entry has to change. Here
// watermark is the field with a default, and entries without one leave it out.
struct PdfFixture {
    const char* name;
    ReportDataSet dataSet;
    ReportPdfInputs inputs;
    int pages;
    QString pageSize;
    // Texts as pdftotext reads them, which writes any run of blanks as one.
    QStringList shows;
    // Searched as written, in text whose runs of blanks are already single. An entry with two
    // blanks in a row could never be found, and its check would pass without testing anything.
    QStringList leavesOut;
    // What zbarimg reads on all pages, sorted.
    QStringList symbols;
    bool watermark = false;
};

// A4 is 210 x 297 mm, and a point is 1/72 inch: 210 / 25.4 x 72 = 595.28 and 297 / 25.4 x 72 =
// 841.89. The turned sheet swaps the two numbers. The strings are compared whole, including the
// paper name.
const QString pdfPortrait = QStringLiteral("595.28 x 841.89 pts (A4)");
const QString pdfLandscape = QStringLiteral("841.89 x 595.28 pts (A4)");

std::vector<PdfFixture> pdfFixtures() {
    // Exactly 32 characters, the longest first cell that is expected to get a barcode. Appending
    // one X makes the 33 that get none, so the two fixtures pin both sides of the limit; editing
    // this text must keep its length.
    const QString thirtyTwo = QStringLiteral("ADM/2024/0001-ANANYA-RAO-VII-B01");
    const QString thirtyThree = thirtyTwo + u'X';
    const ReportPdfInputs sensitive =
        reportPdfInputs(pdfTestDefinition(true), nullptr, QStringLiteral("CONFIDENTIAL"), pdfTestNow);
    const ReportPdfInputs plain = reportPdfInputs(pdfTestDefinition(false), nullptr, QString(), pdfTestNow);
    // The prefix is the name the symbol reader puts before the decoded text. The rest is the
    // payload: the word report, the definition's id, and the fixed instant down to the
    // millisecond.
    const QString reportQr = QStringLiteral("QR-Code:report:fees.collection:2025-01-05T10:15:30.123");
    ReportPdfInputs payslip{QStringLiteral("Morvik School ERP · Confidential payroll"),
                            QStringLiteral("Meera Iyer · 1/2025"),
                            QStringLiteral("Payslip"),
                            {}};
    payslip.options.signatureLabel = QStringLiteral("Authorized Signatory");
    payslip.options.qrPayload = QStringLiteral("payslip:ps-7:run-3");
    // Only the watermark is changed in the copy, so the second page this fixture expects is owed
    // to the watermark and not to some other difference from the payslip that fits on one page.
    ReportPdfInputs voidPayslip = payslip;
    voidPayslip.options.watermark = QStringLiteral("VOID");
    ReportPdfInputs salaryRegister{QStringLiteral("Morvik School ERP · Salary Register"),
                                   QStringLiteral("1/2025"),
                                   QStringLiteral("Salary Register"),
                                   {}};
    // These options ask for neither a QR code nor signatures. Several fixtures below borrow them
    // for that reason: the one symbol that can appear on their pages is the barcode, so an empty
    // symbol list means that no barcode was drawn.
    salaryRegister.options.orientation = ReportOrientation::landscape;
    ReportDataSet longNote = pdfTestFirstCell("R-1");
    // 80 times "filler " is 560 characters, far more than one line of a column holds. The closing
    // words come last, so they can be found only if the cell wraps to its end and is not cut off.
    longNote.rows.front().back() =
        "opening " + QStringLiteral("filler ").repeated(80).toStdString() + "closing-words-of-the-note";
    ReportDataSet onlyLabel = pdfTestFirstCell("");
    onlyLabel.totals = {{"_label", "TOTAL"}};

    // Neighbouring entries mostly change one thing: the same three students with and without the
    // sensitive flag, the payslip with and without VOID, 32 and 33 characters. Symbol lists must
    // be written in sorted order, CODE-128 before QR-Code, because what is read gets sorted before
    // the comparison. However many rows a data set has, one barcode is expected, from its first
    // row.
    return {
        {"no rows: the heading row only, no barcode, the QR block as asked",
         pdfTestStudents(0),
         plain,
         1,
         pdfPortrait,
         {"Admission No", "Status", "Page 1 of 1", "Morvik School ERP · feeCollection", "Payments received",
          "2025-01-05", "QR: report:fees.collection:2025-01-05T10:15:30.123"},
         {"Totals:", "Prepared by", "Authorized Signatory", "CONFIDENTIAL"},
         {reportQr}},
        {"a sensitive report: watermark and both signature boxes",
         pdfTestStudents(3),
         sensitive,
         1,
         pdfPortrait,
         {"Prepared by", "Authorized Signatory", "(Digital signature placeholder)", "ADM0003"},
         {},
         {QStringLiteral("CODE-128:ADM0001"), reportQr},
         true},
        {"a report that is not sensitive: neither watermark nor signatures",
         pdfTestStudents(3),
         plain,
         1,
         pdfPortrait,
         {"ADM0003"},
         {"CONFIDENTIAL", "Prepared by", "Authorized Signatory", "(Digital signature placeholder)"},
         {QStringLiteral("CODE-128:ADM0001"), reportQr}},
        {"the payslip: totals, barcode of Employee, two Authorized Signatory boxes",
         pdfTestPayslip(),
         payslip,
         1,
         pdfPortrait,
         {"Totals: Value=45000.5", "Morvik School ERP · Confidential payroll", "Meera Iyer · 1/2025", "IFSC",
          "QR: payslip:ps-7:run-3"},
         {"NET", "VOID", "Prepared by"},
         {QStringLiteral("CODE-128:Employee"), QStringLiteral("QR-Code:payslip:ps-7:run-3")}},
        {"a void payslip carries the watermark, which moves the signatures to a second page",
         pdfTestPayslip(),
         voidPayslip,
         2,
         pdfPortrait,
         {"Page 2 of 2", "Authorized Signatory"},
         {},
         {QStringLiteral("CODE-128:Employee"), QStringLiteral("QR-Code:payslip:ps-7:run-3")},
         true},
        {"the salary register on the turned sheet",
         pdfTestSalaryRegister(),
         salaryRegister,
         1,
         pdfLandscape,
         {"Totals: gross=90000  ·  net=81000.5  ·  count=2", "Deductions", "4999.5", "Page 1 of 1"},
         {"QR:", "Authorized Signatory", "TOTAL"},
         {QStringLiteral("CODE-128:EMP001")}},
        {"a first cell of 32 characters gets a barcode",
         pdfTestFirstCell(toStd(thirtyTwo)),
         salaryRegister,
         1,
         pdfLandscape,
         {"₹ 1,200.50 — paid"},
         {},
         {QStringLiteral("CODE-128:") + thirtyTwo}},
        {"a first cell of 33 characters gets none",
         pdfTestFirstCell(toStd(thirtyThree)),
         salaryRegister,
         1,
         pdfLandscape,
         {},
         {},
         {}},
        {"a null first cell gets none", pdfTestFirstCell(nullptr), salaryRegister, 1, pdfLandscape, {}, {}, {}},
        {"a first cell the symbology cannot hold leaves the block out and the rest follows",
         pdfTestFirstCell("₹12"),
         payslip,
         1,
         pdfPortrait,
         {"Authorized Signatory", "QR: payslip:ps-7:run-3"},
         {},
         {QStringLiteral("QR-Code:payslip:ps-7:run-3")}},
        {"a long cell wraps within its column and keeps every word",
         longNote,
         salaryRegister,
         1,
         pdfLandscape,
         {"opening filler", "closing-words-of-the-note"},
         {},
         {QStringLiteral("CODE-128:R-1")}},
        {"totals with only the label print Totals: and nothing after",
         onlyLabel,
         salaryRegister,
         1,
         pdfLandscape,
         {"Totals:"},
         {"=", "TOTAL"},
         {}},
    };
}

TEST(PdfReportEngine, RendersEachFixtureWithItsPagesTextsAndSymbols) {
    const ManualClock clock(pdfTestNow);
    const PdfReportEngine engine(clock);
    for (const PdfFixture& fixture : pdfFixtures()) {
        // Names the entry in each failure below. The asserts in the loop leave the whole test, so
        // after one of them fails the remaining fixtures are not run, while a failed expectation
        // lets the loop go on.
        SCOPED_TRACE(fixture.name);
        // Footer, subtitle and title are neighbouring strings in this order, with the title last.
        // Swapping two of them still compiles and shows up only in the texts on the page.
        const auto pdf = engine.generate(fixture.dataSet, fixture.inputs.footerText, fixture.inputs.subtitle,
                                         fixture.inputs.title, fixture.inputs.options);
        ASSERT_TRUE(pdf) << pdf.failure().message.toStdString();
        const testing::PdfFacts facts = testing::readPdf(*pdf);
        ASSERT_TRUE(facts.read) << facts.error.toStdString();
        EXPECT_EQ(facts.pages, fixture.pages);
        EXPECT_EQ(facts.pageSize, fixture.pageSize);
        // Turns line breaks, form feeds and runs of blanks into single blanks, so a phrase that
        // was wrapped over two lines is still found. The expected texts go through the same step,
        // as the salary register's totals are written with two blanks around each dot.
        const QString text = facts.text.simplified();
        for (const QString& shown : fixture.shows)
            EXPECT_TRUE(text.contains(shown.simplified())) << "missing " << shown.toStdString();
        for (const QString& left : fixture.leavesOut)
            EXPECT_FALSE(text.contains(left)) << "unexpected " << left.toStdString();

        QStringList symbols;
        for (int page = 1; page <= facts.pages; ++page) {
            // Bars and modules are thin, so decoding uses 300 dots per inch, about 2480 x 3508
            // pixels for an upright A4 page. The watermark check below needs no such detail and
            // uses 72, one pixel to a point.
            const QImage picture = testing::renderPdfPage(*pdf, page, 300);
            ASSERT_FALSE(picture.isNull());
            const testing::DecodedSymbols decoded = testing::decodeSymbols(picture);
            // Separates a reader that failed from a page without symbols. Some fixtures expect an
            // empty list, and without this check a reader that did not run would satisfy them.
            ASSERT_TRUE(decoded.read) << decoded.error.toStdString();
            symbols += decoded.symbols;
        }
        // Symbols are gathered page by page, in whatever order the reader finds them on a page.
        // Sorting makes the comparison independent of where the layout puts them.
        symbols.sort();
        EXPECT_EQ(symbols, fixture.symbols);
        // The watermark is judged from the picture of page one, not from the text, and is compared
        // in both directions: a mark on a fixture that asks for none fails as well.
        EXPECT_EQ(testing::showsPdfWatermark(testing::renderPdfPage(*pdf, 1, 72)), fixture.watermark);
    }
}

TEST(PdfReportEngine, NumbersEveryPageAndRepeatsTheHeadingRowWithTheWatermarkOnPageOne) {
    const ManualClock clock(pdfTestNow);
    // Eighty rows fill more than two pages, so there is a first, a middle and a last page to
    // compare. Changing the number of rows or the row height may change the page count of 3 that
    // the checks below are written for.
    const ReportDataSet dataSet = pdfTestStudents(80);
    const ReportPdfInputs inputs =
        reportPdfInputs(pdfTestDefinition(true), nullptr, QStringLiteral("CONFIDENTIAL"), pdfTestNow);
    const auto pdf =
        PdfReportEngine(clock).generate(dataSet, inputs.footerText, inputs.subtitle, inputs.title, inputs.options);
    ASSERT_TRUE(pdf) << pdf.failure().message.toStdString();
    const testing::PdfFacts facts = testing::readPdf(*pdf);
    ASSERT_TRUE(facts.read) << facts.error.toStdString();
    ASSERT_EQ(facts.pages, 3);
    const QStringList pages = pdfTestPages(facts.text);
    // Must stop the test when it fails, because the loop reads pages[0] to pages[2] without a
    // further check of the size.
    ASSERT_EQ(pages.size(), 3);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index + 1);
        const QString& page = pages[index];
        EXPECT_TRUE(page.contains(QStringLiteral("Page %1 of 3").arg(index + 1)));
        EXPECT_TRUE(page.contains(QStringLiteral("Morvik School ERP · feeCollection")));
        EXPECT_TRUE(page.contains(QStringLiteral("School")));
        EXPECT_TRUE(page.contains(QStringLiteral("Fee Collection")));
        EXPECT_EQ(page.count(QStringLiteral("Admission No")), 1) << "the heading row, once on every page";
        EXPECT_EQ(testing::showsPdfWatermark(testing::renderPdfPage(*pdf, index + 1, 72)), index == 0);
    }
    // Every row stands once, in order (the first cell once more under the barcode).
    qsizetype from = 0;
    for (const auto& row : dataSet.rows) {
        const QString number = fromStd(row.front().get<std::string>());
        // Searching from the previous match proves the order: if ADM0003 stood before ADM0002, the
        // search for it would start behind it and return -1. Starting at the match itself rather
        // than after it is enough, since the next number differs and cannot match at the same
        // place.
        const qsizetype at = facts.text.indexOf(number, from);
        ASSERT_GE(at, 0) << number.toStdString();
        EXPECT_EQ(facts.text.count(number), row == dataSet.rows.front() ? 2 : 1) << number.toStdString();
        from = at;
    }
    // The signature boxes follow the table, so in a report of several pages they are looked for on
    // the last one.
    EXPECT_TRUE(pages.back().contains(QStringLiteral("Prepared by")));
}

TEST(PdfReportEngine, NamesTheDocumentAndEmbedsTheBundledInter) {
    const ManualClock clock(pdfTestNow);
    const auto pdf = PdfReportEngine(clock).generate(pdfTestFirstCell("R-1"), QStringLiteral("Footer · note"),
                                                     QString(), QStringLiteral("Fee Collection"));
    ASSERT_TRUE(pdf) << pdf.failure().message.toStdString();
    const testing::PdfFacts facts = testing::readPdf(*pdf);
    ASSERT_TRUE(facts.read) << facts.error.toStdString();
    EXPECT_EQ(facts.title, "Fee Collection");
    EXPECT_EQ(facts.author, "Morvik School ERP");
    EXPECT_EQ(facts.creator, "Morvik Reporting Engine");
    // Without this the loop below would pass on an empty font list and prove nothing.
    ASSERT_FALSE(facts.fonts.isEmpty());
    for (const QString& font : facts.fonts) {
        // Asked of every font in the list, so the rupee sign and the dash may not bring in a
        // substitute font. Comparing only the start of the name allows several faces of the
        // family.
        EXPECT_TRUE(font.startsWith(QStringLiteral("Inter"))) << font.toStdString();
        EXPECT_TRUE(font.contains(QStringLiteral(" yes "))) << "embedded: " << font.toStdString();
    }
    EXPECT_TRUE(facts.text.contains(QStringLiteral("₹ 1,200.50 — paid")));
    EXPECT_TRUE(facts.text.contains(QStringLiteral("Footer · note")));
}

// Looks for one pixel of exactly this colour. Pixels blended at the edge of a letter or line do
// not match, so the colour has to fill some area on the page. The scan stops at the first hit and
// visits the whole image only when the colour is absent.
bool pdfTestImageHolds(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

TEST(PdfReportEngine, PaintsTheDarkPaletteOnlyForTheThemeDark) {
    const ManualClock clock(pdfTestNow);
    const QColor defaultPrimary(0x28, 0x35, 0x93);
    const QColor defaultLight(0xE8, 0xEA, 0xF6);
    const QColor darkPrimary(0x37, 0x47, 0x4F);
    const QColor darkLight(0xCF, 0xD8, 0xDC);
    // "Dark" with a capital stands for a near miss: the theme is compared by exact case, and any
    // difference must give the default palette, as "default" itself does.
    for (const QString& theme : {QStringLiteral("dark"), QStringLiteral("Dark"), QStringLiteral("default")}) {
        SCOPED_TRACE(theme.toStdString());
        PdfReportOptions options;
        options.theme = theme;
        const auto pdf = PdfReportEngine(clock).generate(pdfTestStudents(2), QString(), QString(),
                                                         QStringLiteral("Palette"), options);
        ASSERT_TRUE(pdf) << pdf.failure().message.toStdString();
        const QImage page = testing::renderPdfPage(*pdf, 1, 72);
        ASSERT_FALSE(page.isNull());
        const bool dark = theme == QStringLiteral("dark");
        // Both colours of each palette are checked, present in one and absent in the other, so a
        // page that mixes the two palettes fails.
        EXPECT_EQ(pdfTestImageHolds(page, darkPrimary), dark);
        EXPECT_EQ(pdfTestImageHolds(page, darkLight), dark);
        EXPECT_EQ(pdfTestImageHolds(page, defaultPrimary), !dark);
        EXPECT_EQ(pdfTestImageHolds(page, defaultLight), !dark);
    }
}

TEST(PdfReportEngine, AQrTextNoSymbolCanHoldIsAFailure) {
    const ManualClock clock(pdfTestNow);
    PdfReportOptions options;
    // The largest QR symbol holds 2953 bytes at its lowest error correction, and a lower-case x
    // takes a byte, so 4000 of them fit no symbol. Unlike a first cell that the barcode cannot
    // hold, which is just left out, this makes the whole call fail with a message.
    options.qrPayload = QString(4000, u'x');
    const auto pdf =
        PdfReportEngine(clock).generate(pdfTestStudents(1), QString(), QString(), QStringLiteral("QR"), options);
    ASSERT_FALSE(pdf);
    EXPECT_EQ(pdf.failure().message, "The QR code cannot hold its text");
}

TEST(PdfReportEngine, FormatsDatesWithAFourDigitYear) {
    EXPECT_EQ(PdfReportEngine::formatDate(QDate(2025, 1, 5)), "2025-01-05");
    EXPECT_EQ(PdfReportEngine::formatDate(QDate(2026, 12, 31)), "2026-12-31");
    // Year 5 must be padded to 0005, and month and day to two digits. The first two dates would
    // pass even if the year were written without padding.
    EXPECT_EQ(PdfReportEngine::formatDate(QDate(5, 3, 9)), "0005-03-09");
}

} // namespace
} // namespace morvik

namespace morvik {
namespace {

struct PdfScriptCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits or underscores, as GoogleTest requires.
    const char* script;
    QString name;
    // The font the name's letters print in.
    QString font;
    // Whether pdftotext reads the name back whole: the PDF writer maps back to text only the glyphs the font's
    // character map reaches, so a conjunct or a vowel sign that shaping replaces or moves reads back without
    // its letters.
    bool readsBackWhole;
};

class PdfReportScripts : public ::testing::TestWithParam<PdfScriptCase> {};

// A name in an Indian script prints in a font that holds its letters (not in Inter, which has none of them),
// under the school's name and address; a line break in a cell stands.
TEST_P(PdfReportScripts, PrintNamesInTheirScriptsFontUnderTheSchoolsNameAndAddress) {
    const PdfScriptCase& c = GetParam();
    ReportDataSet dataSet;
    dataSet.headers = {QStringLiteral("Name"), QStringLiteral("Note")};
    dataSet.rows = {{toStd(c.name), "first line\nsecond line"}};
    PdfReportOptions options;
    // These two fill the head of the page, and the checks on the first two lines of text below
    // depend on both being set.
    options.schoolName = QStringLiteral("Sunrise Public School");
    options.schoolAddress = QStringLiteral("12 MG Road, Pune");
    const ManualClock clock(pdfTestNow);
    const auto pdf = PdfReportEngine(clock).generate(dataSet, QStringLiteral("Footer"), QString(),
                                                     QStringLiteral("Student List"), options);
    ASSERT_TRUE(pdf) << pdf.failure().message.toStdString();
    const testing::PdfFacts facts = testing::readPdf(*pdf);
    ASSERT_TRUE(facts.read) << facts.error.toStdString();
    // One matching font is enough here: school name, title and footer are in Latin letters, so
    // Inter may stand in the list beside the script's own font.
    const bool embedded = std::any_of(facts.fonts.begin(), facts.fonts.end(), [&](const QString& font) {
        return font.startsWith(c.font) && font.contains(QStringLiteral(" yes "));
    });
    EXPECT_TRUE(embedded) << facts.fonts.join(u'\n').toStdString();
    // For the other scripts only the font is checked. A false does not claim that the name must
    // come back damaged, so nothing fails if it reads back whole one day.
    if (c.readsBackWhole) EXPECT_TRUE(facts.text.contains(c.name)) << facts.text.toStdString();
    const QStringList lines = facts.text.split(u'\n');
    ASSERT_GE(lines.size(), 2);
    // Only the start of the first line is compared, which leaves room for other text at the same
    // height. The address must have the second line to itself, apart from blanks around it.
    EXPECT_TRUE(lines[0].trimmed().startsWith(QStringLiteral("Sunrise Public School"))) << lines[0].toStdString();
    EXPECT_EQ(lines[1].trimmed(), QStringLiteral("12 MG Road, Pune"));
    // The line break stands: the two lines are not run together.
    EXPECT_FALSE(facts.text.contains(QStringLiteral("first linesecond line")));
    // Works on the text as read, not simplified: simplifying would turn the line break into this
    // very blank, and the check would fail on a correct page.
    EXPECT_FALSE(facts.text.contains(QStringLiteral("first line second line")));
    EXPECT_TRUE(facts.text.contains(QStringLiteral("second line")));
}

// One case for each script, plus a Latin name as the control that must stay in Inter and read back
// whole, accent and apostrophe included.
INSTANTIATE_TEST_SUITE_P(
    Scripts, PdfReportScripts,
    ::testing::Values(PdfScriptCase{"Devanagari", QStringLiteral("आरव शर्मा"), "NotoSansDevanagari", false},
                      PdfScriptCase{"Bengali", QStringLiteral("অর্পিতা দাস"), "NotoSansBengali", false},
                      PdfScriptCase{"Tamil", QStringLiteral("கவின் குமார்"), "NotoSansTamil", false},
                      PdfScriptCase{"Telugu", QStringLiteral("శ్రీనివాస్ రెడ్డి"), "NotoSansTelugu", false},
                      PdfScriptCase{"Kannada", QStringLiteral("ಅನನ್ಯ ರಾವ್"), "NotoSansKannada", false},
                      PdfScriptCase{"Malayalam", QStringLiteral("അനു മേനോൻ"), "NotoSansMalayalam", false},
                      PdfScriptCase{"Gujarati", QStringLiteral("હેમા પટેલ"), "NotoSansGujarati", true},
                      PdfScriptCase{"Latin", QStringLiteral("Zoë D'Souza"), "Inter", true}),
    [](const ::testing::TestParamInfo<PdfScriptCase>& info) { return std::string(info.param.script); });

} // namespace
} // namespace morvik
