/*
 * Builds the form fields in which a person picks a vehicle or a driver. Both public functions hand
 * transportPick the repository method to call, the field's shape, the text for an empty list and a
 * way to show one record. transportPick reads the records once, while the field is built, and
 * turns them into picks, a failure text or no field at all. Callers must therefore expect an empty
 * result when the pick is not required.
 */
#include "app/features/transport/presentation/transport_entry_fields.h"

#include "app/core/errors/failure.h"
#include "app/features/transport/presentation/transport_providers.h"

namespace morvik {

namespace {

// The records of the working school that `read` gives, as picks by id with their shown texts.
template <class Record, class Shown>
std::optional<RegisterEntryField>
transportPick(ProviderContainer& container, FailureOr<std::vector<Record>> (TransportRepository::*read)(const QString&),
              RegisterFieldShape shape, const QString& none, Shown shown) {
    const std::shared_ptr<TransportRepository> repository = container.read(transportRepositoryProvider);
    const std::optional<QString> school = container.read(transportSchoolIdProvider);
    // `shape` is moved from here on, so the code below asks field.shape whether the pick is
    // required.
    RegisterEntryField field{.shape = std::move(shape)};
    // The repository is tested first, so with neither a database nor a school the database failure
    // is the one reported. The method pointer is called only when both are there.
    FailureOr<std::vector<Record>> records =
        !repository ? FailureOr<std::vector<Record>>(documentDatabaseUnavailable())
        : school    ? ((*repository).*read)(*school)
                    : FailureOr<std::vector<Record>>(ServerFailure(QStringLiteral("No school in effect")));
    if (records)
        for (const Record& record : *records)
            field.picks.push_back({record.id, shown(record)});
    if (!field.picks.empty()) return field;
    // Reached both when the read failed and when it gave no records; an optional field treats the
    // two alike.
    if (!field.shape.required) return std::nullopt;
    // A read that worked but found nothing shows `none`, such as "No vehicles found."; a failed
    // read shows its own message.
    field.picksFailure = records ? none : records.failure().message;
    return field;
}

} // namespace

QString transportVehicleText(const Vehicle& vehicle) {
    return QStringLiteral("%1 (%2, %3 seats)").arg(vehicle.vehicleName, vehicle.vehicleNumber).arg(vehicle.capacity);
}

// A missing `start` becomes an empty text, which stands for no pick made yet.
std::optional<RegisterEntryField> transportVehiclePick(ProviderContainer& container,
                                                       const std::optional<QString>& start, bool required) {
    return transportPick<Vehicle>(container, &TransportRepository::getVehicles,
                                  {.label = QStringLiteral("Vehicle"),
                                   .key = QStringLiteral("vehicleId"),
                                   .required = required,
                                   .start = start.value_or(QString())},
                                  QStringLiteral("No vehicles found."), &transportVehicleText);
}

std::optional<RegisterEntryField> transportDriverPick(ProviderContainer& container, const std::optional<QString>& start,
                                                      bool required) {
    return transportPick<Driver>(container, &TransportRepository::getDrivers,
                                 {.label = QStringLiteral("Driver"),
                                  .key = QStringLiteral("driverId"),
                                  .required = required,
                                  .start = start.value_or(QString())},
                                 QStringLiteral("No drivers found."), [](const Driver& driver) { return driver.name; });
}

} // namespace morvik
