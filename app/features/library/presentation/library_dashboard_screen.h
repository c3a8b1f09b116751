#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <vector>

class QLabel;

namespace morvik {

class PrimaryContainerTile;

// The library's home: four cards that go to the catalogue, the quick desk, the workflow desk and the
// reports, and three tiles over the working school's lists: the titles, the loans "Issued" and the fines
// collected (paid). A list that loads or failed counts 0.
class LibraryDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int statTileWidth = 180;

    explicit LibraryDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

    const std::vector<PrimaryContainerTile*>& actionCards() const { return cards_; }
    QLabel* totalBooksFigure() const { return totalBooks_; }
    QLabel* issuedBooksFigure() const { return issuedBooks_; }
    QLabel* fineCollectedFigure() const { return fineCollected_; }

private:
    void renderFigures();

    ProviderContainer& container_;
    ConsumerScope scope_;
    std::vector<PrimaryContainerTile*> cards_;
    QLabel* totalBooks_;
    QLabel* issuedBooks_;
    QLabel* fineCollected_;
};

} // namespace morvik
