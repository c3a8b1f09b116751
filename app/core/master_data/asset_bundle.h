#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace morvik {

// The files shipped among the program's assets, read by their asset path ("assets/master_data/...").
// The master data loader reads them on a worker thread, one file at a time.
class AssetBundle {
public:
    virtual ~AssetBundle() = default;
    virtual FailureOr<QByteArray> load(const QString& path) = 0;
};

// The assets compiled into the application as Qt resources, each under ":/" + its asset path.
class ResourceAssetBundle final : public AssetBundle {
public:
    ResourceAssetBundle();
    FailureOr<QByteArray> load(const QString& path) override;
};

} // namespace morvik
