#pragma once

#include "datagrid.h"
#include "datamodule.h"
#include "mainform.h"
#include "tabledocument.h"
#include "memtable.h"
#include "newtabledialog.h"
#include "scriptedprompter.h"
#include "startup.h"
#include "tablehelpers.h"
#include "textinputdialog.h"
#include "updown.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zem::test {

// The real windows, created as start-up creates them, with scripted prompts.
class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        windows = CreateApplicationWindows();
        form = windows.MainForm.get();
        auto scripted = std::make_unique<ScriptedPrompter>();
        prompter = scripted.get();
        form->SetPrompter(std::move(scripted));
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    void TearDown() override
    {
        EXPECT_TRUE(prompter->answers.empty()) << "scripted answers were not used";
        prompter->answers.clear();
        windows.MainForm.reset();
    }

    MemTable &table() { return *windows.dm1->dsZEM->DataSet(); }
    DataGrid &grid() { return *form->dbgZEM; }

    // Sets up the new-table dialog's rows and closes it with OK.
    static ScriptedPrompter::DialogScript newTableRows(std::vector<FieldRow> rows)
    {
        return [rows](QDialog &d) {
            auto &dialog = static_cast<TfmNewTable &>(d);
            dialog.udFieldCount->setPosition(static_cast<int>(rows.size()));
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const int row = static_cast<int>(i) + 1;
                dialog.SetCell(0, row, rows[i].name);
                dialog.SetCell(1, row, rows[i].kind);
                dialog.SetCell(2, row, rows[i].size);
            }
            return int(QDialog::Accepted);
        };
    }

    // Qt's own checker of the model contract watches every model the grid is given; it
    // ends the test at the first breach.
    void watchModel()
    {
        QAbstractItemModel *model = grid().model();
        if (model && !model->findChild<QAbstractItemModelTester *>())
            new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal, model);
    }

    // New through the real command, answering its prompts.
    void newTable(std::vector<FieldRow> rows)
    {
        prompter->answer(newTableRows(std::move(rows)));
        form->actNew->trigger();
        watchModel();
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }

    QByteArray readFile(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    void openFile(const QString &path)
    {
        prompter->answer(path);
        form->actOpen->trigger();
        watchModel();
    }

    // Types text into the cell and commits it with Enter, as a user does.
    void typeIntoCell(int row, int column, const QString &text)
    {
        watchModel();
        grid().setFocus();
        grid().setCurrentIndex(grid().model()->index(row, column));
        QTest::keyClick(&grid(), Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, &grid()) << " valid=" << grid().currentIndex().isValid() << " row=" << grid().currentIndex().row() << " flags=" << int(grid().model()->flags(grid().currentIndex())) << " triggers=" << int(grid().editTriggers()) << " vis=" << grid().isVisible();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) QTest::keyClick(editor, Qt::Key_Delete);
        else QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the delegate commits Return through the event loop
    }

    QString cellText(int row, int column) { return grid().model()->index(row, column).data().toString(); }

    ApplicationWindows windows;
    TMainForm *form = nullptr;
    ScriptedPrompter *prompter = nullptr;
    QTemporaryDir dir;
};

} // namespace zem::test
