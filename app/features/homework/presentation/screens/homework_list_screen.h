#pragma once

#include "app/core/presentation/registers/register_list_screen.h"

namespace morvik {

// The school's homework, each with its due day and subject and a way into its edit form.
class HomeworkListScreen final : public RegisterListScreen {
    Q_OBJECT

public:
    explicit HomeworkListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
