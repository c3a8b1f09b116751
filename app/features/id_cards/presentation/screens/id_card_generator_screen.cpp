/*
 * Shows a filter pane beside a live list of people and sends the chosen ones to the preview. The
 * filter provider holds the choices: the fields write to it, and its changes come back through
 * render, which subscribes to the people of the chosen type. Their state reaches showPeople, which
 * switches between progress, message and list. Only the type decides who is listed; the class and
 * section are kept in the filter without narrowing the list.
 */
#include "app/features/id_cards/presentation/screens/id_card_generator_screen.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/id_cards/presentation/id_card_paths.h"
#include "app/features/id_cards/presentation/widgets/id_card_people_list.h"
#include "app/features/school_structure/presentation/widgets/structure_choice_fields.h"

#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {

const QString idCardTypeKey = QStringLiteral("type");
const QString idCardClassKey = QStringLiteral("class");
const QString idCardSectionKey = QStringLiteral("section");
const QString idCardStudentType = QStringLiteral("Student");

} // namespace

IdCardGeneratorScreen::IdCardGeneratorScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container) {
    setObjectName(QStringLiteral("idCardGeneratorScreen"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(24);
    // The pane comes first because render, called at the end of the constructor, sets the fields
    // created in it.
    row->addWidget(filterPane(), 0);

    auto* states = new QWidget;
    states_ = new QStackedLayout(states);
    // The order of adding fixes the page numbers used throughout: 0 is the progress, 1 the message
    // and 2 the list.
    states_->addWidget(centredBusyIndicator());
    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("idCardListMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    states_->addWidget(message_);
    model_ = new IdCardPeopleModel;
    auto* delegate = new IdCardPersonDelegate;
    list_ = idCardPeopleListView(model_, delegate);
    connect(delegate, &IdCardPersonDelegate::generateRequested, this, [this](const QModelIndex& index) {
        const std::vector<IdCardPerson>& listed = model_->people();
        // The row is checked against the current people, so an index that does not fit them, such
        // as row 5 of 3 people, does nothing.
        if (index.row() < 0 || static_cast<std::size_t>(index.row()) >= listed.size()) return;
        preview({listed[static_cast<std::size_t>(index.row())]});
    });
    states_->addWidget(list_);
    row->addWidget(states, 1);

    scope_.watch(idCardFilterProvider, [this](const IdCardFilterState& filter) { render(filter); });
    render(container.read(idCardFilterProvider));
}

// The list's subscription ends before the widgets it fills go.
IdCardGeneratorScreen::~IdCardGeneratorScreen() {
    people_.cancel();
}

QWidget* IdCardGeneratorScreen::filterPane() {
    ProviderContainer& container = scope_.container();
    const IdCardFilterState filter = container.read(idCardFilterProvider);
    const auto setFilter = [&container](const QString& key, const QString& value) {
        container.notifier(idCardFilterProvider).setFilter(key, value);
    };
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("idCardFilters"));
    pane->setFixedWidth(filterPaneWidth);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(sectionHeading(QStringLiteral("Filters"), 18));
    std::vector<DropdownItem<QString>> types;
    for (const QString& type : {idCardStudentType, QStringLiteral("Teacher"), QStringLiteral("Staff")})
        types.push_back({type, type});
    type_ = new AppDropdownField<QString>(
        {.label = QStringLiteral("Type"),
         .value = filter.value(idCardTypeKey),
         .items = std::move(types),
         .onChanged = [setFilter](const QString& type) { setFilter(idCardTypeKey, type); }});
    column->addWidget(type_);
    classSection_ = new ClassSectionChoice;
    bindClassSectionChoice(scope_, *classSection_);
    // The stored choice is set before the signal is connected, so that restoring it is not written
    // back to the filter as if the user had changed it.
    classSection_->choose(filter.value(idCardClassKey), filter.value(idCardSectionKey));
    connect(classSection_, &ClassSectionChoice::choiceChanged, this, [this, setFilter] {
        // No class or no section is stored as empty text. These are two separate changes of the
        // filter, but render keeps the running list for both since the type stays the same.
        setFilter(idCardClassKey, classSection_->classId().value_or(QString()));
        setFilter(idCardSectionKey, classSection_->sectionId().value_or(QString()));
    });
    column->addWidget(classSection_);
    // A button reads a single & as the mark of a shortcut key, so && is what shows one.
    column->addWidget(new IconPushButton(ButtonKind::filled, QStringLiteral("print"),
                                         QStringLiteral("Preview && Print"), [this] { preview(chosenPeople()); }));
    column->addStretch(1);
    return pane;
}

void IdCardGeneratorScreen::render(const IdCardFilterState& filter) {
    const QString type = filter.value(idCardTypeKey);
    type_->setValue(type);
    classSection_->setVisible(type == idCardStudentType);
    // A change of class or section ends here, which spares the list a new subscription and a
    // return to the progress page. A subscription that is no longer active is renewed even for the
    // same type.
    if (type == listedType_ && people_.isActive()) return;
    listedType_ = type;
    states_->setCurrentIndex(0);
    ProviderContainer& container = scope_.container();
    people_ = container.watch(idCardPeopleProvider(type),
                              [this](const AsyncValue<std::vector<IdCardPerson>>& people) { showPeople(people); });
    // The people may already be loaded by now, so the present state is shown at once rather than
    // at the next change.
    showPeople(container.read(idCardPeopleProvider(type)));
}

void IdCardGeneratorScreen::showPeople(const AsyncValue<std::vector<IdCardPerson>>& people) {
    people.when([this] { states_->setCurrentIndex(0); },
                [this](const Failure& failure) {
                    message_->setText(QStringLiteral("Error: ") + failure.message);
                    states_->setCurrentIndex(1);
                },
                [this](const std::vector<IdCardPerson>& listed) {
                    if (listed.empty()) {
                        // The model keeps its former rows here, as it does on an error, so its
                        // contents alone do not tell what is on show.
                        message_->setText(QStringLiteral("No records found."));
                        states_->setCurrentIndex(1);
                        return;
                    }
                    model_->setPeople(listed);
                    states_->setCurrentIndex(2);
                });
}

std::vector<IdCardPerson> IdCardGeneratorScreen::chosenPeople() const {
    const std::vector<IdCardPerson>& listed = model_->people();
    // Rows left in the model from an earlier list must not be previewed while the progress or a
    // message is shown.
    if (states_->currentIndex() != 2) return {};
    QModelIndexList rows = list_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return listed;
    // The selection need not come in list order: rows clicked as 4, then 1 are previewed as 1,
    // then 4.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<IdCardPerson> chosen;
    for (const QModelIndex& row : rows)
        chosen.push_back(listed[static_cast<std::size_t>(row.row())]);
    return chosen;
}

void IdCardGeneratorScreen::preview(std::vector<IdCardPerson> people) {
    scope_.container().read(appRouterProvider)->push(IdCardPaths::preview, std::move(people));
}

QString IdCardGeneratorScreen::listMessage() const {
    return states_->currentIndex() == 1 ? message_->text() : QString();
}

} // namespace morvik
