/*
 * Starts the zemtool command-line program as a child process and checks its exit code, standard
 * output, standard error and written bytes for the info, convert, restructure, import, export and
 * stats commands. zemtool() runs the program named by ZEMTOOL and gathers its results into a
 * ToolRun, while write() puts each input into a QTemporaryDir, so every test works on fresh files
 * that are removed when it ends. Across the cases, 0 means success, 1 means content the program
 * refuses, 2 means a file it cannot read or write, and 64 means a bad command line.
 * expectGoldenFiles() runs folder-based cases for restructure and export against expected bytes.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The result of one run: exit code, and standard output and standard error decoded as UTF-8.
struct ToolRun
{
    int code;
    QString out;
    QString err;
};

// Waits for the program for at most 60000 ms, then reads both output channels in full, so a test
// compares whole texts rather than partial ones.
ToolRun zemtool(const QStringList &args)
{
    QProcess p;
    p.start(ZEMTOOL, args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Writes the bytes into a file in the temporary folder and returns its full path; the QFile closes
// and flushes when it goes out of scope, before the caller starts the program.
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
    // A table file lists the column names, then the cells row by row, then the column count: three
    // names, six cells and a final 3 make two records.
    const QString file = write(dir, "a.zem", "new Array(\"Name\",\"P\",\"B\",\"x\",1.5,true,null,2,false,3);");
    const ToolRun r = zemtool({"info", file});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Only String columns get a size; Number and Boolean columns print "-".
    EXPECT_EQ(r.out.toStdString(), "records: 2\ncolumns: 3\nName\tString\t20\nP\tNumber\t-\nB\tBoolean\t-\n");
}

TEST(Zemtool, ReportsRejectionsFileErrorsAndUsage)
{
    QTemporaryDir dir;
    // An unquoted True is not the lowercase true the format accepts, so the whole file is refused
    // with exit code 1.
    const ToolRun rejected = zemtool({"info", write(dir, "b.zem", "new Array(\"a\",True,1);")});
    EXPECT_EQ(rejected.code, 1);
    const QString rejectedFile = dir.filePath("b.zem");
    EXPECT_EQ(rejected.err, "reason 5: True\n" + rejectedFile + ": not a table file this program can read: An unquoted item "
                            "is no number, true, false or null. The item reads \"True\". (at byte 18 of the text)\n");

    // The two names differ only in case and still count as the same name.
    const ToolRun untouched = zemtool({"info", write(dir, "c.zem", "new Array(\"a\",\"A\",1,2,2);")});
    EXPECT_EQ(untouched.code, 1);
    EXPECT_EQ(untouched.err, "reason 0\n" + dir.filePath("c.zem") + ": not a table file this program can read: The column "
                             "name \"A\" is used twice (columns 1 and 2), ignoring case.\n");

    // A missing input file is a file error, code 2, and the message names the path.
    const ToolRun missing = zemtool({"info", dir.filePath("none.zem")});
    EXPECT_EQ(missing.code, 2);
    EXPECT_TRUE(missing.err.contains("none.zem"));
    // A lone non-ASCII byte in a file read in the default encoding also gives 2.
    EXPECT_EQ(zemtool({"info", write(dir, "d.zem", "new Array(\"\xE4\",1);")}).code, 2);

    // A missing command, a missing path, an unknown encoding name and an unknown command are all
    // usage errors, code 64.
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
    // The 0xE4 byte is read as ANSI and must reach the output as the two UTF-8 bytes C3 A4; the
    // item written a\tb is expected back as atb.
    const QString in = write(dir, "in.zem", "new Array('N\xE4me', 'a\\tb' ,1);");
    const QString out = dir.filePath("out.zem");
    const ToolRun r = zemtool({"convert", in, out, "--encoding", "ansi", "--out-encoding", "utf8"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The output starts with a UTF-8 byte order mark and a header comment, and puts each item on
    // its own CR LF line.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF/* Zemlar Table Format 1.0 */\r\nzemTables[zemTables.length] = new Array(\r\n"
                                      "\"N\xC3\xA4me\",\r\n\"atb\",\r\n1);\r\n"));
    EXPECT_EQ(zemtool({"convert", in, "/nonexistent-dir/o.zem", "--encoding", "ansi"}).code, 2);
}

