/*
 * Builds the result console and turns its button presses into service calls. Each action copies
 * the current choices into locals and hands a closure to run(), which disables the buttons, waits
 * one turn of the event loop, reads the service and calls the closure with it. Outcomes come back
 * through setMessage(); analytics also pass through analyticsMap_, which must be filled before
 * showAnalytics() reads it. Processing has an extra step: published cards are counted first, and a
 * dialog may stand between that count and the write. The examination choice lives in selected_,
 * apart from the dropdown, which is rebuilt whenever the examination list changes.
 */
#include "app/features/examination/presentation/screens/examination_result_hub_screen.h"

#include "app/core/errors/failure.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/presentation/widgets/confirm_dialog.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/utils/number_text.h"
#include "app/core/session/session_providers.h"
#include "app/features/examination/data/examination_result_service.h"
#include "app/features/examination/presentation/examination_providers.h"
#include "app/features/examination/presentation/examination_result_providers.h"
#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Tolerates loose data: anything but an array gives an empty text, and entries that are not
// strings are passed over, so ["Math", 3, "Art"] reads "Math, Art".
QString hubJoinedNames(const Json& names) {
    QStringList list;
    if (names.is_array())
        for (const Json& name : names)
            if (name.is_string()) list << fromStd(name.get<std::string>());
    return list.join(QStringLiteral(", "));
}

// The row is returned without a parent; it belongs to nobody until the caller adds it to a layout.
// Every value label carries the same object name, so rows can be told apart only by their order or
// their heading.
QWidget* hubAnalyticsRow(const QString& title, const QString& value) {
    auto* row = new QWidget;
    auto* lines = new QVBoxLayout(row);
    lines->setContentsMargins(0, 4, 0, 4);
    auto* heading = new QLabel(title);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* text = new QLabel(value);
    text->setObjectName(QStringLiteral("analyticsValue"));
    lines->addWidget(heading);
    lines->addWidget(text);
    return row;
}

} // namespace

