/*
 * Shows the circulars the user may see, with a form for a new one and a menu on each card to move
 * it to another status. Creating and moving both go through the platform service, report their
 * result in the banner and then load the list again, so the cards show what the store holds and
 * not a local guess. Loading runs in steps on the event loop, and a generation number decides
 * which load may still show its result. The user's rights decide which actions are offered.
 */
#include "app/features/communication/presentation/screens/circular_workflow_screen.h"

#include "app/core/async/step_per_turn.h"
#include "app/core/presentation/elided_text_label.h"
#include "app/core/presentation/forms/date_row.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"
#include "app/core/session/user_role.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/utils/uuid.h"
#include "app/features/communication/presentation/communication_platform_providers.h"

#include "morvik/platform/clock.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr qint64 circularExpiryOffsetSeconds = 604'800;   // seven days
constexpr qint64 circularPickerRangeSeconds = 31'536'000; // 365 days
const QString circularType = QStringLiteral("Circular");

struct CircularMove {
    const char* entry;
    NoticeLifecycleStatus target;
};
// Every card's menu is built from this table, so a new move needs just a row here. Scheduling is
// absent because it needs a date, which the form supplies.
constexpr CircularMove circularMoves[] = {
    {"Submit for approval", NoticeLifecycleStatus::pendingApproval},
    {"Publish", NoticeLifecycleStatus::published},
    {"Archive", NoticeLifecycleStatus::archived},
};

QString circularDateText(const QDateTime& at) {
    return at.date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// The widgets are created without a parent and get one when they or their layouts are added below,
// so each has to be added somewhere to be owned by the screen.
CircularWorkflowScreen::CircularWorkflowScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), banner_(new QWidget), bannerText_(new QLabel),
      bannerOk_(new QPushButton(QStringLiteral("OK"))), title_(new MorvikTextField({.label = QStringLiteral("Title")})),
      body_(new MorvikTextField({.label = QStringLiteral("Body"), .maxLines = 4})),
      audience_(new MorvikTextField({.label = QStringLiteral("Audience (All / Students / Teachers / Parents)")})),
      expiryButton_(new QPushButton(QStringLiteral("Set expiry"))),
      scheduleButton_(new QPushButton(QStringLiteral("Schedule publish"))),
      save_(new MorvikPrimaryButton(QStringLiteral("Save draft / schedule"), {.onPressed = [this] { create(); }})),
      list_(new QVBoxLayout) {
    setObjectName(QStringLiteral("circularWorkflowScreen"));
    const AppThemeData& theme = ActiveTheme::data();
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(12);
    QLabel* appBar = sectionHeading(QStringLiteral("Circular Management"), 20);
    appBar->setObjectName(QStringLiteral("circularAppBar"));
    column->addWidget(appBar);

    banner_->setObjectName(QStringLiteral("circularBanner"));
    banner_->setAutoFillBackground(true);
    QPalette bannerColours = banner_->palette();
    bannerColours.setColor(QPalette::Window, theme.colors.secondaryContainer);
    bannerColours.setColor(QPalette::WindowText, theme.colors.onSecondaryContainer);
    banner_->setPalette(bannerColours);
    auto* bannerRow = new QHBoxLayout(banner_);
    bannerRow->setContentsMargins(16, 8, 8, 8);
    bannerText_->setObjectName(QStringLiteral("circularBannerText"));
    bannerText_->setWordWrap(true);
    bannerOk_->setObjectName(QStringLiteral("circularBannerOk"));
    bannerOk_->setProperty("buttonStyle", QStringLiteral("text"));
    connect(bannerOk_, &QPushButton::clicked, this, [this] { setMessage(std::nullopt); });
    bannerRow->addWidget(bannerText_, 1);
    bannerRow->addWidget(bannerOk_);
    // A child widget appears with its parent unless it is hidden explicitly, so without this an
    // empty banner would show at first.
    banner_->hide();
    column->addWidget(banner_);

    column->addWidget(sectionHeading(QStringLiteral("New circular")));
    title_->setObjectName(QStringLiteral("circularTitle"));
    body_->setObjectName(QStringLiteral("circularBody"));
    audience_->setObjectName(QStringLiteral("circularAudience"));
    audience_->setText(QStringLiteral("All"));
    column->addWidget(title_);
    column->addWidget(body_);
    column->addWidget(audience_);
    auto* dates = new QHBoxLayout;
    dates->setSpacing(12);
    expiryButton_->setObjectName(QStringLiteral("circularExpiry"));
    scheduleButton_->setObjectName(QStringLiteral("circularSchedule"));
    for (QPushButton* button : {expiryButton_, scheduleButton_}) {
        button->setProperty("buttonStyle", QStringLiteral("outlined"));
        dates->addWidget(button, 1);
    }
    connect(expiryButton_, &QPushButton::clicked, this, [this] { openExpiryPicker(); });
    connect(scheduleButton_, &QPushButton::clicked, this, [this] { openSchedulePicker(); });
    // A scheduled circular publishes itself: the schedule is offered to those who may publish.
    scheduleButton_->setVisible(mayMoveTo(NoticeLifecycleStatus::scheduled));
    column->addLayout(dates);
    save_->setObjectName(QStringLiteral("circularSave"));
    column->addWidget(save_, 0, Qt::AlignLeft);
    column->addWidget(themedDivider());
    column->addWidget(sectionHeading(QStringLiteral("Circulars")));
    list_->setSpacing(8);
    column->addLayout(list_);
    column->addStretch(1);
    // Loading comes last because its result goes into the banner and list_, which have to be in
    // place by then.
    load();
}

