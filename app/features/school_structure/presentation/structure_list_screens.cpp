#include "app/features/school_structure/presentation/structure_list_screens.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_refresh.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"
#include "app/features/school_structure/presentation/structure_paths.h"
#include "app/features/school_structure/presentation/structure_providers.h"
#include "app/features/school_structure/presentation/widgets/delete_dialog.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

const char* const cardName = "structureCard";

QToolButton* cardButton(const QString& icon, const QString& tooltip, const QColor& color, const QString& name) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(22, 22));
    button->setIcon(MaterialIcons::icon(icon, 22, color, ActiveTheme::data().colors.outline));
    return button;
}

// A search that replaces the whole query: the text, the first page of the defaults.
template <class P> std::function<void(const QString&)> searching(ProviderContainer& container, const P& provider) {
    return [&container, &provider](const QString& text) {
        container.notifier(provider).replace(StructureQueryParams{.searchQuery = text});
    };
}

template <class Repository, class Remove>
std::function<FailureOr<void>(const QString&)> removing(ProviderContainer& container,
                                                        const Provider<std::shared_ptr<Repository>>& provider,
                                                        Remove remove) {
    return [&container, &provider, remove](const QString& id) -> FailureOr<void> {
        return ((*container.read(provider)).*remove)(id);
    };
}

StructureCard schoolCard(const School& school) {
    return {school.id, school.schoolName, school.schoolCode, StructurePaths::child(StructurePaths::schoolsArea, school.id)};
}

StructureCard academicYearCard(const AcademicYear& year) {
    return {year.id, year.name, structureDateText(year.startDate) + QStringLiteral(" to ") + structureDateText(year.endDate),
            StructurePaths::child(StructurePaths::academicYears, year.id)};
}

StructureCard classCard(const ClassEntity& entity) {
    return {entity.id, entity.name, QStringLiteral("Display Order: ") + QString::number(entity.displayOrder),
            StructurePaths::child(StructurePaths::classes, entity.id)};
}

StructureCard sectionCard(const Section& section) {
    return {section.id, section.name, QStringLiteral("Class ID: ") + section.classId,
            StructurePaths::child(StructurePaths::sections, section.id)};
}

StructureCard subjectCard(const Subject& subject) {
    return {subject.id, subject.name,
            QStringLiteral("Code: ") + subject.code + QStringLiteral(" | Optional: ") +
                (subject.optional ? QStringLiteral("Yes") : QStringLiteral("No")),
            StructurePaths::child(StructurePaths::subjects, subject.id)};
}

} // namespace