// Both words follow the count: 1 gives "1 report card of this class is published", 3 gives "3
// report cards of this class are published".
QString reprocessQuestion(qint64 published) {
    return QStringLiteral("%1 report %2 of this class %3 published. Processing again writes the cards anew as "
                          "unpublished: they will need publishing again. Process the results again?")
        .arg(published)
        .arg(published == 1 ? QStringLiteral("card") : QStringLiteral("cards"))
        .arg(published == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

// The parts are joined by ". " with no closing full stop. With 30 cards and Math lacking marks for
// 2 students it reads "Generated 30 report cards with ranks. Math has no marks for 2 students";
// with no such subjects only the first sentence is left.
QString resultRunMessage(const ResultRun& run) {
    QStringList parts{QStringLiteral("Generated %1 report cards with ranks").arg(run.cards)};
    for (const auto& [subject, students] : run.subjectsWithoutMarks)
        parts << QStringLiteral("%1 has no marks for %2 %3")
                     .arg(subject)
                     .arg(students)
                     .arg(students == 1 ? QStringLiteral("student") : QStringLiteral("students"));
    return parts.join(QStringLiteral(". "));
}

// A key absent from the analytics arrives here as a null value and so takes the 0.0 path, the same
// as a value of the wrong type.
QString analyticsPercentText(const Json& value) {
    return fixedText(value.is_number() ? value.get<double>() : 0.0, 1);
}

QString analyticsNumberText(const Json& value) {
    // The integer test has to come first, because is_number() is true for integers as well and
    // would send 385 down the path for reals, which shows a fraction.
    if (value.is_number_integer()) return QString::number(value.get<qint64>());
    if (value.is_number()) return numberText(value.get<double>());
    return QStringLiteral("0");
}

ExaminationResultHubScreen::ExaminationResultHubScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();

    auto* title = new QLabel(QStringLiteral("Result Processing Engine"));
    title->setObjectName(QStringLiteral("appBarTitle"));
    QFont large = title->font();
    large.setPixelSize(22);
    large.setBold(true);
    title->setFont(large);
    column->addWidget(title);
    column->addSpacing(12);

    auto* bannerBody = new QWidget;
    auto* bannerRow = new QHBoxLayout(bannerBody);
    bannerRow->setContentsMargins(0, 0, 0, 0);
    bannerText_ = new QLabel;
    bannerText_->setObjectName(QStringLiteral("bannerMessage"));
    bannerText_->setWordWrap(true);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("bannerOk"));
    connect(ok, &QPushButton::clicked, this, [this] { setMessage(QString()); });
    bannerRow->addWidget(bannerText_, 1);
    bannerRow->addWidget(ok);
    banner_ = new MorvikCard(bannerBody);
    banner_->setObjectName(QStringLiteral("messageBanner"));
    banner_->setVisible(false);
    column->addWidget(banner_);

    // A fixed place in the column for the examination choice, so that showExaminations() can swap
    // its content without disturbing the order of the fields around it.
    examinationSlot_ = new QWidget;
    auto* examinationLayout = new QVBoxLayout(examinationSlot_);
    examinationLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(examinationSlot_);

    classSection_ = new ClassSectionChoice;
    bindClassSectionChoice(scope_, *classSection_);
    column->addWidget(classSection_);
    // Free text rather than a choice; only setLock() reads it. Processing and analytics take no
    // account of the subject.
    subject_ = new MorvikTextField({.label = QStringLiteral("Subject (for lock)")});
    subject_->setText(QStringLiteral("Math"));
    column->addWidget(subject_);
    column->addSpacing(12);

    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    // The doubled ampersand shows as a single one; a lone "&" in a button's text would be taken as
    // the mark of a keyboard shortcut.
    process_ = new QPushButton(QStringLiteral("Process results && ranks"));
    process_->setProperty("buttonStyle", QStringLiteral("filled"));
    lock_ = new QPushButton(QStringLiteral("Lock marks"));
    unlock_ = new QPushButton(QStringLiteral("Unlock marks"));
    analytics_ = new QPushButton(QStringLiteral("Load analytics"));
    // setBusy() goes through the same four buttons, so an action button added here has to be added
    // there too, or it stays clickable while a call waits.
    for (QPushButton* button : {process_, lock_, unlock_, analytics_})
        buttonRow->addWidget(button);
    buttonRow->addStretch();
    connect(process_, &QPushButton::clicked, this, [this] { process(); });
    connect(lock_, &QPushButton::clicked, this, [this] { setLock(true); });
    connect(unlock_, &QPushButton::clicked, this, [this] { setLock(false); });
    connect(analytics_, &QPushButton::clicked, this, [this] { loadAnalytics(); });
    column->addWidget(buttons);
    column->addSpacing(12);

    analyticsSlot_ = new ContentSlot;
    column->addWidget(analyticsSlot_);

    auto* note = new QLabel(QStringLiteral("Results come from the marks entered for the examination and are kept as "
                                           "report cards, which also serve the results shown offline. Online tests "
                                           "and automatic marking of answers are not part of this page."));
    note->setObjectName(QStringLiteral("closingNote"));
    note->setWordWrap(true);
    QFont small = note->font();
    small.setPixelSize(11);
    note->setFont(small);
    column->addWidget(note);
    column->addStretch();

    // The watch redraws the choice when the list changes, and the direct call after it draws the
    // state the list is in now. Both need examinationSlot_ to exist already.
    scope_.watch(examinationListProvider(ExaminationListArgs{}), [this](const auto&) { showExaminations(); });
    showExaminations();
}

// With no school in effect this gives an empty text, which the actions hand to the service as it
// is.
QString ExaminationResultHubScreen::schoolId() const {
    return container_.read(effectiveSchoolIdProvider).value_or(QString());
}

