/*
 * Shows a live notification list beneath a search field and two rows of chips, while the filter
 * itself lives in a provider and not in the widgets. A keystroke or chip click goes through
 * changeFilter, which edits a copy of the filter and hands it back. The subscriptions then redraw
 * chips, unread count and rows from the providers. Taps and menu entries call the notifications
 * notifier and leave the rows alone, so what shows afterwards comes from the filtered provider.
 * The constructor lays out first, subscribes second and draws last.
 */
#include "app/features/communication/presentation/screens/notifications_screen.h"

#include "app/core/push/communication_category.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/filter_chip.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/features/communication/presentation/notification_providers.h"
#include "app/features/communication/presentation/widgets/communication_list_view.h"
#include "app/features/communication/presentation/widgets/notification_list_model.h"

#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// In pixels, and the same for every row however long its text, because the list view lays its rows
// out uniformly.
constexpr int notificationRowHeight = 100;

// The stored type a type chip filters by (empty for "All types"); the chip shows its label.
constexpr const char* notificationTypeProperty = "notificationType";

// Compares the whole visible text, case included; gives null when no chip carries it.
QPushButton* chipWithText(const std::vector<QPushButton*>& chips, const QString& text) {
    for (QPushButton* chip : chips)
        if (chip->text() == text) return chip;
    return nullptr;
}

} // namespace

// Each text is both the chip's label and the category value put in the filter, so rewording one
// changes what is filtered. "All" is the exception: it stands for no category.
const QStringList NotificationsScreen::categoryChips{QStringLiteral("All"), QStringLiteral("Info"),
                                                     QStringLiteral("Alert"), QStringLiteral("Success"),
                                                     QStringLiteral("Warning")};
// These are stored values, not labels: except for "All types", the chip's visible text is looked
// up from the value, and the value itself is kept as a property of the chip.
const QStringList NotificationsScreen::typeChips{QStringLiteral("All types"),    QStringLiteral("homework"),
                                                 QStringLiteral("attendance"),   QStringLiteral("feeReminder"),
                                                 QStringLiteral("examReminder"), QStringLiteral("circular"),
                                                 QStringLiteral("announcement"), QStringLiteral("emergencyNotice")};

