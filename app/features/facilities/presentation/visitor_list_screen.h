#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;
class RegisterListScreen;

// The school's visitor log: a visitor inside ends with an exit button that changes nothing yet, one who
// left with a green check mark.
class VisitorListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit VisitorListScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RegisterListScreen* list() const { return list_; }

private:
    RegisterListScreen* list_;
};

} // namespace morvik
