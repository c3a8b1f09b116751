#pragma once

#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/state/async_value.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;

namespace morvik {

class MorvikTextField;

// Several records a person ticks by name from a list (classes, sections, people); the screen gets their
// ids in the order they were ticked. A filter field narrows a long list without untick anything. While the
// list loads it shows a thin progress bar, a failed read its error, an empty list its own text.
class ChoiceChecklist final : public QWidget {
    Q_OBJECT

public:
    struct Options {
        QString heading;
        QString emptyText;
        QString filterLabel{}; // a filter field above the list when set
    };

    explicit ChoiceChecklist(Options options, QWidget* parent = nullptr);

    // Shows what can be ticked; ticks of records still offered stay, others go.
    void setChoices(const AsyncValue<std::vector<NamedChoice>>& choices);
    // Ticks or unticks the record of `id` (nothing for an id not offered).
    void setChosen(const QString& id, bool chosen);
    void clearChosen();

    const QStringList& chosenIds() const { return chosen_; }
    // What shows instead of the list: the error, the empty text, or nothing.
    QString note() const;
    bool isLoading() const;
    MorvikTextField* filterField() const { return filter_; }
    QListWidget* list() const { return list_; }

Q_SIGNALS:
    void chosenChanged();

private:
    void applyFilter();
    void itemToggled(QListWidgetItem* item);

    Options options_;
    QStringList chosen_;
    MorvikTextField* filter_ = nullptr;
    QListWidget* list_;
    QLabel* note_;
    QProgressBar* loading_;
};

} // namespace morvik
