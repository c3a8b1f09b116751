#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/users/domain/managed_user.h"

#include <QtWidgets/QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace morvik {

class UserFiltersBar;

// The demonstration user list: filters with the button that opens the form for a new user, one page of
// users with edit and delete, and the pager.
class UserManagementScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int pageSize = 20;
    static constexpr int maxOffset = 9999;

    explicit UserManagementScreen(ProviderContainer& container, QWidget* parent = nullptr);

    UserFiltersBar* filtersBar() const { return filters_; }
    QToolButton* previousPageButton() const { return previous_; }
    QToolButton* nextPageButton() const { return next_; }
    QLabel* pageLabel() const { return page_; }
    QPushButton* addButton() const { return add_; }

private:
    void renderList(const AsyncValue<std::vector<ManagedUser>>& list);
    void renderPager(const UserQueryParams& params);
    void showOffset(int offset);
    void deleteUser(const QString& id);
    QWidget* listOf(const std::vector<ManagedUser>& users);

    ProviderContainer& container_;
    ConsumerScope scope_;
    UserFiltersBar* filters_;
    QVBoxLayout* listArea_;
    QToolButton* previous_;
    QLabel* page_;
    QToolButton* next_;
    QPushButton* add_;
};

} // namespace morvik
