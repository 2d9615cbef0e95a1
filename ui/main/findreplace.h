#pragma once

#include "cellscope.h"

#include <QObject>

#include <functional>
#include <vector>

namespace zem {

class CellSearch;
struct CellWrite;
class DataGrid;
class FindBar;

// What the find bar does to the grid's table: finds the next or previous match within the
// chosen cells, counts the matches ("3 of 120 matches"), replaces one match as typing would
// or every match in one undoable step. Reads the shown records only.
class FindReplace : public QObject
{
    Q_OBJECT

public:
    FindReplace(DataGrid *grid, FindBar *bar);

    void findNext(bool forward);
    void replaceOne();
    void replaceAll();

signals:
    void errorRaised(const QString &message);

private:
    // The search the bar describes; a bad regular expression is said in the note.
    bool readSearch(std::function<void(const CellSearch &)> use);
    CellScope scope() const;
    std::vector<CellRect> selectedRects() const;
    void moveTo(int row, int column);
    void write(const std::vector<CellWrite> &writes);
    // Counts the matches and says where the current cell stands among them.
    void noteCount(const CellSearch &search, const CellScope &scope, const QString &after = {});
    bool run(const std::function<void()> &action);

    DataGrid *grid_;
    FindBar *bar_;
};

} // namespace zem
