#pragma once

#include "morvik/platform/subscription.h"

#include <QtWidgets/QFrame>

class QLineEdit;
class QListWidget;

namespace morvik {

class DesktopCommandPalette;

// The command palette over the frame: a field that filters the commands as one types and the list of
// those the signed-in user may run, best match first. Enter runs the first (through the desktop's keys),
// a click runs the one clicked; it shows while the palette is open.
class CommandPalettePopup final : public QFrame {
    Q_OBJECT

public:
    static constexpr int popupWidth = 560;

    CommandPalettePopup(DesktopCommandPalette& palette, QWidget* parent);

    QLineEdit* queryField() const { return query_; }
    QListWidget* results() const { return results_; }
    // The titles listed now, in order.
    QStringList listedTitles() const;

private:
    void showOpen(bool open);
    void render();
    void place();

    DesktopCommandPalette& palette_;
    QLineEdit* query_;
    QListWidget* results_;
    Subscription openWatch_;
    Subscription queryWatch_;
};

} // namespace morvik
