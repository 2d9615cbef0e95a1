/*
 * Collects the read settings for a CSV import in a dialog and previews the first rows as they
 * would be imported. The constructor builds the controls, fills the encoding choice from the file
 * scan, decodes the file's start into head_ with decode(), and connects every control to
 * UpdatePreview. UpdatePreview takes Settings(), lays out the ruler and the table, and builds the
 * message line from several sources: the automatic delimiter's reason, decoding and
 * custom-delimiter problems, read errors and detected kinds. It then reads the preview rows again
 * from the file through readPreview. While a chosen custom delimiter cannot serve, OK stays
 * disabled and accept() refuses.
 */
#include "csvimportdialog.h"

#include "csvdecoder.h"
#include "csvkinds.h"
#include "csvwriter.h"

#include "dialogwidgets.h"
#include "fixedwidthruler.h"
#include "screenfit.h"
#include "textpool.h"
#include "zemerror.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <algorithm>
#include <tuple>

namespace zem {

namespace {

// Ten rows bound three things: the preview read, the lines given to the ruler, and (doubled) the
// line-end characters decode() waits for.
constexpr std::uint32_t kPreviewRows = 10;
// Upper bound on the preview's columns, however many fields a line holds.
constexpr std::size_t kPreviewColumns = 1000;

// Radio buttons are 20 pixels high; callers pass a width when the caption needs more or less than
// 110.
QRadioButton *radio(QWidget *parent, const char *name, const QString &caption, int x, int y, int width = 110)
{
    auto *button = new QRadioButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(x, y, width, 20);
    return button;
}

} // namespace

TfmCSVImport::TfmCSVImport(const QString &fileName, const CsvFileScan &scan, QWidget *parent)
    : QDialog(parent), fileName_(fileName), scan_(scan)
{
    setUpFixedDialog(*this, "fmCSVImport", {620, 520}, "Tahoma");
    setWindowTitle(QStringLiteral("Import settings"));

    rbDelimited = radio(this, "rbDelimited", QStringLiteral("Delimited"), 16, 12);
    rbFixed = radio(this, "rbFixed", QStringLiteral("Fixed (click the column header to set split positions)"), 140, 12, 460);
    auto *mode = new QButtonGroup(this);
    mode->addButton(rbDelimited);
    mode->addButton(rbFixed);
    rbDelimited->setChecked(true);

    rbSemicolon = radio(this, "rbSemicolon", QStringLiteral("( ; )"), 32, 40, 60);
    rbHyphen = radio(this, "rbHyphen", QStringLiteral("( - )"), 96, 40, 60);
    rbComma = radio(this, "rbComma", QStringLiteral("( , )"), 160, 40, 60);
    rbUnderscore = radio(this, "rbUnderscore", QStringLiteral("( _ )"), 224, 40, 60);
    rbAutomatic = radio(this, "rbAutomatic", QStringLiteral("Automatic"), 288, 40, 100);
    rbCustom = radio(this, "rbCustom", QStringLiteral("Custom"), 392, 40, 80);
    edCustom = new QLineEdit(this);
    edCustom->setObjectName(QStringLiteral("edCustom"));
    edCustom->setGeometry(472, 40, 28, 21);
    edCustom->setMaxLength(1);
    edCustom->setAccessibleName(QStringLiteral("Custom delimiter"));
    delimiters_ = new QButtonGroup(this);
    // The six delimiter choices exclude each other in their own group, apart from the
    // delimited/fixed group.
    for (QRadioButton *b : {rbSemicolon, rbHyphen, rbComma, rbUnderscore, rbAutomatic, rbCustom}) delimiters_->addButton(b);
    rbSemicolon->setChecked(true);
    lAutomatic = new QLabel(this);
    lAutomatic->setTextFormat(Qt::PlainText); // it may quote the file's or the user's text
    lAutomatic->setObjectName(QStringLiteral("lAutomatic"));
    lAutomatic->setGeometry(32, 66, 570, 18);

    lEncoding = new QLabel(QStringLiteral("Encoding:"), this);
    lEncoding->setObjectName(QStringLiteral("lEncoding"));
    lEncoding->setGeometry(16, 92, 70, 22);
    cbEncoding = new QComboBox(this);
    cbEncoding->setObjectName(QStringLiteral("cbEncoding"));
    cbEncoding->setGeometry(90, 92, 220, 22);
    lEncoding->setBuddy(cbEncoding);
    cbFirstRowHeaders = new QCheckBox(QStringLiteral("First row headers"), this);
    cbFirstRowHeaders->setObjectName(QStringLiteral("cbFirstRowHeaders"));
    cbFirstRowHeaders->setGeometry(340, 92, 200, 22);
    cbFirstRowHeaders->setChecked(true);

    // The ruler and the preview start at the same top. UpdatePreview hides the ruler in delimited
    // mode and moves the preview below it in fixed mode.
    Ruler = new FixedWidthRuler(this);
    Ruler->setGeometry(16, 122, 588, 150);
    sgPreview = new QTableWidget(this);
    sgPreview->setObjectName(QStringLiteral("sgPreview"));
    sgPreview->setGeometry(16, 122, 588, 340);
    // The preview is read only.
    sgPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgPreview->verticalHeader()->setDefaultSectionSize(18);
    sgPreview->setAccessibleName(QStringLiteral("Preview"));

    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    std::tie(ok, cancel) = addOkCancelButtons(*this, this, "BitBtn1", {16, 476, 100, 30}, "bbCancel", {504, 476, 100, 30});
    // Kept so UpdatePreview can disable OK while the custom delimiter has a problem.
    ok_ = ok;
    cbDetectKinds = new QCheckBox(QStringLiteral("Detect numbers and truth values"), this);
    cbDetectKinds->setObjectName(QStringLiteral("cbDetectKinds"));
    cbDetectKinds->setGeometry(140, 480, 340, 22);
    cancel->setText(QStringLiteral("Cancel"));
    fitDialogToScreen(*this, sgPreview, 100);

    // A file with a byte-order mark says its encoding; one without may be either.
    if (scan_.marked) {
        // This is the only item and it carries no data. decode() uses scan_.chosen for a marked
        // file and never reads the combo's data, and the disabled combo emits no activated.
        cbEncoding->addItem(csvEncodingName(scan_.chosen));
        cbEncoding->setEnabled(false);
    } else {
        // Each item carries its CsvEncoding as an int, which decode() reads back. The scan's
        // choice selects index 0 for UTF-8 and 1 otherwise.
        cbEncoding->addItem(csvEncodingName(CsvEncoding::Utf8), int(CsvEncoding::Utf8));
        cbEncoding->addItem(csvEncodingName(CsvEncoding::Ansi), int(CsvEncoding::Ansi));
        cbEncoding->setCurrentIndex(scan_.chosen == CsvEncoding::Utf8 ? 0 : 1);
    }
    // Runs once here, before the connections. setCurrentIndex above emits no activated, so this
    // call is what fills decoding_ and head_ at first.
    decode();

    const auto changed = [this] { UpdatePreview(); };
    // A switch between radio buttons emits toggled both from the button turned off and from the
    // one turned on.
    for (QRadioButton *b : {rbDelimited, rbFixed, rbSemicolon, rbHyphen, rbComma, rbUnderscore, rbAutomatic, rbCustom})
        connect(b, &QRadioButton::toggled, this, changed);
    connect(edCustom, &QLineEdit::textChanged, this, [this] {
        // Typing a custom delimiter selects Custom, so the text takes effect at once.
        rbCustom->setChecked(true);
        UpdatePreview();
    });
    connect(cbFirstRowHeaders, &QCheckBox::toggled, this, changed);
    connect(cbDetectKinds, &QCheckBox::toggled, this, changed);
    // activated comes only from a user's choice. A new encoding needs a new decoding_ and head_,
    // so decode() runs before the preview.
    connect(cbEncoding, &QComboBox::activated, this, [this] {
        decode();
        UpdatePreview();
    });
    connect(Ruler, &FixedWidthRuler::splitsChanged, this, changed);
    // The first preview, once everything is built, decoded and connected.
    UpdatePreview();
}

void TfmCSVImport::decode()
{
    // A marked file always uses the scanned encoding; otherwise the combo's item data decides.
    decoding_ = scan_.readAs(scan_.marked ? scan_.chosen : static_cast<CsvEncoding>(cbEncoding->currentData().toInt()));
    // Cleared first, so a file that cannot be opened leaves the head empty, and readPreview then
    // reports the open error.
    head_.clear();
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly)) return; // the preview then tells why
    // The start up to the ruler's lines (the automatic delimiter's two among them), but
    // never much of a file of few line breaks.
    constexpr qint64 kBlock = qint64{1} << 16;
    constexpr qsizetype kMost = qsizetype{16} << 20;
    // Reading stops at the end of the file, once the text reaches 16 MiB (16 << 20 bytes), or at
    // more than 20 line-end characters, and each test runs after a whole 64 KiB block. \r and \n
    // count apart, so ten CRLF lines give exactly 20 and reading goes on; the block holding the
    // 21st such character is the last.
    CsvDecoder decoder(decoding_.encoding);
    std::string text;
    std::ptrdiff_t lineEnds = 0;
    for (;;) {
        const QByteArray bytes = file.read(kBlock);
        const std::size_t from = text.size();
        // An empty read marks the end, letting the decoder finish any partial sequence it still
        // holds.
        decoder.decode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), bytes.isEmpty(), &text);
        // Only the newly appended text is scanned, so each block's line ends are counted once.
        lineEnds += std::count_if(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), [](char c) { return c == '\n' || c == '\r'; });
        if (bytes.isEmpty() || text.size() >= kMost || lineEnds > 2 * std::ptrdiff_t{kPreviewRows}) break;
    }
    head_ = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The first rows as the import reads them, read from the file's start.
