/*
 * Collects the settings for writing a CSV file and hands them over as a CsvWriteSettings through
 * Settings(). The dialog has checkboxes, a one-character delimiter field and a choice of encoding.
 * Each control's signal copies its state into the matching public field. FormCreate runs after the
 * connections, so its setChecked and setText calls go through those slots as well. The delimiter
 * is checked again whenever its text or the encoding changes: the label beside it shows the
 * reason, OK is disabled while there is one, and accept() repeats the check.
 */
#include "csvexportdialog.h"

#include "dialogwidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <tuple>

namespace zem {

namespace {

// Every checkbox sits at x 32 in a 300 by 17 box, and only the vertical position differs. The
// caption is read as UTF-8, so the umlauts in the captions survive.
QCheckBox *checkBox(QWidget *parent, const char *name, const char *caption, int y)
{
    auto *box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(32, y, 300, 17);
    return box;
}

} // namespace

TfmCSVExport::TfmCSVExport(QWidget *parent) : QDialog(parent)
{
    setUpFixedDialog(*this, "fmCSVExport", {364, 288}, "Tahoma");
    setWindowTitle(QStringLiteral("Export-Einstellungen"));

    cbWithColumns = checkBox(this, "cbWithColumns", "Kopfzeilen speichern", 24);
    lSeperator = new QLabel(QStringLiteral("Trennzeichen:"), this);
    lSeperator->setObjectName(QStringLiteral("lSeperator"));
    lSeperator->setGeometry(32, 58, 100, 17);
    edDelimiter = new QLineEdit(this);
    edDelimiter->setObjectName(QStringLiteral("edDelimiter"));
    edDelimiter->setGeometry(136, 56, 25, 21);
    // One character at most, but the field can still be empty, which Settings() turns into a null
    // QChar.
    edDelimiter->setMaxLength(1);
    lSeperator->setBuddy(edDelimiter);
    lDelimiterProblem = new QLabel(this);
    lDelimiterProblem->setTextFormat(Qt::PlainText); // it may quote the file's or the user's text
    lDelimiterProblem->setObjectName(QStringLiteral("lDelimiterProblem"));
    lDelimiterProblem->setGeometry(172, 52, 180, 30);
    lDelimiterProblem->setWordWrap(true);
    // Dark red text marks the reason as a warning.
    QPalette warning = lDelimiterProblem->palette();
    warning.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    lDelimiterProblem->setPalette(warning);
    cbAlwaysQuotes = checkBox(this, "cbAlwaysQuotes", "Alle Felder in Anführungszeichen", 92);
    cbQuoteEmptyCells = checkBox(this, "cbQuoteEmptyCells", "Leere Felder in Anführungszeichen", 122);
    cbMultiLine = checkBox(this, "cbMultiLine", "Mit Zeilenumbruch", 152);
    lCoding = new QLabel(QStringLiteral("Codierung:"), this);
    lCoding->setObjectName(QStringLiteral("lCoding"));
    lCoding->setGeometry(32, 188, 100, 17);
    rbAnsi = new QRadioButton(QStringLiteral("ANSI"), this);
    rbAnsi->setObjectName(QStringLiteral("rbAnsi"));
    rbAnsi->setGeometry(136, 186, 80, 21);
    rbUnicode = new QRadioButton(QStringLiteral("Unicode"), this);
    rbUnicode->setObjectName(QStringLiteral("rbUnicode"));
    rbUnicode->setGeometry(224, 186, 100, 21);
    // Hidden until setFilterActive(true). While it is hidden, Settings() reports shownOnly as
    // false whatever its check state.
    cbFilteredOnly = checkBox(this, "cbFilteredOnly", "Only the records the filter shows", 210);
    cbFilteredOnly->hide();
    auto *coding = new QButtonGroup(this);
    coding->addButton(rbAnsi);
    coding->addButton(rbUnicode);
    // Checked before any slot is connected, so no slot runs here.
    rbUnicode->setChecked(true);

    // accept() is ours: OK is refused while the delimiter cannot serve.
    std::tie(BitBtn1, bbCancel) = addOkCancelButtons(*this, this, "BitBtn1", {32, 232, 113, 33}, "bbCancel", {219, 232, 113, 33});
    // BitBtn1 must already exist here, because edDelimiterChange enables or disables it as soon as
    // FormCreate sets the text.
    connect(cbWithColumns, &QCheckBox::toggled, this, &TfmCSVExport::cbWithColumnsClick);
    connect(edDelimiter, &QLineEdit::textChanged, this, &TfmCSVExport::edDelimiterChange);
    // toggled fires both when ANSI is picked and when it is left, so every switch of encoding
    // checks the delimiter again.
    connect(rbAnsi, &QRadioButton::toggled, this, &TfmCSVExport::edDelimiterChange); // ANSI holds fewer separators
    connect(cbAlwaysQuotes, &QCheckBox::toggled, this, &TfmCSVExport::cbAlwaysQuotesClick);
    connect(cbQuoteEmptyCells, &QCheckBox::toggled, this, &TfmCSVExport::cbQuoteEmptyCellsClick);
    connect(cbMultiLine, &QCheckBox::toggled, this, &TfmCSVExport::cbMultiLineClick);

    FormCreate();
}

// Sets fields and controls together. cbWithColumns going from unchecked to checked runs its slot,
// and ';' replacing the empty field runs edDelimiterChange, which sets OK's state. Boxes that are
// already unchecked emit nothing, so their fields are set directly.
void TfmCSVExport::FormCreate()
{
    FirstRowHeaders = true;
    cbWithColumns->setChecked(true);
    Delimiter = QStringLiteral(";");
    edDelimiter->setText(Delimiter);
    AlwaysQuotes = false;
    cbAlwaysQuotes->setChecked(false);
    QuoteEmptyCells = false;
    cbQuoteEmptyCells->setChecked(false);
    MultiLineCells = false;
    cbMultiLine->setChecked(false);
}

CsvWriteSettings TfmCSVExport::Settings() const
{
    CsvWriteSettings settings;
    settings.firstRowHeaders = FirstRowHeaders;
    // Only the first character counts; an empty field gives a null QChar.
    settings.delimiter = Delimiter.isEmpty() ? QChar() : Delimiter.at(0);
    settings.alwaysQuotes = AlwaysQuotes;
    settings.quoteEmptyCells = QuoteEmptyCells;
    settings.multiLineCells = MultiLineCells;
    settings.encoding = rbUnicode->isChecked() ? TextEncoding::Utf8 : TextEncoding::Ansi;
    // The export is narrowed to the shown records only when the box is both visible and checked.
    settings.shownOnly = !cbFilteredOnly->isHidden() && cbFilteredOnly->isChecked();
    return settings;
}

void TfmCSVExport::setFilterActive(bool active)
{
    // Nothing changes when the box's visibility already matches. Otherwise the box is unchecked
    // before it is shown or hidden, so it never reappears checked.
    if (active == !cbFilteredOnly->isHidden()) return;
    cbFilteredOnly->setChecked(false);
    cbFilteredOnly->setVisible(active);
}

void TfmCSVExport::cbWithColumnsClick() { FirstRowHeaders = cbWithColumns->isChecked(); }

void TfmCSVExport::edDelimiterChange()
{
    Delimiter = edDelimiter->text();
    // A file needs one delimiter that is no quotation mark or line break: until the field
    // holds one, OK is refused and the reason shows beside it.
    const QString problem = csvDelimiterProblem(Delimiter, rbUnicode->isChecked() ? TextEncoding::Utf8 : TextEncoding::Ansi);
    lDelimiterProblem->setText(problem);
    BitBtn1->setEnabled(problem.isEmpty());
}

void TfmCSVExport::cbAlwaysQuotesClick()
{
    AlwaysQuotes = cbAlwaysQuotes->isChecked();
    // Every field enclosed includes the empty ones: the box follows and is greyed.
    cbQuoteEmptyCells->setChecked(AlwaysQuotes);
    cbQuoteEmptyCells->setEnabled(!AlwaysQuotes);
}

void TfmCSVExport::cbQuoteEmptyCellsClick() { QuoteEmptyCells = cbQuoteEmptyCells->isChecked(); }

void TfmCSVExport::cbMultiLineClick() { MultiLineCells = cbMultiLine->isChecked(); }

void TfmCSVExport::accept()
{
    // accept() can be reached without the OK button, so the same delimiter check runs here. When
    // there is a problem, the dialog simply stays open.
    if (!csvDelimiterProblem(Delimiter, rbUnicode->isChecked() ? TextEncoding::Utf8 : TextEncoding::Ansi).isEmpty()) return;
    QDialog::accept();
}

} // namespace zem
