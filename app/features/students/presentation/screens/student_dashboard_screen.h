#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <optional>

namespace morvik {

class FlowLayout;
struct AppUser;

// The student register's entry: one tile per way in, as the signed-in user's permissions allow.
class StudentDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    explicit StudentDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

private:
    void showTiles(const std::optional<AppUser>& user);

    ProviderContainer& container_;
    ConsumerScope scope_;
    QWidget* holder_;
    FlowLayout* flow_;
};

} // namespace morvik
