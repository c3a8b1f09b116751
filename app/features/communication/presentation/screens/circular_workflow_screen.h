#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/communication/domain/notice.h"
#include "app/features/communication/domain/notice_lifecycle.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace morvik {

class DatePickerDialog;
class MorvikPrimaryButton;
class MorvikTextField;
class ProviderContainer;

// Drafts and schedules circulars, lists the school's circulars and moves them through their lifecycle
// (submit for approval, publish, archive); every outcome shows in the banner at the top.
class CircularWorkflowScreen final : public QWidget {
    Q_OBJECT

public:
    explicit CircularWorkflowScreen(ProviderContainer& container, QWidget* parent = nullptr);

    MorvikTextField* titleField() const { return title_; }
    MorvikTextField* bodyField() const { return body_; }
    MorvikTextField* audienceField() const { return audience_; }
    QPushButton* expiryButton() const { return expiryButton_; }
    QPushButton* scheduleButton() const { return scheduleButton_; }
    MorvikPrimaryButton* saveButton() const { return save_; }
    // The banner's text; none while no banner shows.
    std::optional<QString> message() const { return message_; }
    QPushButton* bannerOk() const { return bannerOk_; }
    const std::vector<Notice>& circulars() const { return circulars_; }
    // Whether the circulars are being read, a step per turn of the event loop.
    bool isLoading() const { return loading_; }
    std::optional<QDateTime> expiry() const { return expiry_; }
    std::optional<QDateTime> schedule() const { return schedule_; }

    // The pickers the two date buttons open; a day picked in one becomes its date.
    DatePickerDialog* openExpiryPicker();
    DatePickerDialog* openSchedulePicker();
    // The "Save draft / schedule" button's action.
    void create();
    // A circular card's menu entry.
    void changeStatus(const QString& noticeId, NoticeLifecycleStatus target);
    // The card of each circular shown, in list order.
    std::vector<QWidget*> cards() const;

private:
    void load();
    void showLoaded(const FailureOr<std::vector<Notice>>& read);
    void setMessage(std::optional<QString> message);
    void setBusy(bool busy);
    void renderCirculars();
    QWidget* circularCard(const Notice& circular);
    DatePickerDialog* openPicker(const QDate& initial, std::optional<QDateTime>& chosen, QPushButton* button,
                                 const QString& prefix);
    QDateTime now() const;
    // Whether the signed-in user may move a circular to `target`, as the service decides.
    bool mayMoveTo(NoticeLifecycleStatus target) const;

    ProviderContainer& container_;
    QWidget* banner_;
    QLabel* bannerText_;
    QPushButton* bannerOk_;
    MorvikTextField* title_;
    MorvikTextField* body_;
    MorvikTextField* audience_;
    QPushButton* expiryButton_;
    QPushButton* scheduleButton_;
    MorvikPrimaryButton* save_;
    QVBoxLayout* list_;
    std::optional<QDateTime> expiry_;
    std::optional<QDateTime> schedule_;
    std::optional<QString> message_;
    std::vector<Notice> circulars_;
    std::vector<QWidget*> cards_;
    bool loading_ = true;
    int generation_ = 0;
};

} // namespace morvik
