#pragma once

#include "app/core/presentation/registers/register_entry_dialog.h"
#include "app/features/transport/domain/transport_records.h"

#include <optional>

namespace morvik {

class ProviderContainer;

// A vehicle as a person picks it: "<name> (<number>, <n> seats)".
QString transportVehicleText(const Vehicle& vehicle);

// The pick of one of the working school's vehicles or drivers, starting
// on `start`. A required pick whose records cannot be read, or that has none, says so in place of the
// pick and cannot be saved; an optional one is then left out (nothing in the form to pick).
std::optional<RegisterEntryField> transportVehiclePick(ProviderContainer& container,
                                                       const std::optional<QString>& start, bool required);
std::optional<RegisterEntryField> transportDriverPick(ProviderContainer& container, const std::optional<QString>& start,
                                                      bool required);

} // namespace morvik
