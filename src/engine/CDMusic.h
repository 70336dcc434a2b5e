// Background music: the shared music set-up over the sound device, and the track objects that
// play one Standard MIDI file at a time through the software synthesizer.
#pragma once

#include "platform/Win32.h"

namespace platform {
class MidiSynth;
}

class CDMusic {
 public:
  CDMusic();
  // Leaves the shared set-up alone: ReleaseDMusic is the only shutdown.
  virtual ~CDMusic();

  // Binds this object to a track file (a game path such as "Sounds\Background\bgm1.mid").
  // Returns 1; 0 for a null file.
  BOOL Init(int id, const char* file);
  // Starts this track unless it is the current one (or sound is off). One comparison when it is.
  void PlayBackground();
  // Loads the file and starts it at once in place of any other track; it plays repeats + 1 times.
  BOOL Play(WORD repeats);

  int m_iId;
  char m_szFileName[260];
};

// Elements 1 to 6 are the background tracks; element 0 is never bound or played.
extern CDMusic g_DMusic[7];
// The synthesizer; null before InitDMusic made it and after ReleaseDMusic.
extern platform::MidiSynth* g_pDirectMusic;
// Owner of the music message boxes.
extern HWND g_hMusicWnd;
// Id of the track last asked for (0 = none yet).
extern int g_iCurrentMusic;

// Starts music over the sound device. Returns 1 on success; 0 when there is no sound device, no
// usable SoundFont or the synthesizer cannot start (start-up then clears g_bSoundOn).
BOOL InitDMusic(HWND hWnd);
BOOL CreatePerformance();
BOOL CreateSWSynthPort();
BOOL CreateKLoader();
// Stops the music and frees the set-up; safe after a failed or missing InitDMusic, and
// InitDMusic may run again afterwards.
void ReleaseDMusic();
