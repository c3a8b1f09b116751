/*
 * Turns the cloud project settings given as macros at compile time into a CloudProjectOptions
 * value.
 */
#include "morvik/platform/cloud_core_plugin.h"

#ifndef MORVIK_CLOUD_API_KEY
// Only the key's macro is tested, so a build that defines it must define the other five too, each
// as a string literal, or fromBuild() does not compile. Without it, all six are empty.
#define MORVIK_CLOUD_API_KEY ""
#define MORVIK_CLOUD_APP_ID ""
#define MORVIK_CLOUD_MESSAGING_SENDER_ID ""
#define MORVIK_CLOUD_PROJECT_ID ""
#define MORVIK_CLOUD_AUTH_DOMAIN ""
#define MORVIK_CLOUD_STORAGE_BUCKET ""
#endif

namespace morvik {

CloudProjectOptions CloudProjectOptions::fromBuild() {
    // The values are matched by position, so their order must follow that of CloudProjectOptions.
    return {QStringLiteral(MORVIK_CLOUD_API_KEY),
            QStringLiteral(MORVIK_CLOUD_APP_ID),
            QStringLiteral(MORVIK_CLOUD_MESSAGING_SENDER_ID),
            QStringLiteral(MORVIK_CLOUD_PROJECT_ID),
            QStringLiteral(MORVIK_CLOUD_AUTH_DOMAIN),
            QStringLiteral(MORVIK_CLOUD_STORAGE_BUCKET)};
}

} // namespace morvik
