/*
 * Builds the student's profile card: a painted badge, two labels and a sign-out button in one
 * column. The constructor creates and connects the widgets, and render() fills them from
 * signedInUserProvider and styles the labels from the active theme. A change of user or of theme
 * leads back to render(), so texts and label styles are set in one place. The badge listens to the
 * theme on its own as well.
 */
#include "app/features/portals/presentation/student/student_portal_profile_screen.h"

#include "app/core/presentation/label_style.h"
#include "app/core/session/session_providers.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/features/auth/presentation/auth_notifier.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The student's initials at 32 in a circle of radius 50.
class StudentProfileBadge final : public QWidget {
public:
    StudentProfileBadge() {
        setObjectName(QStringLiteral("studentProfileBadge"));
        setFixedSize(100, 100);
        // paintEvent reads the theme only when it runs, so a theme change has to ask for a
        // repaint; qOverload picks the update() without arguments.
        connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
    }

    const QString& text() const { return text_; }
    void setText(const QString& text) {
        text_ = text;
        // The initials are painted rather than held by a label, so assistive tools learn them from
        // the accessible name.
        setAccessibleName(text);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppThemeData& theme = ActiveTheme::data();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.colors.primaryContainer);
        painter.drawEllipse(QRectF(rect()));
        QFont font = theme.font(TextRole::headlineMedium);
        font.setPixelSize(32);
        painter.setFont(font);
        // The pen was switched off to give the circle no outline; text is drawn with the pen, so
        // without this line no initials would show.
        painter.setPen(theme.colors.onPrimaryContainer);
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text_);
    }

private:
    QString text_;
};

} // namespace

StudentPortalProfileScreen::StudentPortalProfileScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), badge_(new StudentProfileBadge), name_(new QLabel),
      email_(new QLabel), signOut_(new QPushButton(QStringLiteral("Sign Out"))) {
    setObjectName(QStringLiteral("studentPortalProfileScreen"));
    name_->setObjectName(QStringLiteral("studentProfileName"));
    email_->setObjectName(QStringLiteral("studentProfileEmail"));
    signOut_->setObjectName(QStringLiteral("studentProfileSignOut"));
    signOut_->setProperty("buttonStyle", QStringLiteral("filled"));
    signOut_->setCursor(Qt::PointingHandCursor);
    name_->setAlignment(Qt::AlignCenter);
    email_->setAlignment(Qt::AlignCenter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    column->addStretch();
    column->addWidget(badge_, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(name_);
    column->addSpacing(8);
    column->addWidget(email_);
    column->addSpacing(24);
    column->addWidget(signOut_, 0, Qt::AlignHCenter);
    column->addStretch();

    connect(signOut_, &QPushButton::clicked, this, [this] { container_.notifier(authProvider).signOut(); });
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &StudentPortalProfileScreen::render);
    scope_.watch(signedInUserProvider, [this](const std::optional<AppUser>&) { render(); });
    // The watch serves later changes of user; this call fills the card at construction.
    render();
}

QString StudentPortalProfileScreen::initials() const {
    // The header knows the badge only as a QWidget, since its class is local here; the cast holds
    // because the constructor makes badge_ a StudentProfileBadge.
    return static_cast<const StudentProfileBadge*>(badge_)->text();
}

void StudentPortalProfileScreen::render() {
    // The user is read here rather than passed in, because the theme signal and the constructor
    // have none to give.
    const std::optional<AppUser> user = container_.read(signedInUserProvider);
    static_cast<StudentProfileBadge*>(badge_)->setText(user ? user->initials() : QStringLiteral("??"));
    name_->setText(user ? user->fullName() : QStringLiteral("Student Name"));
    email_->setText(user && !user->email.isEmpty() ? user->email : QStringLiteral("No email"));
    const AppThemeData& theme = ActiveTheme::data();
    applyLabelStyle(*name_, theme.font(TextRole::headlineSmall), theme.textColor);
    applyLabelStyle(*email_, theme.font(TextRole::bodyLarge), theme.mutedText());
}

} // namespace morvik
