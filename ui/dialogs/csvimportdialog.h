#pragma once

#include "csvfilereader.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zem {

class FixedWidthRuler;

// The import settings: delimited (one of the delimiters, automatic or custom) or fixed
// width (split positions set on the ruler), the encoding of a file without a byte-order
// mark, and whether the first row holds the names, with a preview of the first ten lines
// read again at every change from the file's start. Made for one import from the file and
// what a scan of all its bytes found; it only collects the settings.
class TfmCSVImport : public QDialog
{
    Q_OBJECT

public:
    TfmCSVImport(const QString &fileName, const CsvFileScan &scan, QWidget *parent = nullptr);

    CsvReadSettings Settings() const;
    // Whether numbers and truth values get their kinds (off: every column is text).
    bool DetectKinds() const;
    CsvEncoding Encoding() const { return decoding_.encoding; }
    // Bytes the chosen UTF-8 cannot read (shown as U+FFFD), 0 when all is well.
    std::size_t InvalidBytes() const { return decoding_.invalidBytes; }

    QRadioButton *rbDelimited;
    QRadioButton *rbFixed;
    QRadioButton *rbSemicolon;
    QRadioButton *rbHyphen;
    QRadioButton *rbComma;
    QRadioButton *rbUnderscore;
    QRadioButton *rbAutomatic;
    QRadioButton *rbCustom;
    QLineEdit *edCustom;
    QLabel *lAutomatic;
    QLabel *lEncoding;
    QComboBox *cbEncoding;
    QCheckBox *cbFirstRowHeaders;
    QCheckBox *cbDetectKinds;
    FixedWidthRuler *Ruler;
    QTableWidget *sgPreview;

    // Reads the preview again with the dialog's settings.
    void UpdatePreview();

    void accept() override;

private:
    void decode();
    // The preview's rows; the reason when the file could not be read.
    std::optional<QString> readPreview(const CsvReadSettings &settings, CsvTable &preview) const;
    // Why the custom delimiter cannot serve, or empty when it can or is not chosen.
    QString customProblem() const;

    QString fileName_;
    CsvFileScan scan_;
    CsvDecoding decoding_;
    QByteArray head_; // the decoded start: the automatic delimiter's lines, the ruler's
    QButtonGroup *delimiters_;
    QPushButton *ok_ = nullptr;
};

} // namespace zem
