/*
 * Draws the summary page of one examination from the JSON map its provider delivers. The
 * constructor subscribes to the provider and renders once, and later changes come back through the
 * same render, which reads the current state again rather than using what the callback is handed.
 * The map goes through small readers that turn absent keys into zeros or empty text, so a partial
 * map still gives the full set of boxes. These are stacked in one column, which becomes the
 * scrolling page placed in the slot.
 */
#include "app/features/examination/presentation/screens/result_analytics_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/features/examination/presentation/report_card_providers.h"
#include "app/features/examination/presentation/screens/examination_result_hub_screen.h"
#include "app/features/examination/presentation/screens/report_card_page.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

// examId is moved into examId_ here, so the body has to use the member: the parameter no longer
// holds the id.
ResultAnalyticsScreen::ResultAnalyticsScreen(ProviderContainer& container, QString examId, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), examId_(std::move(examId)),
      slot_(reportCardSlotPage(*this)) {
    // The callback ignores its argument because render reads the provider itself. The direct call
    // that follows fills the slot with whatever state exists already, without waiting for a
    // change.
    scope_.watch(resultAnalyticsProvider(examId_), [this](const auto&) { render(); });
    render();
}

// Rebuilds the whole content from the state read now; no widget from an earlier run is updated in
// place.
void ResultAnalyticsScreen::render() {
    showAsyncContent(
        *slot_, container_.read(resultAnalyticsProvider(examId_)),
        [](const Json& map) -> QWidget* {
            // A missing map (nobody signed in) shows as the zero summary.
            const auto number = [&map](const char* key) {
                // The contains test has to come first, since indexing a const map with an absent
                // key is not allowed. A key that is present but holds null is passed on as null,
                // not as 0.
                return analyticsNumberText(map.contains(key) ? map[key] : Json(0));
            };
            const auto percent = [&map](const char* key) {
                return analyticsPercentText(map.contains(key) ? map[key] : Json(0));
            };
            // Joins the texts of a list and skips entries of another type: ["Maths", 3, "Art"]
            // gives "Maths, Art". An absent key or a value that is not a list gives empty text, so
            // the line then ends after its label.
            const auto names = [&map](const char* key) {
                QStringList list;
                if (map.contains(key) && map[key].is_array())
                    for (const Json& name : map[key])
                        if (name.is_string()) list << fromStd(name.get<std::string>());
                return list.join(QStringLiteral(", "));
            };
            const auto box = [](const QString& title, const QString& line, const char* name) {
                auto* inner = new QWidget;
                auto* lines = new QVBoxLayout(inner);
                lines->setContentsMargins(0, 0, 0, 0);
                lines->addWidget(reportCardLabel(title, 16, true));
                lines->addWidget(reportCardLabel(line, 0, false, name));
                return reportCardFramed(inner);
            };
            QVBoxLayout* column = nullptr;
            // The call sets column as well as returning the widget that holds it: boxes are added
            // to column, while content is what goes into the scrolling page.
            QWidget* content = reportCardColumn(&column);
            // Both values go into one arg call, so they are filled in together and a percent sign
            // inside the first cannot be taken for a placeholder. The sign after %1 has no digit
            // behind it and stays as text.
            column->addWidget(
                box(QStringLiteral("Class Result Summary"),
                    QStringLiteral("Pass: %1%, Fail: %2%").arg(percent("passPercentage"), percent("failPercentage")),
                    "summaryLine"));
            column->addWidget(box(QStringLiteral("Score Metrics"),
                                  QStringLiteral("Highest: %1, Lowest: %2, Avg: %3")
                                      .arg(number("highestMarks"), number("lowestMarks"), number("averageMarks")),
                                  "metricsLine"));
            auto* grades = new QWidget;
            auto* gradeLines = new QVBoxLayout(grades);
            gradeLines->setContentsMargins(0, 0, 0, 0);
            gradeLines->addWidget(reportCardLabel(QStringLiteral("Grade Distribution"), 0, true));
            // Without a grade object the box still appears, with its heading alone.
            if (map.contains("gradeDistribution") && map["gradeDistribution"].is_object())
                for (const auto& [grade, count] : map["gradeDistribution"].items()) {
                    auto* line = new QWidget;
                    line->setObjectName(QStringLiteral("gradeLine"));
                    auto* layout = new QHBoxLayout(line);
                    layout->setContentsMargins(0, 0, 0, 0);
                    layout->addWidget(new QLabel(QStringLiteral("Grade ") + fromStd(grade)));
                    // The stretch between the two labels keeps the grade at the left edge and the
                    // count at the right.
                    layout->addStretch();
                    layout->addWidget(new QLabel(analyticsNumberText(count) + QStringLiteral(" students")));
                    gradeLines->addWidget(line);
                }
            column->addWidget(reportCardFramed(grades));
            auto* subjects = new QWidget;
            auto* subjectLines = new QVBoxLayout(subjects);
            subjectLines->setContentsMargins(0, 0, 0, 0);
            subjectLines->addWidget(reportCardLabel(QStringLiteral("Subject Analysis"), 0, true));
            subjectLines->addWidget(
                reportCardLabel(QStringLiteral("Strong Subjects: ") + names("strongSubjects"), 0, false, "strongLine"));
            subjectLines->addWidget(
                reportCardLabel(QStringLiteral("Weak Subjects: ") + names("weakSubjects"), 0, false, "weakLine"));
            column->addWidget(reportCardFramed(subjects));
            column->addStretch();
            return reportCardScrollingPage(content);
        },
        FailureDisplay::kindAndMessage);
}

} // namespace morvik
