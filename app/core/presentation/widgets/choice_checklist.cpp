/*
 * Shows named records as checkable rows and keeps the ticked ids in chosen_, in the order of
 * ticking. A tick by hand or through setChosen reaches chosen_ by the same path, the list's
 * itemChanged signal and itemToggled. setChoices is the exception: it rebuilds the rows with that
 * signal blocked, then drops ids no longer offered.
 */
#include "app/core/presentation/widgets/choice_checklist.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/screen_states.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {

constexpr int choiceIdRole = Qt::UserRole;
// The ceiling for the list's height, frame included. With rows of 20 pixels and a frame of 1,
// three rows take 62 pixels, while ten would need 202 and are held to 168.
constexpr int choiceListHeight = 168;

} // namespace

ChoiceChecklist::ChoiceChecklist(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), list_(new QListWidget), note_(new QLabel),
      loading_(new QProgressBar) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(sectionHeading(options_.heading));
    if (!options_.filterLabel.isEmpty()) {
        filter_ = new MorvikTextField({.label = options_.filterLabel,
                                       .prefixIcon = QStringLiteral("search"),
                                       .onChanged = [this](const QString&) { applyFilter(); }});
        column->addWidget(filter_);
    }
    // An empty range makes the bar a busy indicator with no percentage.
    loading_->setRange(0, 0);
    loading_->setTextVisible(false);
    loading_->setMaximumHeight(3);
    column->addWidget(loading_);
    note_->setWordWrap(true);
    column->addWidget(note_);
    list_->setFixedHeight(choiceListHeight);
    list_->setUniformItemSizes(true);
    connect(list_, &QListWidget::itemChanged, this, &ChoiceChecklist::itemToggled);
    column->addWidget(list_);
    setChoices(AsyncValue<std::vector<NamedChoice>>::loading());
}

void ChoiceChecklist::setChoices(const AsyncValue<std::vector<NamedChoice>>& choices) {
    loading_->setVisible(choices.isLoading());
    // Only a first load hides the list. A reload that still carries a value goes on below, so its
    // rows stay in view under the progress bar.
    if (choices.isLoading() && !choices.hasValue()) {
        note_->hide();
        list_->hide();
        return;
    }
    // A failure leaves chosen_ as it is, so the ticks are there again if the next load still
    // offers those records.
    if (choices.hasError()) {
        note_->setText(QStringLiteral("Error: ") + choices.failure().message);
        note_->show();
        list_->hide();
        return;
    }
    const std::vector<NamedChoice>& offered = choices.value();
    QStringList kept;
    {
        // Setting check states would otherwise run itemToggled for the rows, reordering chosen_
        // and signalling in the middle of the rebuild.
        const QSignalBlocker quiet(list_);
        list_->clear();
        for (const NamedChoice& choice : offered) {
            auto* item = new QListWidgetItem(choice.name, list_);
            item->setData(choiceIdRole, choice.id);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(chosen_.contains(choice.id) ? Qt::Checked : Qt::Unchecked);
        }
        // Walking the old ids, not the offered rows, preserves the order of ticking: with b, a, c
        // chosen and a, b offered, b, a remains.
        for (const QString& id : chosen_)
            if (std::ranges::any_of(offered, [&id](const NamedChoice& choice) { return choice.id == id; })) kept << id;
    }
    const bool changed = kept != chosen_;
    chosen_ = kept;
    note_->setText(options_.emptyText);
    note_->setVisible(offered.empty());
    list_->setVisible(!offered.empty());
    // A short list takes only the rows it has; a long one scrolls within its height.
    if (!offered.empty())
        list_->setFixedHeight(
            std::min(choiceListHeight, list_->sizeHintForRow(0) * list_->count() + 2 * list_->frameWidth()));
    // The rows are new and all visible, so text already in the filter must be applied again. The
    // signal comes last, when listeners can read the finished state.
    applyFilter();
    if (changed) Q_EMIT chosenChanged();
}

void ChoiceChecklist::setChosen(const QString& id, bool chosen) {
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        if (item->data(choiceIdRole).toString() == id) item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    }
}

void ChoiceChecklist::clearChosen() {
    // Works on a copy, because each untick removes its id from chosen_ through itemToggled.
    // Listeners get one signal per id.
    const QStringList chosen = chosen_;
    for (const QString& id : chosen)
        setChosen(id, false);
}

QString ChoiceChecklist::note() const {
    // isHidden() tells whether the label itself was hidden; isVisible() would also be false while
    // the window is not yet shown.
    return note_->isHidden() ? QString() : note_->text();
}

bool ChoiceChecklist::isLoading() const {
    return !loading_->isHidden();
}

void ChoiceChecklist::applyFilter() {
    const QString wanted = filter_ ? filter_->text().trimmed() : QString();
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        // Hiding a row leaves its check state alone, so filtered-out records stay chosen. The
        // match is anywhere in the name: "an" finds "Hanna".
        item->setHidden(!wanted.isEmpty() && !item->text().contains(wanted, Qt::CaseInsensitive));
    }
}

void ChoiceChecklist::itemToggled(QListWidgetItem* item) {
    const QString id = item->data(choiceIdRole).toString();
    // Removing before appending rules out duplicates and puts a record ticked again at the end: a,
    // b, then a off and on gives b, a.
    chosen_.removeAll(id);
    if (item->checkState() == Qt::Checked) chosen_ << id;
    Q_EMIT chosenChanged();
}

} // namespace morvik
