#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace zem {

// The about box: the program's icon, name, version, author line and licence, and OK.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);

    QFrame *Panel1;
    QLabel *ProgramIcon;
    QLabel *ProductName;
    QLabel *Version;
    QLabel *Copyright;
    QLabel *Comments;
    QPushButton *OKButton;
};

} // namespace zem
