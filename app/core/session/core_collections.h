#pragma once

#include "app/core/registers/collection_spec.h"

namespace morvik {

// The collections that the foundation itself reads and writes, whichever screens show them; the shell
// puts them among the features' (app/shell/collection_specs.cpp).

// The school's profile, which the offline stack keeps and uploads.
CollectionSpecs schoolProfileCollections();
// The school's settings, which the offline stack downloads after the records and uploads.
CollectionSpecs schoolPreferenceCollections();
// The school's messaging settings, which every signed-in user's push set-up reads.
CollectionSpecs messagingSettingsCollections();
// The audit trail, the users' profiles and their push tokens and notifications.
CollectionSpecs accountCollections();
// The deletion log the offline stack writes and reads: an entry is written by those who may write the
// collection it names and read by those who may read it, in its school.
CollectionSpecs deletionLogCollections();

} // namespace morvik
