#pragma once

#include "app/core/presentation/tappable_surface.h"
#include "app/features/dashboard/domain/dashboard_summaries.h"

#include <QtGui/QColor>

#include <functional>

class QVariantAnimation;

namespace morvik {

// A tappable rounded card whose hovered flag eases its colours in and out over 150 ms.
class HoverCard : public TappableSurface {
    Q_OBJECT

public:
    static constexpr int hoverMs = 150;

    explicit HoverCard(std::function<void()> onTap, QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    // 0 away, 1 fully hovered.
    qreal hoverProgress() const { return progress_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    virtual QColor fillColor() const;
    virtual QColor borderColor() const;
    virtual bool hasGlow() const { return false; }

private:
    void setHovered(bool hovered);

    bool hovered_ = false;
    qreal progress_ = 0;
    QVariantAnimation* animation_;
};

// One school of the platform: name and status pill, city, student and teacher counts; gold while hovered.
class SchoolCard final : public HoverCard {
    Q_OBJECT

public:
    SchoolCard(const SchoolOverview& school, std::function<void()> onTap, QWidget* parent = nullptr);

    // "Active", "Trial" or "Suspended".
    static QString statusText(SchoolStatus status);

protected:
    QColor borderColor() const override;
    bool hasGlow() const override { return isHovered(); }
};

// A quick action of the school dashboard: its icon and label in its colour, tinted while hovered.
class QuickActionButton final : public HoverCard {
    Q_OBJECT

public:
    QuickActionButton(const QString& icon, const QString& label, const QColor& color, std::function<void()> onTap,
                      QWidget* parent = nullptr);

    const QString& label() const { return label_; }

protected:
    QColor fillColor() const override;
    QColor borderColor() const override;

private:
    QString label_;
    QColor color_;
};

// One class: a strip in its colour, the grade over the teacher, the number of students at the right.
class ClassCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardHeight = 76;

    explicit ClassCard(const ClassTile& tile, QWidget* parent = nullptr);

    const ClassTile& tile() const { return tile_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ClassTile tile_;
};

} // namespace morvik
