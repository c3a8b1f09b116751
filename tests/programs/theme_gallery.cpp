// Renders the common components in the light and the dark theme to PNG files, for a person to look at.
// Usage: theme_gallery <output folder>   (writes gallery_light.png and gallery_dark.png)
#include "app/core/errors/failure.h"
#include "app/core/presentation/dashboard_card.h"
#include "app/core/presentation/kpi_card.h"
#include "app/core/presentation/erp_async_error.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_primary_button.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/responsive_form_row.h"
#include "app/core/theme/animation_policy.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/app_theme_applier.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <cstdio>

namespace {

using namespace morvik;

// Builds one page holding the common components in their various states and grabs it to a PNG,
// once per theme. main settles the platform and switches animations off before anything is built,
// then calls render for light and for dark. render applies the theme, has buildGallery make a new
// page, gives one field the focus, lets the events run, saves the picture and deletes the page.
// The field to focus travels from buildGallery to render in the page's "focusField" property, so
// both must use the same name.
QPushButton* styledButton(const QString& label, const char* kind) {
    auto* button = new QPushButton(label);
    // A null kind leaves the property unset, as for the "Outlined" button. It is set before the
    // button is first shown, because Qt does not by itself re-evaluate a style sheet's property
    // selectors when a property changes later.
    if (kind) button->setProperty("buttonStyle", QString::fromLatin1(kind));
    return button;
}

// Returns a page without a parent, so the caller must delete it; the widgets placed in its layouts
// go with it. The grid has two columns: rows 0 and 1 span both, the form card fills the left of
// rows 2 and 3, and the error and empty states share the right.
QWidget* buildGallery() {
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(20);

    auto* kpis = new QHBoxLayout;
    kpis->setSpacing(16);
    kpis->addWidget(new KpiCard({.title = QStringLiteral("Students"),
                                 .value = QStringLiteral("1,248"),
                                 .icon = QStringLiteral("groups"),
                                 .trendText = QStringLiteral("+4.2%"),
                                 .subtitle = QStringLiteral("Active this session")}));
    // The direction is passed separately from the text, so trendUp has to agree with the minus
    // sign in trendText by hand.
    kpis->addWidget(new KpiCard({.title = QStringLiteral("Fees collected"),
                                 .value = QStringLiteral("₹4,50,000"),
                                 .icon = QStringLiteral("payments"),
                                 .trendText = QStringLiteral("-1.5%"),
                                 .trendUp = false,
                                 .subtitle = QStringLiteral("This month"),
                                 .highlighted = true}));
    auto* compact = new KpiCard({.title = QStringLiteral("Attendance"),
                                 .value = QStringLiteral("94.6%"),
                                 .icon = QStringLiteral("fact_check"),
                                 .color = QColor(0x3B, 0x82, 0xF6),
                                 .subtitle = QStringLiteral("hidden when compact")});
    // The low fixed height is there to bring out the compact form; its subtitle text should then
    // be absent from the picture.
    compact->setFixedHeight(110);
    // Top alignment keeps this shorter card level with the tops of its neighbours; a box layout
    // would otherwise centre it in the row's height.
    kpis->addWidget(compact, 0, Qt::AlignTop);
    grid->addLayout(kpis, 0, 0, 1, 2);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(16);
    // Both kinds of tile appear once with an onTap and once without, so the two states can be
    // compared. An empty lambda is enough, since nothing taps them here.
    tiles->addWidget(new DashboardCard({.title = QStringLiteral("Homework"),
                                        .icon = QStringLiteral("menu_book"),
                                        .color = QColor(0x22, 0xC5, 0x5E),
                                        .onTap = [] {}}));
    tiles->addWidget(new DashboardCard({.title = QStringLiteral("Examination results and report cards of the class"),
                                        .icon = QStringLiteral("school"),
                                        .color = QColor(0xF5, 0x9E, 0x0B)}));
    tiles->addWidget(new HubDashboardCard(
        {.title = QStringLiteral("Sections"), .icon = QStringLiteral("view_module"), .onTap = [] {}}));
    tiles->addWidget(
        new HubDashboardCard({.title = QStringLiteral("Academic years"), .icon = QStringLiteral("calendar_today")}));
    grid->addLayout(tiles, 1, 0, 1, 2);

    auto* formBody = new QWidget;
    auto* form = new QVBoxLayout(formBody);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Sign in"));
    // The font comes from the light theme in both passes; no colour is set on the label here, so
    // that is left to the applied theme.
    QFont titleFont = AppTheme::lightTheme().font(TextRole::titleLarge);
    titleFont.setBold(true);
    title->setFont(titleFont);
    form->addWidget(title);
    form->addWidget(new MorvikTextField({.label = QStringLiteral("Email"),
                                         .hint = QStringLiteral("you@school.example"),
                                         .prefixIcon = QStringLiteral("mail")}));
    auto* visibility = new QToolButton;
    visibility->setText(QStringLiteral("Show"));
    // The validator ignores its input and returns a message whatever the text, so the call to
    // validate() below puts the field in its error state without any typing.
    auto* password = new MorvikTextField(
        {.label = QStringLiteral("Password"),
         .validator = [](const QString&) -> std::optional<QString> { return QStringLiteral("Password is required"); },
         .obscureText = true,
         .prefixIcon = QStringLiteral("lock"),
         .suffixButton = visibility});
    password->validate();
    form->addWidget(password);
    auto* filledField = new MorvikTextField({.label = QStringLiteral("School code")});
    filledField->setText(QStringLiteral("MVK-001"));
    form->addWidget(filledField);
    // Kept in a variable because its editor is the field that gets the focus, through the property
    // set at the end.
    auto* firstName =
        new MorvikTextField({.label = QStringLiteral("First name"), .hint = QStringLiteral("Given name")});
    form->addWidget(
        new ResponsiveFormRow({{firstName}, {new MorvikTextField({.label = QStringLiteral("Last name")})}}));
    form->addWidget(new MorvikTextField({.label = QStringLiteral("Remarks"), .maxLines = 3}));
    form->addWidget(new MorvikPrimaryButton(QStringLiteral("Sign In"), {.onPressed = [] {}, .fullWidth = true}));
    auto* buttons = new QHBoxLayout;
    // The loading button does have an onPressed, whereas the one after it has none, so the two
    // show different reasons for being inactive.
    buttons->addWidget(new MorvikPrimaryButton(QStringLiteral("Saving"), {.onPressed = [] {}, .loading = true}));
    buttons->addWidget(new MorvikPrimaryButton(QStringLiteral("Disabled")));
    buttons->addWidget(styledButton(QStringLiteral("Outlined"), nullptr));
    buttons->addWidget(styledButton(QStringLiteral("Text"), "text"));
    buttons->addStretch();
    form->addLayout(buttons);
    auto* chips = new QHBoxLayout;
    auto* chip = styledButton(QStringLiteral("Selected chip"), "chip");
    // Must come before setChecked, which does nothing on a button that is not checkable.
    chip->setCheckable(true);
    chip->setChecked(true);
    chips->addWidget(chip);
    chips->addWidget(styledButton(QStringLiteral("Chip"), "chip"));
    chips->addStretch();
    form->addLayout(chips);
    auto* badges = new QHBoxLayout;
    badges->addWidget(new ErpStatusBadge(QStringLiteral("Paid"), ErpBadgeStatus::success));
    badges->addWidget(new ErpStatusBadge(QStringLiteral("Due soon"), ErpBadgeStatus::warning));
    badges->addWidget(new ErpStatusBadge(QStringLiteral("Overdue"), ErpBadgeStatus::error));
    badges->addWidget(new ErpStatusBadge(QStringLiteral("New"), ErpBadgeStatus::info));
    badges->addWidget(new ErpStatusBadge(QStringLiteral("Archived"), ErpBadgeStatus::neutral));
    badges->addStretch();
    form->addLayout(badges);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    form->addWidget(divider);
    auto* plain = new QLineEdit;
    plain->setPlaceholderText(QStringLiteral("A plain field from the style sheet"));
    form->addWidget(plain);
    grid->addWidget(new MorvikCard(formBody, {.highlighted = false}), 2, 0, 2, 1);

    // This error is given a Failure object and a callback, the one below a plain string and no
    // callback, so both ways of making the widget are seen.
    grid->addWidget(
        new MorvikCard(new ErpAsyncError(ServerFailure(QStringLiteral("[cloud/permission-denied] rules")), [] {})), 2,
        1);
    auto* lower = new QHBoxLayout;
    lower->addWidget(new MorvikCard(new ErpAsyncError(QStringLiteral("SocketException: Failed host lookup"))));
    // The long message shows how the text wraps in a narrow card.
    lower->addWidget(new MorvikCard(
        new ErpEmptyState({.icon = QStringLiteral("inbox"),
                           .title = QStringLiteral("No notices yet"),
                           .message = QStringLiteral("Notices and circulars for your school appear here once "
                                                     "they are published. Create the first one to tell "
                                                     "parents and staff what is coming up this term."),
                           .actionLabel = QStringLiteral("Create Notice"),
                           .onAction = [] {}}),
        {.onTap = [] {}, .highlighted = true}));
    grid->addLayout(lower, 3, 1);
    // The property holds a plain pointer and no ownership; it is valid as long as the page lives.
    page->setProperty("focusField", QVariant::fromValue<QObject*>(firstName->editor()));
    return page;
}

bool render(const AppThemeData& theme, const QString& path) {
    // Comes before the page is built, so that widgets which read the theme while being constructed
    // get the right one.
    AppThemeApplier::apply(theme);
    QWidget* gallery = buildGallery();
    gallery->resize(1280, 1040);
    gallery->show();
    // A field looks focused only in an active window, and the offscreen platform has no window
    // manager to activate one.
    QApplication::setActiveWindow(gallery);
    qobject_cast<QWidget*>(gallery->property("focusField").value<QObject*>())->setFocus();
    // Handling an event can queue others, such as layout and repaint requests, so a few turns are
    // run. The count is fixed, so the loop ends even if events keep coming.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    // The format follows from the .png ending. The folder is not created here, so a missing one
    // makes save return false.
    const bool saved = gallery->grab().save(path);
    // Deleted directly, so the first theme's page is gone before the second theme is applied.
    delete gallery;
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    // Has to precede QApplication, whose constructor loads the platform plugin. A value already in
    // the environment wins, so QT_QPA_PLATFORM=xcb still renders on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Checked after QApplication is constructed, because that removes the options Qt itself
    // recognises from argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: theme_gallery <output folder>\n");
        return 2;
    }
    AnimationPolicy::setEnabled(false); // every component at rest
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const bool light = render(AppTheme::lightTheme(), folder.filePath(QStringLiteral("gallery_light.png")));
    const bool dark = render(AppTheme::darkTheme(), folder.filePath(QStringLiteral("gallery_dark.png")));
    // Both results are stored first, so the dark picture is attempted even when the light one
    // failed.
    return light && dark ? 0 : 1;
}
