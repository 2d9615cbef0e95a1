#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace zem {

// The bar over the grid that says the document's file was changed or removed by another
// program, with Reload (the file as it is now) and Keep mine.
class ChangedOnDiskBar : public QFrame
{
    Q_OBJECT

public:
    explicit ChangedOnDiskBar(QWidget *parent = nullptr);
    void showFor(const QString &fileName, bool removed);

    QLabel *lMessage;
    QPushButton *btReload;
    QPushButton *btKeepMine;

signals:
    void reloadClicked();
    void keepMineClicked();
};

} // namespace zem
