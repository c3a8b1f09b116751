#pragma once

#include "app/core/state/async_value.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/id_cards/domain/id_card_person.h"
#include "app/features/id_cards/presentation/id_card_providers.h"

#include <QtWidgets/QWidget>

#include <vector>

class QLabel;
class QListView;
class QStackedLayout;

namespace morvik {

template <class T> class AppDropdownField;
class ClassSectionChoice;
class IdCardPeopleModel;

// The "Filters" pane (the type; for students the class and section, chosen from the school's lists; the
// way to the preview) beside the people of the chosen type within the school in effect, every one of
// them, live, each with "Generate Single". A click on a row chooses it (or leaves it again); "Preview &
// Print" opens the cards of the people chosen, or of everyone listed when nobody is, "Generate Single"
// that row's card. The list shows its progress, "Error: " and the error, or "No records found.".
class IdCardGeneratorScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int filterPaneWidth = 250;

    explicit IdCardGeneratorScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~IdCardGeneratorScreen() override;

    AppDropdownField<QString>* typeField() const { return type_; }
    ClassSectionChoice* classSection() const { return classSection_; }
    QListView* list() const { return list_; }
    IdCardPeopleModel* model() const { return model_; }
    // The centred text shown in place of the list; empty while the list (or the progress) shows.
    QString listMessage() const;
    // Whose cards "Preview & Print" makes: the chosen rows in list order, else every row listed.
    std::vector<IdCardPerson> chosenPeople() const;

private:
    QWidget* filterPane();
    void render(const IdCardFilterState& filter);
    void showPeople(const AsyncValue<std::vector<IdCardPerson>>& people);
    void preview(std::vector<IdCardPerson> people);

    ConsumerScope scope_;
    Subscription people_;
    QString listedType_;
    AppDropdownField<QString>* type_ = nullptr;
    ClassSectionChoice* classSection_ = nullptr;
    QStackedLayout* states_ = nullptr;
    QLabel* message_ = nullptr;
    QListView* list_ = nullptr;
    IdCardPeopleModel* model_ = nullptr;
};

} // namespace morvik