TEST(Zemtool, AWriteCutShortByTheFileSizeLimitKeepsTheOldFile)
{
    QTemporaryDir dir;
    QByteArray body = "new Array(\"T\"";
    // One column of 2000 hundred-character cells makes an output far larger than the file size
    // limit set below.
    for (int i = 0; i < 2000; ++i) body += ",\"" + QByteArray(100, 'x') + "\"";
    const QString in = write(dir, "in.zem", body + ",1);");
    const QString out = write(dir, "out.zem", "old content");
    QProcess p;
    // exec replaces the shell with the tool, so the exit code seen here is the tool's own.
    p.start("/bin/sh", {"-c", QStringLiteral("ulimit -f 64; exec \"%1\" convert \"%2\" \"%3\"").arg(ZEMTOOL, in, out)});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("out.zem"));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The failed write left the existing target exactly as it was.
    EXPECT_EQ(f.readAll(), QByteArray("old content"));
}

// Each folder under data/ROOT holds in.zem, args (one argument a line) and what running
// the command on them must give: the output file's exact bytes (OUT_NAME), or exit and
// stderr for a refusal, when nothing may be written.
void expectGoldenFiles(const QString &command, const QString &root, const QString &outName)
{
    // A case folder may also hold exit, the expected code (0 when absent), and stderr, which is
    // compared only when present.
    const QDir cases(QStringLiteral(ZEM_TEST_DATA "/") + root);
    const QStringList names = cases.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Stops here if the data folder is missing or empty, which would otherwise let the loop pass
    // without checking anything.
    ASSERT_FALSE(names.isEmpty()) << root.toStdString();
    const auto readPath = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const QString &name : names) {
        const QDir folder(cases.filePath(name));
        const auto read = [&](const QString &file) { return readPath(folder.filePath(file)); };
        QTemporaryDir dir;
        const QString out = dir.filePath(outName);
        QStringList args{command, folder.filePath("in.zem"), out};
        // Blank lines are skipped, so a trailing newline in args adds no empty argument.
        for (const QByteArray &line : read("args").split('\n'))
            if (!line.isEmpty()) args << QString::fromUtf8(line);
        const ToolRun r = zemtool(args);
        // A new QTemporaryDir per case means the output path never exists beforehand, so the
        // absence check below really shows that nothing was written.
        const int expectedExit = folder.exists("exit") ? read("exit").trimmed().toInt() : 0;
        EXPECT_EQ(r.code, expectedExit) << name.toStdString() << ": " << r.err.toStdString();
        if (folder.exists(outName)) {
            EXPECT_EQ(readPath(out), read(outName)) << name.toStdString();
        } else {
            EXPECT_FALSE(QFile::exists(out)) << name.toStdString() << ": nothing is written on a refusal";
        }
        if (folder.exists("stderr")) {
            EXPECT_EQ(r.err, QString::fromUtf8(read("stderr"))) << name.toStdString();
        }
    }
}

TEST(Zemtool, RestructureGivesTheGoldenFiles) { expectGoldenFiles("restructure", "restructure", "out.zem"); }

TEST(Zemtool, ExportGivesTheGoldenFiles) { expectGoldenFiles("export", "csv-export", "out.csv"); }

