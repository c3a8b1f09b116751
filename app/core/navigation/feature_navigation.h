#pragma once

#include <QtCore/QString>

class QWidget;

namespace morvik {

class AppRouter;
class ProviderContainer;

// Turns the label a feature button or shortcut shows ("QR Attendance", "AI Analytics") into a route of
// the route table and goes there, so the many callers never spell route paths themselves. A label the
// program has no page for leads nowhere: the screen it was pressed on says so.
class FeatureNavigation {
public:
    // What the screen shows for a label that leads nowhere.
    static QString notAvailableText() { return QStringLiteral("Not available in this program"); }

    // The route for `label`: an exact phrase first, then the first keyword rule whose words the label
    // contains; an empty text when nothing matches.
    static QString resolveRoute(const QString& label);

    // Replaces the location with the label's route; false, and the location unchanged, when it has none.
    static bool go(AppRouter& router, const QString& label);
    // Stacks the label's route on the current page; false, and the stack unchanged, when it has none.
    static bool push(AppRouter& router, const QString& label);
    // The same through the container's router; a label without a route shows notAvailableText() over
    // `pressedOn`, the screen whose button named it.
    static void go(ProviderContainer& container, const QString& label, QWidget& pressedOn);
    static void push(ProviderContainer& container, const QString& label, QWidget& pressedOn);
};

} // namespace morvik
