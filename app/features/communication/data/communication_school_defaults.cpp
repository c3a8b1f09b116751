/*
 * Pairs the name of the communication configuration collection with the JSON form of the default
 * configuration, as one school defaults contribution.
 */
#include "app/features/communication/data/communication_school_defaults.h"

#include "app/features/communication/domain/communication_config.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

SchoolDefaultsContribution communicationSchoolDefaults() {
    return {collections::communicationConfig, communicationConfigToJson(CommunicationConfig::defaults())};
}

} // namespace morvik
