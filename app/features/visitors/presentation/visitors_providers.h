#pragma once

#include "app/core/registers/register_list_notifier.h"
#include "app/features/visitors/domain/visitors_repository.h"

#include <memory>

namespace morvik {

// The gate registers of the school in effect for the signed-in user, built again when either changes.
// Null without a document database.
extern const Provider<std::shared_ptr<VisitorsRepository>> visitorsRepositoryProvider;

class VisitorsNotifier final : public RegisterListNotifier<VisitorsRepository, VisitorEntry> {
public:
    VisitorsNotifier();
    FailureOr<void> saveVisitor(const VisitorEntry& entry);
};
extern const NotifierProvider<VisitorsNotifier> visitorsProvider;

class GatePassNotifier final : public RegisterListNotifier<VisitorsRepository, GatePass> {
public:
    GatePassNotifier();
    FailureOr<void> saveGatePass(const GatePass& pass);
};
extern const NotifierProvider<GatePassNotifier> gatePassProvider;

class StaffExitNotifier final : public RegisterListNotifier<VisitorsRepository, StaffExit> {
public:
    StaffExitNotifier();
    FailureOr<void> saveStaffExit(const StaffExit& exit);
};
extern const NotifierProvider<StaffExitNotifier> staffExitProvider;

} // namespace morvik
