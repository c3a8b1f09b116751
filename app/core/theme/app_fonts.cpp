/*
 * Registers the bundled font files with Qt's font database on the first call and remembers the
 * outcome for later ones.
 */
#include "app/core/theme/app_fonts.h"

#include "app/core/logging/app_log.h"

#include <QtGui/QFontDatabase>

// Resources of a static library are registered explicitly; the name is the .qrc file's.
static void initialiseFontResources() {
    // This macro must be used outside any namespace, hence the global helper; without the call the
    // linker may drop the resources and the ":/fonts" paths would not resolve.
    Q_INIT_RESOURCE(morvik_fonts);
}

namespace morvik {

QStringList AppFonts::resourcePaths() {
    return {QStringLiteral(":/fonts/Inter-Regular.otf"),   QStringLiteral(":/fonts/Inter-Medium.otf"),
            QStringLiteral(":/fonts/Inter-SemiBold.otf"),  QStringLiteral(":/fonts/Inter-Bold.otf"),
            QStringLiteral(":/fonts/Inter-ExtraBold.otf"), QStringLiteral(":/fonts/MaterialIcons-Regular.ttf")};
}

bool AppFonts::ensureLoaded() {
    // Runs once; a font that failed is not tried again, and later calls return the same answer.
    static const bool loaded = [] {
        initialiseFontResources();
        bool all = true;
        for (const QString& path : resourcePaths()) {
            // Qt gives -1 for a font it cannot load; the loop goes on so that one bad file does
            // not cost the others.
            if (QFontDatabase::addApplicationFont(path) >= 0) continue;
            all = false;
            AppLog::warn(QStringLiteral("A bundled font could not be registered"), Json{{"font", toStd(path)}},
                         QStringLiteral("theme"));
        }
        return all;
    }();
    return loaded;
}

} // namespace morvik