// Rebuilds the slot from nothing for whichever state the list is in: progress bar, failure text or
// dropdown. It leaves selected_ alone, so a choice made earlier outlasts a reload and is handed to
// the new dropdown by its id.
void ExaminationResultHubScreen::showExaminations() {
    const AsyncValue<std::vector<Examination>> list = container_.read(examinationListProvider(ExaminationListArgs{}));
    QLayout* layout = examinationSlot_->layout();
    // Deleting a layout item does not delete its widget, so the two are released separately. The
    // widget goes by deleteLater(), which keeps it alive until control is back in the event loop,
    // should one of its own signals have led here.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    // The old dropdown is on its way out and the loading and error branches return without a new
    // one, so examinationField() has to give null rather than a pointer to a deleted widget.
    examination_ = nullptr;
    if (list.isLoading()) {
        layout->addWidget(thinProgressBar());
        return;
    }
    if (list.hasError()) {
        layout->addWidget(new QLabel(failureText(list.failure())));
        return;
    }
    // Kept as a member because the dropdown hands back only an id, which onChanged looks up here
    // long after this method has returned.
    examinations_ = list.value();
    std::vector<DropdownItem<QString>> items;
    for (const Examination& examination : examinations_)
        items.push_back({examination.id, examination.name + QStringLiteral(" (") + examTypeLabel(examination.type) +
                                             QStringLiteral(")")});
    examination_ = new AppDropdownField<QString>({.label = QStringLiteral("Examination"),
                                                  .value = selected_ ? std::optional(selected_->id) : std::nullopt,
                                                  .items = std::move(items),
                                                  .onChanged = [this](const QString& id) {
                                                      // Stores a copy of the whole examination, so
                                                      // selected_ does not depend on examinations_ being
                                                      // left unchanged. An id that matches nothing leaves
                                                      // the earlier choice standing.
                                                      for (const Examination& examination : examinations_)
                                                          if (examination.id == id) selected_ = examination;
                                                  }});
    examination_->setObjectName(QStringLiteral("examinationField"));
    layout->addWidget(examination_);
}

// Keeps message_, the label and the banner's visibility in step, so message changes should go
// through here. An empty message hides the banner, which is how its OK button closes it.
void ExaminationResultHubScreen::setMessage(const QString& message) {
    message_ = message;
    bannerText_->setText(message);
    banner_->setVisible(!message.isEmpty());
}

void ExaminationResultHubScreen::setBusy(bool busy) {
    busy_ = busy;
    for (QPushButton* button : {process_, lock_, unlock_, analytics_})
        button->setEnabled(!busy);
}

// The common path of all the actions. The closure runs later, so it has to capture its values by
// copy; the service reference it receives is good only for the length of that call.
void ExaminationResultHubScreen::run(std::function<void(ExaminationResultService&)> call) {
    setBusy(true);
    QTimer::singleShot(0, this, [this, call = std::move(call)] {
        // Held as a shared pointer for the whole call, so the service stays alive even if its
        // provider lets go of it meanwhile.
        const std::shared_ptr<ExaminationResultService> service = container_.read(examinationResultServiceProvider);
        // Cleared before the service is looked at, so that the early return for a missing database
        // also leaves the buttons enabled.
        setBusy(false);
        if (!service) {
            setMessage(documentDatabaseUnavailable().message);
            return;
        }
        call(*service);
    });
}

// Two stages: the first run() counts the published cards and, when there are none, processes in
// the same call; otherwise it ends by opening the dialog, and a confirmed answer starts a second
// run().
void ExaminationResultHubScreen::process() {
    if (!selected_) {
        setMessage(QStringLiteral("Select an examination"));
        return;
    }
    const std::optional<QString> chosenClass = classSection_->classId();
    const std::optional<QString> chosenSection = classSection_->sectionId();
    if (!chosenClass || !chosenSection) {
        setMessage(QStringLiteral("Select a class and a section"));
        return;
    }
    // Plain copies that travel through both stages. What gets processed is the class, section and
    // examination chosen at the press, even if the fields change while the question is open.
    const QString classId = *chosenClass;
    const QString sectionId = *chosenSection;
    const QString examId = selected_->id;
    const QString school = schoolId();
    run([this, classId, sectionId, examId, school](ExaminationResultService& service) {
        const FailureOr<qint64> published = service.publishedCardCount(classId, examId, school, sectionId);
        // This tests for a failure, not for zero: a successful count of 0 passes here and is
        // handled by the next line.
        if (!published) return setMessage(published.failure().message);
        if (*published == 0) return processNow(service, classId, sectionId, examId, school);
        // The answer comes through a callback that may arrive after the screen is gone; the
        // QPointer turns null then, and the callback returns without touching it.
        const QPointer<ExaminationResultHubScreen> asking(this);
        ConfirmDialog::ask(*this,
                           {.title = QStringLiteral("Process Again"),
                            .message = reprocessQuestion(*published),
                            .confirmLabel = QStringLiteral("Process")},
                           [asking, classId, sectionId, examId, school](bool confirmed) {
                               if (!confirmed || !asking) return;
                               // Goes through run() again because the service reference of the
                               // first stage is no longer valid once that call has returned.
                               asking->run([asking, classId, sectionId, examId, school](ExaminationResultService& s) {
                                   if (asking) asking->processNow(s, classId, sectionId, examId, school);
                               });
                           });
    });
}