TEST(Zemtool, ExportUsage)
{
    QTemporaryDir dir;
    const QString in = write(dir, "in.zem", "new Array(\"a\",1,1);");
    // A delimiter must be exactly one character and cannot be the double quote; each other value
    // is a usage error.
    for (const char *bad : {"", "\"", "ab"})
        EXPECT_EQ(zemtool({"export", in, dir.filePath("o.csv"), "--delimiter", bad}).code, 64) << bad;
    EXPECT_EQ(zemtool({"convert", in, dir.filePath("o.zem"), "--quote-all"}).code, 64);
    EXPECT_EQ(zemtool({"export", in, dir.filePath("o.csv"), "--out-encoding", "ansi"}).code, 64);
    // With the word tab as delimiter and no header line, the single cell 1 is written after a byte
    // order mark.
    EXPECT_EQ(zemtool({"export", in, dir.filePath("o.csv"), "--delimiter", "tab", "--no-headers"}).code, 0);
    QFile out(dir.filePath("o.csv"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), "\xEF\xBB\xBF" "1\r\n");
    EXPECT_EQ(zemtool({"export", dir.filePath("none.zem"), dir.filePath("o.csv")}).code, 2);
}

TEST(Zemtool, WarnsOnStderrOfWhatIsLost)
{
    QTemporaryDir dir;
    // The second name holds the Greek capital omega as UTF-8, a character ANSI cannot store.
    const QString in = write(dir, "in.zem", "new Array(\"Name\",\"\xCE\xA9mega\",\"ok\",1);");
    const ToolRun ansi = zemtool({"convert", in, dir.filePath("o.zem"), "--out-encoding", "ansi"});
    EXPECT_EQ(ansi.code, 0);
    EXPECT_EQ(ansi.err, QStringLiteral("zemtool: warning: 1 cell holds characters that ANSI cannot store; they will be written as "
                                       "'?'.\nName, record 1: \u03a9mega\n"));
    // Export warns only when it writes ANSI; its default output gives no warning.
    EXPECT_TRUE(zemtool({"export", in, dir.filePath("o.csv"), "--csv-ansi"}).err.contains("1 cell holds"));
    EXPECT_TRUE(zemtool({"export", in, dir.filePath("o.csv")}).err.isEmpty());
    // The column spec reads OLD=NEW:KIND:SIZE; cutting the five-character text to 2 keeps exit 0
    // and reports the loss on stderr.
    const ToolRun cut = zemtool({"restructure", in, dir.filePath("r.zem"), "--column", "Name=Name:String:2"});
    EXPECT_EQ(cut.code, 0);
    EXPECT_EQ(cut.err, QStringLiteral("zemtool: warning: the new structure loses data:\nName: texts cut to 2 characters (Name): 1 "
                                      "value, e.g. \"\u03a9mega\"\n"));
}

TEST(Zemtool, RestructureUsage)
{
    QTemporaryDir dir;
    const QString in = write(dir, "in.zem", "new Array(\"a\",1,1);");
    EXPECT_EQ(zemtool({"restructure", in, dir.filePath("o.zem")}).code, 64);                          // no column
    EXPECT_EQ(zemtool({"restructure", in, dir.filePath("o.zem"), "--column", "a:String"}).code, 64);  // no "="
    EXPECT_EQ(zemtool({"restructure", in, dir.filePath("o.zem"), "--column", "a=b"}).code, 64);       // no kind
    EXPECT_EQ(zemtool({"convert", in, dir.filePath("o.zem"), "--column", "a=b:String"}).code, 64);
    EXPECT_EQ(zemtool({"restructure", dir.filePath("none.zem"), dir.filePath("o.zem"), "--column", "a=b:String"}).code, 2);
    // The kind and size are taken from the end, so the new name keeps its colon and the empty size
    // is accepted.
    const ToolRun named = zemtool({"restructure", in, dir.filePath("o.zem"), "--column", "a=x:y:Number:"}); // a name with ":" gives SIZE, even empty
    EXPECT_EQ(named.code, 0) << named.err.toStdString();
    EXPECT_EQ(zemtool({"info", dir.filePath("o.zem")}).out, "records: 1\ncolumns: 1\nx:y\tNumber\t-\n");
    EXPECT_TRUE(zemtool({"--help"}).out.contains("zemtool restructure IN OUT --column COLUMN"));
}

