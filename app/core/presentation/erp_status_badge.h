#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

namespace morvik {

// The states every screen maps its own record states onto.
// `accent` marks what is neither done nor wrong, such as a send that was only simulated.
enum class ErpBadgeStatus { success, warning, error, info, neutral, accent };

// Every badge of the system is medium; the others are there for denser or roomier lists.
enum class ErpBadgeSize { small, medium, large };

// A status shown as a pill: the label in the status colour on that colour at 15 % (10 % for neutral).
class ErpStatusBadge final : public QWidget {
    Q_OBJECT

public:
    struct Colors {
        QColor text;
        QColor background;
    };
    static Colors colorsFor(ErpBadgeStatus status);

    ErpStatusBadge(const QString& label, ErpBadgeStatus status, ErpBadgeSize size = ErpBadgeSize::medium,
                   QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    ErpBadgeStatus status() const { return status_; }
    void setLabel(const QString& label);
    void setStatus(ErpBadgeStatus status);
    QFont labelFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize padding() const;

    QString label_;
    ErpBadgeStatus status_;
    ErpBadgeSize size_;
};

} // namespace morvik