std::optional<QString> TfmCSVImport::readPreview(const CsvReadSettings &settings, CsvTable &preview) const
{
    QFile file(fileName_);
    // The file is opened anew for every preview, so rows always come from its start, and an open
    // failure becomes the reason.
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    CsvFileReadOptions options;
    // The encoding decode() settled on is forced, so the rows match the text the ruler and the
    // automatic choice see.
    options.forced = decoding_.encoding;
    options.maxRows = kPreviewRows;
    options.blockSize = std::size_t{1} << 16;
    try {
        readCsvDevice(file, QDir::toNativeSeparators(fileName_), settings, preview, nullptr, options);
    } catch (const ZemError &error) {
        // A read error becomes the message line's text rather than leaving the dialog.
        return error.message();
    }
    return std::nullopt;
}

bool TfmCSVImport::DetectKinds() const { return cbDetectKinds->isChecked(); }

QString TfmCSVImport::customProblem() const
{
    // Fixed width ignores the delimiter, so no problem is reported then.
    if (!rbCustom->isChecked() || rbFixed->isChecked()) return {};
    return csvDelimiterProblem(edCustom->text());
}

void TfmCSVImport::accept()
{
    if (!customProblem().isEmpty()) return;
    QDialog::accept();
}

CsvReadSettings TfmCSVImport::Settings() const
{
    CsvReadSettings settings;
    settings.fixedWidth = rbFixed->isChecked();
    settings.automatic = rbAutomatic->isChecked();
    // Semicolon and Automatic set no delimiter and keep CsvReadSettings' default, as does Custom
    // with an empty field.
    if (rbHyphen->isChecked()) settings.delimiter = u'-';
    else if (rbComma->isChecked()) settings.delimiter = u',';
    else if (rbUnderscore->isChecked()) settings.delimiter = u'_';
    else if (rbCustom->isChecked() && !edCustom->text().isEmpty()) settings.delimiter = edCustom->text().at(0);
    // Split positions are copied in delimited mode too.
    settings.splits = Ruler->splits();
    settings.firstRowHeaders = cbFirstRowHeaders->isChecked();
    return settings;
}

