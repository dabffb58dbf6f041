// Unit tests' way to write one line through a sink as a log call does: built into a line of its
// own, prepared, then written.
#pragma once

#include "base/text.h"
#include "writer/sink.h"

#include <algorithm>

namespace vidiv::test {

inline bool write_line(Sink& sink, const char16_t* fileName, const char16_t* text,
                       int levelIndex = 5) {
    BuiltLine line;
    line.length = text_length(text);
    std::copy_n(text, line.length + 1, line.text);
    line.fileNameLength = text_length(fileName);
    std::copy_n(fileName, line.fileNameLength + 1, line.fileName);
    line.levelIndex = levelIndex;
    return sink.prepare(line) && sink.write(line);
}

} // namespace vidiv::test
