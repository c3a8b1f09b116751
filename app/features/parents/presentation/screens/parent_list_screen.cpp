#include "app/features/parents/presentation/screens/parent_list_screen.h"

#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/presentation/widgets/selection_bar.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/parents/presentation/parent_paths.h"
#include "app/features/parents/presentation/parent_providers.h"
#include "app/features/parents/presentation/screens/parent_bulk_actions.h"
#include "app/features/parents/presentation/widgets/parent_avatar.h"

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const char* const parentEditName = "editButton";

} // namespace

ParentQueryParams parentListParams(std::optional<QString> searchQuery, bool archived) {
    ParentQueryParams params;
    params.searchQuery = std::move(searchQuery);
    params.archived = archived;
    return params;
}

QString parentPairName(const Parent& parent) {
    return parent.fatherName + QStringLiteral(" & ") + parent.motherName;
}

ParentListScreen::ParentListScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), bar_(new ContentSlot),
      search_(new MorvikTextField({.hint = QStringLiteral("Search by Father/Mother Name, Parent ID..."),
                                   .onSubmitted = [this](const QString& text) { search(text); },
                                   .prefixIcon = QStringLiteral("search")})),
      slot_(new ContentSlot), refresh_(new ListRefresh(*this, invalidating(container, parentListProvider))) {
    setObjectName(QStringLiteral("parentListScreen"));
    search_->setObjectName(QStringLiteral("parentSearch"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    scaffold->column()->addWidget(bar_);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(search_, 1);
    top->addWidget(refresh_->makeButton());
    scaffold->column()->addLayout(top);
    scaffold->column()->addSpacing(16);
    scaffold->column()->addWidget(slot_, 1);
    if (auto* scroll = scaffold->findChild<QAbstractScrollArea*>()) refresh_->watch(*scroll);

    scope_.watch(parentListProvider, [this](const auto&) { showState(); });
    scope_.watch(selectedParentsProvider, [this](const auto&) { showState(); });
    showState();
    // The archived list shares the parameters; coming from it the list asks for the active parents.
    QTimer::singleShot(0, this, [this] {
        const ParentQueryParams params = container_.read(parentQueryParamsProvider);
        if (!params.archived) return;
        container_.notifier(parentQueryParamsProvider).setParams(parentListParams(params.searchQuery, false));
    });
}

void ParentListScreen::search(const QString& text) {
    // As typed: a trailing blank is part of the search, and an empty text searches for nothing.
    const bool archived = container_.read(parentQueryParamsProvider).archived;
    container_.notifier(parentQueryParamsProvider)
        .setParams(parentListParams(text.isEmpty() ? std::nullopt : std::optional<QString>(text), archived));
}

SelectionBar* ParentListScreen::selectionBar() const {
    return qobject_cast<SelectionBar*>(bar_->content());
}

QAbstractButton* ParentListScreen::editButtonOf(ListTile& card) {
    return card.findChild<QAbstractButton*>(QString::fromLatin1(parentEditName));
}

void ParentListScreen::showState() {
    // The route admits `parentView` too; choosing and the bulk action are for those who may change parents.
    const bool manage = mayManageParents(container_);
    const QStringList selected = manage ? container_.read(selectedParentsProvider) : QStringList();
    if (selected.isEmpty()) {
        bar_->setContent(nullptr);
    } else {
        bar_->setContent(new SelectionBar(int(selected.size()),
                                          {{.label = QStringLiteral("Archive"),
                                            .icon = QStringLiteral("archive"),
                                            .onPressed =
                                                [this] {
                                                    runParentBulkAction(
                                                        *this, container_,
                                                        {.title = QStringLiteral("Bulk Archive"),
                                                         .message = QStringLiteral("Archive selected parents?")},
                                                        &ParentRepository::bulkArchive);
                                                }}},
                                          [this] { container_.notifier(selectedParentsProvider).clear(); }));
    }
    cards_.clear();
    const AsyncValue<std::vector<Parent>> list = container_.read(parentListProvider);
    list.when([this] { slot_->setContent(centredBusyIndicator()); },
              [this](const Failure& failure) {
                  slot_->setContent(centredMessage(QStringLiteral("Error: ") + failure.toString()));
              },
              [this, &selected, manage](const std::vector<Parent>& parents) {
                  if (parents.empty()) {
                      slot_->setContent(centredMessage(QStringLiteral("No parents found.")));
                      return;
                  }
                  auto* rows = new QWidget;
                  auto* column = new QVBoxLayout(rows);
                  column->setContentsMargins(0, 0, 0, 0);
                  column->setSpacing(8);
                  for (const Parent& parent : parents)
                      column->addWidget(cardOf(parent, selected, manage));
                  column->addStretch();
                  slot_->setContent(rows);
              });
}

QWidget* ParentListScreen::cardOf(const Parent& parent, const QStringList& selected, bool manage) {
    const QString id = parent.id;
    QToolButton* edit =
        iconToolButton(QStringLiteral("edit"), QStringLiteral("Edit"), QString::fromLatin1(parentEditName));
    connect(edit, &QToolButton::clicked, this,
            [this, id] { container_.read(appRouterProvider)->go(ParentPaths::edit(id)); });
    const bool selecting = !selected.isEmpty();
    ListTileOptions options;
    options.leading = parentAvatar(20, 24);
    options.title = parentPairName(parent);
    options.subtitle =
        QStringLiteral("ID: ") + parent.parentId + QStringLiteral(" | Contact: ") + parent.primaryContactNumber;
    options.trailing = edit;
    options.onTap = [this, id, selecting] {
        if (selecting)
            container_.notifier(selectedParentsProvider).toggle(id);
        else
            container_.read(appRouterProvider)->go(ParentPaths::details(id));
    };
    auto* tile = new ListTile(std::move(options));
    tile->setObjectName(QStringLiteral("parentCard"));
    if (manage) tile->card()->setOnLongPress([this, id] { container_.notifier(selectedParentsProvider).toggle(id); });
    tile->card()->setHighlighted(selected.contains(id));
    cards_.push_back(tile);
    return tile;
}

} // namespace morvik
