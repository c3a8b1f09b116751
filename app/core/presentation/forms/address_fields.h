#pragma once

#include "app/core/presentation/forms/searchable_dropdown.h"

namespace morvik {

class MasterDataService;

// The address fields of the record forms: type-ahead fields whose suggestions come from master data
// (once it is loaded; until then, or when it failed to load, there are none and any text may be typed).

// "City *", required.
class CityField final : public SearchableDropdown {
    Q_OBJECT
public:
    CityField(TextController* controller, MasterDataService& masterData, QWidget* parent = nullptr);
};

// "State *", required.
class StateField final : public SearchableDropdown {
    Q_OBJECT
public:
    StateField(TextController* controller, MasterDataService& masterData, QWidget* parent = nullptr);
};

// "Country *", required.
class CountryField final : public SearchableDropdown {
    Q_OBJECT
public:
    CountryField(TextController* controller, MasterDataService& masterData, QWidget* parent = nullptr);
};

// "District", optional; suggests the districts of whatever state the state field holds at the moment.
class DistrictField final : public SearchableDropdown {
    Q_OBJECT
public:
    DistrictField(TextController* controller, TextController* stateController, MasterDataService& masterData,
                  QWidget* parent = nullptr);
};

} // namespace morvik
