#include "aboutbox.h"
#include "appfixture.h"
#include "csvexportdialog.h"
#include "dbnavigator.h"
#include "edittabledialog.h"
#include "interfacetexts.h"
#include "platform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using namespace zem;
using namespace zem::test;

namespace {

class Startup : public AppFixture
{
protected:
    QAction *menuItem(const char *name) { return form->findChild<QAction *>(name); }
};

} // namespace

TEST_F(Startup, EveryWindowExistsOnceInItsOrderAndEveryTextLands)
{
    // Created in the start-up order, each a child of the main window, which came first.
    QStringList dialogs;
    for (QObject *child : form->children())
        if (auto *w = qobject_cast<QDialog *>(child); w && !w->objectName().isEmpty() && !qobject_cast<QFileDialog *>(child))
            dialogs << w->objectName();
    EXPECT_EQ(dialogs, QStringList({"fmNewTable", "fmEditTable", "AboutBox", "fmTextInput", "fmCSVExport"}));
    EXPECT_EQ(windows.dm1->objectName(), "dm1");
    // Every entry of the text table finds its object and property.
    EXPECT_EQ(applyInterfaceTexts(windows), QStringList());
}

TEST_F(Startup, TheEnglishTextsLieOverTheForms)
{
    EXPECT_EQ(form->FileMenu->title(), "File");
    EXPECT_EQ(form->EditMenu->title(), "Edit");
    EXPECT_EQ(form->HelpMenu->title(), "Help");
    EXPECT_EQ(menuItem("FileNewItem")->text(), "&New");
    EXPECT_EQ(menuItem("FileOpenItem")->text(), "Open");
    EXPECT_EQ(menuItem("FileCSVImportItem")->text(), "Import CSV"); // kept from the form
    EXPECT_EQ(menuItem("HelpAboutItem")->text(), "I&nfo...");
    EXPECT_EQ(menuItem("FileExitItem")->statusTip(), "Exit ZEM Editor");
    EXPECT_EQ(menuItem("TabStructureItem")->text(), "&Table Configuration...");
    EXPECT_EQ(form->sbNew->toolTip(), "New"); // "New|": the tooltip ends at the bar
    EXPECT_EQ(form->sbSaveAs->toolTip(), "Save As...");
    EXPECT_EQ(form->sbEditTable->toolTip(), "Table Configuration...");
    EXPECT_EQ(form->sbNew->accessibleName(), "New");
    EXPECT_EQ(form->sbDirAsc->toolTip(), "Ascending");
    EXPECT_EQ(form->lSort->text(), "         Sort:");
    EXPECT_EQ(form->lCoding->text(), "Encoding:");
    EXPECT_EQ(windows.fmCSVExport->lSeperator->text(), "   Seperator:");
    EXPECT_EQ(windows.fmCSVExport->bbCancel->text(), "Cancel");
    EXPECT_EQ(windows.fmNewTable->windowTitle(), "Create New Table");
    EXPECT_EQ(windows.fmNewTable->Cell(0, 0), "Name");
    EXPECT_EQ(windows.fmNewTable->Cell(1, 0), "Data type");
    EXPECT_EQ(windows.fmEditTable->windowTitle(), "Table configuration");
    EXPECT_EQ(windows.fmEditTable->sbRowDown->toolTip(), "Move Row Down");
    EXPECT_EQ(windows.fmTextInput->chkbWordWrap->text(), "Virtual line break");

    // The navigator: the prior-record button keeps the form's German hint.
    const auto hint = [&](DBNavigator::Button b) { return form->DBNTable->button(b)->toolTip(); };
    EXPECT_EQ(hint(DBNavigator::nbFirst), "First Record");
    EXPECT_EQ(hint(DBNavigator::nbPrior), "Vorheriger Datensatz");
    EXPECT_EQ(hint(DBNavigator::nbLast), "Last Record");
    EXPECT_EQ(hint(DBNavigator::nbPost), "Transfer");
    EXPECT_EQ(hint(DBNavigator::nbCancel), "Edit Cancel");
    EXPECT_EQ(form->DBNTable->button(DBNavigator::nbPost)->accessibleName(), "Transfer");

    // The handbook item is hidden, its command enabled; the hidden items stay hidden.
    EXPECT_FALSE(menuItem("HandbookItem")->isVisible());
    EXPECT_TRUE(form->actHandbook->isEnabled());
    for (const char *name : {"FilePrintItem", "FilePrintSetupItem", "EditUndoItem", "EditCutItem", "EditCopyItem",
                             "EditPasteItem", "HelpContentsItem", "HelpSearchItem", "HelpHowToUseItem", "N1", "N2", "N3"})
        EXPECT_FALSE(menuItem(name)->isVisible()) << name;
    EXPECT_EQ(menuItem("FilePrintItem")->statusTip(), "Aktuelle Datei drucken");

    // A shown table's sort list starts with the English no-sort entry.
    newTable({{"A", "String", "5"}});
    EXPECT_EQ(form->cbSort->itemText(0), "[None]");
    // The restructure dialog's heading row on its first showing.
    prompter->answer([&](QDialog &) {
        for (int c = 0; c < 4; ++c) EXPECT_FALSE(windows.fmEditTable->Cell(c, 0).isEmpty());
        EXPECT_EQ(windows.fmEditTable->Cell(0, 0), "Old field name");
        EXPECT_EQ(windows.fmEditTable->Cell(3, 0), "Size");
        return int(QDialog::Rejected);
    });
    form->actChangeTableStructure->trigger();
}

