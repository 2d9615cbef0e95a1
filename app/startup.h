#pragma once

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

} // namespace zem