TEST(Zemtool, ImportReadsCsvAsTheEditorDoes)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.zem");
    // The last line has only one field, and the quoted field keeps its comma as part of the cell.
    const QString csv = write(dir, "in.csv", "Name,Note\r\nAnn,\"a, b\"\r\nBo\r\n");
    const ToolRun automatic = zemtool({"import", csv, out, "--delimiter", "auto"});
    EXPECT_EQ(automatic.code, 0) << automatic.err.toStdString();
    EXPECT_EQ(automatic.out.toStdString(), "records: 2\ncolumns: 2\nName\tString\t19\nNote\tString\t20\n");
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("\"Ann\",\"a, b\","));
    // Without a header line the columns get the names Field1 and Field2, and the first line
    // becomes a record, giving 3.
    EXPECT_EQ(zemtool({"import", csv, out, "--delimiter", ",", "--no-headers"}).out.toStdString(),
              "records: 3\ncolumns: 2\nField1\tString\t20\nField2\tString\t20\n");
    const QString fixed = write(dir, "fixed.txt", "Id  Name\r\n1   Ann\r\n");
    // A fixed width of 4 splits every line into four-character fields.
    EXPECT_EQ(zemtool({"import", fixed, out, "--fixed", "4"}).out.toStdString(),
              "records: 1\ncolumns: 2\nId\tString\t17\nName\tString\t19\n");
    QFile::remove(out);
    // A file holding nothing but a byte order mark counts as empty and is refused with 1.
    const ToolRun empty = zemtool({"import", write(dir, "empty.csv", "\xEF\xBB\xBF"), out});
    EXPECT_EQ(empty.code, 1);
    EXPECT_TRUE(empty.err.contains("File is empty"));
    // The two names differ only in case, so the import is refused; the removal of out above makes
    // the absence check below meaningful.
    const ToolRun twice = zemtool({"import", write(dir, "twice.csv", "a;A\r\n"), out});
    EXPECT_EQ(twice.code, 1);
    EXPECT_TRUE(twice.err.contains("used twice"));
    EXPECT_FALSE(QFile::exists(out)) << "nothing written on a refusal";
    EXPECT_EQ(zemtool({"import", csv, out, "--fixed", "0"}).code, 64);
    EXPECT_EQ(zemtool({"import", dir.filePath("none.csv"), out}).code, 2);
}

