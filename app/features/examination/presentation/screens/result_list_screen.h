#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <memory>

class QComboBox;

namespace morvik {

class ProviderContainer;

// The student results page: a title, the examination in view (chosen from the school's examinations) and
// the marksheet export, which saves the report cards of that examination as one PDF, a page per student.
class ResultListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ResultListScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // Saves the report cards of the examination in view; says why not when there are none yet.
    void exportMarksheets();

private:
    void fillExaminations();
    void watchCards();

    ProviderContainer& container_;
    ConsumerScope examinations_;
    std::unique_ptr<ConsumerScope> cards_;
    QComboBox* examChoice_;
};

} // namespace morvik
