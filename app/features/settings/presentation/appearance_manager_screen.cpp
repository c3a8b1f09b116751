/*
 * Shows a super admin the theme mode buttons, the appearance switches and a brand preview, and
 * shows other users a message. Clicks go to the appearance controller, whose settings the screen
 * watches, so the controls follow the controller's state. A change of user rebuilds the content,
 * while a change of settings only updates the controls already there. They are found by object
 * names made from the same tables that lay them out.
 */
#include "app/features/settings/presentation/appearance_manager_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/core/session/session_providers.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/appearance_controller.h"
#include "app/core/theme/appearance_providers.h"
#include "app/core/theme/material_icons.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// One switch as data: the member pointers tie a flag of the settings to the controller's setter
// for it, so one loop can build the rows and another refresh them. The title also ends the
// toggle's object name, so it must be unique among the rows.
struct AppearanceSwitchRow {
    const char* title;
    const char* subtitle;
    bool AppearanceSettings::*flag;
    void (AppearanceController::*set)(bool);
};

const std::array<AppearanceSwitchRow, 4>& appearanceSwitchRows() {
    static const std::array<AppearanceSwitchRow, 4> rows = {{
        {"Golden enterprise accent", "Gold borders, KPI highlights, brand moments", &AppearanceSettings::goldMode,
         &AppearanceController::setGoldMode},
        {"Collapsed sidebar by default", "Icon rail for dense desktop layouts", &AppearanceSettings::sidebarCollapsed,
         &AppearanceController::setSidebarCollapsed},
        {"Dense cards", "Tighter KPI and table spacing", &AppearanceSettings::denseCards,
         &AppearanceController::setDenseCards},
        {"Motion & micro-interactions", "Page fades, card entrances, shimmer", &AppearanceSettings::animationsEnabled,
         &AppearanceController::setAnimationsEnabled},
    }};
    return rows;
}

// The label is both the button's text and the end of its object name, so changing it changes the
// name that themeSegment() looks for.
struct ThemeSegment {
    const char* label;
    const char* icon;
    ThemeMode mode;
};

constexpr std::array<ThemeSegment, 3> themeSegments = {{
    {"Light", "light_mode", ThemeMode::light},
    {"Dark", "dark_mode", ThemeMode::dark},
    {"System", "brightness_auto", ThemeMode::system},
}};

const QColor brandGold(0xD4, 0xAF, 0x37);

