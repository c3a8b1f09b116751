#pragma once

#include <QtWidgets/QWidget>

namespace morvik {

// The word "SAMPLE" across a preview of fixed sample content (a certificate, an identity card), so that
// nobody takes it for a document of a real person: large, translucent red, turned up from the lower left.
// It covers its parent whole, follows its size, stays above the parent's other children and lets clicks
// through.
class SampleMark final : public QWidget {
    Q_OBJECT

public:
    static inline const QString text = QStringLiteral("SAMPLE");

    // Laid over `sheet`, which owns it.
    explicit SampleMark(QWidget& sheet);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace morvik
