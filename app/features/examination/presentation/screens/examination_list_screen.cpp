/*
 * Lists the examinations as cards with a search field above them. Both typing and changes in the
 * watched data end in render(), which reads the whole list from the provider, filters it by name
 * and replaces the slot's content. The actions on a card either open another page through the
 * router or delete the examination through the list's notifier. The user's right to manage
 * examinations is read once, in the constructor, and decides which buttons exist.
 */
#include "app/features/examination/presentation/screens/examination_list_screen.h"

#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/snack_bar.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/session/session_providers.h"
#include "app/features/examination/presentation/examination_providers.h"
#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const QString examinationPaths = QStringLiteral("/dashboard/academics/examination/");

// Case does not matter, so "published" and "Published" give the same badge. A status not named
// here, an empty one included, is shown as information.
ErpBadgeStatus examinationBadge(const QString& status) {
    if (status.compare(QStringLiteral("Published"), Qt::CaseInsensitive) == 0 ||
        status.compare(QStringLiteral("Completed"), Qt::CaseInsensitive) == 0)
        return ErpBadgeStatus::success;
    if (status.compare(QStringLiteral("Draft"), Qt::CaseInsensitive) == 0) return ErpBadgeStatus::neutral;
    return ErpBadgeStatus::info;
}

} // namespace

ExaminationListScreen::ExaminationListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container) {
    const std::optional<AppUser> user = container.read(signedInUserProvider);
    // Kept in a member because buildCards() needs it again on each redraw. With nobody signed in
    // it is false.
    manager_ = user && user->hasPermission(AppPermission::examManage);

    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    refresh_ = new ListRefresh(*this, [&container] { container.invalidate(examinationListProvider); });
    auto* top = new QHBoxLayout;
    // Filtering works on the list already read, so typing only redraws. render() writes to slot_,
    // which is created further down, and so must not run before that.
    search_ = new MorvikTextField({.label = QStringLiteral("Search Exams"),
                                   .prefixIcon = QStringLiteral("search"),
                                   .onChanged = [this](const QString&) { render(); }});
    top->addWidget(search_, 1);
    top->addWidget(refresh_->makeButton());
    // The form's "new" route has no other way in: those who manage examinations add them here.
    if (manager_) {
        addButton_ = new QPushButton(QStringLiteral("Add Exam"));
        addButton_->setObjectName(QStringLiteral("addExam"));
        connect(addButton_, &QPushButton::clicked, this,
                [&container] { container.read(appRouterProvider)->go(examinationPaths + QStringLiteral("new")); });
        top->addWidget(addButton_);
    }
    column->addLayout(top);
    column->addSpacing(16);
    slot_ = new ContentSlot;
    column->addWidget(slot_, 1);

    scope_.watch(examinationListProvider(ExaminationListArgs{}), [this](const auto&) { render(); });
    // The cards show class names, which are looked up from ids while drawing. Without this watch,
    // a card drawn before the classes were known would not pick up its name when they arrive.
    watchStructureChoices(scope_, [this] { render(); });
    render();
}

void ExaminationListScreen::render() {
    const AsyncValue<std::vector<Examination>> list =
        scope_.container().read(examinationListProvider(ExaminationListArgs{}));
    // One of the three handlers fills the slot: a busy indicator while loading, the failure's
    // text, or the filtered cards.
    list.when([this] { slot_->setContent(centredBusyIndicator()); },
              [this](const Failure& failure) {
                  slot_->setContent(centredMessage(QStringLiteral("Error: ") + failure.toString()));
              },
              [this](const std::vector<Examination>& examinations) {
                  // Both sides are lowered, so "mid" finds "Mid Term". An empty search text is
                  // contained in every name and shows the whole list.
                  const QString wanted = search_->text().toLower();
                  std::vector<Examination> shown;
                  for (const Examination& examination : examinations)
                      if (examination.name.toLower().contains(wanted)) shown.push_back(examination);
                  // The same message stands for a school without examinations and for a search
                  // that matches none.
                  slot_->setContent(shown.empty() ? centredMessage(QStringLiteral("No exams found."))
                                                  : buildCards(shown));
              });
}

