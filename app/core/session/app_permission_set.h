#pragma once

#include "app/core/session/app_permission.h"

#include <QtCore/QStringList>

#include <bitset>
#include <initializer_list>
#include <vector>

namespace morvik {

// A set of permissions that remembers the order of insertion: membership is a bit test, iteration gives
// the permissions in the order they were added (the order stored lists are written in).
class AppPermissionSet {
public:
    AppPermissionSet() = default;
    AppPermissionSet(std::initializer_list<AppPermission> permissions);

    // False when the permission was already held; the order stays as first inserted.
    bool insert(AppPermission permission);
    bool contains(AppPermission permission) const { return members_.test(appPermissionIndex(permission)); }

    std::size_t size() const { return ordered_.size(); }
    bool empty() const { return ordered_.empty(); }
    std::vector<AppPermission>::const_iterator begin() const { return ordered_.begin(); }
    std::vector<AppPermission>::const_iterator end() const { return ordered_.end(); }

    // The permissions' names in set order.
    QStringList names() const;

    // Sets are equal when they hold the same permissions, whatever their order.
    bool operator==(const AppPermissionSet& other) const { return members_ == other.members_; }

private:
    std::bitset<appPermissionCount> members_;
    std::vector<AppPermission> ordered_;
};

} // namespace morvik