TEST_F(Startup, TheAboutBoxNamesTheProgram)
{
    TAboutBox *box = windows.AboutBox;
    EXPECT_EQ(box->windowTitle(), "Info");
    EXPECT_EQ(box->size(), QSize(298, 213));
    EXPECT_EQ(box->ProductName->text(), "ZEM Editor");
    EXPECT_EQ(box->Version->text(), "Version 1.5.1");
    EXPECT_EQ(box->Comments->text(), "Freeware");
    EXPECT_FALSE(box->Copyright->text().isEmpty());
    EXPECT_FALSE(box->ProgramIcon->pixmap().isNull());
    EXPECT_TRUE(box->OKButton->isDefault());
    prompter->answer([&](QDialog &d) {
        EXPECT_EQ(&d, box);
        return int(QDialog::Accepted);
    });
    form->actHelp->trigger();
    // The real box closes with Enter (OK is the default button).
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->result(), QDialog::Accepted);
}

TEST_F(Startup, AMissingHandbookGivesTheErrorBox)
{
    form->ProgramDir = dir.path() + u'/';
    form->actHandbook->trigger();
    ASSERT_FALSE(prompter->messages().empty());
    const auto box = prompter->messages().back(); // messages() is a copy
    EXPECT_EQ(box.title, "Fehler");
    EXPECT_EQ(box.icon, Prompter::Icon::Critical);
    EXPECT_EQ(box.buttons, QMessageBox::Ok);
    EXPECT_TRUE(box.text.contains("ZEM_Editor_1_5_Handbuch.pdf"));
    EXPECT_TRUE(box.text.contains("does not exist"));
}

// Where the launcher reports success before any viewer starts, a desktop without a PDF
// program is found out first and gets the same box.
TEST_F(Startup, AHandbookWithNoViewerGivesTheErrorBox)
{
    if (!knownToLackPdfViewer()) GTEST_SKIP() << "this desktop has a PDF viewer";
    form->ProgramDir = dir.path() + u'/';
    writeFile("ZEM_Editor_1_5_Handbuch.pdf", "%PDF-1.4\n");
    form->actHandbook->trigger();
    ASSERT_FALSE(prompter->messages().empty());
    const auto box = prompter->messages().back();
    EXPECT_EQ(box.title, "Fehler");
    EXPECT_EQ(box.icon, Prompter::Icon::Critical);
    EXPECT_TRUE(box.text.contains("no program is set up to show PDF documents")) << box.text.toStdString();
}