// The widgets start without a parent and come to belong to the screen through the layouts below.
// The model gets its parent at once, since a view does not take ownership of the model set on it.
NotificationsScreen::NotificationsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container),
      search_(new MorvikTextField({.label = QStringLiteral("Search notifications"),
                                   .prefixIcon = QStringLiteral("search"),
                                   .onChanged =
                                       [this](const QString& text) {
                                           // Capturing the text by reference holds only because
                                           // changeFilter calls the function before it returns; a
                                           // function kept for later would need its own copy.
                                           changeFilter([&text](NotificationFilter& f) { f.searchQuery = text; });
                                       }})),
      unread_(filterChip(QStringLiteral("Unread"), QStringLiteral("notificationUnreadChip"))), state_(new ContentSlot),
      list_(communicationListView(notificationRowHeight)), model_(new NotificationListModel(this)) {
    setObjectName(QStringLiteral("notificationsScreen"));
    search_->setObjectName(QStringLiteral("notificationSearch"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* controls = new QWidget;
    auto* controlColumn = new QVBoxLayout(controls);
    controlColumn->setContentsMargins(16, 16, 16, 8);
    controlColumn->setSpacing(8);
    controlColumn->addWidget(search_);
    auto* categoryRow = new QWidget;
    auto* categoryFlow = new FlowLayout(8, categoryRow);
    // Shares the row with the category chips but stays out of categories_, so the either-or
    // marking there does not reach it: "Unread" and "Alert" can both be on.
    categoryFlow->addWidget(unread_);
    connect(unread_, &QPushButton::clicked, this,
            [this](bool on) { changeFilter([on](NotificationFilter& f) { f.unreadOnly = on; }); });
    for (const QString& text : categoryChips) {
        QPushButton* chip = filterChip(text, QStringLiteral("notificationCategoryChip"));
        connect(chip, &QPushButton::clicked, this, [this, text] {
            changeFilter([&text](NotificationFilter& f) {
                // "Alert" is stored as it stands, while "All" becomes an absent value, which
                // renderFilter reads back as the "All" chip being checked.
                f.category = text == QLatin1String("All") ? std::nullopt : std::optional(text);
            });
        });
        categories_.push_back(chip);
        categoryFlow->addWidget(chip);
    }
    controlColumn->addWidget(categoryRow);
    auto* typeRow = new QWidget;
    auto* typeFlow = new FlowLayout(8, typeRow);
    for (const QString& text : typeChips) {
        const bool allTypes = text == QLatin1String("All types");
        QPushButton* chip =
            filterChip(allTypes ? text : communicationCategoryLabel(communicationCategoryFromString(text)),
                       QStringLiteral("notificationTypeChip"));
        // An empty property marks "All types". renderFilter and typeChip both rely on this, so the
        // three places have to change together.
        chip->setProperty(notificationTypeProperty, allTypes ? QString() : text);
        connect(chip, &QPushButton::clicked, this, [this, text] {
            changeFilter([&text](NotificationFilter& f) {
                f.notificationType = text == QLatin1String("All types") ? std::nullopt : std::optional(text);
            });
        });
        types_.push_back(chip);
        typeFlow->addWidget(chip);
    }
    controlColumn->addWidget(typeRow);
    column->addWidget(controls);
    column->addWidget(themedDivider());
    // The slot and the list have the same stretch, but renderList shows just one of them at a
    // time, and that one takes all the space left under the divider.
    column->addWidget(state_, 1);
    list_->setObjectName(QStringLiteral("notificationList"));
    list_->setModel(model_);
    column->addWidget(list_, 1);

    // communicationListView installed this delegate itself, so the lookup finds one to connect to.
    CommunicationTileDelegate* delegate = communicationTileDelegateOf(*list_);
    connect(delegate, &CommunicationTileDelegate::tapped, this, &NotificationsScreen::tap);
    connect(delegate, &CommunicationTileDelegate::menuRequested, this,
            [this](const QModelIndex& index, const QPoint& at) {
                QMenu* menu = menuFor(index);
                // popup() returns while the menu is still open, so it cannot be deleted here.
                // Without this attribute each closed menu would live on as a child of the screen
                // until the screen goes.
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(at);
            });

    // The filter and the list go with the screen's subscriptions, so the next visit starts afresh; the
    // notifier stays while the screen shows, for the actions.
    scope_.watch(notificationsProvider, [](const auto&) {});
    scope_.watch(notificationFilterProvider, [this](const NotificationFilter& filter) { renderFilter(filter); });
    scope_.watch(unreadNotificationsCountProvider, [this](int count) { renderUnreadCount(count); });
    scope_.watch(filteredNotificationsProvider, [this](const auto&) { renderList(); });
    // The first drawing is made directly from the current values, so the screen does not depend on
    // a later change to be filled. It comes after the widgets and the model are in place, which
    // all three methods use.
    renderFilter(container_.read(notificationFilterProvider));
    renderUnreadCount(container_.read(unreadNotificationsCountProvider));
    renderList();
}

QPushButton* NotificationsScreen::categoryChip(const QString& text) const {
    return chipWithText(categories_, text);
}

// Looks up by the stored value, not the label: "feeReminder" matches the chip's property whatever
// text the chip shows. "All types" is first turned into the empty value that chip carries; an
// unknown type gives null.
QPushButton* NotificationsScreen::typeChip(const QString& type) const {
    const QString stored = type == QLatin1String("All types") ? QString() : type;
    for (QPushButton* chip : types_)
        if (chip->property(notificationTypeProperty).toString() == stored) return chip;
    return nullptr;
}

// isVisible() also needs the screen and its ancestors to be shown, so before the first show this
// is null whatever renderList has put in the slot.
QWidget* NotificationsScreen::stateContent() const {
    return state_->isVisible() ? state_->content() : nullptr;
}

// The change is made to a copy of the whole filter, so fields it does not touch survive: switching
// to unread only keeps a chosen "Alert" category and the search text.
void NotificationsScreen::changeFilter(const std::function<void(NotificationFilter&)>& change) {
    NotificationFilter filter = container_.read(notificationFilterProvider);
    change(filter);
    container_.notifier(notificationFilterProvider).update(std::move(filter));
    // A chip chosen again toggles itself off while the filter stays as it was, which tells nobody.
    renderFilter(container_.read(notificationFilterProvider));
}

// setChecked() does not emit clicked(), so marking the chips here cannot lead back into
// changeFilter. With the category "Alert" only that chip in its row is checked; with no category,
// only "All" is.
void NotificationsScreen::renderFilter(const NotificationFilter& filter) {
    unread_->setChecked(filter.unreadOnly);
    for (QPushButton* chip : categories_)
        chip->setChecked(chip->text() == QLatin1String("All") ? !filter.category : filter.category == chip->text());
    for (QPushButton* chip : types_) {
        const QString type = chip->property(notificationTypeProperty).toString();
        chip->setChecked(type.isEmpty() ? !filter.notificationType : filter.notificationType == type);
    }
}

// A count of 3 gives "Unread (3)", and 0 gives plain "Unread". Because the text varies, the chip
// is reached through unread_ and not by its label.
void NotificationsScreen::renderUnreadCount(int count) {
    unread_->setText(count < 1 ? QStringLiteral("Unread") : QStringLiteral("Unread (%1)").arg(count));
}

// Reads the provider itself, so the first drawing and later updates take the same path. The flag
// stays false for loading, failure and an empty result, and is set only when there are rows.
void NotificationsScreen::renderList() {
    const AsyncValue<std::vector<AppNotification>> shown = container_.read(filteredNotificationsProvider);
    bool listed = false;
    shown.when([this] { state_->setContent(centredBusyIndicator()); },
               [this](const Failure& failure) {
                   state_->setContent(centredMessage(QStringLiteral("Error: ") + failure.toString()));
               },
               [this, &listed](const std::vector<AppNotification>& notifications) {
                   model_->setNotifications(notifications);
                   if (!notifications.empty()) {
                       listed = true;
                       state_->setContent(nullptr);
                       return;
                   }
                   state_->setContent(new ErpEmptyState({.icon = QStringLiteral("notifications_off"),
                                                         .title = QStringLiteral("No notifications"),
                                                         .message = QStringLiteral("You are all caught up.")}));
               });
    // Clears rows of an earlier result when loading or failing, so the hidden list and model() do
    // not keep stale notifications.
    if (!listed) model_->setNotifications({});
    state_->setVisible(!listed);
    list_->setVisible(listed);
}

// A notification that is already read makes no call. The index goes to the model as it is, so it
// has to name an existing row.
void NotificationsScreen::tap(const QModelIndex& index) {
    const AppNotification& notification = model_->notification(index);
    // A failed action changes nothing here; the row stays as the live list has it.
    if (!notification.isRead) (void)container_.notifier(notificationsProvider).markAsRead(notification.id);
}

QMenu* NotificationsScreen::menuFor(const QModelIndex& index) {
    // The id is copied because the menu stays open while the live list may change; by the time an
    // entry is chosen, the same row could hold another notification.
    const QString id = model_->notification(index).id;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("notificationMenu"));
    // Decided once, when the menu is built: a change of the read state while it is open does not
    // add or remove the entry.
    if (model_->notification(index).isRead) {
        connect(menu->addAction(QStringLiteral("Mark unread")), &QAction::triggered, this,
                [this, id] { (void)container_.notifier(notificationsProvider).markAsUnread(id); });
    }
    connect(menu->addAction(QStringLiteral("Archive")), &QAction::triggered, this,
            [this, id] { (void)container_.notifier(notificationsProvider).archive(id); });
    QAction* remove = menu->addAction(QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("notificationDelete"));
    connect(remove, &QAction::triggered, this,
            [this, id] { (void)container_.notifier(notificationsProvider).deleteNotification(id); });
    // A menu entry takes no text colour of its own: the red shows in its icon.
    remove->setIcon(MaterialIcons::icon(QStringLiteral("delete"), 18, ActiveTheme::data().colors.error,
                                        ActiveTheme::data().mutedText()));
    return menu;
}

} // namespace morvik