// Builds a fresh widget with one tile per examination passed in, in the order given. Status and
// details are shown to everyone; the action buttons are added for managers only.
QWidget* ExaminationListScreen::buildCards(const std::vector<Examination>& examinations) {
    auto* cards = new QWidget;
    auto* list = new QVBoxLayout(cards);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    ProviderContainer& container = scope_.container();
    const QColor danger = ActiveTheme::data().erp.danger;
    for (const Examination& examination : examinations) {
        auto* trailing = new QWidget;
        auto* actions = new QHBoxLayout(trailing);
        actions->setContentsMargins(0, 0, 0, 0);
        actions->setSpacing(4);
        actions->addWidget(new ErpStatusBadge(examination.status, examinationBadge(examination.status)));
        // The click handlers take their own copy of the id, since the filtered vector behind
        // `examination` is gone once render() returns.
        const QString id = examination.id;
        if (manager_) {
            auto* reportCards = new QPushButton(QStringLiteral("Report Cards"));
            reportCards->setObjectName(QStringLiteral("reportCards"));
            connect(reportCards, &QPushButton::clicked, this, [&container, id] {
                container.read(appRouterProvider)->push(examinationPaths + QStringLiteral("report-cards/") + id);
            });
            auto* analytics = new QPushButton(QStringLiteral("Analytics"));
            analytics->setObjectName(QStringLiteral("analytics"));
            connect(analytics, &QPushButton::clicked, this, [&container, id] {
                container.read(appRouterProvider)->push(examinationPaths + QStringLiteral("analytics/") + id);
            });
            actions->addWidget(reportCards);
            actions->addWidget(analytics);
        }
        // Only those who manage examinations change them: the database refuses anyone else's change.
        if (manager_) {
            QToolButton* edit =
                iconToolButton(QStringLiteral("edit"), QStringLiteral("Edit"), QStringLiteral("editExam"));
            // The edit page is the id straight after the common path, the place where "Add Exam"
            // puts "new".
            connect(edit, &QToolButton::clicked, this,
                    [&container, id] { container.read(appRouterProvider)->go(examinationPaths + id); });
            QToolButton* deleteButton = iconToolButton(QStringLiteral("delete"), QStringLiteral("Delete"),
                                                       QStringLiteral("deleteExam"), danger);
            connect(deleteButton, &QToolButton::clicked, this, [this, id] { remove(id); });
            actions->addWidget(edit);
            actions->addWidget(deleteButton);
        }

        auto* tile = new ListTile({.title = examination.name,
                                   .subtitle = examination.term + QStringLiteral(" | ") +
                                               classChoiceName(container, examination.classId) + QStringLiteral(" | ") +
                                               examination.startDate.toString(QStringLiteral("dd MMM yyyy")),
                                   .trailing = trailing});
        // cards() finds the tiles by this name, so the two must change together; the property
        // tells which examination a tile stands for.
        tile->setObjectName(QStringLiteral("examinationCard"));
        tile->setProperty("examinationId", id);
        list->addWidget(tile);
    }
    list->addStretch();
    return cards;
}

// Only a failure is reported here. After a successful deletion the card goes when the watched list
// changes and render() runs again.
void ExaminationListScreen::remove(const QString& id) {
    const FailureOr<void> removed =
        scope_.container().notifier(examinationListProvider(ExaminationListArgs{})).deleteExamination(id);
    if (!removed) SnackBar::showOn(*this, {.message = removed.failure().message});
}

// Collects the tiles now in the slot. The result is empty before any content is set and while the
// slot shows a message or the busy indicator. The pointers last only until the next render()
// replaces the content.
std::vector<QWidget*> ExaminationListScreen::cards() const {
    std::vector<QWidget*> found;
    if (!slot_->content()) return found;
    for (ListTile* tile : slot_->content()->findChildren<ListTile*>(QStringLiteral("examinationCard")))
        found.push_back(tile);
    return found;
}

// Looks a button up by its object name, such as "editExam" or "reportCards". The result is null if
// the card has no such button, as on the cards of a user who does not manage examinations.
QAbstractButton* ExaminationListScreen::buttonOf(QWidget& card, const QString& name) {
    return card.findChild<QAbstractButton*>(name);
}

} // namespace morvik
