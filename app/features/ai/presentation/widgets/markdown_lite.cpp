/*
 * Parses a small Markdown subset into styled runs and keeps a QTextDocument up to date with them
 * while text streams in. New text only lengthens text_; renderStep then takes the next slice,
 * renderFrom parses again from the last settled point and replaces the document's tail, and
 * fitToText resizes the widget. settledText_ and settledDocument_ mark the same point, once in the
 * source and once in the document, so they must change together.
 */
#include "app/features/ai/presentation/widgets/markdown_lite.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {

constexpr QChar markdownLiteStar = QLatin1Char('*');
constexpr QChar markdownLiteTick = QLatin1Char('`');
constexpr QChar markdownLiteFeed = QLatin1Char('\n');

bool markdownLiteIsMarker(QChar c) {
    return c == markdownLiteStar || c == markdownLiteTick;
}

// The end of a token "<open>x…<close>" at `at`, where the middle has no `marker`; -1 when none matches now.
qsizetype markdownLiteDelimited(QStringView text, qsizetype at, QStringView open, QChar marker) {
    // The middle must hold at least one character and end at the first marker after it. For
    // "**bold**" at 0, inner is 2, close is 6 and the result is 8; "**a*b**" fails because the
    // star at 3 stands alone.
    const qsizetype inner = at + open.size();
    if (!text.sliced(at).startsWith(open) || inner >= text.size() || text[inner] == marker) return -1;
    const qsizetype close = text.indexOf(marker, inner);
    if (close < 0 || !text.sliced(close).startsWith(open)) return -1;
    return close + open.size();
}

// Whether a marker at `at` that opens nothing now can never open anything, whatever is appended: the
// characters that decide it are all there.
bool markdownLiteSkipSettled(QStringView text, qsizetype at) {
    const QChar marker = text[at];
    const qsizetype next = text.indexOf(marker, at + 1);
    // With no later marker of its kind, "*ab" can still be closed by appended text. Two ticks in a
    // row have failed for good, since a middle cannot begin with its marker.
    if (marker == markdownLiteTick || next != at + 1) return next >= 0;
    // "**": settled once the bold form has failed on a character that is there.
    if (at + 2 >= text.size()) return false;
    if (text[at + 2] == markdownLiteStar) return true;
    const qsizetype close = text.indexOf(markdownLiteStar, at + 2);
    // The character after the closing star decides: "**a*" may still become bold, "**a*b" no
    // longer can.
    return close >= 0 && close + 1 < text.size();
}

} // namespace

MarkdownLiteRuns markdownLiteRuns(QStringView text, qsizetype from) {
    MarkdownLiteRuns result;
    result.settledEnd = -1;
    // Only the first open position counts, because a change there can alter how everything after
    // it is read.
    const auto unsettledAt = [&](qsizetype at) {
        if (result.settledEnd < 0) result.settledEnd = at;
    };
    qsizetype at = from;
    while (at < text.size()) {
        const QChar c = text[at];
        if (c == markdownLiteFeed) {
            result.runs.push_back({MarkdownLiteRun::Style::plain, at, at + 1, QString(markdownLiteFeed)});
            ++at;
            continue;
        }
        if (!markdownLiteIsMarker(c)) {
            qsizetype end = at;
            while (end < text.size() && !markdownLiteIsMarker(text[end]) && text[end] != markdownLiteFeed)
                ++end;
            // A plain run that touches the end may grow with the next piece, so it is laid out
            // again then.
            if (end == text.size()) unsettledAt(at);
            result.runs.push_back({MarkdownLiteRun::Style::plain, at, end, text.sliced(at, end - at).toString()});
            at = end;
            continue;
        }
        struct Form {
            QStringView open;
            MarkdownLiteRun::Style style;
        };
        const Form forms[] = {{u"**", MarkdownLiteRun::Style::bold},
                              {u"*", MarkdownLiteRun::Style::italic},
                              {u"`", MarkdownLiteRun::Style::code}};
        bool matched = false;
        for (const Form& form : forms) {
            const qsizetype end = markdownLiteDelimited(text, at, form.open, form.open.front());
            if (end < 0) continue;
            const qsizetype inner = at + form.open.size();
            // The middle is taken verbatim and not parsed again: "**a `b`**" is one bold run that
            // shows its ticks. It may also contain line feeds.
            result.runs.push_back({form.style, at, end, text.sliced(inner, end - inner - form.open.size()).toString()});
            at = end;
            matched = true;
            break;
        }
        if (matched) continue;
        // No run is added for the marker, which drops it from the display: "*ab" gives a plain
        // "ab" with settledEnd at 0, so a later "*" can still turn it italic.
        if (!markdownLiteSkipSettled(text, at)) unsettledAt(at);
        ++at;
    }
    if (result.settledEnd < 0) result.settledEnd = text.size();
    return result;
}

