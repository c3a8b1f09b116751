#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// Columns of the school's figures (4 from 1000 logical pixels, 2 from 600, else 1) and of its classes
// (4 from 900, 2 from 600, else 1).
int schoolAdminFigureColumns(double width);
int schoolAdminClassColumns(double width);

// A school administrator's home (also the previewed school's for the platform operator): the school's
// figures, quick actions, classes and latest activity, each section loading and failing on its own.
class SchoolAdminDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int figureSpacing = 16;
    static constexpr int classSpacing = 12;

    explicit SchoolAdminDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* figures() const { return figures_; }
    ContentSlot* classes() const { return classes_; }
    ContentSlot* activity() const { return activity_; }

private:
    QWidget* buildQuickActions();
    void renderFigures();
    void renderClasses();
    void renderActivity();

    ConsumerScope scope_;
    ContentSlot* figures_;
    ContentSlot* classes_;
    ContentSlot* activity_;
};

} // namespace morvik