// Writes without asking, so the check for published cards has to be made by the caller beforehand.
void ExaminationResultHubScreen::processNow(ExaminationResultService& service, const QString& classId,
                                            const QString& sectionId, const QString& examId, const QString& school) {
    auto written = service.processResults(classId, examId, school, sectionId);
    setMessage(written ? resultRunMessage(*written) : written.failure().message);
}

// Takes no class or section: the lock is set for the subject within the chosen examination. With
// no examination chosen the press does nothing and leaves the banner as it was.
void ExaminationResultHubScreen::setLock(bool locked) {
    if (!selected_) return;
    const QString examId = selected_->id;
    // Trimmed so that "Math " and "Math" name the same subject to the service.
    const QString subject = subject_->text().trimmed();
    const QString school = schoolId();
    run([this, examId, subject, school, locked](ExaminationResultService& service) {
        auto done = service.setMarksLock(examId, locked, school, subject);
        if (!done)
            setMessage(done.failure().message);
        else
            setMessage(locked ? QStringLiteral("Marks locked for subject")
                              : QStringLiteral("Marks unlocked for subject"));
    });
}

// When the service fails, the rows of the last successful load stay in place and only the banner
// changes.
void ExaminationResultHubScreen::loadAnalytics() {
    if (!selected_) return;
    const QString examId = selected_->id;
    const QString school = schoolId();
    run([this, examId, school](ExaminationResultService& service) {
        auto loaded = service.analyticsFromCards(examId, school);
        if (!loaded) {
            setMessage(loaded.failure().message);
            return;
        }
        // Has to be stored before showAnalytics(), which dereferences the optional without a
        // check.
        analyticsMap_ = std::move(*loaded);
        showAnalytics();
        setMessage(QStringLiteral("Analytics refreshed"));
    });
}

void ExaminationResultHubScreen::showAnalytics() {
    const Json& map = *analyticsMap_;
    // The map is const here, so looking up a key cannot create it and needs it to be present;
    // contains() guards that and a null value stands in for a missing key.
    const auto number = [&map](const char* key) { return analyticsNumberText(map.contains(key) ? map[key] : Json()); };
    const auto percent = [&map](const char* key) {
        return analyticsPercentText(map.contains(key) ? map[key] : Json());
    };
    auto* section = new QWidget;
    auto* rows = new QVBoxLayout(section);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(sectionHeading(QStringLiteral("Analytics")));
    // Pass 80 and fail 20 read "Pass 80.0% · Fail 20.0%". The two figures are read separately;
    // neither is worked out from the other.
    rows->addWidget(hubAnalyticsRow(QStringLiteral("Pass / Fail %"),
                                    QStringLiteral("Pass ") + percent("passPercentage") + QStringLiteral("% · Fail ") +
                                        percent("failPercentage") + QStringLiteral("%")));
    // The marks keep their own form instead of one decimal: 95, 12 and 60.5 read "95 / 12 / 60.5".
    rows->addWidget(hubAnalyticsRow(QStringLiteral("High / Low / Avg"),
                                    number("highestMarks") + QStringLiteral(" / ") + number("lowestMarks") +
                                        QStringLiteral(" / ") + number("averageMarks")));
    rows->addWidget(hubAnalyticsRow(QStringLiteral("Strong subjects"),
                                    hubJoinedNames(map.contains("strongSubjects") ? map["strongSubjects"] : Json())));
    rows->addWidget(hubAnalyticsRow(QStringLiteral("Weak subjects"),
                                    hubJoinedNames(map.contains("weakSubjects") ? map["weakSubjects"] : Json())));
    analyticsSlot_->setContent(section);
}

} // namespace morvik
