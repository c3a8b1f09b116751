#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <vector>

class QTextDocument;

namespace morvik {

// One styled run of a message text: its characters without the markers.
struct MarkdownLiteRun {
    enum class Style { plain, bold, italic, code };
    Style style = Style::plain;
    qsizetype start = 0; // where the run's token begins in the text
    qsizetype end = 0;   // where it ends, past its closing marker
    QString text;

    bool operator==(const MarkdownLiteRun&) const = default;
};

// The runs of `text` from `from` (a token boundary) on, and `settledEnd`: the runs that begin before it
// stay as they are whatever text is appended; a run that may still grow or gain its closing marker, or a
// lone marker that may still open one, begins there.
struct MarkdownLiteRuns {
    std::vector<MarkdownLiteRun> runs;
    qsizetype settledEnd = 0;
};

// The small Markdown subset of the assistant's messages: "**bold**", "*italic*", "`code`", other runs as
// they are, line feeds kept; a marker that opens nothing is dropped.
MarkdownLiteRuns markdownLiteRuns(QStringView text, qsizetype from = 0);

// A message text shown with those styles, as text runs (never as markup made from the text). `append`
// adds a piece of a reply that is still streaming: the pieces of one frame are laid out together, and only
// the runs that may still change again. A long text is laid out a slice per turn of the event loop.
class MarkdownLiteView final : public QWidget {
    Q_OBJECT

public:
    explicit MarkdownLiteView(QColor textColor, QWidget* parent = nullptr);
    ~MarkdownLiteView() override;

    static constexpr qint64 frameMs = 33;
    static constexpr qsizetype sliceLength = 16384;

    void setText(const QString& text);
    void append(const QString& piece);
    // Lays out at once whatever is still waiting for its frame or slice.
    void flush();
    bool isRendering() const;
    const QString& text() const { return text_; }
    // The widest the text may run before it wraps.
    void setMaximumTextWidth(int width);
    QTextDocument* document() const { return document_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void renderStep(qsizetype limit = sliceLength);
    void renderFrom(QStringView text, qsizetype from);
    void fitToText();

    QColor textColor_;
    QTextDocument* document_;
    QString text_;
    qsizetype shown_ = 0;       // how much of the text the document shows
    qsizetype settledText_ = 0; // the runs before this point of the text are final
    int settledDocument_ = 0;   // and end at this position of the document
    int maximumTextWidth_ = 480;
    QTimer renderTimer_;
    QElapsedTimer sinceRender_;
};

} // namespace morvik
