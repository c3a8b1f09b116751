#pragma once

#include "app/shell/routes/route_arguments.h"
#include "app/core/session/app_permission.h"
#include "app/core/session/app_user.h"

#include <QtCore/QVariantMap>

#include <algorithm>
#include <any>
#include <ostream>
#include <vector>

// The route table as a person reads it off the screens: one row per route, with a sample location, who may
// open it and what its screen receives. Shared by the table's tests and the walk through the frame.
namespace morvik::testing {

// Who the gate lets in: every group must be met by one of its permissions; no group lets everyone in.
struct AdmissionRule {
    std::vector<std::vector<AppPermission>> allOf{};
    bool outsideFrame = false;         // a sign-in route: only the sign-in steps of the gate apply
    bool superAdminToOverview = false; // the operator is sent to the platform overview unless previewing
    std::vector<UserRole> alsoRoles{}; // roles let in whatever their permissions

    bool admits(const AppUser& user) const {
        if (std::find(alsoRoles.begin(), alsoRoles.end(), user.role) != alsoRoles.end()) return true;
        for (const auto& group : allOf) {
            bool met = false;
            for (AppPermission permission : group)
                met = met || user.hasPermission(permission);
            if (!met) return false;
        }
        return true;
    }
};

inline AdmissionRule anyOf(std::initializer_list<AppPermission> permissions) {
    return {.allOf = {permissions}};
}
inline AdmissionRule bothOf(const AdmissionRule& first, const AdmissionRule& second) {
    AdmissionRule rule = first;
    rule.allOf.insert(rule.allOf.end(), second.allOf.begin(), second.allOf.end());
    return rule;
}

struct RouteRow {
    const char* location; // a sample location, with the query the row reads
    const char* route;    // the route's name, or its full pattern where it has none
    const char* screen;
    AdmissionRule rule;
    std::vector<RouteArgument> arguments{};
    std::any extra{};
    const char* extraDescription = "";

    bool insideFrame() const { return !rule.outsideFrame; }
    RouteArguments expectedArguments() const { return {arguments, QString::fromUtf8(extraDescription)}; }

    friend void PrintTo(const RouteRow& row, std::ostream* os) { *os << row.location; }
};

// A receipt as the fee collection hands it over.
QVariantMap sampleReceipt();

const std::vector<RouteRow>& routeRows();

} // namespace morvik::testing