MarkdownLiteView::MarkdownLiteView(QColor textColor, QWidget* parent)
    : QWidget(parent), textColor_(std::move(textColor)), document_(new QTextDocument(this)) {
    document_->setDefaultFont(font());
    document_->setDocumentMargin(0);
    // Each step deletes and inserts text again, which would otherwise pile up as undo history.
    document_->setUndoRedoEnabled(false);
    document_->setTextWidth(maximumTextWidth_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    renderTimer_.setSingleShot(true);
    connect(&renderTimer_, &QTimer::timeout, this, [this] { renderStep(); });
    sinceRender_.start();
}

MarkdownLiteView::~MarkdownLiteView() = default;

void MarkdownLiteView::setText(const QString& text) {
    renderTimer_.stop();
    text_ = text;
    // These positions refer to the old text and document, so they are reset together before the
    // first slice. An empty text also runs a step, which shrinks the widget.
    shown_ = 0;
    settledText_ = 0;
    settledDocument_ = 0;
    document_->clear();
    renderStep();
}

void MarkdownLiteView::append(const QString& piece) {
    if (piece.isEmpty()) return;
    text_ += piece;
    if (renderTimer_.isActive()) return;
    // A frame at most every `frameMs`: the pieces in between only add to the text.
    const qint64 waited = sinceRender_.elapsed();
    // If 10 ms have passed since the last step, the timer is set for the remaining 23.
    if (waited >= frameMs)
        renderStep();
    else
        renderTimer_.start(static_cast<int>(frameMs - waited));
}

void MarkdownLiteView::flush() {
    renderTimer_.stop();
    // The limit covers the whole text, so one pass reaches the end and no further slice is
    // scheduled.
    while (shown_ < text_.size())
        renderStep(text_.size());
}

bool MarkdownLiteView::isRendering() const {
    return shown_ < text_.size();
}

void MarkdownLiteView::renderStep(qsizetype limit) {
    // A text of 40000 characters set at once is shown up to 16384, then 32768, then 40000. A token
    // cut by a slice's end counts as unsettled, and the next step reads it again from its opening
    // marker.
    const qsizetype upto = std::min(text_.size(), shown_ + limit);
    renderFrom(QStringView(text_).first(upto), settledText_);
    shown_ = upto;
    sinceRender_.restart();
    fitToText();
    // A long text is laid out a slice per turn of the event loop.
    if (shown_ < text_.size()) renderTimer_.start(0);
}

void MarkdownLiteView::renderFrom(QStringView text, qsizetype from) {
    const MarkdownLiteRuns found = markdownLiteRuns(text, from);
    QTextCursor cursor(document_);
    // The edit block joins the removal and the insertions into one document change, so the layout
    // is not updated for each run.
    cursor.beginEditBlock();
    cursor.setPosition(settledDocument_);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    QTextCharFormat plain;
    plain.setForeground(textColor_);
    for (const MarkdownLiteRun& run : found.runs) {
        // Before the first unsettled run is inserted, the cursor stands where the settled part
        // ends. For "**a** *b", settledEnd is 6 and the document position is 2, after "a "; the
        // next step removes and rebuilds only what follows.
        if (run.start >= found.settledEnd && settledText_ < found.settledEnd) {
            settledText_ = found.settledEnd;
            settledDocument_ = cursor.position();
        }
        QTextCharFormat format = plain;
        switch (run.style) {
        case MarkdownLiteRun::Style::plain:
            break;
        case MarkdownLiteRun::Style::bold:
            format.setFontWeight(QFont::Bold);
            break;
        case MarkdownLiteRun::Style::italic:
            format.setFontItalic(true);
            break;
        case MarkdownLiteRun::Style::code:
            format.setFontFamilies({QStringLiteral("monospace")});
            format.setBackground(QColor(0, 0, 0, 31));
            break;
        }
        cursor.insertText(run.text, format);
    }
    // A text of nothing but lone markers shows as it is.
    if (from == 0 && found.runs.empty() && text.size() == text_.size()) cursor.insertText(text_, plain);
    // Reached when no run began at or after settledEnd: either all of the text is settled, or only
    // dropped markers are still open, as in "a *".
    if (settledText_ < found.settledEnd) {
        settledText_ = found.settledEnd;
        settledDocument_ = cursor.position();
    }
    cursor.endEditBlock();
}

void MarkdownLiteView::setMaximumTextWidth(int width) {
    if (width == maximumTextWidth_) return;
    // Zero and negative widths become 40 too. The document already holds the styled runs, so a new
    // width only wraps them again.
    maximumTextWidth_ = std::max(40, width);
    document_->setTextWidth(maximumTextWidth_);
    fitToText();
}

void MarkdownLiteView::fitToText() {
    // idealWidth is the width the wrapped text really uses, so a short reply gets a narrow view.
    // Rounding up keeps a fraction of a pixel from being cut off.
    const int width = std::min(maximumTextWidth_, static_cast<int>(std::ceil(document_->idealWidth())));
    const int height = static_cast<int>(std::ceil(document_->size().height()));
    setFixedSize(std::max(1, width), std::max(1, height));
    update();
}

QSize MarkdownLiteView::sizeHint() const {
    return size();
}

void MarkdownLiteView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Only the blocks in view: a long reply is drawn a screen at a time.
    painter.setClipRect(event->rect());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = event->rect();
    context.palette.setColor(QPalette::Text, textColor_);
    document_->documentLayout()->draw(&painter, context);
}

} // namespace morvik
