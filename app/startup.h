#pragma once

#include <memory>

namespace zem {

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
    TfmTextInput *fmTextInput = nullptr;
    TfmCSVExport *fmCSVExport = nullptr;
};

ApplicationWindows CreateApplicationWindows();

} // namespace zem
