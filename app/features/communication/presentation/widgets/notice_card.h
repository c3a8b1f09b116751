#pragma once

#include "app/core/presentation/tappable_surface.h"

#include <QtGui/QColor>

class QLabel;

namespace morvik {

class ElidedTextLabel;
struct Notice;

// One notice of the notice board: the priority sign, "[<type>] <title>" (bold while unread), the content
// in two lines at most and a chevron; an unread card is tinted with the primary container colour.
class NoticeCard final : public TappableSurface {
    Q_OBJECT

public:
    static constexpr double unreadTintOpacity = 0.3;

    NoticeCard(const Notice& notice, bool unread, QWidget* parent = nullptr);

    bool isUnread() const { return unread_; }
    // The Material icon the card leads with ("warning" or "info").
    QString leadingIcon() const { return icon_; }
    QString title() const;
    QString content() const;
    bool isTitleBold() const;
    // The colour the card is filled with.
    QColor fill() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool unread_;
    QString icon_;
    QLabel* title_;
    ElidedTextLabel* content_;
};

} // namespace morvik
