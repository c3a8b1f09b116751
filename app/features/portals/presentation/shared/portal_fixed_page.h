#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace morvik {

class ListTile;
class ProviderContainer;

// The line over a page of fixed example rows, so that nobody takes them for the school's records.
inline const QString portalSampleLine =
    QStringLiteral("Sample page: these rows are examples, not records of this school.");

// What leads a fixed row: nothing, a Material icon (in `color`, the muted text colour when invalid), an
// icon in a circle, or letters in a circle.
struct PortalFixedLead {
    enum class Kind { none, icon, circledIcon, letters };
    Kind kind = Kind::none;
    QString content{};
    QColor color{};

    static PortalFixedLead icon(QString name, QColor color = {}) { return {Kind::icon, std::move(name), color}; }
    static PortalFixedLead circledIcon(QString name) { return {Kind::circledIcon, std::move(name), {}}; }
    static PortalFixedLead letters(QString text) { return {Kind::letters, std::move(text), {}}; }
};

// What ends a fixed row (none of it a control): nothing, a text (in `color`, the muted text colour when
// invalid; small for a time), the small forward arrow, or a Material icon.
struct PortalFixedEnd {
    enum class Kind { none, text, smallText, arrow, icon };
    Kind kind = Kind::none;
    QString content{};
    QColor color{};

    static PortalFixedEnd text(QString text, QColor color = {}) { return {Kind::text, std::move(text), color}; }
    static PortalFixedEnd smallText(QString text) { return {Kind::smallText, std::move(text), {}}; }
    static PortalFixedEnd arrow() { return {Kind::arrow, {}, {}}; }
    static PortalFixedEnd icon(QString name) { return {Kind::icon, std::move(name), {}}; }
};

// One fixed row and where it leads (the location is replaced, nothing is pushed): a tap on the row, or
// only on a button at its end (a raised text button, or a small icon button). No target: the row is
// inert.
struct PortalFixedRow {
    PortalFixedLead lead{};
    QString title{};
    QString subtitle{};
    PortalFixedEnd end{};
    QString target{};
    QString buttonText{};
    QString buttonIcon{};
};

struct PortalFixedPageContent {
    // Example rows shown under `portalSampleLine`.
    bool sample = false;
    // Rows as cards; else plain rows, with thin dividers between them when `dividers`.
    bool cards = true;
    bool dividers = true;
    std::vector<PortalFixedRow> rows{};
    // A floating button (its Material icon) that goes to its target; none without an icon.
    QString floatingIcon{};
    QString floatingTarget{};
};

// A page of the teacher or staff portal that reads no record: optional widgets above (a profile, a
// figure), then its rows, inside a 16-pixel margin.
class PortalFixedPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int margin = 16;

    PortalFixedPage(ProviderContainer& container, PortalFixedPageContent content, std::vector<QWidget*> above = {},
                    QWidget* parent = nullptr);

    const PortalFixedPageContent& content() const { return content_; }
    // The sample line, null on a page of real menus.
    QLabel* sampleLine() const { return sampleLine_; }
    QPushButton* floatingButton() const { return floating_; }
    // Each row's tile, and what a person taps to use the row as a whole (its card, or the surface around
    // a plain row), in row order.
    const std::vector<ListTile*>& rowTiles() const { return rowTiles_; }
    const std::vector<QWidget*>& rowSurfaces() const { return rowSurfaces_; }
    // The end button of each row that has one, in row order (null for the others).
    const std::vector<QPushButton*>& rowButtons() const { return rowButtons_; }

private:
    // A tap's action: the router goes to `target`.
    std::function<void()> goTo(const QString& target) const;
    QWidget* rowWidget(const PortalFixedRow& fixed);

    ProviderContainer& container_;
    PortalFixedPageContent content_;
    QLabel* sampleLine_ = nullptr;
    QPushButton* floating_ = nullptr;
    std::vector<ListTile*> rowTiles_;
    std::vector<QWidget*> rowSurfaces_;
    std::vector<QPushButton*> rowButtons_;
};

} // namespace morvik
