#pragma once

#include <QtCore/QString>

#include <optional>
#include <vector>

class QColor;
class QPainter;
class QRectF;

namespace morvik {

// How much of a QR symbol may be lost and still read: about 7 %, 15 %, 25 % and 30 %.
enum class QrErrorCorrection { low, medium, quartile, high };

// A QR code symbol: a square of dark and light modules encoding one text (UTF-8), the smallest version
// that holds it. Shared by the report writer and the identity cards.
class QrSymbol {
public:
    // None when the text is too long for any version.
    static std::optional<QrSymbol> encode(const QString& text, QrErrorCorrection level);

    int modules() const { return modules_; }
    bool isDark(int column, int row) const { return dark_[static_cast<std::size_t>(row * modules_ + column)]; }

    // Fills the dark modules in `color` within `target`, keeping a light margin of `quietZoneModules` on every
    // side; light modules are left unpainted (transparent on a transparent device).
    void paint(QPainter& painter, const QRectF& target, int quietZoneModules, const QColor& color) const;

private:
    QrSymbol(int modules, std::vector<bool> dark) : modules_(modules), dark_(std::move(dark)) {}

    int modules_;
    std::vector<bool> dark_;
};

} // namespace morvik
