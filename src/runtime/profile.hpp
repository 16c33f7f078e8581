// Which program is running. A few shared routines word their messages or read their input
// differently in narvel; the program sets this once at start-up (tests set it as needed).
#pragma once

namespace rt {

enum class Program { bostra, narvel };

inline Program program = Program::bostra;

inline bool is_narvel() { return program == Program::narvel; }

}  // namespace rt
