#pragma once

#include <QtCore/QByteArrayList>
#include <QtCore/QString>

namespace morvik {

// What the host hands the application engine: where the application library and its assets lie,
// and the arguments. The data folder "data" lies beside the executable.
struct EngineProject {
    QString assetsPath;
    QString applicationLibraryPath;
    QByteArrayList entrypointArguments;

    static EngineProject onDataFolder(const QString& dataFolder);
};

} // namespace morvik
