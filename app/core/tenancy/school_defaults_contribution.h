#pragma once

#include "app/core/utils/json.h"

#include <QtCore/QString>

namespace morvik {

// A settings record every new school starts with, given by the feature that owns it: the school's copy
// goes to `collection` under the school's id, stamped with the school, its tenant and the writer. The shell
// collects the features' contributions and hands them to the tenant console, which writes them when it
// provisions a school.
struct SchoolDefaultsContribution {
    QString collection;
    Json defaults;

    bool operator==(const SchoolDefaultsContribution&) const = default;
};

} // namespace morvik
