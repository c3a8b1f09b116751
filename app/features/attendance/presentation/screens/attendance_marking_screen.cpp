/*
 * Lists people for one date and lets a user with the right permission set each one's attendance
 * status. Two sources meet in render(): the people from fetch(), kept in fetched_ or error_, and
 * the stored records of the entry named by attendanceQuery(). The constructor only builds the
 * controls; start() must follow to subscribe and load. After that, a change of date, class or
 * section renews both the subscription and the people, while a search renews just the people. A
 * chosen status goes through mark() to the notifier of that same entry.
 */
#include "app/features/attendance/presentation/screens/attendance_marking_screen.h"

#include "app/core/presentation/erp_async_error.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/snack_bar.h"
#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/core/session/session_providers.h"
#include "app/features/attendance/presentation/attendance_providers.h"
#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Ties a status selector to its person: buildCards() sets the property and statusSelectorOf()
// searches by it.
const char* const personProperty = "personId";

// Day and month carry no leading zeros, so 5 March 2024 reads "5/3/2024".
QString dayText(const QDateTime& date) {
    return date.date().toString(QStringLiteral("d/M/yyyy"));
}

} // namespace

// The id depends on the day and the person alone, so marking the same person again on that day
// gives the same id. It uses local midnight in milliseconds: in a UTC time zone, 2 January 1970
// and person "p7" give "att_86400000_p7". The same day gives another number in another time zone.
QString attendanceDayRecordId(const QDate& day, const QString& personId) {
    const qint64 midnight = QDateTime(day, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
    return QStringLiteral("att_") + QString::number(midnight) + u'_' + personId;
}

AttendanceMarkingScreen::AttendanceMarkingScreen(ProviderContainer& container, Texts texts, QWidget* parent)
    : QWidget(parent), texts_(std::move(texts)), scope_(container) {
    const Clock* clock = container.read(clockProvider);
    // The moment is stored once instead of being read for each query, so attendanceQuery() keeps
    // naming the same date until another day is picked. It includes the time of day here, whereas
    // pickDate() stores midnight.
    selectedDate_ = clock ? clock->now() : QDateTime::currentDateTime();

    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();

    auto* filters = new QHBoxLayout;
    filters->setSpacing(12);
    // Runs on each change of the text. The subscription can stay as it is, because the search text
    // is not part of attendanceQuery().
    search_ = new MorvikTextField({.label = texts_.searchHint,
                                   .prefixIcon = QStringLiteral("search"),
                                   .onChanged = [this](const QString&) { fetchPeople(); }});
    filters->addWidget(search_, 1);
    const ColorScheme& colors = ActiveTheme::data().colors;
    dateButton_ =
        new QPushButton(MaterialIcons::icon(QStringLiteral("calendar_today"), 18, colors.primary, colors.outline),
                        dayText(selectedDate_));
    dateButton_->setObjectName(QStringLiteral("attendanceDateButton"));
    dateButton_->setCursor(Qt::PointingHandCursor);
    connect(dateButton_, &QPushButton::clicked, this, [this] { openDatePicker(); });
    filters->addWidget(dateButton_);
    column->addLayout(filters);

    // Without this choice, classId() and sectionId() give nullopt, and render() does not ask for a
    // class.
    if (texts_.classAndSection) {
        classSection_ = new ClassSectionChoice;
        bindClassSectionChoice(scope_, *classSection_);
        connect(classSection_, &ClassSectionChoice::choiceChanged, this, [this] {
            // The subscription moves first, so that the render() at the end of fetchPeople() reads
            // the entry already being watched.
            watchEntry();
            fetchPeople();
        });
        column->addSpacing(8);
        column->addWidget(classSection_);
    }
    column->addSpacing(16);
    body_ = new ContentSlot;
    column->addWidget(body_, 1);
}

QString AttendanceMarkingScreen::searchText() const {
    return search_->text();
}

std::optional<QString> AttendanceMarkingScreen::classId() const {
    return classSection_ ? classSection_->classId() : std::nullopt;
}

std::optional<QString> AttendanceMarkingScreen::sectionId() const {
    return classSection_ ? classSection_->sectionId() : std::nullopt;
}

// The one place where the query is built. Watching, reading and saving all use it, so they address
// the same entry as long as the date, class and section are unchanged.
AttendanceQueryParams AttendanceMarkingScreen::attendanceQuery() const {
    AttendanceQueryParams query;
    query.targetType = texts_.targetType;
    query.date = selectedDate_;
    query.classId = classId();
    query.sectionId = sectionId();
    return query;
}

void AttendanceMarkingScreen::start() {
    watchEntry();
    fetchPeople();
}

// Must run after a change to anything attendanceQuery() uses; otherwise updates would still come
// from the former entry while render() reads the new one.
void AttendanceMarkingScreen::watchEntry() {
    // Subscribe to the new entry before letting the old one go, so an entry both name stays loaded.
    Subscription next = container().watch(attendanceListProvider(attendanceQuery()), [this](const auto&) { render(); });
    entry_ = std::move(next);
}

// Loads the people and redraws, whatever the outcome. On failure fetched_ keeps the earlier list,
// but render() ignores it while error_ is set.
void AttendanceMarkingScreen::fetchPeople() {
    error_.reset();
    FailureOr<std::vector<AttendancePerson>> found = fetch();
    if (found) {
        fetched_ = std::move(*found);
    } else {
        error_ = found.failure().message;
    }
    render();
}

// Chooses what the body shows, in order of precedence: a fetch error, a missing class or section,
// an empty list, and then the state of the records. The records are consulted last, so their
// loading indicator or error appears only when there are people to list.
void AttendanceMarkingScreen::render() {
    people_ = (!error_ && fetched_) ? *fetched_ : std::vector<AttendancePerson>{};
    if (error_) {
        body_->setContent(centredMessage(QStringLiteral("Error: ") + *error_));
        return;
    }
    if (texts_.classAndSection && (!classId() || !sectionId())) {
        body_->setContent(centredMessage(QStringLiteral("Choose a class and a section.")));
        return;
    }
    if (people_.empty()) {
        body_->setContent(centredMessage(texts_.emptyText));
        return;
    }
    // The retry handler below outlives this call, so it captures the container itself by
    // reference. It invalidates the provider without naming a query, so the retry is not confined
    // to the entry on screen.
    ProviderContainer& provided = container();
    const AsyncValue<std::vector<AttendanceRecord>> records = provided.read(attendanceListProvider(attendanceQuery()));
    records.when([this] { body_->setContent(centredBusyIndicator()); },
                 [this, &provided](const Failure& failure) {
                     body_->setContent(
                         new ErpAsyncError(failure, [&provided] { provided.invalidate(attendanceListProvider); }));
                 },
                 [this](const std::vector<AttendanceRecord>& list) { body_->setContent(buildCards(list)); });
}

// Makes one card per person, in the order of people_; records whose target is not in that list are
// not shown.
QWidget* AttendanceMarkingScreen::buildCards(const std::vector<AttendanceRecord>& records) {
    auto* cards = new QWidget;
    auto* list = new QVBoxLayout(cards);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    const bool manages = mayManage();
    const EnumNames<AttendanceStatus>& names = attendanceStatusNames();
    for (const AttendancePerson& person : people_) {
        // Stays empty when the person has no record yet. If several records match, the first one
        // is used.
        std::optional<AttendanceRecord> record;
        for (const AttendanceRecord& candidate : records) {
            if (candidate.targetId == person.id) {
                record = candidate;
                break;
            }
        }
        auto* selector = new QComboBox;
        selector->setObjectName(QStringLiteral("statusSelector"));
        selector->setProperty(personProperty, person.id);
        selector->setPlaceholderText(QStringLiteral("Mark Status"));
        // Each item carries its status as an int, which the handler below casts back, so the
        // upper-case text is for display only.
        for (const auto& row : names.rows())
            selector->addItem(QString::fromLatin1(row.name).toUpper(), static_cast<int>(row.value));
        // Index -1 selects nothing and lets the "Mark Status" placeholder show, which sets an
        // unmarked person apart from one with a status.
        selector->setCurrentIndex(record ? selector->findData(static_cast<int>(record->status)) : -1);
        selector->setEnabled(manages);
        // `activated` reports a choice by the user, even of the status already selected, but not a
        // setCurrentIndex() call, so showing a stored status does not save it. The person and
        // record are copied because people_ and the record list can be replaced while the card
        // exists.
        connect(selector, &QComboBox::activated, this, [this, person, record, selector](int index) {
            mark(person, record, static_cast<AttendanceStatus>(selector->itemData(index).toInt()));
        });
        // "Asha" gives "A"; an empty first name gives "U".
        const QString letter = person.firstName.isEmpty() ? QStringLiteral("U") : person.firstName.left(1);
        auto* tile = new ListTile({.leading = letterAvatar(letter),
                                   .title = person.fullName,
                                   .subtitle = person.secondLine,
                                   .trailing = selector});
        tile->setObjectName(QStringLiteral("attendancePerson"));
        list->addWidget(tile);
    }
    list->addStretch();
    return cards;
}

// Saves one status. An existing record is copied, so its id, date and other fields survive; a
// first marking gets the id built from the day and the person.
void AttendanceMarkingScreen::mark(const AttendancePerson& person, const std::optional<AttendanceRecord>& record,
                                   AttendanceStatus status) {
    AttendanceRecord saved;
    if (record) {
        saved = *record;
    } else {
        saved.id = attendanceDayRecordId(selectedDate_.date(), person.id);
        saved.targetId = person.id;
        saved.targetType = texts_.targetType;
        saved.date = selectedDate_;
    }
    saved.status = status;
    // Set for existing records too, so a saved record takes the class and section now chosen, or
    // none on a screen without that choice.
    saved.classId = classId();
    saved.sectionId = sectionId();
    const FailureOr<void> stored = container().notifier(attendanceListProvider(attendanceQuery())).saveRecord(saved);
    if (!stored) {
        // The selector goes back to what is stored.
        render();
        SnackBar::showOn(*this, {.message = stored.failure().message});
    }
}

// Opens the picker without blocking and returns it. The dialog deletes itself on closing, so the
// pointer must not be kept beyond that. Only acceptance changes the date.
DatePickerDialog* AttendanceMarkingScreen::openDatePicker() {
    const Clock* clock = container().read(clockProvider);
    // Read anew at each opening, so a screen left open past midnight uses the new day.
    const QDate today = (clock ? clock->now() : QDateTime::currentDateTime()).date();
    auto* picker = new DatePickerDialog(selectedDate_.date(), this, firstPickableDay, today);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &QDialog::accepted, this, [this, picker] { pickDate(picker->selectedDate()); });
    picker->open();
    return picker;
}

void AttendanceMarkingScreen::pickDate(const QDate& day) {
    // Local midnight, the same base that attendanceDayRecordId() uses for its ids.
    selectedDate_ = QDateTime(day, QTime(0, 0), Qt::LocalTime);
    dateButton_->setText(dayText(selectedDate_));
    watchEntry();
    fetchPeople();
}

// False without a signed-in user. buildCards() asks at each rebuild, so a changed permission shows
// up at the next redraw.
bool AttendanceMarkingScreen::mayManage() const {
    const std::optional<AppUser> user = container().read(signedInUserProvider);
    return user && user->hasPermission(AppPermission::attendanceManage);
}

// Searches the cards now on screen. It gives null when the person is not listed or when the body
// holds a message instead of cards; a redraw replaces the cards, so the pointer should not be
// kept.
QComboBox* AttendanceMarkingScreen::statusSelectorOf(const QString& personId) const {
    if (!body_->content()) return nullptr;
    for (QComboBox* selector : body_->content()->findChildren<QComboBox*>(QStringLiteral("statusSelector")))
        if (selector->property(personProperty).toString() == personId) return selector;
    return nullptr;
}

} // namespace morvik
