#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QComboBox;

namespace morvik {

class MorvikTextField;
class ProviderContainer;
struct UserQueryParams;

// The search field (applied on Enter), the role choice and the status choice of the user list. Each
// change keeps the other filters and goes back to the first page.
class UserFiltersBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 16;
    static constexpr int searchMaxWidth = 250;

    explicit UserFiltersBar(ProviderContainer& container, QWidget* parent = nullptr);

    MorvikTextField* searchField() const { return search_; }
    QComboBox* roleChoice() const { return role_; }
    QComboBox* statusChoice() const { return status_; }

private:
    void showFilters(const UserQueryParams& params);
    void change(const std::function<void(UserQueryParams&)>& edit);

    ProviderContainer& container_;
    MorvikTextField* search_;
    QComboBox* role_;
    QComboBox* status_;
};

} // namespace morvik
