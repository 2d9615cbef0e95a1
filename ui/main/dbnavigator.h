#pragma once

#include <QStringList>
#include <QWidget>

#include <array>

class QToolButton;

namespace zem {

class DataSource;
class Prompter;

// The record navigator: first, prior, next, last, insert, delete, post and cancel on the
// table behind a data source. Its buttons follow the table's state; all are disabled
// while no table is open.
class DBNavigator : public QWidget
{
    Q_OBJECT

public:
    enum Button { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbPost, nbCancel, ButtonCount };

    explicit DBNavigator(QWidget *parent = nullptr);

    void SetDataSource(DataSource *source);
    // One hint for each of first, prior, next, last, insert, delete, edit, post, cancel and
    // refresh (edit and refresh have no button here); an empty one gives the standard hint.
    void SetHints(const QStringList &hints);
    QStringList Hints() const { return hints_; }
    QToolButton *button(Button which) const { return buttons_[which]; }

    // Where the question before a record is deleted is asked.
    void setPrompter(Prompter *prompter) { prompter_ = prompter; }

signals:
    void errorRaised(const QString &message);

private:
    void click(Button which);
    void updateButtons();

    DataSource *source_ = nullptr;
    Prompter *prompter_ = nullptr;
    std::array<QToolButton *, ButtonCount> buttons_{};
    QStringList hints_;
};

} // namespace zem