void TfmCSVImport::UpdatePreview()
{
    const CsvReadSettings settings = Settings();
    const bool fixed = settings.fixedWidth;
    // In fixed mode the delimiter choices are greyed.
    for (QWidget *w : std::initializer_list<QWidget *>{rbSemicolon, rbHyphen, rbComma, rbUnderscore, rbAutomatic, rbCustom, edCustom})
        w->setEnabled(!fixed);
    Ruler->setVisible(fixed);
    // The ruler and the preview share the room down to the preview's bottom, which is
    // higher when the dialog had to fit a small screen.
    const int top = 122;
    const int bottom = sgPreview->y() + sgPreview->height();
    // Example: with the preview's bottom at 462 (122 + 340), (462 - 122 - 6) / 2 is 167, so the
    // ruler gets 150 and the preview runs from 278 to 462. The bottom never moves, since each
    // layout puts the preview's bottom back there.
    const int rulerHeight = std::min(150, (bottom - top - 6) / 2);
    Ruler->setGeometry(16, top, 588, rulerHeight);
    const int previewTop = fixed ? top + rulerHeight + 6 : top;
    sgPreview->setGeometry(16, previewTop, 588, bottom - previewTop);
    QString why;
    // Only the reason text is kept from this call.
    if (!fixed && settings.automatic) chooseCsvDelimiter(head_, &why);
    // What the decoding met that the encoding does not allow is told here, first place only.
    if (!decoding_.problem.isEmpty()) why = why.isEmpty() ? decoding_.problem : why + QStringLiteral("; ") + decoding_.problem;
    // A custom delimiter that cannot serve refuses OK, with the reason on this line.
    const QString problem = customProblem();
    // The custom problem replaces the other reasons, and a read failure below replaces it in turn.
    if (!problem.isEmpty()) why = problem;
    if (ok_) ok_->setEnabled(problem.isEmpty());
    if (fixed) {
        // CRLF is tried before CR and LF, so it counts as one line break.
        QStringList lines = QString::fromUtf8(head_).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        Ruler->setLines(lines.mid(0, static_cast<qsizetype>(kPreviewRows)));
    }
    CsvTable preview;
    if (const auto failed = readPreview(settings, preview)) why = *failed;
    // A line of a million delimiters must not make a million preview columns.
    const auto columns = static_cast<int>(std::min<std::size_t>(std::max(preview.columns.size(), preview.names.size()), kPreviewColumns));
    sgPreview->clear();
    sgPreview->setColumnCount(columns);
    sgPreview->setRowCount(static_cast<int>(preview.rows));
    QStringList headers;
    for (int c = 0; c < columns; ++c) {
        const QString name = static_cast<std::size_t>(c) < preview.names.size() ? preview.names[static_cast<std::size_t>(c)] : QString();
        // Columns without a name are called Field1, Field2 and so on, counting from 1.
        headers << (name.isEmpty() ? QStringLiteral("Field%1").arg(c + 1) : name);
    }
    if (DetectKinds()) {
        // Each column's kind as the preview's lines show it; the import decides on all lines.
        const std::vector<FieldType> kinds = detectCsvKinds(preview);
        QStringList detected;
        for (int c = 0; c < columns && static_cast<std::size_t>(c) < kinds.size(); ++c) {
            // Text columns add nothing. Every other kind is appended to its header after a middle
            // dot and listed in the message.
            if (kinds[static_cast<std::size_t>(c)] == FieldType::ftWideString) continue;
            headers[c] += QStringLiteral(" \u00B7 ") + kindText(kinds[static_cast<std::size_t>(c)]);
            detected << csvColumnName(preview, static_cast<std::size_t>(c)) + QStringLiteral(": ") + kindText(kinds[static_cast<std::size_t>(c)]);
        }
        const QString found = QStringLiteral("Detected: %1").arg(detected.isEmpty() ? QStringLiteral("no numbers or truth values") : detected.join(QStringLiteral(", ")));
        why = why.isEmpty() ? found : why + QStringLiteral("; ") + found;
    }
    lAutomatic->setText(why);
    sgPreview->setHorizontalHeaderLabels(headers);
    // Cells are filled only for columns that hold data; columns known only by a name stay empty.
    for (int c = 0; c < columns && static_cast<std::size_t>(c) < preview.columns.size(); ++c) {
        const ColumnData &column = preview.columns[static_cast<std::size_t>(c)];
        for (std::uint32_t r = 0; r < preview.rows; ++r) {
            const QString text = utf8::toQString(csvText(preview, column, r));
            sgPreview->setItem(static_cast<int>(r), c, new QTableWidgetItem(text));
        }
    }
}

} // namespace zem
