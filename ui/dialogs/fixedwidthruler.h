#pragma once

#include <QWidget>

#include <vector>

namespace zem {

// The first lines of a fixed-width file in a fixed-pitch font under a ruler of character
// positions; a click sets a split position before the clicked character, or removes it.
class FixedWidthRuler : public QWidget
{
    Q_OBJECT

public:
    explicit FixedWidthRuler(QWidget *parent = nullptr);

    void setLines(const QStringList &lines);
    const std::vector<int> &splits() const { return splits_; }
    void toggleSplit(int position);
    // The character position under a point of the widget.
    int positionAt(int x) const;
    // What each character cell of a line shows: one cell per UTF-16 unit, as the splits
    // count (a pair's second cell empty), a tab as a visible arrow, so a split lands where
    // it is drawn.
    static QStringList cellTexts(const QString &line);

signals:
    void splitsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int charWidth() const;

    QStringList lines_;
    std::vector<int> splits_;
};

} // namespace zem
