#include "window/linear_wrap_layout.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>

#include <climits>
#include <vector>

namespace {

// A line that starts in a run of more characters than this without a break
// opportunity is broken at any character first; a shorter run costs Qt's word pass
// little.
constexpr qsizetype LONG_RUN = 64;

// Only a block with more characters than LONG_RUN in a row without white space can
// hold a run whose lines this layout breaks itself.
[[nodiscard]] bool has_long_run(const QString &text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > LONG_RUN)
            return true;
    }
    return false;
}

// Where Qt's word pass may end a word: before every line break opportunity, before
// every white space character and at the end. Its break opportunities come from the
// same Unicode line breaking that QTextBoundaryFinder reports.
[[nodiscard]] std::vector<bool> word_ends(const QString &text)
{
    std::vector<bool> ends(text.size() + 1, false);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary())
        ends[at] = true;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text.at(at).isSpace())
            ends[at] = true;
    }
    ends[text.size()] = true;
    return ends;
}

// What a line's glyphs give the height of a line: ascent, descent, and the ascent
// with the leading.
struct LineMetrics
{
    qreal ascent = 0;
    qreal descent = 0;
    qreal top = 0;
};

[[nodiscard]] LineMetrics metrics_of(const QTextLine &line)
{
    return { line.ascent(), line.descent(), line.ascent() + line.leading() };
}

[[nodiscard]] bool fits_within(const LineMetrics &inner, const LineMetrics &outer)
{
    return inner.ascent <= outer.ascent && inner.descent <= outer.descent && inner.top <= outer.top;
}

struct BlockLines
{
    bool same_heights = true;
    int broken_anywhere = 0;
};

// Lays out the lines of a block, `width` wide and `margin` from the left edge, as
// QPlainTextDocumentLayout does. Qt's default wrap first looks for a word boundary in
// each line and breaks the line at any character only when the line's first word is
// wider than the line. With `break_runs`, a line that starts in a run longer than
// LONG_RUN is broken at any character first: when that line ends inside the run, the
// first word is wider than the line, and the line is the one that Qt makes, without
// measuring the rest of the run. Otherwise the line is laid out by Qt's default wrap.
//
// Qt's word pass also gives such a line the height of everything that it measured,
// up to the end of the run. The heights come out the same as long as no later line of
// the run is higher than the one before it; same_heights tells whether they did.
[[nodiscard]] BlockLines lay_out_lines(
    QTextLayout *layout, const QString &text, qreal width, qreal margin, bool break_runs)
{
    const QTextOption option = layout->textOption();
    QTextOption anywhere = option;
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    const std::vector<bool> ends = break_runs ? word_ends(text) : std::vector<bool>();

    BlockLines lines;
    qsizetype run_end = 0;
    bool follows_run_line = false;
    LineMetrics previous;
    qreal height = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        const qsizetype start = line.textStart();
        bool run_line = false;
        if (break_runs) {
            if (start >= run_end) {
                run_end = start;
                if (!text.at(start).isSpace()) {
                    do
                        ++run_end;
                    while (!ends[run_end]);
                }
            }
            if (run_end - start > LONG_RUN) {
                layout->setTextOption(anywhere);
                line.setLineWidth(width);
                layout->setTextOption(option);
                // One more character of the run after the line, so the first word is wider.
                run_line = start + line.textLength() + 1 < run_end;
            }
        }
        if (run_line)
            ++lines.broken_anywhere;
        else
            line.setLineWidth(width);
        line.setPosition(QPointF(margin, height));
        height += line.height();
        if (line.leading() < 0)
            height += qCeil(line.leading());

        const LineMetrics metrics = metrics_of(line);
        if (follows_run_line && !fits_within(metrics, previous)) {
            lines.same_heights = false;
            break;
        }
        follows_run_line = run_line;
        previous = metrics;
    }
    layout->endLayout();
    return lines;
}

} // namespace

QRectF LinearWrapLayout::blockBoundingRect(const QTextBlock &block) const
{
    // The base class lays out a block here when it has no lines yet.
    if (block.isValid() && block.layout()->lineCount() == 0 && lays_out(block))
        const_cast<LinearWrapLayout *>(this)->lay_out(block);
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

void LinearWrapLayout::documentChanged(int from, int chars_removed, int chars_added)
{
    QTextDocument *doc = document();
    const QTextBlock block = doc->findBlock(from);
    const bool inside_block
        = doc->blockCount() == block_count && block == doc->findBlock(qMax(0, from + chars_removed + chars_added - 1));
    block_count = doc->blockCount();
    if (!inside_block || !block.isValid() || !lays_out(block)) {
        QPlainTextDocumentLayout::documentChanged(from, chars_removed, chars_added);
        return;
    }
    // What the base class does for a change inside one block, which it lays out at
    // once; a block without lines yet is laid out once here, where the base lays it out
    // twice.
    const bool had_lines = block.layout()->lineCount() > 0;
    const qreal old_height = had_lines ? blockBoundingRect(block).height() : 0;
    lay_out(block);
    if (!had_lines || blockBoundingRect(block).height() == old_height)
        emit updateBlock(block);
    else
        emit update(QRectF(0., -doc->documentMargin(), 1000000000., 1000000000.));
}

bool LinearWrapLayout::lays_out(const QTextBlock &block) const
{
    // Options that change the text or the width of a line are left to the base class.
    const QTextOption option = document()->defaultTextOption();
    const QTextOption::Flags changes_text
        = QTextOption::ShowLineAndParagraphSeparators | QTextOption::AddSpaceForLineAndParagraphSeparators;
    return option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere && !(option.flags() & changes_text)
        && block.layout()->preeditAreaText().isEmpty() && has_long_run(block.text());
}

void LinearWrapLayout::lay_out(const QTextBlock &block)
{
    QTextDocument *doc = document();
    QTextLayout *layout = block.layout();
    layout->setTextOption(doc->defaultTextOption());
    const qreal margin = doc->documentMargin();
    // The width that the base class wraps at is private; its frame is that wide, or as
    // wide as its widest line where a line is wider than the area (which only a single
    // character wider than the area makes). Before the area has a width, lines do not
    // wrap.
    const qreal frame_width = frameBoundingRect(nullptr).width();
    const qreal width = (frame_width > 0 ? frame_width : qreal(INT_MAX)) - 2 * margin;
    const QString text = block.text();
    BlockLines lines = lay_out_lines(layout, text, width, margin, true);
    // Rare: a long run that mixes fonts of different heights; Qt's own breaking then,
    // at its own cost.
    if (!lines.same_heights)
        lines = lay_out_lines(layout, text, width, margin, false);
    lines_broken_anywhere = lines.broken_anywhere;

    // The base class's bookkeeping of the document's line count. Its record of the
    // widest line is private; it matters only for a line wider than the area, which
    // only a single character wider than the area makes.
    const int line_count = doc->lineCount();
    QTextBlock(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
    if (doc->lineCount() != line_count)
        emit documentSizeChanged(documentSize());
}
