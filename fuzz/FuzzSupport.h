// Shared set-up of the fuzz targets: a scratch data directory of this process, the recording back
// ends (message boxes answer at once), the log written to /dev/null so that every line is still
// formatted, and the per-input clean-up of what those back ends keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Win32.h"

namespace fuzz {

// Once per process: the scratch data directory (kept in memory where /dev/shm exists), the
// settings the readers need, recording message boxes and audio, the log.
void InitProcess();

// Writes `data` to a game path below the scratch data directory (folders made as needed) and
// answers the full path.
std::string WriteDataFile(const std::string& relative, const std::uint8_t* data, std::size_t size);

// A visible main window with this procedure, also the program's g_hWnd; destroyed at exit.
HWND CreateMainWindow(WNDPROC proc);
// Dispatches whatever the main thread's queue holds.
void Drain();
// The sound device on the recording back end (and the music over it), with silent boxes.
void StartRecordingSound(bool music);

// Drops what the recording back ends kept for the last input, so that a long run does not grow.
void EndInput();

// Reads bytes off the front of a fuzz input; past its end it gives zeros.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
  // The next `n` bytes, or fewer at the end.
  std::vector<std::uint8_t> Take(std::size_t n);
  std::vector<std::uint8_t> Rest() { return Take(m_size - m_pos); }
  bool AtEnd() const { return m_pos >= m_size; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

}  // namespace fuzz
