#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/id_cards/data/id_card_directory.h"

#include <QtCore/QMap>
#include <QtCore/QString>

#include <memory>
#include <vector>

namespace morvik {

// The generator's filter: "type" ("Student", "Teacher" or "Staff"), "class" and "section" (the ids of the
// school's class and section chosen). It starts from {"type": "Student", "class": "10", "section": "A"}
// whenever nobody watched it.
using IdCardFilterState = QMap<QString, QString>;

class IdCardFilter final : public Notifier<IdCardFilterState> {
public:
    // A copy of the filter with `key` holding `value`.
    void setFilter(const QString& key, const QString& value);

protected:
    IdCardFilterState build(Ref&) override;
};
extern const NotifierProvider<IdCardFilter> idCardFilterProvider;

// The directory of the signed-in user: the school in effect, or every school for the super administrator
// without one, or nothing for anyone else without one. Null without a document database.
extern const Provider<std::shared_ptr<IdCardDirectory>> idCardDirectoryProvider;

// The people of a type within the directory's reach, live; a failed read is the provider's error.
extern const StreamProviderFamily<std::vector<IdCardPerson>, QString> idCardPeopleProvider;

} // namespace morvik
