#pragma once

#include "app/features/dashboard/domain/dashboard_summaries.h"

#include <QtWidgets/QFrame>

#include <vector>

class QLabel;

namespace morvik {

// The icon an activity names by its code point, as an icon-font name; "circle" (a filled dot) for a code
// point the feed does not know.
QString activityIconName(qint64 codePoint);

// One activity: its icon on its own background, the title above the description, and its age at the right.
class ActivityTile final : public QWidget {
    Q_OBJECT

public:
    ActivityTile(const ActivityItem& item, const QDateTime& now, QWidget* parent = nullptr);

    const QString& iconName() const { return iconName_; }
    QColor iconColor() const;
    QColor iconBackground() const;
    QString ageText() const;

private:
    ActivityItem item_;
    QString iconName_;
    QLabel* age_;
};

// A bordered box of activity tiles in the given order, a thin divider between neighbours.
class ActivityFeed final : public QFrame {
    Q_OBJECT

public:
    ActivityFeed(const std::vector<ActivityItem>& items, const QDateTime& now, QWidget* parent = nullptr);

    std::vector<ActivityTile*> tiles() const;

private:
    void applyTheme();
};

// A card with a red error icon followed by the message.
class ErrorCard final : public QFrame {
    Q_OBJECT

public:
    explicit ErrorCard(const QString& message, QWidget* parent = nullptr);

    QString message() const;

private:
    QLabel* message_;
};

} // namespace morvik
