#pragma once

#include <QtWidgets/QWidget>

class QLabel;

namespace morvik {

// Across the top of every screen while the local store keeps its changes in memory only (its folder
// cannot be written): that the changes will be lost when the program closes, and why. It stays for the
// life of the program; there is nothing the user can dismiss.
class LocalStoreNotice final : public QWidget {
    Q_OBJECT

public:
    // `problem` is the store's reason, as it reports it.
    explicit LocalStoreNotice(const QString& problem, QWidget* parent = nullptr);

    static QString titleText();
    static QString reasonText(const QString& problem);
    QString title() const;
    QString reason() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme();

    QLabel* icon_;
    QLabel* title_;
    QLabel* reason_;
};

} // namespace morvik
