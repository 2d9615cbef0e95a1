// The command line is answered before any window system is needed.
#include "commandline.h"

#include <QTextStream>

#include <gtest/gtest.h>

using namespace zem;

TEST(CommandLine, HelpVersionAndUsageErrorsEndTheProgramWithTheirAnswer)
{
    const struct
    {
        QStringList arguments;
        std::optional<int> exitCode;
        QString out; // a piece of what goes to stdout
        QString err; // and to stderr
        QString file;
    } cases[] = {
        {{"/usr/bin/zem-editor", "--help"}, 0, "Usage: zem-editor [options] [FILE]", "", ""},
        {{"zem-editor", "-h"}, 0, "--version", "", ""},
        {{"zem-editor", "--version"}, 0, "ZEM Editor ", "", ""},
        {{"zem-editor", "a.zem", "b.zem", "c.zem"}, 1, "", "not opened: b.zem, c.zem", ""},
        {{"zem-editor", "--bogus"}, 1, "", "zem-editor: Unknown option 'bogus'.", ""},
        {{"zem-editor", "a.zem"}, std::nullopt, "", "", "a.zem"},
        {{"zem-editor"}, std::nullopt, "", "", ""},
    };
    for (const auto &c : cases) {
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        const CommandLine line = readCommandLine(c.arguments, outStream, errStream);
        outStream.flush();
        errStream.flush();
        const std::string name = c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.exitCode, c.exitCode) << name;
        EXPECT_EQ(line.file, c.file) << name;
        // An empty piece stands for no output at all.
        EXPECT_TRUE(c.out.isEmpty() ? out.isEmpty() : out.contains(c.out)) << name << ": " << out.toStdString();
        EXPECT_TRUE(c.err.isEmpty() ? err.isEmpty() : err.contains(c.err)) << name << ": " << err.toStdString();
    }
}