// Reduces the rights check to yes or no, for hiding actions. The constructor asks once for the
// schedule button, so create() checks again in case the user's rights have changed since.
bool CircularWorkflowScreen::mayMoveTo(NoticeLifecycleStatus target) const {
    return static_cast<bool>(mayMoveNoticeTo(container_.read(signedInUserProvider), target));
}

// Falls back to the system clock when the container has none, so callers need no null check.
QDateTime CircularWorkflowScreen::now() const {
    const Clock* clock = container_.read(clockProvider);
    return clock ? clock->now() : QDateTime::currentDateTime();
}

DatePickerDialog* CircularWorkflowScreen::openExpiryPicker() {
    const QDateTime at = now();
    // Suggests a date a week ahead: opened at noon on 2025-03-01, the picker starts at 2025-03-08.
    return openPicker(at.addSecs(circularExpiryOffsetSeconds).date(), expiry_, expiryButton_,
                      QStringLiteral("Expires "));
}

DatePickerDialog* CircularWorkflowScreen::openSchedulePicker() {
    return openPicker(now().date(), schedule_, scheduleButton_, QStringLiteral("Scheduled "));
}

// Serves both date buttons; `chosen` is the member that receives the date. Days from today to 365
// days ahead are offered, so at noon on 2025-03-01 the last is 2026-03-01. Cancelling leaves the
// earlier choice and the button's text as they were.
DatePickerDialog* CircularWorkflowScreen::openPicker(const QDate& initial, std::optional<QDateTime>& chosen,
                                                     QPushButton* button, const QString& prefix) {
    const QDateTime at = now();
    auto* picker = new DatePickerDialog(initial, this, at.date(), at.addSecs(circularPickerRangeSeconds).date());
    picker->setAttribute(Qt::WA_DeleteOnClose);
    // `chosen` refers to a member of the screen, so the connection has the screen as its context
    // and ends with it. The date is stored as local midnight at the start of the day: 2025-03-10
    // becomes 2025-03-10 00:00, and a schedule for today is already due when saved.
    connect(picker, &QDialog::accepted, this, [picker, &chosen, button, prefix] {
        chosen = QDateTime(picker->selectedDate(), QTime(0, 0));
        button->setText(prefix + circularDateText(*chosen));
    });
    picker->open();
    return picker;
}

