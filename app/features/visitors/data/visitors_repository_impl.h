#pragma once

#include "app/core/registers/cloud_register.h"
#include "app/features/visitors/domain/visitors_repository.h"

namespace morvik {

// The gate registers over visitor_entries, visitor_gatepasses and visitor_staffexits: each list is the
// school in effect's whole register (nothing is read without a school in effect), and a save writes the
// record whole under its id with that school, for holders of visitorsManage only.
class VisitorsRepositoryImpl final : public VisitorsRepository {
public:
    VisitorsRepositoryImpl(DocumentDatabase database, RegisterAccessSources access);

    FailureOr<std::vector<VisitorEntry>> getVisitors() override;
    FailureOr<void> saveVisitor(const VisitorEntry& entry) override;
    FailureOr<std::vector<GatePass>> getGatePasses() override;
    FailureOr<void> saveGatePass(const GatePass& pass) override;
    FailureOr<std::vector<StaffExit>> getStaffExits() override;
    FailureOr<void> saveStaffExit(const StaffExit& exit) override;

private:
    CloudRegister<VisitorEntry> visitors_;
    CloudRegister<GatePass> gatePasses_;
    CloudRegister<StaffExit> staffExits_;
};

} // namespace morvik
