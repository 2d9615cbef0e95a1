#pragma once

namespace zem {

// Where the system would end the process for writing past the file size limit, makes
// the write fail instead, so the program reports it and keeps the old file.
void ignoreFileSizeSignal();

} // namespace zem
