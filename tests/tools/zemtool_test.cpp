#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ToolRun
{
    int code;
    QString out;
    QString err;
};

ToolRun zemtool(const QStringList &args)
{
    QProcess p;
    p.start(ZEMTOOL, args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString write(QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

} // namespace

TEST(Zemtool, InfoPrintsCountsAndColumns)
{
    QTemporaryDir dir;
    const QString file = write(dir, "a.zem", "new Array(\"Name\",\"P\",\"B\",\"x\",1.5,true,null,2,false,3);");
    const ToolRun r = zemtool({"info", file});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), "records: 2\ncolumns: 3\nName\tString\t20\nP\tNumber\t-\nB\tBoolean\t-\n");
}

TEST(Zemtool, ReportsRejectionsFileErrorsAndUsage)
{
    QTemporaryDir dir;
    const ToolRun rejected = zemtool({"info", write(dir, "b.zem", "new Array(\"a\",True,1);")});
    EXPECT_EQ(rejected.code, 1);
    const QString rejectedFile = dir.filePath("b.zem");
    EXPECT_EQ(rejected.err, "reason 5: True\n" + rejectedFile + ": not a table file this program can read: An unquoted item "
                            "is no number, true, false or null. The item reads \"True\". (at byte 18 of the text)\n");

    const ToolRun untouched = zemtool({"info", write(dir, "c.zem", "new Array(\"a\",\"A\",1,2,2);")});
    EXPECT_EQ(untouched.code, 1);
    EXPECT_EQ(untouched.err, "reason 0\n" + dir.filePath("c.zem") + ": not a table file this program can read: The column "
                             "name \"A\" is used twice (columns 1 and 2), ignoring case.\n");

    const ToolRun missing = zemtool({"info", dir.filePath("none.zem")});
    EXPECT_EQ(missing.code, 2);
    EXPECT_TRUE(missing.err.contains("none.zem"));
    EXPECT_EQ(zemtool({"info", write(dir, "d.zem", "new Array(\"\xE4\",1);")}).code, 2);

    EXPECT_EQ(zemtool({}).code, 64);
    EXPECT_EQ(zemtool({"info"}).code, 64);
    EXPECT_EQ(zemtool({"info", "x", "--encoding", "latin9"}).code, 64);
    EXPECT_EQ(zemtool({"frobnicate", "x"}).code, 64);
    const ToolRun help = zemtool({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("convert IN OUT"));
}

TEST(Zemtool, ConvertRewritesInTheChosenEncoding)
{
    QTemporaryDir dir;
    const QString in = write(dir, "in.zem", "new Array('N\xE4me', 'a\\tb' ,1);");
    const QString out = dir.filePath("out.zem");
    const ToolRun r = zemtool({"convert", in, out, "--encoding", "ansi", "--out-encoding", "utf8"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF/* Zemlar Table Format 1.0 */\r\nzemTables[zemTables.length] = new Array(\r\n"
                                      "\"N\xC3\xA4me\",\r\n\"atb\",\r\n1);\r\n"));
    EXPECT_EQ(zemtool({"convert", in, "/nonexistent-dir/o.zem", "--encoding", "ansi"}).code, 2);
}

TEST(Zemtool, AWriteCutShortByTheFileSizeLimitKeepsTheOldFile)
{
    QTemporaryDir dir;
    QByteArray body = "new Array(\"T\"";
    for (int i = 0; i < 2000; ++i) body += ",\"" + QByteArray(100, 'x') + "\"";
    const QString in = write(dir, "in.zem", body + ",1);");
    const QString out = write(dir, "out.zem", "old content");
    QProcess p;
    p.start("/bin/sh", {"-c", QStringLiteral("ulimit -f 64; exec \"%1\" convert \"%2\" \"%3\"").arg(ZEMTOOL, in, out)});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("out.zem"));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old content"));
}
