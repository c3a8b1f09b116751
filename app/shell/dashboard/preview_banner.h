#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;

namespace morvik {

struct TenantSession;

// The school a super administrator previews: "SuperAdmin preview: " and the school's display name, else
// its code, else its id.
QString previewBannerTitle(const TenantSession& session);
// "schoolId=<id> · branch=<branch>", with "HQ" for the headquarters (no branch id).
QString previewBannerSubtitle(const TenantSession& session);

// Across the top of every page of the frame while the tenant session is a preview of a school: which
// school is previewed, and "Exit preview", which ends the preview and goes back to the platform
// overview. Hidden otherwise.
class PreviewBanner final : public QWidget {
    Q_OBJECT

public:
    explicit PreviewBanner(ProviderContainer& container, QWidget* parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QPushButton* exitButton() const { return exit_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render(const TenantSession& session);
    void exitPreview();
    void applyTheme();

    ProviderContainer& container_;
    ConsumerScope scope_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* subtitle_;
    QPushButton* exit_;
};

} // namespace morvik
