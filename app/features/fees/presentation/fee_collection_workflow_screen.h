#pragma once

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/fees/domain/fee_records.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace morvik {

class DateRow;
class MorvikTextField;
class ResultBanner;

// The fee office's desk for one academic year: loads the school's ledgers of a typed year and, on the chosen
// ledger, collects a payment with a receipt, applies a late fee or a percentage concession, or sends a due
// reminder, all through the collection service. Each outcome shows in a banner; a collection opens its
// receipt, and coming back from it the desk shows the same year, ledgers (read again) and selection. While
// an action runs its buttons are disabled; a screen closed meanwhile drops the result.
class FeeCollectionWorkflowScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QStringList paymentModes{QStringLiteral("Cash"), QStringLiteral("Cheque"),
                                                 QStringLiteral("Bank Transfer"), QStringLiteral("UPI")};

    explicit FeeCollectionWorkflowScreen(ProviderContainer& container, QWidget* parent = nullptr);

    MorvikTextField* yearField() const { return year_; }
    MorvikTextField* amountField() const { return amount_; }
    MorvikTextField* notesField() const { return notes_; }
    MorvikTextField* reasonField() const { return reason_; }
    AppDropdownField<QString>* ledgerField() const { return ledgerChoice_; }
    AppDropdownField<QString>* modeField() const { return mode_; }
    DateRow* dueDateField() const { return dueDate_; }
    QPushButton* loadButton() const { return load_; }
    QPushButton* collectButton() const { return collect_; }
    QPushButton* lateFeeButton() const { return lateFee_; }
    QPushButton* concessionButton() const { return concession_; }
    QPushButton* reminderButton() const { return reminder_; }
    QPushButton* dismissButton() const;

    const std::optional<QString>& message() const;
    const std::optional<FeeLedger>& selectedLedger() const { return selected_; }
    const std::vector<FeeLedger>& ledgers() const { return ledgers_; }
    bool isBusy() const { return busy_; }

private:
    void loadLedgers();
    // Reads the year and school of the last load again; the outcome's message stays unless the read fails.
    void reloadLedgers();
    void collectPayment();
    void applyLateFee();
    void applyConcession();
    void sendDueReminder();

    void showLedgers(std::vector<FeeLedger> ledgers);
    // The year, ledgers and selection kept when a receipt was opened over this desk, read again.
    void resumeKeptDesk();
    void chooseLedger(const QString& id);
    void setBusy(bool busy);
    void setMessage(std::optional<QString> message);
    void applyTheme();

    ProviderContainer& container_;
    ConsumerScope scope_;
    MorvikTextField* year_;
    MorvikTextField* amount_;
    MorvikTextField* notes_;
    MorvikTextField* reason_;
    AppDropdownField<QString>* ledgerChoice_;
    // Below the picker, while the students' names could not be read: why.
    QLabel* studentNamesError_;
    AppDropdownField<QString>* mode_;
    DateRow* dueDate_;
    ResultBanner* banner_;
    QPushButton* load_;
    QPushButton* collect_;
    QPushButton* lateFee_;
    QPushButton* concession_;
    QPushButton* reminder_;

    QString paymentMode_ = QStringLiteral("Cash");
    std::optional<FeeLedger> selected_;
    std::vector<FeeLedger> ledgers_;
    // What the shown ledgers were read for: a reload after an action reads the same.
    QString loadedSchool_;
    QString loadedYear_;
    bool busy_ = false;
};

} // namespace morvik
