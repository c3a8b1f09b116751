#pragma once

#include "app/core/presentation/registers/register_list_screen.h"

namespace morvik {

// The school's terms, each with its span and an edit button, and the button that adds one; refreshed by
// the gesture, Refresh or F5.
class TermListScreen final : public RegisterListScreen {
    Q_OBJECT

public:
    explicit TermListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// The school's exams, each with its description over its span, and the button that adds one.
class ExamListScreen final : public RegisterListScreen {
    Q_OBJECT

public:
    explicit ExamListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace morvik