// Holds one message at a time: a new one replaces the old, and nullopt empties the text and hides
// the banner.
void CircularWorkflowScreen::setMessage(std::optional<QString> message) {
    message_ = std::move(message);
    bannerText_->setText(message_.value_or(QString()));
    banner_->setVisible(message_.has_value());
}

void CircularWorkflowScreen::setBusy(bool busy) {
    save_->setLoading(busy);
}

// Each load takes the next generation number and compares it later. If load 2 starts while load 1
// is running, generation_ is 2, so load 1 counts as finished at its next step and its closing
// function shows nothing.
void CircularWorkflowScreen::load() {
    loading_ = true;
    // A load supersedes the one still running, which stops at its next step.
    const int generation = ++generation_;
    const auto service = container_.read(communicationPlatformServiceProvider);
    if (!service) {
        // The failure takes the same stepping route as a real read, with a step that is done at
        // once.
        runStepPerTurn(
            this, [] { return true; }, [this] { showLoaded(documentDatabaseUnavailable()); });
        return;
    }
    // The visible circulars are decided for a side effect: those whose scheduled time has come are
    // published. The read takes a step per turn of the event loop, on the screen.
    const std::optional<AppUser> user = container_.read(signedInUserProvider);
    std::shared_ptr<CommunicationPlatformService::NoticeRead> read = service->visibleNoticesRead(
        circularType, user ? std::optional<QString>(userRoleName(user->role)) : std::nullopt);
    runStepPerTurn(
        this, [this, generation, service, read] { return generation != generation_ || read->step(); },
        [this, generation, read] {
            if (generation == generation_) showLoaded(read->notices());
        });
}

// On failure the cards already on screen stay and only the banner changes.
void CircularWorkflowScreen::showLoaded(const FailureOr<std::vector<Notice>>& read) {
    loading_ = false;
    if (!read) {
        setMessage(read.failure().message);
        return;
    }
    circulars_ = *read;
    renderCirculars();
}

void CircularWorkflowScreen::create() {
    const QString schoolId = container_.read(effectiveSchoolIdProvider).value_or(QString());
    const QString title = title_->text().trimmed();
    // The title is trimmed first, so one of spaces alone is refused too, before the busy state is
    // set or anything is written.
    if (title.isEmpty()) {
        setMessage(QStringLiteral("Title required"));
        return;
    }
    // A scheduled circular publishes itself without an approval: only those who may publish schedule.
    if (schedule_)
        if (auto allowed = mayMoveNoticeTo(container_.read(signedInUserProvider), NoticeLifecycleStatus::scheduled);
            !allowed) {
            setMessage(allowed.failure().message);
            return;
        }
    setBusy(true);
    // One id is made here and used for both the notice and its lifecycle, which is how the two are
    // matched.
    const QString id = newUuidV4();
    const QString audience = audience_->text().trimmed();
    const Notice notice{.id = id,
                        .title = title,
                        .content = body_->text().trimmed(),
                        .date = PreciseDateTime(now()),
                        .priority = QStringLiteral("Normal"),
                        .audience = audience.isEmpty() ? QStringLiteral("All") : audience,
                        .type = circularType,
                        .attachments = {},
                        .readReceipts = {}};
    // The schedule alone decides the status: with a date it is scheduled, without one it is a
    // draft. An expiry or schedule never picked stays empty.
    const NoticeLifecycle lifecycle{
        .noticeId = id,
        .schoolId = schoolId,
        .status = schedule_ ? NoticeLifecycleStatus::scheduled : NoticeLifecycleStatus::draft,
        .scope = QStringLiteral("school"),
        .expiresAt = expiry_,
        .scheduledAt = schedule_,
        .pinned = false,
        .priority = QStringLiteral("Normal"),
    };
    const auto service = container_.read(communicationPlatformServiceProvider);
    // The screen may be destroyed while the service call runs. The pointer then turns null, and
    // the method has to return before it touches a member. changeStatus() guards its call in the
    // same way.
    QPointer<CircularWorkflowScreen> self(this);
    const FailureOr<Notice> created =
        service ? service->createWithLifecycle(lifecycle, notice) : FailureOr<Notice>(documentDatabaseUnavailable());
    if (!self) return;
    setBusy(false);
    if (!created) {
        setMessage(created.failure().message);
        return;
    }
    // The text is cleared only after success, so a failed save leaves it in place for another try.
    title_->setText(QString());
    body_->setText(QString());
    setMessage(QStringLiteral("Circular draft created"));
    load();
}

