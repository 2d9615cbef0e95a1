#pragma once

#include "csvwriter.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zem {

// The CSV export settings: headers, delimiter, quoting, line breaks and encoding. Created
// once and kept for the whole run, so a choice stays for the next export. OK is refused
// while the delimiter cannot serve, with the reason shown beside it.
class TfmCSVExport : public QDialog
{
    Q_OBJECT

public:
    explicit TfmCSVExport(QWidget *parent = nullptr);

    bool FirstRowHeaders = true;
    QString Delimiter = QStringLiteral(";");
    bool AlwaysQuotes = false;
    bool QuoteEmptyCells = false;
    bool MultiLineCells = false;

    // The settings as the writer takes them.
    CsvWriteSettings Settings() const;

    QCheckBox *cbWithColumns;
    QLabel *lSeperator;
    QLineEdit *edDelimiter;
    QLabel *lDelimiterProblem;
    QCheckBox *cbAlwaysQuotes;
    QCheckBox *cbQuoteEmptyCells;
    QCheckBox *cbMultiLine;
    QCheckBox *cbFilteredOnly;
    QLabel *lCoding;
    QRadioButton *rbAnsi;
    QRadioButton *rbUnicode;
    QPushButton *BitBtn1;
    QPushButton *bbCancel;

    void FormCreate();
    void cbWithColumnsClick();
    void edDelimiterChange();
    void cbAlwaysQuotesClick();
    void cbQuoteEmptyCellsClick();
    void cbMultiLineClick();

    void accept() override;
    // The choice of writing only the records a filter shows is there while one is active;
    // it is off again whenever it comes back.
    void setFilterActive(bool active);
};

} // namespace zem
