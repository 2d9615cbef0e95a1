#pragma once

#include "csvreader.h"

#include <cstdint>

// The read settings a CSV fuzz input's first byte selects; the tests replay the corpus
// with the same ones.
inline zem::CsvReadSettings csvFuzzSettings(std::uint8_t mode)
{
    zem::CsvReadSettings settings;
    const char delimiters[] = {';', '-', ',', '_', '\t', '|', ' '};
    settings.delimiter = QChar(delimiters[mode % 7]);
    settings.automatic = (mode & 0x08) != 0;
    settings.firstRowHeaders = (mode & 0x10) != 0;
    settings.fixedWidth = (mode & 0x20) != 0;
    if (settings.fixedWidth) settings.splits = {2, 5, 9};
    return settings;
}
