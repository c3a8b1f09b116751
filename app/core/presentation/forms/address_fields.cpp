/*
 * Configures searchable dropdowns whose suggestions come from master data. Each request first
 * waits for the data to load and then runs one search method on it. City, state and country share
 * one set-up that differs only in label and search method. District has its own, because its
 * search also depends on the state field.
 */
#include "app/core/presentation/forms/address_fields.h"

#include "app/core/forms/text_controller.h"
#include "app/core/forms/validation_engine.h"
#include "app/core/master_data/master_data_service.h"

#include <QtCore/QPointer>

namespace morvik {

namespace {

// Suggestions from a master data search, once the data is loaded.
SuggestionSource afterLoad(MasterDataService& masterData,
                           std::function<QStringList(const MasterDataService&, const QString&)> search) {
    // The service is captured by reference and must outlive the field. The typed text is copied,
    // since the search may run after this call has returned.
    return [&masterData, search = std::move(search)](const QString& text) {
        // With a sync launch the search runs at once if the data is already loaded, otherwise in
        // the thread that completes the load. If the load ends in an exception, the search is
        // skipped and the exception passes on to the returned future.
        return masterData.ensureLoaded().then(QtFuture::Launch::Sync,
                                              [&masterData, search, text] { return search(masterData, text); });
    };
}

FieldValidator requiredAs(const QString& label) {
    return [label](const QString& text) { return ValidationEngine::required(text, label); };
}

// The member pointer selects the search, so another required field needs only a label and a
// method.
SearchableDropdownOptions requiredAddressField(const QString& label, TextController* controller,
                                               MasterDataService& masterData,
                                               QStringList (MasterDataService::*search)(const QString&) const) {
    // Only the visible label gets the asterisk: the field shows "City *", while the validator is
    // given "City".
    return {.label = label + QStringLiteral(" *"),
            .controller = controller,
            .options = afterLoad(masterData, [search](const MasterDataService& data,
                                                      const QString& text) { return (data.*search)(text); }),
            .validator = requiredAs(label)};
}

} // namespace

CityField::CityField(TextController* controller, MasterDataService& masterData, QWidget* parent)
    : SearchableDropdown(
          requiredAddressField(QStringLiteral("City"), controller, masterData, &MasterDataService::searchCities),
          parent) {}

StateField::StateField(TextController* controller, MasterDataService& masterData, QWidget* parent)
    : SearchableDropdown(
          requiredAddressField(QStringLiteral("State"), controller, masterData, &MasterDataService::searchStates),
          parent) {}

CountryField::CountryField(TextController* controller, MasterDataService& masterData, QWidget* parent)
    : SearchableDropdown(
          requiredAddressField(QStringLiteral("Country"), controller, masterData, &MasterDataService::searchCountries),
          parent) {}

// No validator is set, which makes this field optional.
DistrictField::DistrictField(TextController* controller, TextController* stateController, MasterDataService& masterData,
                             QWidget* parent)
    : SearchableDropdown({.label = QStringLiteral("District"),
                          .controller = controller,
                          .options = afterLoad(masterData,
                                               [state = QPointer<TextController>(stateController)](
                                                   const MasterDataService& data, const QString& text) {
                                                   // The state is read at each search, so a changed
                                                   // state affects the next suggestions. The guarded
                                                   // pointer turns null once its controller is
                                                   // destroyed, and an empty state is then passed.
                                                   return data.searchDistricts(text, state ? state->text() : QString());
                                               })},
                         parent) {}

} // namespace morvik
