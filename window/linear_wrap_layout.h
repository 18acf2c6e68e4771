#pragma once

#include <QPlainTextDocumentLayout>

class QTextBlock;

// The plain text layout of the text areas: the lines of Qt's default wrap (at a word
// boundary, else anywhere), in time linear in the length of a block. Qt's own line
// breaking measures the whole rest of an unbreakable run for every line that starts in
// it, which costs time quadratic in the run's length; a block that holds a long run
// is laid out here instead, every other block by Qt itself.
class LinearWrapLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // How many lines of the block that this layout laid out last were broken at any
    // character without a pass that looks for a word boundary first.
    int lines_broken_anywhere = 0;

protected:
    void documentChanged(int from, int chars_removed, int chars_added) override;

private:
    [[nodiscard]] bool lays_out(const QTextBlock &block) const;
    void lay_out(const QTextBlock &block);

    // The block count that the base class last saw; it tells a change inside one block.
    int block_count = 1;
};
