#pragma once

#include "app/core/presentation/form_dialog.h"
#include "app/core/tenancy/tenant_provisioning.h"

class QAbstractButton;
class QLabel;

namespace morvik {

// What provisioning made of a new school: its lines, the administrator's temporary password masked until
// the reveal control shows it, "Copy" (the lines without the password) and "Manage tenant". A click
// outside it or Escape closes it too.
class ProvisionedSchoolDialog final : public FormDialog {
    Q_OBJECT

public:
    static inline const QString mask = QStringLiteral("••••••••");

    explicit ProvisionedSchoolDialog(TenantProvisionResult result, QWidget* parent = nullptr);

    // The summary as shown, with the password masked or revealed.
    QString shownText() const;
    // The summary without the password: what "Copy" copies.
    QString copyText() const;
    QAbstractButton* revealButton() const { return reveal_; }
    // Whether it closed through "Manage tenant".
    bool manageChosen() const { return manage_; }
    const TenantProvisionResult& result() const { return result_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString summary(const QString& password) const;
    void showText();

    TenantProvisionResult result_;
    QLabel* text_;
    QAbstractButton* reveal_;
    bool revealed_ = false;
    bool manage_ = false;
};

} // namespace morvik