void CircularWorkflowScreen::changeStatus(const QString& noticeId, NoticeLifecycleStatus target) {
    setBusy(true);
    const auto service = container_.read(communicationPlatformServiceProvider);
    QPointer<CircularWorkflowScreen> self(this);
    const FailureOr<NoticeLifecycle> moved =
        service ? service->transition(noticeId, target) : FailureOr<NoticeLifecycle>(documentDatabaseUnavailable());
    if (!self) return;
    setBusy(false);
    if (!moved) {
        setMessage(moved.failure().message);
        return;
    }
    // Set before the new load, so if that load fails its message replaces this one.
    setMessage(QStringLiteral("Status \u2192 ") + noticeLifecycleStatusLabel(target));
    load();
}

void CircularWorkflowScreen::renderCirculars() {
    for (QWidget* card : cards_)
        card->deleteLater();
    cards_.clear();
    for (const Notice& circular : circulars_) {
        QWidget* card = circularCard(circular);
        list_->addWidget(card);
        cards_.push_back(card);
    }
}

QWidget* CircularWorkflowScreen::circularCard(const Notice& circular) {
    auto* inside = new QWidget;
    auto* row = new QHBoxLayout(inside);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new QLabel(circular.title);
    title->setObjectName(QStringLiteral("circularCardTitle"));
    title->setFont(ActiveTheme::data().font(TextRole::titleMedium));
    title->setWordWrap(true);
    auto* content = new ElidedTextLabel(circular.content, 2);
    content->setObjectName(QStringLiteral("circularCardContent"));
    content->setColor(ActiveTheme::data().mutedText());
    texts->addWidget(title);
    texts->addWidget(content);
    row->addLayout(texts, 1);
    QToolButton* more =
        iconToolButton(QStringLiteral("more_vert"), QStringLiteral("Actions"), QStringLiteral("circularMenu"));
    auto* menu = new QMenu(more);
    const QString id = circular.id;
    // The entries follow the user's rights, not the circular's present status. A move that the
    // service refuses comes back as a failure and is shown in the banner.
    for (const CircularMove& move : circularMoves) {
        if (!mayMoveTo(move.target)) continue;
        QAction* action = menu->addAction(QString::fromUtf8(move.entry));
        // The id and target are copied: `circular` refers into circulars_, which the next load
        // replaces, while the action may be triggered later.
        connect(action, &QAction::triggered, this, [this, id, target = move.target] { changeStatus(id, target); });
    }
    more->setMenu(menu);
    more->setPopupMode(QToolButton::InstantPopup);
    // The three dots say it opens a menu; the style's extra arrow would only crowd them.
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    row->addWidget(more, 0, Qt::AlignVCenter);
    auto* card = new MorvikCard(inside);
    card->setObjectName(QStringLiteral("circularCard"));
    // The cards share one object name, so this property is what tells which circular a card stands
    // for.
    card->setProperty("noticeId", id);
    return card;
}

// The list is a copy, but the cards belong to the screen and are deleted after the next rendering,
// so the pointers should not be kept.
std::vector<QWidget*> CircularWorkflowScreen::cards() const {
    return cards_;
}

} // namespace morvik
