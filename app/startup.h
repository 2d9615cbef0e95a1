#pragma once

#include <QString>

#include <memory>

namespace zem {

class TAboutBox;
class TMainForm;
class TfmCSVExport;
class TfmEditTable;
class TfmNewTable;
class TfmTextInput;
class Tdm1;

// Every window of the program, created once at start-up in this order and living until
// the program ends.
struct ApplicationWindows
{
    std::unique_ptr<TMainForm> MainForm;
    Tdm1 *dm1 = nullptr;
    TfmNewTable *fmNewTable = nullptr;
    TfmEditTable *fmEditTable = nullptr;
    TAboutBox *AboutBox = nullptr;
    TfmTextInput *fmTextInput = nullptr;
    TfmCSVExport *fmCSVExport = nullptr;
};

// Creates every window in the start-up order, then lays the English texts over the forms'
// own and hides the handbook item.
ApplicationWindows CreateApplicationWindows();

// Opens a file named on the command line through Open's own path (encoding box,
// byte-order mark, the same messages on failure).
void OpenAtStart(const ApplicationWindows &windows, const QString &fileName);

// Offers the unsaved changes that runs which ended without saving left behind.
void OfferRecoveryAtStart(const ApplicationWindows &windows);

} // namespace zem