TEST(Zemtool, HostileArgumentsAndTextsAreHandledAsTheyAre)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.zem");

    // A NUL in a name and a cell: messages and descriptions are written whole.
    QProcess p;
    // QByteArrayLiteral keeps the embedded NUL bytes, so the name and the cell really contain
    // them; the cell also holds a Han character that ANSI cannot store.
    p.start(ZEMTOOL, {"import", write(dir, "nul.csv", QByteArrayLiteral("x\0y;b\r\n\xE4\xB8\xAD\0tail;2\r\n")), out, "--out-encoding", "ansi"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    // Compared as bytes, so a description cut at the NUL would fail.
    EXPECT_EQ(p.readAllStandardOutput(), QByteArrayLiteral("records: 1\ncolumns: 2\nx\0y\tString\t22\nb\tString\t17\n"));
    const QByteArray warning = p.readAllStandardError();
    EXPECT_TRUE(warning.contains("1 cell holds characters that ANSI cannot store")) << warning.toStdString();
    EXPECT_TRUE(warning.contains(QByteArrayLiteral("\0tail"))) << "the warning goes on past the NUL";

    // Without SIZE a String column gets 32, as a new row of the dialog does.
    const QString in = write(dir, "in.zem", "new Array(\"a\",1,1);");
    const QString wide = write(dir, "wide.zem", "new Array(\"a\",\"" + QByteArray(40, 'w') + "\",1);");
    // The forty-character cell is cut to the default size of 32, which shows in the loss warning.
    const ToolRun sized = zemtool({"restructure", wide, out, "--column", "a=t:String"});
    EXPECT_EQ(sized.code, 0) << sized.err.toStdString();
    EXPECT_TRUE(sized.err.contains("texts cut to 32 characters")) << sized.err.toStdString();

    // "--" ends the options: a file may start with dashes.
    const QString dashed = write(dir, "--y.csv", "a;b\r\n1;2\r\n");
    // The child process inherits this working folder, so the relative names below resolve inside
    // the temporary folder.
    QDir::setCurrent(dir.path());
    const ToolRun named = zemtool({"import", "--", "--y.csv", "--out.zem"});
    EXPECT_EQ(named.code, 0) << named.err.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("--out.zem")));
    // Without the separator, an argument starting with dashes is taken as an unknown option.
    EXPECT_EQ(zemtool({"import", "--y.csv", out}).code, 64) << "without \"--\" it is an option";

    // The description follows a successful write only.
    const ToolRun unwritable = zemtool({"import", dashed, dir.filePath("no/such/folder/out.zem")});
    // The output folder does not exist, so the write fails with 2 and the records and columns
    // summary is never printed.
    EXPECT_EQ(unwritable.code, 2);
    EXPECT_TRUE(unwritable.out.isEmpty()) << unwritable.out.toStdString();

    // A delimiter ANSI cannot hold would be written as "?": refused, with the reason.
    const ToolRun han = zemtool({"export", in, dir.filePath("o.csv"), "--delimiter", QStringLiteral("\u4E2D"), "--csv-ansi"});
    // The check happens before any file is created, since o.csv must not exist afterwards; the
    // section sign below fits in ANSI and is accepted.
    EXPECT_EQ(han.code, 64);
    EXPECT_TRUE(han.err.contains("ANSI cannot hold the separator")) << han.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("o.csv")));
    EXPECT_EQ(zemtool({"export", in, dir.filePath("o.csv"), "--delimiter", QStringLiteral("\u00A7"), "--csv-ansi"}).code, 0);
}

TEST(Zemtool, ImportDetectsKindsAndExportWritesToAStream)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.zem");
    const QString csv = write(dir, "in.csv", "Name;Price;Paid\r\nAnn;1.5;Wahr\r\nBo;;false\r\n");
    const ToolRun detected = zemtool({"import", csv, out, "--detect-kinds"});
    EXPECT_EQ(detected.code, 0) << detected.err.toStdString();
    EXPECT_EQ(detected.out.toStdString(), "records: 2\ncolumns: 3\nName\tString\t19\nPrice\tNumber\t-\nPaid\tBoolean\t-\n");
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // With kinds detected, the empty Price of the second record is written as null and Wahr is
    // read as a truth value.
    EXPECT_TRUE(written.readAll().contains("\"Bo\",null,false")) << "an empty field of a detected column is null";
    EXPECT_EQ(zemtool({"export", out, dir.filePath("x.csv"), "--detect-kinds"}).code, 64);

    // The encoding of a file without a mark: auto by default, or as chosen.
    const QString latin = write(dir, "latin.csv", "Name\r\n\xC4pfel\r\n");
    const QString latinOut = dir.filePath("latin.zem");
    // The file has no byte order mark and C4 is not valid UTF-8; the offset 6 counts from zero
    // past the six bytes of the header line, and the run still succeeds.
    const ToolRun asUtf8 = zemtool({"import", latin, latinOut, "--encoding", "utf8"});
    EXPECT_EQ(asUtf8.code, 0);
    EXPECT_EQ(asUtf8.err, QStringLiteral("zemtool: warning: %1: Not valid UTF-8 at byte 6 (shown as \uFFFD)\n").arg(latin));
    EXPECT_EQ(zemtool({"import", latin, latinOut, "--encoding", "auto"}).err, "");
    EXPECT_EQ(zemtool({"info", latinOut, "--encoding", "auto"}).code, 64) << "auto is for CSV only";

    // A target that is not a regular file is written straight to.
    for (const char *command : {"export", "convert"}) {
        // Output sent to /dev/stdout arrives on the tool's own standard output, which zemtool()
        // captures.
        const ToolRun piped = zemtool({command, out, "/dev/stdout"});
        EXPECT_EQ(piped.code, 0) << command << piped.err.toStdString();
        EXPECT_TRUE(piped.out.contains("Ann")) << command;
    }
}

