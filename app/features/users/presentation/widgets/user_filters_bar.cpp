/*
 * Edits the query of the user list from a search field and two choice boxes. Each handler passes a
 * small edit to change, which applies it to a copy of the current query and writes the whole value
 * back. The bar reads the query into its controls once, at construction, and does not watch it
 * afterwards.
 */
#include "app/features/users/presentation/widgets/user_filters_bar.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/features/users/presentation/user_providers.h"

#include <QtWidgets/QComboBox>

namespace morvik {

namespace {

// The choices keep their filter value as item data: an invalid QVariant is "no filter".
QComboBox* roleChoiceBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("roleFilter"));
    // Must stay at index 0, which showFilters selects when no role is set.
    box->addItem(QStringLiteral("All Roles"));
    for (const ManagedUserRole role : allManagedUserRoles)
        box->addItem(managedUserRoleLabel(role), static_cast<int>(role));
    return box;
}

QComboBox* statusChoiceBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("statusFilter"));
    box->addItem(QStringLiteral("All Status"));
    box->addItem(QStringLiteral("Active"), true);
    box->addItem(QStringLiteral("Inactive"), false);
    return box;
}

} // namespace

UserFiltersBar::UserFiltersBar(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container),
      search_(new MorvikTextField({
          .hint = QStringLiteral("Search users..."),
          .onSubmitted = [this](const QString& text) { change([&text](UserQueryParams& p) { p.searchQuery = text; }); },
          .prefixIcon = QStringLiteral("search"),
      })),
      role_(roleChoiceBox(this)), status_(statusChoiceBox(this)) {
    search_->setObjectName(QStringLiteral("userSearch"));
    // A wrapping row takes each item at its own width: the field gets the whole width it may have.
    search_->setFixedWidth(searchMaxWidth);
    auto* row = new FlowLayout(spacing, this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(search_);
    row->addWidget(role_);
    row->addWidget(status_);

    showFilters(container_.read(userFiltersProvider));
    // The activated signal comes only from the user's choice, not from setCurrentIndex, so filling
    // the boxes from code does not write the query back.
    connect(role_, &QComboBox::activated, this, [this](int index) {
        const QVariant role = role_->itemData(index);
        change([&role](UserQueryParams& p) {
            p.role = role.isValid() ? std::optional(static_cast<ManagedUserRole>(role.toInt())) : std::nullopt;
        });
    });
    connect(status_, &QComboBox::activated, this, [this](int index) {
        // "Inactive" carries false, which is still a valid QVariant and so filters for inactive
        // users. Testing the value instead of isValid would confuse it with "All Status".
        const QVariant active = status_->itemData(index);
        change([&active](UserQueryParams& p) {
            p.isActive = active.isValid() ? std::optional(active.toBool()) : std::nullopt;
        });
    });
}

// The bar is built afresh with each visit of the list; it shows the filters still in force.
void UserFiltersBar::showFilters(const UserQueryParams& params) {
    search_->setText(params.searchQuery.value_or(QString()));
    // Looks the role up by its stored value, so the order of the items does not matter here.
    role_->setCurrentIndex(params.role ? role_->findData(static_cast<int>(*params.role)) : 0);
    status_->setCurrentIndex(params.isActive ? status_->findData(*params.isActive) : 0);
}

// Runs the edit before returning, which is why the handlers may capture their locals by reference.
void UserFiltersBar::change(const std::function<void(UserQueryParams&)>& edit) {
    UserQueryParams next = container_.read(userFiltersProvider);
    edit(next);
    // A changed filter gives a different result, in which the old page may not exist: offset 40
    // goes back to 0.
    next.offset = 0;
    // Has to equal UserManagementScreen::pageSize, by which the pager steps and counts.
    next.limit = 20;
    container_.notifier(userFiltersProvider).setFilters(std::move(next));
}

} // namespace morvik
