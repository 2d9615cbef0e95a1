// Opening a file whose bytes are not UTF-8 while the encoding box says UTF-8.
#include "appfixture.h"

#include <QComboBox>

using namespace zem;
using namespace zem::test;

namespace {

class OpenEncoding : public AppFixture
{
protected:
    const QByteArray ansiFile = "new Array(\"n\",\"\xE4\x80\",1);";
    // Open through the command, choosing in the box that follows the file dialog.
    void openChoosing(const QString &path, int choice)
    {
        prompter->answer(path);
        prompter->answer(choice);
        form->actOpen->trigger();
        watchModel();
    }
};

} // namespace

TEST_F(OpenEncoding, AFileInAnsiIsOfferedToOpenAsAnsi)
{
    const QString path = writeFile("ansi.zem", ansiFile);
    openChoosing(path, 1); // Cancel: nothing opens, the box stays
    ASSERT_EQ(prompter->messages().size(), 1u);
    EXPECT_EQ(prompter->messages()[0].choices, QStringList({"Open as ANSI", "Cancel"}));
    EXPECT_TRUE(prompter->messages()[0].text.contains("saved in ANSI")) << prompter->messages()[0].text.toStdString();
    EXPECT_EQ(form->cbCoding->currentText(), "UTF8");
    EXPECT_EQ(grid().FieldCount(), 0);

    openChoosing(path, 0); // Open as ANSI: the box switches and the file opens
    EXPECT_EQ(form->cbCoding->currentText(), "ANSI");
    ASSERT_EQ(grid().FieldCount(), 1);
    EXPECT_EQ(cellText(0, 0), QStringLiteral("\u00e4\u20ac"));
    EXPECT_EQ(prompter->messages().size(), 2u);
}

TEST_F(OpenEncoding, AFileCutOffInsideACharacterIsToldSo)
{
    openFile(writeFile("cut.zem", "new Array(\"n\",\"\xE2\x82"));
    ASSERT_EQ(prompter->messages().size(), 1u);
    const auto box = prompter->messages()[0];
    EXPECT_EQ(box.icon, Prompter::Icon::Critical);
    EXPECT_TRUE(box.choices.isEmpty());
    EXPECT_TRUE(box.text.contains("ends inside a character and may be incomplete")) << box.text.toStdString();
    EXPECT_EQ(form->cbCoding->currentText(), "UTF8");
}
