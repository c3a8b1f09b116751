#pragma once

#include "morvik/platform/subscription.h"

#include <QtCore/QObject>

#include <vector>

class QWidget;

namespace morvik {

class CommandPalettePopup;
class DesktopBootstrap;
class ProviderContainer;

// Joins the desktop's services to the dashboard frame while it stands: the frame's key presses reach the
// shortcut engine, the palette shows over the frame and lists what the signed-in user may run, its
// "Open" commands go through the application's router, "Export Bank Transfer CSV" writes the payroll
// desk's bank file, and the settings, backup and reports windows the
// shortcuts and commands open show their screens.
class DesktopFrameBinding final : public QObject {
public:
    DesktopFrameBinding(ProviderContainer& container, DesktopBootstrap& desktop, QWidget& frame);
    ~DesktopFrameBinding() override;

    CommandPalettePopup* popup() const { return popup_; }

private:
    void putScreenActions();

    ProviderContainer& container_;
    DesktopBootstrap& desktop_;
    CommandPalettePopup* popup_;
    Subscription windowWatch_;
};

} // namespace morvik