// The fixed brand card: a gold square with the school icon beside the product name and its line.
class BrandPreviewCard final : public QWidget {
public:
    BrandPreviewCard() {
        setFixedHeight(96);
        // The product name is painted rather than held in a label, so assistive tools can read it
        // only from here.
        setAccessibleName(QStringLiteral("Morvik School ERP"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Read at each paint, so a repaint after a theme change uses the new colours without
        // rebuilding the card.
        const bool dark = ActiveTheme::data().dark;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset keeps the border inside the widget: a one pixel pen is centred on the box's
        // edge and would be half cut off without it.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QLinearGradient background(box.topLeft(), box.bottomRight());
        background.setColorAt(0, dark ? QColor(0x1A, 0x1A, 0x1A) : QColor(0xFF, 0xFB, 0xF0));
        background.setColorAt(1, dark ? QColor(0x2C, 0x2C, 0x2C) : QColor(0xF5, 0xEF, 0xE0));
        QColor border = brandGold;
        border.setAlphaF(0.5);
        painter.setPen(QPen(border, 1));
        painter.setBrush(background);
        painter.drawRoundedRect(box, 16, 16);

        // Centred vertically: at the fixed height of 96 the box runs from 1 to 95 with its centre
        // at 48, so the square spans 20 to 76.
        const QRectF square(box.left() + 16, box.center().y() - 28, 56, 56);
        QLinearGradient gold(square.topLeft(), square.bottomRight());
        gold.setColorAt(0, QColor(0xF4, 0xD0, 0x3F));
        gold.setColorAt(1, brandGold);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gold);
        painter.drawRoundedRect(square, 12, 12);
        // Twelve pixels off each side of the 56 pixel square leave 32, the icon's size.
        MaterialIcons::paint(painter, square.adjusted(12, 12, -12, -12), QStringLiteral("school"), 32, Qt::black);

        const QColor text = dark ? Qt::white : QColor(0x1A, 0x1A, 0x1A);
        QFont name = font();
        name.setPixelSize(20);
        name.setWeight(QFont::Black);
        painter.setFont(name);
        painter.setPen(text);
        // Text starts 16 pixels right of the square, at 17 + 56 + 16 = 89. The name takes the
        // heights 20 to 50 and the line under it 50 to 74, both within the square's span.
        const qreal left = square.right() + 16;
        painter.drawText(QRectF(left, square.top(), box.right() - left, 30), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Morvik School ERP"));
        QFont line = font();
        line.setPixelSize(13);
        painter.setFont(line);
        painter.drawText(QRectF(left, square.top() + 30, box.right() - left, 24), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Premium \u00B7 Minimal \u00B7 Enterprise"));
    }
};

} // namespace

AppearanceManagerScreen::AppearanceManagerScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), slot_(new ContentSlot) {
    setObjectName(QStringLiteral("appearanceManagerScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slot_);
    // Both callbacks work on slot_, so it is created and laid out before either watch is set up.
    scope_.watch(signedInUserProvider, [this](const std::optional<AppUser>&) { rebuild(); });
    scope_.watch(appearanceControllerProvider, [this](const AppearanceSettings& settings) { showSettings(settings); });
    rebuild();
}

void AppearanceManagerScreen::rebuild() {
    const std::optional<AppUser> user = scope_.container().read(signedInUserProvider);
    // A signed-out user is treated like one with another role. No controls are built for them, so
    // later settings changes find nothing to update.
    if (!user || user->role != UserRole::superAdmin) {
        slot_->setContent(centredMessage(QStringLiteral("SuperAdmin only")));
        return;
    }
    slot_->setContent(controls());
    // controls() sets no checked state, so the current settings are applied here; otherwise the
    // new controls would not show them until the next change.
    showSettings(scope_.container().read(appearanceControllerProvider));
}

QWidget* AppearanceManagerScreen::controls() {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(ScreenScaffold::padding, ScreenScaffold::padding, ScreenScaffold::padding,
                               ScreenScaffold::padding);
    column->setSpacing(12);
    // The click handlers below capture this reference, so the container must outlive the controls.
    ProviderContainer& container = scope_.container();

    column->addWidget(sectionHeading(QStringLiteral("Theme mode")));
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    // The group is no widget and no layout takes it over; with the body as its parent it goes away
    // together with the buttons.
    auto* group = new QButtonGroup(body);
    group->setExclusive(true);
    const AppThemeData& theme = ActiveTheme::data();
    for (const ThemeSegment& segment : themeSegments) {
        auto* button = new QPushButton(
            MaterialIcons::icon(QString::fromLatin1(segment.icon), 18, theme.colors.primary, theme.colors.primary),
            QString::fromLatin1(segment.label));
        // themeSegment() finds the button by this name, for example "themeSegment_Dark".
        button->setObjectName(QStringLiteral("themeSegment_") + QString::fromLatin1(segment.label));
        button->setCheckable(true);
        group->addButton(button);
        const ThemeMode mode = segment.mode;
        // clicked comes from the user's click and not from setChecked(), so showSettings() can
        // check a button without calling the controller again.
        connect(button, &QPushButton::clicked, button,
                [&container, mode] { container.notifier(appearanceControllerProvider).setThemeMode(mode); });
        segments->addWidget(button);
    }
    segments->addStretch();
    column->addLayout(segments);

    for (const AppearanceSwitchRow& row : appearanceSwitchRows()) {
        auto* line = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        auto* title = new QLabel(QString::fromLatin1(row.title));
        title->setStyleSheet(QStringLiteral("font-weight: 600;"));
        texts->addWidget(title);
        texts->addWidget(new QLabel(QString::fromLatin1(row.subtitle)));
        line->addLayout(texts, 1);
        auto* toggle = new ToggleSwitch;
        toggle->setObjectName(QStringLiteral("appearanceSwitch_") + QString::fromLatin1(row.title));
        toggle->setAccessibleName(QString::fromLatin1(row.title));
        const auto set = row.set;
        // Calls the row's setter through its member pointer: switching on "Dense cards" runs
        // setDenseCards(true) on the controller.
        connect(toggle, &ToggleSwitch::clicked, toggle,
                [&container, set](bool on) { (container.notifier(appearanceControllerProvider).*set)(on); });
        line->addWidget(toggle);
        column->addLayout(line);
    }

    column->addSpacing(12);
    column->addWidget(sectionHeading(QStringLiteral("Brand preview")));
    column->addWidget(new BrandPreviewCard);
    auto* note = new QLabel(QStringLiteral("Logo URL & multi-school branding can be wired to school profile documents "
                                           "without schema breaking changes."));
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch();
    scroll->setWidget(body);
    return scroll;
}

// Walks the same tables as controls(). The null checks matter when the slot holds the "SuperAdmin
// only" message, which has none of these controls.
void AppearanceManagerScreen::showSettings(const AppearanceSettings& settings) {
    // An exclusive group ignores unchecking its checked button; checking another one releases it.
    // Going from light to dark, the call on "Light" does nothing, and the call on "Dark" then
    // checks that button and unchecks "Light".
    for (const ThemeSegment& segment : themeSegments)
        if (QPushButton* button = themeSegment(QString::fromLatin1(segment.label)))
            button->setChecked(settings.themeMode == segment.mode);
    for (const AppearanceSwitchRow& row : appearanceSwitchRows())
        if (ToggleSwitch* toggle = appearanceSwitch(QString::fromLatin1(row.title)))
            toggle->setChecked(settings.*row.flag);
}

// The search goes through all descendants, as the buttons sit below the scroll area's body. It
// gives null when the slot is empty or no button has that label.
QPushButton* AppearanceManagerScreen::themeSegment(const QString& label) const {
    return slot_->content() ? slot_->content()->findChild<QPushButton*>(QStringLiteral("themeSegment_") + label)
                            : nullptr;
}

// The title must match the row's text exactly, as in "appearanceSwitch_Dense cards"; any other
// title gives null.
ToggleSwitch* AppearanceManagerScreen::appearanceSwitch(const QString& title) const {
    return slot_->content() ? slot_->content()->findChild<ToggleSwitch*>(QStringLiteral("appearanceSwitch_") + title)
                            : nullptr;
}

} // namespace morvik
