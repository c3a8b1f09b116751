#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;
class RegisterListScreen;

// The school's transport routes in the simple form, as cards without action.
class TransportListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit TransportListScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RegisterListScreen* list() const { return list_; }

private:
    RegisterListScreen* list_;
};

} // namespace morvik
