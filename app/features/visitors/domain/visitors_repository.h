#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/visitors/domain/visitor_records.h"

#include <vector>

namespace morvik {

// The three registers of the school gate, each the whole register of the school in effect.
class VisitorsRepository {
public:
    virtual ~VisitorsRepository() = default;

    virtual FailureOr<std::vector<VisitorEntry>> getVisitors() = 0;
    virtual FailureOr<void> saveVisitor(const VisitorEntry& entry) = 0;
    virtual FailureOr<std::vector<GatePass>> getGatePasses() = 0;
    virtual FailureOr<void> saveGatePass(const GatePass& pass) = 0;
    virtual FailureOr<std::vector<StaffExit>> getStaffExits() = 0;
    virtual FailureOr<void> saveStaffExit(const StaffExit& exit) = 0;
};

} // namespace morvik
