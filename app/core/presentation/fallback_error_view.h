#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;

namespace morvik {

// What replaces a part of a screen whose construction failed: a white surface with a vertically
// centred, scrollable column of an amber warning icon, the bold title "This component could not be
// loaded." and the error's text in small grey type, at most 5 lines, cut with an ellipsis.
class FallbackErrorView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxErrorLines = 5;

    explicit FallbackErrorView(const QString& error, QWidget* parent = nullptr);

    static QString title() { return QStringLiteral("This component could not be loaded."); }
    QString errorText() const { return error_; }
    // The error as shown: cut to `maxErrorLines` lines of the given width with an ellipsis.
    static QString elidedErrorText(const QString& error, const QFont& font, int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateErrorLabel();

    QString error_;
    QLabel* errorLabel_;
};

using ErrorViewBuilder = std::function<QWidget*(const QString& error, QWidget* parent)>;

// The builder of the view that replaces a failed part. Until start-up installs the fallback error
// view, a failed part shows the error text alone.
void setErrorViewBuilder(ErrorViewBuilder builder);
void installFallbackErrorView();

// Builds one part of a screen; when its construction throws, the failure is traced and the part is
// replaced by the error view, leaving the rest of the screen as it is.
QWidget* buildGuarded(const QString& partName, const std::function<QWidget*()>& build, QWidget* parent = nullptr);

} // namespace morvik
