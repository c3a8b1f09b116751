#pragma once

#include "app/core/presentation/tappable_surface.h"

namespace morvik {

// A round avatar showing a user's initials, with an optional gold ring.
class InitialsAvatar : public TappableSurface {
    Q_OBJECT

public:
    InitialsAvatar(int diameter, bool ring, QWidget* parent = nullptr);

    const QString& initials() const { return initials_; }
    void setInitials(const QString& initials);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString initials_;
    bool ring_;
};

} // namespace morvik
