#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

class ProviderContainer;
class RegisterListScreen;

// The school's hostel rooms, as cards without action.
class HostelListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit HostelListScreen(ProviderContainer& container, QWidget* parent = nullptr);
    RegisterListScreen* list() const { return list_; }

private:
    RegisterListScreen* list_;
};

} // namespace morvik
