#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

class QAbstractButton;

namespace morvik {

class ListTile;

// One archived record as its list shows it.
struct ArchivedRecord {
    QString id;
    QString title;
    QString subtitle;
};

struct ArchivedListOptions {
    std::vector<ArchivedRecord> records{};
    // The chosen ids; their cards are highlighted.
    QStringList selected{};
    // Adds or removes an id from the selection.
    std::function<void(const QString&)> onToggle{};
    // The card's restore button.
    std::function<void(const QString&)> onRestore{};
};

// The cards of a register's archived records, in order: an archive icon, the title over the subtitle
// and a restore button. A long press (or Ctrl+click) toggles a card's selection; a tap toggles it while
// something is chosen and does nothing otherwise.
class ArchivedList final : public QWidget {
    Q_OBJECT

public:
    explicit ArchivedList(ArchivedListOptions options, QWidget* parent = nullptr);

    const std::vector<ListTile*>& cards() const { return cards_; }
    static QAbstractButton* restoreButtonOf(ListTile& card);

private:
    std::vector<ListTile*> cards_;
};

} // namespace morvik
