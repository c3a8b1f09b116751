/*
 * Joins the asset and library paths onto the data folder without checking that they exist, and
 * leaves the arguments empty.
 */
#include "host/engine_project.h"

#include <QtCore/QDir>

namespace morvik {

EngineProject EngineProject::onDataFolder(const QString& dataFolder) {
    const QDir data(dataFolder);
    return {data.filePath(QStringLiteral("assets")), data.filePath(QStringLiteral("app.so")), {}};
}

} // namespace morvik
