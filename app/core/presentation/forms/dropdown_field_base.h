#pragma once

#include <QtWidgets/QWidget>

#include <optional>

class QComboBox;
class QLabel;

namespace morvik {

// The look and behaviour that every dropdown field shares, whatever its values: the label above an
// outlined list of entries, and the validator's message under it. `AppDropdownField` gives it values.
class DropdownFieldBase : public QWidget {
    Q_OBJECT

public:
    explicit DropdownFieldBase(const QString& label, QWidget* parent = nullptr);

    QString label() const;
    // The entry shown, -1 for none.
    int currentIndex() const;
    QString currentText() const;
    QStringList entries() const;
    // The message under the field, empty when none shows.
    QString errorText() const;
    QComboBox* comboBox() const { return box_; }

protected:
    void setEntries(const QStringList& texts, int current);
    void setCurrentIndex(int index);
    // Shows the message, or clears it; true when there is none.
    bool showMessage(const std::optional<QString>& message);
    // The user chose the entry at `index`.
    virtual void entryChosen(int index) = 0;

private:
    void applyTheme();

    QLabel* label_;
    QComboBox* box_;
    QLabel* error_;
};

} // namespace morvik
