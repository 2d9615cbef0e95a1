#include "savefile.h"
#include "zemerror.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zem;

// A pipe has nothing to replace: it is written straight to where that is allowed, and
// refused (without waiting for a reader) where it is not.
TEST(CheckedSaveFile, APipeIsRefusedUnlessStreamsAreAllowed)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("out.fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    try {
        CheckedSaveFile file(fifo);
        FAIL() << "a pipe was opened";
    } catch (const ZemError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Cannot write the file \"%1\": it is a pipe or a device, not a file").arg(fifo));
    }
    setStreamTargetsAllowed(true);
    {
        CheckedSaveFile devNull(QStringLiteral("/dev/null"));
        devNull.write("anything");
        devNull.commit();
    }
    setStreamTargetsAllowed(false);
    EXPECT_TRUE(QFile::exists(QStringLiteral("/dev/null")));
}
