#pragma once

#include <QtCore/QString>

namespace morvik {

class AppRouter;
class ProviderContainer;

// Turns the label a feature button or shortcut shows ("QR Attendance", "AI Analytics") into a route of
// the route table and goes there, so the many callers never spell route paths themselves.
class FeatureNavigation {
public:
    // The route for `label`: an exact phrase first, then the first keyword rule whose words the label
    // contains; a label nothing matches leads to the notifications. Never empty.
    static QString resolveRoute(const QString& label);

    // Replaces the location with the label's route.
    static void go(AppRouter& router, const QString& label);
    static void go(ProviderContainer& container, const QString& label);
    // Stacks the label's route on the current page.
    static void push(AppRouter& router, const QString& label);
    static void push(ProviderContainer& container, const QString& label);
};

} // namespace morvik