QString structureDateText(const QDateTime& value) {
    return value.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

StructureListScreen::StructureListScreen(ProviderContainer& container, StructureListContent content, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), content_(std::move(content)),
      search_(new MorvikTextField({.hint = content_.searchHint,
                                   .onSubmitted = [this](const QString& text) { content_.search(text); },
                                   .prefixIcon = QStringLiteral("search")})),
      slot_(new ContentSlot), refresh_(new ListRefresh(*this, content_.reload)) {
    search_->setObjectName(QStringLiteral("structureSearch"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(search_, 1);
    top->addWidget(refresh_->makeButton());
    scaffold->column()->addLayout(top);
    scaffold->column()->addSpacing(16);
    scaffold->column()->addWidget(slot_, 1);
    if (auto* scroll = scaffold->findChild<QAbstractScrollArea*>()) refresh_->watch(*scroll);
}

std::vector<QWidget*> StructureListScreen::cards() const {
    std::vector<QWidget*> found;
    if (!slot_->content()) return found;
    for (QWidget* card : slot_->content()->findChildren<QWidget*>(QString::fromLatin1(cardName)))
        found.push_back(card);
    return found;
}

QAbstractButton* StructureListScreen::editButtonOf(QWidget& card) {
    return card.findChild<QAbstractButton*>(QStringLiteral("editButton"));
}

QAbstractButton* StructureListScreen::deleteButtonOf(QWidget& card) {
    return card.findChild<QAbstractButton*>(QStringLiteral("deleteButton"));
}

template <class Record> void StructureListScreen::bind(const auto& listProvider, StructureCard (*card)(const Record&)) {
    auto show = [this, card](const AsyncValue<std::vector<Record>>& list) {
        showAsyncContent(
            *slot_, list,
            [this, card](const std::vector<Record>& records) {
                if (records.empty()) return centredMessage(content_.emptyText);
                std::vector<StructureCard> cards;
                for (const Record& record : records)
                    cards.push_back(card(record));
                return cardsOf(cards);
            },
            FailureDisplay::kindAndMessage);
    };
    scope_.watch(listProvider, show);
    show(container_.read(listProvider));
}

QWidget* StructureListScreen::cardsOf(const std::vector<StructureCard>& cards) {
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const ColorScheme& colors = ActiveTheme::data().colors;
    for (const StructureCard& card : cards) {
        auto* buttons = new QWidget;
        auto* row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        QToolButton* edit = cardButton(QStringLiteral("edit"), QStringLiteral("Edit"), colors.onSurface,
                                       QStringLiteral("editButton"));
        QToolButton* remove = cardButton(QStringLiteral("delete_outline"), QStringLiteral("Delete"), colors.error,
                                         QStringLiteral("deleteButton"));
        row->addWidget(edit);
        row->addWidget(remove);
        connect(edit, &QToolButton::clicked, this,
                [this, route = card.editRoute] { container_.read(appRouterProvider)->go(route); });
        connect(remove, &QToolButton::clicked, this, [this, id = card.id] { confirmDelete(id); });
        auto* tile = new ListTile({.title = card.title, .subtitle = card.subtitle, .trailing = buttons});
        tile->setObjectName(QString::fromLatin1(cardName));
        column->addWidget(tile);
    }
    column->addStretch();
    return rows;
}

// Only a confirmed delete deletes; whatever its outcome the list loads again, and a failure says why.
void StructureListScreen::confirmDelete(const QString& id) {
    DeleteDialog::ask(*this, content_.dialogTitle, [this, id](std::optional<bool> confirmed) {
        if (!confirmed.value_or(false)) return;
        const FailureOr<void> outcome = content_.remove(id);
        if (!outcome) showSnackBar(*this, outcome.failure().message);
        content_.reload();
    });
}

SchoolListScreen::SchoolListScreen(ProviderContainer& container, QWidget* parent)
    : StructureListScreen(container,
                          {QStringLiteral("Search schools..."), QStringLiteral("No schools found."),
                           QStringLiteral("Delete School"), searching(container, schoolQueryParamsProvider),
                           invalidating(container, schoolListProvider),
                           removing(container, schoolRepositoryProvider, &SchoolRepository::deleteSchool)},
                          parent) {
    bind<School>(schoolListProvider, &schoolCard);
}

AcademicYearListScreen::AcademicYearListScreen(ProviderContainer& container, QWidget* parent)
    : StructureListScreen(
          container,
          {QStringLiteral("Search years..."), QStringLiteral("No academic years found."), QStringLiteral("Delete"),
           searching(container, academicYearQueryParamsProvider), invalidating(container, academicYearListProvider),
           removing(container, academicYearRepositoryProvider, &AcademicYearRepository::deleteAcademicYear)},
          parent) {
    bind<AcademicYear>(academicYearListProvider, &academicYearCard);
}

ClassListScreen::ClassListScreen(ProviderContainer& container, QWidget* parent)
    : StructureListScreen(container,
                          {QStringLiteral("Search classes..."), QStringLiteral("No classes found."),
                           QStringLiteral("Delete"), searching(container, classQueryParamsProvider),
                           invalidating(container, classListProvider),
                           removing(container, classRepositoryProvider, &ClassRepository::deleteClass)},
                          parent) {
    bind<ClassEntity>(classListProvider, &classCard);
}

SectionListScreen::SectionListScreen(ProviderContainer& container, QWidget* parent)
    : StructureListScreen(container,
                          {QStringLiteral("Search sections..."), QStringLiteral("No sections found."),
                           QStringLiteral("Delete"), searching(container, sectionQueryParamsProvider),
                           invalidating(container, sectionListProvider),
                           removing(container, sectionRepositoryProvider, &SectionRepository::deleteSection)},
                          parent) {
    bind<Section>(sectionListProvider, &sectionCard);
}

SubjectListScreen::SubjectListScreen(ProviderContainer& container, QWidget* parent)
    : StructureListScreen(container,
                          {QStringLiteral("Search subjects..."), QStringLiteral("No subjects found."),
                           QStringLiteral("Delete"), searching(container, subjectQueryParamsProvider),
                           invalidating(container, subjectListProvider),
                           removing(container, subjectRepositoryProvider, &SubjectRepository::deleteSubject)},
                          parent) {
    bind<Subject>(subjectListProvider, &subjectCard);
}

} // namespace morvik
