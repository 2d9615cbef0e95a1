// Hostile input in the window: markup in names, a paste larger than memory, a file whose
// table would be huge, a pipe. The program keeps running and the document stays.
#include "appfixture.h"

#include "gridcommands.h"
#include "prompter.h"
#include "recordhistory.h"

#include <QClipboard>
#include <QLabel>
#include <QTimer>

#include <new>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace zem;
using namespace zem::test;

namespace {

// Sets ZEM_MEMORY_LIMIT_MB for one scope: what the program may assume it has.
class MemoryLimit
{
public:
    explicit MemoryLimit(int megabytes) { qputenv("ZEM_MEMORY_LIMIT_MB", QByteArray::number(megabytes)); }
    ~MemoryLimit() { qunsetenv("ZEM_MEMORY_LIMIT_MB"); }
    MemoryLimit(const MemoryLimit &) = delete;
    MemoryLimit &operator=(const MemoryLimit &) = delete;
};

class Hostile : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        newTable({{"Name", "String", "20"}, {"Note", "String", "20"}});
        for (const char *name : {"a", "b"}) {
            table().Append();
            table().Fields(0).SetAsString(name);
            table().Post();
        }
        form->history().stack().clear();
        grid().setFocus();
        grid().setCurrentIndex(grid().model()->index(0, 0));
    }
    void paste(const QString &text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(&grid(), Qt::Key_V, Qt::ControlModifier);
    }
    QStringList rows()
    {
        QStringList out;
        for (int r = 0; r < grid().model()->rowCount(); ++r) out << cellText(r, 0) + u'|' + cellText(r, 1);
        return out;
    }
};

} // namespace

// Qt guesses markup from a text's look: a folder named like a font tag turned the error
// into large red text with the tag hidden. Every box shows its text as it is.
TEST(PlainMessages, TextThatLooksLikeMarkupIsShownAsItIs)
{
    const QString text = QStringLiteral("Error opening the file: /tmp/<font color=red size=7>BIG/a.zem");
    QtPrompter prompter;
    for (const bool question : {false, true}) {
        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) return;
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            shown = label ? label->text() : QString();
            format = label ? label->textFormat() : Qt::AutoText;
            box->reject();
        });
        if (question) prompter.choose(nullptr, Prompter::Icon::Question, QStringLiteral("t"), text, {}, {QStringLiteral("Yes"), QStringLiteral("No")}, 1);
        else prompter.message(nullptr, Prompter::Icon::Critical, QStringLiteral("t"), text, QMessageBox::Ok);
        EXPECT_EQ(shown, text) << question;
        EXPECT_EQ(format, Qt::PlainText) << question;
    }
}

TEST_F(Hostile, APasteLargerThanTheFreeMemoryIsRefusedBeforeAnythingChanges)
{
    const QStringList before = rows();
    QString text;
    for (int i = 0; i < 20000; ++i) text += QStringLiteral("x%1\ty\r\n").arg(i);
    {
        const MemoryLimit limit(1);
        paste(text);
    }
    ASSERT_FALSE(prompter->asked.empty());
    const QString message = prompter->asked.back().text;
    EXPECT_TRUE(message.startsWith(QStringLiteral("The clipboard holds "))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral(" characters in 40,001 cells. Pasting them would take about "))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("Nothing was pasted."))) << message.toStdString();
    EXPECT_EQ(prompter->asked.back().icon, Prompter::Icon::Critical);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(form->history().stack().count(), 0);

    // With the memory there, the same text is pasted.
    paste(text);
    EXPECT_EQ(grid().model()->rowCount(), 20000);
}

// Memory that runs out midway through the writing (here made to once the record being
// inserted has taken the first pasted row and is posted, before the rest is written) ends
// the command, not the program, and takes back what was written.
TEST_F(Hostile, AnAllocationThatFailsMidwayLeavesTheDocumentAsItWas)
{
    const QStringList before = rows();
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_Insert);
    ASSERT_EQ(table().State(), DataSetState::dsInsert);
    bool thrown = false;
    const QMetaObject::Connection failing = QObject::connect(&table(), &MemTable::currentChanged, &table(), [&thrown] {
        if (thrown) return;
        thrown = true;
        throw std::bad_alloc();
    });
    paste(QStringLiteral("1\tone\r\n2\ttwo\r\n3\tthree\r\n4\tfour\r\n"));
    QObject::disconnect(failing);
    ASSERT_TRUE(thrown);
    ASSERT_FALSE(prompter->asked.empty());
    EXPECT_EQ(prompter->asked.back().text, "Not enough memory to complete the operation.");
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(Hostile, AFileWhoseTableWouldTakeTooMuchMemoryIsOnlyBuiltWhenTheUserSaysSo)
{
    // One wide line, then short ones: 60 KB that make 20,001 × 20,001 cells.
    const QString path = writeFile("ragged.csv", QByteArray(20000, ';') + '\n' + QByteArray("x\n").repeated(20000));
    const QStringList before = rows();
    const MemoryLimit limit(64);
    prompter->answer(QMessageBox::No); // save first?
    prompter->answer(path);
    prompter->answer([](QDialog &) { return int(QDialog::Accepted); });
    prompter->answer(QMessageBox::No); // build it?
    form->actCSVImport->trigger();
    const auto &asked = prompter->asked.back();
    EXPECT_EQ(asked.text, QStringLiteral("This file makes a table of 20,001 \u00D7 20,001 cells, about 3.4 GB. Continue?"));
    EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(rows(), before);
}

#ifdef Q_OS_UNIX
TEST_F(Hostile, OpeningAPipeIsRefusedWithoutWaitingForAWriter)
{
    const QString fifo = dir.filePath("table.fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QStringList before = rows();
    prompter->answer(QMessageBox::No); // save first?
    openFile(fifo);
    ASSERT_FALSE(prompter->asked.empty());
    EXPECT_EQ(prompter->asked.back().text, QStringLiteral("Cannot open the file \"%1\": it is a pipe or a device, not a file. "
                                                          "Save its content to a file and open that.").arg(fifo));
    EXPECT_EQ(rows(), before) << "the shown table stays";
}
#endif
