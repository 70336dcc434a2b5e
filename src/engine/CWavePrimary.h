// Sound effects: the sound device set-up, one sound loaded from a .wav file with duplicates that
// let it overlap itself, and the reader of RIFF WAVE files.
#pragma once

#include <cstdint>

#include "platform/Mixer.h"
#include "platform/Mmio.h"
#include "platform/Win32.h"

class CWavePrimary {
 public:
  // A sound from a .wav file (a game path) with `copies` duplicates.
  CWavePrimary(const char* path, int copies);
  // An empty object: no buffer, `copies` empty duplicate slots.
  explicit CWavePrimary(int copies);
  ~CWavePrimary();
  CWavePrimary(const CWavePrimary&) = delete;
  CWavePrimary& operator=(const CWavePrimary&) = delete;

  // Once on a free duplicate; dropped when every duplicate is busy.
  void Play();
  // The same, looping until stopped.
  void PlayLoop();
  // Stops and rewinds the first duplicate, and every duplicate that is playing a loop.
  void Stop();

  BOOL Load(const char* path);
  BOOL CreateBuffer(DWORD bytes, WAVEFORMATEX* format, DWORD flags);
  BOOL Lock();
  void Unlock();
  HRESULT SetFormat(int samplesPerSec, int bitsPerSample, int channels);
  void Release();

  platform::SoundBuffer* m_pBuffer = nullptr;
  platform::SoundBuffer** m_ppCopies = nullptr;
  char* m_pszFileName = nullptr;
  BYTE* m_pLockData = nullptr;
  DWORD m_dwLockSize = 0;
  std::int16_t m_nCopies = 0;

 private:
  void Start(DWORD flags);
};

// The one sound device, opened by InitDSound; null before and when it could not be opened.
extern platform::Mixer* g_pDirectSound;
// Owns the primary buffer that fixes the output format.
extern CWavePrimary* g_pWavePrimary;

// Opens the sound device. Returns 1 on success; 0 when no audio device can be opened (start-up
// then clears g_bSoundOn and runs silent).
BOOL InitDSound(HWND hWnd, int samplesPerSec, int bitsPerSample, int channels);
// Deletes g_pWavePrimary and closes the device; safe to call when InitDSound failed or never ran.
void ReleaseDSound();

// Reader error codes (0 = success; other values are the RIFF functions' own codes).
enum : int {
  WAVEERR_NOMEMORY = 0xE000,
  WAVEERR_CANNOTOPEN = 0xE100,
  WAVEERR_NOTWAVEFILE = 0xE101,
  WAVEERR_CANNOTREADFORMAT = 0xE102,
  WAVEERR_CORRUPTWAVEFILE = 0xE103,
};

int OpenWaveFile(const char* path, HMMIO* file, WAVEFORMATEX** format, MMCKINFO* riffChunk);
int FindWaveData(HMMIO* file, MMCKINFO* dataChunk, MMCKINFO* riffChunk);
// 0xE103 when the "data" chunk claims more bytes than the file holds after it.
int CheckWaveDataSize(HMMIO file, const MMCKINFO* dataChunk);
int ReadWaveData(HMMIO file, UINT bytes, BYTE* dest, MMCKINFO* dataChunk, UINT* bytesRead);
int CloseWaveFile(HMMIO* file, WAVEFORMATEX** format);

// How sound and music show their boxes. Null (the default) is the notice box for notices and a
// plain message box otherwise; tests install a recorder.
using SOUNDMESSAGEPROC = void (*)(BOOL notice, HWND owner, const char* text, const char* caption);
void SetSoundMessageProc(SOUNDMESSAGEPROC proc);
// Used by the sound and music code.
void ShowSoundNotice(const char* text);
void ShowSoundMessage(HWND owner, const char* text, const char* caption);
