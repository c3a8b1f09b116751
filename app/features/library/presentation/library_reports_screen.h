#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace morvik {

// The library's report cards over the working school's loans: how many are "Issued", how many are
// overdue now, the fines collected (paid), and the popular books' entry. A list that loads
// or failed counts 0.
class LibraryReportsScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardWidth = 200;

    explicit LibraryReportsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QLabel* issuedLine() const { return issued_; }
    QLabel* overdueLine() const { return overdue_; }
    QLabel* fineLine() const { return fine_; }

private:
    void renderFigures();

    ProviderContainer& container_;
    ConsumerScope scope_;
    QLabel* issued_;
    QLabel* overdue_;
    QLabel* fine_;
};

} // namespace morvik
