#include "app/core/master_data/asset_bundle.h"

#include <QtCore/QFile>

// Resources of a static library are registered explicitly; the name is the .qrc file's.
static void initialiseMasterDataResources() {
    Q_INIT_RESOURCE(master_data);
    Q_INIT_RESOURCE(branding);
}

namespace morvik {

ResourceAssetBundle::ResourceAssetBundle() {
    static const bool registered = (initialiseMasterDataResources(), true);
    (void)registered;
}

FailureOr<QByteArray> ResourceAssetBundle::load(const QString& path) {
    QFile file(QStringLiteral(":/") + path);
    if (!file.open(QIODevice::ReadOnly)) return NotFoundFailure(QStringLiteral("Unable to load asset: %1").arg(path));
    return file.readAll();
}

} // namespace morvik