TEST(Zemtool, StatsPrintsThePanelsFigures)
{
    QTemporaryDir dir;
    // Four columns and six records; the T cell with the escaped line break and a real tab becomes
    // 11 characters long: three, CR LF, five and the tab.
    const QString file = write(dir, "s.zem",
                               "new Array(\"T\",\"N\",\"B\",\"E\","
                               "\"b\",1.5,true,null, \"a\",-0,false,null, \"b\",0,true,null, \"\",3,false,null,"
                               " null,null,null,null, \"two\\nlines\t\",-1E20,null,null, 4);"); // a line break is CR LF
    // For N the non-null values are 1.5, -0, 0, 3 and -1E20; -0 and 0 count as one value, so there
    // are 4 distinct values and 0 has 2 of 5, 40 %.
    const ToolRun numbers = zemtool({"stats", file, "--column", "N"});
    ASSERT_EQ(numbers.code, 0) << numbers.err.toStdString();
    // The sum is -1E20 because the small values vanish beside it, the mean is that divided by 5,
    // and the median of the five sorted values is 0; -1E20 fills the first of 20 bins and the
    // other four fall in the last.
    EXPECT_EQ(numbers.out.toStdString(), "column: N\nkind: Number\nrecords: 6\nnulls: 1\ndistinct values: 4\n"
                                         "smallest: -1E20\nlargest: 3\nsum: -1E20\nmean: -2E19\nmedian: 0\n"
                                         "histogram: -1E20 to 3: 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 4\n"
                                         "most frequent:\n2\t40.0 %\t0\n1\t20.0 %\t-1E20\n1\t20.0 %\t1.5\n1\t20.0 %\t3\n");
    // The column name t is matched ignoring case; each column's block is followed by a blank line
    // before the next.
    const ToolRun texts = zemtool({"stats", file, "--column", "t", "--column", "B"});
    ASSERT_EQ(texts.code, 0) << texts.err.toStdString();
    // Control characters are printed as escapes, the empty text counts as a distinct value, and
    // ties in the frequency list are ordered by value.
    EXPECT_EQ(texts.out.toStdString(), "column: T\nkind: String\nrecords: 6\nnulls: 1\nempty texts: 1\ndistinct values: 4\n"
                                       "smallest: \nlargest: two\\r\\nlines\\t\nshortest: 0\nlongest: 11\n"
                                       "most frequent:\n2\t40.0 %\tb\n1\t20.0 %\t\n1\t20.0 %\ta\n1\t20.0 %\ttwo\\r\\nlines\\t\n"
                                       "\n"
                                       "column: B\nkind: Boolean\nrecords: 6\nnulls: 2\ndistinct values: 2\nsmallest: false\n"
                                       "largest: true\ntrue: 2\nfalse: 2\nmost frequent:\n2\t50.0 %\tfalse\n2\t50.0 %\ttrue\n");
    const ToolRun all = zemtool({"stats", file});
    EXPECT_EQ(all.code, 0);
    EXPECT_EQ(all.out.count("column: "), 4);
    // The all-null column E is shown with kind String, no empty texts and no distinct values.
    EXPECT_TRUE(all.out.contains("column: E\nkind: String\nrecords: 6\nnulls: 6\nempty texts: 0\ndistinct values: 0\n"))
        << all.out.toStdString();

    // An unknown column name is a refusal, code 1, while a missing --column value or an unknown
    // option is a usage error.
    const ToolRun missing = zemtool({"stats", file, "--column", "Nope"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains("no column 'Nope'"));
    EXPECT_EQ(zemtool({"stats"}).code, 64);
    EXPECT_EQ(zemtool({"stats", file, "--column"}).code, 64);
    EXPECT_EQ(zemtool({"stats", file, "--rows", "3"}).code, 64);
}
