/*
 * Maps a typed question to one intent by looking for fixed English words, and derives the filters,
 * route, message and sample rows from that intent. parse drives the rest: it lowers the query,
 * takes the intent and a percentage from the lowered text, then passes both on. No school data is
 * looked up; the rows are fixed samples, apart from the low-attendance ones, which follow the
 * threshold. Where the words of several intents overlap, the order of the tests in detectIntent
 * decides.
 */
#include "app/features/ai/domain/nl_search_service.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <initializer_list>

namespace morvik {

namespace {

using Intent = NlSearchIntent;

// Looks for substrings, not whole words, so "bus" is also found in "business". The comparison
// minds case and the word lists are in lower case, so the text must be lowered first.
bool nlSearchHasAny(const QString& text, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (text.contains(QLatin1String(word))) return true;
    return false;
}

// The made-up people and vehicles of the preview rows.
const QString nlSearchFirstTeacher = QStringLiteral("Mrs. Kavita Rao");

QString nlSearchPercentText(int value) {
    return QString::number(value) + QLatin1Char('%');
}

} // namespace

QString nlSearchIntentLabel(NlSearchIntent intent) {
    // Without a default case, compilers that check enum switches can point out a new intent that
    // has no label here. unknown leaves the switch for the general label.
    switch (intent) {
    case Intent::attendanceToday:
        return QStringLiteral("Today's attendance");
    case Intent::attendanceLow:
        return QStringLiteral("Students below attendance threshold");
    case Intent::feesPending:
        return QStringLiteral("Pending fees");
    case Intent::feeCollectionSummary:
        return QStringLiteral("Fee collection summary");
    case Intent::transportUtilizationSummary:
        return QStringLiteral("Transport utilization summary");
    case Intent::academicSummary:
        return QStringLiteral("Academic performance summary");
    case Intent::homeworkToday:
        return QStringLiteral("Today's homework");
    case Intent::timetableToday:
        return QStringLiteral("Today's timetable");
    case Intent::teacherWorkload:
        return QStringLiteral("Teacher workload");
    case Intent::transportRoutes:
        return QStringLiteral("Transport routes");
    case Intent::teachersAbsent:
        return QStringLiteral("Teachers absent");
    case Intent::libraryOverdue:
        return QStringLiteral("Library overdue books");
    case Intent::inventoryStock:
        return QStringLiteral("Inventory stock");
    case Intent::students:
        return QStringLiteral("Students");
    case Intent::unknown:
        break;
    }
    return QStringLiteral("General search");
}

// Gives text such as "{module: fees, status: pending}", with the entries in the order the
// container yields them; no filters give "{}".
QString nlSearchFiltersText(const NlSearchFilters& filters) {
    QStringList entries;
    for (const auto& [key, value] : filters)
        entries << key + QStringLiteral(": ") + value.toString();
    return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// Several intents share a screen. The fallback at the end serves unknown intents only; an empty
// query never gets here, as parse gives it a route of its own.
QString NlSearchService::routeHint(NlSearchIntent intent) {
    switch (intent) {
    case Intent::attendanceToday:
    case Intent::attendanceLow:
    case Intent::teachersAbsent:
        return QStringLiteral("/dashboard/attendance");
    case Intent::feesPending:
    case Intent::feeCollectionSummary:
        return QStringLiteral("/dashboard/financials");
    case Intent::transportUtilizationSummary:
    case Intent::transportRoutes:
        return QStringLiteral("/dashboard/transport");
    case Intent::academicSummary:
    case Intent::homeworkToday:
        return QStringLiteral("/dashboard/academics");
    case Intent::timetableToday:
    case Intent::teacherWorkload:
        return QStringLiteral("/dashboard/calendar");
    case Intent::libraryOverdue:
        return QStringLiteral("/dashboard/library");
    case Intent::inventoryStock:
        return QStringLiteral("/dashboard/inventory");
    case Intent::students:
        return QStringLiteral("/dashboard/students");
    case Intent::unknown:
        break;
    }
    return QStringLiteral("/dashboard/ai/decision-support");
}

NlSearchResult NlSearchService::parse(const QString& query) const {
    // Used for matching only. The query as typed goes on to filtersFor, so a search text keeps its
    // capitals and outer spaces.
    const QString normalised = query.trimmed().toLower();
    // Blank input stops here with zero confidence and neither filters nor rows; otherwise it would
    // pass as an unknown intent and get the sample note.
    if (normalised.isEmpty())
        return {.intent = Intent::unknown,
                .message = QStringLiteral("Enter a natural language query."),
                .route = QStringLiteral("/dashboard/search"),
                .confidence = 0.0};
    const Intent intent = detectIntent(normalised);
    // Worked out for every query, but only attendanceLow makes use of it. "attendance below 60"
    // gives 60; a query without a figure takes defaultThreshold.
    const int threshold = extractPercent(normalised).value_or(defaultThreshold);
    NlSearchFilters filters = filtersFor(intent, threshold, query);
    // The message must be built before the return statement, which moves the filters away.
    const QString message = QStringLiteral("Mapped to **") + nlSearchIntentLabel(intent) +
                            QStringLiteral("** with ERP filters: `") + nlSearchFiltersText(filters) +
                            QStringLiteral("`.");
    return {.intent = intent,
            .message = message,
            .filters = std::move(filters),
            .route = routeHint(intent),
            .confidence = intent == Intent::unknown ? unknownConfidence : recognisedConfidence,
            .rows = demoRows(intent, threshold)};
}

// The first test that matches wins, so narrower questions stand above broader ones. "summarise
// pending fees" meets the summary test before the one for pending fees and becomes
// feeCollectionSummary. Moving a line can change the intent of existing queries.
NlSearchIntent NlSearchService::detectIntent(const QString& n) {
    const auto has = [&n](const char* word) { return n.contains(QLatin1String(word)); };
    if (has("timetable")) return Intent::timetableToday;
    if (has("schedule") && has("today")) return Intent::timetableToday;
    if (has("workload")) return Intent::teacherWorkload;
    if (has("teacher") && has("period")) return Intent::teacherWorkload;
    if (nlSearchHasAny(n, {"inventory", "stock", "sku", "reorder"})) return Intent::inventoryStock;
    // Stands above the threshold tests, so "attendance below 75% today" is about today and not
    // about low attendance. With "teacher" in the text it asks for absent teachers, even if the
    // word found was "present".
    if (nlSearchHasAny(n, {"attendance", "absent", "present"}) && has("today"))
        return has("teacher") ? Intent::teachersAbsent : Intent::attendanceToday;
    if (has("teacher") && has("absent")) return Intent::teachersAbsent;
    // No attendance word is needed: "students below 60" ends here. "stock below 10" doesn't,
    // because the inventory test above has already taken it.
    if (nlSearchHasAny(n, {"below", "less than"})) return Intent::attendanceLow;
    if (has("attendance") && nlSearchHasAny(n, {"%", "75"})) return Intent::attendanceLow;
    // The stem "summar" covers summary, summarise and summarize alike.
    if (has("summar") && nlSearchHasAny(n, {"fee", "collection"})) return Intent::feeCollectionSummary;
    if (nlSearchHasAny(n, {"summar", "utiliz"}) && nlSearchHasAny(n, {"transport", "bus"}))
        return Intent::transportUtilizationSummary;
    if (nlSearchHasAny(n, {"summar", "pass", "fail"}) && nlSearchHasAny(n, {"academic", "exam", "class"}))
        return Intent::academicSummary;
    // Must come before the library test, which also accepts "overdue": "overdue fees" belongs
    // here, while "overdue" without a fee falls through to the library.
    if (has("fee") && nlSearchHasAny(n, {"pending", "due", "unpaid", "overdue"})) return Intent::feesPending;
    if (nlSearchHasAny(n, {"homework", "assignment"})) return Intent::homeworkToday;
    if (nlSearchHasAny(n, {"transport", "route", "bus"})) return Intent::transportRoutes;
    if (nlSearchHasAny(n, {"library", "overdue", "book"})) return Intent::libraryOverdue;
    // Close to last because the word turns up in questions about other things: "students with
    // pending fees" has already become feesPending.
    if (has("student")) return Intent::students;
    return Intent::unknown;
}

std::optional<int> NlSearchService::extractPercent(const QString& normalised) {
    // ASCII digits only: the threshold is read back as a whole number.
    static const QRegularExpression percent(QStringLiteral("([0-9]{1,3})\\s*%"));
    // Lets a figure without a percent sign count, provided it follows "below".
    static const QRegularExpression below(QStringLiteral("below\\s+([0-9]{1,3})"));
    // The percent sign takes precedence wherever it stands: "below 80 or 75%" gives 75. Within one
    // pattern the leftmost match counts.
    for (const QRegularExpression* pattern : {&percent, &below}) {
        const QRegularExpressionMatch match = pattern->match(normalised);
        // The capture holds one to three ASCII digits, so toInt can't fail and the result lies
        // between 0 and 999; it isn't held to 100.
        if (match.hasMatch()) return match.captured(1).toInt();
    }
    return std::nullopt;
}

// Every set names a module. The user's own text goes into "q" for students and unknown only; the
// other intents are fully described by fixed values.
NlSearchFilters NlSearchService::filtersFor(NlSearchIntent intent, int threshold, const QString& query) {
    // Makes a QString variant, which nlSearchFiltersText can print through toString.
    const auto text = [](const char* value) { return QVariant(QString::fromLatin1(value)); };
    switch (intent) {
    case Intent::attendanceToday:
        return {{"module", text("attendance")}, {"date", text("today")}};
    case Intent::attendanceLow:
        return {{"module", text("attendance")},
                {"metric", text("percentage_below")},
                {"threshold", QVariant(qint64(threshold))}};
    case Intent::feesPending:
        return {{"module", text("fees")}, {"status", text("pending")}};
    case Intent::feeCollectionSummary:
        return {{"module", text("fees")},
                {"metric", text("collection_summary")},
                {"period", text("month")},
                {"mode", text("advisory_summary")}};
    case Intent::transportUtilizationSummary:
        return {{"module", text("transport")}, {"metric", text("utilization")}, {"mode", text("advisory_summary")}};
    case Intent::academicSummary:
        return {{"module", text("examination")}, {"metric", text("pass_fail")}, {"mode", text("advisory_summary")}};
    case Intent::homeworkToday:
        return {{"module", text("homework")}, {"date", text("today")}};
    case Intent::timetableToday:
        return {{"module", text("timetable")}, {"date", text("today")}};
    case Intent::teacherWorkload:
        return {{"module", text("timetable")}, {"metric", text("periods_per_day")}};
    case Intent::transportRoutes:
        return {{"module", text("transport")}, {"entity", text("routes")}};
    case Intent::teachersAbsent:
        return {{"module", text("attendance")}, {"audience", text("teachers")}, {"status", text("absent")}};
    case Intent::libraryOverdue:
        return {{"module", text("library")}, {"status", text("overdue")}};
    case Intent::inventoryStock:
        return {{"module", text("inventory")}, {"status", text("stock")}};
    case Intent::students:
        return {{"module", text("students")}, {"q", QVariant(query)}};
    case Intent::unknown:
        break;
    }
    return {{"module", text("global")}, {"q", QVariant(query)}};
}

// Rows are pairs of column name and text, and the columns differ from intent to intent, so a
// reader can't count on a fixed set.
std::vector<NlSearchRow> NlSearchService::demoRows(NlSearchIntent intent, int threshold) {
    switch (intent) {
    case Intent::attendanceToday:
        return {{{"name", "Class 10-A"}, {"present", "38"}, {"absent", "2"}},
                {{"name", "Class 9-B"}, {"present", "40"}, {"absent", "1"}}};
    // Both figures are taken from the threshold so that the samples fall below it: 75 gives 67%
    // and 72%, 60 gives 52% and 57%.
    case Intent::attendanceLow:
        return {{{"name", "Aarav Menon"}, {"class", "8-A"}, {"attendance", nlSearchPercentText(threshold - 8)}},
                {{"name", "Diya Kulkarni"}, {"class", "9-C"}, {"attendance", nlSearchPercentText(threshold - 3)}}};
    case Intent::feesPending:
        return {{{"student", "Rohan Pillai"}, {"amount", QStringLiteral("₹12,500")}, {"status", "Overdue"}},
                {{"student", "Ananya Bose"}, {"amount", QStringLiteral("₹4,000")}, {"status", "Pending"}}};
    case Intent::homeworkToday:
        return {{{"subject", "Mathematics"}, {"class", "10-A"}, {"due", "Today"}},
                {{"subject", "Science"}, {"class", "9-B"}, {"due", "Today"}}};
    case Intent::timetableToday:
        return {{{"period", "1"}, {"class", "10-A"}, {"subject", "English"}},
                {{"period", "2"}, {"class", "10-A"}, {"subject", "Math"}}};
    case Intent::teacherWorkload:
        return {{{"teacher", nlSearchFirstTeacher}, {"periods", "7"}, {"sections", "4"}},
                {{"teacher", "Mr. Sanjay Iyer"}, {"periods", "6"}, {"sections", "3"}}};
    case Intent::transportRoutes:
        return {{{"route", "R-01 North"}, {"bus", "KA-05-MN-2417"}, {"stops", "12"}},
                {{"route", "R-03 East"}, {"bus", "KA-05-MP-8830"}, {"stops", "9"}}};
    case Intent::teachersAbsent:
        return {{{"name", nlSearchFirstTeacher}, {"status", "Leave"}, {"period", "Full day"}}};
    case Intent::libraryOverdue:
        return {{{"book", "NCERT Physics XI"}, {"student", "Kabir Sethi"}, {"days", "6"}}};
    case Intent::inventoryStock:
        return {{{"item", "A4 Paper ream"}, {"qty", "12"}, {"reorder", "50"}},
                {{"item", "Whiteboard marker"}, {"qty", "8"}, {"reorder", "40"}}};
    // Reached by the three summary intents, students and unknown. Because of this default a new
    // intent gets the note below without a compiler warning, unlike in the other switches.
    default:
        break;
    }
    return {{{"note", "Refine your query for structured ERP results."}}};
}

} // namespace morvik
